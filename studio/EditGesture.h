#pragma once
// The mouse work of editing the document, as a designer does it: a click
// selects an element (Ctrl or Shift adds or takes it out), a drag past the
// system's drag distance moves the selected elements together (on the snap grid
// when it is on) and becomes one undo step, a drag on a panel's background
// draws a rubber band that selects what it meets, and a middle drag pans the
// view. A click that moves nothing changes nothing: no undo step, no modified
// mark, no change of the elements' order.

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>

class QMouseEvent;
class QRubberBand;
class QWidget;
class TControl;
class TPackagePanel;

namespace studio {

class DocumentView;
class MainWindow;

class EditGesture : public QObject {
    Q_OBJECT
public:
    EditGesture(MainWindow* Window, DocumentView* View);
    // A mouse event on the document (press, move, release); true when it is used up.
    bool Mouse(QMouseEvent* Event);
    bool Active() const { return FMode != Mode::None; }
    // While the space bar is held, a left drag pans the view as a middle drag does.
    void SetSpaceHeld(bool Held) { FSpaceHeld = Held; }
    // Puts the eight resize handles around Selected when it is the one element selected.
    void ShowHandles(TControl* Selected);
    // The handle widgets, in the order left-top, top, right-top, right, right-bottom, bottom, left-bottom, left.
    QList<QWidget*> Handles() const;

private:
    enum class Mode { None, Pressed, Moving, Band, Pan, Resizing };
    bool Press(QMouseEvent* Event);
    void Move(const QPoint& Global);
    void Release(const QPoint& Global, Qt::KeyboardModifiers Modifiers);
    QRect BandRect(const QPoint& Global) const;

    MainWindow* FWindow;
    DocumentView* FView;
    Mode FMode = Mode::None;
    QPoint FPressGlobal;
    QList<QPointer<TControl>> FMoving;
    QList<QRect> FStart;
    QPointer<TPackagePanel> FBandPanel;
    QRubberBand* FBand = nullptr;
    QPoint FPanScroll;
    QList<QPointer<QWidget>> FHandles;
    QPointer<TControl> FHandled;
    bool FSpaceHeld = false;
    int FEdges = 0;  // which edges a resize moves: 1 left, 2 top, 4 right, 8 bottom
};

}  // namespace studio
