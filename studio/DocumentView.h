#pragma once
// The document's view in the main window: the document's own window at the
// corner of a holder that scrolls, the frame around the selected element, and
// the mouse work on the document: selection, links drawn in Link mode, runs on
// a double click, palette entries dropped onto a panel, and the undo step of a
// move. It acts through the main window's public operations.

#include <QList>
#include <QPointer>
#include <QScrollArea>

class QDropEvent;
class QFrame;
class QMouseEvent;
class QTimer;
class TControl;
class TForm;

namespace studio {

class EditGesture;
class MainWindow;

class DocumentView : public QScrollArea {
    Q_OBJECT
public:
    explicit DocumentView(MainWindow* Window);
    ~DocumentView() override;

    // Shows Form's window (the view does not own the form). The holder of the
    // form shown before is handed back for the caller to delete after that form.
    QWidget* Show(TForm* Form);
    QWidget* Holder() const { return FHolder; }
    EditGesture* Gesture() const { return FGesture; }
    // Frames Selected (nothing for null or the form itself).
    void UpdateSelectionFrame(TControl* Selected, TForm* Document);
    // Marks the flow objects with a breakpoint, and the one a paused run is at.
    void UpdateMarks(const QList<TControl*>& Breakpoints, TControl* Current);
    // Sizes the holder to the form's window and everything on it, so every part
    // can be scrolled to (ViewZoom.cpp).
    void FitToDocument(TForm* Form);
    // Zoom (ViewZoom.cpp). At 1 the document itself is shown and edited; below 1
    // the view shows a picture of it at that scale to find one's way (a click
    // there goes back to 1 at the clicked point). Zooms are kept between 0.05 and 1.
    double Zoom() const { return FZoom; }
    void SetZoom(double Zoom, TForm* Form);
    // The zoom at which the whole document fits the view (at most 1).
    double FitZoom(TForm* Form) const;
    // One step of the zoom levels in (Steps > 0) or out.
    void StepZoom(int Steps, TForm* Form);
    // Draws the picture again after the document changed.
    void RefreshZoomed(TForm* Form);
    // Whether Object is a widget of the shown document.
    bool Contains(QObject* Object) const;
    // The element under a point of the screen, or the panel there.
    TControl* ElementAt(const QPoint& GlobalPos, TForm* Document) const;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    bool MouseEvent(QMouseEvent* Event);
    // While a run is on, the document takes no input: a click only selects.
    bool LockedMouseEvent(QMouseEvent* Event);
    void ContextMenu(TControl* Element, const QPoint& GlobalPos);
    void DropFromPalette(QObject* Watched, QDropEvent* Event);

    MainWindow* FWindow;
    QWidget* FHolder = nullptr;
    QFrame* FSelectionFrame = nullptr;
    QFrame* FCurrentFrame = nullptr;
    QList<QWidget*> FMarks;
    QPointer<TControl> FLinkFrom;
    // Watches a drag of the framework (which takes the mouse until the drop) for its end.
    QTimer* FDragWatch = nullptr;
    EditGesture* FGesture = nullptr;
    double FZoom = 1.0;
    QPointer<QWidget> FZoomed;  // the picture shown below 1
    QPointer<TForm> FZoomedForm;
};

}  // namespace studio
