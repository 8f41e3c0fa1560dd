/*
 * Paints shapes, text and images on a QPaintDevice with a pen, brush and font, and can log the
 * calls as trace entries. A public drawing call first records itself, then opens a PainterScope
 * that applies origin and clip, fills before it strokes, ends the painter and raises Changed. Pens
 * up to one pixel wide are turned into explicit pixel lists by StrokeThin and DrawLineRun, while
 * wider ones mostly go to Qt's own stroker through StrokePath. The calls share the pen position,
 * the origin, the clip and the dash phase. Image reads in Pixels and CopyRect bypass the painter,
 * so they add the origin themselves.
 */
#include "framework/Canvas.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainterPath>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace fw {

// Maps a pen mode to the raster operation that combines pen and surface bits. The four modes at
// the end need no operation: black and white are ordinary painting with a colour replaced by
// PenColorFor, and pmNop is stopped earlier by PenDraws.
QPainter::CompositionMode PenCompositionMode(TPenMode Mode) {
    switch (Mode) {
        case pmNot: return QPainter::RasterOp_NotDestination;
        case pmNotCopy: return QPainter::RasterOp_NotSource;
        case pmMergePenNot: return QPainter::RasterOp_SourceOrNotDestination;
        case pmMaskPenNot: return QPainter::RasterOp_SourceAndNotDestination;
        case pmMergeNotPen: return QPainter::RasterOp_NotSourceOrDestination;
        case pmMaskNotPen: return QPainter::RasterOp_NotSourceAndDestination;
        case pmMerge: return QPainter::RasterOp_SourceOrDestination;
        case pmNotMerge: return QPainter::RasterOp_NotSourceAndNotDestination;
        case pmMask: return QPainter::RasterOp_SourceAndDestination;
        case pmNotMask: return QPainter::RasterOp_NotSourceOrNotDestination;
        case pmXor: return QPainter::RasterOp_SourceXorDestination;
        case pmNotXor: return QPainter::RasterOp_NotSourceXorDestination;
        case pmBlack:
        case pmWhite:
        case pmNop:
        case pmCopy: break;
    }
    return QPainter::CompositionMode_SourceOver;
}

// Even indexes are drawn runs and odd ones are gaps, so psDashDot draws 9, skips 6, draws 3, skips
// 6 and repeats after 24 pixels. An empty result means an unbroken line, and psClear gives one
// too, so callers must test PenDraws first.
std::vector<int> ThinPenPattern(TPenStyle Style) {
    // On/off run lengths in pixels of the classic cosmetic pens.
    switch (Style) {
        case psDash: return {18, 6};
        case psDot: return {3, 3};
        case psDashDot: return {9, 6, 3, 6};
        case psDashDotDot: return {9, 3, 3, 3, 3, 3};
        default: return {};
    }
}

}  // namespace fw

