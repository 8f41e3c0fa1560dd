// Painting of the package panel: its board and title bar (render/PanelPaint),
// then the snapshot of the drawing is marked stale.

#include "classmodel/UVisualClass.h"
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
    // Class boxes are windows of their own: their lines go on the panel's fresh drawing.
    for (TControl* c : ControlList())
        if (auto* box = qobject_cast<TVisualClass*>(c)) box->DrawPanelLines();
    MarkSnapshotStale();
}
