#pragma once
// The root form of a studio document. A document is a stored form whose root is
// a TStudioForm (a plain TForm root reads too); its package panels hold the
// elements.
//
// The form offers the flow objects one handler, RunPDL, to bind to any of their
// events (OnFocus = RunPDL in the stored form): it carries out the lines of the
// sender's _PDL as steps, one per line, so a process can change its variables
// and fail without code:
//
//   next NAME          NAME.NextValue()      (the next value of an array variable)
//   prior NAME         NAME.PriorValue()
//   first NAME         NAME._Value_Index := 0
//   set NAME = TEXT    NAME._Value := TEXT
//   inc NAME           NAME._Value := NAME._Value + 1 (an integer; empty counts as 0)
//   fail TEXT          raises an error with the message TEXT
//
// NAME is a variable of the form (letter case aside). Blank lines and lines
// starting with "//" are skipped. A line that is not a step, or names no
// variable, raises fw::Exception, which the flow engine catches as the node's
// error.

#include <QStringList>

#include "framework/app/Forms.h"

class TStudioForm : public TForm {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TStudioForm(TComponent* AOwner = nullptr);

    // The TWorkFlowEvent handler: runs the sender's _PDL steps.
    Q_INVOKABLE FW_EVENT_HANDLER void RunPDL(TObject* Sender, bool GoToTrueFlow);

    // Carries out Steps on the variables of Form; raises fw::Exception on a bad step.
    static void RunSteps(TComponent* Form, const QStringList& Steps);
};

namespace studio {

// Registers the studio's form and every component class a document may hold
// (framework controls, flow, class model, Tarvel data components). Safe to call
// more than once.
void RegisterStudioClasses();

}  // namespace studio
