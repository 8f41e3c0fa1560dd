#pragma once
// More standard controls: panel, radio group, image, shape, bevel, splitter and
// scroll box. The panel, image, shape and bevel draw themselves with the canvas
// by the canvas's pixel rules; the radio group and scroll box are built on Qt widgets.

#include <QPointer>
#include <memory>
#include <vector>

#include "framework/stdctrls/StdCtrls.h"

class QRadioButton;
class QScrollBar;

/// The enumerations of the extra controls, for Qt's meta-object system.
namespace fw::extctrls {
Q_NAMESPACE

/// The bevel of a panel's inner or outer edge.
enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
Q_ENUM_NS(TBevelCut)

/// The figure a shape draws.
enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };
Q_ENUM_NS(TShapeType)

/// What a bevel draws: a box, a frame or one line.
enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
Q_ENUM_NS(TBevelShape)

/// Whether a bevel is sunken or raised.
enum TBevelStyle { bsLowered, bsRaised };
Q_ENUM_NS(TBevelStyle)

}  // namespace fw::extctrls

using fw::extctrls::TBevelCut;
using fw::extctrls::TBevelShape;
using fw::extctrls::TBevelStyle;
using fw::extctrls::TShapeType;
using enum fw::extctrls::TBevelCut;
using enum fw::extctrls::TShapeType;
using enum fw::extctrls::TBevelShape;
using enum fw::extctrls::TBevelStyle;

namespace fw {
/// Draws Width nested one-pixel frames inside Rect: top and left in TopColor,
/// bottom and right in BottomColor; Rect shrinks by Width on every side.
void Frame3D(TCanvas* Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, int Width);
}  // namespace fw

