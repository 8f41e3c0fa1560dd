// The package panel editor dialog: the panel's settings, its interface card and saving its picture.
#include "editors/UwPanelEd.h"

#include <QFileInfo>
#include <QImageWriter>

#include "editors/EditorSupport.h"
#include "flow/EditingTargets.h"
#include "flow/PackagePanel.h"
#include "flow/Variable.h"
#include "flow/WorkFlow.h"
#include "framework/app/Dialogs.h"

namespace {

// The component named in Combo among Owner's; none for the empty entry.
TComponent* Chosen(TComponent* Owner, const TComboBox* Combo) {
    // The combos keep names, not pointers, so the component is found afresh at the moment of
    // applying.
    return uwf::FindOwnedComponent(Owner, uwfed::SelectedName(Combo));
}

// The names of the components Owner owns that Qualifies accepts, after one empty
// entry that stands for none.
template <class Test>
void FillNames(TStrings* List, TComponent* Owner, Test Qualifies) {
    // The empty entry goes in before Owner is tested, so a panel without an owner still gets a
    // list that offers none. With an owner holding Button1, Variable1 and Variable2 and
    // IsVariableClass as the test, the list becomes the empty entry, Variable1, Variable2, in the
    // owner's component order.
    List->Clear();
    List->Add(QString());
    if (!Owner) return;
    for (int i = 0; i < Owner->ComponentCount(); ++i) {
        TComponent* c = Owner->Components(i);
        if (Qualifies(c->metaObject())) List->Add(c->getName());
    }
}

// Compares the whole class name, ignoring case. A class derived from TVariable reports its own
// name and is therefore not listed.
bool IsVariableClass(const QMetaObject* Meta) {
    return QString::fromLatin1(Meta->className()).toUpper() == QLatin1String("TVARIABLE");
}

// A flow object as the lists offer them: of class TWorkFlowOBJ or one derived
// directly from it.
bool IsListedFlowObjectClass(const QMetaObject* Meta) {
    // superClass() is null for a class at the root of its hierarchy; the empty string returned for
    // it matches nothing.
    auto upper = [](const QMetaObject* M) { return M ? QString::fromLatin1(M->className()).toUpper() : QString(); };
    return upper(Meta) == QLatin1String("TWORKFLOWOBJ") || upper(Meta->superClass()) == QLatin1String("TWORKFLOWOBJ");
}

void SaveAsBitmap(const QImage& Image, const QString& FileName) {
    // Tested before the writer is made, so an empty preview raises its error without touching an
    // existing file of that name.
    if (Image.isNull()) throw fw::Exception(QStringLiteral("There is no preview picture to save"));
    // Naming the format here makes the file a bitmap whatever extension the user typed. The
    // conversion to 32-bit RGB below drops any alpha channel, and a failed write is raised with
    // the writer's own error text.
    QImageWriter writer(FileName, "bmp");
    if (!writer.write(Image.convertToFormat(QImage::Format_RGB32)))
        throw fw::Exception(QStringLiteral("Cannot write %1: %2").arg(FileName, writer.errorString()));
}

}  // namespace

