/*
 * Implements the standard controls on top of Qt widgets. The windowed controls keep their state
 * outside the widget, so properties can be set before one exists: CreateWidget copies the state
 * into a new widget, and the setters update it once it is there. User actions return through Qt
 * signals, which store the new state and then raise Click or Change. QSignalBlocker and the
 * FSyncing flags keep a change written to one side from echoing back from the other. TLabel has no
 * widget; it measures and paints its text on a canvas.
 */
#include "framework/StdCtrls.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextOption>

#include "framework/WidgetHost.h"

namespace fw {

// Drops a single & and keeps the character after it, so "&File" gives "File" and "Save && Exit"
// gives "Save & Exit". A lone & at the end disappears.
QString StripAccelChars(const QString& Caption) {
    QString out;
    out.reserve(Caption.size());
    for (qsizetype i = 0; i < Caption.size(); ++i) {
        if (Caption[i] == u'&') {
            // The increment consumes the character after the marker. Without it the second & of a
            // pair would be read as a marker of its own.
            if (i + 1 < Caption.size()) out += Caption[++i];
            continue;
        }
        out += Caption[i];
    }
    return out;
}

}  // namespace fw

namespace {

Qt::Alignment QtAlignment(TAlignment A) {
    switch (A) {
    case taRightJustify: return Qt::AlignRight;
    case taCenter: return Qt::AlignHCenter;
    case taLeftJustify: break;
    }
    return Qt::AlignLeft;
}

// Accepts -1, meaning no selection, up to Count - 1. With 3 items, -1 to 2 pass while -2 and 3
// throw; an empty list accepts just -1.
void CheckIndex(int Index, int Count) {
    if (Index < -1 || Index >= Count)
        throw fw::ERangeError(QStringLiteral("Item index %1 is out of bounds (%2 items)").arg(Index).arg(Count));
}

}  // namespace

// ---- TGroupBox ---------------------------------------------------------------

TGroupBox::TGroupBox(TComponent* AOwner) : TWinControl(AOwner) {
    SetControlStyle(ControlStyle() | csAcceptsControls);
    setColor(clBtnFace);
    setParentColor(true);
    SetBounds(0, 0, 185, 105);
}

QWidget* TGroupBox::CreateWidget(QWidget* ParentWidget) {
    auto* w = new fw::WidgetHost<QGroupBox>(this, ParentWidget);
    w->setTitle(getCaption());
    return w;
}

void TGroupBox::TextChanged() {
    TWinControl::TextChanged();
    if (auto* w = fw::ExistingWidget<QGroupBox>(this)) w->setTitle(getCaption());
}

// ---- TEdit -------------------------------------------------------------------

TEdit::TEdit(TComponent* AOwner) : TWinControl(AOwner) {
    setTabStop(true);
    SetBounds(0, 0, 121, 21);
}

QLineEdit* TEdit::LineEdit() const { return fw::ExistingWidget<QLineEdit>(this); }

QWidget* TEdit::CreateWidget(QWidget* ParentWidget) {
    auto* w = new fw::WidgetHost<QLineEdit>(this, ParentWidget);
    // A MaxLength of 0 means no limit of its own, so the widget gets 32767, the default of
    // QLineEdit.
    w->setMaxLength(FMaxLength > 0 ? FMaxLength : 32767);
    w->setText(getText());
    w->setReadOnly(FReadOnly);
    w->setFrame(FBorderStyle != bsNone);
    w->setEchoMode(FPasswordChar.isEmpty() ? QLineEdit::Normal : QLineEdit::Password);
    w->setCursorPosition(0);
    // Connected after the initial text is in place, so filling the new widget is not taken for an
    // edit.
    QObject::connect(w, &QLineEdit::textChanged, w, [this, w](const QString& Text) {
        fw::CallGuarded([&] {
            QString t = Text;
            if (FCharCase == ecUpperCase) t = t.toUpper();
            if (FCharCase == ecLowerCase) t = t.toLower();
            // When the conversion alters the text, TextChanged writes it back to the widget, which
            // moves the cursor to the end. In upper case, typing b after the A of "ABC" gives
            // "AbBC" with the cursor at 2; the text becomes "ABBC" and the cursor returns to 2.
            const int cursor = w->cursorPosition();
            setText(t);
            // If the widget ends up with other text, for example because an OnChange handler
            // replaced it, the old position no longer applies.
            if (w->text() == t) w->setCursorPosition(cursor);
        });
    });
    return w;
}