namespace {

Qt::PenStyle QtPenStyle(TPenStyle Style) {
    switch (Style) {
        case psDash: return Qt::DashLine;
        case psDot: return Qt::DotLine;
        case psDashDot: return Qt::DashDotLine;
        case psDashDotDot: return Qt::DashDotDotLine;
        case psClear: return Qt::NoPen;
        // psInsideFrame ends up here as well and is stroked like a solid pen.
        default: return Qt::SolidLine;
    }
}

Qt::BrushStyle QtBrushStyle(TBrushStyle Style) {
    switch (Style) {
        case bsSolid: return Qt::SolidPattern;
        case bsClear: return Qt::NoBrush;
        case bsHorizontal: return Qt::HorPattern;
        case bsVertical: return Qt::VerPattern;
        case bsFDiagonal: return Qt::FDiagPattern;  // falls from left to right
        case bsBDiagonal: return Qt::BDiagPattern;  // rises from left to right
        case bsCross: return Qt::CrossPattern;
        case bsDiagCross: return Qt::DiagCrossPattern;
    }
    return Qt::SolidPattern;
}

// Gives the source colour for the mode chosen by PenCompositionMode. pmBlack and pmWhite ignore
// the pen's own colour, and alpha is forced to 255 so the outline is opaque.
QColor PenColorFor(const TPen* Pen) {
    if (Pen->getMode() == pmBlack) return Qt::black;
    if (Pen->getMode() == pmWhite) return Qt::white;
    QColor c = fw::ToQColor(Pen->getColor());
    c.setAlpha(255);
    return c;
}

bool PenDraws(const TPen* Pen) { return Pen->getStyle() != psClear && Pen->getMode() != pmNop; }

// Clips the segment to Box (Liang-Barsky); false when nothing of it is inside.
bool ClipSegment(double& x0, double& y0, double& x1, double& y1, const QRectF& Box) {
    // t0 and t1 bound the visible part of the segment as fractions of its length. Each box edge
    // can only raise t0 or lower t1. For a line from (0,0) to (100,0) and a right edge at 48, r is
    // 48/100, so t1 drops to 0.48 and the new end is x = 48.
    double t0 = 0, t1 = 1;
    const double dx = x1 - x0, dy = y1 - y0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - Box.left(), Box.right() - x0, y0 - Box.top(), Box.bottom() - y0};
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this edge, so it is either wholly outside it or not limited
        // by it; dividing by zero is avoided too. A zero-length segment takes this path for all
        // four edges.
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double r = q[i] / p[i];
        // A negative p means the segment enters through this edge, a positive one that it leaves.
        // Entering after it has left, or the reverse, means it misses the box.
        if (p[i] < 0) {
            if (r > t1) return false;
            t0 = std::max(t0, r);
        } else {
            if (r < t0) return false;
            t1 = std::min(t1, r);
        }
    }
    // The new start is held in temporaries because the new end is still computed from the old x0
    // and y0.
    const double nx0 = x0 + t0 * dx, ny0 = y0 + t0 * dy;
    x1 = x0 + t1 * dx;
    y1 = y0 + t1 * dy;
    x0 = nx0;
    y0 = ny0;
    return true;
}

// The pixels of a line from A to B, B left out (Bresenham).
void LinePixels(QPoint A, QPoint B, std::vector<QPoint>& Out) {
    int x = A.x(), y = A.y();
    // dy is kept negative, so err balances the two axes by additions alone. From (0,0) to (3,1),
    // dx is 3, dy is -1 and err starts at 2; the loop emits (0,0), (1,0) and (2,1) and stops on
    // reaching (3,1). Equal end points emit nothing.
    const int dx = std::abs(B.x() - x), sx = x < B.x() ? 1 : -1;
    const int dy = -std::abs(B.y() - y), sy = y < B.y() ? 1 : -1;
    int err = dx + dy;
    while (x != B.x() || y != B.y()) {
        Out.emplace_back(x, y);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

// Turns curves into whole-pixel vertices for StrokeThin. Subpaths are joined into one list without
// a break, so a path with several separate outlines would get connecting lines between them.
std::vector<QPoint> FlattenPath(const QPainterPath& Path) {
    std::vector<QPoint> pts;
    for (const QPolygonF& poly : Path.toSubpathPolygons()) {
        for (const QPointF& p : poly) {
            QPoint q(static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y())));
            // Short curve steps often round to the same pixel; dropping the repeats keeps
            // zero-length segments out of the outline.
            if (pts.empty() || pts.back() != q) pts.push_back(q);
        }
    }
    return pts;
}

// Doubles inner quotes so the end of the text stays recognisable in a trace: it's becomes 'it''s'.
QString Quoted(const QString& Text) {
    QString s = Text;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

}  // namespace

QString TCanvasTraceEntry::ToString() const {
    QStringList parts;
    for (int a : Args) parts << QString::number(a);
    // A null string means the call had no text, while an empty but non-null one is still printed
    // as ''. A text call reads like TextOut(5,7,'Hi').
    if (!Text.isNull()) parts << Quoted(Text);
    return Op + QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')');
}

// An open painter on the device for one drawing call, shifted to the origin and
// clipped; inactive when the canvas has nothing to draw on.
struct TCanvas::PainterScope {
    QPainter P;
    bool Active = false;
    explicit PainterScope(TCanvas* C) {
        if (!C->CanDraw()) return;
        // An early return leaves Active false, which callers must test before using P. Once begun,
        // P is ended by its destructor if a caller returns without calling end.
        if (!P.begin(C->FDevice)) return;
        Active = true;
        P.setRenderHint(QPainter::Antialiasing, false);
        // The shift comes before the clip because setClipRect works in the current coordinates;
        // FClip is therefore relative to the origin, like the drawing coordinates.
        P.translate(C->FOrigin);
        if (C->FClip) P.setClipRect(C->FClip->ToQRect());
    }
};

