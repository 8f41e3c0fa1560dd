#pragma once
// The designable element base: a windowless control placed on a package panel,
// with five anchor points for link lines, run-time dragging and a refresh of its
// package panel whenever it moves or changes size.

#include "framework/Controls.h"

class TPackagePanel;

/// The points where link lines start and end, in the container's client
/// coordinates. The side points lie 15 pixels inside the element's edges.
struct TAnchorPoints {
    TPoint Top;
    TPoint Bottom;
    TPoint Left;
    TPoint Right;
    TPoint Center;
    bool operator==(const TAnchorPoints&) const = default;
};

class ATomGraphicControls : public TGraphicControl {
    Q_OBJECT
public:
    Q_INVOKABLE explicit ATomGraphicControls(TComponent* AOwner = nullptr);

    TAnchorPoints AnchorPoints;

    /// Recomputes the five anchor points from the current bounds.
    void UpdateAnchorPoints();

    /// The container when its class is exactly TPackagePanel, else null.
    TPackagePanel* PackagePanel() const;

    void Resize() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) override;
    void DragDrop(TObject* Source, int X, int Y) override;

protected:
    /// Run time: the element is not being edited in a form designer.
    bool IsRunTime() const { return !IsDesigning(); }
};

namespace uwf {

/// The one rubber-band rectangle of run-time dragging, in the package panel's
/// client coordinates. Every element, the panel and the class boxes share it.
extern TRect DragRect;

/// Draws DragRect on Panel's canvas with a dotted pen in XOR mode, so drawing the
/// same rectangle twice leaves the surface as it was. The pen is white while it
/// draws (XOR with black would change nothing); its colour, style and mode are
/// put back afterwards.
void DrawDragRect(TPackagePanel* Panel);

}  // namespace uwf
