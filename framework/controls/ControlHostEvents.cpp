// What a windowed control's host widget hands over: input, focus, tool tips, geometry.
// Mouse events go to the graphic child under the mouse (or the one holding the
// mouse); a windowed control keeps its mouse events.
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>

#include "framework/controls/Controls.h"
#include "framework/controls/ControlsInternal_p.h"

namespace {
using fw::CallGuarded;

// Buttons beyond these three, such as the back button, give no value: the press and release
// handlers then dispatch no mouse event for them.
std::optional<TMouseButton> ButtonOf(Qt::MouseButton B) {
    switch (B) {
    case Qt::LeftButton: return mbLeft;
    case Qt::RightButton: return mbRight;
    case Qt::MiddleButton: return mbMiddle;
    default: return std::nullopt;
    }
}
}  // namespace

// Only forgets the widget, which is already being destroyed, so nothing is deleted here. A control
// that isn't in the top-level list leaves that list unchanged.
void TWinControl::HostWidgetDestroyed() {
    FHandle = nullptr;
    auto& tops = fw::TopLevels();
    tops.erase(std::remove(tops.begin(), tops.end(), this), tops.end());
}

void TWinControl::HostResized(const QSize& Size) {
    // Stops the echo of a size the control itself is applying, or already has. For a 100 by 50
    // control, a report of 120 by 50 goes on to SetBounds, while 100 by 50 ends here.
    if (FApplyingGeometry || Size == QSize(getWidth(), getHeight())) return;
    // The window was resized from outside (the user, the window manager).
    CallGuarded([&] { TControl::SetBounds(getLeft(), getTop(), Size.width(), Size.height()); });
}

void TWinControl::HostMoved(const QPoint& Pos) {
    if (FApplyingGeometry || Pos == QPoint(getLeft(), getTop())) return;
    // The qualified call runs TControl's own SetBounds rather than an override further down; the
    // current size is passed back, so only the position changes.
    CallGuarded([&] { TControl::SetBounds(Pos.x(), Pos.y(), getWidth(), getHeight()); });
}

// Key is a reference so that a handler can change it or set it to 0, which HostKeyPress reads as
// handled.
void TWinControl::KeyDown(int& Key, TShiftState Shift) { OnKeyDown(this, Key, Shift); }

void TWinControl::KeyUp(int& Key, TShiftState Shift) { OnKeyUp(this, Key, Shift); }

void TWinControl::KeyPress(QChar& Key) { OnKeyPress(this, Key); }

void TWinControl::DoEnter() { OnEnter(this); }

void TWinControl::DoExit() { OnExit(this); }

// Returns true when the widget must not act on the key. The key goes through KeyDown first and
// then, if it has text, through KeyPress; at each stage a previewing top-level control comes
// before this one. Text may be rewritten for the widget.
bool TWinControl::HostKeyPress(QKeyEvent* Event, QString& Text) {
    // A key whose handler raised was taken by the application: the widget does
    // not act on it as well (a list would choose an item, an edit take the letter).
    bool swallowed = true;
    CallGuarded([&] {
        // A handler may destroy this control, so self is tested before each further call on it.
        QPointer<TWinControl> self(this);
        TWinControl* top = TopLevelControl();
        const bool preview = top != this && top->KeyPreviewActive();
        const TShiftState shift = fw::ShiftStateOf(Event->modifiers());
        int key = fw::QtKeyToVirtualKey(Event->key());
        if (key != 0) {
            if (preview) top->KeyDown(key, shift);
            // The same variable is handed on, so this control sees a key the preview changed, and
            // doesn't see one the preview set to 0.
            if (key != 0 && self) KeyDown(key, shift);
            if (key == 0 || !self) return;
        }
        // A key without text, such as an arrow, has no KeyPress stage and is left to the widget.
        if (Text.isEmpty()) {
            swallowed = false;
            return;
        }
        QChar ch = Text.at(0);
        if (preview) top->KeyPress(ch);
        if (!ch.isNull() && self) KeyPress(ch);
        if (ch.isNull() || !self) return;
        // Only the first character is offered to the handlers. If one turns "a" into "A", Text
        // becomes "A"; if the character is unchanged, Text keeps its full length.
        if (ch != Text.at(0)) Text = QString(ch);
        swallowed = false;
    });
    return swallowed;
}

bool TWinControl::HostKeyRelease(QKeyEvent* Event) {
    // Starts false, unlike in HostKeyPress: a release whose handler raises still reaches the
    // widget, and only a handler that sets the key to 0 keeps it back.
    bool swallowed = false;
    CallGuarded([&] {
        int key = fw::QtKeyToVirtualKey(Event->key());
        if (key == 0) return;
        KeyUp(key, fw::ShiftStateOf(Event->modifiers()));
        swallowed = key == 0;
    });
    return swallowed;
}

void TWinControl::HostFocusIn(Qt::FocusReason Reason) {
    TWinControl* top = TopLevelControl();
    // Coming back to a window whose focus did not move within it is no entry.
    if (Reason == Qt::ActiveWindowFocusReason && top->FEntered == this) return;
    // Recorded on the top-level control, shared by the controls in that window, and set before
    // DoEnter so that it holds even if the handler raises.
    top->FEntered = this;
    CallGuarded([&] { DoEnter(); });
}

