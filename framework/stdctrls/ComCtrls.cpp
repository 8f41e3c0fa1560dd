// The page control with its tab sheets, and the up-down buttons.
#include "framework/stdctrls/ComCtrls.h"

#include <QEvent>
#include <QLocale>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>

#include "framework/controls/WidgetHost_p.h"
#include "framework/stdctrls/ExtCtrls.h"

namespace {

// Follows a sheet's widget as the tab widget places it.
class SheetWatcher : public QObject {
public:
    // Called with the watched widget after each move or resize event arrives; an empty function is
    // skipped.
    std::function<void(QWidget*)> Moved;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if ((Event->type() == QEvent::Move || Event->type() == QEvent::Resize) && Moved)
            Moved(static_cast<QWidget*>(Watched));
        // False lets the event go on to the sheet, which still has to handle it.
        return false;
    }
};

}  // namespace

// ---- TTabSheet ---------------------------------------------------------------

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner) {
    // Lets other controls be placed on the sheet.
    SetControlStyle(ControlStyle() | csAcceptsControls);
    setColor(clBtnFace);
    setParentColor(true);
}

TTabSheet::~TTabSheet() {
    // Takes the sheet out of the page list, which holds plain pointers and would otherwise keep
    // one to a destroyed sheet. The page control's own destructor clears FPageControl first, so
    // this is then skipped.
    if (FPageControl) FPageControl->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl* Value) { SetParent(Value); }

// The one way a sheet enters or leaves a page control; SetPageControl comes here too. The sheet
// leaves the old list, joins the new one, is parented, and gets its tab last, because AttachSheet
// needs the sheet's widget and its place in FPages.
void TTabSheet::SetParent(TWinControl* AParent) {
    auto* page = qobject_cast<TPageControl*>(AParent);
    // A null parent is allowed and only takes the sheet out.
    if (AParent && !page)
        throw fw::EComponentError(QStringLiteral("A tab sheet's parent must be a page control, not %1")
                                      .arg(QString::fromLatin1(AParent->ClassName())));
    if (page == FPageControl) {
        TWinControl::SetParent(AParent);
        return;
    }
    if (FPageControl) FPageControl->RemovePage(this);
    if (page) page->InsertPage(this);
    TWinControl::SetParent(AParent);
    if (page) page->AttachSheet(this);
}

