#pragma once
// Arranging elements: alignment to one element's edge or centre, even spreading,
// and the snap grid. Plain geometry over rectangles, so the main window applies
// what these answer as one undo step.

#include <QList>
#include <QPoint>
#include <QRect>

namespace studio {

enum class Edge { Left, Right, Top, Bottom, HorizontalCentre, VerticalCentre };

// Rects moved so that their Edge lines up with Anchor's (sizes kept).
QList<QRect> Aligned(const QList<QRect>& Rects, const QRect& Anchor, Edge To);
// Rects moved along Orientation so that the gaps between neighbours are equal;
// the outermost two stay. Fewer than three rects stay as they are.
QList<QRect> Distributed(const QList<QRect>& Rects, Qt::Orientation Orientation);
// Pos on the nearest point of a grid of Size pixels (Size below 2: Pos itself).
QPoint SnapToGrid(const QPoint& Pos, int Size);

}  // namespace studio
