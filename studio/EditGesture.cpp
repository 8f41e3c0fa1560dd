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

EditGesture::EditGesture(MainWindow* Window, DocumentView* View) : QObject(View), FWindow(Window), FView(View) {}

bool EditGesture::Mouse(QMouseEvent* Event) {
    const QPoint global = Event->globalPosition().toPoint();
    switch (Event->type()) {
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

bool EditGesture::Press(QMouseEvent* Event) {
    FPressGlobal = Event->globalPosition().toPoint();
    if (Event->button() == Qt::MiddleButton) {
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
        if (!FWindow->SelectedControls().contains(e))
            FWindow->Select(e);
        else
            FWindow->SetSelection(FWindow->SelectedControls(), e);
        FMoving.clear();
        FStart.clear();
        for (TControl* c : MovableElements(FWindow->SelectedControls())) {
            FMoving << QPointer<TControl>(c);
            FStart << BoundsOf(c);
        }
        FMode = Mode::Pressed;
        return true;
    }
    if (auto* panel = qobject_cast<TPackagePanel*>(e)) {
        if (!adding) FWindow->Select(panel);
        FBandPanel = panel;
        FMode = Mode::Band;
        return true;
    }
    return false;
}

QRect EditGesture::BandRect(const QPoint& Global) const {
    if (!FBandPanel) return QRect();
    return QRect(FBandPanel->ScreenToClient(FPressGlobal), FBandPanel->ScreenToClient(Global)).normalized();
}

void EditGesture::Move(const QPoint& Global) {
    const QPoint delta = Global - FPressGlobal;
    switch (FMode) {
    case Mode::Pressed:
        if (delta.manhattanLength() < QApplication::startDragDistance()) return;
        FMode = Mode::Moving;
        [[fallthrough]];
    case Mode::Moving: {
        if (FMoving.isEmpty() || !FMoving.first()) return;
        // The first element lands on the grid; the others keep their places beside it.
        const QRect first = FStart.first();
        const QPoint to = FWindow->Snapped(first.topLeft() + delta);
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
    case Mode::Pan:
        FView->horizontalScrollBar()->setValue(FPanScroll.x() - delta.x());
        FView->verticalScrollBar()->setValue(FPanScroll.y() - delta.y());
        return;
    case Mode::None: return;
    }
}

void EditGesture::Release(const QPoint& Global, Qt::KeyboardModifiers Modifiers) {
    const Mode mode = std::exchange(FMode, Mode::None);
    if (mode == Mode::Moving) {
        FWindow->Commit(tr("Move"));
    } else if (mode == Mode::Band) {
        if (FBand) FBand->hide();
        const QRect r = BandRect(Global);
        if (FBandPanel && (r.width() > 1 || r.height() > 1)) {
            QList<TControl*> hit = ElementsIn(FBandPanel, r);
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
