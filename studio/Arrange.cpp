// Aligning, spreading and nudging the selected elements, and the snap grid.
#include "studio/Arrange.h"

#include <QPaintEvent>
#include <QPainter>
#include <QSettings>
#include <QWidget>
#include <algorithm>
#include <numeric>

#include "flow/PackagePanel.h"
#include "framework/app/Forms.h"
#include "studio/Document.h"
#include "studio/DocumentView.h"
#include "studio/MainWindow.h"
#include "studio/Selection.h"
#include "studio/SnapshotUndo.h"

namespace studio {

// Plain functions over rectangles and points work out where things go, and the main window's
// methods apply the answers to controls. Move, align and distribute share one path: take the
// movable part of the selection, record its rectangles, compute new ones, apply them, then hand
// the old rectangles to CommitMove. The lists match by index, so a computing step must keep the
// order of its input. FSnapGrid, where 0 means off, drives both Snapped and the dot overlays that
// UpdateGrid keeps over the panels.
QList<QRect> Aligned(const QList<QRect>& Rects, const QRect& Anchor, Edge To) {
    QList<QRect> out;
    for (QRect r : Rects) {
        switch (To) {
        case Edge::Left: r.moveLeft(Anchor.left()); break;
        // Uses x + width because QRect's right() is one pixel less, x + width - 1.
        case Edge::Right: r.moveLeft(Anchor.x() + Anchor.width() - r.width()); break;
        case Edge::Top: r.moveTop(Anchor.top()); break;
        case Edge::Bottom: r.moveTop(Anchor.y() + Anchor.height() - r.height()); break;
        case Edge::HorizontalCentre: r.moveLeft(Anchor.x() + (Anchor.width() - r.width()) / 2); break;
        case Edge::VerticalCentre: r.moveTop(Anchor.y() + (Anchor.height() - r.height()) / 2); break;
        }
        out << r;
    }
    return out;
}

// Sorts indexes instead of rectangles, so the answer keeps the caller's order. Three widths of 10
// at x 0, 15 and 51 span 61; less 30 for the sizes, 31 is left for two gaps. The middle one goes
// to 10 + 15 = 25 and the last to 20 + 31 = 51, where it was.
QList<QRect> Distributed(const QList<QRect>& Rects, Qt::Orientation Orientation) {
    if (Rects.size() < 3) return Rects;
    const bool horizontal = Orientation == Qt::Horizontal;
    auto start = [horizontal](const QRect& r) { return horizontal ? r.x() : r.y(); };
    auto extent = [horizontal](const QRect& r) { return horizontal ? r.width() : r.height(); };
    QList<int> order(Rects.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return start(Rects[a]) < start(Rects[b]); });
    const QRect& first = Rects[order.first()];
    const QRect& last = Rects[order.last()];
    long long sizes = 0;
    for (const QRect& r : Rects) sizes += extent(r);
    const long long span = static_cast<long long>(start(last)) + extent(last) - start(first);
    // Negative when the rectangles need more room than the span has; neighbours then overlap by
    // even shares.
    const long long gaps = span - sizes;
    const int n = static_cast<int>(Rects.size()) - 1;
    QList<QRect> out = Rects;
    long long pos = start(first);
    for (int i = 0; i < order.size(); ++i) {
        QRect& r = out[order[i]];
        // The gaps share out the rounding: gap i ends at the i-th of n even parts.
        const int at = static_cast<int>(pos + (gaps * i) / n);
        if (horizontal)
            r.moveLeft(at);
        else
            r.moveTop(at);
        // pos adds up sizes alone; the gaps' share is worked out afresh for each i, so rounding
        // does not build up.
        pos += extent(r);
    }
    return out;
}

QPoint SnapToGrid(const QPoint& Pos, int Size) {
    if (Size < 2) return Pos;
    auto snap = [Size](int v) {
        // Integer division cuts towards zero, so negative values need their own way down: with
        // Size 8, -3 gives -((3 + 7) / 8 * 8) = -8.
        const int down = v >= 0 ? v / Size * Size : -((-v + Size - 1) / Size * Size);
        // Halfway goes up: with Size 8, 4 becomes 8 and -4 becomes 0.
        return v - down >= (Size + 1) / 2 ? down + Size : down;
    };
    return QPoint(snap(Pos.x()), snap(Pos.y()));
}

// ---- the main window's arranging -------------------------------------------

namespace {

// Rects[i] belongs to Controls[i]; a control already in its place gets no SetBounds call.
void ApplyRects(const QList<TControl*>& Controls, const QList<QRect>& Rects) {
    for (int i = 0; i < Controls.size(); ++i)
        if (BoundsOf(Controls[i]) != Rects[i])
            Controls[i]->SetBounds(Rects[i].x(), Rects[i].y(), Rects[i].width(), Rects[i].height());
}

QList<QRect> RectsOf(const QList<TControl*>& Controls) {
    QList<QRect> list;
    for (TControl* c : Controls) list << BoundsOf(c);
    return list;
}
}  // namespace

