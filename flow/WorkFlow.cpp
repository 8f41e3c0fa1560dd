// Flow nodes: the node as a picture, and the flow object with its links and operation slots.
#include "flow/WorkFlow.h"

#include <QPointer>

#include "flow/EditingTargets.h"
#include "flow/Operations.h"
#include "flow/PackagePanel.h"
#include "flow/Variable.h"
#include "framework/app/Forms.h"

// ---- TWorkFlow -----------------------------------------------------------------

TWorkFlow::TWorkFlow(TComponent* AOwner)
    : ATomGraphicControls(AOwner), FPicture(std::make_unique<TPicture>()), FDescrip(std::make_unique<TStringList>()) {
    // Lines edited in place through get_Descrip bypass set_Descrip, so the list itself has to ask
    // for the repaint.
    FDescrip->setOnChange(TNotifyEvent{nullptr, {}, [this](TObject*) { Invalidate(); }});
    FPicture->OnChange.Code = [this](TObject*) { Invalidate(); };
    setHeight(70);
    setWidth(100);
    // Comes after the height and width are set, so the anchor points are worked out from the
    // starting size of 100 by 70.
    UpdateAnchorPoints();
}

TWorkFlow::~TWorkFlow() = default;

void TWorkFlow::set_Picture(TPicture* Value) {
    FPicture->Assign(Value);
    Invalidate();
}

void TWorkFlow::set_FlowEnable(bool Value) {
    if (FFlowEnable == Value) return;
    FFlowEnable = Value;
    Invalidate();
}

void TWorkFlow::set_Pause(bool Value) {
    if (FPause == Value) return;
    FPause = Value;
    Invalidate();
}

void TWorkFlow::set_DrawPicture(bool Value) {
    // There is no test for an equal value: each write repaints the panel.
    FDrawPicture = Value;
    // The description is written on the panel under the picture, so the whole
    // panel is repainted, not only the node.
    if (TPackagePanel* panel = PackagePanel()) panel->Invalidate();
}

TStrings* TWorkFlow::get_Descrip() const { return FDescrip.get(); }

bool TWorkFlow::LinesDiffer(const TStrings* List, const TStrings* Value) {
    // A null Value counts as an empty text, so null against an empty list is no difference and the
    // setters return early.
    return (Value ? Value->getText() : QString()) != List->getText();
}

void TWorkFlow::set_Descrip(TStrings* Value) {
    if (!LinesDiffer(FDescrip.get(), Value)) return;
    // One update: the list's change notice repaints the node once.
    FDescrip->BeginUpdate();
    try {
        if (Value)
            FDescrip->Assign(Value);
        else
            FDescrip->Clear();
    } catch (...) {
        // The update opened above is closed on the failing path too; otherwise the list would stay
        // in its updating state after the exception.
        FDescrip->EndUpdate();
        throw;
    }
    FDescrip->EndUpdate();
}

TStrings* TWorkFlow::get_PDL() const {
    if (!FPDL) FPDL = std::make_unique<TStringList>();
    return FPDL.get();
}

void TWorkFlow::set_PDL(TStrings* Value) {
    // Going through the getter creates the list if need be, so the comparison below has a list to
    // read.
    TStrings* pdl = get_PDL();
    if (!LinesDiffer(pdl, Value)) return;
    if (Value)
        pdl->Assign(Value);
    else
        pdl->Clear();
}

void TWorkFlow::SetHighlightColor(std::optional<TColor> Value) {
    if (FHighlightColor == Value) return;
    FHighlightColor = Value;
    FHighlighted = FHighlightColor.has_value() || FPictureHidden;
    Invalidate();
}

void TWorkFlow::SetPictureHidden(bool Value) {
    if (FPictureHidden == Value) return;
    FPictureHidden = Value;
    FHighlighted = FHighlightColor.has_value() || FPictureHidden;
    // As for _DrawPicture: the description under the picture is on the panel.
    if (TPackagePanel* panel = PackagePanel())
        panel->Invalidate();
    else
        Invalidate();
}

void TWorkFlow::ClearHighlight() {
    // A highlight may be a colour or a hidden picture, so both are taken off; the one that was not
    // on returns early without a repaint.
    SetHighlightColor(std::nullopt);
    SetPictureHidden(false);
}

