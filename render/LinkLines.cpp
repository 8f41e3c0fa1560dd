// Link lines: routing, arrow heads, labels, and which links of a flow object show.
#include "render/LinkLines.h"

#include <cstdlib>

using namespace uwf;

namespace render {

// Draws the links between flow elements as lines from a source's anchor points to a target's.
// DrawFlowLinks takes the kinds that VisibleLinks selects and hands each to DrawLinkLine, which
// shifts the source anchors, asks ChooseRoute for a path and draws it either bent with an arrow
// head or as an oblique line. LinkLineFootprint repeats the same steps without drawing and returns
// the points and label area covered, so a change to shifting, routing or label conditions must be
// made in both. Anchors lie 15 pixels inside the bounds, or on the bounds in the edge variant.
Anchors AnchorsForBounds(int Left, int Top, int Width, int Height) {
    const QPoint Center(Left + Width / 2, Top + Height / 2);
    return {{Center.x(), Top + 15},
            {Center.x(), Top + Height - 15},
            {Left + 15, Center.y()},
            {Left + Width - 15, Center.y()},
            Center};
}

// For a 100 x 70 element at the origin the bottom anchor is (50, 70) here, against (50, 55) from
// AnchorsForBounds.
Anchors EdgeAnchorsForBounds(int Left, int Top, int Width, int Height) {
    const QPoint Center(Left + Width / 2, Top + Height / 2);
    return {{Center.x(), Top}, {Center.x(), Top + Height}, {Left, Center.y()}, {Left + Width, Center.y()}, Center};
}

// Letter case is ignored. A kind that is none of the five words is returned unchanged and so
// serves as its own label.
QString LinkLabelText(const LinkSurface& Surface, const QString& Kind) {
    const QString Word = Kind.toUpper();
    if (Word == QLatin1String("NEXT")) return Surface.DescNext;
    if (Word == QLatin1String("TRUE")) return Surface.DescTrue;
    if (Word == QLatin1String("FALSE")) return Surface.DescFalse;
    if (Word == QLatin1String("EXCEPT")) return Surface.DescExcept;
    if (Word == QLatin1String("FINALLY")) return Surface.DescFinally;
    return Kind;
}

// (X, Y) is the tip, and the direction is where it points, in exact upper case; another word draws
// nothing. One stroke runs from barb to tip to barb: UP at (50, 55) with size 4 goes from (46, 59)
// through the tip to (54, 59).
void DrawArrowHead(bool Draw, TCanvas* Canvas, int X, int Y, int Size, const QString& Direction) {
    if (!Draw || !Canvas) return;
    QPoint A, B;
    if (Direction == QLatin1String("UP")) {
        A = {X - Size, Y + Size};
        B = {X + Size, Y + Size};
    } else if (Direction == QLatin1String("DOWN")) {
        A = {X - Size, Y - Size};
        B = {X + Size, Y - Size};
    } else if (Direction == QLatin1String("LEFT")) {
        A = {X + Size, Y - Size};
        B = {X + Size, Y + Size};
    } else if (Direction == QLatin1String("RIGHT")) {
        A = {X - Size, Y - Size};
        B = {X - Size, Y + Size};
    } else {
        return;
    }
    Canvas->MoveTo(A.x(), A.y());
    Canvas->LineTo(X, Y);
    Canvas->LineTo(B.x(), B.y());
}

void DrawObliqueLine(TCanvas* Canvas, int X1, int Y1, int X2, int Y2, bool ShowLabel, const QString& Label) {
    if (!Canvas) return;
    const int HX = std::abs(X2 - X1) / 2;
    const int HY = std::abs(Y2 - Y1) / 2;
    const int TW = Canvas->TextWidth(Label);
    Canvas->MoveTo(X1, Y1);
    // Without a direction there is no arrow head to place, so only the pen position has changed.
    if (X1 == X2 && Y1 == Y2) return;

    // The lines, the two barbs of the arrow head (relative to the tip) and the label.
    QPoint Barb1, Barb2, LabelAt;
    if (X2 == X1) {
        Canvas->LineTo(X2, Y2);
        const int Back = Y2 > Y1 ? -5 : 5;
        Barb1 = {-5, Back};
        Barb2 = {5, Back};
        LabelAt = {X2 + 1, Y2 > Y1 ? Y1 + HY : Y1 - HY};
    } else {
        // The line leaves and arrives with level stubs of 15 pixels and slants between them: (10,
        // 20) to (110, 80) passes through (25, 20) and (95, 80). Ends at the same height need no
        // stubs.
        const int Step = X2 > X1 ? 15 : -15;
        if (Y2 != Y1) {
            Canvas->LineTo(X1 + Step, Y1);
            Canvas->LineTo(X2 - Step, Y2);
        }
        Canvas->LineTo(X2, Y2);
        const int Back = X2 > X1 ? -5 : 5;
        Barb1 = {Back, -5};
        Barb2 = {Back, 5};
        // Centres the label on the midpoint: for x from 10 to 110 and a text 20 wide it starts at
        // 110 - 50 - 10 = 50. On a level line it sits 1 pixel below.
        const int LabelX = (X2 > X1 ? X2 - HX : X2 + HX) - TW / 2;
        const int LabelY = Y2 > Y1 ? Y2 - HY : Y2 < Y1 ? Y2 + HY : Y2 + 1;
        LabelAt = {LabelX, LabelY};
    }
    // The pen is still at the tip from the last LineTo; after the first barb it must return there
    // for the second.
    Canvas->LineTo(X2 + Barb1.x(), Y2 + Barb1.y());
    Canvas->MoveTo(X2, Y2);
    Canvas->LineTo(X2 + Barb2.x(), Y2 + Barb2.y());

    if (ShowLabel && X1 > 0 && Y1 > 0 && X2 > 0 && Y2 > 0) Canvas->TextOut(LabelAt.x(), LabelAt.y(), Label);
}

namespace {

// One row of the routing tables.
struct Route {
    std::vector<QPoint> Path;  // empty: nothing is drawn
    QPoint Tip;
    const char* Direction = "";
    QPoint LabelAt;
    bool LabelNeedsArrows = false;  // the two straight vertical routes
    // Set by Bend only; a straight route keeps its path even when an oblique line is asked for.
    bool HasOblique = false;
    QPoint ObliqueFrom;
    QPoint ObliqueTo;
};

// Fills Route by position, as Straight does, so the field order in the struct must not change
// without both.
Route Bend(QPoint From, QPoint Corner, QPoint To, const char* Direction, QPoint LabelAt, QPoint ObliqueFrom,
           QPoint ObliqueTo) {
    return {{From, Corner, To}, To, Direction, LabelAt, false, true, ObliqueFrom, ObliqueTo};
}

Route Straight(QPoint From, QPoint To, const char* Direction, QPoint LabelAt, bool LabelNeedsArrows) {
    return {{From, To}, To, Direction, LabelAt, LabelNeedsArrows, false, {}, {}};
}

// S: the shifted source points (its Center unused), C: the unshifted source
// centre, T: the target; TW, TH: the label's size.
Route ChooseRoute(const Anchors& S, QPoint C, const Anchors& T, int TW, int TH) {
    // Y grows downwards. The first test picks the vertical relation; the unshifted centre then
    // picks the side, so a link's offset cannot flip it from left to right. A source centre
    // between the target's left and right anchors gets a straight vertical line at the source's
    // own x.
    if (S.Top.y() >= T.Bottom.y()) {  // target above
        if (C.x() >= T.Right.x())
            return Bend(S.Top, {S.Top.x(), T.Right.y()}, T.Right, "LEFT", {S.Top.x() - TW, T.Right.y() - TH - 2},
                        S.Left, T.Right);
        if (C.x() <= T.Left.x())
            return Bend(S.Top, {S.Top.x(), T.Left.y()}, T.Left, "RIGHT", {S.Top.x(), T.Left.y() - TH - 2}, S.Right,
                        T.Left);
        return Straight(S.Top, {S.Top.x(), T.Bottom.y()}, "UP", {S.Top.x() - TW / 2, S.Top.y() - TH - 2}, true);
    }

    if (S.Bottom.y() >= T.Bottom.y() || S.Bottom.y() >= T.Top.y()) {  // level
        const bool ToRight = C.x() < T.Center.x();
        const QPoint From = ToRight ? S.Right : S.Left;
        const QPoint ObliqueTo = ToRight ? T.Left : T.Right;
        // Leaves sideways, then turns up. A 100 x 70 source at (0, 100) and target at (200, 70)
        // give (85, 135), (250, 135) and the tip (250, 125).
        if (T.Bottom.y() <= C.y()) {  // enter from below
            const int LabelY = ToRight ? T.Bottom.y() + TH + 2 : From.y() + 2;
            return Bend(From, {T.Bottom.x(), From.y()}, T.Bottom, "UP", {T.Bottom.x() - TW / 2, LabelY}, From,
                        ObliqueTo);
        }
        if (T.Top.y() >= C.y()) {  // enter from above
            // Within this branch it holds only if the target's top anchor lies below its bottom
            // one, as AnchorsForBounds gives for heights under 30. The empty route draws nothing.
            if (T.Top.y() > S.Bottom.y()) return {};
            return Bend(From, {T.Top.x(), From.y()}, T.Top, "DOWN", {T.Top.x() - TW / 2, From.y() - TH - 2}, From,
                        ObliqueTo);
        }
        // The source's centre height falls between the target's top and bottom anchors, so a level
        // line at the source's anchor height ends at the target's side.
        if (ToRight) return Straight(From, {T.Left.x(), From.y()}, "RIGHT", {From.x() + 2, From.y() - TH - 2}, false);
        return Straight(From, {T.Right.x(), From.y()}, "LEFT", {From.x() - TW - 2, From.y() - TH - 2}, false);
    }

    // target below
    if (C.x() >= T.Right.x())
        return Bend(S.Bottom, {S.Bottom.x(), T.Right.y()}, T.Right, "LEFT", {S.Bottom.x() - TW, T.Right.y() + 2},
                    S.Left, T.Right);
    if (C.x() <= T.Left.x())
        return Bend(S.Bottom, {S.Bottom.x(), T.Left.y()}, T.Left, "RIGHT", {S.Bottom.x(), T.Left.y() + 2}, S.Right,
                    T.Left);
    return Straight(S.Bottom, {S.Bottom.x(), T.Top.y()}, "DOWN", {S.Bottom.x() - TW / 2, S.Bottom.y() + 2}, true);
}

}  // namespace

void DrawLinkLine(const LinkSurface& Surface, const LinkParams& Link) {
    TCanvas* Canvas = Surface.Canvas;
    if (!Canvas) return;

    // This colour stays on the brush after the call; the pen's colour and style are put back at
    // the end.
    Canvas->Brush()->setColor(Surface.PanelColor);
    TPen* Pen = Canvas->Pen();
    const TColor OldColor = Pen->getColor();
    const TPenStyle OldStyle = Pen->getStyle();
    Pen->setWidth(Link.Width);
    Pen->setStyle(Link.Style);

    const QString Label = LinkLabelText(Surface, Link.Kind);
    const int TW = Canvas->TextWidth(Label);
    const int TH = Canvas->TextHeight(Label);

    Anchors S = Link.Source;
    // Shifts a copy of the four side anchors. The centre stays, so the comparison of centres below
    // ignores the offset.
    for (QPoint* P : {&S.Top, &S.Bottom, &S.Left, &S.Right}) *P += QPoint(Link.OffsetX, Link.OffsetY);
    const QPoint C = Link.Source.Center;

    if (C != Link.Target.Center) {
        Pen->setColor(Link.Color);
        const Route R = ChooseRoute(S, C, Link.Target, TW, TH);
        if (Link.Oblique && R.HasOblique) {
            DrawObliqueLine(Canvas, R.ObliqueFrom.x(), R.ObliqueFrom.y(), R.ObliqueTo.x(), R.ObliqueTo.y(),
                            Surface.ShowLabels, Label);
        } else if (!R.Path.empty()) {
            Canvas->MoveTo(R.Path.front().x(), R.Path.front().y());
            for (std::size_t I = 1; I < R.Path.size(); ++I) Canvas->LineTo(R.Path[I].x(), R.Path[I].y());
            DrawArrowHead(Link.Arrows, Canvas, R.Tip.x(), R.Tip.y(), 4, QString::fromLatin1(R.Direction));
            // Without arrows, the two straight vertical routes also go without their label.
            if (Surface.ShowLabels && (Link.Arrows || !R.LabelNeedsArrows))
                Canvas->TextOut(R.LabelAt.x(), R.LabelAt.y(), Label);
        }
    }

    Pen->setColor(OldColor);
    Pen->setStyle(OldStyle);
    // The width goes to 1, not to the value found at the start.
    Pen->setWidth(1);
}

LinkFootprint LinkLineFootprint(const LinkSurface& Surface, const LinkParams& Link) {
    LinkFootprint Out;
    TCanvas* Canvas = Surface.Canvas;
    // The canvas is needed even though nothing is drawn, because it measures the label. Coinciding
    // centres give an empty footprint, as they give no line.
    if (!Canvas || Link.Source.Center == Link.Target.Center) return Out;
    const QString Label = LinkLabelText(Surface, Link.Kind);
    const int TW = Canvas->TextWidth(Label);
    const int TH = Canvas->TextHeight(Label);
    Anchors S = Link.Source;
    for (QPoint* P : {&S.Top, &S.Bottom, &S.Left, &S.Right}) *P += QPoint(Link.OffsetX, Link.OffsetY);
    const Route R = ChooseRoute(S, Link.Source.Center, Link.Target, TW, TH);
    std::vector<QPoint> Corners;
    if (Link.Oblique && R.HasOblique) {
        const QPoint A = R.ObliqueFrom, B = R.ObliqueTo;
        const int Step = B.x() > A.x() ? 15 : -15;
        Corners = {A, {A.x() + Step, A.y()}, {B.x() - Step, B.y()}, B};
        // Spans the full height between both ends plus one text line, which takes in the label
        // whether the line rises or falls; the extra 1 matches the offset of a level line's label.
        if (Surface.ShowLabels)
            Out.Label = QRect(QPoint((A.x() + B.x()) / 2 - TW / 2, std::min(A.y(), B.y())),
                              QSize(TW, std::abs(B.y() - A.y()) + TH + 1));
    } else {
        Corners = R.Path;
        if (!R.Path.empty() && Surface.ShowLabels && (Link.Arrows || !R.LabelNeedsArrows))
            Out.Label = QRect(R.LabelAt, QSize(TW, TH));
    }
    for (std::size_t I = 1; I < Corners.size(); ++I) {
        const QPoint A = Corners[I - 1], B = Corners[I];
        // N is the longer axis distance, so neighbouring points are at most one pixel apart on
        // either axis: (0, 0) to (10, 4) gives 11 points, with (5, 2) at K = 5. N = 0 adds the
        // single point and avoids dividing by zero. Inner corners appear twice, as the end of one
        // segment and the start of the next.
        const int N = std::max(std::abs(B.x() - A.x()), std::abs(B.y() - A.y()));
        for (int K = 0; K <= N; ++K) Out.Points.push_back(N == 0 ? A : A + (B - A) * K / N);
    }
    return Out;
}

// These words must match those LinkLabelText compares with, or the word itself is shown in place
// of the surface's description.
QString LinkKindWord(LinkKind Kind) {
    switch (Kind) {
    case LinkKind::Next: return QStringLiteral("NEXT");
    case LinkKind::OnTrue: return QStringLiteral("TRUE");
    case LinkKind::OnFalse: return QStringLiteral("FALSE");
    case LinkKind::Except: return QStringLiteral("EXCEPT");
    case LinkKind::Finally: return QStringLiteral("FINALLY");
    }
    return QString();
}

// A decision shows its true and false links and ignores a next link; a jumper shows no next link.
// Except and finally links apply to every style but also need their show flag. Targets is indexed
// by the enumeration's value, so the two orders belong together.
std::vector<LinkKind> VisibleLinks(const FlowLinks& Links) {
    auto Set = [&](LinkKind Kind) { return Links.Targets[static_cast<int>(Kind)].has_value(); };
    std::vector<LinkKind> Kinds;
    if (Links.Style == wfDecision) {
        if (Set(LinkKind::OnTrue)) Kinds.push_back(LinkKind::OnTrue);
        if (Set(LinkKind::OnFalse)) Kinds.push_back(LinkKind::OnFalse);
    } else if (Links.Style != wfJumper && Set(LinkKind::Next)) {
        Kinds.push_back(LinkKind::Next);
    }
    if (Set(LinkKind::Except) && Links.ShowExceptLine) Kinds.push_back(LinkKind::Except);
    if (Set(LinkKind::Finally) && Links.ShowFinallyLine) Kinds.push_back(LinkKind::Finally);
    return Kinds;
}

void DrawFlowLinks(const LinkSurface& Surface, const FlowLinks& Links) {
    if (!Surface.Canvas) return;
    for (LinkKind Kind : VisibleLinks(Links)) {
        const int I = static_cast<int>(Kind);
        const LinkLineStyle& Line = Links.Lines[I];
        // Dereferencing the target is valid because VisibleLinks lists only kinds whose target is
        // set. The parameters are filled by position, and the leading true turns the arrow heads
        // on.
        DrawLinkLine(Surface, {true, Line.Oblique, Line.Style, LinkKindWord(Kind), Line.Color, Line.Width, Line.OffsetX,
                               Line.OffsetY, Links.Source, *Links.Targets[I]});
    }
}

}  // namespace render
