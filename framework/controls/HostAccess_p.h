#pragma once
// This file is not part of the public interface; it may change without notice.
// The widget-side entry points of a windowed control, for fw::WidgetHost only:
// a host widget hands its Qt events to its control through these. Component
// code never includes this header.

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <functional>

#include "framework/controls/Controls.h"

namespace fw {

/// The widget-side entry points of a windowed control, for fw::WidgetHost only.
class HostAccess {
public:
    ///@{
    /// Each hands one Qt event of the host widget to the control C (see TWinControl's
    /// host entry points); Base runs W's own handler where the control lets it.
    static void Paint(TWinControl* C, QWidget* Widget, QPaintEvent* Event, bool SelfPainted) {
        C->HostPaint(Widget, Event, SelfPainted);
    }
    static void Resized(TWinControl* C, const QSize& Size) { C->HostResized(Size); }
    static void Moved(TWinControl* C, const QPoint& Pos) { C->HostMoved(Pos); }
    static void MousePress(TWinControl* C, QMouseEvent* Event, bool Double, const std::function<void()>& Base) {
        C->HostMousePress(Event, Double, Base);
    }
    static void MouseMove(TWinControl* C, QMouseEvent* Event, const std::function<void()>& Base) {
        C->HostMouseMove(Event, Base);
    }
    static void MouseRelease(TWinControl* C, QMouseEvent* Event, const std::function<void()>& Base) {
        C->HostMouseRelease(Event, Base);
    }
    static bool KeyPress(TWinControl* C, QKeyEvent* Event, QString& Text) { return C->HostKeyPress(Event, Text); }
    static bool KeyRelease(TWinControl* C, QKeyEvent* Event) { return C->HostKeyRelease(Event); }
    static void FocusIn(TWinControl* C, Qt::FocusReason Reason) { C->HostFocusIn(Reason); }
    static void FocusOut(TWinControl* C, Qt::FocusReason Reason) { C->HostFocusOut(Reason); }
    static bool FocusNextPrev(TWinControl* C, bool Next) { return C->HostFocusNextPrev(Next); }
    static bool ToolTip(TWinControl* C, const QPoint& Pos, const QPoint& GlobalPos) {
        return C->HostToolTip(Pos, GlobalPos);
    }
    static void WidgetDestroyed(TWinControl* C) { C->HostWidgetDestroyed(); }
    ///@}
};

}  // namespace fw