TwfPanelEditForm::TwfPanelEditForm(TPackagePanel* Edited, TComponent* AOwner) : TForm(AOwner), FEdited(Edited) {
    using fw::FormComponent;
    uwfed::ReadDialogForm(this, "UwPanelEd");
    PageControl1 = FormComponent<TPageControl>(this, "PageControl1");
    TabSheet1 = FormComponent<TTabSheet>(this, "TabSheet1");
    EdName = FormComponent<TEdit>(this, "EdName");
    EdWidth = FormComponent<TEdit>(this, "EdWidth");
    EdHeight = FormComponent<TEdit>(this, "EdHeight");
    EdTitle = FormComponent<TEdit>(this, "EdTitle");
    TitleColor = FormComponent<TShape>(this, "TitleColor");
    spbtnSetTitleColor = FormComponent<TSpeedButton>(this, "spbtnSetTitleColor");
    chkDebugFlow = FormComponent<TCheckBox>(this, "chkDebugFlow");
    chkTraceFlow = FormComponent<TCheckBox>(this, "chkTraceFlow");
    ChkShowFlow = FormComponent<TCheckBox>(this, "ChkShowFlow");
    ChkShowFlowText = FormComponent<TCheckBox>(this, "ChkShowFlowText");
    GrpbWorkFlowDesc = FormComponent<TGroupBox>(this, "GrpbWorkFlowDesc");
    EdDescNext = FormComponent<TEdit>(this, "EdDescNext");
    EdDescTrue = FormComponent<TEdit>(this, "EdDescTrue");
    EdDescFalse = FormComponent<TEdit>(this, "EdDescFalse");
    EdDescExcept = FormComponent<TEdit>(this, "EdDescExcept");
    EdDescFinally = FormComponent<TEdit>(this, "EdDescFinally");
    RdGrpAchieveStyle = FormComponent<TRadioGroup>(this, "RdGrpAchieveStyle");
    AchieveStylePanel = FormComponent<TPanel>(this, "AchieveStylePanel");
    CombStdErrorCodeVariable = FormComponent<TComboBox>(this, "CombStdErrorCodeVariable");
    CombStdErrorMsgVariable = FormComponent<TComboBox>(this, "CombStdErrorMsgVariable");
    CombStdStartWorkFlowOBJ = FormComponent<TComboBox>(this, "CombStdStartWorkFlowOBJ");
    CombStdErrorProcess = FormComponent<TComboBox>(this, "CombStdErrorProcess");
    BibtnApplyBasicProperty = FormComponent<TButton>(this, "BibtnApplyBasicProperty");
    TabSheet2 = FormComponent<TTabSheet>(this, "TabSheet2");
    ScrollBox1 = FormComponent<TScrollBox>(this, "ScrollBox1");
    Image1 = FormComponent<TImage>(this, "Image1");
    BtnSavePic = FormComponent<TButton>(this, "BtnSavePic");
    Panel1 = FormComponent<TPanel>(this, "Panel1");
    BitBtn1 = FormComponent<TBitBtn>(this, "BitBtn1");
    uwfed::RemoveBorderIcons(this);
    uwfed::KeepOnTop(this);
}

void TwfPanelEditForm::FormShow(TObject*) {
    // Reset.
    setCaption(QStringLiteral("Kestrova->PackagePanel EditForm"));
    // These resets come before the test for a null panel, so showing the dialog after the panel is
    // gone does not repeat the earlier name, size and texts.
    for (TEdit* e :
         {EdName, EdWidth, EdHeight, EdTitle, EdDescNext, EdDescTrue, EdDescFalse, EdDescExcept, EdDescFinally})
        e->Clear();
    uwfed::SetSwatchColor(TitleColor, clBlack);
    chkDebugFlow->setChecked(false);
    ChkShowFlow->setChecked(false);
    RdGrpAchieveStyle->setItemIndex(-1);
    AchieveStylePanel->setEnabled(true);
    for (TComboBox* c : {CombStdErrorCodeVariable, CombStdErrorMsgVariable, CombStdStartWorkFlowOBJ})
        c->setItemIndex(-1);

    TPackagePanel* panel = FEdited;
    if (!panel) return;
    setCaption(QStringLiteral("Kestrova->PackagePanel EditForm [ ") + panel->getName() + QStringLiteral(" ] "));
    EdName->setText(panel->getName());
    EdWidth->setText(QString::number(panel->getWidth()));
    EdHeight->setText(QString::number(panel->getHeight()));
    EdTitle->setText(panel->get_Title());
    uwfed::SetSwatchColor(TitleColor, panel->get_Title_Color());
    chkDebugFlow->setChecked(panel->get_DebugProcessFlow());
    chkTraceFlow->setChecked(panel->get_TraceProcessFlow());
    ChkShowFlow->setChecked(panel->get_ShowProcessFlow());
    ChkShowFlowText->setChecked(panel->get_ShowProcessFlowText());
    EdDescNext->setText(panel->get_DescNext());
    EdDescTrue->setText(panel->get_DescTrue());
    EdDescFalse->setText(panel->get_DescFalse());
    EdDescExcept->setText(panel->get_DescExcept());
    EdDescFinally->setText(panel->get_DescFinally());

    // The lists must be filled before SelectName looks for a name in them. They are filled for
    // either style, so a user who switches to item 1 can choose members at once.
    TComponent* owner = panel->getOwner();
    FillNames(CombStdErrorCodeVariable->getItems(), owner, IsVariableClass);
    FillNames(CombStdErrorMsgVariable->getItems(), owner, IsVariableClass);
    FillNames(CombStdStartWorkFlowOBJ->getItems(), owner, IsListedFlowObjectClass);
    FillNames(CombStdErrorProcess->getItems(), owner, IsListedFlowObjectClass);

    // Item 0 stands for AsNormal, and a style with another value is shown as item 1. Only then are
    // the members' names selected; a null member is looked up as the empty name, which FillNames
    // put first.
    if (panel->get_AchieveStyle() == uwf::AsNormal) {
        RdGrpAchieveStyle->setItemIndex(0);
        AchieveStylePanel->setEnabled(false);
    } else {
        RdGrpAchieveStyle->setItemIndex(1);
        AchieveStylePanel->setEnabled(true);
        auto nameOf = [](TComponent* C) { return C ? C->getName() : QString(); };
        uwfed::SelectName(CombStdErrorCodeVariable, nameOf(panel->get_STD_ErrorCode_Variable()));
        uwfed::SelectName(CombStdErrorMsgVariable, nameOf(panel->get_STD_ErrorMsg_Variable()));
        uwfed::SelectName(CombStdStartWorkFlowOBJ, nameOf(panel->get_STD_Start_WorkFlowOBJ()));
        uwfed::SelectName(CombStdErrorProcess, nameOf(panel->get_STD_Error_Process()));
    }
}