/// A panel: a self-painted container with a caption and bevels.
class TPanel : public TCustomControl {
    Q_OBJECT
    Q_PROPERTY(fw::controls::TAlign Align READ getAlign WRITE setAlign)
    Q_CLASSINFO("default:Align", "alNone")
    Q_PROPERTY(fw::stdctrls::TAlignment Alignment READ getAlignment WRITE setAlignment)
    Q_CLASSINFO("default:Alignment", "taCenter")
    Q_PROPERTY(fw::extctrls::TBevelCut BevelInner READ getBevelInner WRITE setBevelInner)
    Q_CLASSINFO("default:BevelInner", "bvNone")
    Q_PROPERTY(fw::extctrls::TBevelCut BevelOuter READ getBevelOuter WRITE setBevelOuter)
    Q_CLASSINFO("default:BevelOuter", "bvRaised")
    Q_PROPERTY(int BevelWidth READ getBevelWidth WRITE setBevelWidth)
    Q_CLASSINFO("default:BevelWidth", "1")
    Q_PROPERTY(fw::controls::TFormBorderStyle BorderStyle READ getBorderStyle WRITE setBorderStyle)
    Q_CLASSINFO("default:BorderStyle", "bsNone")
    Q_PROPERTY(int BorderWidth READ getBorderWidth WRITE setBorderWidth)
    Q_CLASSINFO("default:BorderWidth", "0")
    Q_PROPERTY(QString Caption READ getCaption WRITE setCaption)
    Q_CLASSINFO("default:Caption", "")
    Q_PROPERTY(TColor Color READ getColor WRITE setColor)
    Q_CLASSINFO("default:Color", "clBtnFace")
    Q_PROPERTY(bool Enabled READ getEnabled WRITE setEnabled)
    Q_CLASSINFO("default:Enabled", "True")
    Q_PROPERTY(TFont* Font READ getFont WRITE setFont)
    Q_PROPERTY(QString Hint READ getHint WRITE setHint)
    Q_CLASSINFO("default:Hint", "")
    Q_PROPERTY(bool ParentColor READ getParentColor WRITE setParentColor)
    Q_CLASSINFO("default:ParentColor", "False")
    Q_PROPERTY(bool ParentFont READ getParentFont WRITE setParentFont)
    Q_CLASSINFO("default:ParentFont", "True")
    Q_PROPERTY(TComponent* PopupMenu READ getPopupMenu WRITE setPopupMenu)
    Q_PROPERTY(bool ShowHint READ getShowHint WRITE setShowHint)
    Q_CLASSINFO("default:ShowHint", "False")
    Q_PROPERTY(int TabOrder READ getTabOrder WRITE setTabOrder)
    Q_PROPERTY(bool TabStop READ getTabStop WRITE setTabStop)
    Q_CLASSINFO("default:TabStop", "False")
    Q_PROPERTY(bool Visible READ getVisible WRITE setVisible)
    Q_CLASSINFO("default:Visible", "True")
    Q_PROPERTY(TNotifyEvent OnClick READ getOnClick WRITE setOnClick)
    Q_PROPERTY(TNotifyEvent OnDblClick READ getOnDblClick WRITE setOnDblClick)
    Q_PROPERTY(TDragDropEvent OnDragDrop READ getOnDragDrop WRITE setOnDragDrop)
    Q_PROPERTY(TDragOverEvent OnDragOver READ getOnDragOver WRITE setOnDragOver)
    Q_PROPERTY(TEndDragEvent OnEndDrag READ getOnEndDrag WRITE setOnEndDrag)
    Q_PROPERTY(TNotifyEvent OnEnter READ getOnEnter WRITE setOnEnter)
    Q_PROPERTY(TNotifyEvent OnExit READ getOnExit WRITE setOnExit)
    Q_PROPERTY(TMouseEvent OnMouseDown READ getOnMouseDown WRITE setOnMouseDown)
    Q_PROPERTY(TMouseMoveEvent OnMouseMove READ getOnMouseMove WRITE setOnMouseMove)
    Q_PROPERTY(TMouseEvent OnMouseUp READ getOnMouseUp WRITE setOnMouseUp)
    Q_PROPERTY(TNotifyEvent OnResize READ getOnResize WRITE setOnResize)

public:
    /// Creates a panel owned by AOwner.
    Q_INVOKABLE explicit TPanel(TComponent* AOwner = nullptr);

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    TAlignment getAlignment() const { return FAlignment; }
    void setAlignment(TAlignment Value);
    TBevelCut getBevelInner() const { return FBevelInner; }
    void setBevelInner(TBevelCut Value);
    TBevelCut getBevelOuter() const { return FBevelOuter; }
    void setBevelOuter(TBevelCut Value);
    int getBevelWidth() const { return FBevelWidth; }
    void setBevelWidth(int Value);
    TBorderStyle getBorderStyle() const { return FBorderStyle; }
    void setBorderStyle(TBorderStyle Value);
    int getBorderWidth() const { return FBorderWidth; }
    void setBorderWidth(int Value);
    ///@}

    /// Bevels, background and the caption, centred vertically.
    void Paint() override;

private:
    TAlignment FAlignment = taCenter;
    TBevelCut FBevelInner = bvNone;
    TBevelCut FBevelOuter = bvRaised;
    int FBevelWidth = 1;
    TBorderStyle FBorderStyle = bsNone;
    int FBorderWidth = 0;
};

