#pragma once
// The flow object editor: the modal dialog in which one flow object is edited
// while the package runs (its look, behaviour and links, the look of each link
// line and the operations it runs). Each tab's "Apply Changed" writes that tab
// through the object's property writers at once; closing applies nothing. It
// edits the flow object given to its constructor (null once that is destroyed).

#include <QPointer>

#include "flow/WorkFlow.h"
#include "framework/app/Forms.h"
#include "framework/stdctrls/Buttons.h"
#include "framework/stdctrls/ComCtrls.h"
#include "framework/stdctrls/ExtCtrls.h"
#include "framework/stdctrls/StdCtrls.h"

/// The flow object editor dialog (see above). Modal; created for one edit and
/// destroyed afterwards, through uwf::OpenEditor.
class TWorkFlowOBJEdForm : public TForm {
    Q_OBJECT
public:
    /// Creates the dialog for Edited and reads its stored form; Edited may be null (then
    /// the apply buttons do nothing).
    explicit TWorkFlowOBJEdForm(TWorkFlowOBJ* Edited, TComponent* AOwner = nullptr);

    /// The element edited; null once it is destroyed.
    TWorkFlowOBJ* EditedFlowObject() const { return FEdited; }

    ///@{
    /// The dialog's controls, found by name once its stored form is read.
    TPageControl* PageControl1 = nullptr;
    TPanel* Panel1 = nullptr;
    TBitBtn* BitBtn3 = nullptr;
    ///@}

    // "Basic Property"
    ///@{
    /// The dialog's controls, found by name once its stored form is read.
    TTabSheet* TabSheet1 = nullptr;
    TEdit* EdName = nullptr;
    TComboBox* CombFlowType = nullptr;
    TEdit* EdWidth = nullptr;
    TEdit* EdHeight = nullptr;
    TShape* FlowColor = nullptr;
    TSpeedButton* spbSetColor = nullptr;
    TShape* FlowFocusColor = nullptr;
    TSpeedButton* SpbSetFColor = nullptr;
    TCheckBox* Chk_DrawPic = nullptr;
    TImage* FlowPicture = nullptr;
    TButton* BtLoadPic = nullptr;
    TButton* BtClearPic = nullptr;
    TPageControl* PageControl2 = nullptr;
    TTabSheet* TabSheet3 = nullptr;
    TMemo* MemoDescrip = nullptr;
    TTabSheet* TabSheet4 = nullptr;
    TMemo* MemoPDL = nullptr;
    TButton* BtLoadFile = nullptr;
    TButton* BtnApplyBasicProperty = nullptr;
    ///@}

    // "Behavior Property"
    ///@{
    /// The dialog's controls, found by name once its stored form is read.
    TTabSheet* TabSheet2 = nullptr;
    TEdit* EdDelayMSec = nullptr;
    TCheckBox* ChkGoToExceptFlow = nullptr;
    TCheckBox* chkWfEnable = nullptr;
    TCheckBox* ChkPause = nullptr;
    TCheckBox* ChkRunEvent = nullptr;
    TCheckBox* ChkStopFlowIfExcept = nullptr;
    TComboBox* CombNextFlow = nullptr;
    TButton* BtnClrNextFlow = nullptr;
    TComboBox* CombExceptFlow = nullptr;
    TButton* BtnClrExceptFlow = nullptr;
    TComboBox* CombFinallyFlow = nullptr;
    TButton* BtnClrFinallyFlow = nullptr;
    TGroupBox* GroupTDecision = nullptr;
    TRadioGroup* RdGConditionState = nullptr;
    TComboBox* CombConditionOperation = nullptr;
    TComboBox* CombConditionVariable = nullptr;
    TComboBox* CombTrueFlow = nullptr;
    TButton* BtnClrTrueFlow = nullptr;
    TComboBox* CombFalseFlow = nullptr;
    TButton* BtnClrFalseFlow = nullptr;
    TButton* BtnApplyBehaviorProperty = nullptr;
    ///@}

