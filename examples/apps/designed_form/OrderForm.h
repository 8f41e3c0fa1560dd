#pragma once
// A form designed in the studio and loaded at run time. Its stored form names
// this class in its first line and binds the button's OnClick and the flow
// object's OnFocus to the handlers below, by name; a stored form binds events
// only to handlers a form declares with FW_EVENT_HANDLER, with exactly the
// event's parameter types.

#include "flow/Variable.h"
#include "flow/WorkFlow.h"
#include "framework/app/Forms.h"
#include "framework/core/Events.h"
#include "framework/stdctrls/StdCtrls.h"

class TOrderForm : public TForm {
    Q_OBJECT
public:
    // Reads the stored form at Path: a file, or a Qt resource (":/...").
    TOrderForm(TComponent* AOwner, const QString& Path);

    // The button's OnClick (TNotifyEvent): runs the flow, shows the count.
    Q_INVOKABLE FW_EVENT_HANDLER void Button1Click(TObject* Sender);
    // The flow object's OnFocus (TWorkFlowEvent): the work of its run.
    Q_INVOKABLE FW_EVENT_HANDLER void TakeOrderFocus(TObject* Sender, bool GoToTrueFlow);

    // Not a handler: a stored form cannot bind an event to it.
    void Reset();
};