/// A group of radio buttons made from Items; ItemIndex is the one checked (-1 for none).
class TRadioGroup : public TWinControl {
    Q_OBJECT
    Q_PROPERTY(fw::controls::TAlign Align READ getAlign WRITE setAlign)
    Q_CLASSINFO("default:Align", "alNone")
    Q_PROPERTY(QString Caption READ getCaption WRITE setCaption)
    Q_CLASSINFO("default:Caption", "")
    Q_PROPERTY(TColor Color READ getColor WRITE setColor)
    Q_CLASSINFO("default:Color", "clBtnFace")
    Q_PROPERTY(int Columns READ getColumns WRITE setColumns)
    Q_CLASSINFO("default:Columns", "1")
    Q_PROPERTY(bool Enabled READ getEnabled WRITE setEnabled)
    Q_CLASSINFO("default:Enabled", "True")
    Q_PROPERTY(TFont* Font READ getFont WRITE setFont)
    Q_PROPERTY(QString Hint READ getHint WRITE setHint)
    Q_CLASSINFO("default:Hint", "")
    Q_PROPERTY(int ItemIndex READ getItemIndex WRITE setItemIndex)
    Q_CLASSINFO("default:ItemIndex", "-1")
    Q_PROPERTY(TStrings* Items READ getItems WRITE setItems)
    Q_PROPERTY(bool ParentColor READ getParentColor WRITE setParentColor)
    Q_CLASSINFO("default:ParentColor", "True")
    Q_PROPERTY(bool ParentFont READ getParentFont WRITE setParentFont)
    Q_CLASSINFO("default:ParentFont", "True")
    Q_PROPERTY(TComponent* PopupMenu READ getPopupMenu WRITE setPopupMenu)
    Q_PROPERTY(bool ShowHint READ getShowHint WRITE setShowHint)
    Q_CLASSINFO("default:ShowHint", "False")
    Q_PROPERTY(int TabOrder READ getTabOrder WRITE setTabOrder)
    Q_PROPERTY(bool TabStop READ getTabStop WRITE setTabStop)
    Q_CLASSINFO("default:TabStop", "True")
    Q_PROPERTY(bool Visible READ getVisible WRITE setVisible)
    Q_CLASSINFO("default:Visible", "True")
    Q_PROPERTY(TNotifyEvent OnClick READ getOnClick WRITE setOnClick)
    Q_PROPERTY(TNotifyEvent OnEnter READ getOnEnter WRITE setOnEnter)
    Q_PROPERTY(TNotifyEvent OnExit READ getOnExit WRITE setOnExit)

public:
    /// Creates an empty radio group owned by AOwner.
    Q_INVOKABLE explicit TRadioGroup(TComponent* AOwner = nullptr);
    ~TRadioGroup() override;

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    int getColumns() const { return FColumns; }
    /// 1 to 16.
    void setColumns(int Value);
    int getItemIndex() const { return FItemIndex; }
    /// Selecting another item runs OnClick (not while the form is being read).
    void setItemIndex(int Value);
    TStrings* getItems() const { return FItems.get(); }
    void setItems(TStrings* Value) { FItems->Assign(Value); }
    ///@}

    /// The radio buttons shown (empty until the widget exists), in item order.
    std::vector<QRadioButton*> Buttons() const;
    void Loaded() override;

protected:
    QWidget* CreateWidget(QWidget* ParentWidget) override;
    void WidgetCreated() override;
    void TextChanged() override;
    void FontChanged() override;
    void BoundsChanged() override;

private:
    void ItemsChanged();
    void RebuildButtons();
    void ArrangeButtons();
    void ApplyChecks();

    std::unique_ptr<TStringList> FItems;
    std::vector<QPointer<QRadioButton>> FButtons;
    int FColumns = 1;
    int FItemIndex = -1;
};