// The position among all pages, hidden tabs included, or -1 without a page control. InsertPage and
// RemovePage change FPages and FPageControl together, so a sheet with a page control is found in
// its list.
int TTabSheet::PageIndex() const {
    if (!FPageControl) return -1;
    const auto& pages = FPageControl->FPages;
    return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

// Counts only the pages with a visible tab: with A, a hidden B and C, the result is 0 for A, -1
// for B and 1 for C, while C's PageIndex is 2.
int TTabSheet::TabIndex() const {
    if (!FPageControl || !FTabVisible) return -1;
    int index = 0;
    for (TTabSheet* p : FPageControl->FPages) {
        if (p == this) return index;
        if (p->FTabVisible) ++index;
    }
    return -1;
}

void TTabSheet::setTabVisible(bool Value) {
    if (FTabVisible == Value) return;
    FTabVisible = Value;
    if (FPageControl) FPageControl->UpdateTab(this);
}

void TTabSheet::WidgetCreated() {
    TWinControl::WidgetCreated();
    // Covers a sheet whose widget is created after it joined the page control; AttachSheet adds no
    // second tab if there is one already.
    if (FPageControl) FPageControl->AttachSheet(this);
}

void TTabSheet::TextChanged() {
    TWinControl::TextChanged();
    if (FPageControl) FPageControl->UpdateTab(this);
}

void TTabSheet::ApplyWidgetGeometry() {
    // Once the tab widget exists it places the sheets itself, and SyncSheetBounds carries the
    // result back. Applying the stored bounds here would work against that layout.
    if (FPageControl && FPageControl->HandleAllocated()) return;
    TWinControl::ApplyWidgetGeometry();
}

// ---- TPageControl ------------------------------------------------------------

TPageControl::TPageControl(TComponent* AOwner) : TWinControl(AOwner) {
    setTabStop(true);
    setColor(clBtnFace);
    SetBounds(0, 0, 289, 193);
}

TPageControl::~TPageControl() {
    // The sheets are destroyed with the other children after this; they must not
    // come back to a page control that is going.
    for (TTabSheet* p : FPages) p->FPageControl = nullptr;
    FPages.clear();
    FActivePage = nullptr;
    delete FSheetWatcher.data();
}

QTabWidget* TPageControl::TabWidget() const { return fw::ExistingWidget<QTabWidget>(this); }

TTabSheet* TPageControl::Pages(int Index) const {
    if (Index < 0 || Index >= PageCount())
        throw fw::ERangeError(QStringLiteral("Page index out of bounds (%1)").arg(Index));
    return FPages[static_cast<size_t>(Index)];
}

QWidget* TPageControl::CreateWidget(QWidget* ParentWidget) {
    auto* w = new fw::WidgetHost<QTabWidget>(this, ParentWidget);
    // Qt's tab bar has a single row, so MultiLine only takes the scroll buttons away.
    w->setUsesScrollButtons(!FMultiLine);
    w->setTabPosition(static_cast<QTabWidget::TabPosition>(FTabPosition == tpTop      ? QTabWidget::North
                                                           : FTabPosition == tpBottom ? QTabWidget::South
                                                           : FTabPosition == tpLeft   ? QTabWidget::West
                                                                                      : QTabWidget::East));
    // With w as the context object, the connection ends with the widget.
    QObject::connect(w, &QTabWidget::currentChanged, w, [this](int Index) { HostTabChosen(Index); });
    // The watcher belongs to the page control, not the widget, so a widget created again uses the
    // same one. It finds the sheet by its widget, since Qt reports only that.
    if (!FSheetWatcher) {
        auto* watcher = new SheetWatcher();
        watcher->Moved = [this](QWidget* Sheet) {
            for (TTabSheet* p : FPages)
                if (p->HandleAllocated() && p->Handle() == Sheet) SyncSheetBounds(p);
        };
        FSheetWatcher = watcher;
    }
    return w;
}

void TPageControl::WidgetCreated() {
    TWinControl::WidgetCreated();
    // Sheets may have joined before this widget existed, when AttachSheet could do nothing; their
    // tabs are made now, in page order.
    for (TTabSheet* p : FPages) AttachSheet(p);
    ShowActive();
}

void TPageControl::InsertPage(TTabSheet* Page) {
    if (std::find(FPages.begin(), FPages.end(), Page) != FPages.end()) return;
    FPages.push_back(Page);
    Page->FPageControl = this;
    // The first page becomes the active one at once. While loading the choice is left to Loaded,
    // as a stored active page may still come.
    if (!FActivePage && !IsLoading()) FActivePage = Page;
}

// Takes the page out of the list and the tab widget. When it was active, the next page with a
// visible tab takes over, without OnHide, OnShow or OnChange.
void TPageControl::RemovePage(TTabSheet* Page) {
    auto it = std::find(FPages.begin(), FPages.end(), Page);
    if (it == FPages.end()) return;
    const bool wasActive = FActivePage == Page;
    // Looked up before the erase, because the search starts from the page's place in the list.
    TTabSheet* next = wasActive ? FindNextPage(Page, true, true) : nullptr;
    if (QTabWidget* w = TabWidget(); w && Page->HandleAllocated()) {
        // Removing a tab can make Qt choose another and emit currentChanged; FSyncing keeps
        // HostTabChosen from taking that for the user's choice.
        FSyncing = true;
        const int index = w->indexOf(Page->Handle());
        if (index >= 0) w->removeTab(index);
        FSyncing = false;
    }
    if (Page->HandleAllocated() && FSheetWatcher) Page->Handle()->removeEventFilter(FSheetWatcher);
    FPages.erase(it);
    Page->FPageControl = nullptr;
    if (wasActive) {
        // The search goes full circle, so an only page finds itself; that means no page is left to
        // show.
        FActivePage = next == Page ? nullptr : next;
        ShowActive();
    }
}

// Gives the sheet its tab once both widgets exist, and otherwise does nothing. It is called from
// either side, after parenting and after either widget is created, so whichever comes last does
// the work.
void TPageControl::AttachSheet(TTabSheet* Page) {
    QTabWidget* w = TabWidget();
    if (!w || !Page->HandleAllocated()) return;
    QWidget* sheet = Page->Handle();
    FSyncing = true;
    if (w->indexOf(sheet) < 0) {
        // Tab order is page order.
        int at = 0;
        // Counts the earlier pages that already have a tab. With pages A, B and C, where only A
        // and C have tabs, B goes in at 1.
        for (TTabSheet* p : FPages) {
            if (p == Page) break;
            if (p->HandleAllocated() && w->indexOf(p->Handle()) >= 0) ++at;
        }
        w->insertTab(at, sheet, Page->getCaption());
        if (FSheetWatcher) sheet->installEventFilter(FSheetWatcher);
    }
    w->setTabVisible(w->indexOf(sheet), Page->getTabVisible());
    // FSyncing is a plain flag, not a counter, so it is cleared before ShowActive, which sets and
    // clears it itself.
    FSyncing = false;
    ShowActive();
    SyncSheetBounds(Page);
}

void TPageControl::UpdateTab(TTabSheet* Page) {
    QTabWidget* w = TabWidget();
    if (!w || !Page->HandleAllocated()) return;
    const int index = w->indexOf(Page->Handle());
    if (index < 0) return;
    FSyncing = true;
    w->setTabText(index, Page->getCaption());
    w->setTabVisible(index, Page->getTabVisible());
    FSyncing = false;
    // A hidden tab cannot stay active, so the next visible page takes over, or none if no visible
    // tab is left.
    if (!Page->getTabVisible() && FActivePage == Page) setActivePage(FindNextPage(Page, true, true));
}

// Brings the tab widget into line with FActivePage, never the other way round. It does nothing
// when there is no widget, active page or tab, or when the tab is already current, so it can be
// called after any change.
void TPageControl::ShowActive() {
    QTabWidget* w = TabWidget();
    if (!w || !FActivePage || !FActivePage->HandleAllocated()) return;
    const int index = w->indexOf(FActivePage->Handle());
    if (index < 0 || w->currentIndex() == index) return;
    FSyncing = true;
    w->setCurrentIndex(index);
    FSyncing = false;
}

void TPageControl::SyncSheetBounds(TTabSheet* Page) {
    QTabWidget* w = TabWidget();
    if (!w || !Page->HandleAllocated()) return;
    QWidget* sheet = Page->Handle();
    // The sheet's direct parent is a widget inside the tab widget, so its own position would leave
    // out the tab bar; mapping gives coordinates in the page control.
    const QPoint at = sheet->mapTo(w, QPoint(0, 0));
    // The qualified call runs TControl's version itself, without virtual dispatch, so the bounds
    // are recorded with no override of SetBounds in between.
    fw::CallGuarded([&] { Page->TControl::SetBounds(at.x(), at.y(), sheet->width(), sheet->height()); });
}

// Changes the page from code: OnHide runs while the old page is still active, OnShow once the new
// one is. OnChanging and OnChange belong to the user's choice and to SelectNextPage, and are not
// called here.
void TPageControl::setActivePage(TTabSheet* Value) {
    if (Value && Value->FPageControl != this)
        throw fw::EComponentError(QStringLiteral("%1 is not a page of %2").arg(Value->getName(), getName()));
    if (FActivePage == Value) return;
    if (FActivePage && !IsLoading()) FActivePage->OnHide(FActivePage);
    FActivePage = Value;
    ShowActive();
    if (Value && !IsLoading()) Value->OnShow(Value);
}

int TPageControl::getTabIndex() const { return FActivePage ? FActivePage->TabIndex() : -1; }

void TPageControl::setTabIndex(int Value) {
    if (Value == -1) {
        setActivePage(nullptr);
        return;
    }
    // Value counts visible tabs only: with A, a hidden B and C, 1 selects C. Hidden pages report
    // -1, which was dealt with above, so they never match.
    for (TTabSheet* p : FPages)
        if (p->TabIndex() == Value) {
            setActivePage(p);
            return;
        }
    throw fw::ERangeError(QStringLiteral("Tab index out of bounds (%1)").arg(Value));
}

void TPageControl::setMultiLine(bool Value) {
    FMultiLine = Value;
    if (QTabWidget* w = TabWidget()) w->setUsesScrollButtons(!Value);
}

void TPageControl::setTabPosition(TTabPosition Value) {
    FTabPosition = Value;
    if (QTabWidget* w = TabWidget())
        w->setTabPosition(Value == tpTop      ? QTabWidget::North
                          : Value == tpBottom ? QTabWidget::South
                          : Value == tpLeft   ? QTabWidget::West
                                              : QTabWidget::East);
}

// Walks round the list from Current, which is tried last, at step n. It can therefore return
// Current itself, and returns null when the list is empty or no page qualifies.
TTabSheet* TPageControl::FindNextPage(TTabSheet* Current, bool GoForward, bool CheckTabVisible) const {
    if (FPages.empty()) return nullptr;
    const int n = PageCount();
    auto it = std::find(FPages.begin(), FPages.end(), Current);
    // An unknown or null Current starts just before the first page going forward, or just after
    // the last going back, so step 1 lands on index 0 or n - 1.
    int start = it == FPages.end() ? (GoForward ? n - 1 : 0) : static_cast<int>(it - FPages.begin());
    for (int step = 1; step <= n; ++step) {
        // The remainder of a negative number is negative in C++, hence the added n: going back
        // from 0 of 3 pages gives -1, then 2.
        const int i = ((start + (GoForward ? step : -step)) % n + n) % n;
        TTabSheet* p = FPages[static_cast<size_t>(i)];
        if (!CheckTabVisible || p->getTabVisible()) return p;
    }
    return nullptr;
}

void TPageControl::SelectNextPage(bool GoForward) {
    TTabSheet* next = FindNextPage(FActivePage, GoForward, true);
    if (!next || next == FActivePage) return;
    bool allow = true;
    // A handler refuses the change by setting allow to false; nothing has changed by then.
    OnChanging(this, allow);
    if (!allow) return;
    setActivePage(next);
    OnChange(this);
}

// Qt has already switched its tab when this runs, while FActivePage still holds the old page. The
// handlers decide whether FActivePage follows or the tab goes back.
void TPageControl::HostTabChosen(int Index) {
    if (FSyncing) return;
    QTabWidget* w = TabWidget();
    if (!w) return;
    TTabSheet* chosen = nullptr;
    for (TTabSheet* p : FPages)
        if (p->HandleAllocated() && w->indexOf(p->Handle()) == Index) chosen = p;
    if (!chosen || chosen == FActivePage) return;
    fw::CallGuarded([&] {
        bool allow = true;
        OnChanging(this, allow);
        if (!allow) {
            ShowActive();
            return;
        }
        setActivePage(chosen);
        OnChange(this);
    });
    ShowActive();  // back on the active page when a handler refused or failed
}

void TPageControl::Loaded() {
    TWinControl::Loaded();
    // With no stored active page, a null Current makes the search begin at the first page and skip
    // hidden tabs.
    if (!FActivePage && !FPages.empty()) FActivePage = FindNextPage(nullptr, true, true);
    ShowActive();
}

void TPageControl::Notification(TComponent* AComponent, TOperation Operation) {
    TWinControl::Notification(AComponent, Operation);
    // Drops the plain pointer to a page that is being destroyed.
    if (Operation == TOperation::opRemove && AComponent == FActivePage) FActivePage = nullptr;
}

// ---- TUpDown -----------------------------------------------------------------

TUpDown::TUpDown(TComponent* AOwner) : TCustomControl(AOwner) {
    // A press on either half makes the step; there is no plain click.
    SetControlStyle(ControlStyle() & ~TControlStyle(csClickEvents | csDoubleClicks));
    setColor(clBtnFace);
    SetBounds(0, 0, 16, 24);
}

QString TUpDown::PositionText(int Value) const {
    if (!FThousands) return QString::number(Value);
    QLocale c(QLocale::C);
    // Qt's C locale leaves out group separators by default; the default options bring them back,
    // so 1234567 becomes "1,234,567". Step removes the commas again when it reads the text.
    c.setNumberOptions(QLocale::DefaultNumberOptions);
    return c.toString(Value);
}

void TUpDown::UpdateAssociate() {
    // While loading, the associate's text is left alone; Loaded writes it at the end.
    if (FAssociate && !IsLoading()) FAssociate->setText(PositionText(FPosition));
}

void TUpDown::setPosition(int Value) {
    // Min and Max may be loaded after Position, so a loading value is kept as it is and Loaded
    // clamps it. The inner min and max allow Min above Max, where std::clamp would have its bounds
    // reversed.
    FPosition = IsLoading() ? Value : std::clamp(Value, std::min(FMin, FMax), std::max(FMin, FMax));
    UpdateAssociate();
}

void TUpDown::setMin(int Value) {
    FMin = Value;
    // Goes through setPosition to bring the position inside the new limits and refresh the
    // associate: lowering Max from 100 to 50 turns a position of 80 into 50.
    if (!IsLoading()) setPosition(FPosition);
}

void TUpDown::setMax(int Value) {
    FMax = Value;
    if (!IsLoading()) setPosition(FPosition);
}

void TUpDown::setThousands(bool Value) {
    FThousands = Value;
    UpdateAssociate();
}

void TUpDown::setOrientation(TUDOrientation Value) {
    FOrientation = Value;
    Invalidate();
}

void TUpDown::setAlignButton(TUDAlignButton Value) {
    FAlignButton = Value;
    if (FAssociate && !IsLoading()) PlaceNextToAssociate();
}

void TUpDown::setAssociate(TWinControl* Value) {
    if (Value == this) throw fw::EComponentError(QStringLiteral("An up-down cannot be its own associate"));
    if (FAssociate == Value) return;
    if (FAssociate) RemoveFreeNotification(FAssociate);
    FAssociate = Value;
    if (!Value) return;
    // Asks to be told when the associate is destroyed, so that Notification can clear the pointer;
    // the old associate was released above.
    FreeNotification(Value);
    // While loading, both controls keep their stored bounds, and Loaded writes the text.
    if (IsLoading()) return;
    PlaceNextToAssociate();
    UpdateAssociate();
}

void TUpDown::PlaceNextToAssociate() {
    TWinControl* a = FAssociate;
    // Left and Top count from the parent, so the two controls can only be lined up under the same
    // one.
    if (!a || a->Parent() != Parent()) return;
    const int w = getWidth();
    if (FAlignButton == udRight) {
        // The associate gives up room first, since the next line reads its new width. With the
        // associate at 10, 100 wide, and a 16 wide up-down, it becomes 84 wide and the up-down
        // goes to 94.
        a->setWidth(a->getWidth() - w);
        SetBounds(a->getLeft() + a->getWidth(), a->getTop(), w, a->getHeight());
    } else {
        SetBounds(a->getLeft(), a->getTop(), w, a->getHeight());
        a->SetBounds(a->getLeft() + w, a->getTop(), a->getWidth() - w, a->getHeight());
    }
}

void TUpDown::Loaded() {
    TCustomControl::Loaded();
    FPosition = std::clamp(FPosition, std::min(FMin, FMax), std::max(FMin, FMax));
    UpdateAssociate();
}

void TUpDown::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomControl::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FAssociate) FAssociate = nullptr;
}