TCanvas::TCanvas() : FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>()), FFont(std::make_unique<TFont>()) {}

// The device is borrowed, not owned: the destructor leaves it alone, so it must stay alive while
// the canvas points to it.
TCanvas::TCanvas(QPaintDevice* Device) : TCanvas() { FDevice = Device; }

TCanvas::~TCanvas() = default;

// Swaps only the target. Pen position, origin, clip and trace carry over to the new device.
void TCanvas::SetDevice(QPaintDevice* Device) { FDevice = Device; }

bool TCanvas::CanDraw() const {
    if (!FDevice) return false;
    // The device type is checked before the cast, since only an image device may be treated as a
    // QImage.
    if (FDevice->devType() == QInternal::Image && static_cast<QImage*>(FDevice)->isNull()) return false;
    return FDevice->width() > 0 && FDevice->height() > 0;
}

// Copies the pen, brush and font settings as they are at the moment of the call, so later changes
// to them do not alter earlier entries. Drawing methods call it first, which means calls that end
// up painting nothing are logged too.
void TCanvas::Record(const char* Op, std::initializer_list<int> Args, const QString& Text) {
    if (!FTracing) return;
    TCanvasTraceEntry e;
    e.Op = QString::fromLatin1(Op);
    e.Args.assign(Args.begin(), Args.end());
    e.Text = Text;
    e.PenColor = FPen->getColor();
    e.PenWidth = FPen->getWidth();
    e.PenStyle = FPen->getStyle();
    e.PenMode = FPen->getMode();
    e.BrushColor = FBrush->getColor();
    e.BrushStyle = FBrush->getStyle();
    e.FontColor = FFont->getColor();
    FTrace.push_back(std::move(e));
}

void TCanvas::Record(const char* Op, const std::vector<QPoint>& Points) {
    // The check is repeated here because the inner Record adds no entry when tracing is off, and
    // back() would then hit an older entry or an empty list. Points (1,2) and (3,4) are stored as
    // 1,2,3,4.
    if (!FTracing) return;
    Record(Op, {});
    auto& args = FTrace.back().Args;
    for (const QPoint& p : Points) {
        args.push_back(p.x());
        args.push_back(p.y());
    }
}

QStringList TCanvas::TraceStrings() const {
    QStringList out;
    for (const auto& e : FTrace) out << e.ToString();
    return out;
}

void TCanvas::Changed() { OnChange(this); }

// Draws one-pixel pen pixels with the pen's pattern and mode.
void TCanvas::DrawLineRun(QPainter& P, const std::vector<QPoint>& Pixels, bool ContinuePattern) {
    // The phase counts pixels along the pattern. Restarting it makes an outline begin with a drawn
    // run; keeping it lets a dash continue from the previous run.
    if (!ContinuePattern) FPatternPhase = 0;
    const std::vector<int> pattern = fw::ThinPenPattern(FPen->getStyle());
    QPolygon dots;
    dots.reserve(static_cast<int>(Pixels.size()));
    int period = 0;
    for (int run : pattern) period += run;
    for (const QPoint& px : Pixels) {
        bool on = true;
        if (period > 0) {
            // Walks the runs until the position falls inside one. With psDashDot (9, 6, 3, 6;
            // period 24) phase 40 gives position 16; subtracting 9 and 6 leaves 1, which lies in
            // the third run, index 2, so the pixel is drawn.
            int pos = FPatternPhase % period;
            for (size_t i = 0; i < pattern.size(); ++i) {
                if (pos < pattern[i]) {
                    on = (i % 2) == 0;
                    break;
                }
                pos -= pattern[i];
            }
            // Gap pixels advance the phase as well, otherwise the pattern would never get out of a
            // gap.
            ++FPatternPhase;
        }
        if (on) dots << px;
    }
    if (dots.isEmpty()) return;
    QPen pen(PenColorFor(FPen.get()), 1);
    // A cosmetic pen keeps its one-pixel width whatever transform the painter has.
    pen.setCosmetic(true);
    P.setPen(pen);
    P.setCompositionMode(fw::PenCompositionMode(FPen->getMode()));
    P.drawPoints(dots);
}