// Serves both text set by code and text typed by the user. Typed text is already in the widget, so
// the comparison leaves the widget and its cursor alone.
void TEdit::TextChanged() {
    TWinControl::TextChanged();
    if (QLineEdit* w = LineEdit(); w && w->text() != getText()) {
        // Unblocked, the widget's textChanged signal would send the same text through setText a
        // second time.
        QSignalBlocker block(w);
        w->setText(getText());
    }
    // Loading stored properties is not an edit, so it raises no OnChange.
    if (!IsLoading()) Change();
}

void TEdit::Change() { OnChange(this); }

void TEdit::setBorderStyle(TBorderStyle Value) {
    FBorderStyle = Value;
    if (QLineEdit* w = LineEdit()) w->setFrame(Value != bsNone);
}

// Converts the text that is already there; what the user types later is converted by the
// textChanged handler in CreateWidget.
void TEdit::setCharCase(TEditCharCase Value) {
    FCharCase = Value;
    if (Value == ecUpperCase) setText(getText().toUpper());
    if (Value == ecLowerCase) setText(getText().toLower());
}

void TEdit::setMaxLength(int Value) {
    if (Value < 0) throw fw::ERangeError(QStringLiteral("MaxLength cannot be negative (%1)").arg(Value));
    FMaxLength = Value;
    if (QLineEdit* w = LineEdit()) {
        QSignalBlocker block(w);
        w->setMaxLength(Value > 0 ? Value : 32767);
    }
}

// An empty string or the NUL character turns masking off. The character serves as a switch only:
// in Password mode the widget's style chooses the mask it draws.
void TEdit::setPasswordChar(const QString& Value) {
    if (Value.size() > 1) throw fw::EConvertError(QStringLiteral("PasswordChar takes one character, not '%1'").arg(Value));
    FPasswordChar = Value == QStringLiteral("\u0000") ? QString() : Value;
    if (QLineEdit* w = LineEdit()) w->setEchoMode(FPasswordChar.isEmpty() ? QLineEdit::Normal : QLineEdit::Password);
}

void TEdit::setReadOnly(bool Value) {
    FReadOnly = Value;
    if (QLineEdit* w = LineEdit()) w->setReadOnly(Value);
}

void TEdit::SelectAll() {
    if (QLineEdit* w = LineEdit()) w->selectAll();
}

// ---- TMemo -------------------------------------------------------------------

TMemo::TMemo(TComponent* AOwner) : TWinControl(AOwner), FLines(std::make_unique<TStringList>()) {
    // The string list holds the memo's text. A change made to it by code arrives in LinesChanged,
    // which copies the lines to the widget.
    FLines->setOnChange(fw::NotifyOf([this](TObject*) { LinesChanged(); }));
    setTabStop(true);
    SetBounds(0, 0, 185, 89);
}

TMemo::~TMemo() {
    // The widget goes first: its signals must not reach the lines any more.
    DestroyHandle();
    // The handler captures this memo, so it is removed before the members are destroyed and the
    // list can no longer call LinesChanged.
    FLines->setOnChange(TNotifyEvent());
}

QWidget* TMemo::CreateWidget(QWidget* ParentWidget) {
    auto* w = new fw::WidgetHost<QPlainTextEdit>(this, ParentWidget);
    w->setPlainText(FLines->getStrings().join(u'\n'));
    QObject::connect(w, &QPlainTextEdit::textChanged, w, [this, w] {
        // ApplyText is writing the lines to the widget, so the lines are already current and must
        // not be read back.
        if (FSyncing) return;
        fw::CallGuarded([&] {
            QString text = w->toPlainText();
            // The limit counts line breaks as one character each. With a MaxLength of 5, "abcdef"
            // is cut to "abcde"; the blocker keeps the shortened text from starting this handler
            // again.
            if (FMaxLength > 0 && text.size() > FMaxLength) {
                text.truncate(FMaxLength);
                QSignalBlocker block(w);
                w->setPlainText(text);
                w->moveCursor(QTextCursor::End);
            }
            // setStrings triggers LinesChanged, which returns at once while the flag is set. The
            // widget is therefore not rewritten during typing, and Change runs once, from here.
            FSyncing = true;
            try {
                // Splitting an empty string would give one empty line, but an empty memo has no
                // lines. "a" followed by a line break does give two, the second one empty.
                FLines->setStrings(text.isEmpty() ? QStringList() : text.split(u'\n'));
            } catch (...) {
                // Left set, the flag would make the memo ignore later typing as well as later
                // changes to the lines.
                FSyncing = false;
                throw;
            }
            FSyncing = false;
            Change();
        });
    });
    return w;
}

