// Painting of the flow nodes: their link lines on the panel, then their symbol.
// The drawing itself is render/FlowShapes and render/LinkLines.

#include <QMetaObject>
#include <QSize>
#include <QVariant>

#include "flow/PackagePanel.h"
#include "flow/WorkFlow.h"
#include "render/FlowShapes.h"
#include "render/LinkLines.h"

namespace {

render::Anchors ToAnchors(const TAnchorPoints& P) { return {P.Top, P.Bottom, P.Left, P.Right, P.Center}; }

// The size a paint asked for, kept on the node (not stored) until it is applied.
constexpr char PendingSizeKey[] = "PendingPaintSize";

}  // namespace

void TWorkFlow::Paint() {
    TPackagePanel* panel = PackagePanel();
    render::ShapeParams params;
    params.Style = get_WorkFlowType();
    params.Left = getLeft();
    params.Top = getTop();
    params.Width = getWidth();
    params.Height = getHeight();
    params.FlowEnable = get_FlowEnable();
    params.Pause = get_Pause();
    params.Color = ShownColor();
    params.Descrip = get_Descrip()->getStrings();
    params.Font = getFont();
    params.DrawPicture = PictureShown();
    params.Picture = get_Picture();
    params.PanelCanvas = panel ? panel->Canvas() : nullptr;
    const render::ShapeSize size = render::PaintFlowShape(Canvas(), params);
    if (!params.DrawPicture) UpdateAnchorPoints();
    // Growing from inside a paint would repaint the panel inside its own paint:
    // the new size is taken once this paint is over, and the node paints again.
    // Only the size the latest paint asked for is taken, so sizes wanted by
    // earlier paints (before a caption change, say) cost no extra paint.
    const bool queued = property(PendingSizeKey).isValid();
    if (size.Width == getWidth() && size.Height == getHeight()) {
        if (queued) setProperty(PendingSizeKey, QVariant());
        return;
    }
    setProperty(PendingSizeKey, QSize(size.Width, size.Height));
    if (queued) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            const QSize wanted = property(PendingSizeKey).toSize();
            setProperty(PendingSizeKey, QVariant());
            if (wanted.isValid() && (wanted.width() != getWidth() || wanted.height() != getHeight()))
                SetBounds(getLeft(), getTop(), wanted.width(), wanted.height());
        },
        Qt::QueuedConnection);
}

void TWorkFlowOBJ::Paint() {
    if (TPackagePanel* panel = PackagePanel()) {
        render::LinkSurface surface;
        surface.Canvas = panel->Canvas();
        surface.PanelColor = panel->getColor();
        surface.DescNext = panel->get_DescNext();
        surface.DescTrue = panel->get_DescTrue();
        surface.DescFalse = panel->get_DescFalse();
        surface.DescExcept = panel->get_DescExcept();
        surface.DescFinally = panel->get_DescFinally();
        surface.ShowLabels = panel->get_ShowProcessFlowText();
        render::FlowLinks links;
        links.Style = get_WorkFlowType();
        UpdateAnchorPoints();
        links.Source = ToAnchors(AnchorPoints);
        for (int k = 0; k < LinkKindCount; ++k) {
            const auto kind = static_cast<LinkKind>(k);
            if (TWorkFlow* target = Link(kind)) {
                target->UpdateAnchorPoints();
                links.Targets[k] = ToAnchors(target->AnchorPoints);
            }
            const TLinkLine& line = LinkLine(kind);
            links.Lines[k] = {line.Color, line.Width, line.Style, line.Oblique, line.OffsetX, line.OffsetY};
        }
        links.ShowExceptLine = get_ShowExcept_line();
        links.ShowFinallyLine = get_ShowFinally_line();
        render::DrawFlowLinks(surface, links);
    }
    TWorkFlow::Paint();
}
