// The flow object editor dialog: each tab filled from the object and applied back to it.
#include "editors/UwfOBJEd.h"

#include <utility>

#include "editors/EditorSupport.h"
#include "flow/EditingTargets.h"
#include "flow/Operations.h"
#include "flow/Variable.h"
#include "flow/WorkFlow.h"
#include "framework/app/Dialogs.h"

namespace {

// The component named in Combo among Owner's; none for the empty entry.
TComponent* Chosen(TComponent* Owner, const TComboBox* Combo) {
    // Each apply handler looks the name up anew, so the combos hold no pointers that could outlive
    // their components.
    return uwf::FindOwnedComponent(Owner, uwfed::SelectedName(Combo));
}

// A null link or operation becomes the empty string, so the callers can pass an unset property
// straight to SelectName.
QString NameOf(const TComponent* C) { return C ? C->getName() : QString(); }

// The writers of one link line's look.
struct LineWriters {
    // Pointers to member functions, called on the edited object with the ->* operator.
    void (TWorkFlowOBJ::*Color)(TColor);
    void (TWorkFlowOBJ::*Width)(int);
    void (TWorkFlowOBJ::*OffsetX)(int);
    void (TWorkFlowOBJ::*OffsetY)(int);
    void (TWorkFlowOBJ::*Oblique)(bool);
};
// Indexed by link kind, so the rows must stay in the order of TWorkFlowOBJ::LinkKind and of the
// items of RdGLinkLineType: next, true, false, except, finally. Kind 2, for example, picks the
// third row, and its Color entry calls set_Line_False_Color. A new link kind needs a row here,
// because a missing one would be filled with null pointers without a compile error.
const LineWriters LineWritersOf[TWorkFlowOBJ::LinkKindCount] = {
    {&TWorkFlowOBJ::set_Line_Next_Color, &TWorkFlowOBJ::set_Line_Next_Width, &TWorkFlowOBJ::set_Line_Next_OffsetX,
     &TWorkFlowOBJ::set_Line_Next_OffsetY, &TWorkFlowOBJ::set_Line_Next_Oblique},
    {&TWorkFlowOBJ::set_Line_True_Color, &TWorkFlowOBJ::set_Line_True_Width, &TWorkFlowOBJ::set_Line_True_OffsetX,
     &TWorkFlowOBJ::set_Line_True_OffsetY, &TWorkFlowOBJ::set_Line_True_Oblique},
    {&TWorkFlowOBJ::set_Line_False_Color, &TWorkFlowOBJ::set_Line_False_Width, &TWorkFlowOBJ::set_Line_False_OffsetX,
     &TWorkFlowOBJ::set_Line_False_OffsetY, &TWorkFlowOBJ::set_Line_False_Oblique},
    {&TWorkFlowOBJ::set_Line_Except_Color, &TWorkFlowOBJ::set_Line_Except_Width, &TWorkFlowOBJ::set_Line_Except_OffsetX,
     &TWorkFlowOBJ::set_Line_Except_OffsetY, &TWorkFlowOBJ::set_Line_Except_Oblique},
    {&TWorkFlowOBJ::set_Line_Finally_Color, &TWorkFlowOBJ::set_Line_Finally_Width,
     &TWorkFlowOBJ::set_Line_Finally_OffsetX, &TWorkFlowOBJ::set_Line_Finally_OffsetY,
     &TWorkFlowOBJ::set_Line_Finally_Oblique},
};

}  // namespace