void TWorkFlow::set_Color(TColor Value) {
    if (FColor == Value) return;
    FColor = Value;
    Invalidate();
}

void TWorkFlow::set_WorkFlowType(uwf::TWorkFlowStyle Value) {
    if (FWorkFlowType == Value) return;
    FWorkFlowType = Value;
    Invalidate();
}

// No repaint: ShownColor reads the highlight colour and _Color, so a new focus colour shows only
// once a highlight is set with it.
void TWorkFlow::set_FocusColor(TColor Value) { FFocusColor = Value; }

void TWorkFlow::RunFlow(bool) {}

void TWorkFlow::ContinueFlow() {}

void TWorkFlow::RepaintContainer() {
    if (TPackagePanel* panel = PackagePanel()) panel->Invalidate();
}

void TWorkFlow::Resize() {
    ATomGraphicControls::Resize();
    // For example, a wfNode of 40 by 60 becomes 50 by 60, while the same size in another style is
    // left alone.
    const int minimum = FWorkFlowType == uwf::wfNode ? 50 : 30;
    // Width first, then height; each correction is a resize of its own.
    if (getWidth() < minimum) setWidth(minimum);
    if (getHeight() < minimum) setHeight(minimum);
}

// ---- TWorkFlowOBJ --------------------------------------------------------------

TWorkFlowOBJ::TWorkFlowOBJ(TComponent* AOwner) : TWorkFlow(AOwner) {
    FFocusColor = 16711808;
    FFlowObject = this;
    // A node only cares for the destruction of the components it refers to, and
    // Watch asks each of them to tell it. Hearing every insertion and removal of
    // its form instead would make reading or closing a form of N nodes cost N * N.
    SetNotificationListener(false);
}

TWorkFlowOBJ::~TWorkFlowOBJ() {
    // A run waiting in this node's step (a highlight, the trace question, the
    // node's work) sees that the node is gone and no longer touches it.
    MarkStepsGone();
    QPointer<TPackagePanel> panel = PackagePanel();
    FPrev = nullptr;
    FLinks.fill(nullptr);
    FOperationBefore = FOperationFocus = FOperationAfter = FOperationExcept = FOperationFinally = nullptr;
    FConditionOperation = nullptr;
    FConditionVariable = nullptr;
    FOperationsGroup = nullptr;
    FResumeTarget = nullptr;
    // Lines to and from the node disappear with it. The framework takes the node
    // off the panel (and asks for a repaint) as the base part is destroyed.
    if (panel && !panel->IsDestroying()) panel->Invalidate();
}

void TWorkFlowOBJ::Watch(TComponent* Target) {
    // The node hears of the destruction of what it refers to from that component
    // itself, also within its own form (see the constructor).
    if (Target) FreeNotification(Target);
}

void TWorkFlowOBJ::SetLineColor(LinkKind Kind, TColor Value) {
    // Aqua is refused: the write is ignored.
    if (Value == clAqua || FLines[Kind].Color == Value) return;
    FLines[Kind].Color = Value;
    Invalidate();
}

void TWorkFlowOBJ::SetLineWidth(LinkKind Kind, int Value) {
    if (FLines[Kind].Width == Value) return;
    FLines[Kind].Width = Value;
    Invalidate();
}

void TWorkFlowOBJ::SetLineOffsetX(LinkKind Kind, int Value) {
    if (FLines[Kind].OffsetX == Value) return;
    FLines[Kind].OffsetX = Value;
    Invalidate();
}

void TWorkFlowOBJ::SetLineOffsetY(LinkKind Kind, int Value) {
    if (FLines[Kind].OffsetY == Value) return;
    FLines[Kind].OffsetY = Value;
    Invalidate();
}

void TWorkFlowOBJ::SetLineOblique(LinkKind Kind, bool Value) {
    if (FLines[Kind].Oblique == Value) return;
    FLines[Kind].Oblique = Value;
    // Unlike the colour, width, offset and style of a line, this goes through Resize, which also
    // enforces the minimum size.
    Resize();
}

