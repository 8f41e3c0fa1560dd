/*
 * Checks how a link between two flow elements is routed, drawn and labelled. DrawLinkLine picks a
 * route from the anchor points of source and target, strokes it with the link's pen, adds the
 * arrow head and writes the label, and the tests compare this sequence of canvas calls with a
 * table of routes around one fixed source. Oblique links are compared with direct calls to
 * DrawObliqueLine, whose own geometry is tested separately. The last tests cover which links a
 * flow object shows and that DrawFlowLinks hands each one its own attributes.
 */
#include <gtest/gtest.h>

#include "render/LinkLines.h"
#include "tests/render/RenderTestSupport.h"

using namespace render;
using namespace rendertest;
using namespace uwf;

namespace {

// The source of every routing case: an element at (200, 200), 100 x 70, so
// Top (250, 215), Bottom (250, 255), Left (215, 235), Right (285, 235), Center (250, 235).
const Anchors Source = AnchorsForBounds(200, 200, 100, 70);

// The arrow strokes of each direction, tip (X, Y), size S.
QStringList Arrow(const QString& Dir, QPoint Tip, int S = 4) {
    // Dir must be one of the four words below. For any other text A and B would stay at (0, 0) and
    // the expected strokes would start at the origin.
    const int X = Tip.x(), Y = Tip.y();
    QPoint A, B;
    if (Dir == "UP") A = {X - S, Y + S}, B = {X + S, Y + S};
    if (Dir == "DOWN") A = {X - S, Y - S}, B = {X + S, Y - S};
    if (Dir == "LEFT") A = {X + S, Y - S}, B = {X + S, Y + S};
    if (Dir == "RIGHT") A = {X - S, Y - S}, B = {X - S, Y + S};
    // The head is one stroke through the tip: for UP at (100, 80) with size 6 it goes from (94,
    // 86) over (100, 80) to (106, 86).
    return {Call("MoveTo", {A.x(), A.y()}), Call("LineTo", {X, Y}), Call("LineTo", {B.x(), B.y()})};
}

// Pts must hold at least one point, as the first is read without a check.
QStringList Path(const std::vector<QPoint>& Pts) {
    QStringList Out{Call("MoveTo", {Pts[0].x(), Pts[0].y()})};
    for (std::size_t I = 1; I < Pts.size(); ++I) Out << Call("LineTo", {Pts[I].x(), Pts[I].y()});
    return Out;
}

// A label position: X - (tw, tw div 2 or 0), Y + k * th.
struct LabelAt {
    int X;
    // FullWidth makes the text end at X, HalfWidth centres it on X and NoShift starts it there.
    enum { NoShift, FullWidth, HalfWidth } Shift;
    int Y;
    int ThFactor;
    QPoint At(int TW, int TH) const {
        // For X = 250, FullWidth, Y = 53 and factor -1, a text 30 wide and 13 high goes to (220,
        // 40), so its bottom right corner touches (250, 53).
        return {X - (Shift == FullWidth ? TW : Shift == HalfWidth ? TW / 2 : 0), Y + ThFactor * TH};
    }
};

// One expected route. Tip is the end of Path, where the arrow head sits. LabelNeedsArrows marks
// the routes whose label disappears together with the arrow head, and the oblique ends mean
// something only when HasOblique is set.
struct RouteCase {
    const char* Name;
    QRect Target;  // left, top, width, height
    std::vector<QPoint> Path;
    const char* Direction;
    QPoint Tip;
    LabelAt Label;
    bool LabelNeedsArrows;
    bool HasOblique;
    QPoint ObliqueFrom, ObliqueTo;
};

// A target whose bottom point lies above the source's top point is entered from the side or, if
// the source centre x 250 lies between its side points, straight from below; targets further down
// mirror this. Otherwise the target counts as level, and the line leaves the source's side at y
// 235. It then runs straight to the facing side point or turns at the target's centre. For the
// target at (400, 170) the bottom point is 170 + 70 - 15 = 225, above 235, so the line turns at x
// 450 and goes up.
const std::vector<RouteCase>& RouteCases() {
    using L = LabelAt;
    // Labels keep 2 pixels from the line or the point they belong to: up-left runs at y 55, so its
    // text ends above 53. The two routes that enter a level target from below differ. On the right
    // the text starts one text height under 225 + 2, on the left directly under the line at 235 +
    // 2. Oblique ends join side points instead of following the angled path, such as (285, 235) to
    // (415, 205).
    static const std::vector<RouteCase> Cases{
        // Target above.
        {"up-left",
         {20, 20, 100, 70},
         {{250, 215}, {250, 55}, {105, 55}},
         "LEFT",
         {105, 55},
         {250, L::FullWidth, 53, -1},
         false,
         true,
         {215, 235},
         {105, 55}},
        {"up-right",
         {380, 20, 100, 70},
         {{250, 215}, {250, 55}, {395, 55}},
         "RIGHT",
         {395, 55},
         {250, L::NoShift, 53, -1},
         false,
         true,
         {285, 235},
         {395, 55}},
        {"straight up",
         {200, 20, 100, 70},
         {{250, 215}, {250, 75}},
         "UP",
         {250, 75},
         {250, L::HalfWidth, 213, -1},
         true,
         false,
         {},
         {}},
        // Level, target to the right.
        {"right, enter from below",
         {400, 170, 100, 70},
         {{285, 235}, {450, 235}, {450, 225}},
         "UP",
         {450, 225},
         {450, L::HalfWidth, 227, 1},
         false,
         true,
         {285, 235},
         {415, 205}},
        {"right, enter from above",
         {400, 230, 100, 70},
         {{285, 235}, {450, 235}, {450, 245}},
         "DOWN",
         {450, 245},
         {450, L::HalfWidth, 233, -1},
         false,
         true,
         {285, 235},
         {415, 265}},
        {"straight right",
         {400, 200, 100, 70},
         {{285, 235}, {415, 235}},
         "RIGHT",
         {415, 235},
         {287, L::NoShift, 233, -1},
         false,
         false,
         {},
         {}},
        // Level, target to the left (or at the same x).
        {"left, enter from below",
         {0, 170, 100, 70},
         {{215, 235}, {50, 235}, {50, 225}},
         "UP",
         {50, 225},
         {50, L::HalfWidth, 237, 0},
         false,
         true,
         {215, 235},
         {85, 205}},
        {"same x, enter from below",
         {200, 170, 100, 70},
         {{215, 235}, {250, 235}, {250, 225}},
         "UP",
         {250, 225},
         {250, L::HalfWidth, 237, 0},
         false,
         true,
         {215, 235},
         {285, 205}},
        {"left, enter from above",
         {0, 230, 100, 70},
         {{215, 235}, {50, 235}, {50, 245}},
         "DOWN",
         {50, 245},
         {50, L::HalfWidth, 233, -1},
         false,
         true,
         {215, 235},
         {85, 265}},
        {"straight left",
         {0, 200, 100, 70},
         {{215, 235}, {85, 235}},
         "LEFT",
         {85, 235},
         {213, L::FullWidth, 233, -1},
         false,
         false,
         {},
         {}},
        // Target below.
        {"down-left",
         {20, 380, 100, 70},
         {{250, 255}, {250, 415}, {105, 415}},
         "LEFT",
         {105, 415},
         {250, L::FullWidth, 417, 0},
         false,
         true,
         {215, 235},
         {105, 415}},
        {"down-right",
         {380, 380, 100, 70},
         {{250, 255}, {250, 415}, {395, 415}},
         "RIGHT",
         {395, 415},
         {250, L::NoShift, 417, 0},
         false,
         true,
         {285, 235},
         {395, 415}},
        {"straight down",
         {200, 380, 100, 70},
         {{250, 255}, {250, 395}},
         "DOWN",
         {250, 395},
         {250, L::HalfWidth, 257, 0},
         true,
         false,
         {},
         {}},
        // Ties fall to the first row: the source centre exactly on the target's right point.
        {"up-left tie",
         {165, 20, 100, 70},
         {{250, 215}, {250, 55}, {250, 55}},
         "LEFT",
         {250, 55},
         {250, L::FullWidth, 53, -1},
         false,
         true,
         {215, 235},
         {250, 55}},
    };
    return Cases;
}

Anchors TargetOf(const RouteCase& Case) {
    return AnchorsForBounds(Case.Target.x(), Case.Target.y(), Case.Target.width(), Case.Target.height());
}

// The surface keeps a pointer to C's canvas, so C has to outlive it. Other fields stay at their
// defaults, which include visible labels and the kind words as wording.
LinkSurface SurfaceOn(TracedCanvas& C) {
    LinkSurface S;
    S.Canvas = C.get();
    return S;
}

}  // namespace