void TwfPanelEditForm::spbtnSetTitleColorClick(TObject*) {
    // The dialog starts from the colour on the swatch, and the swatch changes only when the dialog
    // returns true. The panel gets the colour when the properties are applied.
    TColor color = uwfed::SwatchColor(TitleColor);
    if (fw::ColorDialog(color)) uwfed::SetSwatchColor(TitleColor, color);
}

void TwfPanelEditForm::RdGrpAchieveStyleClick(TObject*) {
    // With no item selected the index is -1, and AchieveStylePanel keeps the state it had.
    const int item = RdGrpAchieveStyle->getItemIndex();
    if (item == 0) AchieveStylePanel->setEnabled(false);
    if (item == 1) AchieveStylePanel->setEnabled(true);
}

void TwfPanelEditForm::BibtnApplyBasicPropertyClick(TObject*) {
    TPackagePanel* panel = FEdited;
    if (!panel) return;
    // A name that is empty or only blanks is skipped, so the panel keeps its present name.
    if (!EdName->getText().trimmed().isEmpty()) panel->setName(EdName->getText());
    // The panel's current size is the fallback, so unreadable text in either box leaves that
    // dimension alone.
    panel->setWidth(uwfed::IntOr(EdWidth->getText(), panel->getWidth()));
    panel->setHeight(uwfed::IntOr(EdHeight->getText(), panel->getHeight()));
    panel->set_Title(EdTitle->getText());
    panel->set_Title_Color(uwfed::SwatchColor(TitleColor));
    panel->set_DebugProcessFlow(chkDebugFlow->getChecked());
    panel->set_TraceProcessFlow(chkTraceFlow->getChecked());
    panel->set_ShowProcessFlow(ChkShowFlow->getChecked());
    panel->set_ShowProcessFlowText(ChkShowFlowText->getChecked());
    panel->set_DescNext(EdDescNext->getText());
    panel->set_DescTrue(EdDescTrue->getText());
    panel->set_DescFalse(EdDescFalse->getText());
    panel->set_DescExcept(EdDescExcept->getText());
    panel->set_DescFinally(EdDescFinally->getText());

    TComponent* owner = panel->getOwner();
    // With no item selected the default branch leaves the style and the members untouched.
    switch (RdGrpAchieveStyle->getItemIndex()) {
    case 0:
        panel->set_AchieveStyle(uwf::AsNormal);
        panel->set_STD_Start_WorkFlowOBJ(nullptr);
        panel->set_STD_ErrorCode_Variable(nullptr);
        panel->set_STD_ErrorMsg_Variable(nullptr);
        break;
    case 1:
        panel->set_AchieveStyle(uwf::AsInterFaceCard);
        // The names are resolved among the components of the same owner whose components filled
        // the lists in FormShow.
        panel->set_STD_ErrorCode_Variable(uwf::AsVariable(Chosen(owner, CombStdErrorCodeVariable)));
        panel->set_STD_ErrorMsg_Variable(uwf::AsVariable(Chosen(owner, CombStdErrorMsgVariable)));
        panel->set_STD_Start_WorkFlowOBJ(uwf::AsFlowObject(Chosen(owner, CombStdStartWorkFlowOBJ)));
        panel->set_STD_Error_Process(uwf::AsFlowObject(Chosen(owner, CombStdErrorProcess)));
        break;
    default: break;
    }
}

void TwfPanelEditForm::BtnSavePicClick(TObject*) {
    QString fileName;
    if (!fw::SaveDialog(QStringLiteral("BitMap files (*.Bmp)|*.Bmp"), QStringLiteral("Bmp"), fileName)) return;
    // A path such as pics/ has no file name part and is treated like a cancelled dialog.
    if (QFileInfo(fileName).fileName().isEmpty()) return;
    SaveAsBitmap(Image1->getPicture()->Image(), fileName);
}