TWorkFlowOBJEdForm::TWorkFlowOBJEdForm(TWorkFlowOBJ* Edited, TComponent* AOwner) : TForm(AOwner), FEdited(Edited) {
    using fw::FormComponent;
    uwfed::ReadDialogForm(this, "UwfOBJEd");
    PageControl1 = FormComponent<TPageControl>(this, "PageControl1");
    Panel1 = FormComponent<TPanel>(this, "Panel1");
    BitBtn3 = FormComponent<TBitBtn>(this, "BitBtn3");

    TabSheet1 = FormComponent<TTabSheet>(this, "TabSheet1");
    EdName = FormComponent<TEdit>(this, "EdName");
    CombFlowType = FormComponent<TComboBox>(this, "CombFlowType");
    EdWidth = FormComponent<TEdit>(this, "EdWidth");
    EdHeight = FormComponent<TEdit>(this, "EdHeight");
    FlowColor = FormComponent<TShape>(this, "FlowColor");
    spbSetColor = FormComponent<TSpeedButton>(this, "spbSetColor");
    FlowFocusColor = FormComponent<TShape>(this, "FlowFocusColor");
    SpbSetFColor = FormComponent<TSpeedButton>(this, "SpbSetFColor");
    Chk_DrawPic = FormComponent<TCheckBox>(this, "Chk_DrawPic");
    FlowPicture = FormComponent<TImage>(this, "FlowPicture");
    BtLoadPic = FormComponent<TButton>(this, "BtLoadPic");
    BtClearPic = FormComponent<TButton>(this, "BtClearPic");
    PageControl2 = FormComponent<TPageControl>(this, "PageControl2");
    TabSheet3 = FormComponent<TTabSheet>(this, "TabSheet3");
    MemoDescrip = FormComponent<TMemo>(this, "MemoDescrip");
    TabSheet4 = FormComponent<TTabSheet>(this, "TabSheet4");
    MemoPDL = FormComponent<TMemo>(this, "MemoPDL");
    BtLoadFile = FormComponent<TButton>(this, "BtLoadFile");
    BtnApplyBasicProperty = FormComponent<TButton>(this, "BtnApplyBasicProperty");

    TabSheet2 = FormComponent<TTabSheet>(this, "TabSheet2");
    EdDelayMSec = FormComponent<TEdit>(this, "EdDelayMSec");
    ChkGoToExceptFlow = FormComponent<TCheckBox>(this, "ChkGoToExceptFlow");
    chkWfEnable = FormComponent<TCheckBox>(this, "chkWfEnable");
    ChkPause = FormComponent<TCheckBox>(this, "ChkPause");
    ChkRunEvent = FormComponent<TCheckBox>(this, "ChkRunEvent");
    ChkStopFlowIfExcept = FormComponent<TCheckBox>(this, "ChkStopFlowIfExcept");
    CombNextFlow = FormComponent<TComboBox>(this, "CombNextFlow");
    BtnClrNextFlow = FormComponent<TButton>(this, "BtnClrNextFlow");
    CombExceptFlow = FormComponent<TComboBox>(this, "CombExceptFlow");
    BtnClrExceptFlow = FormComponent<TButton>(this, "BtnClrExceptFlow");
    CombFinallyFlow = FormComponent<TComboBox>(this, "CombFinallyFlow");
    BtnClrFinallyFlow = FormComponent<TButton>(this, "BtnClrFinallyFlow");
    GroupTDecision = FormComponent<TGroupBox>(this, "GroupTDecision");
    RdGConditionState = FormComponent<TRadioGroup>(this, "RdGConditionState");
    CombConditionOperation = FormComponent<TComboBox>(this, "CombConditionOperation");
    CombConditionVariable = FormComponent<TComboBox>(this, "CombConditionVariable");
    CombTrueFlow = FormComponent<TComboBox>(this, "CombTrueFlow");
    BtnClrTrueFlow = FormComponent<TButton>(this, "BtnClrTrueFlow");
    CombFalseFlow = FormComponent<TComboBox>(this, "CombFalseFlow");
    BtnClrFalseFlow = FormComponent<TButton>(this, "BtnClrFalseFlow");
    BtnApplyBehaviorProperty = FormComponent<TButton>(this, "BtnApplyBehaviorProperty");

    TabSheet5 = FormComponent<TTabSheet>(this, "TabSheet5");
    RdGLinkLineType = FormComponent<TRadioGroup>(this, "RdGLinkLineType");
    Panel2 = FormComponent<TPanel>(this, "Panel2");
    LineColor = FormComponent<TShape>(this, "LineColor");
    SpeedButton1 = FormComponent<TSpeedButton>(this, "SpeedButton1");
    EdLineWidth = FormComponent<TEdit>(this, "EdLineWidth");
    EdOffsetX = FormComponent<TEdit>(this, "EdOffsetX");
    EdOffsetY = FormComponent<TEdit>(this, "EdOffsetY");
    CombOblique = FormComponent<TComboBox>(this, "CombOblique");
    BtnApplyLinkLineProperty = FormComponent<TButton>(this, "BtnApplyLinkLineProperty");

    TabSheet6 = FormComponent<TTabSheet>(this, "TabSheet6");
    CombOperationBeforeRunFocus = FormComponent<TComboBox>(this, "CombOperationBeforeRunFocus");
    RdGOperationRunFocus = FormComponent<TRadioGroup>(this, "RdGOperationRunFocus");
    CombOperationRunFocus = FormComponent<TComboBox>(this, "CombOperationRunFocus");
    CombOperationAfterRunFocus = FormComponent<TComboBox>(this, "CombOperationAfterRunFocus");
    CombOperationExcept = FormComponent<TComboBox>(this, "CombOperationExcept");
    CombOperationFinally = FormComponent<TComboBox>(this, "CombOperationFinally");
    BtnApplyUseOperationProperty = FormComponent<TButton>(this, "BtnApplyUseOperationProperty");
}