void TWinControl::HostFocusOut(Qt::FocusReason Reason) {
    // Losing focus because the window was deactivated or a popup opened is no exit. FEntered stays
    // as it is, which lets HostFocusIn recognise the return to the same control.
    if (Reason == Qt::ActiveWindowFocusReason || Reason == Qt::PopupFocusReason) return;
    CallGuarded([&] { DoExit(); });
}

bool TWinControl::HostFocusNextPrev(bool Next) {
    // Stays false if SelectNext raises, so the caller is told that the focus did not move.
    bool moved = false;
    CallGuarded([&] { moved = TopLevelControl()->SelectNext(this, Next, true); });
    return moved;
}

bool TWinControl::HostToolTip(const QPoint& Pos, const QPoint& GlobalPos) {
    TControl* target = MouseTarget(Pos);
    // The nearest control with ShowHint on and a hint of its own wins, so a child without one
    // shows its parent's. Only the part before the first bar is shown: "Save|Saves the file" gives
    // "Save".
    for (TControl* c = target; c; c = c->Parent()) {
        if (c->getShowHint() && !c->getHint().isEmpty()) {
            QToolTip::showText(GlobalPos, c->getHint().section(QLatin1Char('|'), 0, 0), FHandle);
            return true;
        }
    }
    QToolTip::hideText();
    return true;
}

TControl* TWinControl::MouseTarget(const QPoint& P) {
    TControl* c = ControlAtPos(P, false, false);
    // Falls back to this control, so callers never get null and can compare the result with this
    // to tell a child's event from their own.
    return c ? c : this;
}

// Base is the widget's own handling of the event. It runs only when this control is the target; a
// press on a graphic child skips it.
void TWinControl::HostMousePress(QMouseEvent* Event, bool Double, const std::function<void()>& Base) {
    fw::NoteMousePos(Event->globalPosition().toPoint());
    const auto button = ButtonOf(Event->button());
    const QPoint p = Event->position().toPoint();
    QPointer<TWinControl> self(this);
    CallGuarded([&] {
        TControl* target = MouseTarget(p);
        if (!button) {
            if (target == this) Base();
            return;
        }
        const TShiftState shift = fw::ShiftStateOf(Event->modifiers(), Event->buttons());
        if (target != this) {
            // Set before the dispatch, so that later moves and the release go to this child even
            // when the mouse has left it.
            if (target->ControlStyle().testFlag(csCaptureMouse)) FCapture = target;
            // Children get positions relative to their own corner: a press at (50, 30) on a child
            // at (40, 20) arrives as (10, 10).
            target->DispatchMouseDown(*button, shift, p.x() - target->getLeft(), p.y() - target->getTop(), Double);
            return;
        }
        FCapture = nullptr;
        Base();
        // Base runs first and may end up destroying this control, hence the test of self.
        if (self) DispatchMouseDown(*button, shift, p.x(), p.y(), Double);
    });
    // A windowed control keeps its mouse events: they never travel on to the
    // parent's window (a right click on a child is not one on its parent).
    Event->accept();
}

void TWinControl::HostMouseMove(QMouseEvent* Event, const std::function<void()>& Base) {
    fw::NoteMousePos(Event->globalPosition().toPoint());
    const QPoint p = Event->position().toPoint();
    QPointer<TWinControl> self(this);
    CallGuarded([&] {
        // The captured child counts only while a button is down; with none held, the move goes to
        // whatever is under the mouse.
        TControl* target = (FCapture && Event->buttons() != Qt::NoButton) ? FCapture.data() : MouseTarget(p);
        const TShiftState shift = fw::ShiftStateOf(Event->modifiers(), Event->buttons());
        if (FHandle) {
            const auto shape = fw::QtCursorShape(target->getCursor());
            // A graphic child is drawn on this widget, so its cursor has to be set here. Without a
            // shape for it, or over the control itself, CursorChanged decides.
            if (target != this && shape)
                FHandle->setCursor(*shape);
            else
                CursorChanged();
        }
        if (target != this) {
            target->MouseMove(shift, p.x() - target->getLeft(), p.y() - target->getTop());
            return;
        }
        Base();
        if (self) MouseMove(shift, p.x(), p.y());
    });
    Event->accept();
}

void TWinControl::HostMouseRelease(QMouseEvent* Event, const std::function<void()>& Base) {
    fw::NoteMousePos(Event->globalPosition().toPoint());
    const auto button = ButtonOf(Event->button());
    const QPoint p = Event->position().toPoint();
    QPointer<TWinControl> self(this);
    CallGuarded([&] {
        // The target is read before the capture is cleared, so the child that took the press also
        // gets the release. Its position can then lie outside it: x 30 for a child at 40 arrives
        // as -10.
        TControl* target = FCapture ? FCapture.data() : MouseTarget(p);
        // Qt leaves the released button out of buttons(), so this is true once the last one is up.
        // With left and right held, letting go of one keeps the capture.
        if (Event->buttons() == Qt::NoButton) FCapture = nullptr;
        const TShiftState shift = fw::ShiftStateOf(Event->modifiers(), Event->buttons());
        if (target != this) {
            if (button) target->DispatchMouseUp(*button, shift, p.x() - target->getLeft(), p.y() - target->getTop());
            return;
        }
        Base();
        if (self && button) DispatchMouseUp(*button, shift, p.x(), p.y());
    });
    Event->accept();
}
