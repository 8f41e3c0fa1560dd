#pragma once
// The page control with its tab sheets, and the up-down buttons.

#include <QPointer>
#include <vector>

#include "framework/stdctrls/StdCtrls.h"

class QTabWidget;

/// The enumerations of the common controls (page control, up-down), for Qt's meta-object system.
namespace fw::comctrls {
Q_NAMESPACE

/// Where a page control's tabs sit.
enum TTabPosition { tpTop, tpBottom, tpLeft, tpRight };
Q_ENUM_NS(TTabPosition)

/// On which side of its associated control an up-down sits.
enum TUDAlignButton { udLeft, udRight };
Q_ENUM_NS(TUDAlignButton)

/// Whether an up-down's arrows point left and right or up and down.
enum TUDOrientation { udHorizontal, udVertical };
Q_ENUM_NS(TUDOrientation)

/// Which arrow of an up-down was clicked.
enum TUDBtnType { btNext, btPrev };
Q_ENUM_NS(TUDBtnType)

}  // namespace fw::comctrls

using fw::comctrls::TTabPosition;
using fw::comctrls::TUDAlignButton;
using fw::comctrls::TUDBtnType;
using fw::comctrls::TUDOrientation;
using enum fw::comctrls::TTabPosition;
using enum fw::comctrls::TUDAlignButton;
using enum fw::comctrls::TUDOrientation;
using enum fw::comctrls::TUDBtnType;

using TTabChangingEvent = fw::Event<TObject*, bool&>;
using TUDClickEvent = fw::Event<TObject*, TUDBtnType>;
using TUDChangingEvent = fw::Event<TObject*, bool&>;

class TPageControl;

/// One page of a page control; its parent is the page control, which sizes it.
class TTabSheet : public TWinControl {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ getCaption WRITE setCaption)
    Q_CLASSINFO("default:Caption", "")
    Q_PROPERTY(bool Enabled READ getEnabled WRITE setEnabled)
    Q_CLASSINFO("default:Enabled", "True")
    Q_PROPERTY(TFont* Font READ getFont WRITE setFont)
    Q_PROPERTY(QString Hint READ getHint WRITE setHint)
    Q_CLASSINFO("default:Hint", "")
    Q_PROPERTY(int ImageIndex READ getImageIndex WRITE setImageIndex)
    Q_CLASSINFO("default:ImageIndex", "0")
    Q_PROPERTY(bool ParentFont READ getParentFont WRITE setParentFont)
    Q_CLASSINFO("default:ParentFont", "True")
    Q_PROPERTY(TComponent* PopupMenu READ getPopupMenu WRITE setPopupMenu)
    Q_PROPERTY(bool ShowHint READ getShowHint WRITE setShowHint)
    Q_CLASSINFO("default:ShowHint", "False")
    Q_PROPERTY(bool TabVisible READ getTabVisible WRITE setTabVisible)
    Q_CLASSINFO("default:TabVisible", "True")
    Q_PROPERTY(TNotifyEvent OnEnter READ getOnEnter WRITE setOnEnter)
    Q_PROPERTY(TNotifyEvent OnExit READ getOnExit WRITE setOnExit)
    Q_PROPERTY(TNotifyEvent OnHide READ getOnHide WRITE setOnHide)
    Q_PROPERTY(TMouseEvent OnMouseDown READ getOnMouseDown WRITE setOnMouseDown)
    Q_PROPERTY(TMouseMoveEvent OnMouseMove READ getOnMouseMove WRITE setOnMouseMove)
    Q_PROPERTY(TMouseEvent OnMouseUp READ getOnMouseUp WRITE setOnMouseUp)
    Q_PROPERTY(TNotifyEvent OnResize READ getOnResize WRITE setOnResize)
    Q_PROPERTY(TNotifyEvent OnShow READ getOnShow WRITE setOnShow)

