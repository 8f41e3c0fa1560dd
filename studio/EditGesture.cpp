// The editing mouse gestures: selecting, moving, band selection and the selection's handles.
#include "studio/EditGesture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QRubberBand>
#include <QScrollBar>

#include "classmodel/UVisualClass.h"
#include "flow/PackagePanel.h"
#include "studio/DocumentView.h"
#include "studio/MainWindow.h"
#include "studio/Selection.h"

namespace studio {

// Turns presses, moves and releases on the document view into one gesture at a time, with FMode
// saying which. A press picks the mode and records the global press point and, for moves and
// resizes, the elements with their start bounds in FMoving and FStart, which run in parallel. Move
// works from those start values and the whole distance since the press, not from the last event,
// so snapping errors do not add up. Release resets the mode, then commits a move or resize or
// applies the band's selection. ShowHandles lays out the widgets that Press tests first.
EditGesture::EditGesture(MainWindow* Window, DocumentView* View) : QObject(View), FWindow(Window), FView(View) {}

bool EditGesture::Mouse(QMouseEvent* Event) {
    const QPoint global = Event->globalPosition().toPoint();
    switch (Event->type()) {
    // Another button pressed during a gesture is used up without effect, so the press point and
    // start bounds stay as they were.
    case QEvent::MouseButtonPress: return FMode == Mode::None ? Press(Event) : true;
    case QEvent::MouseMove:
        if (FMode == Mode::None) return false;
        Move(global);
        return true;
    case QEvent::MouseButtonRelease:
        if (FMode == Mode::None) return false;
        Release(global, Event->modifiers());
        return true;
    default: return false;
    }
}

namespace {
// The edges each handle moves, in the handles' order.
constexpr int HandleEdges[8] = {1 | 2, 2, 4 | 2, 4, 4 | 8, 8, 1 | 8, 1};
constexpr int HandleSize = 7;
// The smallest width and height a resize can leave; see the clamping in Move.
constexpr int MinimumSize = 8;
}  // namespace

// Hidden handles are included and destroyed ones left out; the list is empty until ShowHandles has
// built them.
QList<QWidget*> EditGesture::Handles() const {
    QList<QWidget*> list;
    for (const QPointer<QWidget>& h : FHandles)
        if (h) list << h.data();
    return list;
}

void EditGesture::ShowHandles(TControl* Selected) {
    QWidget* holder = FView->Holder();
    const bool one = Selected && IsElement(Selected) && FWindow->SelectedControls().size() == 1;
    // Handles are children of the holder. Those destroyed with an old holder, or belonging to
    // another one, leave the list here, so the hide loop meets no null pointer and the loop below
    // can refill the list to eight.
    FHandles.removeIf([holder](const QPointer<QWidget>& h) { return !h || h->parentWidget() != holder; });
    if (!one || !holder) {
        for (const QPointer<QWidget>& h : FHandles) h->hide();
        FHandled = nullptr;
        return;
    }
    static const Qt::CursorShape cursors[8] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor,   Qt::SizeBDiagCursor,
                                               Qt::SizeHorCursor,   Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                               Qt::SizeBDiagCursor, Qt::SizeHorCursor};
    // The list's length before the append is the new handle's index, so edges, cursor and position
    // follow one order.
    while (FHandles.size() < 8) {
        auto* h = new QWidget(holder);
        h->setObjectName(QStringLiteral("ResizeHandle"));
        h->setProperty("edges", HandleEdges[FHandles.size()]);
        h->setCursor(cursors[FHandles.size()]);
        h->setAutoFillBackground(true);
        h->setStyleSheet(QStringLiteral("background: #1060e0; border: 1px solid white;"));
        FHandles << QPointer<QWidget>(h);
    }
    FHandled = Selected;
    // Mapping through the screen gives the element's origin in the holder's coordinates whatever
    // its parent is.
    const QRect r(holder->mapFromGlobal(Selected->ClientToScreen(QPoint(0, 0))),
                  QSize(Selected->getWidth(), Selected->getHeight()));
    // Centres that put the handles just outside the element: left 100 and width 50 give 96, 125
    // and 153, so the outer handles cover 93 to 99 and 150 to 156, beside the element's pixels 100
    // to 149.
    const int xs[3] = {r.left() - 4, r.left() + r.width() / 2, r.left() + r.width() + 3};
    const int ys[3] = {r.top() - 4, r.top() + r.height() / 2, r.top() + r.height() + 3};
    // Column and row in xs and ys for each handle; the order must match HandleEdges and the
    // cursors.
    const QPoint cells[8] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}};
    for (int i = 0; i < 8; ++i) {
        QWidget* h = FHandles[i];
        h->setGeometry(QRect(QPoint(xs[cells[i].x()] - HandleSize / 2, ys[cells[i].y()] - HandleSize / 2),
                             QSize(HandleSize, HandleSize)));
        h->show();
        h->raise();
    }
}

