// The list controls of the standard set: the combo box and the list box.
#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QSignalBlocker>

#include "framework/controls/WidgetHost_p.h"
#include "framework/stdctrls/StdCtrls.h"

namespace {

// Both controls keep items, index and selection in their own fields, and the Qt widget, which may
// not exist yet, only mirrors them. Changes made by the program update the fields first and reach
// the widget through ApplyItems and ApplySelection with its signals blocked. What the user does
// arrives through the Host methods, which store the new state before they raise Click or Change.
// FSyncing marks changes the control makes itself, so they are not taken for the user's. During
// loading an index is stored unchecked, and Loaded validates it once the items are there.
void CheckIndex(int Index, int Count) {
    if (Index < -1 || Index >= Count)
        throw fw::ERangeError(QStringLiteral("Item index %1 is out of bounds (%2 items)").arg(Index).arg(Count));
}

}  // namespace

// ---- TComboBox ---------------------------------------------------------------

namespace {
class ComboHost : public fw::WidgetHost<QComboBox> {
public:
    ComboHost(TComboBox* Combo, QWidget* ParentWidget)
        : fw::WidgetHost<QComboBox>(Combo, ParentWidget), FCombo(Combo) {}
    // The drop-down event runs before the popup opens, so items its handler adds are already in
    // the list shown.
    void showPopup() override {
        if (FControl) FCombo->HostDropDown();
        fw::WidgetHost<QComboBox>::showPopup();
    }
    // The line edit of an editable box hands the keys sent to it to the box, so
    // they reach the control's key handling as the box's own keys do (the box
    // gives its keys to the line edit directly, past this filter).
    void WatchLineEdit() {
        // A box that is not editable has no line edit. Each switch to an editable style creates a
        // new one, which needs the filter again.
        if (QLineEdit* line = lineEdit(); line && line != FWatched) {
            line->installEventFilter(this);
            FWatched = line;
        }
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Watched == lineEdit() && FControl) {
            if (Event->type() == QEvent::KeyPress) {
                keyPressEvent(static_cast<QKeyEvent*>(Event));
                // Returning true stops the line edit from handling the same key a second time.
                return true;
            }
            if (Event->type() == QEvent::KeyRelease) {
                keyReleaseEvent(static_cast<QKeyEvent*>(Event));
                return true;
            }
        }
        return fw::WidgetHost<QComboBox>::eventFilter(Watched, Event);
    }

private:
    // Becomes null by itself when Qt deletes the line edit, so a later one at the same address is
    // not mistaken for it.
    QPointer<QLineEdit> FWatched;
    TComboBox* FCombo;
};
}  // namespace

TComboBox::TComboBox(TComponent* AOwner) : TWinControl(AOwner), FItems(std::make_unique<TStringList>()) {
    FItems->setOnChange(fw::NotifyOf([this](TObject*) { ItemsChanged(); }));
    // The box's click is a choice from its list (HostItemChosen); a click with
    // the mouse on the box itself chooses nothing.
    SetControlStyle(ControlStyle() & ~TControlStyle(csClickEvents));
    setTabStop(true);
    SetBounds(0, 0, 145, 21);
}

// The widget is destroyed while the fields its signals use still exist. The list's notification is
// then cut, so it cannot call into a control that is half gone.
TComboBox::~TComboBox() {
    DestroyHandle();
    FItems->setOnChange(TNotifyEvent());
}

QWidget* TComboBox::CreateWidget(QWidget* ParentWidget) {
    auto* w = new ComboHost(this, ParentWidget);
    // Qt would otherwise add typed text to the widget's list on Return, and its rows would no
    // longer match FItems.
    w->setInsertPolicy(QComboBox::NoInsert);
    w->setMaxVisibleItems(FDropDownCount);
    QObject::connect(w, &QComboBox::activated, w, [this](int Index) { HostItemChosen(Index); });
    QObject::connect(w, &QComboBox::editTextChanged, w, [this](const QString& Text) { HostTextEdited(Text); });
    // Making the box editable can report a text change, which HostTextEdited must ignore here.
    FSyncing = true;
    w->setEditable(FStyle != csDropDownList);
    w->WatchLineEdit();
    FSyncing = false;
    // The host is not the handle yet; fill it directly.
    QSignalBlocker block(w);
    w->addItems(FItems->getStrings());
    // Qt makes the first item current when an empty box is filled, so the index is set after the
    // items, even when it is -1.
    w->setCurrentIndex(FItemIndex);
    if (w->isEditable()) {
        // Comes after the index, because choosing a current item overwrites the edit text.
        w->setEditText(getText());
        if (FMaxLength > 0) w->lineEdit()->setMaxLength(FMaxLength);
    }
    return w;
}

