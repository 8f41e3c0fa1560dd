// The canvas: pixel-exact lines, shapes, text and images by the framework's pixel rules.
#include "framework/graphics/Canvas.h"

#include <sys/mman.h>
#include <QFontMetrics>
#include <QImage>
#include <QPainterPath>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace fw {

// Maps a pen mode to a painter composition mode. Modes with a raster operation get it; black,
// white, nop and copy fall through to SourceOver, because PenColorFor already supplies the fixed
// colours and PenDraws stops nop before drawing starts.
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

// The runs alternate on and off, beginning with on, so DrawLineRun lights a pixel when it falls in
// an even-numbered run. An empty result means an unbroken line, which is also what lets
// DrawLineRun try PlotDirect.
std::vector<int> ThinPenPattern(TPenStyle Style) {
    // On/off run lengths in pixels of the one-pixel (cosmetic) pens' styles.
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

// Used for pens wider than one pixel; thinner ones take their dashes from ThinPenPattern.
// psInsideFrame has no case and becomes a solid line.
Qt::PenStyle QtPenStyle(TPenStyle Style) {
    switch (Style) {
    case psDash: return Qt::DashLine;
    case psDot: return Qt::DotLine;
    case psDashDot: return Qt::DashDotLine;
    case psDashDotDot: return Qt::DashDotDotLine;
    case psClear: return Qt::NoPen;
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

// The alpha is forced to 255, and PlotDirect depends on that: storing an opaque colour gives the
// same pixel as blending it, and its premultiplied form equals its plain form.
QColor PenColorFor(const TPen* Pen) {
    if (Pen->getMode() == pmBlack) return Qt::black;
    if (Pen->getMode() == pmWhite) return Qt::white;
    QColor c = fw::ToQColor(Pen->getColor());
    c.setAlpha(255);
    return c;
}

// Callers test this before stroking. pmNop must be stopped here, since PenCompositionMode would
// turn it into an ordinary copy.
bool PenDraws(const TPen* Pen) { return Pen->getStyle() != psClear && Pen->getMode() != pmNop; }

// Clips the segment to Box (Liang-Barsky); false when nothing of it is inside.
bool ClipSegment(double& x0, double& y0, double& x1, double& y1, const QRectF& Box) {
    // The kept part runs from t0 to t1 along the segment, 0 being its start and 1 its end. For
    // each box edge, p tells whether the segment heads in (negative) or out (positive), and q is
    // how far the start lies inside that edge.
    double t0 = 0, t1 = 1;
    const double dx = x1 - x0, dy = y1 - y0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - Box.left(), Box.right() - x0, y0 - Box.top(), Box.bottom() - y0};
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this edge, so it is either wholly outside it or not limited
        // by it. Dividing by p must be avoided here.
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0) {
            if (r > t1) return false;
            t0 = std::max(t0, r);
        } else {
            // Leaving before entering means the segment misses the box. For (0,5) to (1000,5) and
            // a right edge at 102, r is 102/1000, so t1 becomes 0.102 and the end moves to x =
            // 102.
            if (r < t0) return false;
            t1 = std::min(t1, r);
        }
    }
    // The new start is held in temporaries because the new end is still computed from the old x0
    // and y0. With t1 left at 1 the end comes back unchanged, which StrokeThin uses to tell
    // whether it was clipped.
    const double nx0 = x0 + t0 * dx, ny0 = y0 + t0 * dy;
    x1 = x0 + t1 * dx;
    y1 = y0 + t1 * dy;
    x0 = nx0;
    y0 = ny0;
    return true;
}

// The pixels of a line from A to B, B left out (Bresenham).
void LinePixels(QPoint A, QPoint B, std::vector<QPoint>& Out) {
    // From (0,0) to (3,1) this gives (0,0), (1,0) and (2,1). With B left out, joined segments do
    // not draw their shared corner twice; equal end points give no pixels at all.
    int x = A.x(), y = A.y();
    const int dx = std::abs(B.x() - x), sx = x < B.x() ? 1 : -1;
    const int dy = -std::abs(B.y() - y), sy = y < B.y() ? 1 : -1;
    // The running error decides the steps: dy is kept negative, so one sum serves both axes. In a
    // single pass x, y or both may move, which makes diagonal steps possible.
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

// Turns curves into whole-pixel vertices for StrokeThin. Points of all subpaths go into one list,
// so a path with several subpaths would come out joined by extra lines.
std::vector<QPoint> FlattenPath(const QPainterPath& Path) {
    std::vector<QPoint> pts;
    for (const QPolygonF& poly : Path.toSubpathPolygons()) {
        for (const QPointF& p : poly) {
            QPoint q(static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y())));
            // Short curve pieces often round to the same pixel; dropping neighbours that repeat
            // keeps zero-length segments out of the outline.
            if (pts.empty() || pts.back() != q) pts.push_back(q);
        }
    }
    return pts;
}

