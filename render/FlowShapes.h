#pragma once
// Flowchart symbols of the flow nodes: the vertex lists of the shape primitives,
// the outline of each of the 23 styles, the fill of each run state and the paint
// of one node (caption, minimum size and auto-grow, or picture mode).
//
// Everything here works on plain values, in the element's own coordinates
// (0..W, 0..H), so it can be drawn and checked without a node.

#include <QPoint>
#include <QStringList>
#include <vector>

#include "framework/graphics/Canvas.h"
#include "render/FlowKinds.h"

/// Drawing of the Kestrova elements as free functions over a canvas.
namespace render {

/// Fill colour of an enabled, running node at construction.
constexpr TColor DefaultFlowColor = 14802045;

/// The vertices of the shape primitives, in drawing order.
std::vector<QPoint> DocumentShapePoints(int X0, int Y0, int XR, int YR, int Down, int Up);
/// The document's first twelve vertices, then its first eleven in reverse order
/// moved up by H - 31 pixels, so the top edge repeats the bottom wave.
std::vector<QPoint> PaperShapePoints(int X0, int Y0, int XR, int YR, int Down, int Up, int H);
///@{
/// The vertices of the prepare, jumper, card, on-line storage, storage and
/// display shapes of a W x H node.
std::vector<QPoint> PrepareShapePoints(int W, int H);
std::vector<QPoint> JumperShapePoints(int W, int H);
std::vector<QPoint> CardShapePoints(int W, int H);
std::vector<QPoint> OnLineStorageShapePoints(int W, int H);
std::vector<QPoint> StorageShapePoints(int W, int H);
std::vector<QPoint> DisplayShapePoints(int W, int H);
///@}

///@{
/// Each draws one filled polygon with the canvas pen and brush; the storage shape
/// adds its inner curve with the pen only. A null canvas draws nothing.
void DrawDocumentShape(TCanvas* Canvas, int X0, int Y0, int XR, int YR, int Down, int Up);
void DrawPaperShape(TCanvas* Canvas, int X0, int Y0, int XR, int YR, int Down, int Up, int H);
void DrawPrepareShape(TCanvas* Canvas, int W, int H);
void DrawJumperShape(TCanvas* Canvas, int W, int H);
void DrawCardShape(TCanvas* Canvas, int W, int H);
void DrawOnLineStorageShape(TCanvas* Canvas, int W, int H);
void DrawStorageShape(TCanvas* Canvas, int W, int H);
void DrawDisplayShape(TCanvas* Canvas, int W, int H);
///@}

/// The label shown when a node has no description; empty for wfNode and wfVariant.
QString DefaultFlowLabel(uwf::TWorkFlowStyle Style);

/// Smallest width and height of a node of the style.
int MinimumFlowSize(uwf::TWorkFlowStyle Style);

/// How the inside of a symbol is filled.
struct SymbolFill {
    ///@{
    /// Fields of this drawing description, named after the element properties or the
    /// parts of the drawing they stand for; the defaults are those of a new element.
    TBrushStyle Style = bsSolid;
    TColor Color = clBlack;
    bool operator==(const SymbolFill&) const = default;
    ///@}
};

/// The brush of a node: back-hatched green when paused, cross-hatched when
/// disabled, else solid in the node's colour (always aqua for wfNode).
SymbolFill FlowSymbolFill(uwf::TWorkFlowStyle Style, bool FlowEnable, bool Pause, TColor Color);

/// The outline of a style in a W x H element, with the canvas pen and brush as
/// they are. Color is the node's colour, which the disk-storage symbol leaves as
/// the brush colour after its inner ellipse. Styles outside the enumeration draw
/// nothing, like wfVariant.
void DrawFlowSymbol(TCanvas* Canvas, uwf::TWorkFlowStyle Style, int W, int H, TColor Color);

/// The longest line (the first of equally long ones); empty for no lines.
QString LongestLine(const QStringList& Lines);

/// What a flow node's paint reads from the node.
struct ShapeParams {
    ///@{
    /// Fields of this drawing description, named after the element properties or the
    /// parts of the drawing they stand for; the defaults are those of a new element.
    uwf::TWorkFlowStyle Style = uwf::wfStart;
    /// Bounds in the container's coordinates; Left and Top place picture-mode captions.
    int Left = 0;
    int Top = 0;
    int Width = 100;
    int Height = 70;
    bool FlowEnable = true;
    bool Pause = false;
    TColor Color = DefaultFlowColor;
    QStringList Descrip;
    /// The node's font; null keeps the canvas font.
    TFont* Font = nullptr;
    bool DrawPicture = false;
    const TPicture* Picture = nullptr;
    ///@}
    /// The package panel's canvas, for the captions of picture mode; null when the
    /// node's parent is not exactly a package panel.
    TCanvas* PanelCanvas = nullptr;
};

/// The size a node's paint asks for.
struct ShapeSize {
    ///@{
    /// Fields of this drawing description, named after the element properties or the
    /// parts of the drawing they stand for; the defaults are those of a new element.
    int Width = 0;
    int Height = 0;
    bool operator==(const ShapeSize&) const = default;
    ///@}
};

/// Paints a node and returns the size it must take: larger than given when the
/// minimum size or the caption demands it, else the given size. Painting again at
/// the returned size returns that size, so a grown node settles at its second paint.
/// Picture mode never changes the size.
ShapeSize PaintFlowShape(TCanvas* Canvas, const ShapeParams& Params);

}  // namespace render
