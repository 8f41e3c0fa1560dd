#pragma once
// The variable editor: the modal dialog in which one variable is edited at run
// time (name, description, size and colour, scope, access and data type, the
// number of array values, and the current value with its own description,
// stepping through the values of an array). It edits the variable given to its constructor.

#include <QPointer>

#include "flow/Variable.h"
#include "framework/app/Forms.h"
#include "framework/stdctrls/Buttons.h"
#include "framework/stdctrls/ExtCtrls.h"
#include "framework/stdctrls/StdCtrls.h"

/// The variable editor dialog (see above). Modal; created for one edit and destroyed
/// afterwards, through uwf::OpenEditor.
class TwfVarEdForm : public TForm {
    Q_OBJECT
public:
    /// Creates the dialog for Edited and reads its stored form; Edited may be null (then
    /// the apply buttons do nothing).
    explicit TwfVarEdForm(TVariable* Edited, TComponent* AOwner = nullptr);

    /// The element edited; null once it is destroyed.
    TVariable* EditedVariable() const { return FEdited; }

    ///@{
    /// The dialog's controls, found by name once its stored form is read.
    TEdit* EdName = nullptr;
    TEdit* EdDescrip = nullptr;
    TEdit* EdWidth = nullptr;
    TEdit* EdHeight = nullptr;
    TShape* FlowColor = nullptr;
    TSpeedButton* spbSetColor = nullptr;
    TRadioGroup* RdScopGroup = nullptr;
    TRadioGroup* RdAccessGroup = nullptr;
    TComboBox* CombFlowType = nullptr;
    TEdit* EdArrayCount = nullptr;
    TEdit* EdValueIndex = nullptr;
    TSpeedButton* SpeedButton1 = nullptr;
    TSpeedButton* SpeedButton2 = nullptr;
    TEdit* EdValue = nullptr;
    TEdit* EdIndexDesc = nullptr;
    TButton* Button1 = nullptr;
    TBitBtn* BitBtn1 = nullptr;
    ///@}

    ///@{
    /// Handlers of the controls' events, bound by name when the stored form is read;
    /// each does what its control stands for at once.
    Q_INVOKABLE FW_EVENT_HANDLER void FormShow(TObject* Sender);
    Q_INVOKABLE FW_EVENT_HANDLER void spbSetColorClick(TObject* Sender);
    Q_INVOKABLE FW_EVENT_HANDLER void SpeedButton1Click(TObject* Sender);
    Q_INVOKABLE FW_EVENT_HANDLER void SpeedButton2Click(TObject* Sender);
    Q_INVOKABLE FW_EVENT_HANDLER void Button1Click(TObject* Sender);
    ///@}

private:
    /// Shows the variable's current index, value and that value's description.
    void ShowCurrentValue();

    QPointer<TVariable> FEdited;
};