/// An image: draws its Picture, stretched or centred as set.
class TImage : public TGraphicControl {
    Q_OBJECT
    Q_PROPERTY(fw::controls::TAlign Align READ getAlign WRITE setAlign)
    Q_CLASSINFO("default:Align", "alNone")
    Q_PROPERTY(bool AutoSize READ getAutoSize WRITE setAutoSize)
    Q_CLASSINFO("default:AutoSize", "False")
    Q_PROPERTY(bool Center READ getCenter WRITE setCenter)
    Q_CLASSINFO("default:Center", "False")
    Q_PROPERTY(bool Enabled READ getEnabled WRITE setEnabled)
    Q_CLASSINFO("default:Enabled", "True")
    Q_PROPERTY(QString Hint READ getHint WRITE setHint)
    Q_CLASSINFO("default:Hint", "")
    Q_PROPERTY(TPicture* Picture READ getPicture WRITE setPicture)
    Q_PROPERTY(TComponent* PopupMenu READ getPopupMenu WRITE setPopupMenu)
    Q_PROPERTY(bool ShowHint READ getShowHint WRITE setShowHint)
    Q_CLASSINFO("default:ShowHint", "False")
    Q_PROPERTY(bool Stretch READ getStretch WRITE setStretch)
    Q_CLASSINFO("default:Stretch", "False")
    Q_PROPERTY(bool Transparent READ getTransparent WRITE setTransparent)
    Q_CLASSINFO("default:Transparent", "False")
    Q_PROPERTY(bool Visible READ getVisible WRITE setVisible)
    Q_CLASSINFO("default:Visible", "True")
    Q_PROPERTY(TNotifyEvent OnClick READ getOnClick WRITE setOnClick)
    Q_PROPERTY(TNotifyEvent OnDblClick READ getOnDblClick WRITE setOnDblClick)
    Q_PROPERTY(TDragDropEvent OnDragDrop READ getOnDragDrop WRITE setOnDragDrop)
    Q_PROPERTY(TDragOverEvent OnDragOver READ getOnDragOver WRITE setOnDragOver)
    Q_PROPERTY(TMouseEvent OnMouseDown READ getOnMouseDown WRITE setOnMouseDown)
    Q_PROPERTY(TMouseMoveEvent OnMouseMove READ getOnMouseMove WRITE setOnMouseMove)
    Q_PROPERTY(TMouseEvent OnMouseUp READ getOnMouseUp WRITE setOnMouseUp)

public:
    /// Creates an empty image owned by AOwner.
    Q_INVOKABLE explicit TImage(TComponent* AOwner = nullptr);
    ~TImage() override;

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    bool getAutoSize() const { return FAutoSize; }
    void setAutoSize(bool Value);
    bool getCenter() const { return FCenter; }
    void setCenter(bool Value);
    /// The picture, with whatever was drawn on the canvas.
    TPicture* getPicture() const;
    void setPicture(TPicture* Value) { FPicture->Assign(Value); }
    bool getStretch() const { return FStretch; }
    void setStretch(bool Value);
    bool getTransparent() const { return FTransparent; }
    void setTransparent(bool Value);
    ///@}

    /// Draws onto the picture (an empty picture first becomes a white image of
    /// the control's size); what is drawn shows at the next paint.
    TCanvas* Canvas();
    void Paint() override;

private:
    void PictureChanged();
    void SyncPicture() const;

    std::unique_ptr<TPicture> FPicture;
    std::unique_ptr<TBitmap> FDrawing;  // the canvas's image, once Canvas() was asked for
    mutable bool FDrawingNewer = false;
    mutable bool FSyncing = false;
    bool FAutoSize = false;
    bool FCenter = false;
    bool FStretch = false;
    bool FTransparent = false;
};

/// A shape (rectangle, ellipse and the like) drawn with its Pen and Brush.
class TShape : public TGraphicControl {
    Q_OBJECT
    Q_PROPERTY(fw::controls::TAlign Align READ getAlign WRITE setAlign)
    Q_CLASSINFO("default:Align", "alNone")
    Q_PROPERTY(TBrush* Brush READ getBrush WRITE setBrush)
    Q_PROPERTY(bool Enabled READ getEnabled WRITE setEnabled)
    Q_CLASSINFO("default:Enabled", "True")
    Q_PROPERTY(TPen* Pen READ getPen WRITE setPen)
    Q_PROPERTY(fw::extctrls::TShapeType Shape READ getShape WRITE setShape)
    Q_CLASSINFO("default:Shape", "stRectangle")
    Q_PROPERTY(bool Visible READ getVisible WRITE setVisible)
    Q_CLASSINFO("default:Visible", "True")
    Q_PROPERTY(TDragDropEvent OnDragDrop READ getOnDragDrop WRITE setOnDragDrop)
    Q_PROPERTY(TDragOverEvent OnDragOver READ getOnDragOver WRITE setOnDragOver)
    Q_PROPERTY(TMouseEvent OnMouseDown READ getOnMouseDown WRITE setOnMouseDown)
    Q_PROPERTY(TMouseMoveEvent OnMouseMove READ getOnMouseMove WRITE setOnMouseMove)
    Q_PROPERTY(TMouseEvent OnMouseUp READ getOnMouseUp WRITE setOnMouseUp)

public:
    /// Creates a rectangle shape owned by AOwner.
    Q_INVOKABLE explicit TShape(TComponent* AOwner = nullptr);
    ~TShape() override;

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    TBrush* getBrush() const { return FBrush.get(); }
    void setBrush(TBrush* Value) { FBrush->Assign(Value); }
    TPen* getPen() const { return FPen.get(); }
    void setPen(TPen* Value) { FPen->Assign(Value); }
    TShapeType getShape() const { return FShape; }
    void setShape(TShapeType Value);
    ///@}

