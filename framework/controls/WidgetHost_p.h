#pragma once
// This file is not part of the public interface; it may change without notice.
// The widget of a windowed control. fw::WidgetHost<W> derives from a Qt widget
// class W and hands its input, focus, resize and paint events to the owning
// TWinControl, so every windowed control behaves alike:
//
//   class TEdit : public TWinControl {
//       QWidget* CreateWidget(QWidget* Parent) override {
//           auto* w = new fw::WidgetHost<QLineEdit>(this, Parent);
//           ...connect signals...
//           return w;
//       }
//   };
//
// Qt's own look is painted first, then the control's graphic children on top.
// WidgetHost<QWidget> (the default handle) is self-painted: it shows the
// control's surface, which the control paints with its own canvas.

#include <QEvent>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QWidget>
#include <type_traits>
#include <utility>

#include "framework/controls/Controls.h"
#include "framework/controls/HostAccess_p.h"

namespace fw {

/// What every host widget knows: its control.
class HostLink {
public:
    virtual ~HostLink() = default;
    /// The control the widget belongs to (null once it let go).
    TWinControl* Control() const { return FControl; }
    /// Called by the control when it lets go of the widget.
    void Detach() { FControl = nullptr; }
    ///@{
    /// Whether the control paints the widget itself (a plain QWidget host).
    bool SelfPainted() const { return FSelfPainted; }
    void SetSelfPainted(bool Value) { FSelfPainted = Value; }
    ///@}

protected:
    ///@{
    /// The control, and whether it paints the widget.
    TWinControl* FControl = nullptr;
    bool FSelfPainted = false;
    ///@}
};

/// The control a widget belongs to, or null.
inline TWinControl* ControlOfWidget(QWidget* Widget) {
    auto* link = dynamic_cast<HostLink*>(Widget);
    return link ? link->Control() : nullptr;
}

/// The widget of a windowed control: a Qt widget W whose events go to the control
/// (through fw::HostAccess); the control keeps them, so a mouse event never
/// travels on to the parent's window.
template <class W>
class WidgetHost : public W, public HostLink {
    static_assert(std::is_base_of_v<QWidget, W>, "a host is a widget");

public:
    /// Args are passed to W's constructor after the parent widget.
    template <class... Args>
    WidgetHost(TWinControl* Control, QWidget* ParentWidget, Args&&... args)
        : W(std::forward<Args>(args)..., ParentWidget) {
        FControl = Control;
        FSelfPainted = std::is_same_v<W, QWidget>;
        if (FSelfPainted) this->setAttribute(Qt::WA_OpaquePaintEvent);
        this->setMouseTracking(true);
    }
    ~WidgetHost() override {
        if (FControl) HostAccess::WidgetDestroyed(FControl);
    }

protected:
    ///@{
    /// Qt's event handlers, handed to the control; what the control does not take goes
    /// to W's own handler.
    void paintEvent(QPaintEvent* e) override {
        if (!FSelfPainted) W::paintEvent(e);
        if (FControl) HostAccess::Paint(FControl, this, e, FSelfPainted);
    }
    void resizeEvent(QResizeEvent* e) override {
        W::resizeEvent(e);
        if (FControl) HostAccess::Resized(FControl, e->size());
    }
    void moveEvent(QMoveEvent* e) override {
        W::moveEvent(e);
        if (FControl && this->isWindow()) HostAccess::Moved(FControl, this->geometry().topLeft());
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (FControl)
            HostAccess::MousePress(FControl, e, false, [this, e] { W::mousePressEvent(e); });
        else
            W::mousePressEvent(e);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        if (FControl)
            HostAccess::MousePress(FControl, e, true, [this, e] { W::mouseDoubleClickEvent(e); });
        else
            W::mouseDoubleClickEvent(e);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (FControl)
            HostAccess::MouseMove(FControl, e, [this, e] { W::mouseMoveEvent(e); });
        else
            W::mouseMoveEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (FControl)
            HostAccess::MouseRelease(FControl, e, [this, e] { W::mouseReleaseEvent(e); });
        else
            W::mouseReleaseEvent(e);
    }
    void keyPressEvent(QKeyEvent* e) override {
        QString text = e->text();
        QPointer<QWidget> self(this);
        if (FControl && HostAccess::KeyPress(FControl, e, text)) return;
        if (!self) return;
        if (text != e->text()) {
            QKeyEvent changed(e->type(), e->key(), e->modifiers(), text, e->isAutoRepeat(),
                              static_cast<ushort>(e->count()));
            W::keyPressEvent(&changed);
            e->setAccepted(changed.isAccepted());
        } else {
            W::keyPressEvent(e);
        }
    }
    void keyReleaseEvent(QKeyEvent* e) override {
        QPointer<QWidget> self(this);
        if (FControl && HostAccess::KeyRelease(FControl, e)) return;
        if (self) W::keyReleaseEvent(e);
    }
    void focusInEvent(QFocusEvent* e) override {
        W::focusInEvent(e);
        if (FControl) HostAccess::FocusIn(FControl, e->reason());
    }
    void focusOutEvent(QFocusEvent* e) override {
        W::focusOutEvent(e);
        if (FControl) HostAccess::FocusOut(FControl, e->reason());
    }
    bool focusNextPrevChild(bool next) override {
        if (FControl && HostAccess::FocusNextPrev(FControl, next)) return true;
        return W::focusNextPrevChild(next);
    }
    bool event(QEvent* e) override {
        if (e->type() == QEvent::ToolTip && FControl) {
            auto* help = static_cast<QHelpEvent*>(e);
            if (HostAccess::ToolTip(FControl, help->pos(), help->globalPos())) return true;
        }
        return W::event(e);
    }
    ///@}
};

}  // namespace fw