// Makes one step for the mouse or the arrow keys: takes over a typed number, asks OnChanging,
// moves and limits the position, then writes it back before OnClick runs.
void TUpDown::Step(TUDBtnType Button) {
    if (FAssociate) {
        // The user may have typed a position into the associate.
        QString text = FAssociate->getText();
        text.remove(u',');
        bool ok = false;
        const int typed = text.trimmed().toInt(&ok);
        // Text that is not a number leaves FPosition as it was.
        if (ok) FPosition = std::clamp(typed, std::min(FMin, FMax), std::max(FMin, FMax));
    }
    bool allow = true;
    OnChanging(this, allow);
    if (!allow) return;
    const int lo = std::min(FMin, FMax), hi = std::max(FMin, FMax);
    // With Min above Max the buttons work the other way round.
    const int direction = (Button == btNext ? 1 : -1) * (FMin <= FMax ? 1 : -1);
    // Computed in 64 bits, because a position near the int limits plus the increment could
    // overflow an int.
    long long next = static_cast<long long>(FPosition) + static_cast<long long>(direction) * FIncrement;
    // A step past the end lands exactly on a limit. With 0 to 10, position 9 and increment 3, next
    // is 12, which becomes 0 with Wrap and 10 without; the excess is not carried over.
    if (next > hi) next = FWrap ? lo : hi;
    if (next < lo) next = FWrap ? hi : lo;
    FPosition = static_cast<int>(next);
    UpdateAssociate();
    Invalidate();
    OnClick(this, Button);
}