void TWorkFlowOBJEdForm::FormShow(TObject*) {
    TWorkFlowOBJ* obj = FEdited;
    // Once the object is destroyed nothing is loaded, and the controls stay as they are.
    if (!obj) return;
    TComponent* owner = obj->getOwner();
    const QString name = obj->getName();

    setCaption(QStringLiteral("Kestrova-> Flow Object Editor [ ") + name + QStringLiteral(" ]"));
    EdName->setText(name);
    EdWidth->setText(QString::number(obj->getWidth()));
    EdHeight->setText(QString::number(obj->getHeight()));
    const int style = obj->get_WorkFlowType();
    // The style's value serves directly as the item index. A style beyond the list selects
    // nothing: with 5 items, style 4 selects the last and style 5 gives -1.
    // BtnApplyBasicPropertyClick takes -1 as a sign to leave the style alone.
    CombFlowType->setItemIndex(style < CombFlowType->getItems()->Count() ? style : -1);
    MemoDescrip->setLines(obj->get_Descrip());
    MemoPDL->setLines(obj->get_PDL());
    uwfed::SetSwatchColor(FlowColor, obj->get_Color());
    uwfed::SetSwatchColor(FlowFocusColor, obj->get_FocusColor());
    Chk_DrawPic->setChecked(obj->get_DrawPicture());
    FlowPicture->getPicture()->Assign(obj->get_Picture());

    // Filled here because the condition variable may be selected by name further down.
    uwf::ListVariableNames(owner, CombConditionVariable->getItems());
    EdDelayMSec->setText(QString::number(obj->get_DelayMSecs()));
    ChkGoToExceptFlow->setChecked(obj->get_GotoExceptFlow());
    chkWfEnable->setChecked(obj->get_FlowEnable());
    ChkPause->setChecked(obj->get_Pause());
    ChkRunEvent->setChecked(obj->get_Run_Event());
    ChkStopFlowIfExcept->setChecked(obj->get_Stop_flow_if_except());

    // A decision continues along its true or false link, so it gets those controls and loses the
    // next link; other styles get the reverse. The state is worked out on showing, from the style
    // loaded above.
    const bool decision = CombFlowType->getItemIndex() == uwf::wfDecision;
    CombNextFlow->setEnabled(!decision);
    BtnClrNextFlow->setEnabled(!decision);
    for (TControl* c : std::initializer_list<TControl*>{GroupTDecision, RdGConditionState, CombTrueFlow, BtnClrTrueFlow,
                                                        CombFalseFlow, BtnClrFalseFlow})
        c->setEnabled(decision);
    if (decision) {
        // Items 0 and 1 stand for a fixed true or false condition, 2 for an operation and 3 for a
        // variable. An operation takes precedence over a variable, and either one over the fixed
        // state. An object with state true, no operation and a variable V1 starts at 0 and ends at
        // 3, with V1 selected.
        int choice = obj->get_Condition_state() ? 0 : 1;
        if (obj->get_Condition_Operation()) {
            choice = 2;
        } else if (TVariable* v = obj->get_Condition_Variable()) {
            choice = 3;
            uwfed::SelectName(CombConditionVariable, v->getName());
        }
        RdGConditionState->setItemIndex(choice);
        // Called directly so that the operation and variable combos are enabled to match the item
        // just set.
        RdGConditionStateClick(RdGConditionState);
    }

    // Pairs each combo with the link it shows, so that all five are filled and selected by the
    // same loop.
    const std::pair<TComboBox*, TWorkFlowOBJ::LinkKind> links[] = {
        {CombNextFlow, TWorkFlowOBJ::lkNext},       {CombTrueFlow, TWorkFlowOBJ::lkTrue},
        {CombFalseFlow, TWorkFlowOBJ::lkFalse},     {CombExceptFlow, TWorkFlowOBJ::lkExcept},
        {CombFinallyFlow, TWorkFlowOBJ::lkFinally},
    };
    for (const auto& [combo, kind] : links) {
        // The list is filled before the selection, because SelectName needs the name to be among
        // the items.
        uwf::ListFlowObjectNames(name, owner, combo->getItems());
        uwfed::SelectName(combo, NameOf(obj->Link(kind)));
    }

    ShowLinkLine(TWorkFlowOBJ::lkNext);

    // The condition's operation combo is filled along with the operation page's own, although its
    // choice is also applied by the behaviour page.
    for (TComboBox* c : {CombOperationBeforeRunFocus, CombOperationRunFocus, CombOperationAfterRunFocus,
                         CombOperationExcept, CombOperationFinally, CombConditionOperation})
        uwf::ListOperationNames(owner, c->getItems());
    uwfed::SelectName(CombOperationBeforeRunFocus, NameOf(obj->get_Operation_Before()));
    // The group and the focus operation share one combo, and the radio group tells which of them
    // it shows. If both are set, the focus is handled second and its name and item 1 remain.
    if (TComponent* group = obj->get_OperationsGroup()) {
        uwfed::SelectName(CombOperationRunFocus, group->getName());
        RdGOperationRunFocus->setItemIndex(0);
    }
    if (TComponent* focus = obj->get_Operation_Focus()) {
        uwfed::SelectName(CombOperationRunFocus, focus->getName());
        RdGOperationRunFocus->setItemIndex(1);
    }
    uwfed::SelectName(CombOperationAfterRunFocus, NameOf(obj->get_Operation_After()));
    uwfed::SelectName(CombOperationExcept, NameOf(obj->get_Operation_Except()));
    uwfed::SelectName(CombOperationFinally, NameOf(obj->get_Operation_Finally()));
    uwfed::SelectName(CombConditionOperation, NameOf(obj->get_Condition_Operation()));
}

