#pragma once
// Controls: components with a parent, bounds, visibility, mouse and keyboard.
//
// TControl        the common base; graphic controls (TGraphicControl) have no
//                 widget and are painted by their windowed parent, in z-order,
//                 on the parent's surface.
// TWinControl     owns one QWidget (its handle), created lazily through
//                 CreateWidget(); keeps its child controls in z-order and the
//                 windowed ones in tab order.
// TCustomControl  a windowed control that paints itself with its own canvas.
//
// Every windowed control keeps a surface image the size of its client area.
// A self-painted control (plain host, custom control, form) draws its whole
// look there and the widget shows it; a control whose look Qt draws (an edit,
// a button, a group box) uses a transparent surface over Qt's look, holding
// only its graphic children. Drawing outside a paint lands on the surface and
// shows at the next update.

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "framework/core/Component.h"
#include "framework/core/Events.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/Graphics.h"

class TWinControl;

namespace fw {
class HostAccess;
/// The enumerations of controls, for Qt's meta-object system.
namespace controls {
Q_NAMESPACE

/// The mouse button of a mouse notification.
enum TMouseButton { mbLeft, mbRight, mbMiddle };
Q_ENUM_NS(TMouseButton)

/// The keys and buttons held during a notification (a TShiftState holds a set of them).
enum TShiftStateItem {
    ssShift = 0x01,
    ssAlt = 0x02,
    ssCtrl = 0x04,
    ssLeft = 0x08,
    ssRight = 0x10,
    ssMiddle = 0x20,
    ssDouble = 0x40,
};
Q_DECLARE_FLAGS(TShiftState, TShiftStateItem)
Q_FLAG_NS(TShiftState)

/// The phase of a drag over a control.
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };
Q_ENUM_NS(TDragState)

/// How a control is laid out in its parent's client area.
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
Q_ENUM_NS(TAlign)

// Window borders; controls with a border (panels, memos, scroll boxes) use bsNone and bsSingle.
/// The frame of a form's window, or of a control's border.
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
Q_ENUM_NS(TFormBorderStyle)

/// The mouse cursor shown over a control.
enum TCursor {
    crSizeAll = -22,
    crHandPoint = -21,
    crHelp = -20,
    crAppStart = -19,
    crNo = -18,
    crSQLWait = -17,
    crMultiDrag = -16,
    crVSplit = -15,
    crHSplit = -14,
    crNoDrop = -13,
    crDrag = -12,
    crHourGlass = -11,
    crUpArrow = -10,
    crSizeWE = -9,
    crSizeNWSE = -8,
    crSizeNS = -7,
    crSizeNESW = -6,
    crSize = -5,
    crIBeam = -4,
    crCross = -3,
    crArrow = -2,
    crNone = -1,
    crDefault = 0,
};
Q_ENUM_NS(TCursor)

// Control style flags: what a control does by default.
/// How a control takes input and paints (a TControlStyle holds a set of them).
enum TControlStyleItem {
    csAcceptsControls = 0x01,  // may be the parent of other controls at design time
    csCaptureMouse = 0x02,     // keeps the mouse from press to release
    csClickEvents = 0x04,      // a left press and release inside makes Click()
    csDoubleClicks = 0x08,     // a left double click makes DblClick()
    csOpaque = 0x10,           // paints its whole client area (no background erase)
};
Q_DECLARE_FLAGS(TControlStyle, TControlStyleItem)

}  // namespace controls
using namespace controls;
}  // namespace fw

Q_DECLARE_OPERATORS_FOR_FLAGS(fw::controls::TShiftState)
Q_DECLARE_OPERATORS_FOR_FLAGS(fw::controls::TControlStyle)

using fw::TAlign;
using fw::TControlStyle;
using fw::TCursor;
using fw::TDragState;
using fw::TFormBorderStyle;
using TBorderStyle = fw::TFormBorderStyle;
using fw::TMouseButton;
using fw::TShiftState;
using enum fw::TAlign;
using enum fw::TControlStyleItem;
using enum fw::TCursor;
using enum fw::TDragState;
using enum fw::TFormBorderStyle;
using enum fw::TMouseButton;
using enum fw::TShiftStateItem;