TEST(LinkRouting, EveryRightAngledRouteWithItsArrowAndLabel) {
    // The label is placed by its own width: the kind word and a longer wording.
    for (const QString& Wording : {QStringLiteral("NEXT"), QStringLiteral("and then, much later")})
        for (const RouteCase& Case : RouteCases()) {
            TracedCanvas C;
            LinkSurface Surface = SurfaceOn(C);
            // Kind stays NEXT, so the longer wording can reach the canvas only through the panel's
            // text for that kind.
            Surface.DescNext = Wording;
            LinkParams Link;
            Link.Kind = QStringLiteral("NEXT");
            Link.Source = Source;
            Link.Target = TargetOf(Case);
            DrawLinkLine(Surface, Link);

            const QPoint At = Case.Label.At(C.Tw(Wording), C.Th(Wording));
            // The order matters: first the path, then the arrow head, then the label.
            QStringList Expected = Path(Case.Path) + Arrow(Case.Direction, Case.Tip);
            Expected << Text(At.x(), At.y(), Wording);
            EXPECT_EQ(C.Calls(), Expected) << Case.Name;
        }
}

TEST(LinkRouting, ArrowsOffDropsTheHeadsAndTheStraightVerticalLabels) {
    for (const RouteCase& Case : RouteCases()) {
        TracedCanvas C;
        LinkParams Link;
        Link.Arrows = false;
        Link.Kind = QStringLiteral("TRUE");
        Link.Source = Source;
        Link.Target = TargetOf(Case);
        DrawLinkLine(SurfaceOn(C), Link);
        QStringList Expected = Path(Case.Path);
        // Straight up and straight down are the two routes that write their label together with
        // the arrow head; the others write it regardless.
        if (!Case.LabelNeedsArrows) {
            const QPoint At = Case.Label.At(C.Tw("TRUE"), C.Th("TRUE"));
            Expected << Text(At.x(), At.y(), "TRUE");
        }
        EXPECT_EQ(C.Calls(), Expected) << Case.Name;
    }
}