// A one-pixel outline through the vertices; every pixel is drawn once, so an
// XOR outline drawn twice leaves the surface as it was.
void TCanvas::StrokeThin(QPainter& P, const std::vector<QPoint>& Vertices, bool Closed) {
    if (Vertices.empty()) return;
    // Segments are clipped to the surface (plus a margin) so huge coordinates
    // cannot make huge pixel runs.
    const QRectF box(-FOrigin.x() - 2.0, -FOrigin.y() - 2.0, FDevice->width() + 4.0, FDevice->height() + 4.0);
    std::vector<QPoint> pixels;
    // Pixels already taken by an earlier segment. Without it, corners and crossings would be drawn
    // twice, and under an XOR mode the second pass would undo the first.
    QSet<quint64> seen;
    auto add = [&](QPoint a, QPoint b) {
        double x0 = a.x(), y0 = a.y(), x1 = b.x(), y1 = b.y();
        // The box is the device area in origin-relative coordinates. With an origin of x = 10 and
        // a device 100 wide, it spans x from -12 to 92.
        if (!ClipSegment(x0, y0, x1, y1, box)) return;
        const QPoint ca(static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0)));
        const QPoint cb(static_cast<int>(std::lround(x1)), static_cast<int>(std::lround(y1)));
        // The end point stays out only when it was the segment's own end.
        const bool endClipped = cb != b;
        std::vector<QPoint> run;
        LinePixels(ca, cb, run);
        // LinePixels leaves out its end, but here the end is only where the box cut the line, so
        // the pixel still belongs to it.
        if (endClipped) run.push_back(cb);
        for (const QPoint& p : run) {
            // Packs both coordinates into one key. Going through quint32 stops a negative y from
            // spreading its sign bits into the half that holds x.
            const quint64 key = (static_cast<quint64>(static_cast<quint32>(p.x())) << 32) | static_cast<quint32>(p.y());
            // Skipped pixels never reach DrawLineRun, so they do not advance the dash pattern
            // either.
            if (seen.contains(key)) continue;
            seen.insert(key);
            pixels.push_back(p);
        }
    };
    for (size_t i = 0; i + 1 < Vertices.size(); ++i) add(Vertices[i], Vertices[i + 1]);
    // The closing segment omits the first vertex, which the first segment has already drawn. An
    // open outline has no such segment, so its last vertex stays unpainted.
    if (Closed && Vertices.size() > 1) add(Vertices.back(), Vertices.front());
    // One vertex gives no segments, so a closed single point is added directly; an open one draws
    // nothing.
    if (Closed && Vertices.size() == 1) pixels.push_back(Vertices.front());
    DrawLineRun(P, pixels, false);
}

// Tests the pen itself, so RoundRect and Ellipse can call it without checking. Thin pens are
// flattened to pixels and wide ones are stroked by Qt.
void TCanvas::StrokePath(QPainter& P, const QPainterPath& Path) {
    if (!PenDraws(FPen.get())) return;
    if (FPen->getWidth() <= 1) {
        // Closed subpaths end where they began; the stroker closes them itself.
        std::vector<QPoint> pts = FlattenPath(Path);
        // The repeated end point is what marks the outline as closed. It is removed because
        // StrokeThin adds the closing segment from last vertex to first.
        const bool closed = pts.size() > 2 && pts.front() == pts.back();
        if (closed) pts.pop_back();
        StrokeThin(P, pts, closed);
        return;
    }
    // Round caps on a patterned pen would extend each dash into its gaps, so those pens get flat
    // caps.
    const bool solid = FPen->getStyle() == psSolid || FPen->getStyle() == psInsideFrame;
    QPen pen(PenColorFor(FPen.get()), FPen->getWidth(), QtPenStyle(FPen->getStyle()),
             solid ? Qt::RoundCap : Qt::FlatCap, Qt::RoundJoin);
    P.setPen(pen);
    // FillPath may have left its brush on this painter, and drawPath would then fill the shape a
    // second time.
    P.setBrush(Qt::NoBrush);
    P.setCompositionMode(fw::PenCompositionMode(FPen->getMode()));
    P.drawPath(Path);
}