// The options are applied here and not in CreateWidget because ApplyOptions looks the widget up
// with ExistingWidget, which finds it only once it has become the handle.
void TMemo::WidgetCreated() {
    TWinControl::WidgetCreated();
    ApplyOptions();
}

// Writes all display options together, so the setters just store their value and call this.
// Without a widget it does nothing, and WidgetCreated catches up later.
void TMemo::ApplyOptions() {
    auto* w = fw::ExistingWidget<QPlainTextEdit>(this);
    if (!w) return;
    w->setReadOnly(FReadOnly);
    w->setFrameShape(FBorderStyle == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
    // A horizontal scroll bar wins over word wrap: WordWrap with ssVertical wraps at the widget's
    // width, WordWrap with ssBoth does not wrap.
    w->setLineWrapMode(FWordWrap && FScrollBars != ssHorizontal && FScrollBars != ssBoth ? QPlainTextEdit::WidgetWidth
                                                                                          : QPlainTextEdit::NoWrap);
    const bool h = FScrollBars == ssHorizontal || FScrollBars == ssBoth;
    const bool v = FScrollBars == ssVertical || FScrollBars == ssBoth;
    w->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    w->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // Without WantTabs the Tab key moves the focus on instead of inserting a tab.
    w->setTabChangesFocus(!FWantTabs);
    // The option is a copy, so it has to be set back. Starting from the current one keeps its
    // other settings.
    QTextOption option = w->document()->defaultTextOption();
    option.setAlignment(QtAlignment(FAlignment));
    w->document()->setDefaultTextOption(option);
}

void TMemo::ApplyText() {
    auto* w = fw::ExistingWidget<QPlainTextEdit>(this);
    if (!w) return;
    const QString text = FLines->getStrings().join(u'\n');
    // Equal text is left alone because setPlainText resets the cursor and the undo history.
    if (w->toPlainText() == text) return;
    FSyncing = true;
    w->setPlainText(text);
    FSyncing = false;
}

// Handles changes that code makes to the lines. Those that come from the widget arrive with
// FSyncing set and are dropped, since the widget's handler calls Change itself.
void TMemo::LinesChanged() {
    if (FSyncing) return;
    ApplyText();
    if (!IsLoading()) Change();
}

void TMemo::Change() { OnChange(this); }

void TMemo::KeyPress(QChar& Key) {
    // Key is a reference, so both the base class and the caller see a null character in place of
    // the Return.
    if (!FWantReturns && (Key == u'\r' || Key == u'\n')) Key = QChar();
    TWinControl::KeyPress(Key);
}

void TMemo::setAlignment(TAlignment Value) {
    FAlignment = Value;
    ApplyOptions();
}

void TMemo::setBorderStyle(TBorderStyle Value) {
    FBorderStyle = Value;
    ApplyOptions();
}

void TMemo::setReadOnly(bool Value) {
    FReadOnly = Value;
    ApplyOptions();
}

void TMemo::setScrollBars(TScrollStyle Value) {
    FScrollBars = Value;
    ApplyOptions();
}

void TMemo::setWantTabs(bool Value) {
    FWantTabs = Value;
    ApplyOptions();
}

void TMemo::setWordWrap(bool Value) {
    FWordWrap = Value;
    ApplyOptions();
}

// ---- TLabel ------------------------------------------------------------------

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
    setColor(clBtnFace);
    setParentColor(true);
    SetBounds(0, 0, 65, 17);
}

QString TLabel::DisplayText() const { return FShowAccelChar ? fw::StripAccelChars(getCaption()) : getCaption(); }