TEST(LinkRouting, ObliqueRoutesSlantAndStraightRoutesIgnoreTheFlag) {
    for (bool ShowLabels : {true, false})
        for (bool Arrows : {true, false})
            for (const RouteCase& Case : RouteCases()) {
                TracedCanvas Oblique, Plain, Direct;
                LinkSurface Surface = SurfaceOn(Oblique);
                Surface.ShowLabels = ShowLabels;
                LinkParams Link;
                Link.Arrows = Arrows;
                Link.Oblique = true;
                Link.Kind = QStringLiteral("EXCEPT");
                Link.Source = Source;
                Link.Target = TargetOf(Case);
                DrawLinkLine(Surface, Link);

                // Routes that turn a corner become slanted between two side points. A straight
                // route has no slanted form, so it must match the same link drawn with the flag
                // off.
                if (Case.HasOblique) {
                    // Arrow head drawn whatever the arrows argument.
                    DrawObliqueLine(Direct.get(), Case.ObliqueFrom.x(), Case.ObliqueFrom.y(), Case.ObliqueTo.x(),
                                    Case.ObliqueTo.y(), ShowLabels, QStringLiteral("EXCEPT"));
                } else {
                    Surface.Canvas = Direct.get();
                    Link.Oblique = false;
                    DrawLinkLine(Surface, Link);
                }
                EXPECT_EQ(Oblique.Calls(), Direct.Calls()) << Case.Name;
                // Two empty traces would also be equal, so this makes sure that something was
                // drawn.
                EXPECT_FALSE(Oblique.Calls().isEmpty()) << Case.Name;
            }
}