// Clearing the widget also loses its current item and edit text; ApplySelection puts both back
// from the fields.
void TComboBox::ApplyItems() {
    auto* w = fw::ExistingWidget<QComboBox>(this);
    if (!w) return;
    QSignalBlocker block(w);
    w->clear();
    w->addItems(FItems->getStrings());
    ApplySelection();
}

void TComboBox::ApplySelection() {
    auto* w = fw::ExistingWidget<QComboBox>(this);
    if (!w) return;
    QSignalBlocker block(w);
    int shown = FItemIndex;
    if (w->isEditable() && (shown < 0 || shown >= FItems->Count() || FItems->Strings(shown) != getText())) {
        // The widget's current item is the one whose text the box shows: Qt
        // takes a shown text that differs from its current item, once the box
        // loses the focus, for a choice the user made.
        const int i = FItems->IndexOf(getText());
        // A hit counts only if it equals the text exactly. With items "Red" and "Green", index 0
        // and the text "Green", row 1 becomes current; with "Gre" none does. FItemIndex is not
        // touched.
        shown = i >= 0 && FItems->Strings(i) == getText() ? i : -1;
    }
    w->setCurrentIndex(shown);
    // An equal text is not written again, since that would move the cursor to the end while the
    // user types.
    if (w->isEditable() && w->currentText() != getText()) w->setEditText(getText());
}

// The index keeps its number, not its item: inserting an item above the chosen one leaves the
// index on a different item. An index past the new end becomes -1.
void TComboBox::ItemsChanged() {
    if (FItemIndex >= FItems->Count()) FItemIndex = -1;
    ApplyItems();
}

// Raises neither Click nor Change; callers that want them run them separately.
void TComboBox::setItemIndex(int Value) {
    if (IsLoading()) {
        FItemIndex = Value;
        return;
    }
    CheckIndex(Value, FItems->Count());
    FItemIndex = Value;
    // Without the flag TextChanged would look the index up by text, and duplicates would lose
    // their place: in "A", "B", "A", index 2 would turn into 0.
    FSyncing = true;
    setCaption(Value >= 0 ? FItems->Strings(Value) : QString());
    FSyncing = false;
    ApplySelection();
}

// A drop-down list can show only the text of an item, so a caption set from outside selects the
// matching item, and one that matches none is emptied with the index at -1. The flag keeps that
// inner change from starting another lookup.
void TComboBox::TextChanged() {
    TWinControl::TextChanged();
    if (!FSyncing && FStyle == csDropDownList && !IsLoading()) {
        const int i = FItems->IndexOf(getText());
        FItemIndex = i;
        if (i < 0 && !getText().isEmpty()) {
            FSyncing = true;
            setCaption(QString());
            FSyncing = false;
        }
    }
    ApplySelection();
}

void TComboBox::ApplyColorToWidget() {
    TWinControl::ApplyColorToWidget();
    if (!HandleAllocated()) return;
    QWidget* w = Handle();
    QPalette pal = w->palette();
    // A box that is not editable is drawn like a button, so its background comes from this palette
    // role. Changing a copy of the current palette preserves the other colours.
    pal.setColor(QPalette::Button, fw::ToQColor(getColor()));
    w->setPalette(pal);
}

void TComboBox::Loaded() {
    TWinControl::Loaded();
    if (FItemIndex < -1 || FItemIndex >= FItems->Count()) FItemIndex = -1;
    // In a drop-down list the index decides the text; in an editable box a loaded text takes
    // precedence, and the item's text fills in only when there is none.
    if (FItemIndex >= 0 && (FStyle == csDropDownList || getText().isEmpty())) {
        FSyncing = true;
        setCaption(FItems->Strings(FItemIndex));
        FSyncing = false;
    }
    ApplySelection();
}

// The field keeps the value as given, while the widget gets at least 1.
void TComboBox::setDropDownCount(int Value) {
    FDropDownCount = Value;
    if (auto* w = fw::ExistingWidget<QComboBox>(this)) w->setMaxVisibleItems(std::max(1, Value));
}

// Zero means no limit. The widget then gets 32767, the line edit's own default.
void TComboBox::setMaxLength(int Value) {
    if (Value < 0) throw fw::ERangeError(QStringLiteral("MaxLength cannot be negative (%1)").arg(Value));
    FMaxLength = Value;
    if (auto* w = fw::ExistingWidget<QComboBox>(this); w && w->lineEdit())
        w->lineEdit()->setMaxLength(Value > 0 ? Value : 32767);
}