public:
    /// Creates a tab sheet owned by AOwner, in no page control.
    Q_INVOKABLE explicit TTabSheet(TComponent* AOwner = nullptr);
    ~TTabSheet() override;

    /// The page control the sheet is a page of, or null.
    TPageControl* PageControl() const { return FPageControl; }
    /// Makes the sheet a page of Value (null takes it out).
    void SetPageControl(TPageControl* Value);
    /// Position among the page control's sheets; -1 without one.
    int PageIndex() const;
    /// Position among the visible tabs; -1 when its tab is hidden.
    int TabIndex() const;
    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    int getImageIndex() const { return FImageIndex; }
    void setImageIndex(int Value) { FImageIndex = Value; }
    bool getTabVisible() const { return FTabVisible; }
    void setTabVisible(bool Value);
    ///@}

    void SetParent(TWinControl* AParent) override;

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    TNotifyEvent getOnHide() const { return OnHide; }
    void setOnHide(const TNotifyEvent& E) { OnHide = E; }
    TNotifyEvent getOnShow() const { return OnShow; }
    void setOnShow(const TNotifyEvent& E) { OnShow = E; }
    ///@}
    /// Fires when the sheet is hidden (another page shown).
    TNotifyEvent OnHide;
    /// Fires when the sheet is shown.
    TNotifyEvent OnShow;

protected:
    void WidgetCreated() override;
    void TextChanged() override;
    /// The page control's tab widget places the sheet.
    void ApplyWidgetGeometry() override;

private:
    friend class TPageControl;
    TPageControl* FPageControl = nullptr;
    int FImageIndex = 0;
    bool FTabVisible = true;
};

/// A page control: tab sheets as pages, one shown at a time (ActivePage).
class TPageControl : public TWinControl {
    Q_OBJECT
    Q_PROPERTY(TTabSheet* ActivePage READ getActivePage WRITE setActivePage)
    Q_PROPERTY(fw::controls::TAlign Align READ getAlign WRITE setAlign)
    Q_CLASSINFO("default:Align", "alNone")
    Q_PROPERTY(bool Enabled READ getEnabled WRITE setEnabled)
    Q_CLASSINFO("default:Enabled", "True")
    Q_PROPERTY(TFont* Font READ getFont WRITE setFont)
    Q_PROPERTY(QString Hint READ getHint WRITE setHint)
    Q_CLASSINFO("default:Hint", "")
    Q_PROPERTY(bool MultiLine READ getMultiLine WRITE setMultiLine)
    Q_CLASSINFO("default:MultiLine", "False")
    Q_PROPERTY(bool ParentFont READ getParentFont WRITE setParentFont)
    Q_CLASSINFO("default:ParentFont", "True")
    Q_PROPERTY(TComponent* PopupMenu READ getPopupMenu WRITE setPopupMenu)
    Q_PROPERTY(bool ShowHint READ getShowHint WRITE setShowHint)
    Q_CLASSINFO("default:ShowHint", "False")
    Q_PROPERTY(int TabIndex READ getTabIndex WRITE setTabIndex STORED false)
    Q_PROPERTY(int TabOrder READ getTabOrder WRITE setTabOrder)
    Q_PROPERTY(fw::comctrls::TTabPosition TabPosition READ getTabPosition WRITE setTabPosition)
    Q_CLASSINFO("default:TabPosition", "tpTop")
    Q_PROPERTY(bool TabStop READ getTabStop WRITE setTabStop)
    Q_CLASSINFO("default:TabStop", "True")
    Q_PROPERTY(bool Visible READ getVisible WRITE setVisible)
    Q_CLASSINFO("default:Visible", "True")
    Q_PROPERTY(TNotifyEvent OnChange READ getOnChange WRITE setOnChange)
    Q_PROPERTY(TTabChangingEvent OnChanging READ getOnChanging WRITE setOnChanging)
    Q_PROPERTY(TNotifyEvent OnEnter READ getOnEnter WRITE setOnEnter)
    Q_PROPERTY(TNotifyEvent OnExit READ getOnExit WRITE setOnExit)
    Q_PROPERTY(TMouseEvent OnMouseDown READ getOnMouseDown WRITE setOnMouseDown)
    Q_PROPERTY(TMouseMoveEvent OnMouseMove READ getOnMouseMove WRITE setOnMouseMove)
    Q_PROPERTY(TMouseEvent OnMouseUp READ getOnMouseUp WRITE setOnMouseUp)
    Q_PROPERTY(TNotifyEvent OnResize READ getOnResize WRITE setOnResize)

public:
    /// Creates an empty page control owned by AOwner.
    Q_INVOKABLE explicit TPageControl(TComponent* AOwner = nullptr);
    ~TPageControl() override;