TEST(LinkRouting, LabelsOffWritesNoText) {
    for (const RouteCase& Case : RouteCases())
        for (bool Oblique : {false, true}) {
            TracedCanvas C;
            LinkSurface Surface = SurfaceOn(C);
            Surface.ShowLabels = false;
            LinkParams Link;
            Link.Oblique = Oblique;
            Link.Kind = QStringLiteral("NEXT");
            Link.Source = Source;
            Link.Target = TargetOf(Case);
            DrawLinkLine(Surface, Link);
            EXPECT_TRUE(C.Calls({"TextOut"}).isEmpty()) << Case.Name;
            // Hiding the labels must not take the line with it.
            EXPECT_FALSE(C.Calls({"LineTo"}).isEmpty()) << Case.Name;
        }
}

// The offset is added to the start of the line, and the tests of whether the target is above,
// level or below use that shifted y. The choice between left, right and straight uses the
// unshifted centre x. With 40 added, the source's top point is at 215 + 40 = 255, the same y as
// the level target's bottom point, and this tie counts as above. A straight vertical route keeps
// the shifted x to its end, for example 250 + 60 = 310, even though that is past the target's
// right point at 285.
TEST(LinkRouting, OffsetsMoveTheStartButOnlyYCanChangeTheRoute) {
    struct Row {
        const char* Name;
        int DX, DY;
        QRect Target;
        std::vector<QPoint> Path;
    };
    const Row Rows[] = {
        // The unshifted centre decides up-left even though the shifted start lies right of the target's point.
        {"x offset keeps up-left", 10, 0, {165, 20, 100, 70}, {{260, 215}, {260, 55}, {250, 55}}},
        {"x offset keeps straight down", 60, 0, {200, 380, 100, 70}, {{310, 255}, {310, 395}}},
        // Moving the start 40 down makes a level target count as above (up-right).
        {"y offset turns level into above", 0, 40, {400, 200, 100, 70}, {{250, 255}, {250, 235}, {415, 235}}},
        // Moved 400 right and 300 down, past a target below: it now counts as above, and the
        // unshifted centre between the target's side points makes the route straight up.
        {"start moved across the target", 400, 300, {200, 380, 100, 70}, {{650, 515}, {650, 435}}},
    };
    for (const Row& R : Rows) {
        TracedCanvas C;
        LinkSurface Surface = SurfaceOn(C);
        Surface.ShowLabels = false;
        LinkParams Link;
        // With arrow heads and labels off, the trace holds nothing but the path.
        Link.Arrows = false;
        Link.Kind = QStringLiteral("NEXT");
        Link.OffsetX = R.DX;
        Link.OffsetY = R.DY;
        Link.Source = Source;
        Link.Target = AnchorsForBounds(R.Target.x(), R.Target.y(), R.Target.width(), R.Target.height());
        DrawLinkLine(Surface, Link);
        EXPECT_EQ(C.Calls(), Path(R.Path)) << R.Name;
    }
}

TEST(LinkRouting, NothingIsDrawnForCoincidingCentresOrAFlatTargetEnteredFromAbove) {
    struct Row {
        const char* Name;
        QRect Target;
        int DX, DY;
    };
    // Coinciding centres are judged without the offsets, so even a start moved by 300 draws
    // nothing. The flat target's points cross because the two insets of 15 add up to more than its
    // height: 245 + 15 = 260 for the top, 245 + 20 - 15 = 250 for the bottom.
    const Row Rows[] = {
        {"same centre", {200, 200, 100, 70}, 0, 0},
        {"same centre, offsets", {200, 200, 100, 70}, 300, -300},
        {"same centre, other size", {230, 225, 40, 20}, 5, 5},
        // 20 high: its top point (260) lies below its bottom point (250) and below the source's bottom (255).
        {"flat target entered from above", {400, 245, 100, 20}, 0, 0},
    };
    for (const Row& R : Rows)
        for (bool Oblique : {false, true}) {
            TracedCanvas C;
            // The pen is given values that differ from the link's, so a route that draws nothing
            // but still changes the pen would be noticed.
            C->Pen()->setColor(clBlue);
            C->Pen()->setStyle(psDot);
            LinkParams Link;
            Link.Oblique = Oblique;
            Link.Color = clRed;
            Link.Width = 4;
            Link.Style = psDash;
            Link.OffsetX = R.DX;
            Link.OffsetY = R.DY;
            Link.Source = Source;
            Link.Target = AnchorsForBounds(R.Target.x(), R.Target.y(), R.Target.width(), R.Target.height());
            DrawLinkLine(SurfaceOn(C), Link);
            EXPECT_TRUE(C.Calls().isEmpty()) << R.Name;
            EXPECT_EQ(C->Pen()->getColor(), clBlue) << R.Name;
            EXPECT_EQ(C->Pen()->getStyle(), psDot) << R.Name;
            EXPECT_EQ(C->Pen()->getWidth(), 1) << R.Name;
            // An owner that is not on a package panel has no canvas to draw on.
            DrawLinkLine(LinkSurface{}, Link);
        }
}