    // "LinkLine Property"
    ///@{
    /// The dialog's controls, found by name once its stored form is read.
    TTabSheet* TabSheet5 = nullptr;
    TRadioGroup* RdGLinkLineType = nullptr;
    TPanel* Panel2 = nullptr;
    TShape* LineColor = nullptr;
    TSpeedButton* SpeedButton1 = nullptr;
    TEdit* EdLineWidth = nullptr;
    TEdit* EdOffsetX = nullptr;
    TEdit* EdOffsetY = nullptr;
    TComboBox* CombOblique = nullptr;
    TButton* BtnApplyLinkLineProperty = nullptr;
    ///@}

    // "Use Operations"
    ///@{
    /// The dialog's controls, found by name once its stored form is read.
    TTabSheet* TabSheet6 = nullptr;
    TComboBox* CombOperationBeforeRunFocus = nullptr;
    TRadioGroup* RdGOperationRunFocus = nullptr;
    TComboBox* CombOperationRunFocus = nullptr;
    TComboBox* CombOperationAfterRunFocus = nullptr;
    TComboBox* CombOperationExcept = nullptr;
    TComboBox* CombOperationFinally = nullptr;
    TButton* BtnApplyUseOperationProperty = nullptr;
    ///@}

    ///@{
    /// Handlers of the controls' events, bound by name when the stored form is read;
    /// each does what its control stands for at once.
    Q_INVOKABLE FW_EVENT_HANDLER void FormShow(TObject* Sender);
    Q_INVOKABLE FW_EVENT_HANDLER void spbSetColorClick(TObject* Sender);
    Q_INVOKABLE FW_EVENT_HANDLER void SpbSetFColorClick(TObject* Sender);
    Q_INVOKABLE FW_EVENT_HANDLER void BtLoadFileClick(TObject* Sender);
    Q_INVOKABLE FW_EVENT_HANDLER void BtLoadPicClick(TObject* Sender);
    Q_INVOKABLE FW_EVENT_HANDLER void BtClearPicClick(TObject* Sender);
    Q_INVOKABLE FW_EVENT_HANDLER void BtnApplyBasicPropertyClick(TObject* Sender);
    Q_INVOKABLE FW_EVENT_HANDLER void BtnApplyBehaviorPropertyClick(TObject* Sender);
    Q_INVOKABLE FW_EVENT_HANDLER void RdGLinkLineTypeClick(TObject* Sender);
    Q_INVOKABLE FW_EVENT_HANDLER void BtnApplyLinkLinePropertyClick(TObject* Sender);
    Q_INVOKABLE FW_EVENT_HANDLER void SpeedButton1Click(TObject* Sender);
    Q_INVOKABLE FW_EVENT_HANDLER void BtnApplyUseOperationPropertyClick(TObject* Sender);
    Q_INVOKABLE FW_EVENT_HANDLER void BtnClrNextFlowClick(TObject* Sender);
    Q_INVOKABLE FW_EVENT_HANDLER void BtnClrTrueFlowClick(TObject* Sender);
    Q_INVOKABLE FW_EVENT_HANDLER void BtnClrFalseFlowClick(TObject* Sender);
    Q_INVOKABLE FW_EVENT_HANDLER void BtnClrExceptFlowClick(TObject* Sender);
    Q_INVOKABLE FW_EVENT_HANDLER void BtnClrFinallyFlowClick(TObject* Sender);
    Q_INVOKABLE FW_EVENT_HANDLER void RdGConditionStateClick(TObject* Sender);
    Q_INVOKABLE FW_EVENT_HANDLER void CombConditionOperationChange(TObject* Sender);
    Q_INVOKABLE FW_EVENT_HANDLER void CombConditionVariableChange(TObject* Sender);
    ///@}

private:
    /// Shows the look of the link line of item Kind of RdGLinkLineType.
    void ShowLinkLine(int Kind);

    QPointer<TWorkFlowOBJ> FEdited;
};