// Doubles the quotes inside the text, so that the end of the quoted text in a trace line stays
// unambiguous.
QString Quoted(const QString& Text) {
    QString s = Text;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

}  // namespace

// Text "it's" drawn at 3,4 gives TextOut(3,4,'it''s'). The test is for null rather than empty, so
// a call with an empty but non-null text still shows ''.
QString TCanvasTraceEntry::ToString() const {
    QStringList parts;
    for (int a : Args) parts << QString::number(a);
    if (!Text.isNull()) parts << Quoted(Text);
    return Op + QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')');
}

namespace {

// The painter shared by the canvases drawing on one device while a paint
// session on it lives.
struct SharedPainter {
    QPaintDevice* Device = nullptr;
    int Depth = 0;
    std::unique_ptr<QPainter> Painter;
};

// One list per thread: a session opened on one thread is not seen by canvases drawing on another.
std::vector<SharedPainter>& SharedPainters() {
    thread_local std::vector<SharedPainter> Shared;
    return Shared;
}

// The pointer refers into a vector, so it must not be kept across the start or end of a session.
// The QPainter itself sits behind a unique_ptr and stays at its address when the vector moves its
// entries.
SharedPainter* FindShared(QPaintDevice* Device) {
    for (SharedPainter& s : SharedPainters())
        if (s.Device == Device) return &s;
    return nullptr;
}

}  // namespace

namespace fw {

// Large images get their own mapping with a request for huge pages; smaller ones, and a failed
// mapping, use Qt's allocation. Qt leaves such memory uninitialised, so callers must write the
// pixels before reading them.
QImage NewSurfaceImage(const QSize& Size, QImage::Format Format) {
    if (Size.isEmpty()) return QImage();
    constexpr qsizetype HugePage = qsizetype(2) << 20;
    const int depth = QImage::toPixelFormat(Format).bitsPerPixel();
    // Rows are padded to whole 32-bit words. Three pixels of 24 bits are 72 bits, rounded up to
    // three words, or 12 bytes.
    const qsizetype bytesPerLine = ((qsizetype(Size.width()) * depth + 31) / 32) * 4;
    const qsizetype bytes = bytesPerLine * Size.height();
    // The limit is 8 MiB. A 32-bit image of 1920 x 1080 needs 8,294,400 bytes and stays just below
    // it; one of 2560 x 1440 needs 14,745,600 and is mapped.
    if (bytes < 4 * HugePage) return QImage(Size, Format);
    // Rounds up to whole huge pages: 14,745,600 bytes become eight pages, 16 MiB. The rounded size
    // is what must later be unmapped, so it travels with the address in Mapping.
    const size_t mapped = static_cast<size_t>((bytes + HugePage - 1) / HugePage * HugePage);
    void* memory = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return QImage(Size, Format);
    ::madvise(memory, mapped, MADV_HUGEPAGE);  // a hint: without it the memory works the same
    struct Mapping {
        void* Memory;
        size_t Bytes;
    };
    auto* mapping = new Mapping{memory, mapped};
    return QImage(
        static_cast<uchar*>(memory), Size.width(), Size.height(), bytesPerLine, Format,
        [](void* Info) {
            // Qt calls this when the last image sharing the pixels goes, so copies of the QImage
            // may outlive the first one.
            auto* m = static_cast<Mapping*>(Info);
            ::munmap(m->Memory, m->Bytes);
            delete m;
        },
        mapping);
}

// Sessions on one device nest by counting. The first one adds the entry without a painter;
// PainterScope::Get creates that when something is first drawn.
TCanvasPaintSession::TCanvasPaintSession(QPaintDevice* Device) : FDevice(Device) {
    if (!FDevice) return;
    if (SharedPainter* s = FindShared(FDevice)) {
        ++s->Depth;
        return;
    }
    SharedPainters().push_back({FDevice, 1, nullptr});
}

TCanvasPaintSession::~TCanvasPaintSession() {
    if (!FDevice) return;
    auto& all = SharedPainters();
    for (auto it = all.begin(); it != all.end(); ++it) {
        if (it->Device != FDevice) continue;
        // Just the outermost session closes the painter. It has to end while the device still
        // exists, so a session must not outlive its device.
        if (--it->Depth == 0) {
            if (it->Painter && it->Painter->isActive()) it->Painter->end();
            all.erase(it);
        }
        return;
    }
}

// Releases the device in the middle of a session, for code that needs it without an active
// painter. The entry and its depth stay, and the next PainterScope::Get begins the painter again.
void TCanvasPaintSession::EndPainter(QPaintDevice* Device) {
    SharedPainter* s = FindShared(Device);
    if (s && s->Painter && s->Painter->isActive()) s->Painter->end();
}

}  // namespace fw