void TComboBox::setStyle(TComboBoxStyle Value) {
    if (FStyle == Value) return;
    FStyle = Value;
    if (auto* w = fw::ExistingWidget<QComboBox>(this)) {
        QSignalBlocker block(w);
        w->setEditable(Value != csDropDownList);
        // Changing the style creates or removes the line edit, so a new one must be watched, and
        // ApplySelection has to write the text into it.
        if (auto* host = dynamic_cast<ComboHost*>(w)) host->WatchLineEdit();
        ApplySelection();
    }
}

// Emptying the items alone would leave the text standing, so it is cleared as well.
void TComboBox::Clear() {
    FItems->Clear();
    FItemIndex = -1;
    FSyncing = true;
    setCaption(QString());
    FSyncing = false;
    ApplySelection();
}

void TComboBox::Change() { OnChange(this); }

// Choosing the item already selected is reported too, because Qt emits activated for it. Index and
// text are set before the events, so handlers read the new choice.
void TComboBox::HostItemChosen(int Index) {
    fw::CallGuarded([&] {
        if (Index < 0 || Index >= FItems->Count()) return;
        FItemIndex = Index;
        FSyncing = true;
        setCaption(FItems->Strings(Index));
        FSyncing = false;
        Click();
        Change();
    });
}

void TComboBox::HostTextEdited(const QString& Text) {
    if (FSyncing || Text == getText()) return;
    fw::CallGuarded([&] {
        // A choice from the list shows its text first and then reports the
        // choice (HostItemChosen): that change is the choice's, told once there.
        auto* w = fw::ExistingWidget<QComboBox>(this);
        const int shown = w ? w->currentIndex() : -1;
        // With "Red" current, picking "Green" moves the widget's row to 1 before FItemIndex
        // follows, which marks a choice, and Change is left to HostItemChosen. Typing "Gre" leaves
        // the row alone, so the index becomes -1 and Change runs here.
        const bool choosing =
            shown >= 0 && shown != FItemIndex && shown < FItems->Count() && FItems->Strings(shown) == Text;
        // The index first: showing the text re-applies the selection to the widget.
        const int i = FItems->IndexOf(Text);
        FItemIndex = choosing ? shown : (i >= 0 && FItems->Strings(i) == Text ? i : -1);
        FSyncing = true;
        setCaption(Text);
        FSyncing = false;
        if (!choosing) Change();
    });
}

void TComboBox::HostDropDown() {
    fw::CallGuarded([this] { OnDropDown(this); });
}

// ---- TListBox ----------------------------------------------------------------

TListBox::TListBox(TComponent* AOwner) : TWinControl(AOwner), FItems(std::make_unique<TStringList>()) {
    FItems->setOnChange(fw::NotifyOf([this](TObject*) { ItemsChanged(); }));
    // Selecting an item makes the click, with the mouse or the keyboard.
    SetControlStyle(ControlStyle() & ~TControlStyle(csClickEvents));
    setTabStop(true);
    SetBounds(0, 0, 121, 97);
}

TListBox::~TListBox() {
    DestroyHandle();
    FItems->setOnChange(TNotifyEvent());
}

