#pragma once
// The package panel editor: the modal dialog in which a package panel is edited
// at run time (name, size, title, flow switches, link wording and the
// interface-card members) and its drawing previewed and saved as a bitmap file.
// It edits the panel given to its constructor; the panel's opener puts its snapshot into
// Image1 before showing it.

#include <QPointer>

#include "flow/PackagePanel.h"
#include "framework/app/Forms.h"
#include "framework/stdctrls/Buttons.h"
#include "framework/stdctrls/ComCtrls.h"
#include "framework/stdctrls/ExtCtrls.h"
#include "framework/stdctrls/StdCtrls.h"

/// The package panel editor dialog (see above). Modal; created for one edit and
/// destroyed afterwards, through uwf::OpenEditor.
class TwfPanelEditForm : public TForm {
    Q_OBJECT
public:
    /// Creates the dialog for Edited and reads its stored form; Edited may be null (then
    /// the apply buttons do nothing).
    explicit TwfPanelEditForm(TPackagePanel* Edited, TComponent* AOwner = nullptr);

    /// The element edited; null once it is destroyed.
    TPackagePanel* EditedPackagePanel() const { return FEdited; }

    ///@{
    /// The dialog's controls, found by name once its stored form is read.
    TPageControl* PageControl1 = nullptr;
    TTabSheet* TabSheet1 = nullptr;
    TEdit* EdName = nullptr;
    TEdit* EdWidth = nullptr;
    TEdit* EdHeight = nullptr;
    TEdit* EdTitle = nullptr;
    TShape* TitleColor = nullptr;
    TSpeedButton* spbtnSetTitleColor = nullptr;
    TCheckBox* chkDebugFlow = nullptr;
    TCheckBox* chkTraceFlow = nullptr;
    TCheckBox* ChkShowFlow = nullptr;
    TCheckBox* ChkShowFlowText = nullptr;
    TGroupBox* GrpbWorkFlowDesc = nullptr;
    TEdit* EdDescNext = nullptr;
    TEdit* EdDescTrue = nullptr;
    TEdit* EdDescFalse = nullptr;
    TEdit* EdDescExcept = nullptr;
    TEdit* EdDescFinally = nullptr;
    TRadioGroup* RdGrpAchieveStyle = nullptr;
    TPanel* AchieveStylePanel = nullptr;
    TComboBox* CombStdErrorCodeVariable = nullptr;
    TComboBox* CombStdErrorMsgVariable = nullptr;
    TComboBox* CombStdStartWorkFlowOBJ = nullptr;
    TComboBox* CombStdErrorProcess = nullptr;
    TButton* BibtnApplyBasicProperty = nullptr;
    TTabSheet* TabSheet2 = nullptr;
    TScrollBox* ScrollBox1 = nullptr;
    TImage* Image1 = nullptr;
    TButton* BtnSavePic = nullptr;
    TPanel* Panel1 = nullptr;
    TBitBtn* BitBtn1 = nullptr;
    ///@}

    ///@{
    /// Handlers of the controls' events, bound by name when the stored form is read;
    /// each does what its control stands for at once.
    Q_INVOKABLE FW_EVENT_HANDLER void FormShow(TObject* Sender);
    Q_INVOKABLE FW_EVENT_HANDLER void spbtnSetTitleColorClick(TObject* Sender);
    Q_INVOKABLE FW_EVENT_HANDLER void RdGrpAchieveStyleClick(TObject* Sender);
    Q_INVOKABLE FW_EVENT_HANDLER void BibtnApplyBasicPropertyClick(TObject* Sender);
    Q_INVOKABLE FW_EVENT_HANDLER void BtnSavePicClick(TObject* Sender);
    ///@}

private:
    QPointer<TPackagePanel> FEdited;
};