// The painter of one drawing call, opened on first use: the device's shared
// painter during a paint session, else one of its own. Either way it starts
// as a fresh painter would: shifted to the origin, clipped, default pen,
// brush and composition, no antialiasing.
struct TCanvas::PainterScope {
    TCanvas* C;
    bool Ready = false;
    std::optional<QPainter> Own;
    QPainter* P = nullptr;

    // Ready is settled once, here. Drawing methods can test it without opening a painter, which
    // matters because a thin solid line may be stored by PlotDirect and need none.
    explicit PainterScope(TCanvas* Canvas) : C(Canvas), Ready(Canvas->CanDraw()) {}
    ~PainterScope() { End(); }

    // The painter, or null when the device cannot be painted on.
    QPainter* Get() {
        // Later calls within one drawing call return the same painter with its state untouched, so
        // a fill and the stroke after it each set the pen, brush and composition they need.
        if (P || !Ready) return P;
        if (SharedPainter* s = FindShared(C->FDevice)) {
            if (!s->Painter) s->Painter = std::make_unique<QPainter>();
            if (!s->Painter->isActive() && !s->Painter->begin(C->FDevice)) return nullptr;
            P = s->Painter.get();
            // A shared painter still carries the state of the previous call, possibly from another
            // canvas. Without the transform reset, the origin shift below would add up from call
            // to call.
            P->setCompositionMode(QPainter::CompositionMode_SourceOver);
            P->setPen(QPen());
            P->setBrush(QBrush());
            P->resetTransform();
        } else {
            Own.emplace();
            if (!Own->begin(C->FDevice)) {
                Own.reset();
                return nullptr;
            }
            P = &*Own;
        }
        P->setRenderHint(QPainter::Antialiasing, false);
        // The shift comes before the clip because Qt reads a clip rectangle in the current
        // coordinates. FClip is therefore relative to the origin, and PlotDirect has to translate
        // it the same way.
        P->translate(C->FOrigin);
        if (C->FClip)
            P->setClipRect(C->FClip->ToQRect());
        else
            P->setClipping(false);
        return P;
    }

    // Closes a painter of its own (a shared one stays open for the next call).
    void End() {
        // Called before Changed, so that a handler finds the device free of this call's own
        // painter. The destructor calls it again on early returns; a second call does nothing.
        if (Own && Own->isActive()) Own->end();
    }
};

TCanvas::TCanvas()
    : FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>()), FFont(std::make_unique<TFont>()) {}

// The canvas does not take ownership: the device must stay alive for as long as the canvas may
// draw on it or measure text with it.
TCanvas::TCanvas(QPaintDevice* Device) : TCanvas() { FDevice = Device; }

TCanvas::~TCanvas() = default;

void TCanvas::SetDevice(QPaintDevice* Device) { FDevice = Device; }

// False without a device, for a null image and for a surface with no width or height. Drawing
// methods then still record their call, and those that move the pen still move it.
bool TCanvas::CanDraw() const {
    if (!FDevice) return false;
    if (FDevice->devType() == QInternal::Image && static_cast<QImage*>(FDevice)->isNull()) return false;
    return FDevice->width() > 0 && FDevice->height() > 0;
}

// Takes a snapshot of the pen, brush and font settings with the call, so later changes to them do
// not alter entries already traced. Drawing methods call it first, which puts calls that end up
// drawing nothing in the trace as well.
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
    // This test is needed besides the one in the other overload: with tracing off no entry is
    // added, and back() below would have nothing to return.
    if (!FTracing) return;
    // The empty braces select the overload taking integers, which appends the entry; the points
    // are then added to it as x, y pairs.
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
void TCanvas::DrawLineRun(PainterScope& S, const std::vector<QPoint>& Pixels, bool ContinuePattern) {
    // The phase counts pixels since the pattern began and lives in the canvas, so a run can carry
    // on where the previous one stopped.
    if (!ContinuePattern) FPatternPhase = 0;
    const std::vector<int> pattern = fw::ThinPenPattern(FPen->getStyle());
    if (pattern.empty() && PlotDirect(Pixels)) return;
    QPolygon dots;
    dots.reserve(static_cast<int>(Pixels.size()));
    int period = 0;
    for (int run : pattern) period += run;
    for (const QPoint& px : Pixels) {
        bool on = true;
        if (period > 0) {
            // For a dash of 18 on and 6 off, phase 20 passes the first run with 2 left, lands in
            // the second and stays dark. Phase 24 wraps to 0 and lights up again.
            int pos = FPatternPhase % period;
            for (size_t i = 0; i < pattern.size(); ++i) {
                if (pos < pattern[i]) {
                    on = (i % 2) == 0;
                    break;
                }
                pos -= pattern[i];
            }
            // The phase advances for dark pixels too. Pixels that StrokeThin removed as repeats
            // never arrive here and so use up none of the pattern.
            ++FPatternPhase;
        }
        if (on) dots << px;
    }
    if (dots.isEmpty()) return;
    QPainter* P = S.Get();
    if (!P) return;
    QPen pen(PenColorFor(FPen.get()), 1);
    pen.setCosmetic(true);
    P->setPen(pen);
    P->setCompositionMode(fw::PenCompositionMode(FPen->getMode()));
    P->drawPoints(dots);
}