/// Event types (Sender first).
using TMouseEvent = fw::Event<TObject*, TMouseButton, TShiftState, int, int>;
using TMouseMoveEvent = fw::Event<TObject*, TShiftState, int, int>;
using TDragOverEvent = fw::Event<TObject*, TObject*, int, int, TDragState, bool&>;
using TDragDropEvent = fw::Event<TObject*, TObject*, int, int>;
using TEndDragEvent = fw::Event<TObject*, TObject*, int, int>;
using TKeyEvent = fw::Event<TObject*, int&, TShiftState>;
using TKeyPressEvent = fw::Event<TObject*, QChar&>;

/// Virtual key codes as KeyDown and KeyUp give them; letters and digits are their
/// upper-case character codes.
enum : int {
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12,
    VK_PAUSE = 0x13,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    VK_F1 = 0x70,
    VK_F2 = 0x71,
    VK_F3 = 0x72,
    VK_F4 = 0x73,
    VK_F5 = 0x74,
    VK_F6 = 0x75,
    VK_F7 = 0x76,
    VK_F8 = 0x77,
    VK_F9 = 0x78,
    VK_F10 = 0x79,
    VK_F11 = 0x7A,
    VK_F12 = 0x7B,
};

namespace fw {
/// The largest width or height a control takes from its properties (a stored
/// form asking for more is refused).
inline constexpr int MaxControlSize = 32767;
/// The farthest position from its parent's origin a control takes from its properties.
inline constexpr int MaxControlPosition = 1 << 24;
/// A windowed control's drawing surface holds its whole client area up to this
/// many pixels (64 MB); a larger control's surface holds only the part that can
/// be shown.
inline constexpr qint64 MaxWholeSurfacePixels = qint64(4096) * 4096;
}  // namespace fw

/// The base of every control: bounds in its parent's client coordinates, a parent,
/// visibility, enabling, text, colour and font (with ParentColor and ParentFont),
/// mouse notifications with their events, and run-time drag and drop. A control is
/// shown only inside a windowed parent (or as a top-level window).
class TControl : public TComponent {
    Q_OBJECT
    Q_PROPERTY(int Left READ getLeft WRITE setLeft)
    Q_PROPERTY(int Top READ getTop WRITE setTop)
    Q_PROPERTY(int Width READ getWidth WRITE setWidth)
    Q_PROPERTY(int Height READ getHeight WRITE setHeight)

public:
    /// Creates a control owned by AOwner, without a parent.
    Q_INVOKABLE explicit TControl(TComponent* AOwner = nullptr);
    ~TControl() override;

    /// Bounds, in the parent's client coordinates.
    /// The properties refuse (fw::ERangeError) a size above fw::MaxControlSize or
    /// a position farther than fw::MaxControlPosition from the parent's origin.
    int getLeft() const { return FLeft; }
    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    void setLeft(int Value) { SetBounds(CheckedPosition("Left", Value), FTop, FWidth, FHeight); }
    int getTop() const { return FTop; }
    void setTop(int Value) { SetBounds(FLeft, CheckedPosition("Top", Value), FWidth, FHeight); }
    int getWidth() const { return FWidth; }
    void setWidth(int Value) { SetBounds(FLeft, FTop, CheckedSize("Width", Value), FHeight); }
    int getHeight() const { return FHeight; }
    void setHeight(int Value) { SetBounds(FLeft, FTop, FWidth, CheckedSize("Height", Value)); }
    ///@}
    /// Sets all four at once; Resize() follows unless the form is being read.
    virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    /// The bounds as a rectangle.
    TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
    /// Sets the bounds from a rectangle (as SetBounds).
    void SetBoundsRect(const TRect& R) { SetBounds(R.Left, R.Top, R.Width(), R.Height()); }

    ///@{
    /// The client area: its width and height (the control's size unless a descendant
    /// keeps borders), the area as a rectangle at 0,0, and setters that size the control
    /// so its client area gets that width or height.
    virtual int ClientWidth() const { return FWidth; }
    virtual int ClientHeight() const { return FHeight; }
    TRect ClientRect() const { return Rect(0, 0, ClientWidth(), ClientHeight()); }
    void SetClientWidth(int Value);
    void SetClientHeight(int Value);
    ///@}