void TWorkFlowOBJ::SetLineStyle(LinkKind Kind, TPenStyle Value) {
    if (FLines[Kind].Style == Value) return;
    FLines[Kind].Style = Value;
    Invalidate();
}

void TWorkFlowOBJ::set_WorkFlowType(uwf::TWorkFlowStyle Value) {
    // The style is stored first because IsDecision below reads the stored one.
    TWorkFlow::set_WorkFlowType(Value);
    // Whether or not the style changed, the links the style does not allow go;
    // their former targets keep their back links.
    if (IsDecision()) {
        FLinks[lkNext] = nullptr;
    } else {
        FLinks[lkTrue] = nullptr;
        FLinks[lkFalse] = nullptr;
    }
    Invalidate();
}

void TWorkFlowOBJ::SetLink(LinkKind Kind, TWorkFlow* Value) {
    // True and False belong to a decision node, the other three kinds to every other style. When
    // kind and style do not match, the slot is emptied whatever Value is; for example, lkTrue on a
    // wfStart node stays null.
    const bool decisionLink = Kind == lkTrue || Kind == lkFalse;
    if (decisionLink != IsDecision()) {
        FLinks[Kind] = nullptr;
        return;
    }
    // A reference to the array slot, so the assignments below change FLinks itself.
    TWorkFlow*& link = FLinks[Kind];
    if (Value == link) return;
    if (!Value) {
        if (auto* old = qobject_cast<TWorkFlowOBJ*>(link)) old->set_workflow_Prev(nullptr);
        link = nullptr;
        RepaintContainer();
        return;
    }
    // Refuses a link to the node itself; names are compared exactly, so two
    // unnamed nodes cannot be linked either.
    if (Value->getName() == getName()) return;
    link = Value;
    Watch(Value);
    // Only a TWorkFlowOBJ has a back link. A plain TWorkFlow can be a target too, but then nothing
    // is recorded on its side.
    if (auto* target = qobject_cast<TWorkFlowOBJ*>(Value)) target->set_workflow_Prev(this);
    RepaintContainer();
}

void TWorkFlowOBJ::set_workflow_Prev(TWorkFlow* Value) {
    if (!Value) {
        FPrev = nullptr;
        return;
    }
    // There is room for one back link, so the last one set wins: if A and then B link to C, C
    // names B as its previous node.
    if (Value == FPrev || Value->getName() == getName()) return;
    FPrev = Value;
    Watch(Value);
}

void TWorkFlowOBJ::set_Condition_state(bool Value) {
    if (!IsDecision() || FConditionState == Value) return;
    FConditionState = Value;
}

void TWorkFlowOBJ::set_Run_Event(bool Value) { FRunEvent = Value; }

void TWorkFlowOBJ::set_DelayMSecs(int Value) { FDelayMSecs = Value; }

void TWorkFlowOBJ::set_ShowExcept_line(bool Value) {
    if (FShowExceptLine == Value) return;
    FShowExceptLine = Value;
    Invalidate();
}

void TWorkFlowOBJ::set_ShowFinally_line(bool Value) {
    if (FShowFinallyLine == Value) return;
    FShowFinallyLine = Value;
    Invalidate();
}

void TWorkFlowOBJ::set_Stop_flow_if_except(bool Value) { FStopFlowIfExcept = Value; }

void TWorkFlowOBJ::set_GotoExceptFlow(bool Value) {
    // The flag cannot be switched on for a decision node; a write of true is stored as false.
    if (IsDecision()) Value = false;
    FGotoExceptFlow = Value;
}

// Operation must not be null; both callers test it first. The old lines are replaced by the
// operation's description as a single entry.
void TWorkFlowOBJ::DescripFromOperation(TVisualOperation* Operation) {
    // A form being read sets its operations after the plain values: the stored
    // description is kept.
    if (IsReading()) return;
    TStrings* lines = get_Descrip();
    lines->BeginUpdate();
    lines->Clear();
    lines->Add(Operation->get_Desc());
    lines->EndUpdate();
    Invalidate();
}

void TWorkFlowOBJ::set_OperationsGroup(TOperationsGroup* Value) {
    if (IsDecision() || Value == FOperationsGroup) return;
    // A group takes the place of the single focus operation. Setting the group to null does not
    // bring that operation back.
    if (Value) FOperationFocus = nullptr;
    FOperationsGroup = Value;
    Watch(Value);
}