// Stores the pen colour straight into an image surface where that is all the
// painter would do: an opaque pen copied onto 32-bit RGB or premultiplied
// pixels, under a proper clip rectangle. False when the painter must draw.
bool TCanvas::PlotDirect(const std::vector<QPoint>& Pixels) {
    // Black and white modes pass this test as well, since they are plain copies of the colour
    // PenColorFor returns.
    if (fw::PenCompositionMode(FPen->getMode()) != QPainter::CompositionMode_SourceOver) return false;
    if (FDevice->devType() != QInternal::Image) return false;
    auto* img = static_cast<QImage*>(FDevice);
    if (img->format() != QImage::Format_RGB32 && img->format() != QImage::Format_ARGB32_Premultiplied) return false;
    QRect box = img->rect();
    if (FClip) {
        if (FClip->IsEmpty()) return false;
        // The image is addressed in surface pixels, so the clip is shifted by the origin here, and
        // the points are shifted in the loop below.
        box &= FClip->ToQRect().translated(FOrigin);
    }
    // True here means the work is done: nothing visible is left, and the painter need not be
    // opened.
    if (box.isEmpty() || Pixels.empty()) return true;
    const QRgb color = PenColorFor(FPen.get()).rgba();
    // bits() detaches an image that shares its pixels with a copy, so the copy keeps its old
    // content. It must be fetched before the loop, after which plain addressing is enough.
    uchar* bits = img->bits();
    const qsizetype stride = img->bytesPerLine();
    const int ox = FOrigin.x(), oy = FOrigin.y();
    for (const QPoint& p : Pixels) {
        const int x = p.x() + ox, y = p.y() + oy;
        // This test is what keeps the write inside the image: StrokeThin lets pixels run slightly
        // past the surface.
        if (box.contains(x, y)) reinterpret_cast<QRgb*>(bits + y * stride)[x] = color;
    }
    return true;
}

// A one-pixel outline through the vertices; every pixel is drawn once, so an
// XOR outline drawn twice leaves the surface as it was.
void TCanvas::StrokeThin(PainterScope& S, const std::vector<QPoint>& Vertices, bool Closed) {
    if (Vertices.empty()) return;
    // Segments are clipped to the surface (plus a margin) so huge coordinates
    // cannot make huge pixel runs.
    const QRectF box(-FOrigin.x() - 2.0, -FOrigin.y() - 2.0, FDevice->width() + 4.0, FDevice->height() + 4.0);
    // A solid pen copying an opaque colour gives the same surface however often
    // a pixel is drawn: only the other pens need the repeats taken out.
    const bool repeatsHarmless = FPen->getStyle() == psSolid || FPen->getStyle() == psInsideFrame;
    // Repeats matter for a raster operation, where a second XOR would undo the first, and for a
    // dash pattern, where a repeated pixel would shift the dashes and might light a gap.
    const bool once =
        !(repeatsHarmless && fw::PenCompositionMode(FPen->getMode()) == QPainter::CompositionMode_SourceOver);
    std::vector<QPoint> pixels;
    QSet<quint64> seen;
    auto add = [&](QPoint a, QPoint b) {
        double x0 = a.x(), y0 = a.y(), x1 = b.x(), y1 = b.y();
        // A segment wholly outside adds nothing, but the ones after it are still drawn.
        if (!ClipSegment(x0, y0, x1, y1, box)) return;
        const QPoint ca(static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0)));
        const QPoint cb(static_cast<int>(std::lround(x1)), static_cast<int>(std::lround(y1)));
        // The end point stays out only when it was the segment's own end.
        const bool endClipped = cb != b;
        const size_t first = pixels.size();
        LinePixels(ca, cb, pixels);
        // A clipped end is not a corner that the next segment will draw, so it is added here. On a
        // surface 100 wide with no origin shift, a line to x = 1000 is cut at 102, beyond the
        // visible edge.
        if (endClipped) pixels.push_back(cb);
        if (!once) return;
        size_t kept = first;
        for (size_t i = first; i < pixels.size(); ++i) {
            const QPoint p = pixels[i];
            // Packs both coordinates into one key, x in the upper half. Going through quint32
            // keeps a negative y from spreading its sign bits over x: (1,-1) gives 0x1FFFFFFFF.
            const quint64 key = (static_cast<quint64>(static_cast<quint32>(p.x())) << 32) | static_cast<quint32>(p.y());
            if (seen.contains(key)) continue;
            seen.insert(key);
            // Compacts in place: kept never passes i, so no pixel is overwritten before it has
            // been read. Earlier segments, before first, stay as they are.
            pixels[kept++] = p;
        }
        pixels.resize(kept);
    };
    for (size_t i = 0; i + 1 < Vertices.size(); ++i) add(Vertices[i], Vertices[i + 1]);
    // The closing segment supplies the last vertex, which the loop above left out. An open outline
    // keeps that pixel undrawn.
    if (Closed && Vertices.size() > 1) add(Vertices.back(), Vertices.front());
    // A lone vertex has no segment to produce a pixel, so a closed outline adds it directly; an
    // open one draws nothing.
    if (Closed && Vertices.size() == 1) pixels.push_back(Vertices.front());
    DrawLineRun(S, pixels, false);
}