// The brush always paints normally; the pen mode affects outlines only. NoPen keeps drawPath from
// adding an outline of its own.
void TCanvas::FillPath(QPainter& P, const QPainterPath& Path) {
    if (FBrush->getStyle() == bsClear) return;
    P.setPen(Qt::NoPen);
    P.setBrush(QBrush(fw::ToQColor(FBrush->getColor()), QtBrushStyle(FBrush->getStyle())));
    P.setCompositionMode(QPainter::CompositionMode_SourceOver);
    P.drawPath(Path);
}

void TCanvas::MoveTo(int X, int Y) {
    Record("MoveTo", {X, Y});
    FPenPos = QPoint(X, Y);
}

void TCanvas::LineTo(int X, int Y) {
    Record("LineTo", {X, Y});
    const QPoint from = FPenPos;
    // The position moves before any check, so a sequence of LineTo calls stays correct even when
    // nothing can be painted.
    FPenPos = QPoint(X, Y);
    PainterScope s(this);
    if (!s.Active || !PenDraws(FPen.get())) return;
    if (FPen->getWidth() <= 1) {
        // The end pixel is left out, so a following LineTo starts on it without painting the joint
        // twice. From (0,0) to (10,0), x = 0 to 9 is drawn.
        StrokeThin(s.P, {from, FPenPos}, false);
    } else {
        QPainterPath path(from);
        path.lineTo(FPenPos);
        StrokePath(s.P, path);
    }
    // The painter is closed before listeners are told, so a handler can read the device or open
    // its own painter on it.
    s.P.end();
    Changed();
}

// Works from the given points alone; unlike LineTo, it neither reads nor moves the pen position.
void TCanvas::Polyline(const std::vector<QPoint>& Points) {
    Record("Polyline", Points);
    if (Points.empty()) return;
    PainterScope s(this);
    if (!s.Active || !PenDraws(FPen.get())) return;
    if (FPen->getWidth() <= 1) {
        StrokeThin(s.P, Points, false);
    } else {
        QPainterPath path(Points.front());
        for (size_t i = 1; i < Points.size(); ++i) path.lineTo(Points[i]);
        StrokePath(s.P, path);
    }
    s.P.end();
    Changed();
}

void TCanvas::Polygon(const std::vector<QPoint>& Points) {
    Record("Polygon", Points);
    if (Points.empty()) return;
    PainterScope s(this);
    if (!s.Active) return;
    QPolygon poly(static_cast<int>(Points.size()));
    for (size_t i = 0; i < Points.size(); ++i) poly[static_cast<int>(i)] = Points[i];
    QPainterPath path;
    path.addPolygon(poly);
    path.closeSubpath();
    // Areas covered an even number of times stay unfilled, such as the centre of a five-pointed
    // star drawn in one stroke.
    path.setFillRule(Qt::OddEvenFill);
    FillPath(s.P, path);
    if (PenDraws(FPen.get())) {
        if (FPen->getWidth() <= 1)
            StrokeThin(s.P, Points, true);
        else
            StrokePath(s.P, path);
    }
    s.P.end();
    Changed();
}

void TCanvas::PolyBezier(const std::vector<QPoint>& Points) {
    Record("PolyBezier", Points);
    // A start point plus three points per curve: 7 points make two curves that share point 3. The
    // check follows Record, so a rejected call still shows in the trace, but it comes before any
    // painter is opened.
    if (Points.size() < 4 || (Points.size() - 1) % 3 != 0)
        throw fw::ERangeError(QStringLiteral("PolyBezier needs 3n+1 points, got %1").arg(Points.size()));
    PainterScope s(this);
    if (!s.Active || !PenDraws(FPen.get())) return;
    QPainterPath path(Points.front());
    for (size_t i = 1; i + 2 < Points.size(); i += 3) path.cubicTo(Points[i], Points[i + 1], Points[i + 2]);
    if (FPen->getWidth() <= 1)
        StrokeThin(s.P, FlattenPath(path), false);
    else
        StrokePath(s.P, path);
    s.P.end();
    Changed();
}