// Loads the shared line controls with one link kind's values, replacing whatever they showed,
// including edits not yet applied. Kind is a plain int because it may come straight from a radio
// group: -1 for no selection, like a value past the last kind, returns before the cast to
// LinkKind.
void TWorkFlowOBJEdForm::ShowLinkLine(int Kind) {
    TWorkFlowOBJ* obj = FEdited;
    if (!obj || Kind < 0 || Kind >= TWorkFlowOBJ::LinkKindCount) return;
    const TWorkFlowOBJ::TLinkLine& line = obj->LinkLine(static_cast<TWorkFlowOBJ::LinkKind>(Kind));
    uwfed::SetSwatchColor(LineColor, line.Color);
    EdLineWidth->setText(QString::number(line.Width));
    EdOffsetX->setText(QString::number(line.OffsetX));
    EdOffsetY->setText(QString::number(line.OffsetY));
    // Item 1 stands for an oblique line and item 0 for one that is not; the apply handler reads
    // the index back the same way.
    CombOblique->setItemIndex(line.Oblique ? 1 : 0);
}

namespace {
// Shared by the three colour buttons. The swatch holds the chosen colour until an apply handler
// reads it, and keeps its old one when the dialog returns false.
void PickColor(TShape* Swatch) {
    TColor color = uwfed::SwatchColor(Swatch);
    if (fw::ColorDialog(color)) uwfed::SetSwatchColor(Swatch, color);
}
}  // namespace

void TWorkFlowOBJEdForm::spbSetColorClick(TObject*) { PickColor(FlowColor); }

void TWorkFlowOBJEdForm::SpbSetFColorClick(TObject*) { PickColor(FlowFocusColor); }

void TWorkFlowOBJEdForm::SpeedButton1Click(TObject*) { PickColor(LineColor); }