void TCanvas::StrokePath(PainterScope& S, const QPainterPath& Path) {
    if (!PenDraws(FPen.get())) return;
    if (FPen->getWidth() <= 1) {
        // Closed subpaths end where they began; the stroker closes them itself.
        std::vector<QPoint> pts = FlattenPath(Path);
        // The repeated end point is dropped because StrokeThin adds the closing segment itself.
        // More than two points are required, so a line out and back is not mistaken for a single
        // point.
        const bool closed = pts.size() > 2 && pts.front() == pts.back();
        if (closed) pts.pop_back();
        StrokeThin(S, pts, closed);
        return;
    }
    QPainter* P = S.Get();
    if (!P) return;
    const bool solid = FPen->getStyle() == psSolid || FPen->getStyle() == psInsideFrame;
    QPen pen(PenColorFor(FPen.get()), FPen->getWidth(), QtPenStyle(FPen->getStyle()),
             solid ? Qt::RoundCap : Qt::FlatCap, Qt::RoundJoin);
    P->setPen(pen);
    // drawPath also fills with the current brush, and FillPath may have left one set on the same
    // painter.
    P->setBrush(Qt::NoBrush);
    P->setCompositionMode(fw::PenCompositionMode(FPen->getMode()));
    P->drawPath(Path);
}

void TCanvas::FillPath(PainterScope& S, const QPainterPath& Path) {
    if (FBrush->getStyle() == bsClear) return;
    QPainter* P = S.Get();
    if (!P) return;
    P->setPen(Qt::NoPen);
    P->setBrush(QBrush(fw::ToQColor(FBrush->getColor()), QtBrushStyle(FBrush->getStyle())));
    // Fills ignore the pen mode: with an XOR pen the outline is combined with the surface, while
    // the interior is simply painted.
    P->setCompositionMode(QPainter::CompositionMode_SourceOver);
    P->drawPath(Path);
}

void TCanvas::MoveTo(int X, int Y) {
    Record("MoveTo", {X, Y});
    FPenPos = QPoint(X, Y);
}

void TCanvas::LineTo(int X, int Y) {
    Record("LineTo", {X, Y});
    const QPoint from = FPenPos;
    // The pen position moves before any test, so a sequence of LineTo calls stays connected even
    // when some of them cannot draw.
    FPenPos = QPoint(X, Y);
    PainterScope s(this);
    if (!s.Ready || !PenDraws(FPen.get())) return;
    if (FPen->getWidth() <= 1) {
        // A thin line stops short of its end: from (0,0) to (3,0) it covers x 0, 1 and 2. The next
        // LineTo starts on the pixel left out.
        StrokeThin(s, {from, FPenPos}, false);
    } else {
        QPainterPath path(from);
        path.lineTo(FPenPos);
        StrokePath(s, path);
    }
    s.End();
    Changed();
}

void TCanvas::Polyline(const std::vector<QPoint>& Points) {
    Record("Polyline", Points);
    if (Points.empty()) return;
    PainterScope s(this);
    if (!s.Ready || !PenDraws(FPen.get())) return;
    if (FPen->getWidth() <= 1) {
        StrokeThin(s, Points, false);
    } else {
        QPainterPath path(Points.front());
        for (size_t i = 1; i < Points.size(); ++i) path.lineTo(Points[i]);
        StrokePath(s, path);
    }
    s.End();
    Changed();
}

void TCanvas::Polygon(const std::vector<QPoint>& Points) {
    Record("Polygon", Points);
    if (Points.empty()) return;
    PainterScope s(this);
    if (!s.Ready) return;
    QPolygon poly(static_cast<int>(Points.size()));
    for (size_t i = 0; i < Points.size(); ++i) poly[static_cast<int>(i)] = Points[i];
    QPainterPath path;
    path.addPolygon(poly);
    path.closeSubpath();
    // Where the outline crosses itself, areas enclosed an even number of times stay unfilled, such
    // as the middle of a five-pointed star drawn in one stroke.
    path.setFillRule(Qt::OddEvenFill);
    FillPath(s, path);
    if (PenDraws(FPen.get())) {
        if (FPen->getWidth() <= 1)
            StrokeThin(s, Points, true);
        else
            StrokePath(s, path);
    }
    s.End();
    Changed();
}