// Tries a handle, then panning, an element and a panel's background. True with FMode still None
// means the press was dealt with at once, as when it toggles an element.
bool EditGesture::Press(QMouseEvent* Event) {
    FPressGlobal = Event->globalPosition().toPoint();
    // Handles are compared by global geometry before ElementAt is asked, because they lie outside
    // the element. They also win over the space bar's panning.
    if (Event->button() == Qt::LeftButton && FHandled)
        for (int i = 0; i < FHandles.size(); ++i)
            if (FHandles[i] && FHandles[i]->isVisible() &&
                QRect(FHandles[i]->mapToGlobal(QPoint(0, 0)), FHandles[i]->size()).contains(FPressGlobal)) {
                FEdges = HandleEdges[i];
                FMoving = {FHandled};
                FStart = {BoundsOf(FHandled)};
                FMode = Mode::Resizing;
                return true;
            }
    if (Event->button() == Qt::MiddleButton || (Event->button() == Qt::LeftButton && FSpaceHeld)) {
        FMode = Mode::Pan;
        FPanScroll = QPoint(FView->horizontalScrollBar()->value(), FView->verticalScrollBar()->value());
        return true;
    }
    if (Event->button() != Qt::LeftButton) return false;
    TControl* e = FWindow->ElementAt(FPressGlobal);
    const bool adding = Event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    FView->setFocus(Qt::MouseFocusReason);
    if (IsElement(e)) {
        if (adding) {
            FWindow->ToggleSelected(e);
            return true;
        }
        // Pressing an element that is already selected keeps the others selected, so a group can
        // be dragged by one of its members.
        if (!FWindow->SelectedControls().contains(e))
            FWindow->Select(e);
        else
            FWindow->SetSelection(FWindow->SelectedControls(), e);
        FMoving.clear();
        FStart.clear();
        // The bounds are taken before anything moves and at the same index as their element; Move
        // relies on both.
        for (TControl* c : MovableElements(FWindow->SelectedControls())) {
            FMoving << QPointer<TControl>(c);
            FStart << BoundsOf(c);
        }
        FMode = Mode::Pressed;
        return true;
    }
    if (auto* panel = qobject_cast<TPackagePanel*>(e)) {
        // The panel is selected at the press, so a plain click on its background leaves it
        // selected even though the band stays empty.
        if (!adding) FWindow->Select(panel);
        FBandPanel = panel;
        FMode = Mode::Band;
        return true;
    }
    return false;
}

// The band in the panel's coordinates, as ElementsIn is given it; normalized() allows drags up or
// to the left.
QRect EditGesture::BandRect(const QPoint& Global) const {
    if (!FBandPanel) return QRect();
    return QRect(FBandPanel->ScreenToClient(FPressGlobal), FBandPanel->ScreenToClient(Global)).normalized();
}

