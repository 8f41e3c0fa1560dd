// Painting of the four operation kinds with render/OperationPaint.
// They are the plain operation, the assignment, the group and the event operation.

#include <QMetaObject>
#include <QSize>
#include <QVariant>

#include "flow/Operations.h"
#include "flow/Variable.h"
#include "render/OperationPaint.h"

namespace {

render::OperationParams ParamsOf(ATomGraphicControls* Element, const QString& Desc) {
    render::OperationParams params;
    params.Width = Element->getWidth();
    params.Height = Element->getHeight();
    params.Caption = render::ElementCaption(Desc, Element->getName());
    params.Font = Element->getFont();
    return params;
}

render::AssignmentSide SideOf(TVariable* Variable, int Index, const QVariant& Default) {
    render::AssignmentSide side;
    side.Bound = Variable != nullptr;
    if (Variable) {
        side.VariableTitle = render::ElementCaption(Variable->get_Desc(), Variable->getName());
        side.IndexCaption = Variable->IndexCaption();
        side.Index = Index;
    }
    side.DefaultValue = Default;
    return side;
}

// The size a paint asked for, kept on the element (not stored) until it is applied.
constexpr char PendingSizeKey[] = "PendingPaintSize";

// Changing the size from inside a paint would repaint the panel inside its own
// paint: the size the latest paint asked for is taken once the paint is over.
void RequestSize(TControl* Element, int Width, int Height) {
    const bool queued = Element->property(PendingSizeKey).isValid();
    if (Width == Element->getWidth() && Height == Element->getHeight()) {
        if (queued) Element->setProperty(PendingSizeKey, QVariant());
        return;
    }
    Element->setProperty(PendingSizeKey, QSize(Width, Height));
    if (queued) return;
    QMetaObject::invokeMethod(
        Element,
        [Element] {
            const QSize wanted = Element->property(PendingSizeKey).toSize();
            Element->setProperty(PendingSizeKey, QVariant());
            if (wanted.isValid() && (wanted.width() != Element->getWidth() || wanted.height() != Element->getHeight()))
                Element->SetBounds(Element->getLeft(), Element->getTop(), wanted.width(), wanted.height());
        },
        Qt::QueuedConnection);
}

}  // namespace

void TVisualOperation::Paint() { render::PaintVisualOperation(Canvas(), ParamsOf(this, FDesc)); }

void TProgOperation::Paint() {
    render::PaintProgOperation(Canvas(), ParamsOf(this, get_Desc()), SideOf(FVariable, FVariableIndex, FVarDefValue),
                               SideOf(FExpression, FExpressionIndex, FExpDefValue));
}

void TOperationsGroup::Paint() {
    TComponent* owner = getOwner();
    render::PaintOperationsGroup(
        Canvas(), ParamsOf(this, FDesc), get_Operations()->getStrings(), [owner](const QString& Name) {
            auto* op = qobject_cast<TVisualOperation*>(owner ? owner->FindComponent(Name) : nullptr);
            return op ? op->get_Desc() : QString();
        });
}

void TEventOperation::Paint() {
    render::EventOperationParams params;
    params.Left = getLeft();
    params.Top = getTop();
    params.Width = getWidth();
    params.Height = getHeight();
    params.Desc = get_Desc();
    params.Name = getName();
    params.Scope = FEventScope;
    params.Picture = FPicture.get();
    params.Font = getFont();
    const render::EventOperationResult result = render::PaintEventOperation(Canvas(), params);
    const render::Anchors& a = result.AnchorPoints;
    AnchorPoints = TAnchorPoints{a.Top, a.Bottom, a.Left, a.Right, a.Center};
    RequestSize(this, result.Width, result.Height);
}