void TCanvas::PolyBezier(const std::vector<QPoint>& Points) {
    Record("PolyBezier", Points);
    // A start point and three more for each curve: 4 points make one curve, 7 make two. The size
    // test must come first, since a single point passes the remainder test and an empty list would
    // wrap around in the subtraction. The error is raised even when the canvas cannot draw.
    if (Points.size() < 4 || (Points.size() - 1) % 3 != 0)
        throw fw::ERangeError(QStringLiteral("PolyBezier needs 3n+1 points, got %1").arg(Points.size()));
    PainterScope s(this);
    if (!s.Ready || !PenDraws(FPen.get())) return;
    QPainterPath path(Points.front());
    for (size_t i = 1; i + 2 < Points.size(); i += 3) path.cubicTo(Points[i], Points[i + 1], Points[i + 2]);
    if (FPen->getWidth() <= 1)
        StrokeThin(s, FlattenPath(path), false);
    else
        StrokePath(s, path);
    s.End();
    Changed();
}

// Right and Bottom lie just outside the box, so Left 0 and Right 10 cover x 0 to 9. Corners may be
// given in either order; a box without width or height draws nothing.
void TCanvas::Rectangle(int Left, int Top, int Right, int Bottom) {
    Record("Rectangle", {Left, Top, Right, Bottom});
    if (Right < Left) std::swap(Left, Right);
    if (Bottom < Top) std::swap(Top, Bottom);
    if (Right == Left || Bottom == Top) return;
    PainterScope s(this);
    if (!s.Ready) return;
    const bool pen = PenDraws(FPen.get());
    // Limits the border to about half the box. A 10 x 6 box with a pen of 5 gets w = min(5, 5, 3)
    // = 3: the top and bottom bands meet and no interior is left to fill.
    const int w = pen ? std::min({FPen->getWidth(), (Right - Left + 1) / 2, (Bottom - Top + 1) / 2}) : 0;
    // The fill stays inside the border, because a pen with a raster operation would otherwise
    // combine with the brush colour instead of the surface.
    if (FBrush->getStyle() != bsClear && Right - Left > 2 * w && Bottom - Top > 2 * w) {
        QPainterPath inner;
        inner.addRect(QRectF(Left + w, Top + w, Right - Left - 2 * w, Bottom - Top - 2 * w));
        FillPath(s, inner);
    }
    if (pen) {
        const bool solid = FPen->getStyle() == psSolid || FPen->getStyle() == psInsideFrame;
        if (FPen->getWidth() <= 1) {
            StrokeThin(s, {{Left, Top}, {Right - 1, Top}, {Right - 1, Bottom - 1}, {Left, Bottom - 1}}, true);
        } else if (solid) {
            // Four bands inside the box that never overlap.
            if (QPainter* p = s.Get()) {
                p->setCompositionMode(fw::PenCompositionMode(FPen->getMode()));
                const QColor c = PenColorFor(FPen.get());
                const QRect bands[4] = {QRect(Left, Top, Right - Left, w), QRect(Left, Bottom - w, Right - Left, w),
                                        QRect(Left, Top + w, w, Bottom - Top - 2 * w),
                                        QRect(Right - w, Top + w, w, Bottom - Top - 2 * w)};
                for (const QRect& b : bands)
                    if (b.width() > 0 && b.height() > 0) p->fillRect(b, c);
            }
        } else {
            QPainterPath outline;
            const double half = w / 2.0;
            // The stroke is centred on its path, so the path is moved in by half the width. In a
            // box 10 wide with a pen of 3 it runs from 1.5 to 8.5, and the stroke covers 0 to 10.
            outline.addRect(QRectF(Left + half, Top + half, Right - Left - w, Bottom - Top - w));
            StrokePath(s, outline);
        }
    }
    s.End();
    Changed();
}

void TCanvas::RoundRect(int Left, int Top, int Right, int Bottom, int CornerWidth, int CornerHeight) {
    Record("RoundRect", {Left, Top, Right, Bottom, CornerWidth, CornerHeight});
    if (Right < Left) std::swap(Left, Right);
    if (Bottom < Top) std::swap(Top, Bottom);
    if (Right - Left < 1 || Bottom - Top < 1) return;
    PainterScope s(this);
    if (!s.Ready) return;
    // The path runs through the first and last pixels of the box: for 0 to 10 it spans 0 to 9, so
    // a thin outline stays inside the exclusive Right and Bottom.
    const QRectF box(Left, Top, Right - Left - 1, Bottom - Top - 1);
    QPainterPath path;
    // The corner sizes are full widths and heights of the corner ellipse, while Qt takes radii,
    // hence the halves. Negative sizes count as square corners.
    path.addRoundedRect(box, std::max(0, CornerWidth) / 2.0, std::max(0, CornerHeight) / 2.0);
    FillPath(s, path);
    StrokePath(s, path);
    s.End();
    Changed();
}

