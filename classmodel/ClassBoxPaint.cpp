// Painting of class boxes, their member rows, and the lines they draw on the panel.
// Those are the trigger lines of a box's methods and the link to the class it
// inherits from.

#include <algorithm>

#include "classmodel/VisualClass.h"
#include "classmodel/VisualMembers.h"
#include "flow/Operations.h"
#include "flow/PackagePanel.h"
#include "flow/WorkFlow.h"
#include "framework/graphics/Canvas.h"
#include "render/LinkLines.h"

namespace {

// The colour of a key property's label (light blue).
constexpr TColor KeyPropertyColor = 16744576;

// The points are passed by position, so their order must stay the order in which render::Anchors
// takes them.
render::Anchors ToAnchors(const TAnchorPoints& P) { return {P.Top, P.Bottom, P.Left, P.Right, P.Center}; }

// Reads the panel's settings afresh on each call, so a line drawn after a change of colour or
// label text uses the new values.
render::LinkSurface SurfaceOf(TPackagePanel* Panel) {
    render::LinkSurface surface;
    surface.Canvas = Panel->Canvas();
    surface.PanelColor = Panel->getColor();
    surface.DescNext = Panel->get_DescNext();
    surface.DescTrue = Panel->get_DescTrue();
    surface.DescFalse = Panel->get_DescFalse();
    surface.DescExcept = Panel->get_DescExcept();
    surface.DescFinally = Panel->get_DescFinally();
    surface.ShowLabels = Panel->get_ShowProcessFlowText();
    return surface;
}

// Gives Member the box's font unless it has it already (a change would paint again).
void TakeFont(TControl* Member, TFont* Font) {
    if (!(*Member->getFont() == *Font)) Member->setFont(Font);
}

}  // namespace

// Painting also lays out the rows: it derives the row heights from the title's text height, places
// each row, and asks for a better size or position where the present one does not fit. The Request
// methods only queue the change, so the box keeps its bounds while it draws. The later resize
// invalidates the box, and the next paint works with the new bounds.
void TVisualClass::Paint() {
    // Brings a box back that lies above, left of or right of the visible panel. An empty optional
    // leaves that coordinate as it is.
    if (getTop() < 0) RequestPosition(std::nullopt, 1);
    if (getLeft() < 0)
        RequestPosition(1, std::nullopt);
    else if (Parent() && getLeft() >= Parent()->getWidth())
        RequestPosition(5, std::nullopt);

    TCanvas* canvas = Canvas();
    const int w = getWidth(), h = getHeight();
    canvas->Font()->Assign(getFont());
    canvas->Font()->setColor(clBlack);
    canvas->Brush()->setColor(FAreaColor);
    canvas->Rectangle(0, 0, w, h);

    const QString title = Title();
    const int th = canvas->TextHeight(title);
    const int tw = canvas->TextWidth(title);
    // Negative when the title is wider than the box. With w = 100 and tw = 120 it is -10, and the
    // width requested below is 100 + 2 * 11 + 8 = 130; the next paint then starts the title at 5.
    const int titleLeft = w / 2 - tw / 2;
    canvas->TextOut(titleLeft, 5, title);

    const int propertyCount = PropertyCount();
    const int methodCount = MethodCount();
    // With th = 13, property rows are 18 high and start at 21, and method rows are 20 high. With
    // two properties shown the methods start at 13 + 11 + 36 = 60, three pixels below the last
    // property row; with the properties hidden they start at 24.
    FMetrics.PropertyRowHeight = th + 5;
    FMetrics.MethodRowHeight = th + 7;
    FMetrics.PropertyAreaTop = th + 8;
    FMetrics.MethodAreaTop = FShowProperties ? th + 11 + (th + 5) * propertyCount : th + 11;
    if (titleLeft < 1) RequestWidth(w + 2 * (1 - titleLeft) + 8);

    canvas->Font()->Assign(getFont());
    // A folded box shrinks to its title. It keeps its inheritance link but draws no trigger lines,
    // as its method rows are hidden.
    if (!FShowProperties && !FShowMethods) {
        RequestHeight(th + 8);
        DrawInheritanceLink();
        return;
    }
    canvas->MoveTo(1, th + 7);
    canvas->LineTo(w - 1, th + 7);

    if (FShowProperties) {
        for (int i = 0; i < propertyCount; ++i) {
            TVisualProperty* p = FProperties[static_cast<size_t>(i)];
            TakeFont(p, getFont());
            // Only top and height are set here; each row finds its own left and width when it
            // paints.
            p->SetBounds(p->getLeft(), FMetrics.PropertyAreaTop + i * FMetrics.PropertyRowHeight, p->getWidth(),
                         FMetrics.PropertyRowHeight);
        }
        RequestHeight(FMetrics.PropertyAreaTop + FMetrics.PropertyRowHeight * propertyCount + 3);
    }
    if (FShowMethods) {
        // Replaces the height asked for the properties, since the last height requested wins.
        // Without methods the earlier request stands.
        if (methodCount > 0) RequestHeight(FMetrics.MethodAreaTop + FMetrics.MethodRowHeight * methodCount + 3);
        for (int j = 0; j < methodCount; ++j) {
            if (j == 0 && FShowProperties) {
                canvas->MoveTo(0, FMetrics.MethodAreaTop - 2);
                canvas->LineTo(w, FMetrics.MethodAreaTop - 2);
            }
            TVisualMethod* m = FMethods[static_cast<size_t>(j)];
            TakeFont(m, getFont());
            m->SetBounds(m->getLeft(), FMetrics.MethodAreaTop + j * FMetrics.MethodRowHeight, m->getWidth(),
                         FMetrics.MethodRowHeight);
            // Comes after SetBounds because the line starts at the row's bounds.
            if (auto* obj = qobject_cast<TMethodOBJ*>(m)) obj->DrawTriggerLine();
        }
    }
    DrawInheritanceLink();
}