void TWorkFlowOBJEdForm::BtLoadFileClick(TObject*) {
    QString fileName;
    if (!fw::OpenDialog(QStringLiteral("Text files (*.txt)|*.TXT|Pascal files (*.pas)|*.PAS"), QString(), fileName))
        return;
    // The file goes to the memo on the visible page: the PDL text when TabSheet4 is active,
    // otherwise the description.
    TMemo* memo = PageControl2->getActivePage() == TabSheet4 ? MemoPDL : MemoDescrip;
    // Read first: a file that cannot be read leaves the memo as it was.
    TStringList lines;
    lines.LoadFromFile(fileName);
    memo->Clear();
    memo->setLines(&lines);
}

void TWorkFlowOBJEdForm::BtLoadPicClick(TObject*) {
    QString fileName;
    // Loads into the preview; the object's picture is set when the basic properties are applied.
    if (fw::OpenPictureDialog(fileName)) FlowPicture->getPicture()->LoadFromFile(fileName);
}

void TWorkFlowOBJEdForm::BtClearPicClick(TObject*) { FlowPicture->getPicture()->Clear(); }

void TWorkFlowOBJEdForm::BtnApplyBasicPropertyClick(TObject*) {
    TWorkFlowOBJ* obj = FEdited;
    if (!obj) return;
    obj->setName(EdName->getText());
    // Unreadable text falls back to the fixed size 100 by 80, not to the object's current size.
    obj->setWidth(uwfed::IntOr(EdWidth->getText(), 100));
    obj->setHeight(uwfed::IntOr(EdHeight->getText(), 80));
    // No style selected (a wfVariant object): the style stays.
    if (const int style = CombFlowType->getItemIndex(); style >= 0)
        obj->set_WorkFlowType(static_cast<uwf::TWorkFlowStyle>(style));
    obj->set_Color(uwfed::SwatchColor(FlowColor));
    obj->set_FocusColor(uwfed::SwatchColor(FlowFocusColor));
    obj->set_Descrip(MemoDescrip->getLines());
    obj->set_PDL(MemoPDL->getLines());
    obj->set_DrawPicture(Chk_DrawPic->getChecked());
    obj->set_Picture(FlowPicture->getPicture());
}

void TWorkFlowOBJEdForm::BtnApplyBehaviorPropertyClick(TObject*) {
    TWorkFlowOBJ* obj = FEdited;
    if (!obj) return;
    TComponent* owner = obj->getOwner();
    // 90 is the delay used when the text cannot be read as a number.
    obj->set_DelayMSecs(uwfed::IntOr(EdDelayMSec->getText(), 90));
    obj->set_GotoExceptFlow(ChkGoToExceptFlow->getChecked());
    obj->set_FlowEnable(chkWfEnable->getChecked());
    obj->set_Pause(ChkPause->getChecked());
    obj->set_Run_Event(ChkRunEvent->getChecked());
    obj->set_Stop_flow_if_except(ChkStopFlowIfExcept->getChecked());
    // The true and false links are written for every style, not only for decisions, from whatever
    // their combos hold, disabled or not.
    obj->set_workflow_Next(uwf::AsFlowNode(Chosen(owner, CombNextFlow)));
    obj->set_workflow_True(uwf::AsFlowNode(Chosen(owner, CombTrueFlow)));
    obj->set_workflow_False(uwf::AsFlowNode(Chosen(owner, CombFalseFlow)));
    obj->set_workflow_Except(uwf::AsFlowNode(Chosen(owner, CombExceptFlow)));
    obj->set_workflow_Finally(uwf::AsFlowNode(Chosen(owner, CombFinallyFlow)));
    // Operation and variable exclude each other: setting one clears the other. This matters when
    // the object is shown again, because FormShow looks for an operation first; after item 3 with
    // V1, the cleared operation lets it arrive at item 3 again. With no item selected the
    // condition is left alone.
    switch (RdGConditionState->getItemIndex()) {
    case 0: obj->set_Condition_state(true); break;
    case 1: obj->set_Condition_state(false); break;
    case 2:
        obj->set_Condition_Operation(uwf::AsOperation(Chosen(owner, CombConditionOperation)));
        obj->set_Condition_Variable(nullptr);
        break;
    case 3:
        obj->set_Condition_Variable(uwf::AsVariable(Chosen(owner, CombConditionVariable)));
        obj->set_Condition_Operation(nullptr);
        break;
    default: break;
    }
}

// The radio item's index is the link kind; ShowLinkLine ignores -1.
void TWorkFlowOBJEdForm::RdGLinkLineTypeClick(TObject*) { ShowLinkLine(RdGLinkLineType->getItemIndex()); }