void TCanvas::Ellipse(int Left, int Top, int Right, int Bottom) {
    Record("Ellipse", {Left, Top, Right, Bottom});
    if (Right < Left) std::swap(Left, Right);
    if (Bottom < Top) std::swap(Top, Bottom);
    if (Right - Left < 1 || Bottom - Top < 1) return;
    PainterScope s(this);
    if (!s.Ready) return;
    QPainterPath path;
    path.addEllipse(QRectF(Left, Top, Right - Left - 1, Bottom - Top - 1));
    FillPath(s, path);
    StrokePath(s, path);
    s.End();
    Changed();
}

int TCanvas::TextWidth(const QString& Text) const { return FFont->TextWidth(Text, FDevice); }

// Returns the height of one line, whatever the text, including an empty one.
int TCanvas::TextHeight(const QString& Text) const {
    (void)Text;  // every line of a font is equally tall
    return FFont->Metrics(FDevice).height();
}

QSize TCanvas::TextExtent(const QString& Text) const { return {TextWidth(Text), TextHeight(Text)}; }

void TCanvas::TextOut(int X, int Y, const QString& Text) {
    Record("TextOut", {X, Y}, Text);
    const QFontMetrics fm = FFont->Metrics(FDevice);
    const int w = FFont->TextWidth(Text, FDevice);
    // The pen moves to the end of the text even when nothing can be painted, so a following LineTo
    // or a caller that reads the position gets the same result.
    FPenPos = QPoint(X + w, Y);
    PainterScope s(this);
    QPainter* p = s.Get();
    if (!p) return;
    // A solid brush paints the background behind the text; any other style leaves the surface
    // showing through.
    if (FBrush->getStyle() == bsSolid) p->fillRect(QRect(X, Y, w, fm.height()), fw::ToQColor(FBrush->getColor()));
    p->setFont(FFont->ToQFont());
    p->setPen(fw::ToQColor(FFont->getColor()));
    // Y is the top of the text, whereas Qt places text by its baseline, so the ascent is added.
    p->drawText(X, Y + fm.ascent(), Text);
    s.End();
    Changed();
}

void TCanvas::TextRect(const TRect& R, int X, int Y, const QString& Text) {
    Record("TextRect", {R.Left, R.Top, R.Right, R.Bottom, X, Y}, Text);
    PainterScope s(this);
    QPainter* p = s.Get();
    if (!p) return;
    // Narrows the canvas's own clip instead of replacing it. The narrower clip needs no undoing:
    // Get sets the clip afresh for the next drawing call.
    p->setClipRect(R.ToQRect(), Qt::IntersectClip);
    // Unlike TextOut, this paints the whole rectangle and not just the extent of the text, and it
    // leaves the pen position alone.
    if (FBrush->getStyle() == bsSolid) p->fillRect(R.ToQRect(), fw::ToQColor(FBrush->getColor()));
    const QFontMetrics fm = FFont->Metrics(FDevice);
    p->setFont(FFont->ToQFont());
    p->setPen(fw::ToQColor(FFont->getColor()));
    p->drawText(X, Y + fm.ascent(), Text);
    s.End();
    Changed();
}

void TCanvas::FillRect(const TRect& R) {
    Record("FillRect", {R.Left, R.Top, R.Right, R.Bottom});
    if (R.IsEmpty() || FBrush->getStyle() == bsClear) return;
    PainterScope s(this);
    if (!s.Get()) return;
    QPainterPath path;
    path.addRect(R.ToQRect());
    FillPath(s, path);
    s.End();
    Changed();
}

// Draws a frame one pixel thick in the brush colour, whatever the brush style; the pen plays no
// part.
void TCanvas::FrameRect(const TRect& R) {
    Record("FrameRect", {R.Left, R.Top, R.Right, R.Bottom});
    if (R.IsEmpty()) return;
    PainterScope s(this);
    QPainter* p = s.Get();
    if (!p) return;
    const QColor c = fw::ToQColor(FBrush->getColor());
    const int w = R.Width(), h = R.Height();
    p->fillRect(QRect(R.Left, R.Top, w, 1), c);
    if (h > 1) p->fillRect(QRect(R.Left, R.Bottom - 1, w, 1), c);
    // The sides skip the corner rows already painted. A 4 x 3 frame paints rows 0 and 2 in full
    // and then a single pixel at each side of row 1; with a height of 2 the rows are the whole
    // frame.
    if (h > 2) {
        p->fillRect(QRect(R.Left, R.Top + 1, 1, h - 2), c);
        if (w > 1) p->fillRect(QRect(R.Right - 1, R.Top + 1, 1, h - 2), c);
    }
    s.End();
    Changed();
}

