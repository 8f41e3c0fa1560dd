#pragma once
// The canvas: pixel-exact raster drawing over a QPaintDevice (normally a QImage).
//
// Pixel rules: no antialiasing; a rectangle (l, t, r, b) covers columns l..r-1
// and rows t..b-1 including its outline; a line leaves out its end point; text
// is placed by the top-left of its cell, on the brush colour when the brush is
// solid and transparently otherwise. Coordinates are shifted by the origin and
// clipped to the clip rectangle (both in canvas coordinates before the shift).

#include <QPaintDevice>
#include <QPainter>
#include <QPolygon>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "framework/graphics/Graphics.h"

/// One recorded drawing call.
struct TCanvasTraceEntry {
    ///@{
    /// The call's name, its integer arguments in call order (points flattened x, y),
    /// its text, and the pen, brush and font colour it drew with.
    QString Op;             // "Rectangle", "LineTo", "TextOut", ...
    std::vector<int> Args;  // integer arguments in call order (points flattened x, y)
    QString Text;           // the text of TextOut / TextRect
    TColor PenColor = clBlack;
    int PenWidth = 1;
    TPenStyle PenStyle = psSolid;
    TPenMode PenMode = pmCopy;
    TColor BrushColor = clWhite;
    TBrushStyle BrushStyle = bsSolid;
    TColor FontColor = clWindowText;
    ///@}

    /// "Rectangle(0,0,10,10)", "TextOut(4,5,'abc')".
    QString ToString() const;
};

/// A canvas: pixel-exact drawing on a surface (a widget's image, a bitmap) with a
/// pen, a brush and a font, in canvas coordinates offset by Origin and limited to
/// the clip rectangle; it can record every call (SetTraceEnabled) for tests.
class TCanvas : public TPersistent {
    Q_OBJECT
public:
    TCanvas();
    /// A canvas drawing on Device.
    explicit TCanvas(QPaintDevice* Device);
    ~TCanvas() override;

    /// The surface drawn on; null makes drawing calls do nothing but trace.
    QPaintDevice* Device() const { return FDevice; }
    /// Changes the surface drawn on.
    void SetDevice(QPaintDevice* Device);
    /// Canvas (0, 0) lands on device point Origin.
    QPoint Origin() const { return FOrigin; }
    /// Sets the origin (see Origin).
    void SetOrigin(const QPoint& Origin) { FOrigin = Origin; }
    /// Drawing is limited to Clip (canvas coordinates); cleared, the whole device.
    void SetClipRect(const TRect& Clip) { FClip = Clip; }
    /// Lifts the clip: the whole device is drawn on.
    void ClearClipRect() { FClip.reset(); }
    /// The clip rectangle, or nullopt when there is none.
    std::optional<TRect> ClipRect() const { return FClip; }

    ///@{
    /// The pen, brush and font drawing calls use (owned by the canvas); the setters
    /// copy the given object's settings into them.
    TPen* Pen() const { return FPen.get(); }
    TBrush* Brush() const { return FBrush.get(); }
    TFont* Font() const { return FFont.get(); }
    void SetPen(TPen* Value) { FPen->Assign(Value); }
    void SetBrush(TBrush* Value) { FBrush->Assign(Value); }
    void SetFont(TFont* Value) { FFont->Assign(Value); }
    ///@}

    ///@{
    /// The pen position MoveTo and LineTo start from, and setting it without drawing.
    QPoint PenPos() const { return FPenPos; }
    void SetPenPos(const QPoint& P) { FPenPos = P; }
    ///@}

