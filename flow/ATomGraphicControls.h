#pragma once
// The designable element base: a windowless control placed on a package panel,
// with five anchor points for link lines, run-time dragging and a refresh of its
// package panel whenever it moves or changes size.

#include "framework/controls/Controls.h"

class TPackagePanel;

/// The points where link lines start and end, in the container's client
/// coordinates. The side points lie 15 pixels inside the element's edges.
struct TAnchorPoints {
    /// Middle of the top edge, 15 pixels down.
    TPoint Top;
    /// Middle of the bottom edge, 15 pixels up.
    TPoint Bottom;
    /// Middle of the left edge, 15 pixels in.
    TPoint Left;
    /// Middle of the right edge, 15 pixels in.
    TPoint Right;
    /// The centre.
    TPoint Center;
    /// Equal when all five points are.
    bool operator==(const TAnchorPoints&) const = default;
};

/// The designable element base: a windowless control on a package panel with five
/// anchor points, run-time dragging, and a refresh of its panel when it moves or resizes.
class ATomGraphicControls : public TGraphicControl {
    Q_OBJECT
public:
    /// Creates an element owned by AOwner.
    Q_INVOKABLE explicit ATomGraphicControls(TComponent* AOwner = nullptr);

    /// Where link lines start and end; kept up to date by UpdateAnchorPoints().
    TAnchorPoints AnchorPoints;

    /// Recomputes the five anchor points from the current bounds.
    void UpdateAnchorPoints();

    /// The container when its class is exactly TPackagePanel, else null.
    TPackagePanel* PackagePanel() const;
    /// The same, remembered until the container changes: what a flow run asks at
    /// every step. Once the panel has begun to be destroyed (its class changes
    /// under it as the destructors of its bases run) it is asked every time.
    TPackagePanel* KnownPackagePanel() const { return FPanelKnown ? FKnownPanel : ResolvePackagePanel(); }
    /// Called by a package panel as its destruction begins: the remembered panel is forgotten.
    void PackagePanelGoing() {
        FPanelKnown = false;
        FPanelGoing = true;
    }

    void SetParent(TWinControl* AParent) override;

    /// Recomputes the anchor points and redraws the package panel it is on.
    void Resize() override;
    /// At run time a left press brings the element to the front, sets its package
    /// panel's drag rectangle to the element's bounds and arms a drag.
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    /// Accepts any source; on a package panel it moves the panel's drag rectangle
    /// to the source's size centred on the mouse.
    void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) override;
    /// Drops another element dragged onto this one, centred on the drop point.
    void DragDrop(TObject* Source, int X, int Y) override;

protected:
    /// Run time: the element is not being edited in a form designer.
    bool IsRunTime() const { return !IsDesigning(); }

private:
    TPackagePanel* ResolvePackagePanel() const;

    mutable TPackagePanel* FKnownPanel = nullptr;
    mutable bool FPanelKnown = false;
    bool FPanelGoing = false;
};