// Shared end of the Draw and StretchDraw methods, which record the call themselves; this one adds
// no trace entry. The image is scaled when Source and Dest differ in size.
void TCanvas::DrawImageRect(const TRect& Dest, const QImage& Image, const QRect& Source) {
    if (Image.isNull() || Dest.IsEmpty()) return;
    PainterScope s(this);
    QPainter* p = s.Get();
    if (!p) return;
    p->drawImage(Dest.ToQRect(), Image, Source);
    s.End();
    Changed();
}

void TCanvas::Draw(int X, int Y, const TPicture* Picture) {
    Record("Draw", {X, Y});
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
    Record("CopyRect", {Dest.Left, Dest.Top, Dest.Right, Dest.Bottom, SourceRect.Left, SourceRect.Top, SourceRect.Right,
                        SourceRect.Bottom});
    // Pixels can be read back from an image surface alone; with any other source the call does
    // nothing beyond its trace entry.
    if (!Source || !Source->CanDraw() || Source->FDevice->devType() != QInternal::Image) return;
    const QImage* img = static_cast<const QImage*>(Source->FDevice);
    // Copy first: source and destination may be the same surface.
    const QImage part = img->copy(SourceRect.Translated(Source->FOrigin.x(), Source->FOrigin.y()).ToQRect());
    if (part.isNull()) return;
    PainterScope s(this);
    if (!s.Ready || Dest.IsEmpty()) return;
    QPainter* p = s.Get();
    if (!p) return;
    // Replaces the destination pixels, alpha included, where the default mode would blend
    // transparent parts with what is already there.
    p->setCompositionMode(QPainter::CompositionMode_Source);
    p->drawImage(Dest.ToQRect(), part);
    s.End();
    Changed();
}

// Returns an image of Size holding the copied area at Dest. Reuse is taken by value so that a
// caller can move in an earlier result and spare a new allocation; the slower way through TBitmap
// does not use it.
QImage TCanvas::CopyToImage(const QSize& Size, const TRect& Dest, const TRect& SourceRect, QImage Reuse) {
    if (Size.isEmpty()) return QImage();
    // One pass when the copy is a plain block move: the same size, an RGB32
    // surface, the whole source rectangle on it and the whole destination in Size.
    if (CanDraw() && FDevice->devType() == QInternal::Image && !Dest.IsEmpty() && Dest.Width() == SourceRect.Width() &&
        Dest.Height() == SourceRect.Height()) {
        const QImage* img = static_cast<const QImage*>(FDevice);
        const QRect from = SourceRect.Translated(FOrigin.x(), FOrigin.y()).ToQRect();
        const QRect to = Dest.ToQRect();
        // Rows are copied below without bounds checks, so both rectangles must lie wholly inside
        // their images; anything else goes through CopyRect.
        if (img->format() == QImage::Format_RGB32 && img->rect().contains(from) &&
            QRect(QPoint(0, 0), Size).contains(to)) {
            QImage out = Reuse.size() == Size && Reuse.format() == QImage::Format_RGB32
                             ? std::move(Reuse)
                             : fw::NewSurfaceImage(Size, QImage::Format_RGB32);
            const QRgb white = qRgb(255, 255, 255);
            const int w = Size.width();
            for (int y = 0; y < Size.height(); ++y) {
                QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
                // Rows above and below the copied area are white throughout. Together with the
                // margins filled below, every pixel of out is written, so leftovers in Reuse or
                // uninitialised memory do not show.
                if (y < to.top() || y > to.bottom()) {
                    std::fill(row, row + w, white);
                    continue;
                }
                std::fill(row, row + to.left(), white);
                // Maps the output row back to the source: with to.top() 2 and from.top() 10,
                // output row 4 reads source row 12.
                const QRgb* src = reinterpret_cast<const QRgb*>(img->constScanLine(from.top() + y - to.top()));
                std::copy(src + from.left(), src + from.left() + to.width(), row + to.left());
                std::fill(row + to.left() + to.width(), row + w, white);
            }
            return out;
        }
    }
    TBitmap copy;
    copy.SetSize(Size.width(), Size.height());
    copy.Canvas()->CopyRect(Dest, this, SourceRect);
    return copy.Image();
}

// X and Y are relative to the origin, as in drawing, but the clip does not limit reading. Points
// off the image and surfaces that are not images give clNone.
TColor TCanvas::Pixels(int X, int Y) const {
    if (!FDevice || FDevice->devType() != QInternal::Image) return clNone;
    const QImage* img = static_cast<const QImage*>(FDevice);
    const QPoint p(X + FOrigin.x(), Y + FOrigin.y());
    if (!img->valid(p)) return clNone;
    return fw::FromQColor(img->pixelColor(p));
}

void TCanvas::SetPixel(int X, int Y, TColor Color) {
    Record("SetPixel", {X, Y, Color});
    PainterScope s(this);
    QPainter* p = s.Get();
    if (!p) return;
    // A filled 1 x 1 rectangle needs no pen and still follows the origin and the clip.
    p->fillRect(QRect(X, Y, 1, 1), fw::ToQColor(Color));
    s.End();
    Changed();
}
