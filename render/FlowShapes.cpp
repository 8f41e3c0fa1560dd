// Flowchart symbols: each style's outline and fill, and the paint of one node.
#include "render/FlowShapes.h"

#include <array>
#include <cmath>

using namespace uwf;

namespace render {

namespace {

// Rounds to the nearest integer, halves to even.
int RoundEven(double X) { return static_cast<int>(std::nearbyint(X)); }

// The curved-side symbols bulge by 10 pixels; the profile offsets are
// Round(10 * 0.6), Round(10 * 0.7), Round(10 * 0.9), mirrored.
constexpr int Bulge = 10;
constexpr std::array<int, 6> StorageProfile{6, 7, 9, 9, 7, 6};
// The display symbol's right side: Round(10 * 0.7) twice, Round(10 * 0.9) twice, mirrored.
constexpr std::array<int, 6> DisplayProfile{7, 7, 9, 9, 7, 7};

// Splits the height between y = 15 and y = H - 16 into seven steps for the six curve points
// between two corners. The division drops the remainder, which widens the last gap: H = 70 gives
// 39 / 7 = 5, so points at 20 to 45 and the corner at 54. At the minimum height of 30 the step is
// 0.
int CurveStep(int H) { return (H - 31) / 7; }

void PolygonOn(TCanvas* Canvas, const std::vector<QPoint>& Points) {
    if (Canvas) Canvas->Polygon(Points);
}

// Does not test the canvas; DrawFlowSymbol has already returned on null before it calls this.
void Line(TCanvas* Canvas, int X1, int Y1, int X2, int Y2) {
    Canvas->MoveTo(X1, Y1);
    Canvas->LineTo(X2, Y2);
}

}  // namespace

// Eleven points form the bottom wave from left to right, then two corners at y = 15 close the top.
// Y grows downwards, so the wave first dips by Down and then rises by Up. For a 100 x 70 node, X0
// = 15, XR = 85 and Y0 = 53 give F = 7, A = 6 and C = 3, so the heights run 53, 59, 61, 61, 59,
// 53, 50, 49, 49, 50, 53. The last step ends at XR and takes up what the division by 10 dropped.
std::vector<QPoint> DocumentShapePoints(int X0, int Y0, int XR, int YR, int Down, int Up) {
    const int F = (XR - X0) / 10;
    const int A = RoundEven(0.7 * Down);
    const int C = RoundEven(0.7 * Up);
    return {
        {X0, Y0},
        {X0 + F, Y0 + A},
        {X0 + 2 * F, Y0 + Down},
        {X0 + 3 * F, Y0 + Down},
        {X0 + 4 * F, Y0 + A},
        {X0 + 5 * F, Y0},
        {X0 + 6 * F, Y0 - C},
        {X0 + 7 * F, Y0 - Up},
        {X0 + 8 * F, Y0 - Up},
        {X0 + 9 * F, Y0 - C},
        {XR, YR},
        {XR, 15},
        {X0, 15},
    };
}

// The twelve points kept are the wave and the upper right corner; the upper left corner is dropped
// because the copied wave ends there. Walking the wave backwards keeps the vertices in order round
// the outline. With H = 70 the shift is 39, so a wave that starts at y = 53 is repeated from y =
// 14.
std::vector<QPoint> PaperShapePoints(int X0, int Y0, int XR, int YR, int Down, int Up, int H) {
    const std::vector<QPoint> Document = DocumentShapePoints(X0, Y0, XR, YR, Down, Up);
    std::vector<QPoint> Points(Document.begin(), Document.begin() + 12);
    for (int I = 10; I >= 0; --I) Points.emplace_back(Document[I].x(), Document[I].y() - (H - 31));
    return Points;
}

std::vector<QPoint> PrepareShapePoints(int W, int H) {
    return {{30, 15}, {15, H / 2}, {30, H - 15}, {W - 30, H - 15}, {W - 15, H / 2}, {W - 30, 15}};
}

// The tip reaches y = H, the element's lower edge, while the sides stop at H - 16.
std::vector<QPoint> JumperShapePoints(int W, int H) {
    return {{15, 15}, {15, H - 16}, {W / 2, H}, {W - 16, H - 16}, {W - 16, 15}};
}

// The upper left corner is cut by 8 pixels, between (23, 15) and (15, 23).
std::vector<QPoint> CardShapePoints(int W, int H) {
    return {{23, 15}, {15, 23}, {15, H - 16}, {W - 16, H - 16}, {W - 16, 15}};
}

// Goes down the left side and back up the right one, so the point order follows the outline. Both
// sides curve to the right: the left one cuts into the shape and the right one bulges out. Right
// is set back by the bulge to leave room, so for W = 100 it is 74 and the curve reaches 83.
std::vector<QPoint> OnLineStorageShapePoints(int W, int H) {
    const int S = CurveStep(H);
    const int Right = W - 16 - Bulge;
    std::vector<QPoint> Points{{15, 15}};
    for (int I = 1; I <= 6; ++I) Points.emplace_back(15 + StorageProfile[I - 1], 15 + I * S);
    Points.emplace_back(15, H - 16);
    Points.emplace_back(Right, H - 16);
    for (int I = 1; I <= 6; ++I) Points.emplace_back(Right + StorageProfile[I - 1], H - 16 - I * S);
    Points.emplace_back(Right, 15);
    return Points;
}

// Here both sides bulge outwards. The left corners move in by 10 to make room, so the curve
// reaches x = 16, whereas the right side starts at W - 16 and extends to W - 7.
std::vector<QPoint> StorageShapePoints(int W, int H) {
    const int S = CurveStep(H);
    const int Left = 15 + Bulge;
    std::vector<QPoint> Points{{Left, 15}};
    for (int I = 1; I <= 6; ++I) Points.emplace_back(Left - StorageProfile[I - 1], 15 + I * S);
    Points.emplace_back(Left, H - 16);
    Points.emplace_back(W - 16, H - 16);
    for (int I = 1; I <= 6; ++I) Points.emplace_back(W - 16 + StorageProfile[I - 1], H - 16 - I * S);
    Points.emplace_back(W - 16, 15);
    return Points;
}

// Starts at the lower right and climbs the bulging right side. The three last points form a blunt
// tip on the left at half height, set 10 pixels inside the top and bottom edges where it begins.
std::vector<QPoint> DisplayShapePoints(int W, int H) {
    const int S = CurveStep(H);
    std::vector<QPoint> Points{{W - 16, H - 16}};
    for (int I = 1; I <= 6; ++I) Points.emplace_back(W - 16 + DisplayProfile[I - 1], H - 16 - I * S);
    Points.emplace_back(W - 16, 15);
    Points.emplace_back(15, 25);
    Points.emplace_back(10, H / 2);
    Points.emplace_back(15, H - 26);
    return Points;
}

void DrawDocumentShape(TCanvas* Canvas, int X0, int Y0, int XR, int YR, int Down, int Up) {
    PolygonOn(Canvas, DocumentShapePoints(X0, Y0, XR, YR, Down, Up));
}

void DrawPaperShape(TCanvas* Canvas, int X0, int Y0, int XR, int YR, int Down, int Up, int H) {
    PolygonOn(Canvas, PaperShapePoints(X0, Y0, XR, YR, Down, Up, H));
}

void DrawPrepareShape(TCanvas* Canvas, int W, int H) { PolygonOn(Canvas, PrepareShapePoints(W, H)); }
void DrawJumperShape(TCanvas* Canvas, int W, int H) { PolygonOn(Canvas, JumperShapePoints(W, H)); }
void DrawCardShape(TCanvas* Canvas, int W, int H) { PolygonOn(Canvas, CardShapePoints(W, H)); }
void DrawOnLineStorageShape(TCanvas* Canvas, int W, int H) { PolygonOn(Canvas, OnLineStorageShapePoints(W, H)); }
void DrawDisplayShape(TCanvas* Canvas, int W, int H) { PolygonOn(Canvas, DisplayShapePoints(W, H)); }

void DrawStorageShape(TCanvas* Canvas, int W, int H) {
    if (!Canvas) return;
    Canvas->Polygon(StorageShapePoints(W, H));
    // Both control points lie at Inner, 15 pixels left of the curve's ends. A cubic Bezier covers
    // three quarters of that distance, so the curve is deepest about 11 pixels inside the right
    // edge, at half height.
    const int Inner = W - 16 - Bulge - 5;
    Canvas->PolyBezier({{W - 16, 15}, {Inner, 15}, {Inner, H - 16}, {W - 16, H - 16}});
}

QString DefaultFlowLabel(TWorkFlowStyle Style) {
    switch (Style) {
    case wfStart: return QStringLiteral("Start");
    case wfEnd: return QStringLiteral("End");
    case wfDecision: return QStringLiteral("Decision");
    case wfInput: return QStringLiteral("Input");
    case wfIO: return QStringLiteral("In/Out");
    case wfDocument: return QStringLiteral("Document");
    case wfPrepare: return QStringLiteral("Prepare");
    case wfPaper: return QStringLiteral("Paper");
    case wfCard: return QStringLiteral("Card");
    case wfStorage: return QStringLiteral("Storage");
    case wfSort: return QStringLiteral("Sort");
    case wfOnLineStorage: return QStringLiteral("OnLineStorage");
    case wfOffLineStorage: return QStringLiteral("OffLineStorage");
    case wfDiskStorage: return QStringLiteral("DiskStorage");
    case wfTape: return QStringLiteral("Tape");
    case wfDisplay: return QStringLiteral("Display");
    case wfJumper: return QStringLiteral("Jumper");
    case wfManual: return QStringLiteral("Manual");
    case wfMemory: return QStringLiteral("Memory");
    case wfProcess: return QStringLiteral("Process");
    case wfPrevDefinedProcess: return QStringLiteral("PrevProcess");
    // These styles have no text, and a value outside the enumeration also reaches the empty string
    // below.
    case wfNode:
    case wfVariant: break;
    }
    return QString();
}

// The node ellipse spans only about half the element, so it needs more room: at 50 its radius is
// (25 - 10) / 2 = 7, at 30 it would be 2.
int MinimumFlowSize(TWorkFlowStyle Style) { return Style == wfNode ? 50 : 30; }

// The disabled test comes first, so a node that is both disabled and paused shows the cross hatch.
SymbolFill FlowSymbolFill(TWorkFlowStyle Style, bool FlowEnable, bool Pause, TColor Color) {
    if (!FlowEnable) return {bsDiagCross, Style == wfNode ? clAqua : clRed};
    if (Pause) return {bsBDiagonal, clGreen};
    return {bsSolid, Style == wfNode ? clAqua : Color};
}

void DrawFlowSymbol(TCanvas* Canvas, TWorkFlowStyle Style, int W, int H, TColor Color) {
    if (!Canvas) return;
    const int CX = W / 2;
    const int CY = H / 2;
    switch (Style) {
    case wfStart:
    case wfEnd: Canvas->RoundRect(20, 20, W - 20, H - 20, 8, 8); break;
    case wfDecision: Canvas->Polygon({{CX, 15}, {W - 15, CY}, {CX, H - 15}, {15, CY}}); break;
    case wfNode: {
        // The radii are about a quarter of the element less 5 pixels: W = 100 gives CX = 50 and RX
        // = 20, an ellipse from x = 30 to 70.
        const int RX = (CX - 10) / 2;
        const int RY = (CY - 10) / 2;
        Canvas->Ellipse(CX - RX, CY - RY, CX + RX, CY + RY);
        break;
    }
    case wfInput: Canvas->Polygon({{15, 25}, {W - 16, 15}, {W - 16, H - 16}, {15, H - 16}}); break;
    case wfIO: Canvas->Polygon({{23, 15}, {W - 16, 15}, {W - 24, H - 16}, {15, H - 16}}); break;
    // Both ends of the wave lie at H - 17; it dips to H - 9 and rises to H - 21, so the dip stays
    // inside the element.
    case wfDocument: DrawDocumentShape(Canvas, 15, H - 17, W - 15, H - 17, 8, 4); break;
    case wfPrepare: DrawPrepareShape(Canvas, W, H); break;
    case wfPaper: DrawPaperShape(Canvas, 15, H - 17, W - 15, H - 17, 8, 4, H); break;
    case wfCard: DrawCardShape(Canvas, W, H); break;
    case wfStorage: DrawStorageShape(Canvas, W, H); break;
    case wfSort:
        Canvas->Polygon({{CX, 15}, {15, CY}, {CX, H - 16}, {W - 16, CY}});
        Line(Canvas, 15, CY, W - 16, CY);
        break;
    case wfOnLineStorage: DrawOnLineStorageShape(Canvas, W, H); break;
    case wfOffLineStorage:
        Canvas->Polygon({{15, 15}, {W - 16, 15}, {CX, H - 16}, {15, 15}});
        Line(Canvas, 23, 23, W - 24, 23);
        break;
    case wfDiskStorage: {
        Canvas->Polygon({{15, 15}, {W - 16, 15}, {W - 16, H - 16}, {15, H - 16}});
        // The colour changes only after the outline has been filled, so the aqua reaches just the
        // inner ellipse. The brush style is untouched, and a hatched node gets a hatched ellipse.
        Canvas->Brush()->setColor(clAqua);
        const int RX = (CX - 15) / 2;
        const int RY = (CY - 15) / 2;
        Canvas->Ellipse(CX - RX, CY - RY, CX + RX, CY + RY);
        Canvas->Brush()->setColor(Color);
        break;
    }
    case wfTape:
        Canvas->Ellipse(15, 15, W - 16, H - 16);
        // Only the base line is thick. The width then becomes 1 whatever it was before, so a
        // caller with a wider pen must set it again.
        Canvas->Pen()->setWidth(3);
        Line(Canvas, CX, H - 16, W - 16, H - 16);
        Canvas->Pen()->setWidth(1);
        break;
    case wfDisplay: DrawDisplayShape(Canvas, W, H); break;
    case wfJumper: DrawJumperShape(Canvas, W, H); break;
    case wfManual: Canvas->Polygon({{15, 15}, {W - 16, 15}, {W - 24, H - 16}, {23, H - 16}}); break;
    case wfMemory:
        Canvas->Rectangle(15, 15, W - 16, H - 16);
        Line(Canvas, 15, 23, W - 16, 23);
        Line(Canvas, 26, 15, 26, H - 16);
        break;
    case wfProcess: Canvas->Rectangle(15, 15, W - 16, H - 16); break;
    case wfPrevDefinedProcess:
        Canvas->Rectangle(15, 15, W - 16, H - 16);
        Line(Canvas, 20, 15, 20, H - 16);
        Line(Canvas, W - 21, 15, W - 21, H - 16);
        break;
    case wfVariant: break;
    }
}

// Compares character counts, not pixel widths. The strict comparison keeps the first of equal
// lines.
QString LongestLine(const QStringList& Lines) {
    QString Longest;
    for (const QString& Line : Lines)
        if (Line.size() > Longest.size()) Longest = Line;
    return Longest;
}

namespace {

// The picture fills the element inside its margins, but the captions go on the panel's canvas in
// panel coordinates, starting 2 pixels below the element. They are left out when there is no panel
// canvas, and no default label replaces an empty description. One line height, measured on the
// element's canvas, spaces all the lines.
ShapeSize PaintPicture(TCanvas* Canvas, const ShapeParams& P) {
    const int W = P.Width;
    const int H = P.Height;
    if (P.Picture && !P.Picture->Empty()) Canvas->StretchDraw(TRect(15, 15, W - 16, H - 16), P.Picture);
    if (!P.Descrip.isEmpty() && P.PanelCanvas) {
        const int TH = Canvas->TextHeight(QStringLiteral("FLOW"));
        for (int I = 0; I < P.Descrip.size(); ++I)
            P.PanelCanvas->TextOut(P.Left + 15, P.Top + H + I * TH + 2, P.Descrip[I]);
    }
    return {W, H};
}

}  // namespace

ShapeSize PaintFlowShape(TCanvas* Canvas, const ShapeParams& P) {
    if (!Canvas) return {P.Width, P.Height};
    if (P.DrawPicture) return PaintPicture(Canvas, P);

    int W = P.Width;
    int H = P.Height;

    // A description line wider than the node widens it to the line, measured
    // in the font the canvas holds before the node's own is set.
    QString Caption = LongestLine(P.Descrip);
    if (!P.Descrip.isEmpty()) W = std::max(W, Canvas->TextWidth(Caption));

    if (P.Font) Canvas->SetFont(P.Font);
    Canvas->Pen()->setMode(pmCopy);

    const int Minimum = MinimumFlowSize(P.Style);
    // The minimum is applied before the symbol is drawn, so the outline already uses it; the
    // caption growth further down shows in the outline only at the next paint.
    W = std::max(W, Minimum);
    H = std::max(H, Minimum);

    const SymbolFill Fill = FlowSymbolFill(P.Style, P.FlowEnable, P.Pause, P.Color);
    Canvas->Brush()->setColor(Fill.Color);
    Canvas->Brush()->setStyle(Fill.Style);

    DrawFlowSymbol(Canvas, P.Style, W, H, P.Color);
    // The default label comes in after the first widening, so only the check on W below can make
    // room for it.
    if (P.Descrip.isEmpty()) Caption = DefaultFlowLabel(P.Style);

    const int TW = Canvas->TextWidth(Caption);
    const int TH = Canvas->TextHeight(Caption);
    const int BlockHeight = TH * std::max<int>(1, P.Descrip.size());
    // Measured in the node's font this time. A label 110 wide in a node 100 wide asks for 150; the
    // extra 40 keeps the next paint from growing it again. The text below is already centred in
    // the new size.
    if (W < TW) W = TW + 40;
    if (H < BlockHeight) H = BlockHeight + 4;

    // The block is centred by its longest line, and the other lines start at the same X, so they
    // are left-aligned. With H = 70 and three lines of 12, Y is 35 - 18 = 17.
    const int X = W / 2 - TW / 2;
    const int Y = H / 2 - BlockHeight / 2;
    if (P.Descrip.isEmpty()) {
        Canvas->TextOut(X, Y, Caption);
    } else {
        for (int I = 0; I < P.Descrip.size(); ++I) Canvas->TextOut(X, Y + I * TH, P.Descrip[I]);
    }
    return {W, H};
}

}  // namespace render