void TWorkFlowOBJ::set_Operation_Focus(TVisualOperation* Value) {
    if (IsDecision()) return;
    // Only storing is skipped for the same operation; the code below still runs, so assigning it
    // again refreshes the description.
    if (Value != FOperationFocus) {
        FOperationFocus = Value;
        Watch(Value);
    }
    if (!Value) return;
    // The group, when also set, is what runs; it is kept.
    FConditionOperation = nullptr;
    FConditionVariable = nullptr;
    DescripFromOperation(Value);
}

void TWorkFlowOBJ::set_Condition_Operation(TVisualOperation* Value) {
    if (!IsDecision() || Value == FConditionOperation) return;
    FConditionOperation = Value;
    if (!Value) return;
    Watch(Value);
    // Operation and variable exclude each other as the source of the condition. Setting null
    // returns earlier and leaves the other one as it is.
    FConditionVariable = nullptr;
    DescripFromOperation(Value);
}

void TWorkFlowOBJ::set_Condition_Variable(TVariable* Value) {
    if (!IsDecision() || Value == FConditionVariable) return;
    FConditionVariable = Value;
    if (!Value) return;
    Watch(Value);
    // The description is left alone here, unlike when a condition operation is set.
    FConditionOperation = nullptr;
}

void TWorkFlowOBJ::set_Operation_Before(TVisualOperation* Value) {
    // The before, after, except and finally slots are taken in any node style, without the
    // decision test used by the other slots.
    FOperationBefore = Value;
    Watch(Value);
}

void TWorkFlowOBJ::set_Operation_After(TVisualOperation* Value) {
    FOperationAfter = Value;
    Watch(Value);
}

void TWorkFlowOBJ::set_Operation_Except(TVisualOperation* Value) {
    FOperationExcept = Value;
    Watch(Value);
}

void TWorkFlowOBJ::set_Operation_Finally(TVisualOperation* Value) {
    FOperationFinally = Value;
    Watch(Value);
}

void TWorkFlowOBJ::Notification(TComponent* AComponent, TOperation Operation) {
    TWorkFlow::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove || !AComponent) return;
    // Generic over the pointer type, as the slots hold nodes, operations, a group and a variable.
    // The comparison is made on the common TComponent base.
    auto drop = [AComponent](auto*& Reference) {
        if (Reference && static_cast<TComponent*>(Reference) == AComponent) Reference = nullptr;
    };
    drop(FPrev);
    drop(FResumeTarget);
    // One component may fill several slots, such as an operation used both before and after, so
    // the search does not stop at the first match.
    for (TWorkFlow*& link : FLinks) drop(link);
    drop(FOperationsGroup);
    drop(FOperationBefore);
    drop(FOperationFocus);
    drop(FOperationAfter);
    drop(FOperationExcept);
    drop(FOperationFinally);
    drop(FConditionOperation);
    drop(FConditionVariable);
}

void TWorkFlowOBJ::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // The node may be destroyed while its editor is open, so the base handler is called only if it
    // still exists.
    QPointer<TWorkFlowOBJ> self(this);
    if (Button == mbRight && IsRunTime()) OpenFlowObjectEditor(this);
    if (self) TWorkFlow::MouseDown(Button, Shift, X, Y);
}

void TWorkFlowOBJ::DblClick() {
    TWorkFlow::DblClick();
    // Kept as the last step, because nothing here may touch the node after a run that could have
    // destroyed it.
    if (IsRunTime()) RunFlow(true);
}

void TWorkFlowOBJ::OpenFlowObjectEditor(TWorkFlowOBJ* Node) {
    if (!Node) return;
    // Guards the node whose method was called, which need not be the Node being edited.
    QPointer<TWorkFlowOBJ> self(this);
    // Whatever happens in the dialog, the node is resized once it is closed
    // (anchor points, panel repaint, snapshot).
    try {
        uwf::OpenEditor(uwf::EditorKind::FlowObject, Node);
    } catch (...) {
        if (self) self->Resize();
        throw;
    }
    if (self) self->Resize();
}