    /// The number of pages.
    int PageCount() const { return static_cast<int>(FPages.size()); }
    /// The page at Index; raises fw::ERangeError out of range.
    TTabSheet* Pages(int Index) const;
    /// The sheet shown; setting it to a sheet of another page control raises.
    TTabSheet* getActivePage() const { return FActivePage; }
    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    void setActivePage(TTabSheet* Value);
    /// The index of the active page's tab among the visible tabs, -1 when none.
    int getTabIndex() const;
    void setTabIndex(int Value);
    bool getMultiLine() const { return FMultiLine; }
    void setMultiLine(bool Value);
    TTabPosition getTabPosition() const { return FTabPosition; }
    void setTabPosition(TTabPosition Value);
    ///@}
    /// The next (or previous) page with a visible tab after Current, wrapping.
    TTabSheet* FindNextPage(TTabSheet* Current, bool GoForward, bool CheckTabVisible = true) const;
    /// Shows the next (or previous) page with a visible tab.
    void SelectNextPage(bool GoForward);

    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    TNotifyEvent getOnChange() const { return OnChange; }
    void setOnChange(const TNotifyEvent& E) { OnChange = E; }
    TTabChangingEvent getOnChanging() const { return OnChanging; }
    void setOnChanging(const TTabChangingEvent& E) { OnChanging = E; }
    ///@}
    /// Fires after another page was shown.
    TNotifyEvent OnChange;
    /// Fires before another page is shown; the handler may refuse.
    TTabChangingEvent OnChanging;

    /// Widget-side entry point: the user picked the tab at Index.
    void HostTabChosen(int Index);

protected:
    QWidget* CreateWidget(QWidget* ParentWidget) override;
    void WidgetCreated() override;

private:
    friend class TTabSheet;
    QTabWidget* TabWidget() const;
    void InsertPage(TTabSheet* Page);
    void RemovePage(TTabSheet* Page);
    void AttachSheet(TTabSheet* Page);
    void UpdateTab(TTabSheet* Page);
    void ShowActive();
    void SyncSheetBounds(TTabSheet* Page);

    std::vector<TTabSheet*> FPages;
    TTabSheet* FActivePage = nullptr;
    bool FMultiLine = false;
    TTabPosition FTabPosition = tpTop;
    bool FSyncing = false;
    QPointer<QObject> FSheetWatcher;
};