    /// The parent; a control is shown only inside a parent (or as a top-level window).
    TWinControl* Parent() const { return FParent; }
    /// Moves the control into AParent's children (null takes it out), keeping its bounds.
    virtual void SetParent(TWinControl* AParent);
    bool HasParent() const override { return true; }
    TComponent* GetParentComponent() const override;
    void SetParentComponent(TComponent* Value) override;

    /// Caption and Text are the same string.
    const QString& getCaption() const { return FCaption; }
    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    void setCaption(const QString& Value);
    const QString& getText() const { return FCaption; }
    void setText(const QString& Value) { setCaption(Value); }
    ///@}

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    TColor getColor() const { return FColor; }
    void setColor(TColor Value);
    bool getParentColor() const { return FParentColor; }
    void setParentColor(bool Value);
    TFont* getFont() const { return FFont.get(); }
    /// Copies the font; ParentFont becomes false.
    void setFont(TFont* Value);
    bool getParentFont() const { return FParentFont; }
    void setParentFont(bool Value);
    ///@}

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    bool getVisible() const { return FVisible; }
    void setVisible(bool Value);
    ///@}
    /// Show on a top-level control also shows its window.
    void Show();
    /// Hides the control (Visible false).
    void Hide() { setVisible(false); }
    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    bool getEnabled() const { return FEnabled; }
    void setEnabled(bool Value);
    const QString& getHint() const { return FHint; }
    void setHint(const QString& Value);
    bool getShowHint() const { return FShowHint; }
    void setShowHint(bool Value);
    TAlign getAlign() const { return FAlign; }
    void setAlign(TAlign Value);
    TCursor getCursor() const { return FCursor; }
    void setCursor(TCursor Value);
    /// The popup menu component shown on a right click (see fw::SetPopupMenuHandler).
    TComponent* getPopupMenu() const { return FPopupMenu; }
    void setPopupMenu(TComponent* Value);
    ///@}

    /// Visible here and in every parent.
    bool Showing() const;

    ///@{
    /// How the control takes mouse input and paints (fw::TControlStyle flags).
    TControlStyle ControlStyle() const { return FControlStyle; }
    void SetControlStyle(TControlStyle Value) { FControlStyle = Value; }
    ///@}

    /// Deferred repaint of what this control covers.
    virtual void Invalidate();
    /// Immediate repaint.
    virtual void Repaint();
    /// Paints pending invalid areas now.
    virtual void Update();
    /// Repaints now (as Repaint).
    void Refresh() { Repaint(); }

    /// Z-order among the parent's controls (graphic controls stay below windowed ones).
    void BringToFront();
    /// Moves the control below its siblings (graphic controls stay below windowed ones).
    void SendToBack();

    ///@{
    /// Point conversions between the control's client coordinates and the screen or a
    /// windowed ancestor (the parent when AParent is null).
    QPoint ClientToScreen(const QPoint& P) const;
    QPoint ScreenToClient(const QPoint& P) const;
    QPoint ClientToParent(const QPoint& P, TWinControl* AParent = nullptr) const;
    QPoint ParentToClient(const QPoint& P, TWinControl* AParent = nullptr) const;
    ///@}

    /// Run-time drag and drop started from code.
    /// Immediate starts at once; otherwise once the mouse moves Threshold pixels
    /// (the system drag distance when negative).
    void BeginDrag(bool Immediate, int Threshold = -1);
    /// True while this control is the source of a drag.
    bool Dragging() const;
    /// Ends this control's drag: Drop true drops on the current target if it accepts.
    void EndDrag(bool Drop);