void TCanvas::Rectangle(int Left, int Top, int Right, int Bottom) {
    Record("Rectangle", {Left, Top, Right, Bottom});
    // Swapped corners are accepted; the trace keeps the order the caller gave.
    if (Right < Left) std::swap(Left, Right);
    if (Bottom < Top) std::swap(Top, Bottom);
    if (Right == Left || Bottom == Top) return;
    PainterScope s(this);
    if (!s.Active) return;
    QPainter& p = s.P;
    const bool pen = PenDraws(FPen.get());
    // Border thickness, capped at half the box rounded up so a thick pen cannot spill out. A 10 by
    // 6 box with a pen of 8 gets min(8, 5, 3) = 3, and the border then covers the box.
    const int w = pen ? std::min({FPen->getWidth(), (Right - Left + 1) / 2, (Bottom - Top + 1) / 2}) : 0;
    // The fill stays inside the border, so a raster-operation pen combines with the surface and
    // not with fresh brush colour, and the gaps of a dashed pen show the surface. It is skipped
    // when the border leaves no interior.
    if (FBrush->getStyle() != bsClear && Right - Left > 2 * w && Bottom - Top > 2 * w) {
        QPainterPath inner;
        inner.addRect(QRectF(Left + w, Top + w, Right - Left - 2 * w, Bottom - Top - 2 * w));
        FillPath(p, inner);
    }
    if (pen) {
        const bool solid = FPen->getStyle() == psSolid || FPen->getStyle() == psInsideFrame;
        if (FPen->getWidth() <= 1) {
            // Right and Bottom lie just outside the box, hence the -1: Rectangle(0, 0, 10, 5) has
            // its last corner at pixel (9, 4).
            StrokeThin(p, {{Left, Top}, {Right - 1, Top}, {Right - 1, Bottom - 1}, {Left, Bottom - 1}}, true);
        } else if (solid) {
            // Four bands inside the box that never overlap.
            p.setCompositionMode(fw::PenCompositionMode(FPen->getMode()));
            const QColor c = PenColorFor(FPen.get());
            const QRect bands[4] = {QRect(Left, Top, Right - Left, w), QRect(Left, Bottom - w, Right - Left, w),
                                    QRect(Left, Top + w, w, Bottom - Top - 2 * w),
                                    QRect(Right - w, Top + w, w, Bottom - Top - 2 * w)};
            for (const QRect& b : bands)
                if (b.width() > 0 && b.height() > 0) p.fillRect(b, c);
        } else {
            QPainterPath outline;
            // A stroke is centred on its path, so the path moves in by half the width. With a pen
            // of 4 and a box from 0 to 20, the path runs from 2 to 18 and the stroke covers 0 to
            // 20.
            const double half = w / 2.0;
            outline.addRect(QRectF(Left + half, Top + half, Right - Left - w, Bottom - Top - w));
            StrokePath(p, outline);
        }
    }
    p.end();
    Changed();
}

void TCanvas::RoundRect(int Left, int Top, int Right, int Bottom, int CornerWidth, int CornerHeight) {
    Record("RoundRect", {Left, Top, Right, Bottom, CornerWidth, CornerHeight});
    if (Right < Left) std::swap(Left, Right);
    if (Bottom < Top) std::swap(Top, Bottom);
    if (Right - Left < 1 || Bottom - Top < 1) return;
    PainterScope s(this);
    if (!s.Active) return;
    // One less than the size, since the outline runs through the last pixel and not past it: a
    // width of 10 from x = 0 puts the right edge at 9.
    const QRectF box(Left, Top, Right - Left - 1, Bottom - Top - 1);
    QPainterPath path;
    // The corner sizes are full ellipse diameters, while Qt expects radii. Negative sizes become
    // 0, which gives square corners.
    path.addRoundedRect(box, std::max(0, CornerWidth) / 2.0, std::max(0, CornerHeight) / 2.0);
    FillPath(s.P, path);
    StrokePath(s.P, path);
    s.P.end();
    Changed();
}

void TCanvas::Ellipse(int Left, int Top, int Right, int Bottom) {
    Record("Ellipse", {Left, Top, Right, Bottom});
    if (Right < Left) std::swap(Left, Right);
    if (Bottom < Top) std::swap(Top, Bottom);
    if (Right - Left < 1 || Bottom - Top < 1) return;
    PainterScope s(this);
    if (!s.Active) return;
    QPainterPath path;
    path.addEllipse(QRectF(Left, Top, Right - Left - 1, Bottom - Top - 1));
    FillPath(s.P, path);
    StrokePath(s.P, path);
    s.P.end();
    Changed();
}