TEST(LinkRouting, LineUsesItsPenAndRestoresTheCanvasPenAfterwards) {
    for (const RouteCase& Case : RouteCases())
        for (bool Oblique : {false, true}) {
            TracedCanvas C;
            C->Pen()->setColor(clBlue);
            C->Pen()->setStyle(psDot);
            // White differs from the panel colour set below, so the brush seen in the trace must
            // come from the surface.
            C->Brush()->setColor(clWhite);
            LinkSurface Surface = SurfaceOn(C);
            Surface.PanelColor = 0x00C0FFEE;
            LinkParams Link;
            Link.Oblique = Oblique;
            Link.Kind = QStringLiteral("FINALLY");
            Link.Color = clRed;
            Link.Width = 3;
            Link.Style = psDashDot;
            Link.Source = Source;
            Link.Target = TargetOf(Case);
            DrawLinkLine(Surface, Link);
            // Moves, strokes, arrow head and label are all checked, so the link's pen has to be in
            // place from the first call to the last.
            for (const TCanvasTraceEntry& E : C.Canvas.Trace()) {
                EXPECT_EQ(E.PenColor, clRed) << Case.Name;
                EXPECT_EQ(E.PenWidth, 3) << Case.Name;
                EXPECT_EQ(E.PenStyle, psDashDot) << Case.Name;
                EXPECT_EQ(E.BrushColor, 0x00C0FFEE) << Case.Name;  // labels on the panel's colour
            }
            // The canvas is shared with other drawing, which would otherwise inherit the thick red
            // pen of the link.
            EXPECT_EQ(C->Pen()->getColor(), clBlue);
            EXPECT_EQ(C->Pen()->getStyle(), psDot);
            EXPECT_EQ(C->Pen()->getWidth(), 1);
        }
}

TEST(LinkLabels, KindWordsTakeThePanelsWordingAnyOtherTextStays) {
    LinkSurface S;
    S.DescNext = "Weiter";
    S.DescTrue = "Ja";
    S.DescFalse = "Nein";
    S.DescExcept = "Fehler";
    S.DescFinally = "Immer";
    // Kind words match in any letter case. Other text comes back untouched, including the spaces
    // around it.
    const std::pair<const char*, const char*> Rows[] = {
        {"NEXT", "Weiter"},         {"next", "Weiter"},         {"True", "Ja"},
        {"FALSE", "Nein"},          {"except", "Fehler"},       {"FINALLY", "Immer"},
        {" Trigger ", " Trigger "}, {"Inherited", "Inherited"},
    };
    for (const auto& [Kind, Label] : Rows) EXPECT_EQ(LinkLabelText(S, Kind), QString(Label)) << Kind;
}

TEST(ArrowHead, DirectionsAreExactAndAnythingElseDrawsNothing) {
    const char* Directions[] = {"UP", "DOWN", "LEFT", "RIGHT"};
    // Size 6 instead of the 4 used by the links shows that the size argument reaches the barbs.
    for (const char* Dir : Directions) {
        TracedCanvas C;
        DrawArrowHead(true, C.get(), 100, 80, 6, Dir);
        EXPECT_EQ(C.Calls(), Arrow(Dir, {100, 80}, 6)) << Dir;
    }
    // Unlike the kind words of the labels, directions are case-sensitive.
    for (const char* Dir : {"up", "Left", "", "NORTH"}) {
        TracedCanvas C;
        DrawArrowHead(true, C.get(), 100, 80, 4, Dir);
        EXPECT_TRUE(C.Calls().isEmpty()) << Dir;
    }
    TracedCanvas C;
    DrawArrowHead(false, C.get(), 100, 80, 4, "UP");
    EXPECT_TRUE(C.Calls().isEmpty());
    // A null canvas must be accepted even with arrows on; there is no result to compare, the call
    // just has to return.
    DrawArrowHead(true, nullptr, 100, 80, 4, "UP");
}