    void Paint() override;

private:
    std::unique_ptr<TPen> FPen;
    std::unique_ptr<TBrush> FBrush;
    TShapeType FShape = stRectangle;
};

/// A bevel: a sunken or raised frame or line.
class TBevel : public TGraphicControl {
    Q_OBJECT
    Q_PROPERTY(fw::controls::TAlign Align READ getAlign WRITE setAlign)
    Q_CLASSINFO("default:Align", "alNone")
    Q_PROPERTY(fw::extctrls::TBevelShape Shape READ getShape WRITE setShape)
    Q_CLASSINFO("default:Shape", "bsBox")
    Q_PROPERTY(fw::extctrls::TBevelStyle Style READ getStyle WRITE setStyle)
    Q_CLASSINFO("default:Style", "bsLowered")
    Q_PROPERTY(bool Visible READ getVisible WRITE setVisible)
    Q_CLASSINFO("default:Visible", "True")

public:
    /// Creates a bevel owned by AOwner.
    Q_INVOKABLE explicit TBevel(TComponent* AOwner = nullptr);

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    TBevelShape getShape() const { return FShape; }
    void setShape(TBevelShape Value);
    TBevelStyle getStyle() const { return FStyle; }
    void setStyle(TBevelStyle Value);
    ///@}

    void Paint() override;

private:
    TBevelShape FShape = bsBox;
    TBevelStyle FStyle = bsLowered;
};

/// Resizes the aligned control next to it when dragged.
class TSplitter : public TGraphicControl {
    Q_OBJECT
    Q_PROPERTY(fw::controls::TAlign Align READ getAlign WRITE setAlign)
    Q_CLASSINFO("default:Align", "alLeft")
    Q_PROPERTY(bool Beveled READ getBeveled WRITE setBeveled)
    Q_CLASSINFO("default:Beveled", "False")
    Q_PROPERTY(TColor Color READ getColor WRITE setColor)
    Q_CLASSINFO("default:Color", "clBtnFace")
    Q_PROPERTY(int MinSize READ getMinSize WRITE setMinSize)
    Q_CLASSINFO("default:MinSize", "30")
    Q_PROPERTY(bool ParentColor READ getParentColor WRITE setParentColor)
    Q_CLASSINFO("default:ParentColor", "True")
    Q_PROPERTY(bool Visible READ getVisible WRITE setVisible)
    Q_CLASSINFO("default:Visible", "True")
    Q_PROPERTY(TNotifyEvent OnMoved READ getOnMoved WRITE setOnMoved)

public:
    /// Creates a splitter owned by AOwner.
    Q_INVOKABLE explicit TSplitter(TComponent* AOwner = nullptr);

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    bool getBeveled() const { return FBeveled; }
    void setBeveled(bool Value);
    int getMinSize() const { return FMinSize; }
    void setMinSize(int Value);
    ///@}

    /// The control the splitter resizes: the one with the same alignment that
    /// touches it on the side it is aligned to; null when there is none.
    TControl* ResizedControl() const;

    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    TNotifyEvent getOnMoved() const { return OnMoved; }
    void setOnMoved(const TNotifyEvent& E) { OnMoved = E; }
    ///@}
    /// Fires after the user moved the splitter.
    TNotifyEvent OnMoved;

protected:
    void BoundsChanged() override;

private:
    void ApplyCursor();

    bool FBeveled = false;
    int FMinSize = 30;
    QPointer<TControl> FDragged;
    QPoint FDownAt;  // in the parent's coordinates
    int FStartSize = 0;
};