    /// Notifications; the defaults fire the matching events.
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    ///@{
    /// The other mouse notifications, a click (press and release inside, or Click()
    /// from code) and a double click; each fires its event.
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual void Click();
    virtual void DblClick();
    ///@}
    /// Accept starts true when OnDragOver is assigned (the handler may refuse), else false.
    virtual void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept);
    /// Something dragged was dropped on the control at X, Y; fires OnDragDrop.
    virtual void DragDrop(TObject* Source, int X, int Y);
    /// The control's drag ended over Target (null when nothing took it); fires OnEndDrag.
    virtual void DoEndDrag(TObject* Target, int X, int Y);
    /// The control's bounds changed; fires OnResize.
    virtual void Resize();
    /// Shows the popup menu at a screen point; false when there is none.
    virtual bool ShowPopup(const QPoint& ScreenPos);

    /// Event accessors, so descendants can publish the events as Q_PROPERTYs.
    TNotifyEvent getOnClick() const { return OnClick; }
    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    void setOnClick(const TNotifyEvent& E) { OnClick = E; }
    TNotifyEvent getOnDblClick() const { return OnDblClick; }
    void setOnDblClick(const TNotifyEvent& E) { OnDblClick = E; }
    TNotifyEvent getOnResize() const { return OnResize; }
    void setOnResize(const TNotifyEvent& E) { OnResize = E; }
    TMouseEvent getOnMouseDown() const { return OnMouseDown; }
    void setOnMouseDown(const TMouseEvent& E) { OnMouseDown = E; }
    TMouseEvent getOnMouseUp() const { return OnMouseUp; }
    void setOnMouseUp(const TMouseEvent& E) { OnMouseUp = E; }
    TMouseMoveEvent getOnMouseMove() const { return OnMouseMove; }
    void setOnMouseMove(const TMouseMoveEvent& E) { OnMouseMove = E; }
    TDragOverEvent getOnDragOver() const { return OnDragOver; }
    void setOnDragOver(const TDragOverEvent& E) { OnDragOver = E; }
    TDragDropEvent getOnDragDrop() const { return OnDragDrop; }
    void setOnDragDrop(const TDragDropEvent& E) { OnDragDrop = E; }
    TEndDragEvent getOnEndDrag() const { return OnEndDrag; }
    void setOnEndDrag(const TEndDragEvent& E) { OnEndDrag = E; }
    ///@}

    ///@{
    /// The control's events, fired by the notifications of the same names; published as
    /// properties by the descendants that show them.
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnResize;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;
    TEndDragEvent OnEndDrag;
    ///@}

    /// Mouse input as the windowed parent delivers it (control coordinates):
    /// capture, click and double-click rules, then the virtual notifications.
    void DispatchMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y, bool Double);
    /// Mouse release as the windowed parent delivers it (see DispatchMouseDown).
    void DispatchMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);

    void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
    /// Hooks for descendants.
    virtual void BoundsChanged() {}
    ///@{
    /// A property of the control changed; the defaults repaint where the change shows.
    virtual void TextChanged() { Invalidate(); }
    virtual void ColorChanged() { Invalidate(); }
    virtual void FontChanged() { Invalidate(); }
    virtual void VisibleChanged();
    virtual void EnabledChanged() { Invalidate(); }
    virtual void HintChanged() {}
    virtual void CursorChanged() {}
    ///@}
    /// The parent's font or colour changed and this control follows it.
    virtual void ParentFontChanged();
    /// The parent's colour changed and the control follows it (ParentColor).
    virtual void ParentColorChanged();

    /// True between a press and the release that makes it a click.
    bool FClicked = false;

private:
    static int CheckedSize(const char* Name, int Value);
    static int CheckedPosition(const char* Name, int Value);

    friend class TWinControl;
    void FontObjectChanged();
    void RequestAlign();
    bool FApplyingParentFont = false;
    /// Set by TWinControl's constructor: what the z-order code asks of every
    /// sibling, answered without a cast.
    bool FWindowed = false;

    int FLeft = 0;
    int FTop = 0;
    int FWidth = 0;
    int FHeight = 0;
    TWinControl* FParent = nullptr;
    QString FCaption;
    TColor FColor = clWindow;
    bool FParentColor = false;
    std::unique_ptr<TFont> FFont;
    bool FParentFont = true;
    bool FVisible = true;
    bool FEnabled = true;
    QString FHint;
    bool FShowHint = false;
    TAlign FAlign = alNone;
    TCursor FCursor = crDefault;
    TComponent* FPopupMenu = nullptr;
    TControlStyle FControlStyle = TControlStyle(csCaptureMouse | csClickEvents | csDoubleClicks);
};

/// A control with a window of its own (a Qt widget): it holds child controls,
/// takes the keyboard focus, paints its graphic children on its surface and lays out
/// aligned children.
class TWinControl : public TControl {
    Q_OBJECT
public:
    /// Creates a windowed control owned by AOwner; its widget is made on first use.
    Q_INVOKABLE explicit TWinControl(TComponent* AOwner = nullptr);
    ~TWinControl() override;

