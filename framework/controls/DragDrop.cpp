// Run-time drag and drop started from code (TControl::BeginDrag).
//
// While a control drags, an application-wide event filter takes the mouse: moves
// find the control under the mouse and ask it (DragOver) whether it accepts the
// source; the release drops on an accepting target (DragDrop) and tells the
// source how it ended (DoEndDrag). Escape cancels.

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

#include "framework/controls/Controls.h"

namespace fw {
namespace {

class DragFilter : public QObject {
public:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
};

struct DragState {
    QPointer<TControl> Source;
    bool Active = false;  // past the threshold
    QPoint Start;
    int Threshold = 0;
    QPointer<TControl> Target;
    QPoint TargetLocal;
    bool Accepted = false;
    unsigned Generation = 0;  // changes whenever a drag begins or ends
    DragFilter* Filter = nullptr;
    bool CursorSet = false;
};

DragState& State() {
    static DragState s;
    return s;
}

void SetDragCursor(bool Accepted) {
    auto& s = State();
    const QCursor cursor(Accepted ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
    if (s.CursorSet) {
        QGuiApplication::changeOverrideCursor(cursor);
    } else {
        QGuiApplication::setOverrideCursor(cursor);
        s.CursorSet = true;
    }
}

// Forgets the drag and lets go of the mouse; returns the state as it was.
DragState TakeState() {
    auto& s = State();
    DragState was = s;
    if (s.Filter) {
        qApp->removeEventFilter(s.Filter);
        delete s.Filter;
    }
    if (s.CursorSet) QGuiApplication::restoreOverrideCursor();
    s.Source = nullptr;
    s.Target = nullptr;
    s.Active = false;
    s.Accepted = false;
    s.Filter = nullptr;
    s.CursorSet = false;
    ++s.Generation;
    return was;
}

void Finish(bool Drop) {
    if (!State().Source) return;
    DragState was = TakeState();
    QPointer<TControl> source = was.Source;
    QPointer<TControl> target = was.Target;
    try {
        if (Drop && was.Active && target && was.Accepted) {
            target->DragDrop(source.data(), was.TargetLocal.x(), was.TargetLocal.y());
            if (source) source->DoEndDrag(target.data(), was.TargetLocal.x(), was.TargetLocal.y());
            return;
        }
        if (was.Active && target) {
            bool accept = false;
            target->DragOver(source.data(), was.TargetLocal.x(), was.TargetLocal.y(), dsDragLeave, accept);
        }
        if (source) source->DoEndDrag(nullptr, 0, 0);
    } catch (const std::exception& e) {
        HandleException(e);
    }
}

bool DragFilter::eventFilter(QObject* Watched, QEvent* Event) {
    (void)Watched;
    // Until the mouse has moved past the threshold nothing is dragged yet: the
    // controls get their mouse events as usual (a click stays a click and a
    // double click reaches its control), and a release ends the armed drag.
    const bool armed = !State().Active;
    switch (Event->type()) {
    case QEvent::MouseMove:
        DragMoveTo(static_cast<QMouseEvent*>(Event)->globalPosition().toPoint());
        return !armed || DragActive();
    case QEvent::MouseButtonRelease:
        if (armed) {
            CancelDrag();
            return false;
        }
        DragDropAt(static_cast<QMouseEvent*>(Event)->globalPosition().toPoint());
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: return !armed;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Escape) {
            CancelDrag();
            return true;
        }
        return false;
    default: return false;
    }
}

}  // namespace

TControl* DragSource() { return State().Source; }

bool DragActive() { return State().Source && State().Active; }

TControl* DragTarget() { return State().Target; }

void DragMoveTo(const QPoint& ScreenPos) {
    auto& s = State();
    if (!s.Source) return;
    if (!s.Active) {
        const QPoint d = ScreenPos - s.Start;
        if (std::abs(d.x()) < s.Threshold && std::abs(d.y()) < s.Threshold) return;
        s.Active = true;
    }
    const unsigned generation = s.Generation;
    QPoint local;
    TControl* found = FindControlAt(ScreenPos, &local);
    try {
        if (found != s.Target) {
            if (TControl* old = s.Target) {
                bool accept = false;
                const QPoint oldLocal = old->ScreenToClient(ScreenPos);
                old->DragOver(s.Source, oldLocal.x(), oldLocal.y(), dsDragLeave, accept);
                if (s.Generation != generation) return;
            }
            s.Target = found;
            s.Accepted = false;
            if (found) {
                bool accept = false;
                found->DragOver(s.Source, local.x(), local.y(), dsDragEnter, accept);
                if (s.Generation != generation) return;
            }
        }
        s.TargetLocal = local;
        bool accept = false;
        if (s.Target) {
            s.Target->DragOver(s.Source, local.x(), local.y(), dsDragMove, accept);
            if (s.Generation != generation) return;
        }
        s.Accepted = accept;
        SetDragCursor(accept);
    } catch (const std::exception& e) {
        HandleException(e);
    }
}

void DragDropAt(const QPoint& ScreenPos) {
    auto& s = State();
    if (!s.Source) return;
    const unsigned generation = s.Generation;
    if (s.Active) DragMoveTo(ScreenPos);
    if (s.Generation != generation) return;
    Finish(true);
}

void CancelDrag() { Finish(false); }

void AbandonDrag() { TakeState(); }

}  // namespace fw

void TControl::BeginDrag(bool Immediate, int Threshold) {
    auto& s = fw::State();
    if (s.Source == this) return;
    if (s.Source) fw::CancelDrag();
    // An armed drag may still end as a click.
    if (Immediate) FClicked = false;
    s.Source = this;
    s.Active = Immediate;
    s.Start = fw::LastMouseScreenPos();
    s.Threshold = Threshold < 0 ? QApplication::startDragDistance() : Threshold;
    s.Target = nullptr;
    s.Accepted = false;
    ++s.Generation;
    if (qApp) {
        s.Filter = new fw::DragFilter;
        qApp->installEventFilter(s.Filter);
    }
    if (Immediate) fw::SetDragCursor(false);
}

bool TControl::Dragging() const { return fw::DragSource() == this; }

void TControl::EndDrag(bool Drop) {
    if (fw::DragSource() != this) return;
    fw::Finish(Drop);
}