void MainWindow::MoveSelection(int Dx, int Dy) {
    const QList<TControl*> moving = MovableElements(SelectedControls());
    if (moving.isEmpty() || (Dx == 0 && Dy == 0)) return;
    // Taken before ApplyRects moves anything, since CommitMove needs the old places.
    const QList<QRect> before = RectsOf(moving);
    QList<QRect> rects = before;
    for (QRect& r : rects) r.translate(Dx, Dy);
    ApplyRects(moving, rects);
    CommitMove(tr("Move"), moving, before);
}

void MainWindow::AlignSelection(AlignEdge To) {
    const QList<TControl*> moving = MovableElements(SelectedControls());
    // The anchor is the element in FSelected, and it must itself be movable. It is aligned to its
    // own rectangle too, which leaves it where it is.
    TControl* anchor = moving.contains(FSelected.data()) ? FSelected.data() : nullptr;
    if (moving.size() < 2 || !anchor) {
        Status(tr("Select two elements or more to align them"));
        return;
    }
    const QList<QRect> before = RectsOf(moving);
    // The cast goes by number, so AlignEdge and Edge must list their values in the same order.
    ApplyRects(moving, Aligned(before, BoundsOf(anchor), static_cast<Edge>(static_cast<int>(To))));
    CommitMove(tr("Align"), moving, before);
}

void MainWindow::DistributeSelection(Qt::Orientation Orientation) {
    const QList<TControl*> moving = MovableElements(SelectedControls());
    if (moving.size() < 3) {
        Status(tr("Select three elements or more to spread them"));
        return;
    }
    const QList<QRect> before = RectsOf(moving);
    ApplyRects(moving, Distributed(before, Orientation));
    CommitMove(tr("Distribute"), moving, before);
}

void MainWindow::SetSnapGrid(int Size) {
    // Sizes below 2 become 0, so the dots' painting, which divides by the size and steps by it,
    // gets at least 2.
    FSnapGrid = Size < 2 ? 0 : std::min(Size, 200);
    UpdateGrid();
}

QPoint MainWindow::Snapped(const QPoint& Pos) const { return SnapToGrid(Pos, FSnapGrid); }

}  // namespace studio

// ---- the snap grid's dots ---------------------------------------------------

namespace studio {
namespace {

// Dots at the grid's points over one panel; the mouse goes through it.
class GridDots : public QWidget {
public:
    GridDots(QWidget* Parent, int Size) : QWidget(Parent), FSize(Size) {
        setObjectName(QStringLiteral("SnapGrid"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    int FSize;

protected:
    void paintEvent(QPaintEvent* Event) override {
        QPainter p(this);
        p.setPen(QColor(60, 60, 90, 110));
        const QRect r = Event->rect();
        // Starts at the grid line at or before the repainted area, so partial repaints meet the
        // dots already there: top 37 with size 16 starts at 32.
        for (int y = r.top() / FSize * FSize; y <= r.bottom(); y += FSize)
            for (int x = r.left() / FSize * FSize; x <= r.right(); x += FSize) p.drawPoint(x, y);
    }
};

}  // namespace

void MainWindow::UpdateGrid() {
    QWidget* holder = FView->Holder();
    if (!holder) return;
    QList<GridDots*> old;
    // The object name set in GridDots' constructor is what makes the cast below valid; no other
    // direct child of the holder may carry it.
    for (QWidget* w : holder->findChildren<QWidget*>(QStringLiteral("SnapGrid"), Qt::FindDirectChildrenOnly))
        old << static_cast<GridDots*>(w);
    const QList<TPackagePanel*> panels = FSnapGrid ? Panels(FDocument) : QList<TPackagePanel*>();
    // Overlays beyond the number of panels go; with the grid off the panel list is empty, so this
    // removes them all.
    for (qsizetype i = panels.size(); i < old.size(); ++i) delete old[i];
    for (qsizetype i = 0; i < panels.size(); ++i) {
        GridDots* dots = i < old.size() ? old[i] : new GridDots(holder, FSnapGrid);
        dots->FSize = FSnapGrid;
        TPackagePanel* p = panels[i];
        // The overlay is a child of the holder, not of the panel, so the panel's client corner is
        // carried over through screen coordinates.
        dots->setGeometry(
            QRect(holder->mapFromGlobal(p->ClientToScreen(QPoint(0, 0))), QSize(p->ClientWidth(), p->ClientHeight())));
        dots->raise();
        dots->show();
        // A new FSize alone does not cause a repaint when the geometry stays the same.
        dots->update();
    }
}

}  // namespace studio