void TWorkFlowOBJEdForm::BtnApplyLinkLinePropertyClick(TObject*) {
    TWorkFlowOBJ* obj = FEdited;
    const int kind = RdGLinkLineType->getItemIndex();
    // The same bounds as in ShowLinkLine, here keeping the index inside LineWritersOf.
    if (!obj || kind < 0 || kind >= TWorkFlowOBJ::LinkKindCount) return;
    // The row for the selected kind supplies the setters, so one handler serves all five lines.
    // Unreadable text falls back to width 1 and offsets 0. With kind 1 and the texts 3, 10 and x,
    // the true line gets width 3, OffsetX 10 and OffsetY 0.
    const LineWriters& w = LineWritersOf[kind];
    (obj->*w.Color)(uwfed::SwatchColor(LineColor));
    (obj->*w.Width)(uwfed::IntOr(EdLineWidth->getText(), 1));
    (obj->*w.OffsetX)(uwfed::IntOr(EdOffsetX->getText(), 0));
    (obj->*w.OffsetY)(uwfed::IntOr(EdOffsetY->getText(), 0));
    (obj->*w.Oblique)(CombOblique->getItemIndex() != 0);
}

void TWorkFlowOBJEdForm::BtnApplyUseOperationPropertyClick(TObject*) {
    TWorkFlowOBJ* obj = FEdited;
    if (!obj) return;
    TComponent* owner = obj->getOwner();
    obj->set_Operation_Before(uwf::AsOperation(Chosen(owner, CombOperationBeforeRunFocus)));
    obj->set_Operation_Focus(uwf::AsOperation(Chosen(owner, CombOperationRunFocus)));
    obj->set_Operation_After(uwf::AsOperation(Chosen(owner, CombOperationAfterRunFocus)));
    obj->set_Operation_Except(uwf::AsOperation(Chosen(owner, CombOperationExcept)));
    obj->set_Operation_Finally(uwf::AsOperation(Chosen(owner, CombOperationFinally)));
    // Taken from the same combo that BtnApplyBehaviorPropertyClick reads, but written here
    // whatever item RdGConditionState has selected.
    obj->set_Condition_Operation(uwf::AsOperation(Chosen(owner, CombConditionOperation)));
}

// Selects the first entry and leaves the object's link as it is until the behaviour page is
// applied. Like the four handlers below, it relies on the list having its empty entry first, which
// Chosen resolves to no component.
void TWorkFlowOBJEdForm::BtnClrNextFlowClick(TObject*) { CombNextFlow->setItemIndex(0); }

void TWorkFlowOBJEdForm::BtnClrTrueFlowClick(TObject*) { CombTrueFlow->setItemIndex(0); }

void TWorkFlowOBJEdForm::BtnClrFalseFlowClick(TObject*) { CombFalseFlow->setItemIndex(0); }

void TWorkFlowOBJEdForm::BtnClrExceptFlowClick(TObject*) { CombExceptFlow->setItemIndex(0); }

void TWorkFlowOBJEdForm::BtnClrFinallyFlowClick(TObject*) { CombFinallyFlow->setItemIndex(0); }

void TWorkFlowOBJEdForm::RdGConditionStateClick(TObject*) {
    // Both combos are disabled first and at most one is enabled again, so items 0 and 1, which
    // need no component, and an empty selection leave both disabled.
    CombConditionOperation->setEnabled(false);
    CombConditionVariable->setEnabled(false);
    const int item = RdGConditionState->getItemIndex();
    if (item == 2) CombConditionOperation->setEnabled(true);
    if (item == 3) CombConditionVariable->setEnabled(true);
}

void TWorkFlowOBJEdForm::CombConditionOperationChange(TObject*) {
    // Choosing an operation moves the variable combo back to its first entry, so the two never
    // name a condition together through the user's choice. CombConditionVariableChange does the
    // same in the other direction.
    if (CombConditionOperation->getItemIndex() >= 0) CombConditionVariable->setItemIndex(0);
}

void TWorkFlowOBJEdForm::CombConditionVariableChange(TObject*) {
    // Index 0 counts as a choice too, so picking the first entry here also resets the operation
    // combo.
    if (CombConditionVariable->getItemIndex() >= 0) CombConditionOperation->setItemIndex(0);
}