QWidget* TListBox::CreateWidget(QWidget* ParentWidget) {
    auto* w = new fw::WidgetHost<QListWidget>(this, ParentWidget);
    w->setSelectionMode(FMultiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    w->setFrameShape(FBorderStyle == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
    // Columns: the items run top to bottom and wrap into the next column.
    w->setFlow(QListView::TopToBottom);
    w->setWrapping(FColumns > 0);
    {
        QSignalBlocker block(w);
        w->addItems(FItems->getStrings());
        // NoUpdate moves the current row without touching the selection, which the loop then sets
        // row by row from FSelected.
        w->setCurrentRow(FItemIndex, QItemSelectionModel::NoUpdate);
        for (int i = 0; i < w->count(); ++i) w->item(i)->setSelected(Selected(i));
    }
    // Connected only after the filling, so the initial rows are not taken for a user's choice.
    QObject::connect(w, &QListWidget::currentRowChanged, w, [this](int Row) { HostCurrentChanged(Row); });
    QObject::connect(w, &QListWidget::itemSelectionChanged, w, [this] { HostSelectionChanged(); });
    return w;
}

void TListBox::ApplyItems() {
    auto* w = fw::ExistingWidget<QListWidget>(this);
    if (!w) return;
    FSyncing = true;
    {
        QSignalBlocker block(w);
        w->clear();
        w->addItems(FItems->getStrings());
    }
    FSyncing = false;
    ApplySelection();
}

void TListBox::ApplySelection() {
    auto* w = fw::ExistingWidget<QListWidget>(this);
    if (!w) return;
    QSignalBlocker block(w);
    w->setCurrentRow(FItemIndex, QItemSelectionModel::NoUpdate);
    for (int i = 0; i < w->count(); ++i) w->item(i)->setSelected(Selected(i));
}

// Selection flags belong to positions, so a multi-select list drops them all whenever its items
// change. A single-select list gets its one flag back from the index if that is still in range.
void TListBox::ItemsChanged() {
    FSelected.assign(static_cast<size_t>(FItems->Count()), false);
    if (FItemIndex >= FItems->Count()) FItemIndex = -1;
    if (!FMultiSelect && FItemIndex >= 0) FSelected[static_cast<size_t>(FItemIndex)] = true;
    ApplyItems();
}

// With multiple selection only the current row moves and the flags stay. No Click is raised, as
// the widget's signals are blocked.
void TListBox::setItemIndex(int Value) {
    if (IsLoading()) {
        FItemIndex = Value;
        return;
    }
    CheckIndex(Value, FItems->Count());
    FItemIndex = Value;
    if (!FMultiSelect) {
        FSelected.assign(static_cast<size_t>(FItems->Count()), false);
        if (Value >= 0) FSelected[static_cast<size_t>(Value)] = true;
    }
    ApplySelection();
}

void TListBox::Loaded() {
    TWinControl::Loaded();
    FSelected.assign(static_cast<size_t>(FItems->Count()), false);
    if (FItemIndex < -1 || FItemIndex >= FItems->Count()) FItemIndex = -1;
    if (!FMultiSelect && FItemIndex >= 0) FSelected[static_cast<size_t>(FItemIndex)] = true;
    ApplySelection();
}

bool TListBox::Selected(int Index) const {
    if (Index < 0 || Index >= FItems->Count())
        throw fw::ERangeError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    // An item without a flag yet counts as not selected, which also avoids reading past the end of
    // FSelected.
    return Index < static_cast<int>(FSelected.size()) && FSelected[static_cast<size_t>(Index)];
}

void TListBox::SetSelected(int Index, bool Value) {
    if (Index < 0 || Index >= FItems->Count())
        throw fw::ERangeError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    FSelected.resize(static_cast<size_t>(FItems->Count()), false);
    // In a single-select list the index and the flag must agree, so the change goes through
    // setItemIndex. Deselecting an item other than the current one does nothing.
    if (!FMultiSelect) {
        if (Value) {
            setItemIndex(Index);
        } else if (Index == FItemIndex) {
            setItemIndex(-1);
        }
        return;
    }
    FSelected[static_cast<size_t>(Index)] = Value;
    ApplySelection();
}

int TListBox::SelCount() const {
    if (!FMultiSelect) return -1;  // only a multi-select list counts its selection
    return static_cast<int>(std::count(FSelected.begin(), FSelected.end(), true));
}

void TListBox::setMultiSelect(bool Value) {
    if (FMultiSelect == Value) return;
    FMultiSelect = Value;
    if (auto* w = fw::ExistingWidget<QListWidget>(this))
        w->setSelectionMode(Value ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void TListBox::setBorderStyle(TBorderStyle Value) {
    FBorderStyle = Value;
    if (auto* w = fw::ExistingWidget<QListWidget>(this))
        w->setFrameShape(Value == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
}

// Zero keeps one column that scrolls; any higher number lets the rows wrap.
void TListBox::setColumns(int Value) {
    if (Value < 0) throw fw::ERangeError(QStringLiteral("Columns cannot be negative (%1)").arg(Value));
    FColumns = Value;
    if (auto* w = fw::ExistingWidget<QListWidget>(this)) w->setWrapping(Value > 0);
}

// Handles a move of the current row by mouse or keyboard. A row equal to FItemIndex brings no
// second Click, and -1 means that no row is current.
void TListBox::HostCurrentChanged(int Index) {
    if (FSyncing || Index == FItemIndex) return;
    fw::CallGuarded([&] {
        FItemIndex = Index;
        if (!FMultiSelect) {
            FSelected.assign(static_cast<size_t>(FItems->Count()), false);
            if (Index >= 0 && Index < FItems->Count()) FSelected[static_cast<size_t>(Index)] = true;
        }
        Click();
    });
}

// Copies the widget's whole selection for a multi-select list; in a single-select list
// HostCurrentChanged maintains the flag. No event is raised here.
void TListBox::HostSelectionChanged() {
    if (FSyncing || !FMultiSelect) return;
    auto* w = fw::ExistingWidget<QListWidget>(this);
    if (!w) return;
    FSelected.assign(static_cast<size_t>(FItems->Count()), false);
    for (int i = 0; i < w->count() && i < FItems->Count(); ++i)
        FSelected[static_cast<size_t>(i)] = w->item(i)->isSelected();
}