void TVisualProperty::Paint() {
    // A row detached from its box has no class and paints nothing.
    if (!FClass || !FClass->get_ShowProperties()) return;
    const QString label = Label();
    if (getLeft() < 0 || getLeft() > 3) setLeft(3);
    TCanvas* canvas = Canvas();
    canvas->Font()->Assign(getFont());
    canvas->Font()->setColor(FKeyProperty ? KeyPropertyColor : FClass->get_Property_Color());
    canvas->Brush()->setColor(FClass->get_Area_Color());
    // A fixed word is measured, so the row height depends on the font alone and an empty label
    // still gets a full row.
    const int th = canvas->TextHeight(QStringLiteral("TEST"));
    if (th >= getHeight()) setHeight(th + 4);
    setWidth(canvas->TextWidth(label) + 6);
    canvas->TextOut(3, 3, label);
    // A row 106 wide in a box of 100 asks for 112. When several rows ask before the queued change
    // runs, the widest request is kept.
    if (FClass->getWidth() < getWidth()) FClass->RequestWidth(getWidth() + 6);
    setHint(label);
}

void TVisualMethod::Paint() {
    if (!FClass || !FClass->get_ShowMethods()) return;
    if (getLeft() != 3) setLeft(3);
    TCanvas* canvas = Canvas();
    canvas->Font()->Assign(getFont());
    canvas->Font()->setColor(FClass->get_Method_Color());
    const int th = canvas->TextHeight(QStringLiteral("TEST"));
    if (th >= getHeight()) setHeight(th + 6);
    const QString label = Label();
    setWidth(canvas->TextWidth(label) + 6);
    if (FHighlighted) {
        // A running method shows its highlight behind its label.
        canvas->Brush()->setColor(FHighlightColor);
        // Filled after the width was set, so the highlight covers the whole of the current label.
        canvas->FillRect(TRect(0, 0, getWidth(), getHeight()));
    } else {
        canvas->Brush()->setColor(FClass->get_Area_Color());
    }
    canvas->TextOut(3, 3, label);
    if (FClass->getWidth() < getWidth()) FClass->RequestWidth(getWidth() + 6);
}