void EditGesture::Move(const QPoint& Global) {
    const QPoint delta = Global - FPressGlobal;
    switch (FMode) {
    case Mode::Pressed:
        // Tested only until the drag starts: afterwards the elements follow the mouse even back to
        // their starting place.
        if (delta.manhattanLength() < QApplication::startDragDistance()) return;
        FMode = Mode::Moving;
        [[fallthrough]];
    case Mode::Moving: {
        if (FMoving.isEmpty() || !FMoving.first()) return;
        // The first element lands on the grid; the others keep their places beside it.
        const QRect first = FStart.first();
        const QPoint to = FWindow->Snapped(first.topLeft() + delta);
        // If Snapped turns (15, 10) into (16, 8) for a first element that began at (10, 10), the
        // step is (6, -2), and an element that began at (30, 12) goes to (36, 10).
        const QPoint step = to - first.topLeft();
        for (int i = 0; i < FMoving.size(); ++i)
            if (TControl* c = FMoving[i]) {
                const QRect r = FStart[i].translated(step);
                if (BoundsOf(c) != r) c->SetBounds(r.x(), r.y(), r.width(), r.height());
            }
        FWindow->UpdateSelectionFrames();
        return;
    }
    case Mode::Band: {
        if (!FBand) FBand = new QRubberBand(QRubberBand::Rectangle, FView->Holder());
        FBand->setParent(FView->Holder());
        const QPoint a = FView->Holder()->mapFromGlobal(FPressGlobal);
        const QPoint b = FView->Holder()->mapFromGlobal(Global);
        FBand->setGeometry(QRect(a, b).normalized());
        FBand->show();
        FBand->raise();
        return;
    }
    case Mode::Resizing: {
        TControl* c = FMoving.isEmpty() ? nullptr : FMoving.first().data();
        if (!c) return;
        const QRect from = FStart.first();
        // right and bottom lie one past the last pixel, unlike QRect::right() and bottom(), so
        // right - left is the width.
        int left = from.left(), top = from.top(), right = from.left() + from.width(),
            bottom = from.top() + from.height();
        // For a handle in the middle of a side, one of the two coordinates is computed but not
        // used below.
        const QPoint corner = FWindow->Snapped(QPoint(FEdges & 1 ? left + delta.x() : right + delta.x(),
                                                      FEdges & 2 ? top + delta.y() : bottom + delta.y()));
        // The moving edge stops MinimumSize short of the fixed one: with right at 150, dragging
        // the left edge to 170 gives min(170, 142) = 142, a width of 8.
        if (FEdges & 1) left = std::min(corner.x(), right - MinimumSize);
        if (FEdges & 4) right = std::max(corner.x(), left + MinimumSize);
        if (FEdges & 2) top = std::min(corner.y(), bottom - MinimumSize);
        if (FEdges & 8) bottom = std::max(corner.y(), top + MinimumSize);
        if (BoundsOf(c) != QRect(left, top, right - left, bottom - top))
            c->SetBounds(left, top, right - left, bottom - top);
        FWindow->UpdateSelectionFrames();
        return;
    }
    case Mode::Pan:
        // The content follows the pointer: from scroll position 200, a drag of 30 to the right
        // gives 170.
        FView->horizontalScrollBar()->setValue(FPanScroll.x() - delta.x());
        FView->verticalScrollBar()->setValue(FPanScroll.y() - delta.y());
        return;
    case Mode::None: return;
    }
}

void EditGesture::Release(const QPoint& Global, Qt::KeyboardModifiers Modifiers) {
    // Active() is already false while Commit or SetSelection runs. Pressed and Pan match no branch
    // below.
    const Mode mode = std::exchange(FMode, Mode::None);
    if (mode == Mode::Moving) {
        FWindow->Commit(tr("Move"));
    } else if (mode == Mode::Resizing) {
        FWindow->Commit(tr("Resize"));
    } else if (mode == Mode::Band) {
        if (FBand) FBand->hide();
        const QRect r = BandRect(Global);
        // A QRect made from two equal points is 1 by 1, so a click without movement fails this
        // test.
        if (FBandPanel && (r.width() > 1 || r.height() > 1)) {
            QList<TControl*> hit = ElementsIn(FBandPanel, r);
            // With Ctrl or Shift the band only adds; it does not toggle as a click does. Without
            // them, a band that meets nothing keeps the selection.
            if (Modifiers & (Qt::ControlModifier | Qt::ShiftModifier)) {
                QList<TControl*> now = FWindow->SelectedControls();
                for (TControl* c : hit)
                    if (!now.contains(c)) now << c;
                FWindow->SetSelection(now);
            } else if (!hit.isEmpty()) {
                FWindow->SetSelection(hit);
            }
        }
    }
    FMoving.clear();
    FStart.clear();
}

}  // namespace studio