    /// The widget, created on first use (and with it those of the child controls).
    QWidget* Handle();
    /// True when the widget exists.
    bool HandleAllocated() const { return !FHandle.isNull(); }
    /// Destroys the widget (children's widgets with it); it is recreated on demand.
    void DestroyHandle();
    /// The widget the child controls' widgets live in (normally the handle).
    virtual QWidget* ChildContainerWidget() { return Handle(); }

    /// Moves the control, and its widget when it exists, into AParent's children.
    void SetParent(TWinControl* AParent) override;

    /// Child controls in z-order, bottom first (graphic controls before windowed ones).
    int ControlCount() const { return static_cast<int>(FControls.size()); }
    /// The child control at Index (in z-order); raises fw::ERangeError out of range.
    TControl* Controls(int Index) const;
    /// The child controls, in z-order.
    const std::vector<TControl*>& ControlList() const { return FControls; }
    /// True when Control is this control or one of its descendants.
    bool ContainsControl(const TControl* Control) const;
    /// The topmost visible child under P (client coordinates); disabled ones only
    /// when AllowDisabled; windowed children only when AllowWinControls.
    TControl* ControlAtPos(const QPoint& P, bool AllowDisabled = false, bool AllowWinControls = false) const;

    void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) const override;
    void Loaded() override;

    /// Tab order among the parent's windowed children.
    int getTabOrder() const;
    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    void setTabOrder(int Value);
    bool getTabStop() const { return FTabStop; }
    void setTabStop(bool Value);
    ///@}
    /// The windowed children in tab order.
    const std::vector<TWinControl*>& TabList() const { return FTabList; }
    /// This control's windowed descendants in tab order, depth first.
    void GetTabOrderList(std::vector<TWinControl*>& List) const;
    /// Moves the focus to the next (or previous) focusable control after Current
    /// among this control's descendants; false when none can take it.
    bool SelectNext(TWinControl* Current, bool GoForward, bool CheckTabStop = true);
    /// The top-level control this one is shown in.
    TWinControl* TopLevelControl();

    /// True when the control is shown, enabled and may take the focus.
    virtual bool CanFocus() const;
    /// Gives the control the keyboard focus (when it can take it).
    virtual void SetFocus();
    /// True when the control has the focus.
    bool Focused() const;

    /// Keyboard notifications; setting Key to 0 swallows the key.
    virtual void KeyDown(int& Key, TShiftState Shift);
    ///@{
    /// The other keyboard notifications and the focus moving in and out; each fires
    /// its event.
    virtual void KeyUp(int& Key, TShiftState Shift);
    virtual void KeyPress(QChar& Key);
    virtual void DoEnter();
    virtual void DoExit();
    ///@}
    /// A top-level control answering true sees every key of its descendants first.
    virtual bool KeyPreviewActive() const { return false; }

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    TNotifyEvent getOnEnter() const { return OnEnter; }
    void setOnEnter(const TNotifyEvent& E) { OnEnter = E; }
    TNotifyEvent getOnExit() const { return OnExit; }
    void setOnExit(const TNotifyEvent& E) { OnExit = E; }
    TKeyEvent getOnKeyDown() const { return OnKeyDown; }
    void setOnKeyDown(const TKeyEvent& E) { OnKeyDown = E; }
    TKeyEvent getOnKeyUp() const { return OnKeyUp; }
    void setOnKeyUp(const TKeyEvent& E) { OnKeyUp = E; }
    TKeyPressEvent getOnKeyPress() const { return OnKeyPress; }
    void setOnKeyPress(const TKeyPressEvent& E) { OnKeyPress = E; }
    ///@}

    ///@{
    /// The windowed control's events, fired by the notifications of the same names.
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;
    ///@}

    /// Painting. The surface is the image this control's look and its graphic
    /// children are drawn on: the client area, or for a control larger than
    /// fw::MaxWholeSurfacePixels the part of it that can be shown (inside every
    /// parent's client area, the widgets the topmost parent's widget sits in,
    /// such as a scroll area's viewport, and the screens), at SurfaceOrigin()
    /// in client coordinates. The canvas draws in client
    /// coordinates whatever part the surface holds.
    TCanvas* Canvas();
    /// The image the surface paints into (see Canvas).
    QImage& Surface();
    /// Where the surface's top-left pixel lies in client coordinates ((0, 0) when it holds the whole area).
    QPoint SurfaceOrigin() const { return FSurfaceOrigin; }
    /// The part of the client area the surface holds, in client coordinates.
    QRect VisibleClientRect() const;
    void Invalidate() override;
    void Repaint() override;
    void Update() override;
    /// Redraws the surface now without showing it (tests render it this way too).
    void PaintSurface();
    /// The widget with its children as shown, grabbed into an image.
    QImage RenderToImage();

    /// Lays out the aligned children in the client area.
    void AlignControls();