    /// Moves the pen position without drawing.
    void MoveTo(int X, int Y);
    /// Draws a line with the pen from the pen position to X, Y (not including it) and moves there.
    void LineTo(int X, int Y);
    /// Connected lines through the points, the last point left out.
    void Polyline(const std::vector<QPoint>& Points);
    /// A closed polygon: outlined with the pen, filled with the brush.
    void Polygon(const std::vector<QPoint>& Points);
    /// Cubic Bézier segments: start, then three points per segment.
    void PolyBezier(const std::vector<QPoint>& Points);
    ///@{
    /// Shapes outlined with the pen and filled with the brush, in the bounding box
    /// Left, Top, Right, Bottom (the right and bottom edges excluded).
    void Rectangle(int Left, int Top, int Right, int Bottom);
    void Rectangle(const TRect& R) { Rectangle(R.Left, R.Top, R.Right, R.Bottom); }
    void RoundRect(int Left, int Top, int Right, int Bottom, int CornerWidth, int CornerHeight);
    void Ellipse(int Left, int Top, int Right, int Bottom);
    void Ellipse(const TRect& R) { Ellipse(R.Left, R.Top, R.Right, R.Bottom); }
    ///@}
    /// Text at X, Y (its top-left) in the font, on the brush unless the brush is clear.
    void TextOut(int X, int Y, const QString& Text);
    /// Text at (X, Y) limited to R; the brush fills R first when solid.
    void TextRect(const TRect& R, int X, int Y, const QString& Text);
    ///@{
    /// The size the text takes in the canvas's font: width, height, both.
    int TextWidth(const QString& Text) const;
    int TextHeight(const QString& Text) const;
    QSize TextExtent(const QString& Text) const;
    ///@}
    /// Fills with the brush (no outline).
    void FillRect(const TRect& R);
    /// A one-pixel border in the brush colour.
    void FrameRect(const TRect& R);
    ///@{
    /// Draws a picture or bitmap at X, Y in its own size, or stretched into R.
    void Draw(int X, int Y, const TPicture* Picture);
    void Draw(int X, int Y, const TBitmap* Bitmap);
    void StretchDraw(const TRect& R, const TPicture* Picture);
    void StretchDraw(const TRect& R, const TBitmap* Bitmap);
    ///@}
    /// Copies SourceRect of Source's surface onto Dest of this canvas, stretching.
    void CopyRect(const TRect& Dest, TCanvas* Source, const TRect& SourceRect);
    /// A white RGB32 image of Size holding SourceRect of this canvas's surface at
    /// Dest: what a bitmap of that size holds after CopyRect(Dest, this,
    /// SourceRect) on its canvas, made in one pass where it can be. Reuse, when
    /// of that size and format and not shared, is overwritten instead of a new one.
    QImage CopyToImage(const QSize& Size, const TRect& Dest, const TRect& SourceRect, QImage Reuse = QImage());

    /// The colour of a pixel (canvas coordinates); clNone outside the surface or
    /// when the surface is not an image.
    TColor Pixels(int X, int Y) const;
    /// Sets one pixel (canvas coordinates); nothing outside the surface.
    void SetPixel(int X, int Y, TColor Color);

    ///@{
    /// The call trace: turning it on or off, whether it is on, the calls recorded, the
    /// same as text lines, and emptying it.
    void SetTraceEnabled(bool Enabled) { FTracing = Enabled; }
    bool TraceEnabled() const { return FTracing; }
    const std::vector<TCanvasTraceEntry>& Trace() const { return FTrace; }
    QStringList TraceStrings() const;
    void ClearTrace() { FTrace.clear(); }
    ///@}

    /// Fires after every drawing call that reached the surface.
    TNotifyEvent OnChange;

private:
    struct PainterScope;
    bool CanDraw() const;
    void Record(const char* Op, std::initializer_list<int> Args, const QString& Text = QString());
    void Record(const char* Op, const std::vector<QPoint>& Points);
    void Changed();
    void DrawLineRun(PainterScope& S, const std::vector<QPoint>& Pixels, bool ContinuePattern);
    bool PlotDirect(const std::vector<QPoint>& Pixels);
    void StrokeThin(PainterScope& S, const std::vector<QPoint>& Vertices, bool Closed);
    void StrokePath(PainterScope& S, const QPainterPath& Path);
    void FillPath(PainterScope& S, const QPainterPath& Path);
    void DrawImageRect(const TRect& Dest, const QImage& Image, const QRect& Source);

    QPaintDevice* FDevice = nullptr;
    QPoint FOrigin;
    std::optional<TRect> FClip;
    std::unique_ptr<TPen> FPen;
    std::unique_ptr<TBrush> FBrush;
    std::unique_ptr<TFont> FFont;
    QPoint FPenPos;
    int FPatternPhase = 0;
    bool FTracing = false;
    std::vector<TCanvasTraceEntry> FTrace;
};

namespace fw {
/// While a session lives, every canvas drawing on its device shares one painter,
/// opened at the first drawing call and closed when the outermost session on the
/// device ends, so a paint of many calls opens the device once. Sessions nest.
/// The surface must not be replaced, or copied and drawn on further, while its
/// painter is open: EndPainter closes it first (the next call opens a new one).
class TCanvasPaintSession {
public:
    /// Opens a session on Device.
    explicit TCanvasPaintSession(QPaintDevice* Device);
    ~TCanvasPaintSession();
    TCanvasPaintSession(const TCanvasPaintSession&) = delete;
    TCanvasPaintSession& operator=(const TCanvasPaintSession&) = delete;

    /// Closes the shared painter of Device, if one is open.
    static void EndPainter(QPaintDevice* Device);

private:
    QPaintDevice* FDevice;
};

/// A new image for a drawing surface, not yet filled. Large surfaces (a panel of
/// thousands of elements is tens of megabytes) live in memory the kernel may back
/// with huge pages, so first touching them costs a fault per 2 MB instead of one
/// per 4 KB; small ones are ordinary images.
QImage NewSurfaceImage(const QSize& Size, QImage::Format Format);

/// The Qt pen, brush and composition mode for the canvas attributes.
QPainter::CompositionMode PenCompositionMode(TPenMode Mode);
/// The one-pixel on/off run lengths of a thin styled pen; empty for solid.
std::vector<int> ThinPenPattern(TPenStyle Style);
}  // namespace fw