/// A windowed container that scrolls its child controls when they do not fit, by
/// moving them, so graphic children scroll with the windowed ones.
class TScrollBox : public TWinControl {
    Q_OBJECT
    Q_PROPERTY(fw::controls::TAlign Align READ getAlign WRITE setAlign)
    Q_CLASSINFO("default:Align", "alNone")
    Q_PROPERTY(bool AutoScroll READ getAutoScroll WRITE setAutoScroll)
    Q_CLASSINFO("default:AutoScroll", "True")
    Q_PROPERTY(fw::controls::TFormBorderStyle BorderStyle READ getBorderStyle WRITE setBorderStyle)
    Q_CLASSINFO("default:BorderStyle", "bsSingle")
    Q_PROPERTY(TColor Color READ getColor WRITE setColor)
    Q_CLASSINFO("default:Color", "clBtnFace")
    Q_PROPERTY(bool Enabled READ getEnabled WRITE setEnabled)
    Q_CLASSINFO("default:Enabled", "True")
    Q_PROPERTY(TFont* Font READ getFont WRITE setFont)
    Q_PROPERTY(bool ParentColor READ getParentColor WRITE setParentColor)
    Q_CLASSINFO("default:ParentColor", "True")
    Q_PROPERTY(bool ParentFont READ getParentFont WRITE setParentFont)
    Q_CLASSINFO("default:ParentFont", "True")
    Q_PROPERTY(TComponent* PopupMenu READ getPopupMenu WRITE setPopupMenu)
    Q_PROPERTY(int TabOrder READ getTabOrder WRITE setTabOrder)
    Q_PROPERTY(bool TabStop READ getTabStop WRITE setTabStop)
    Q_CLASSINFO("default:TabStop", "False")
    Q_PROPERTY(bool Visible READ getVisible WRITE setVisible)
    Q_CLASSINFO("default:Visible", "True")
    Q_PROPERTY(TNotifyEvent OnClick READ getOnClick WRITE setOnClick)
    Q_PROPERTY(TNotifyEvent OnDblClick READ getOnDblClick WRITE setOnDblClick)
    Q_PROPERTY(TMouseEvent OnMouseDown READ getOnMouseDown WRITE setOnMouseDown)
    Q_PROPERTY(TMouseMoveEvent OnMouseMove READ getOnMouseMove WRITE setOnMouseMove)
    Q_PROPERTY(TMouseEvent OnMouseUp READ getOnMouseUp WRITE setOnMouseUp)
    Q_PROPERTY(TNotifyEvent OnResize READ getOnResize WRITE setOnResize)

public:
    /// Creates an empty scroll box owned by AOwner.
    Q_INVOKABLE explicit TScrollBox(TComponent* AOwner = nullptr);
    ~TScrollBox() override;

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    bool getAutoScroll() const { return FAutoScroll; }
    void setAutoScroll(bool Value);
    TBorderStyle getBorderStyle() const { return FBorderStyle; }
    void setBorderStyle(TBorderStyle Value);
    ///@}

    int ClientWidth() const override;
    int ClientHeight() const override;

    /// Scroll positions (pixels scrolled from the top-left).
    int HorzPosition() const { return FScrollPos.x(); }
    /// The vertical scroll position.
    int VertPosition() const { return FScrollPos.y(); }
    /// The scrollable extent: the children's right and bottom edges, unscrolled.
    QSize ScrollRange() const;
    /// Scrolls to X, Y (clamped to the scroll range).
    void SetScrollPosition(int X, int Y);
    /// Scrolls so that Control is fully visible, where it can be.
    void ScrollInView(TControl* Control);
    /// Recomputes the range and the scroll bars after children moved or resized;
    /// painting does it too.
    void UpdateScrollBars();

    void Loaded() override;

protected:
    QWidget* CreateWidget(QWidget* ParentWidget) override;
    void PaintWindow(TCanvas* ACanvas) override;
    void BoundsChanged() override;

private:
    void ScrollBy(int DX, int DY);
    void PlaceBars();

    bool FAutoScroll = true;
    TBorderStyle FBorderStyle = bsSingle;
    QPoint FScrollPos;
    bool FShowH = false;
    bool FShowV = false;
    bool FUpdating = false;
    QPointer<QScrollBar> FHBar;
    QPointer<QScrollBar> FVBar;
};
