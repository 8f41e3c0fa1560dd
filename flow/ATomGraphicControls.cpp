// The element base: its anchor points, run-time dragging, and its panel's refresh when it moves.
#include "flow/ATomGraphicControls.h"

#include "flow/PackagePanel.h"

ATomGraphicControls::ATomGraphicControls(TComponent* AOwner) : TGraphicControl(AOwner) {
    // The elements drop their references to components that go; new ones are nothing to them.
    SetInsertNotifications(false);
    UpdateAnchorPoints();
}

// With left 100, top 50, width 80 and height 40 the centre is (140, 70), Top (140, 65), Bottom
// (140, 75), Left (115, 70) and Right (165, 70).
void ATomGraphicControls::UpdateAnchorPoints() {
    const int l = getLeft(), t = getTop(), w = getWidth(), h = getHeight();
    const TPoint center(l + w / 2, t + h / 2);
    AnchorPoints.Center = center;
    AnchorPoints.Top = TPoint(center.x(), t + 15);
    AnchorPoints.Bottom = TPoint(center.x(), t + h - 15);
    AnchorPoints.Left = TPoint(l + 15, center.y());
    AnchorPoints.Right = TPoint(l + w - 15, center.y());
}

TPackagePanel* ATomGraphicControls::PackagePanel() const {
    TWinControl* p = Parent();
    return p && p->IsExactly<TPackagePanel>() ? static_cast<TPackagePanel*>(p) : nullptr;
}

TPackagePanel* ATomGraphicControls::ResolvePackagePanel() const {
    FKnownPanel = PackagePanel();
    FPanelKnown = !FPanelGoing;
    return FKnownPanel;
}

void ATomGraphicControls::SetParent(TWinControl* AParent) {
    FPanelKnown = false;
    TGraphicControl::SetParent(AParent);
    // Also when the base refused the new parent: the container is asked again.
    FPanelKnown = false;
    FPanelGoing = false;
}

void ATomGraphicControls::Resize() {
    TGraphicControl::Resize();
    UpdateAnchorPoints();
    // Told only after the anchor points are recomputed, so the panel finds the new ones.
    if (TPackagePanel* panel = PackagePanel()) {
        panel->ElementResized(this);
    }
}

void ATomGraphicControls::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    if (!IsRunTime() || Button != mbLeft) return;
    BringToFront();
    if (TPackagePanel* panel = PackagePanel()) panel->SetDragRect(BoundsRect());
    // The drag starts once the mouse has moved past the system's drag distance:
    // a plain click moves nothing.
    BeginDrag(false);
}

void ATomGraphicControls::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
    TGraphicControl::DragOver(Source, X, Y, State, Accept);
    Accept = true;
    auto* source = qobject_cast<TControl*>(Source);
    const int hw = source ? source->getWidth() / 2 : 0;
    const int hh = source ? source->getHeight() / 2 : 0;
    const int cx = getLeft() + X, cy = getTop() + Y;
    // Off a package panel there is no rectangle to move: nothing is drawn.
    if (TPackagePanel* panel = PackagePanel()) panel->MoveDragRect(TRect(cx - hw, cy - hh, cx + hw, cy + hh));
}

void ATomGraphicControls::DragDrop(TObject* Source, int X, int Y) {
    TGraphicControl::DragDrop(Source, X, Y);
    auto* source = qobject_cast<TControl*>(Source);
    if (!source) return;
    source->setTop(getTop() + Y - source->getHeight() / 2);
    source->setLeft(getLeft() + X - source->getWidth() / 2);
}