namespace {
// The lines of Text broken at line ends and, when Width > 0, between words so
// that each fits in Width.
QStringList WrapLines(const TCanvas& Canvas, const QString& Text, int Width) {
    // Words are added to a line as long as it fits. At 10 pixels a character and a Width of 60,
    // "aaa bb cc" gives "aaa bb" (exactly 60) and "cc". An empty paragraph gives an empty line, so
    // blank lines keep their height.
    QStringList out;
    for (const QString& para : Text.split(u'\n')) {
        if (Width <= 0) {
            out << para;
            continue;
        }
        QString line;
        for (const QString& word : para.split(u' ')) {
            const QString candidate = line.isEmpty() ? word : line + u' ' + word;
            // A word wider than Width gets a line to itself and is not cut. Without the empty-line
            // test such a word would first push out an empty line.
            if (!line.isEmpty() && Canvas.TextWidth(candidate) > Width) {
                out << line;
                line = word;
            } else {
                line = candidate;
            }
        }
        out << line;
    }
    return out;
}
}  // namespace

void TLabel::Paint() {
    TCanvas* c = Canvas();
    const TRect r = ClientRect();
    if (!FTransparent) {
        c->Brush()->setColor(getColor());
        c->Brush()->setStyle(bsSolid);
        c->FillRect(r);
    }
    c->Brush()->setStyle(bsClear);
    c->SetFont(getFont());
    // The grey goes on after SetFont, which would otherwise put the label's own text colour back.
    if (!getEnabled()) c->Font()->setColor(clGrayText);
    const QStringList lines = WrapLines(*c, DisplayText(), FWordWrap ? r.Width() : 0);
    // One sample gives the height for all lines, so the spacing does not depend on the letters a
    // line contains. AdjustBounds uses the same sample and has to stay in step.
    const int lineHeight = c->TextHeight(QStringLiteral("Wg"));
    const int total = lineHeight * static_cast<int>(lines.size());
    int y = 0;
    // With a height of 50 and three lines of 13, the total is 39: the text starts at 5 when
    // centred, at 11 at the bottom and at 0 otherwise. Text taller than the label gives a negative
    // start, so its first lines are cut off.
    if (FLayout == tlCenter) y = (r.Height() - total) / 2;
    if (FLayout == tlBottom) y = r.Height() - total;
    for (const QString& line : lines) {
        const int w = c->TextWidth(line);
        int x = 0;
        if (FAlignment == taRightJustify) x = r.Width() - w;
        if (FAlignment == taCenter) x = (r.Width() - w) / 2;
        c->TextOut(x, y, line);
        y += lineHeight;
    }
}

// Fits the label to its text, breaking lines as Paint does. With word wrap the width stays and the
// height follows; without it the widest line sets the width. Calls during loading are skipped, and
// Loaded makes up for them.
void TLabel::AdjustBounds() {
    if (!FAutoSize || IsLoading()) return;
    TCanvas measure;
    measure.SetFont(getFont());
    const QStringList lines = WrapLines(measure, DisplayText(), FWordWrap ? getWidth() : 0);
    const int height = measure.TextHeight(QStringLiteral("Wg")) * static_cast<int>(lines.size());
    int width = getWidth();
    if (!FWordWrap) {
        width = 0;
        for (const QString& line : lines) width = std::max(width, measure.TextWidth(line));
    }
    int left = getLeft();
    // Right-aligned text keeps its right edge. With Left 100 and Width 60, a new width of 40 moves
    // Left to 120, so the edge stays at 160.
    if (FAlignment == taRightJustify) left += getWidth() - width;
    SetBounds(left, getTop(), width, height);
}

void TLabel::Loaded() {
    TGraphicControl::Loaded();
    AdjustBounds();
}

void TLabel::TextChanged() {
    TGraphicControl::TextChanged();
    AdjustBounds();
}

void TLabel::FontChanged() {
    TGraphicControl::FontChanged();
    AdjustBounds();
}

// Alignment moves the text inside the label without changing its size, so a repaint is enough.
void TLabel::setAlignment(TAlignment Value) {
    if (FAlignment == Value) return;
    FAlignment = Value;
    Invalidate();
}

void TLabel::setAutoSize(bool Value) {
    if (FAutoSize == Value) return;
    FAutoSize = Value;
    AdjustBounds();
}

