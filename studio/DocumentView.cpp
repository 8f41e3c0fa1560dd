// The document's view: its scrolling holder, the selection frames and the mouse on the document.
#include "studio/DocumentView.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>

#include "classmodel/UVisualClass.h"
#include "flow/PackagePanel.h"
#include "framework/app/Forms.h"
#include "studio/Document.h"
#include "studio/EditGesture.h"
#include "studio/MainWindow.h"
#include "studio/MemberEdit.h"

namespace studio {

DocumentView::DocumentView(MainWindow* Window) : FWindow(Window) {
    setObjectName(QStringLiteral("DocumentView"));
    setWidgetResizable(false);
    FDragWatch = new QTimer(this);
    FDragWatch->setInterval(50);
    connect(FDragWatch, &QTimer::timeout, this, [this] {
        if (fw::DragSource()) return;
        FDragWatch->stop();
        FWindow->Commit(tr("Move"));
    });
    FGesture = new EditGesture(Window, this);
    qApp->installEventFilter(this);
}

DocumentView::~DocumentView() {
    qApp->removeEventFilter(this);
    if (widget()) takeWidget();
    delete FHolder;
}

QWidget* DocumentView::Show(TForm* Form) {
    const double zoom = FZoom;
    SetZoom(1.0, nullptr);
    if (widget()) takeWidget();
    QWidget* old = FHolder;
    // The form's window sits at the corner of a holder that scrolls, so the
    // form's own position stays put.
    FHolder = new QWidget;
    FHolder->setObjectName(QStringLiteral("DocumentHolder"));
    QWidget* w = Form->Handle();
    w->setParent(FHolder);
    w->move(0, 0);
    w->show();
    FHolder->resize(Form->getWidth(), Form->getHeight());
    FSelectionFrame = new QFrame(FHolder);
    FSelectionFrame->setObjectName(QStringLiteral("SelectionFrame"));
    FSelectionFrame->setFrameShape(QFrame::Box);
    FSelectionFrame->setStyleSheet(QStringLiteral("QFrame { border: 2px dashed #1060e0; background: transparent; }"));
    FSelectionFrame->setAttribute(Qt::WA_TransparentForMouseEvents);
    FSelectionFrame->hide();
    FCurrentFrame = new QFrame(FHolder);
    FCurrentFrame->setObjectName(QStringLiteral("CurrentFrame"));
    FCurrentFrame->setFrameShape(QFrame::Box);
    FCurrentFrame->setStyleSheet(QStringLiteral("QFrame { border: 3px solid #f08000; background: transparent; }"));
    FCurrentFrame->setAttribute(Qt::WA_TransparentForMouseEvents);
    FCurrentFrame->hide();
    FMarks.clear();  // they went with the old holder
    setWidget(FHolder);
    for (TPackagePanel* p : Panels(Form)) p->Handle()->setAcceptDrops(true);
    if (zoom < 1.0) SetZoom(zoom, Form);  // the view stays as zoomed as it was
    return old;
}

void DocumentView::UpdateSelectionFrame(TControl* Selected, TForm* Document) {
    if (!FSelectionFrame) return;
    FGesture->ShowHandles(Selected);
    if (!Selected || !Document || Selected == Document) {
        FSelectionFrame->hide();
        return;
    }
    const QPoint topLeft = FHolder->mapFromGlobal(Selected->ClientToScreen(QPoint(0, 0)));
    FSelectionFrame->setGeometry(
        QRect(topLeft - QPoint(3, 3), QSize(Selected->getWidth() + 6, Selected->getHeight() + 6)));
    FSelectionFrame->raise();
    FSelectionFrame->show();
}

void DocumentView::UpdateMarks(const QList<TControl*>& Breakpoints, TControl* Current) {
    if (!FHolder) return;
    while (FMarks.size() > Breakpoints.size()) delete FMarks.takeLast();
    while (FMarks.size() < Breakpoints.size()) {
        auto* mark = new QLabel(FHolder);
        mark->setObjectName(QStringLiteral("BreakpointMark"));
        mark->setFixedSize(14, 14);
        mark->setToolTip(tr("Breakpoint: a run pauses before this flow object"));
        mark->setStyleSheet(
            QStringLiteral("QLabel { background: #d01010; border: 2px solid white; border-radius: 7px; }"));
        mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        FMarks << mark;
    }
    for (int i = 0; i < Breakpoints.size(); ++i) {
        const QPoint topLeft = FHolder->mapFromGlobal(Breakpoints[i]->ClientToScreen(QPoint(0, 0)));
        FMarks[i]->move(topLeft - QPoint(5, 5));
        FMarks[i]->raise();
        FMarks[i]->show();
    }
    if (!Current) {
        FCurrentFrame->hide();
        return;
    }
    const QPoint topLeft = FHolder->mapFromGlobal(Current->ClientToScreen(QPoint(0, 0)));
    FCurrentFrame->setGeometry(
        QRect(topLeft - QPoint(5, 5), QSize(Current->getWidth() + 10, Current->getHeight() + 10)));
    FCurrentFrame->raise();
    FCurrentFrame->show();
}

bool DocumentView::Contains(QObject* Object) const {
    auto* w = qobject_cast<QWidget*>(Object);
    // The editors the studio lays over the document are not the document.
    for (QWidget* p = w; p && p != FHolder; p = p->parentWidget())
        if (qobject_cast<MemberEditor*>(p)) return false;
    return w && FHolder && (w == FHolder || FHolder->isAncestorOf(w));
}

TControl* DocumentView::ElementAt(const QPoint& GlobalPos, TForm* Document) const {
    TControl* c = fw::FindControlAt(GlobalPos);
    // The element is the control whose parent is a package panel (members of a
    // class box select their box); a panel itself when nothing lies on it.
    for (TControl* e = c; e; e = e->Parent()) {
        if (qobject_cast<TPackagePanel*>(e->Parent())) return e;
        if (qobject_cast<TPackagePanel*>(e)) return e;
    }
    // Elsewhere, the nearest control the document holds: the parts a control
    // makes for itself (a navigator's buttons, a grid's cells) select it.
    for (TControl* e = c; e; e = e->Parent())
        if (Document && e->getOwner() == Document) return e;
    return c;
}

void DocumentView::ContextMenu(TControl* Element, const QPoint& GlobalPos) {
    auto* node = qobject_cast<TWorkFlowOBJ*>(Element);
    FWindow->Select(Element);
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* edit = menu->addAction(tr("&Edit..."));
    edit->setEnabled(!FWindow->Running());
    connect(edit, &QAction::triggered, FWindow, [w = FWindow, n = QPointer<TWorkFlowOBJ>(node)] {
        if (!n) return;
        n->OpenFlowObjectEditor(n);
        w->Commit(tr("Edit"));
    });
    menu->addSeparator();
    menu->addAction(FWindow->Action(QStringLiteral("ToggleBreakpoint")));
    menu->addAction(FWindow->Action(QStringLiteral("RunFromHere")));
    menu->popup(GlobalPos);
}

bool DocumentView::LockedMouseEvent(QMouseEvent* Event) {
    const QPoint global = Event->globalPosition().toPoint();
    if (Event->type() == QEvent::MouseButtonPress) {
        TControl* e = FWindow->ElementAt(global);
        if (Event->button() == Qt::RightButton && qobject_cast<TWorkFlowOBJ*>(e))
            ContextMenu(e, global);
        else
            FWindow->Select(e);
    }
    return true;
}

// A mouse event on the document: selection, links drawn in Link mode, runs on a
// double click, the context menu of flow objects, and the undo step of a move.
// True when the event is used up.
bool DocumentView::MouseEvent(QMouseEvent* Event) {
    const QMouseEvent* me = Event;
    const QPoint global = me->globalPosition().toPoint();
    if (FWindow->Running()) return LockedMouseEvent(Event);
    const bool linking = FWindow->Action(QStringLiteral("LinkMode"))->isChecked();
    if (me->type() == QEvent::MouseButtonPress && me->button() == Qt::RightButton) {
        TControl* e = FWindow->ElementAt(global);
        if (qobject_cast<TWorkFlowOBJ*>(e)) {
            ContextMenu(e, global);
            return true;
        }
    }
    if (!linking && FGesture->Mouse(Event)) return true;
    if (me->type() == QEvent::MouseButtonPress && me->button() == Qt::LeftButton) {
        TControl* e = FWindow->ElementAt(global);
        FWindow->Select(e);
        if (linking) {
            FLinkFrom = e;
            return true;  // no drag while linking
        }
        // The element starts a drag that keeps the mouse until the drop; the
        // move becomes an undo step when the drag is over.
        FDragWatch->start();
    } else if (me->type() == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton && linking) {
        TControl* from = FLinkFrom;
        FLinkFrom = nullptr;
        if (from) FWindow->LinkElements(from, FWindow->ElementAt(global));
        return true;
    } else if (me->type() == QEvent::MouseButtonDblClick && me->button() == Qt::LeftButton) {
        // A double click on a flow object runs from it, with the panel's own
        // trace and debug switches, and its output in the pane.
        if (qobject_cast<TWorkFlowOBJ*>(FWindow->ElementAt(global))) {
            FWindow->Select(FWindow->ElementAt(global));
            QTimer::singleShot(0, FWindow, [w = FWindow] { w->RunFromSelected(RunMode::AsStored); });
            return true;
        }
        // A class box's member row opens its editor in place.
        if (TControl* row = fw::FindControlAt(global); !linking && IsClassMember(row)) {
            QTimer::singleShot(0, FWindow, [w = FWindow, r = QPointer<TControl>(row)] {
                if (r) w->OpenMemberEditor(r);
            });
            return true;
        }
        // Other elements but class boxes (whose double click changes what they
        // show) have nothing to do on a double click: it would only reorder them.
        if (TControl* e = FWindow->ElementAt(global);
            !linking && qobject_cast<TPackagePanel*>(e ? e->Parent() : nullptr) && !qobject_cast<TVisualClass*>(e))
            return true;
    }
    if (me->type() == QEvent::MouseButtonRelease)
        QTimer::singleShot(0, FWindow, [w = FWindow] { w->Commit(tr("Move")); });
    return false;
}

// A palette entry dropped on the document: the element goes where it was dropped.
void DocumentView::DropFromPalette(QObject* Watched, QDropEvent* Event) {
    const QPoint global = static_cast<QWidget*>(Watched)->mapToGlobal(Event->position().toPoint());
    TPackagePanel* panel = nullptr;
    for (TControl* c = fw::FindControlAt(global); c && !panel; c = c->Parent()) panel = qobject_cast<TPackagePanel*>(c);
    if (!panel) panel = FWindow->CurrentPanel();
    QListWidgetItem* item = FWindow->Palette()->currentItem();
    if (!panel || !item) return;
    const QPoint local = panel->ScreenToClient(global);
    Event->acceptProposedAction();
    const int entry = item->data(Qt::UserRole).toInt();
    QTimer::singleShot(0, FWindow, [w = FWindow, entry, local, p = QPointer<TPackagePanel>(panel)] {
        if (p) w->AddPaletteItem(entry, p, local);
    });
}

bool DocumentView::eventFilter(QObject* Watched, QEvent* Event) {
    switch (Event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
        if (Contains(Watched) && MouseEvent(static_cast<QMouseEvent*>(Event))) return true;
        break;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // The document's own controls take no keys while a run is on.
        if (FWindow->Running() && Contains(Watched)) return true;
        auto* key = static_cast<QKeyEvent*>(Event);
        if (key->key() == Qt::Key_Space && !key->isAutoRepeat() && (Watched == this || Contains(Watched)))
            FGesture->SetSpaceHeld(Event->type() == QEvent::KeyPress);
        break;
    }
    case QEvent::Wheel:
        // Ctrl and the wheel zoom the view.
        if ((Watched == viewport() || Contains(Watched) || (FZoomed && Watched == FZoomed)) &&
            (static_cast<QWheelEvent*>(Event)->modifiers() & Qt::ControlModifier)) {
            const int dy = static_cast<QWheelEvent*>(Event)->angleDelta().y();
            if (dy != 0) FWindow->StepZoom(dy > 0 ? 1 : -1);
            return true;
        }
        break;
    case QEvent::MouseMove:
        if (FGesture->Active() && FGesture->Mouse(static_cast<QMouseEvent*>(Event))) return true;
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
        if (Contains(Watched) && static_cast<QDropEvent*>(Event)->source() == FWindow->Palette()) {
            static_cast<QDropEvent*>(Event)->acceptProposedAction();
            return true;
        }
        break;
    case QEvent::Drop:
        if (Contains(Watched) && static_cast<QDropEvent*>(Event)->source() == FWindow->Palette()) {
            DropFromPalette(Watched, static_cast<QDropEvent*>(Event));
            return true;
        }
        break;
    default: break;
    }
    return QScrollArea::eventFilter(Watched, Event);
}

}  // namespace studio
