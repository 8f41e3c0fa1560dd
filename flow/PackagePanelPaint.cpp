// Painting of the package panel's board and title bar (render/PanelPaint).
// After a paint, the snapshot of the drawing is marked stale.

#include "flow/PackagePanel.h"
#include "render/PanelPaint.h"

void TPackagePanel::Paint() {
    render::PanelParams params;
    params.Width = getWidth();
    params.Height = getHeight();
    params.AchieveStyle = get_AchieveStyle();
    params.ShowProcessFlow = get_ShowProcessFlow();
    params.Title = get_Title();
    params.TitleColor = get_Title_Color();
    params.Font = getFont();
    render::PaintPackagePanel(Canvas(), params);
    // Elements with windows of their own (class boxes) put their lines on the panel's fresh drawing.
    for (TControl* c : ControlList())
        if (auto* drawer = dynamic_cast<IPanelLineDrawer*>(c)) drawer->DrawPanelLines();
    MarkSnapshotStale();
}
