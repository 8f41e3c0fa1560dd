#pragma once
// A window with a package panel whose flow runs when the button is pressed.
// The flow objects' work is the form's own code: their OnFocus events name
// handlers of this class in FlowWindow.dfm.

#include "flow/PackagePanel.h"
#include "flow/Variable.h"
#include "flow/WorkFlow.h"
#include "framework/app/Forms.h"
#include "framework/core/Events.h"
#include "framework/stdctrls/StdCtrls.h"

class TFlowWindow : public TForm {
    Q_OBJECT
public:
    // Reads the stored form at Path (by default FlowWindow.dfm, a Qt resource)
    // and finds its components; a malformed form raises fw::EReadError.
    Q_INVOKABLE explicit TFlowWindow(TComponent* AOwner = nullptr);
    TFlowWindow(TComponent* AOwner, const QString& Path);

    TPackagePanel* PackagePanel1 = nullptr;
    TWorkFlowOBJ* Start = nullptr;
    TVariable* Status = nullptr;
    TVariable* Closed = nullptr;
    TButton* PlaceOrder = nullptr;
    TEdit* Outcome = nullptr;

    // The button: runs the flow from Start, then shows the variables.
    Q_INVOKABLE FW_EVENT_HANDLER void PlaceOrderClick(TObject* Sender);

    // The flow objects' work (TWorkFlowEvent: the sender and its branch flag).
    Q_INVOKABLE FW_EVENT_HANDLER void ChargeCard(TObject* Sender, bool GoToTrueFlow);
    Q_INVOKABLE FW_EVENT_HANDLER void NotifyCustomer(TObject* Sender, bool GoToTrueFlow);
    Q_INVOKABLE FW_EVENT_HANDLER void ReleaseStock(TObject* Sender, bool GoToTrueFlow);
};