namespace {
// Measuring against the device makes widths fit its resolution; without one, Qt's default metrics
// are used.
QFontMetrics MetricsFor(const TFont* Font, QPaintDevice* Device) {
    return Device ? QFontMetrics(Font->ToQFont(), Device) : QFontMetrics(Font->ToQFont());
}
}  // namespace

int TCanvas::TextWidth(const QString& Text) const { return MetricsFor(FFont.get(), FDevice).horizontalAdvance(Text); }

int TCanvas::TextHeight(const QString& Text) const {
    (void)Text;  // every line of a font is equally tall
    return MetricsFor(FFont.get(), FDevice).height();
}

QSize TCanvas::TextExtent(const QString& Text) const { return {TextWidth(Text), TextHeight(Text)}; }

void TCanvas::TextOut(int X, int Y, const QString& Text) {
    Record("TextOut", {X, Y}, Text);
    const QFontMetrics fm = MetricsFor(FFont.get(), FDevice);
    const int w = fm.horizontalAdvance(Text);
    // Advances the pen position past the text even if nothing can be painted: text 37 wide at X =
    // 10 leaves it at 47.
    FPenPos = QPoint(X + w, Y);
    PainterScope s(this);
    if (!s.Active) return;
    // Only a solid brush paints a background behind the text; clear and hatched brushes leave the
    // surface showing.
    if (FBrush->getStyle() == bsSolid) s.P.fillRect(QRect(X, Y, w, fm.height()), fw::ToQColor(FBrush->getColor()));
    s.P.setFont(FFont->ToQFont());
    s.P.setPen(fw::ToQColor(FFont->getColor()));
    // drawText expects the baseline but Y is the top of the line, so the ascent is added: Y = 20
    // with an ascent of 12 draws at 32.
    s.P.drawText(X, Y + fm.ascent(), Text);
    s.P.end();
    Changed();
}

void TCanvas::TextRect(const TRect& R, int X, int Y, const QString& Text) {
    Record("TextRect", {R.Left, R.Top, R.Right, R.Bottom, X, Y}, Text);
    PainterScope s(this);
    if (!s.Active) return;
    // Intersecting keeps the canvas clip in force; replacing it would let text appear outside
    // FClip.
    s.P.setClipRect(R.ToQRect(), Qt::IntersectClip);
    // The background covers the whole rectangle, not just the text as in TextOut. The pen position
    // is left unchanged.
    if (FBrush->getStyle() == bsSolid) s.P.fillRect(R.ToQRect(), fw::ToQColor(FBrush->getColor()));
    const QFontMetrics fm = MetricsFor(FFont.get(), FDevice);
    s.P.setFont(FFont->ToQFont());
    s.P.setPen(fw::ToQColor(FFont->getColor()));
    s.P.drawText(X, Y + fm.ascent(), Text);
    s.P.end();
    Changed();
}

void TCanvas::FillRect(const TRect& R) {
    Record("FillRect", {R.Left, R.Top, R.Right, R.Bottom});
    if (R.IsEmpty() || FBrush->getStyle() == bsClear) return;
    PainterScope s(this);
    if (!s.Active) return;
    QPainterPath path;
    path.addRect(R.ToQRect());
    FillPath(s.P, path);
    s.P.end();
    Changed();
}

// Draws a one-pixel frame in the brush colour; pen and brush style play no part, so even a clear
// brush gives a frame.
void TCanvas::FrameRect(const TRect& R) {
    Record("FrameRect", {R.Left, R.Top, R.Right, R.Bottom});
    if (R.IsEmpty()) return;
    PainterScope s(this);
    if (!s.Active) return;
    const QColor c = fw::ToQColor(FBrush->getColor());
    const int w = R.Width(), h = R.Height();
    s.P.fillRect(QRect(R.Left, R.Top, w, 1), c);
    if (h > 1) s.P.fillRect(QRect(R.Left, R.Bottom - 1, w, 1), c);
    // The sides cover only the rows between top and bottom, so no pixel is painted twice. At
    // height 2 the two rows are the whole frame; at height 3 each side is one pixel tall.
    if (h > 2) {
        s.P.fillRect(QRect(R.Left, R.Top + 1, 1, h - 2), c);
        if (w > 1) s.P.fillRect(QRect(R.Right - 1, R.Top + 1, 1, h - 2), c);
    }
    s.P.end();
    Changed();
}