void TUpDown::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft || !getEnabled()) return;
    const bool vertical = FOrientation == udVertical;
    // Up (vertical) and right (horizontal) are "next".
    const bool next = vertical ? Y < getHeight() / 2 : X >= getWidth() / 2;
    // Paint compares this with the index of the half it draws, 0 for next and 1 for previous, so
    // btNext and btPrev must keep those values; -1 means neither is pressed.
    FPressedButton = next ? btNext : btPrev;
    Invalidate();
    Step(next ? btNext : btPrev);
}

void TUpDown::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft && FPressedButton >= 0) {
        FPressedButton = -1;
        Invalidate();
    }
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TUpDown::KeyDown(int& Key, TShiftState Shift) {
    // The base class comes first, so a handler that sets Key to 0 there keeps the step from
    // happening.
    TCustomControl::KeyDown(Key, Shift);
    if (!FArrowKeys) return;
    if (Key == VK_UP || Key == VK_RIGHT) {
        Step(btNext);
        // A zero key marks it as used.
        Key = 0;
    } else if (Key == VK_DOWN || Key == VK_LEFT) {
        Step(btPrev);
        Key = 0;
    }
}

void TUpDown::Paint() {
    TCanvas* c = Canvas();
    const bool vertical = FOrientation == udVertical;
    const int w = getWidth(), h = getHeight();
    // The first half is always the "next" one, top or right, matching the test in MouseDown. An
    // odd size gives the extra pixel to the bottom or right half.
    const TRect halves[2] = {vertical ? Rect(0, 0, w, h / 2) : Rect(w / 2, 0, w, h),
                             vertical ? Rect(0, h / 2, w, h) : Rect(0, 0, w / 2, h)};
    for (int i = 0; i < 2; ++i) {
        TRect r = halves[i];
        c->Brush()->setColor(clBtnFace);
        c->Brush()->setStyle(bsSolid);
        c->FillRect(r);
        const bool sunken = FPressedButton == i;
        fw::Frame3D(c, r, sunken ? clBtnShadow : clBtnHighlight, sunken ? clBtnHighlight : cl3DDkShadow, 1);
        // The arrow: a small filled triangle in the middle of the half.
        const QPoint m((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        // A quarter of the shorter side, but at least 1 so that a tiny button still has an arrow.
        // When r is 20 by 12, s is 3 and a vertical arrow spans 6 pixels across and 2 down.
        const int s = std::max(1, std::min(r.Width(), r.Height()) / 4);
        std::vector<QPoint> arrow;
        if (vertical && i == 0)
            arrow = {{m.x() - s, m.y() + s / 2}, {m.x() + s, m.y() + s / 2}, {m.x(), m.y() - s / 2}};
        if (vertical && i == 1)
            arrow = {{m.x() - s, m.y() - s / 2}, {m.x() + s, m.y() - s / 2}, {m.x(), m.y() + s / 2}};
        if (!vertical && i == 0)
            arrow = {{m.x() - s / 2, m.y() - s}, {m.x() - s / 2, m.y() + s}, {m.x() + s / 2, m.y()}};
        if (!vertical && i == 1)
            arrow = {{m.x() + s / 2, m.y() - s}, {m.x() + s / 2, m.y() + s}, {m.x() - s / 2, m.y()}};
        const TColor ink = getEnabled() ? clBtnText : clGrayText;
        // The pen draws the outline and the brush fills it, so both take the same colour.
        c->Pen()->setColor(ink);
        c->Brush()->setColor(ink);
        c->Polygon(arrow);
    }
}