protected:
    /// Creates the widget. The default is a plain self-painted host; standard
    /// controls return an fw::WidgetHost over their Qt widget.
    virtual QWidget* CreateWidget(QWidget* ParentWidget);
    /// Called after the widget exists and has its geometry, font and visibility.
    virtual void WidgetCreated() {}
    /// Draws this control's own look on the surface (self-painted controls only):
    /// the background in Color unless csOpaque.
    virtual void PaintWindow(TCanvas* ACanvas);
    /// Applies Font and Color to the widget (font, palette).
    virtual void ApplyFontToWidget();
    /// Applies Color to the widget (palette).
    virtual void ApplyColorToWidget();
    /// Puts the widget at the control's bounds.
    virtual void ApplyWidgetGeometry();

    void BoundsChanged() override;
    ///@{
    /// The widget follows the property that changed.
    void FontChanged() override;
    void ColorChanged() override;
    void VisibleChanged() override;
    void EnabledChanged() override;
    void HintChanged() override;
    void CursorChanged() override;
    ///@}

private:
    friend class TControl;
    friend class TGraphicControl;
    friend class fw::HostAccess;

    /// Widget-side entry points, reached only by fw::WidgetHost through fw::HostAccess.
    /// Mouse entry points call Base (Qt's own handling) when the event is this
    /// control's rather than a graphic child's.
    void HostPaint(QWidget* Widget, QPaintEvent* Event, bool SelfPainted);
    void HostResized(const QSize& Size);
    void HostMoved(const QPoint& Pos);
    void HostMousePress(QMouseEvent* Event, bool Double, const std::function<void()>& Base);
    void HostMouseMove(QMouseEvent* Event, const std::function<void()>& Base);
    void HostMouseRelease(QMouseEvent* Event, const std::function<void()>& Base);
    /// True when a handler swallowed the key; Text may be changed by KeyPress.
    bool HostKeyPress(QKeyEvent* Event, QString& Text);
    bool HostKeyRelease(QKeyEvent* Event);
    void HostFocusIn(Qt::FocusReason Reason);
    void HostFocusOut(Qt::FocusReason Reason);
    bool HostFocusNextPrev(bool Next);
    bool HostToolTip(const QPoint& Pos, const QPoint& GlobalPos);
    void HostWidgetDestroyed();

    void InsertControl(TControl* AControl);
    void RemoveControl(TControl* AControl);
    void CreateHandleNow();
    void ApplyTabStop();
    void PaintGraphicChildren(QImage& Target, QPoint Origin);
    void EnsureSurface();
    void FixupTabList();
    void SurfaceCanvasChanged(TObject*);
    TControl* MouseTarget(const QPoint& P);

    QPointer<QWidget> FHandle;
    bool FCreatingHandle = false;
    std::vector<TControl*> FControls;  // z-order, bottom first: the graphic controls, then the windowed ones
    size_t FWindowedCount = 0;         // the windowed ones at the end of FControls
    std::vector<TControl*>::iterator FirstWindowed() {
        return FControls.end() - static_cast<std::ptrdiff_t>(FWindowedCount);
    }
    std::vector<TWinControl*> FTabList;
    int FTabOrder = -1;  // as read from a stored form, until the tab list is fixed up
    bool FTabStop = false;
    QImage FSurface;
    QPoint FSurfaceOrigin;
    bool FSurfaceDirty = true;
    bool FSelfPainted = true;
    bool FPainting = false;
    bool FAligning = false;
    bool FApplyingGeometry = false;
    std::unique_ptr<TCanvas> FCanvas;
    QPointer<TControl> FCapture;     // the control holding the mouse between press and release
    QPointer<TWinControl> FEntered;  // in a top-level control: the control that last got DoEnter
    Qt::FocusPolicy FNaturalFocusPolicy = Qt::NoFocus;
};

