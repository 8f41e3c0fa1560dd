#pragma once
// Link lines between elements on a package panel: the routing of one line
// (right-angled with at most one bend, or slanted), its open arrow head and its
// label, and the choice of which links of a flow object are shown.

#include <QPoint>
#include <QRect>
#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "framework/graphics/Canvas.h"
#include "render/FlowKinds.h"

namespace render {

/// The five points where lines start and end, in the container's coordinates.
struct Anchors {
    ///@{
    /// Fields of this drawing description, named after the element properties or the
    /// parts of the drawing they stand for; the defaults are those of a new element.
    QPoint Top;
    QPoint Bottom;
    QPoint Left;
    QPoint Right;
    QPoint Center;
    bool operator==(const Anchors&) const = default;
    ///@}
};

/// The anchor points of an element: the side points 15 pixels inside its edges.
Anchors AnchorsForBounds(int Left, int Top, int Width, int Height);
/// The anchor points on the element's edges (event operations).
Anchors EdgeAnchorsForBounds(int Left, int Top, int Width, int Height);

/// What the package panel contributes to its lines.
struct LinkSurface {
    /// The panel's canvas; null when the owner does not sit on a package panel,
    /// and then nothing is drawn.
    TCanvas* Canvas = nullptr;
    ///@{
    /// Fields of this drawing description, named after the element properties or the
    /// parts of the drawing they stand for; the defaults are those of a new element.
    TColor PanelColor = clSilver;
    QString DescNext = QStringLiteral("NEXT");
    QString DescTrue = QStringLiteral("TRUE");
    QString DescFalse = QStringLiteral("FALSE");
    QString DescExcept = QStringLiteral("EXCEPT");
    QString DescFinally = QStringLiteral("FINALLY");
    bool ShowLabels = true;
    ///@}
};

/// The panel's wording for a kind word (compared without letter case), or the
/// text itself for any other label.
QString LinkLabelText(const LinkSurface& Surface, const QString& Kind);

/// One line to route and draw: its look and its two ends' anchor points.
struct LinkParams {
    ///@{
    /// Fields of this drawing description, named after the element properties or the
    /// parts of the drawing they stand for; the defaults are those of a new element.
    bool Arrows = true;
    bool Oblique = false;
    TPenStyle Style = psSolid;
    QString Kind;
    TColor Color = clBlack;
    int Width = 1;
    int OffsetX = 0;
    int OffsetY = 0;
    Anchors Source;
    Anchors Target;
    ///@}
};

/// Routes and draws one line on the panel's canvas. The offsets move the start
/// only; the route is chosen from the shifted source points and the unshifted
/// centre. Afterwards the pen has its earlier colour and style and width 1; the
/// brush keeps the panel colour the labels were written on.
void DrawLinkLine(const LinkSurface& Surface, const LinkParams& Link);

/// The pixels one line would cover: the points along its path (its arrow head
/// tip included) and the rectangle of its label (empty when none is written).
struct LinkFootprint {
    ///@{
    /// Fields of this drawing description, named after the element properties or the
    /// parts of the drawing they stand for; the defaults are those of a new element.
    std::vector<QPoint> Points;
    QRect Label;
    ///@}
};
/// The footprint of the line Link would draw on Surface (nothing is drawn).
LinkFootprint LinkLineFootprint(const LinkSurface& Surface, const LinkParams& Link);

/// A slanted line from (X1, Y1) to (X2, Y2): 15 pixels level at each end, a
/// 5-pixel arrow head at the end and the label centred on the midpoint.
void DrawObliqueLine(TCanvas* Canvas, int X1, int Y1, int X2, int Y2, bool ShowLabel, const QString& Label);

/// An open arrow head with its tip at (X, Y), pointing "UP", "DOWN", "LEFT" or
/// "RIGHT" (exact case); any other direction draws nothing.
void DrawArrowHead(bool Draw, TCanvas* Canvas, int X, int Y, int Size, const QString& Direction);

/// The link kinds of a flow object, in the order they are drawn.
enum class LinkKind { Next, OnTrue, OnFalse, Except, Finally };
/// The number of link kinds.
constexpr int LinkKindCount = 5;
/// The kind word of a link kind ("NEXT", "TRUE", ...).
QString LinkKindWord(LinkKind Kind);

/// The drawing attributes of one link kind.
struct LinkLineStyle {
    ///@{
    /// Fields of this drawing description, named after the element properties or the
    /// parts of the drawing they stand for; the defaults are those of a new element.
    TColor Color = clBlack;
    int Width = 1;
    TPenStyle Style = psSolid;
    bool Oblique = false;
    int OffsetX = 0;
    int OffsetY = 0;
    ///@}
};

/// A flow object's outgoing links: the anchor points of each set target and the look of each kind.
struct FlowLinks {
    ///@{
    /// Fields of this drawing description, named after the element properties or the
    /// parts of the drawing they stand for; the defaults are those of a new element.
    uwf::TWorkFlowStyle Style = uwf::wfStart;
    Anchors Source;
    /// The anchor points of each set link's target, by LinkKind.
    std::array<std::optional<Anchors>, LinkKindCount> Targets;
    std::array<LinkLineStyle, LinkKindCount> Lines;
    bool ShowExceptLine = true;
    bool ShowFinallyLine = true;
    ///@}

    /// The target anchors of the link of Kind (nullopt when the link is not set).
    std::optional<Anchors>& Target(LinkKind Kind) { return Targets[static_cast<int>(Kind)]; }
    /// The look of the line of Kind.
    LinkLineStyle& Line(LinkKind Kind) { return Lines[static_cast<int>(Kind)]; }
};

/// The kinds a flow object shows, in drawing order: True and False for a
/// decision, else Next unless it is a jumper; Except and Finally when shown.
std::vector<LinkKind> VisibleLinks(const FlowLinks& Links);

/// Draws the visible links of a flow object, each with arrows and its kind word.
void DrawFlowLinks(const LinkSurface& Surface, const FlowLinks& Links);

}  // namespace render