// Common end of the Draw and StretchDraw overloads, which have already recorded the call. The
// source area is scaled when its size differs from Dest.
void TCanvas::DrawImageRect(const TRect& Dest, const QImage& Image, const QRect& Source) {
    if (Image.isNull() || Dest.IsEmpty()) return;
    PainterScope s(this);
    if (!s.Active) return;
    s.P.drawImage(Dest.ToQRect(), Image, Source);
    s.P.end();
    Changed();
}

void TCanvas::Draw(int X, int Y, const TPicture* Picture) {
    Record("Draw", {X, Y});
    // A missing or empty picture paints nothing and raises no change, though the call is already
    // in the trace.
    if (!Picture || Picture->Empty()) return;
    DrawImageRect(Bounds(X, Y, Picture->getWidth(), Picture->getHeight()), Picture->Image(), Picture->Image().rect());
}

void TCanvas::Draw(int X, int Y, const TBitmap* Bitmap) {
    Record("Draw", {X, Y});
    if (!Bitmap || Bitmap->Empty()) return;
    DrawImageRect(Bounds(X, Y, Bitmap->getWidth(), Bitmap->getHeight()), Bitmap->Image(), Bitmap->Image().rect());
}

void TCanvas::StretchDraw(const TRect& R, const TPicture* Picture) {
    Record("StretchDraw", {R.Left, R.Top, R.Right, R.Bottom});
    if (!Picture || Picture->Empty()) return;
    DrawImageRect(R, Picture->Image(), Picture->Image().rect());
}

void TCanvas::StretchDraw(const TRect& R, const TBitmap* Bitmap) {
    Record("StretchDraw", {R.Left, R.Top, R.Right, R.Bottom});
    if (!Bitmap || Bitmap->Empty()) return;
    DrawImageRect(R, Bitmap->Image(), Bitmap->Image().rect());
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas* Source, const TRect& SourceRect) {
    Record("CopyRect", {Dest.Left, Dest.Top, Dest.Right, Dest.Bottom, SourceRect.Left, SourceRect.Top,
                        SourceRect.Right, SourceRect.Bottom});
    // Pixels can be read back only from an image, so other kinds of source device are passed over.
    if (!Source || !Source->CanDraw() || Source->FDevice->devType() != QInternal::Image) return;
    // SourceRect is relative to the source canvas's origin. With an origin of (5,5), a rectangle
    // starting at (0,0) reads from image pixel (5,5).
    const QImage* img = static_cast<const QImage*>(Source->FDevice);
    // Copy first: source and destination may be the same surface.
    const QImage part = img->copy(SourceRect.Translated(Source->FOrigin.x(), Source->FOrigin.y()).ToQRect());
    if (part.isNull()) return;
    PainterScope s(this);
    if (!s.Active || Dest.IsEmpty()) return;
    // Replaces the destination pixels, alpha included, instead of blending over them. Parts of
    // SourceRect outside the image come back from copy as zero pixels and are written as well.
    s.P.setCompositionMode(QPainter::CompositionMode_Source);
    s.P.drawImage(Dest.ToQRect(), part);
    s.P.end();
    Changed();
}

// Reads the image directly, so the origin is added by hand and FClip has no effect. clNone stands
// for both a device that is not an image and a point outside it.
TColor TCanvas::Pixels(int X, int Y) const {
    if (!FDevice || FDevice->devType() != QInternal::Image) return clNone;
    const QImage* img = static_cast<const QImage*>(FDevice);
    const QPoint p(X + FOrigin.x(), Y + FOrigin.y());
    if (!img->valid(p)) return clNone;
    return fw::FromQColor(img->pixelColor(p));
}

// Goes through the painter, so origin and clip apply, but the pen mode does not. Each call opens a
// painter and raises Changed, which adds up when many pixels are set.
void TCanvas::SetPixel(int X, int Y, TColor Color) {
    Record("SetPixel", {X, Y, Color});
    PainterScope s(this);
    if (!s.Active) return;
    s.P.fillRect(QRect(X, Y, 1, 1), fw::ToQColor(Color));
    s.P.end();
    Changed();
}