/// A control without a window: it paints on its parent's surface.
class TGraphicControl : public TControl {
    Q_OBJECT
public:
    /// Creates a graphic control owned by AOwner.
    Q_INVOKABLE explicit TGraphicControl(TComponent* AOwner = nullptr);
    ~TGraphicControl() override;

    /// Draws on the parent's surface at this control's place, clipped to its bounds.
    TCanvas* Canvas();
    /// Draws the control; runs whenever the parent paints its surface.
    virtual void Paint() {}

    /// Used by the parent's paint: the canvas aimed at Target.
    /// Draws on Target, an image of the parent's client area whose top left is
    /// at Origin in the parent's client coordinates.
    TCanvas* CanvasOn(QImage* Target, QPoint Origin = {});

private:
    std::unique_ptr<TCanvas> FCanvas;
};

/// A windowed control that paints itself (Paint), for controls of their own.
class TCustomControl : public TWinControl {
    Q_OBJECT
public:
    /// Creates a self-painted windowed control owned by AOwner.
    Q_INVOKABLE explicit TCustomControl(TComponent* AOwner = nullptr);

    /// Draws the control on Canvas(); runs on every repaint of its surface.
    virtual void Paint() {}

protected:
    void PaintWindow(TCanvas* ACanvas) override;
};

namespace fw {

/// Registers the control event types for stored forms (done on first use too).
void RegisterControlEventTypes();

/// Qt key to virtual key code (0 when there is none) and modifiers to shift state.
int QtKeyToVirtualKey(int QtKey);
/// The shift state of Qt's modifiers and buttons.
TShiftState ShiftStateOf(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons = Qt::NoButton);

/// Shows a popup menu component; installed by the menu classes. Returns true when shown.
using PopupMenuHandler = std::function<bool(TComponent* Menu, TControl* Sender, const QPoint& ScreenPos)>;
/// Installs Handler (the menu classes do).
void SetPopupMenuHandler(PopupMenuHandler Handler);

/// Errors that escape event handlers during Qt event delivery go here (the
/// application object installs its handler); the default prints the message.
/// EAbort is never reported.
void SetUnhandledExceptionHandler(std::function<void(const std::exception&)> Handler);
/// Reports E to the installed handler (EAbort is never reported).
void HandleException(const std::exception& E);
/// Runs Fn; an error that escapes goes to the unhandled-error handler (the
/// application object's), a silent abort is swallowed. Qt event delivery and Qt
/// signal handlers call events through it: an error must not unwind through Qt.
void CallGuarded(const std::function<void()>& Fn) noexcept;

/// What a control may ask of the form it is shown on: a button sets the form's
/// modal result or closes it. The form class (TForm) implements it.
class IParentForm {
public:
    /// Sets the form's modal result, as its setModalResult does.
    virtual void SetModalResultFromControl(int Result) = 0;
    /// Asks the form to close, as its Close does.
    virtual void CloseFromControl() = 0;

protected:
    ~IParentForm() = default;
};

/// The form Control is shown on (the topmost of its parents, when that is a
/// form), or null.
IParentForm* ParentFormOf(TControl* Control);

/// Drag and drop, run by the framework while a control is dragging. The mouse
/// drives it through the widgets; code and tests may drive it directly.
TControl* DragSource();
/// True once the mouse has moved past the drag threshold.
bool DragActive();  // past the threshold
/// The control under the drag that would take the drop, or null.
TControl* DragTarget();
/// Moves the drag to a screen point (drag-over notifications).
void DragMoveTo(const QPoint& ScreenPos);
/// Drops at a screen point (drag-drop and end-drag notifications).
void DragDropAt(const QPoint& ScreenPos);
/// Cancels the drag (end-drag with no target).
void CancelDrag();
/// Forgets the drag without telling anyone (its source is being destroyed).
void AbandonDrag();
/// The control under a screen point among shown top-level controls (graphic
/// controls included, topmost first); Local receives the point in its coordinates.
TControl* FindControlAt(const QPoint& ScreenPos, QPoint* Local = nullptr);

/// Where the last mouse event happened, in screen coordinates.
QPoint LastMouseScreenPos();

}  // namespace fw