TEST(ObliqueLine, EachRelationOfTheEnds) {
    // From (100, 100); hx, hy are half the distances.
    struct Row {
        QPoint To;
        std::vector<QPoint> Lines;  // after the move to (100, 100)
        QPoint Barb1, Barb2;
        LabelAt Label;
    };
    using L = LabelAt;
    // Between ends that differ in both x and y, the line has a horizontal stub of 15 at either end
    // and a slant between them. Ends that share an x or a y get one straight line. The label sits
    // at half the distance, measured back from the target and rounded down: for (161, 41) the
    // distances are 61 and 59, so it is at 161 - 30 = 131 and 41 + 29 = 70. Measured from the
    // start it would be (130, 71). On a vertical or horizontal line the label moves one pixel off
    // the line.
    const Row Rows[] = {
        {{40, 160}, {{85, 100}, {55, 160}, {40, 160}}, {45, 155}, {45, 165}, {70, L::HalfWidth, 130, 0}},
        {{100, 160}, {{100, 160}}, {95, 155}, {105, 155}, {101, L::NoShift, 130, 0}},
        {{160, 140}, {{115, 100}, {145, 140}, {160, 140}}, {155, 135}, {155, 145}, {130, L::HalfWidth, 120, 0}},
        {{40, 60}, {{85, 100}, {55, 60}, {40, 60}}, {45, 55}, {45, 65}, {70, L::HalfWidth, 80, 0}},
        {{100, 30}, {{100, 30}}, {95, 35}, {105, 35}, {101, L::NoShift, 65, 0}},
        {{161, 41}, {{115, 100}, {146, 41}, {161, 41}}, {156, 36}, {156, 46}, {131, L::HalfWidth, 70, 0}},
        {{30, 100}, {{30, 100}}, {35, 95}, {35, 105}, {65, L::HalfWidth, 101, 0}},
        {{171, 100}, {{171, 100}}, {166, 95}, {166, 105}, {136, L::HalfWidth, 101, 0}},
    };
    for (const Row& R : Rows) {
        TracedCanvas C;
        DrawObliqueLine(C.get(), 100, 100, R.To.x(), R.To.y(), true, "lbl");
        QStringList Expected{Call("MoveTo", {100, 100})};
        for (const QPoint& P : R.Lines) Expected << Call("LineTo", {P.x(), P.y()});
        // The barbs are drawn as two strokes from the tip, with a move back between them, unlike
        // the single stroke of DrawArrowHead. They reach 5 pixels back and 5 to either side.
        Expected << Call("LineTo", {R.Barb1.x(), R.Barb1.y()}) << Call("MoveTo", {R.To.x(), R.To.y()})
                 << Call("LineTo", {R.Barb2.x(), R.Barb2.y()});
        // The text height can be 0 here because the factor is 0 in these rows.
        const QPoint At = R.Label.At(C.Tw("lbl"), 0);
        Expected << Text(At.x(), At.y(), "lbl");
        EXPECT_EQ(C.Calls(), Expected) << R.To.x() << "," << R.To.y();
    }
}

TEST(ObliqueLine, NoLabelWhenHiddenOrAnEndIsNotPositive) {
    struct Row {
        QRect Ends;  // x1, y1, x2, y2 in left, top, width, height
        bool Show;
        bool Labelled;
    };
    // One coordinate at zero or below, at either end, is enough to drop the label, while the line
    // itself is still drawn.
    const Row Rows[] = {
        {{10, 10, 80, 60}, true, true}, {{10, 10, 80, 60}, false, false}, {{0, 10, 80, 60}, true, false},
        {{10, 10, 80, 0}, true, false}, {{10, -5, 80, 60}, true, false},
    };
    for (const Row& R : Rows) {
        TracedCanvas C;
        DrawObliqueLine(C.get(), R.Ends.x(), R.Ends.y(), R.Ends.width(), R.Ends.height(), R.Show, "x");
        EXPECT_EQ(C.Calls({"TextOut"}).size(), R.Labelled ? 1 : 0);
        // The count of five holds because the ends in these rows differ in both x and y; a
        // straight line would have one segment instead of three.
        EXPECT_EQ(C.Calls({"LineTo"}).size(), 5);  // three lines and two barbs
    }
    TracedCanvas Same;
    DrawObliqueLine(Same.get(), 50, 50, 50, 50, true, "x");
    // Coinciding ends give no direction for an arrow head, so neither strokes nor a label may
    // appear.
    EXPECT_TRUE(Same.Calls({"LineTo", "TextOut"}).isEmpty());
    DrawObliqueLine(nullptr, 1, 1, 50, 50, true, "x");
}