// The label does not own this control, so it asks to be told when the control goes away. The
// request to the previous control is withdrawn first.
void TLabel::setFocusControl(TWinControl* Value) {
    if (FFocusControl == Value) return;
    if (FFocusControl) RemoveFreeNotification(FFocusControl);
    FFocusControl = Value;
    if (Value) FreeNotification(Value);
}

void TLabel::Notification(TComponent* AComponent, TOperation Operation) {
    TGraphicControl::Notification(AComponent, Operation);
    // Without this, FFocusControl would go on pointing to a destroyed control.
    if (Operation == TOperation::opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

void TLabel::setLayout(TTextLayout Value) {
    if (FLayout == Value) return;
    FLayout = Value;
    Invalidate();
}

void TLabel::setShowAccelChar(bool Value) {
    if (FShowAccelChar == Value) return;
    FShowAccelChar = Value;
    // Showing or hiding the ampersands changes the text's width. The repaint is still needed,
    // because AdjustBounds does nothing when AutoSize is off.
    AdjustBounds();
    Invalidate();
}

void TLabel::setTransparent(bool Value) {
    if (FTransparent == Value) return;
    FTransparent = Value;
    Invalidate();
}

void TLabel::setWordWrap(bool Value) {
    if (FWordWrap == Value) return;
    FWordWrap = Value;
    AdjustBounds();
    Invalidate();
}

// ---- TButton -----------------------------------------------------------------

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner) {
    // The widget's clicked signal makes the clicks (mouse and keyboard alike).
    SetControlStyle(ControlStyle() & ~TControlStyle(csClickEvents | csDoubleClicks));
    setColor(clBtnFace);
    setTabStop(true);
    SetBounds(0, 0, 75, 25);
}

QWidget* TButton::CreateWidget(QWidget* ParentWidget) {
    auto* w = new fw::WidgetHost<QPushButton>(this, ParentWidget);
    w->setText(getCaption());
    w->setAutoDefault(true);  // Return on a focused button presses it
    w->setDefault(FDefault);
    QObject::connect(w, &QPushButton::clicked, w, [this] { fw::CallGuarded([this] { Click(); }); });
    return w;
}

void TButton::TextChanged() {
    TWinControl::TextChanged();
    if (auto* w = fw::ExistingWidget<QPushButton>(this)) w->setText(getCaption());
}

void TButton::setDefault(bool Value) {
    FDefault = Value;
    if (auto* w = fw::ExistingWidget<QPushButton>(this)) w->setDefault(Value);
}

// The form's modal result is set before the base class's Click, so code that runs from there can
// still replace it. A button that is on no form simply clicks.
void TButton::Click() {
    if (FModalResult != mrNone)
        if (TForm* form = fw::GetParentForm(this)) form->setModalResult(FModalResult);
    TWinControl::Click();
}

// ---- TCheckBox ---------------------------------------------------------------

TCheckBox::TCheckBox(TComponent* AOwner) : TWinControl(AOwner) {
    // A change of state makes the click, whoever changed it.
    SetControlStyle(ControlStyle() & ~TControlStyle(csClickEvents | csDoubleClicks));
    setColor(clBtnFace);
    setParentColor(true);
    setTabStop(true);
    SetBounds(0, 0, 97, 17);
}

QWidget* TCheckBox::CreateWidget(QWidget* ParentWidget) {
    auto* w = new fw::WidgetHost<QCheckBox>(this, ParentWidget);
    w->setText(getCaption());
    w->setTristate(FAllowGrayed);
    w->setCheckState(FState == cbChecked ? Qt::Checked : FState == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
    // Connected after the first state is set, so creating the widget makes no click.
    QObject::connect(w, &QCheckBox::stateChanged, w, [this](int State) {
        const TCheckBoxState s = State == Qt::Checked ? cbChecked : State == Qt::PartiallyChecked ? cbGrayed : cbUnchecked;
        fw::CallGuarded([&] { setState(s); });
    });
    return w;
}

void TCheckBox::ApplyState() {
    auto* w = fw::ExistingWidget<QCheckBox>(this);
    if (!w) return;
    QSignalBlocker block(w);
    // A grayed state needs the widget's tristate mode even when AllowGrayed is off. As soon as the
    // state is no longer grayed, the mode follows AllowGrayed again.
    w->setTristate(FAllowGrayed || FState == cbGrayed);
    w->setCheckState(FState == cbChecked ? Qt::Checked : FState == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
}

void TCheckBox::TextChanged() {
    TWinControl::TextChanged();
    if (auto* w = fw::ExistingWidget<QCheckBox>(this)) w->setText(getCaption());
}

// A grayed box becomes unchecked when gray is no longer allowed. setState then updates the
// widget's mode and state and makes the click, so nothing is left to apply here.
void TCheckBox::setAllowGrayed(bool Value) {
    FAllowGrayed = Value;
    if (!Value && FState == cbGrayed) {
        setState(cbUnchecked);
        return;
    }
    ApplyState();
}

// Changes by the user and by code both end here. When the user ticks an unchecked box, the
// widget's signal brings cbChecked, ApplyState writes it back with signals blocked, and Click runs
// once. Setting the current state again makes no click.
void TCheckBox::setState(TCheckBoxState Value) {
    if (FState == Value) return;
    FState = Value;
    ApplyState();
    if (!IsLoading()) Click();
}

// ---- TComboBox ---------------------------------------------------------------

namespace {
// Tells the combo box that its list is about to open. The call comes before the popup is shown, so
// items that an OnDropDown handler adds are already in it.
class ComboHost : public fw::WidgetHost<QComboBox> {
public:
    ComboHost(TComboBox* Combo, QWidget* ParentWidget) : fw::WidgetHost<QComboBox>(Combo, ParentWidget), FCombo(Combo) {}
    void showPopup() override {
        if (FControl) FCombo->HostDropDown();
        fw::WidgetHost<QComboBox>::showPopup();
    }

private:
    TComboBox* FCombo;
};
}  // namespace

TComboBox::TComboBox(TComponent* AOwner) : TWinControl(AOwner), FItems(std::make_unique<TStringList>()) {
    FItems->setOnChange(fw::NotifyOf([this](TObject*) { ItemsChanged(); }));
    setTabStop(true);
    SetBounds(0, 0, 145, 21);
}

TComboBox::~TComboBox() {
    // The widget goes first because its signals lead to handlers that use FItems; then the list
    // loses its handler, which captures this object.
    DestroyHandle();
    FItems->setOnChange(TNotifyEvent());
}

QWidget* TComboBox::CreateWidget(QWidget* ParentWidget) {
    auto* w = new ComboHost(this, ParentWidget);
    w->setInsertPolicy(QComboBox::NoInsert);
    w->setMaxVisibleItems(FDropDownCount);
    // Qt sends activated when the user chooses an item, not when code sets the index, so
    // ApplySelection does not come back through HostItemChosen.
    QObject::connect(w, &QComboBox::activated, w, [this](int Index) { HostItemChosen(Index); });
    QObject::connect(w, &QComboBox::editTextChanged, w, [this](const QString& Text) { HostTextEdited(Text); });
    // Switching the edit mode can send a text signal. HostTextEdited ignores it while the flag is
    // set, so the stored caption survives.
    FSyncing = true;
    w->setEditable(FStyle != csDropDownList);
    FSyncing = false;
    // The host is not the handle yet; fill it directly.
    QSignalBlocker block(w);
    w->addItems(FItems->getStrings());
    w->setCurrentIndex(FItemIndex);
    if (w->isEditable()) {
        // The text goes in after the index, because setCurrentIndex replaces the edit text with
        // that of the item.
        w->setEditText(getText());
        if (FMaxLength > 0) w->lineEdit()->setMaxLength(FMaxLength);
    }
    return w;
}

void TComboBox::ApplyItems() {
    auto* w = fw::ExistingWidget<QComboBox>(this);
    if (!w) return;
    QSignalBlocker block(w);
    w->clear();
    w->addItems(FItems->getStrings());
    // Clearing the widget lost its current index, so the selection is written again from the
    // stored state.
    ApplySelection();
}

// Writes the index first and the caption second. In an editable box, text that matches no item is
// thus shown together with index -1.
void TComboBox::ApplySelection() {
    auto* w = fw::ExistingWidget<QComboBox>(this);
    if (!w) return;
    QSignalBlocker block(w);
    w->setCurrentIndex(FItemIndex);
    if (w->isEditable() && w->currentText() != getText()) w->setEditText(getText());
}

void TComboBox::ItemsChanged() {
    // An index that still fits stays on its position, whatever item is there now; one past the new
    // end becomes -1.
    if (FItemIndex >= FItems->Count()) FItemIndex = -1;
    ApplyItems();
}

void TComboBox::setItemIndex(int Value) {
    // The items may not have been loaded yet, so the index is stored unchecked and Loaded checks
    // it.
    if (IsLoading()) {
        FItemIndex = Value;
        return;
    }
    CheckIndex(Value, FItems->Count());
    FItemIndex = Value;
    // The flag keeps TextChanged from looking the caption up again. With the items A, B, A and
    // index 2, that search would find the first A and change the index to 0.
    FSyncing = true;
    setCaption(Value >= 0 ? FItems->Strings(Value) : QString());
    FSyncing = false;
    ApplySelection();
}

// In a drop-down list the caption must be the text of an item. Text set by code selects the
// matching item; unknown text is cleared and leaves the index at -1. An editable box takes any
// text.
void TComboBox::TextChanged() {
    TWinControl::TextChanged();
    if (!FSyncing && FStyle == csDropDownList && !IsLoading()) {
        const int i = FItems->IndexOf(getText());
        FItemIndex = i;
        if (i < 0 && !getText().isEmpty()) {
            // setCaption comes back into TextChanged; with the flag set, the inner call skips this
            // block.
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
    // Qt styles commonly draw a closed combo box with the Button role, so that role gets the
    // control's colour too.
    pal.setColor(QPalette::Button, fw::ToQColor(getColor()));
    w->setPalette(pal);
}

void TComboBox::Loaded() {
    TWinControl::Loaded();
    if (FItemIndex < -1 || FItemIndex >= FItems->Count()) FItemIndex = -1;
    // The selected item supplies the caption of a drop-down list, and that of an editable box
    // stored without text. An editable box with text of its own keeps it.
    if (FItemIndex >= 0 && (FStyle == csDropDownList || getText().isEmpty())) {
        FSyncing = true;
        setCaption(FItems->Strings(FItemIndex));
        FSyncing = false;
    }
    ApplySelection();
}

void TComboBox::setDropDownCount(int Value) {
    FDropDownCount = Value;
    if (auto* w = fw::ExistingWidget<QComboBox>(this)) w->setMaxVisibleItems(std::max(1, Value));
}

void TComboBox::setMaxLength(int Value) {
    if (Value < 0) throw fw::ERangeError(QStringLiteral("MaxLength cannot be negative (%1)").arg(Value));
    FMaxLength = Value;
    // A box that is not editable has no line edit, so just the stored value changes.
    if (auto* w = fw::ExistingWidget<QComboBox>(this); w && w->lineEdit())
        w->lineEdit()->setMaxLength(Value > 0 ? Value : 32767);
}

void TComboBox::setStyle(TComboBoxStyle Value) {
    if (FStyle == Value) return;
    FStyle = Value;
    if (auto* w = fw::ExistingWidget<QComboBox>(this)) {
        QSignalBlocker block(w);
        w->setEditable(Value != csDropDownList);
        // Switching the edit mode creates or removes the line edit, so index and text are written
        // again.
        ApplySelection();
    }
}

void TComboBox::Clear() {
    FItems->Clear();
    FItemIndex = -1;
    FSyncing = true;
    // ItemsChanged resets the index but leaves the caption alone, so the text is cleared
    // separately.
    setCaption(QString());
    FSyncing = false;
    ApplySelection();
}

void TComboBox::Change() { OnChange(this); }

// Runs for a choice by the user, also when the item was already selected. Index and caption are
// stored before Click and Change, so handlers read the new item.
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
    // Text equal to the caption is nothing new and must not raise OnChange.
    if (FSyncing || Text == getText()) return;
    fw::CallGuarded([&] {
        FSyncing = true;
        setCaption(Text);
        FSyncing = false;
        const int i = FItems->IndexOf(Text);
        // The second comparison demands an exact match: with an item "Red", typing "red" leaves
        // the index at -1 even if IndexOf ignores case.
        FItemIndex = i >= 0 && FItems->Strings(i) == Text ? i : -1;
        Change();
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
        // row by row from the stored flags.
        w->setCurrentRow(FItemIndex, QItemSelectionModel::NoUpdate);
        for (int i = 0; i < w->count(); ++i) w->item(i)->setSelected(Selected(i));
    }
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
    // The widget's new rows start unselected, so current row and selection are restored from the
    // stored state.
    ApplySelection();
}

void TListBox::ApplySelection() {
    auto* w = fw::ExistingWidget<QListWidget>(this);
    if (!w) return;
    QSignalBlocker block(w);
    w->setCurrentRow(FItemIndex, QItemSelectionModel::NoUpdate);
    for (int i = 0; i < w->count(); ++i) w->item(i)->setSelected(Selected(i));
}

// FSelected holds one flag per position. The flags do not follow the item texts, so a change to
// the list drops a multiple selection; in a single-select list the flag is rebuilt from
// FItemIndex.
void TListBox::ItemsChanged() {
    FSelected.assign(static_cast<size_t>(FItems->Count()), false);
    if (FItemIndex >= FItems->Count()) FItemIndex = -1;
    if (!FMultiSelect && FItemIndex >= 0) FSelected[static_cast<size_t>(FItemIndex)] = true;
    ApplyItems();
}

void TListBox::setItemIndex(int Value) {
    if (IsLoading()) {
        FItemIndex = Value;
        return;
    }
    CheckIndex(Value, FItems->Count());
    FItemIndex = Value;
    // In a multi-select list the index is just the current row, so moving it leaves the selected
    // items as they are.
    if (!FMultiSelect) {
        FSelected.assign(static_cast<size_t>(FItems->Count()), false);
        if (Value >= 0) FSelected[static_cast<size_t>(Value)] = true;
    }
    ApplySelection();
}

void TListBox::Loaded() {
    TWinControl::Loaded();
    // The index may have been stored before the items were there. The flags are sized to the final
    // list, and an index outside it becomes -1.
    FSelected.assign(static_cast<size_t>(FItems->Count()), false);
    if (FItemIndex < -1 || FItemIndex >= FItems->Count()) FItemIndex = -1;
    if (!FMultiSelect && FItemIndex >= 0) FSelected[static_cast<size_t>(FItemIndex)] = true;
    ApplySelection();
}

// Throws for an index outside the list. An item that has no flag yet counts as not selected.
bool TListBox::Selected(int Index) const {
    if (Index < 0 || Index >= FItems->Count())
        throw fw::ERangeError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return Index < static_cast<int>(FSelected.size()) && FSelected[static_cast<size_t>(Index)];
}

void TListBox::SetSelected(int Index, bool Value) {
    if (Index < 0 || Index >= FItems->Count())
        throw fw::ERangeError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    // Makes sure the index below has a flag; existing flags keep their values and new ones start
    // as false.
    FSelected.resize(static_cast<size_t>(FItems->Count()), false);
    // In a single-select list the selection and FItemIndex are one and the same, so the change
    // goes through setItemIndex. Deselecting an item that is not the selected one does nothing.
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
    if (!FMultiSelect) return -1;  // as classically: only a multi-select list counts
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

void TListBox::setColumns(int Value) {
    if (Value < 0) throw fw::ERangeError(QStringLiteral("Columns cannot be negative (%1)").arg(Value));
    FColumns = Value;
    if (auto* w = fw::ExistingWidget<QListWidget>(this)) w->setWrapping(Value > 0);
}

// Handles a current row moved by the user. In a multi-select list the flags are left to
// HostSelectionChanged, because the current row need not be selected there.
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

// Copies the widget's selection into the flags. A single-select list needs no copy, since
// HostCurrentChanged sets its flag.
void TListBox::HostSelectionChanged() {
    if (FSyncing || !FMultiSelect) return;
    auto* w = fw::ExistingWidget<QListWidget>(this);
    if (!w) return;
    FSelected.assign(static_cast<size_t>(FItems->Count()), false);
    // Both bounds are tested, so a difference between the widget's rows and the list cannot lead
    // past the end of either.
    for (int i = 0; i < w->count() && i < FItems->Count(); ++i) FSelected[static_cast<size_t>(i)] = w->item(i)->isSelected();
}
