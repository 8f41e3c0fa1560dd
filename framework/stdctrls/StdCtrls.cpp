// The group box, edit, memo, label, button and check box over their Qt widgets.
#include "framework/stdctrls/StdCtrls.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextOption>

#include "framework/controls/WidgetHost_p.h"

namespace fw {

// Implements standard controls that hold their own state and mirror it into a Qt widget when one
// exists. CreateWidget builds the widget from the stored fields, and later setters store the value
// first and then update the widget, so properties can be set before it is created. User input
// travels the other way, from Qt signals into the control's own setters and events, while signal
// blockers and the memo's FSyncing flag stop a change from echoing back. The label has no widget:
// it measures, wraps and paints its text on a canvas. Several change and click events are held
// back while the control is loading.
QString StripAccelChars(const QString& Caption) {
    QString out;
    out.reserve(Caption.size());
    for (qsizetype i = 0; i < Caption.size(); ++i) {
        if (Caption[i] == u'&') {
            // The character after an ampersand is copied unexamined, so "Save && E&xit" becomes
            // "Save & Exit". A lone ampersand at the end is dropped.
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

}  // namespace

// ---- TGroupBox ---------------------------------------------------------------

TGroupBox::TGroupBox(TComponent* AOwner) : TWinControl(AOwner) {
    // Adds to the inherited style instead of replacing it, so the base class's flags stay set.
    SetControlStyle(ControlStyle() | csAcceptsControls);
    setColor(clBtnFace);
    setParentColor(true);
    SetBounds(0, 0, 185, 105);
}

QWidget* TGroupBox::CreateWidget(QWidget* ParentWidget) {
    auto* w = new fw::WidgetHost<QGroupBox>(this, ParentWidget);
    // Captions set before the widget existed reach it here; later ones arrive through TextChanged.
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
    // A MaxLength of 0 means no limit of its own, and 32767 is QLineEdit's default. The limit is
    // set before the text because QLineEdit cuts text to the limit in force.
    w->setMaxLength(FMaxLength > 0 ? FMaxLength : 32767);
    w->setText(getText());
    w->setReadOnly(FReadOnly);
    w->setFrame(FBorderStyle != bsNone);
    w->setEchoMode(FPasswordChar.isEmpty() ? QLineEdit::Normal : QLineEdit::Password);
    w->setCursorPosition(0);
    // Connected after the initial setText, so filling the new widget is not taken for an edit by
    // the user.
    QObject::connect(w, &QLineEdit::textChanged, w, [this, w](const QString& Text) {
        fw::CallGuarded([&] {
            QString t = Text;
            if (FCharCase == ecUpperCase) t = t.toUpper();
            if (FCharCase == ecLowerCase) t = t.toLower();
            // Rewriting the widget's text moves its cursor to the end, so the position is saved
            // first. With ecUpperCase, typing "a" in mid-text yields "A" and the cursor stays
            // where the user was typing.
            const int cursor = w->cursorPosition();
            setText(t);
            // Restores the cursor only if the widget still shows this text; an OnChange handler
            // may have put something else there.
            if (w->text() == t) w->setCursorPosition(cursor);
        });
    });
    return w;
}

void TEdit::TextChanged() {
    TWinControl::TextChanged();
    // The comparison leaves the widget untouched when the text came from typing, which preserves
    // its cursor. Otherwise the blocker keeps setText from re-entering the textChanged handler.
    if (QLineEdit* w = LineEdit(); w && w->text() != getText()) {
        QSignalBlocker block(w);
        w->setText(getText());
    }
    // Typed and assigned text both report a change here; values read during loading do not.
    if (!IsLoading()) Change();
}

void TEdit::Change() { OnChange(this); }

void TEdit::setBorderStyle(TBorderStyle Value) {
    FBorderStyle = Value;
    if (QLineEdit* w = LineEdit()) w->setFrame(Value != bsNone);
}

// Converts the text already present as well; later typing is converted in the textChanged handler.
// Other values leave the existing text as it is.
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

void TEdit::setPasswordChar(const QString& Value) {
    if (Value.size() > 1)
        throw fw::EConvertError(QStringLiteral("PasswordChar takes one character, not '%1'").arg(Value));
    // A single NUL character counts as no password character and turns masking off. The character
    // only switches the mode: Qt's password mode draws its own mask symbol.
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
    // Edits made directly to the list, not just through the widget, arrive in LinesChanged and
    // from there reach the widget.
    FLines->setOnChange(fw::NotifyOf([this](TObject*) { LinesChanged(); }));
    setTabStop(true);
    SetBounds(0, 0, 185, 89);
}

TMemo::~TMemo() {
    // The widget goes first: its signals must not reach the lines any more.
    DestroyHandle();
    // The list is a member and outlives this body, so its handler is removed before it could call
    // into a half-destroyed memo.
    FLines->setOnChange(TNotifyEvent());
}

QWidget* TMemo::CreateWidget(QWidget* ParentWidget) {
    auto* w = new fw::WidgetHost<QPlainTextEdit>(this, ParentWidget);
    w->setPlainText(FLines->getStrings().join(u'\n'));
    QObject::connect(w, &QPlainTextEdit::textChanged, w, [this, w] {
        // Set while ApplyText writes the widget; the lines are the source then and must not be
        // read back.
        if (FSyncing) return;
        fw::CallGuarded([&] {
            QString text = w->toPlainText();
            // The limit counts line breaks too: with a limit of 5, "ab\ncdef" is cut to "ab\ncd".
            // The blocker stops the replacement from triggering this handler again, and the cursor
            // is put at the end because setPlainText resets it.
            if (FMaxLength > 0 && text.size() > FMaxLength) {
                text.truncate(FMaxLength);
                QSignalBlocker block(w);
                w->setPlainText(text);
                w->moveCursor(QTextCursor::End);
            }
            // Makes LinesChanged return at once while the list takes over the widget's text;
            // without it the text would be written back and Change would run twice.
            FSyncing = true;
            try {
                // Splitting an empty string gives one empty line, so empty text is mapped to an
                // empty list explicitly.
                FLines->setStrings(text.isEmpty() ? QStringList() : text.split(u'\n'));
            } catch (...) {
                // A flag left set after an exception would cut the link between lines and widget
                // for good.
                FSyncing = false;
                throw;
            }
            FSyncing = false;
            // Runs after the flag is cleared, so a handler that edits the lines still updates the
            // widget.
            Change();
        });
    });
    return w;
}

void TMemo::WidgetCreated() {
    TWinControl::WidgetCreated();
    // Options go in once the widget exists, because ApplyOptions finds it through ExistingWidget
    // and does nothing without one.
    ApplyOptions();
}

// Pushes the whole set of options at once, so the setters only store a field and call this. Before
// the widget exists the stored fields are enough, as WidgetCreated applies them.
void TMemo::ApplyOptions() {
    auto* w = fw::ExistingWidget<QPlainTextEdit>(this);
    if (!w) return;
    w->setReadOnly(FReadOnly);
    w->setFrameShape(FBorderStyle == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
    // A horizontal scroll bar overrides word wrap: FWordWrap with ssVertical wraps at the widget's
    // width, while with ssBoth the lines run on.
    w->setLineWrapMode(FWordWrap && FScrollBars != ssHorizontal && FScrollBars != ssBoth ? QPlainTextEdit::WidgetWidth
                                                                                         : QPlainTextEdit::NoWrap);
    const bool h = FScrollBars == ssHorizontal || FScrollBars == ssBoth;
    const bool v = FScrollBars == ssVertical || FScrollBars == ssBoth;
    w->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    w->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    w->setTabChangesFocus(!FWantTabs);
    // The option is read, changed and set back so that the document's other text settings survive.
    QTextOption option = w->document()->defaultTextOption();
    option.setAlignment(QtAlignment(FAlignment));
    w->document()->setDefaultTextOption(option);
}

void TMemo::ApplyText() {
    auto* w = fw::ExistingWidget<QPlainTextEdit>(this);
    if (!w) return;
    const QString text = FLines->getStrings().join(u'\n');
    // Skipping equal text keeps the cursor, selection and undo history, which setPlainText would
    // reset.
    if (w->toPlainText() == text) return;
    FSyncing = true;
    w->setPlainText(text);
    FSyncing = false;
}

void TMemo::LinesChanged() {
    // The change came from the widget, whose handler calls Change itself.
    if (FSyncing) return;
    ApplyText();
    if (!IsLoading()) Change();
}

void TMemo::Change() { OnChange(this); }

void TMemo::KeyPress(QChar& Key) {
    // The key is cleared before the inherited handler runs, so that handler receives a null
    // character instead of the line break.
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

// The ampersands are removed and not drawn as underlines; Paint and AdjustBounds both use this
// text, so measured and painted sizes agree.
QString TLabel::DisplayText() const { return FShowAccelChar ? fw::StripAccelChars(getCaption()) : getCaption(); }

namespace {
// The lines of Text broken at line ends and, when Width > 0, between words so
// that each fits in Width.
QStringList WrapLines(const TCanvas& Canvas, const QString& Text, int Width) {
    QStringList out;
    for (const QString& para : Text.split(u'\n')) {
        if (Width <= 0) {
            out << para;
            continue;
        }
        QString line;
        for (const QString& word : para.split(u' ')) {
            const QString candidate = line.isEmpty() ? word : line + u' ' + word;
            // Breaks greedily before the word that no longer fits. If each character were 10 wide
            // and Width 80, "one two three" would become "one two" (70) and "three". The
            // empty-line test gives a word wider than Width a line of its own, uncut.
            if (!line.isEmpty() && Canvas.TextWidth(candidate) > Width) {
                out << line;
                line = word;
            } else {
                line = candidate;
            }
        }
        // Added even when empty, so blank paragraphs keep their height and the result has at least
        // one line.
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
    if (!getEnabled()) c->Font()->setColor(clGrayText);
    const QStringList lines = WrapLines(*c, DisplayText(), FWordWrap ? r.Width() : 0);
    // A sample with a tall letter and a descender gives the lines equal height whatever they
    // contain. AdjustBounds measures with the same sample.
    const int lineHeight = c->TextHeight(QStringLiteral("Wg"));
    const int total = lineHeight * static_cast<int>(lines.size());
    int y = 0;
    // With a height of 50 and two lines of 13, total is 26 and y becomes 12, or 24 for tlBottom.
    // Text taller than the label gives a negative y, so it starts above the top edge.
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

void TLabel::AdjustBounds() {
    // While loading, caption, font and size may be only partly set, so measuring waits for Loaded.
    if (!FAutoSize || IsLoading()) return;
    TCanvas measure;
    measure.SetFont(getFont());
    // With word wrap the current width is kept and only the height follows the text; without it
    // the width becomes that of the widest line.
    const QStringList lines = WrapLines(measure, DisplayText(), FWordWrap ? getWidth() : 0);
    const int height = measure.TextHeight(QStringLiteral("Wg")) * static_cast<int>(lines.size());
    int width = getWidth();
    if (!FWordWrap) {
        width = 0;
        for (const QString& line : lines) width = std::max(width, measure.TextWidth(line));
    }
    int left = getLeft();
    // Keeps the right edge in place: left 100 and width 65 shrinking to 40 moves left to 125, and
    // the edge stays at 165.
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

void TLabel::setAlignment(TAlignment Value) {
    if (FAlignment == Value) return;
    FAlignment = Value;
    // Alignment only shifts the text inside the bounds, so a repaint is enough and no measuring is
    // needed.
    Invalidate();
}

void TLabel::setAutoSize(bool Value) {
    if (FAutoSize == Value) return;
    FAutoSize = Value;
    // Switching AutoSize off leaves the present bounds, since AdjustBounds then returns at once.
    AdjustBounds();
}

void TLabel::setFocusControl(TWinControl* Value) {
    if (FFocusControl == Value) return;
    // The label follows one control at a time: it drops the old registration before taking the new
    // one, whose destruction then clears the pointer in Notification.
    if (FFocusControl) RemoveFreeNotification(FFocusControl);
    FFocusControl = Value;
    if (Value) FreeNotification(Value);
}

void TLabel::Notification(TComponent* AComponent, TOperation Operation) {
    TGraphicControl::Notification(AComponent, Operation);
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
    AdjustBounds();
    // Needed besides AdjustBounds, which may leave the size unchanged or do nothing when AutoSize
    // is off.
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

void TButton::Click() {
    // The form gets the result before the inherited Click runs, so code run by the click can still
    // replace it. mrNone leaves the form's result untouched, and a button without a parent form
    // just clicks.
    if (FModalResult != mrNone)
        if (fw::IParentForm* form = fw::ParentFormOf(this)) form->SetModalResultFromControl(FModalResult);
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
    // Connected after the initial state is set, so creating the widget does not count as a click.
    QObject::connect(w, &QCheckBox::stateChanged, w, [this](int State) {
        const TCheckBoxState s = State == Qt::Checked            ? cbChecked
                                 : State == Qt::PartiallyChecked ? cbGrayed
                                                                 : cbUnchecked;
        fw::CallGuarded([&] { setState(s); });
    });
    return w;
}

void TCheckBox::ApplyState() {
    auto* w = fw::ExistingWidget<QCheckBox>(this);
    if (!w) return;
    // The state is already stored, so the widget's stateChanged signal must not bring it back into
    // setState.
    QSignalBlocker block(w);
    // The third state is enabled while the box is grayed even if AllowGrayed is off; the next call
    // after leaving that state withdraws it.
    w->setTristate(FAllowGrayed || FState == cbGrayed);
    w->setCheckState(FState == cbChecked ? Qt::Checked : FState == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
}

void TCheckBox::TextChanged() {
    TWinControl::TextChanged();
    if (auto* w = fw::ExistingWidget<QCheckBox>(this)) w->setText(getCaption());
}

void TCheckBox::setAllowGrayed(bool Value) {
    FAllowGrayed = Value;
    // A grayed box cannot stay grayed once this is off. setState unchecks it and calls ApplyState
    // itself, hence the early return; outside loading this also counts as a click.
    if (!Value && FState == cbGrayed) {
        setState(cbUnchecked);
        return;
    }
    ApplyState();
}

// Shared by user and program changes. When the user ticks the box, the signal arrives with
// cbChecked, the field is stored, and Click runs once, seeing the new state. Setting the present
// state again does nothing.
void TCheckBox::setState(TCheckBoxState Value) {
    if (FState == Value) return;
    FState = Value;
    ApplyState();
    if (!IsLoading()) Click();
}