/// An up-down control: two arrow buttons that step Position between Min and Max.
class TUpDown : public TCustomControl {
    Q_OBJECT
    Q_PROPERTY(fw::comctrls::TUDAlignButton AlignButton READ getAlignButton WRITE setAlignButton)
    Q_CLASSINFO("default:AlignButton", "udRight")
    Q_PROPERTY(TWinControl* Associate READ getAssociate WRITE setAssociate)
    Q_PROPERTY(bool ArrowKeys READ getArrowKeys WRITE setArrowKeys)
    Q_CLASSINFO("default:ArrowKeys", "True")
    Q_PROPERTY(bool Enabled READ getEnabled WRITE setEnabled)
    Q_CLASSINFO("default:Enabled", "True")
    Q_PROPERTY(QString Hint READ getHint WRITE setHint)
    Q_CLASSINFO("default:Hint", "")
    Q_PROPERTY(int Increment READ getIncrement WRITE setIncrement)
    Q_CLASSINFO("default:Increment", "1")
    Q_PROPERTY(int Max READ getMax WRITE setMax)
    Q_CLASSINFO("default:Max", "100")
    Q_PROPERTY(int Min READ getMin WRITE setMin)
    Q_CLASSINFO("default:Min", "0")
    Q_PROPERTY(fw::comctrls::TUDOrientation Orientation READ getOrientation WRITE setOrientation)
    Q_CLASSINFO("default:Orientation", "udVertical")
    Q_PROPERTY(TComponent* PopupMenu READ getPopupMenu WRITE setPopupMenu)
    Q_PROPERTY(int Position READ getPosition WRITE setPosition)
    Q_CLASSINFO("default:Position", "0")
    Q_PROPERTY(bool ShowHint READ getShowHint WRITE setShowHint)
    Q_CLASSINFO("default:ShowHint", "False")
    Q_PROPERTY(int TabOrder READ getTabOrder WRITE setTabOrder)
    Q_PROPERTY(bool TabStop READ getTabStop WRITE setTabStop)
    Q_CLASSINFO("default:TabStop", "False")
    Q_PROPERTY(bool Thousands READ getThousands WRITE setThousands)
    Q_CLASSINFO("default:Thousands", "True")
    Q_PROPERTY(bool Visible READ getVisible WRITE setVisible)
    Q_CLASSINFO("default:Visible", "True")
    Q_PROPERTY(bool Wrap READ getWrap WRITE setWrap)
    Q_CLASSINFO("default:Wrap", "False")
    Q_PROPERTY(TUDChangingEvent OnChanging READ getOnChanging WRITE setOnChanging)
    Q_PROPERTY(TUDClickEvent OnClick READ getOnClick WRITE setOnClick)
    Q_PROPERTY(TNotifyEvent OnEnter READ getOnEnter WRITE setOnEnter)
    Q_PROPERTY(TNotifyEvent OnExit READ getOnExit WRITE setOnExit)
    Q_PROPERTY(TMouseEvent OnMouseDown READ getOnMouseDown WRITE setOnMouseDown)
    Q_PROPERTY(TMouseMoveEvent OnMouseMove READ getOnMouseMove WRITE setOnMouseMove)
    Q_PROPERTY(TMouseEvent OnMouseUp READ getOnMouseUp WRITE setOnMouseUp)

public:
    /// Creates an up-down control owned by AOwner.
    Q_INVOKABLE explicit TUpDown(TComponent* AOwner = nullptr);

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    TUDAlignButton getAlignButton() const { return FAlignButton; }
    void setAlignButton(TUDAlignButton Value);
    TWinControl* getAssociate() const { return FAssociate; }
    /// Binds the control whose text shows the position. Set at run time, the
    /// up-down moves to the associate's edge and narrows it by its own width
    /// (a stored form already holds both bounds).
    void setAssociate(TWinControl* Value);
    bool getArrowKeys() const { return FArrowKeys; }
    void setArrowKeys(bool Value) { FArrowKeys = Value; }
    int getIncrement() const { return FIncrement; }
    void setIncrement(int Value) { FIncrement = Value; }
    int getMax() const { return FMax; }
    void setMax(int Value);
    int getMin() const { return FMin; }
    void setMin(int Value);
    TUDOrientation getOrientation() const { return FOrientation; }
    void setOrientation(TUDOrientation Value);
    int getPosition() const { return FPosition; }
    /// Clamped to Min..Max; the associate shows the new position.
    void setPosition(int Value);
    bool getThousands() const { return FThousands; }
    void setThousands(bool Value);
    bool getWrap() const { return FWrap; }
    void setWrap(bool Value) { FWrap = Value; }
    ///@}

    /// What a press of a button does: the associate's text is read back first,
    /// OnChanging may refuse, then the position moves by Increment (wrapping or
    /// stopping at the ends) and OnClick runs.
    void Step(TUDBtnType Button);
    /// The text the associate shows for a position.
    QString PositionText(int Value) const;

    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void KeyDown(int& Key, TShiftState Shift) override;
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    TUDChangingEvent getOnChanging() const { return OnChanging; }
    void setOnChanging(const TUDChangingEvent& E) { OnChanging = E; }
    TUDClickEvent getOnClick() const { return OnClick; }
    void setOnClick(const TUDClickEvent& E) { OnClick = E; }
    ///@}
    /// Fires before Position changes; the handler may refuse.
    TUDChangingEvent OnChanging;
    /// Fires when an arrow button is clicked, with the button.
    TUDClickEvent OnClick;

private:
    void UpdateAssociate();
    void PlaceNextToAssociate();

    TUDAlignButton FAlignButton = udRight;
    TWinControl* FAssociate = nullptr;
    bool FArrowKeys = true;
    int FIncrement = 1;
    int FMax = 100;
    int FMin = 0;
    TUDOrientation FOrientation = udVertical;
    int FPosition = 0;
    bool FThousands = true;
    bool FWrap = false;
    int FPressedButton = -1;
};