TEST(FlowLinks, WhichLinksAFlowObjectShows) {
    using K = LinkKind;
    struct Row {
        TWorkFlowStyle Style;
        std::vector<K> Set;
        bool ShowExcept, ShowFinally;
        std::vector<K> Drawn;
    };
    const std::vector<K> All{K::Next, K::OnTrue, K::OnFalse, K::Except, K::Finally};
    // The style decides about the first three links: wfDecision shows the true and false links and
    // ignores Next, wfJumper shows none of them, and the other styles tested show Next. Except and
    // Finally depend on their show flags instead. A link without a target is left out, and the
    // result keeps the order of All, which is also compared.
    const Row Rows[] = {
        {wfProcess, All, true, true, {K::Next, K::Except, K::Finally}},
        {wfDecision, All, true, true, {K::OnTrue, K::OnFalse, K::Except, K::Finally}},
        {wfDecision, {K::Next, K::OnFalse}, true, true, {K::OnFalse}},
        {wfJumper, All, true, true, {K::Except, K::Finally}},
        {wfProcess, All, false, true, {K::Next, K::Finally}},
        {wfProcess, All, true, false, {K::Next, K::Except}},
        {wfStart, {}, true, true, {}},
    };
    for (const Row& R : Rows) {
        FlowLinks Links;
        Links.Style = R.Style;
        Links.ShowExceptLine = R.ShowExcept;
        Links.ShowFinallyLine = R.ShowFinally;
        for (K Kind : R.Set) Links.Target(Kind) = AnchorsForBounds(400, 400, 100, 70);
        EXPECT_EQ(VisibleLinks(Links), R.Drawn) << int(R.Style);
    }
}

TEST(FlowLinks, EachLinkIsDrawnWithItsOwnAttributesAndKindWord) {
    TracedCanvas C;
    C->Pen()->setColor(clPurple);
    LinkSurface Surface = SurfaceOn(C);
    Surface.DescTrue = "yes";
    Surface.DescFalse = "no";
    FlowLinks Links;
    Links.Style = wfDecision;
    Links.Source = Source;
    Links.Target(LinkKind::OnTrue) = AnchorsForBounds(200, 380, 100, 70);   // straight down
    Links.Target(LinkKind::OnFalse) = AnchorsForBounds(400, 200, 100, 70);  // straight right
    Links.Line(LinkKind::OnTrue) = {clGreen, 2, psSolid, false, 0, 0};
    // The oblique flag has no effect on this link, because its route is straight. The y offset of
    // 10 keeps it straight: 235 + 10 = 245 still lies between the target's top point 215 and
    // bottom point 255.
    Links.Line(LinkKind::OnFalse) = {clRed, 1, psDash, true, 0, 10};
    DrawFlowLinks(Surface, Links);

    QStringList Labels;
    for (const TCanvasTraceEntry& E : C.Canvas.Trace()) {
        // The label is the last call of a link, so entries up to and including the first text
        // belong to the True line and the rest to the False line. This works only while labels are
        // shown.
        const bool TrueLine = Labels.isEmpty();
        EXPECT_EQ(E.PenColor, TrueLine ? clGreen : clRed) << E.ToString().toStdString();
        EXPECT_EQ(E.PenWidth, TrueLine ? 2 : 1);
        if (E.Op == "TextOut") Labels << E.Text;
    }
    EXPECT_EQ(Labels, (QStringList{"yes", "no"}));
    // The False line starts 10 pixels lower, at the shifted right point.
    EXPECT_TRUE(C.Calls().contains(Call("MoveTo", {285, 245})));
    // The pen has to be restored after the whole set of links, not just after a single line.
    EXPECT_EQ(C->Pen()->getColor(), clPurple);
}