void TMethodOBJ::DrawTriggerLine(bool RepaintInDesigner) {
    TVisualClass* cls = OwnerClass();
    TPackagePanel* panel = cls ? cls->PackagePanel() : nullptr;
    if (!panel) return;
    // A flow target takes precedence over an event target; without either there is no line.
    ATomGraphicControls* target = FTriggerFlow;
    if (!target) target = FTriggerEvent;
    if (!target) return;

    const QString label = get_ShowDesc() ? get_MethodDesc() : get_MethodName();
    // The row's position is relative to its box, so the box's corner is added to get panel
    // coordinates: a row at (3, 60) in a box at (200, 100) starts at (203, 160).
    const render::Anchors own =
        render::AnchorsForBounds(cls->getLeft() + getLeft(), cls->getTop() + getTop(), getWidth(), getHeight());
    const render::Anchors goal = ToAnchors(target->AnchorPoints);
    // Decides which sides are joined, so that the line leaves towards its target. Equal centres
    // count as a target on the left.
    const bool targetRight = own.Center.x() < goal.Center.x();

    TCanvas* canvas = panel->Canvas();
    // The canvas belongs to the panel and is used by other drawing too, so its brush colour is put
    // back at the end.
    const TColor savedBrush = canvas->Brush()->getColor();
    canvas->Brush()->setColor(clSilver);
    if (get_ObliqueLine()) {
        const bool labels = panel->get_ShowProcessFlowText();
        if (targetRight)
            render::DrawObliqueLine(canvas, own.Right.x(), own.Right.y(), goal.Left.x(), goal.Left.y(), labels, label);
        else
            render::DrawObliqueLine(canvas, own.Left.x(), own.Left.y(), goal.Right.x(), goal.Right.y(), labels, label);
    } else {
        render::LinkParams link;
        link.Arrows = true;
        link.Oblique = false;
        link.Style = psSolid;
        link.Kind = QStringLiteral(" Trigger ");
        link.Color = clRed;
        link.Width = 1;
        link.OffsetX = targetRight ? getWidth() / 2 : -(getWidth() / 2);
        link.OffsetY = 0;
        link.Source = own;
        link.Target = goal;
        render::DrawLinkLine(SurfaceOf(panel), link);
    }
    canvas->Brush()->setColor(savedBrush);

    if (!IsDesigning() || !RepaintInDesigner) return;
    // In the designer the panel repaints once, which paints this line again.
    if (FRepaintToggle) {
        // Ends the cycle: the repaint asked for below leads back here, and without the toggle each
        // paint would ask for another. With two or more linked methods only row 0 may ask, so the
        // panel is not invalidated once per line.
        FRepaintToggle = false;
    } else if (cls->LinkedMethodCount() == 1 || (cls->LinkedMethodCount() >= 2 && MethodNo() == 0)) {
        FRepaintToggle = true;
        panel->Invalidate();
    }
}

void TVisualClass::DrawInheritanceLink(bool RepaintInDesigner) {
    TPackagePanel* panel = PackagePanel();
    if (!panel || !FInheritClass) return;
    // Both boxes may have moved since their anchors were last computed, and the link's direction
    // and ends are taken from them.
    UpdateAnchorPoints();
    FInheritClass->UpdateAnchorPoints();
    TCanvas* canvas = panel->Canvas();
    const TColor savedBrush = canvas->Brush()->getColor();
    canvas->Brush()->setColor(clSilver);
    render::LinkParams link;
    link.Arrows = false;
    link.Oblique = false;
    link.Style = psSolid;
    link.Kind = QStringLiteral("Inherited");
    link.Color = clRed;
    link.Width = 1;
    link.OffsetX =
        AnchorPoints.Center.x() < FInheritClass->AnchorPoints.Center.x() ? getWidth() / 2 : -(getWidth() / 2);
    link.OffsetY = 0;
    link.Source = ToAnchors(AnchorPoints);
    link.Target = ToAnchors(FInheritClass->AnchorPoints);
    // The same surface serves the footprint and the drawing, so the visibility test judges the
    // line that is really drawn.
    const render::LinkSurface surface = SurfaceOf(panel);
    // The two boxes are windows over the panel: a link that lies wholly under
    // them (or on their one-pixel anchor outset) is hidden, and nothing of it is
    // drawn, so no stray end or label shows beside a box.
    const QRect own = BoundsRect().ToQRect().adjusted(-2, -2, 2, 2);
    // The right anchor lies at left + width + 1, two pixels beyond a last column of left + width -
    // 1, which is why the rectangles grow by two and not by one.
    const QRect parent = FInheritClass->BoundsRect().ToQRect().adjusted(-2, -2, 2, 2);
    const auto covered = [&](const QPoint& P) { return own.contains(P) || parent.contains(P); };
    const render::LinkFootprint footprint = render::LinkLineFootprint(surface, link);
    // No points at all count as covered; the label then decides.
    bool hidden = std::all_of(footprint.Points.begin(), footprint.Points.end(), covered);
    const QRect label = footprint.Label;
    // Tests the label pixel by pixel, because the two boxes may cover it only together. It stops
    // at the first uncovered pixel.
    for (int y = label.top(); hidden && !label.isEmpty() && y <= label.bottom(); ++y)
        for (int x = label.left(); hidden && x <= label.right(); ++x) hidden = covered(QPoint(x, y));
    if (!hidden) render::DrawLinkLine(surface, link);
    canvas->Brush()->setColor(savedBrush);
    if (IsDesigning() && RepaintInDesigner) panel->Invalidate();
}

void TVisualClass::DrawPanelLines() {
    // Passing false here and below keeps this pass from asking for another panel repaint in the
    // designer.
    DrawInheritanceLink(false);
    if (!FShowMethods) return;
    for (TVisualMethod* m : FMethods)
        if (auto* obj = qobject_cast<TMethodOBJ*>(m)) obj->DrawTriggerLine(false);
}
