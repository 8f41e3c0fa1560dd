// The standard controls: what a stored form sets reaches the Qt widget (or the
// control's own drawing), and what the user does comes back through the same
// writers and events.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <functional>

#include "framework/app/Forms.h"
#include "framework/stdctrls/Buttons.h"
#include "framework/stdctrls/ComCtrls.h"
#include "framework/stdctrls/ExtCtrls.h"
#include "framework/stdctrls/Menus.h"
#include "framework/stdctrls/StdCtrls.h"
#include "framework/stream/FormReader.h"
#include "framework/stream/FormWriter.h"

// A form with handlers for stored forms to bind; it logs each call with its sender.
class TTestForm : public TForm {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TTestForm(TComponent* Owner = nullptr) : TForm(Owner) {}
    // The calls in the order they came. Tests compare the whole list, so an extra or a repeated
    // event fails them as well as a missing one.
    QStringList Calls;
    // Q_INVOKABLE enters the method in Qt's meta-object, where it can be found by the name that a
    // stored line such as OnClick = Clicked gives.
    Q_INVOKABLE FW_EVENT_HANDLER void Clicked(TObject* Sender) { Calls << QStringLiteral("Clicked ") + NameOf(Sender); }
    Q_INVOKABLE FW_EVENT_HANDLER void Changed(TObject* Sender) { Calls << QStringLiteral("Changed ") + NameOf(Sender); }

private:
    static QString NameOf(TObject* Sender) {
        auto* c = qobject_cast<TComponent*>(Sender);
        // "?" stands for a null sender or one that is not a component, so that a wrong sender
        // shows in the log instead of crashing the test.
        return c ? c->getName() : QStringLiteral("?");
    }
};

namespace {

// A form read from the body of its stored form, shown unless asked not to.
std::unique_ptr<TTestForm> ReadTestForm(const char* Body, bool Show = true) {
    // Body holds whole objects and must end with a line break, as the closing end of the form is
    // put straight after it. It is read as UTF-8 because one caption is not ASCII. The form is
    // shown by default so that its widgets are laid out and can take input.
    auto form = std::make_unique<TTestForm>();
    fw::ReadForm(form.get(), QStringLiteral("object Form: TTestForm\n  Width = 400\n  Height = 300\n") +
                                 QString::fromUtf8(Body) + QStringLiteral("end\n"));
    if (Show) form->Show();
    return form;
}

// Finds a component by name and throws if it is missing or not a T. An ASSERT cannot be used in a
// function that returns a value, and an exception fails the running test just as well. T may be a
// base class, as WidgetOf makes use of.
template <class T>
T* Get(TComponent* Root, const char* Name) {
    auto* c = qobject_cast<T*>(Root->FindComponent(QString::fromLatin1(Name)));
    if (!c) throw std::logic_error(std::string("no ") + Name + " of the expected class");
    return c;
}

// Gets the Qt widget behind a windowed control. It goes through Get with TWinControl, so a control
// without a window of its own is refused there.
template <class W>
W* WidgetOf(TComponent* Root, const char* Name) {
    auto* w = qobject_cast<W*>(Get<TWinControl>(Root, Name)->Handle());
    if (!w) throw std::logic_error(std::string(Name) + " has another widget class");
    return w;
}

// Paints the control's surface afresh and reads one pixel, so the result shows the current
// properties. The mask drops the alpha byte, as Rgb does, so that the two can be compared. X and Y
// count from the top left of Control, which for a control without a window is that of the parent
// asked.
QRgb SurfacePixel(TWinControl* Control, int X, int Y) {
    Control->PaintSurface();
    return Control->Surface().pixel(X, Y) & 0xFFFFFF;
}

QRgb Rgb(TColor C) { return fw::ToQColor(C).rgb() & 0xFFFFFF; }

struct StoredCase {
    const char* Name;
    const char* Body;
    // Gets the form after it has been read and shown. It returns nothing, so it may use ASSERT,
    // which then leaves only this function.
    std::function<void(TTestForm*)> Check;
};

class StoredProperties : public ::testing::TestWithParam<StoredCase> {};

// The round-trip test joins all bodies into one form, so component names must be unique over the
// whole table, not just within a case. No body may set a property to one of the default values
// which that test expects to be absent.
const StoredCase kStoredCases[] = {
    {"group box",
     R"(  object Box: TGroupBox
    Left = 4
    Top = 6
    Width = 150
    Height = 90
    Caption = '資料測試'
  end
)",
     [](TTestForm* f) {
         auto* w = WidgetOf<QGroupBox>(f, "Box");
         EXPECT_EQ(w->title(), QStringLiteral("資料測試"));
         EXPECT_EQ(w->geometry(), QRect(4, 6, 150, 90));
     }},
    {"edit",
     R"(  object Edit: TEdit
    MaxLength = 5
    PasswordChar = '*'
    ReadOnly = True
    Text = 'abc'
  end
)",
     [](TTestForm* f) {
         auto* w = WidgetOf<QLineEdit>(f, "Edit");
         // The real text, not the masked one on screen. It is set although ReadOnly comes first,
         // since that stops only the user, and its three characters fit the limit of five.
         EXPECT_EQ(w->text(), QStringLiteral("abc"));
         EXPECT_EQ(w->maxLength(), 5);
         EXPECT_EQ(w->echoMode(), QLineEdit::Password);
         EXPECT_TRUE(w->isReadOnly());
     }},
    {"memo",
     R"(  object Memo: TMemo
    Lines.Strings = (
      'one'
      'two')
    ReadOnly = True
    WordWrap = False
  end
)",
     [](TTestForm* f) {
         auto* w = WidgetOf<QPlainTextEdit>(f, "Memo");
         EXPECT_EQ(w->toPlainText(), QStringLiteral("one\ntwo"));
         EXPECT_EQ(w->lineWrapMode(), QPlainTextEdit::NoWrap);
         EXPECT_TRUE(w->isReadOnly());
     }},
    {"button",
     R"(  object Button: TButton
    Caption = '&Run'
    Default = True
    Enabled = False
  end
)",
     [](TTestForm* f) {
         auto* w = WidgetOf<QPushButton>(f, "Button");
         // The ampersand stays in the text, where Qt takes it as the mark of the shortcut letter.
         EXPECT_EQ(w->text(), QStringLiteral("&Run"));
         EXPECT_TRUE(w->isDefault());
         EXPECT_FALSE(w->isEnabled());
     }},
    {"bitmap button of a standard kind",
     R"(  object Ok: TBitBtn
    Kind = bkOK
  end
)",
     [](TTestForm* f) {
         // The stored form gives only Kind; caption, picture, default state and modal result must
         // all follow from it.
         auto* w = WidgetOf<QPushButton>(f, "Ok");
         EXPECT_EQ(w->text(), QStringLiteral("OK"));
         EXPECT_FALSE(w->icon().isNull());
         EXPECT_TRUE(w->isDefault());
         EXPECT_EQ(Get<TBitBtn>(f, "Ok")->getModalResult(), mrOk);
     }},
    {"check box",
     R"(  object Check: TCheckBox
    Caption = 'Key'
    State = cbGrayed
  end
)",
     [](TTestForm* f) {
         auto* w = WidgetOf<QCheckBox>(f, "Check");
         EXPECT_EQ(w->text(), QStringLiteral("Key"));
         EXPECT_EQ(w->checkState(), Qt::PartiallyChecked);
     }},
    {"combo box, index given before its items",
     R"(  object Combo: TComboBox
    ItemIndex = 1
    Items.Strings = (
      'a'
      'b'
      'c')
    Style = csDropDownList
  end
)",
     [](TTestForm* f) {
         auto* w = WidgetOf<QComboBox>(f, "Combo");
         EXPECT_EQ(w->count(), 3);
         // ItemIndex = 1 is read while the list is still empty. It has to be kept until the items
         // are there and then select 'b', although outside reading an index past the end raises a
         // range error.
         EXPECT_EQ(w->currentIndex(), 1);
         EXPECT_FALSE(w->isEditable());
         EXPECT_EQ(Get<TComboBox>(f, "Combo")->getText(), QStringLiteral("b"));
     }},
    {"list box",
     R"(  object List: TListBox
    ItemIndex = 1
    Items.Strings = (
      'x'
      'y')
    MultiSelect = True
  end
)",
     [](TTestForm* f) {
         auto* w = WidgetOf<QListWidget>(f, "List");
         EXPECT_EQ(w->count(), 2);
         // The row chosen before the items and before MultiSelect survives both.
         EXPECT_EQ(w->currentRow(), 1);
         EXPECT_EQ(w->selectionMode(), QAbstractItemView::ExtendedSelection);
     }},
    {"radio group in two columns",
     R"(  object Radio: TRadioGroup
    Width = 200
    Height = 80
    Caption = 'Mode'
    Columns = 2
    ItemIndex = 2
    Items.Strings = (
      'a'
      'b'
      'c')
  end
)",
     [](TTestForm* f) {
         EXPECT_EQ(WidgetOf<QGroupBox>(f, "Radio")->title(), QStringLiteral("Mode"));
         const auto buttons = Get<TRadioGroup>(f, "Radio")->Buttons();
         ASSERT_EQ(buttons.size(), 3u);
         EXPECT_FALSE(buttons[0]->isChecked());
         EXPECT_FALSE(buttons[1]->isChecked());
         EXPECT_TRUE(buttons[2]->isChecked());
         EXPECT_EQ(buttons[2]->text(), QStringLiteral("c"));
         // Items fill a column from the top down: three items in two columns need two rows, so 'a'
         // and 'b' make the first column and 'c' opens the second.
         EXPECT_GT(buttons[2]->x(), buttons[0]->x()) << "the third item starts the second column";
     }},
    {"page control with its active page",
     R"(  object Pages: TPageControl
    ActivePage = Second
    object First: TTabSheet
      Caption = 'First'
    end
    object Second: TTabSheet
      Caption = 'Second'
    end
  end
)",
     [](TTestForm* f) {
         auto* w = WidgetOf<QTabWidget>(f, "Pages");
         ASSERT_EQ(w->count(), 2);
         EXPECT_EQ(w->tabText(0), QStringLiteral("First"));
         // ActivePage is read before the page it names exists, so the link has to wait for the
         // pages.
         EXPECT_EQ(w->currentIndex(), 1);
         auto* second = Get<TTabSheet>(f, "Second");
         EXPECT_EQ(w->currentWidget(), second->Handle());
         EXPECT_EQ(second->PageIndex(), 1);
         // The tab widget decides the size of a page, and the control has to take that size over.
         EXPECT_EQ(second->getWidth(), second->Handle()->width());
     }},
    {"up-down bound to an edit",
     R"(  object SizeEdit: TEdit
    Left = 10
    Width = 105
  end
  object UpDown1: TUpDown
    Left = 115
    Width = 16
    Height = 21
    Associate = SizeEdit
    Max = 2048
    Min = 1
    Position = 1
  end
)",
     [](TTestForm* f) {
         // Linking writes the position of the up-down into the edit, which has no text of its own
         // in the form.
         EXPECT_EQ(Get<TEdit>(f, "SizeEdit")->getText(), QStringLiteral("1"));
         // The edit ends at 10 + 105 = 115, just where the up-down starts; taking up the link must
         // neither shrink the one nor move the other.
         EXPECT_EQ(Get<TEdit>(f, "SizeEdit")->getWidth(), 105) << "stored bounds are kept";
         EXPECT_EQ(Get<TUpDown>(f, "UpDown1")->getLeft(), 115);
     }},
    {"panel draws its bevel and colour",
     R"(  object Panel: TPanel
    Width = 60
    Height = 40
    BevelOuter = bvLowered
    Color = clRed
  end
)",
     [](TTestForm* f) {
         auto* p = Get<TPanel>(f, "Panel");
         // A lowered bevel is dark at the top left and light at the bottom right. In a panel of 60
         // by 40 the last pixel is (59, 39), and the middle is clear of both edges.
         EXPECT_EQ(SurfacePixel(p, 0, 0), Rgb(clBtnShadow));
         EXPECT_EQ(SurfacePixel(p, 59, 39), Rgb(clBtnHighlight));
         EXPECT_EQ(SurfacePixel(p, 30, 20), Rgb(clRed));
     }},
    {"shape draws a circle with its brush",
     R"(  object Shape: TShape
    Width = 40
    Height = 40
    Brush.Color = clRed
    Shape = stCircle
  end
)",
     [](TTestForm* f) {
         // The shape is read from the form's surface, at the form's coordinates, as it is drawn
         // there.
         EXPECT_EQ(SurfacePixel(f, 20, 20), Rgb(clRed));
         // The circle has its centre near (20, 20) and a radius of about 20, while (1, 1) is some
         // 27 pixels away from the centre.
         EXPECT_NE(SurfacePixel(f, 1, 1), Rgb(clRed)) << "the corner is outside the circle";
     }},
    {"bevel draws a top line",
     R"(  object Bevel: TBevel
    Left = 10
    Top = 10
    Width = 40
    Height = 10
    Shape = bsTopLine
  end
)",
     [](TTestForm* f) {
         // The bevel starts at row 10, so its dark line is on row 10 and the light one right below
         // on row 11.
         EXPECT_EQ(SurfacePixel(f, 20, 10), Rgb(clBtnShadow));
         EXPECT_EQ(SurfacePixel(f, 20, 11), Rgb(clBtnHighlight));
     }},
    {"label sizes itself to its caption",
     R"(  object Label: TLabel
    Caption = 'A longer caption'
  end
)",
     [](TTestForm* f) {
         auto* l = Get<TLabel>(f, "Label");
         // The expected size is measured with the label's own font, so the check does not depend
         // on which fonts are installed.
         TCanvas measure;
         measure.SetFont(l->getFont());
         EXPECT_EQ(l->getWidth(), measure.TextWidth(QStringLiteral("A longer caption")));
         EXPECT_EQ(l->getHeight(), measure.TextHeight(QStringLiteral("A")));
     }},
};

TEST_P(StoredProperties, ReachTheWidget) {
    const StoredCase& c = GetParam();
    auto form = ReadTestForm(c.Body);
    c.Check(form.get());
}

// Builds the test names. GoogleTest allows only letters, digits and underscores there, so other
// characters are dropped: "up-down bound to an edit" becomes "updownboundtoanedit". Two case names
// must not become equal this way.
INSTANTIATE_TEST_SUITE_P(Controls, StoredProperties, ::testing::ValuesIn(kStoredCases), [](const auto& Info) {
    std::string name;
    // The cast matters because isalnum is undefined for a negative char.
    for (const char* p = Info.param.Name; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
    return name;
});

TEST(StoredControls, EveryControlWritesOnlyWhatDiffersAndReadsBack) {
    QString body;
    for (const StoredCase& c : kStoredCases) body += QString::fromUtf8(c.Body);
    // All cases in one form, not shown, as only the stored text matters here.
    auto first = ReadTestForm(body.toUtf8().constData(), false);
    const QString text = fw::WriteForm(first.get());
    auto second = std::make_unique<TTestForm>();
    fw::ReadForm(second.get(), text);
    // Writing, reading and writing again must give the same text. A property lost in both passes
    // would go unnoticed, so some are looked for by name below.
    EXPECT_EQ(fw::WriteForm(second.get()).toStdString(), text.toStdString());
    // Stream defaults keep the text to what a form sets.
    EXPECT_TRUE(text.contains(QStringLiteral("Caption = '&Run'")));
    // The link is written as the name of the page.
    EXPECT_TRUE(text.contains(QStringLiteral("ActivePage = Second")));
    EXPECT_TRUE(text.contains(QStringLiteral("Shape = stCircle")));
    // The search covers the whole text, so a single control that wrote a default value would fail
    // it.
    for (const char* absent :
         {"TabStop = True", "Visible = True", "Enabled = True", "ReadOnly = False", "MaxLength = 0"})
        EXPECT_FALSE(text.contains(QLatin1String(absent))) << absent;
}

// ---- user input comes back through the writers and events ----------------------

TEST(UserInput, EditTypingSetsTextAndRunsOnChangeForEachChange) {
    auto f = ReadTestForm(R"(  object Edit: TEdit
    OnChange = Changed
  end
)");
    QTest::keyClicks(WidgetOf<QLineEdit>(f.get(), "Edit"), QStringLiteral("hi"));
    EXPECT_EQ(Get<TEdit>(f.get(), "Edit")->getText(), QStringLiteral("hi"));
    // One call for each of the two letters typed.
    EXPECT_EQ(f->Calls, QStringList({QStringLiteral("Changed Edit"), QStringLiteral("Changed Edit")}));
    Get<TEdit>(f.get(), "Edit")->setText(QStringLiteral("code"));  // code changes run it too
    EXPECT_EQ(WidgetOf<QLineEdit>(f.get(), "Edit")->text(), QStringLiteral("code"));
    // Replacing the whole text from code counts as one change, whatever its length.
    EXPECT_EQ(f->Calls.size(), 3);
}

// A key whose handler raises is reported once and taken: the widget does not
// act on it as well.
TEST(UserInput, AKeyWhoseHandlerRaisesIsNotActedOnByTheWidget) {
    auto f = ReadTestForm(R"(  object Edit: TEdit
  end
  object Combo: TComboBox
    Items.Strings = (
      'a'
      'b')
    Style = csDropDownList
  end
)");
    int errors = 0;
    // Counts the errors in place of the usual handling. It refers to the local variable errors, so
    // it must be replaced before the test ends.
    fw::SetUnhandledExceptionHandler([&](const std::exception&) { ++errors; });
    auto* edit = Get<TEdit>(f.get(), "Edit");
    auto* combo = Get<TComboBox>(f.get(), "Combo");
    // The handlers are set directly as functions here, without a name from the stored form.
    edit->OnKeyPress.Code = [](TObject*, QChar&) { throw fw::Exception(QStringLiteral("refused")); };
    combo->OnKeyDown.Code = [](TObject*, int&, TShiftState) { throw fw::Exception(QStringLiteral("refused")); };
    QTest::keyClick(WidgetOf<QLineEdit>(f.get(), "Edit"), Qt::Key_X);
    // Without the raising handler this key would choose the first item, as the test of choosing a
    // combo item shows.
    QTest::keyClick(WidgetOf<QComboBox>(f.get(), "Combo"), Qt::Key_Down);
    // From here on errors go to the application again, and the counter is no longer referred to.
    fw::SetUnhandledExceptionHandler([](const std::exception& e) { fw::Application()->HandleException(e); });
    // One report for each key. A key passed on after the error could be reported again.
    EXPECT_EQ(errors, 2);
    EXPECT_EQ(edit->getText(), QString()) << "the edit took the letter";
    EXPECT_EQ(combo->getItemIndex(), -1) << "the list chose an item";
}

TEST(UserInput, CheckBoxClickTogglesAndClicksOnce) {
    auto f = ReadTestForm(R"(  object Check: TCheckBox
    OnClick = Clicked
  end
)");
    // The point lies near the left edge, where the box and its caption start.
    QTest::mouseClick(WidgetOf<QCheckBox>(f.get(), "Check"), Qt::LeftButton, {}, QPoint(5, 8));
    EXPECT_TRUE(Get<TCheckBox>(f.get(), "Check")->getChecked());
    EXPECT_EQ(f->Calls, QStringList{QStringLiteral("Clicked Check")});
}

TEST(UserInput, ChoosingAComboItemClicksAndChanges) {
    auto f = ReadTestForm(R"(  object Combo: TComboBox
    Items.Strings = (
      'a'
      'b')
    Style = csDropDownList
    OnChange = Changed
    OnClick = Clicked
  end
)");
    auto* combo = Get<TComboBox>(f.get(), "Combo");
    // A list with items but no stored index starts with nothing chosen, so the first Down key
    // leads to index 0.
    EXPECT_EQ(combo->getItemIndex(), -1);
    QTest::keyClick(WidgetOf<QComboBox>(f.get(), "Combo"), Qt::Key_Down);
    EXPECT_EQ(combo->getItemIndex(), 0);
    EXPECT_EQ(combo->getText(), QStringLiteral("a"));
    // The order is fixed: the click is told before the change.
    EXPECT_EQ(f->Calls, QStringList({QStringLiteral("Clicked Combo"), QStringLiteral("Changed Combo")}));
    combo->setItemIndex(1);  // from code: no events
    EXPECT_EQ(f->Calls.size(), 2);
    // With two items the valid indexes are 0 and 1, so 2 is the first one refused.
    EXPECT_THROW(combo->setItemIndex(2), fw::ERangeError);
}

// An editable box: a choice from its list is told once and keeps its index,
// a shown text that is an item is the widget's current item (so that losing
// the focus chooses nothing), a click on the box is no choice, and keys sent
// to its line edit reach the box's key handling.
TEST(UserInput, AnEditableComboTellsAChoiceOnceAndKeepsItsIndex) {
    auto f = ReadTestForm(R"(  object Combo: TComboBox
    Items.Strings = (
      'a'
      'b'
      'c')
    OnChange = Changed
    OnClick = Clicked
  end
)");
    auto* combo = Get<TComboBox>(f.get(), "Combo");
    auto* w = WidgetOf<QComboBox>(f.get(), "Combo");
    ASSERT_TRUE(w->isEditable());
    // What the list's popup does with a choice.
    w->setCurrentIndex(1);
    emit w->activated(1);
    EXPECT_EQ(combo->getItemIndex(), 1);
    EXPECT_EQ(w->currentIndex(), 1);
    EXPECT_EQ(combo->getText(), QStringLiteral("b"));
    // The widget reported both its new index and the activation, yet each event ran just once.
    EXPECT_EQ(f->Calls, QStringList({QStringLiteral("Clicked Combo"), QStringLiteral("Changed Combo")}));

    // A text set from code that is an item: losing the focus chooses nothing.
    f->Calls.clear();
    combo->setText(QStringLiteral("c"));
    // Had the widget stayed on item 1 while showing "c", the end of editing could look like a new
    // choice.
    EXPECT_EQ(w->currentIndex(), 2);
    // Sends the line edit's signal for the end of editing without moving the real focus.
    QMetaObject::invokeMethod(w->lineEdit(), "editingFinished");
    // Setting the text from code did not run OnChange either, unlike in an edit.
    EXPECT_TRUE(f->Calls.isEmpty()) << f->Calls.join(", ").toStdString();

    // A click on the box itself chooses nothing, so it is no click of the box.
    f->Calls.clear();
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_TRUE(f->Calls.isEmpty()) << f->Calls.join(", ").toStdString();

    // Keys typed into the line edit itself.
    int keys = 0;
    combo->OnKeyPress.Code = [&](TObject*, QChar&) { ++keys; };
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    // Sent to the inner line edit and not to the box, since that is the widget with the keyboard
    // focus in an editable box.
    QApplication::sendEvent(w->lineEdit(), &press);
    EXPECT_EQ(keys, 1);
    EXPECT_EQ(combo->getText(), QStringLiteral("cx"));
    // "c" became "cx", which is no item, so the index falls back to none.
    EXPECT_EQ(combo->getItemIndex(), -1);
}

TEST(UserInput, ClickingAListItemSelectsItAndClicks) {
    auto f = ReadTestForm(R"(  object List: TListBox
    Items.Strings = (
      'x'
      'y')
    OnClick = Clicked
  end
)");
    auto* w = WidgetOf<QListWidget>(f.get(), "List");
    // The items live on the viewport of the list, and visualItemRect gives its result in the
    // viewport's coordinates, so the click has to go there.
    QTest::mouseClick(w->viewport(), Qt::LeftButton, {}, w->visualItemRect(w->item(1)).center());
    auto* list = Get<TListBox>(f.get(), "List");
    EXPECT_EQ(list->getItemIndex(), 1);
    EXPECT_TRUE(list->Selected(1));
    EXPECT_FALSE(list->Selected(0));
    EXPECT_EQ(f->Calls, QStringList{QStringLiteral("Clicked List")});
}

TEST(UserInput, RadioGroupClicksOnlyWhenTheSelectionChanges) {
    auto f = ReadTestForm(R"(  object Radio: TRadioGroup
    Items.Strings = (
      'a'
      'b')
    OnClick = Clicked
  end
)");
    auto* radio = Get<TRadioGroup>(f.get(), "Radio");
    QRadioButton* b = radio->Buttons().at(1);
    // The point is at the left and half way down, where the round mark is drawn.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, b->height() / 2));
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, b->height() / 2));
    EXPECT_EQ(radio->getItemIndex(), 1);
    EXPECT_TRUE(b->isChecked());
    // The second click hit a button that was already checked. The selection stayed the same, so it
    // ran no handler.
    EXPECT_EQ(f->Calls, QStringList{QStringLiteral("Clicked Radio")});
}

TEST(UserInput, SpeedButtonsOfAGroupStayDownOneAtATime) {
    auto f = ReadTestForm(R"(  object Bar: TPanel
    Width = 100
    Height = 30
    object Bold: TSpeedButton
      Left = 2
      Top = 2
      GroupIndex = 1
      Caption = 'B'
      OnClick = Clicked
    end
    object Italic: TSpeedButton
      Left = 30
      Top = 2
      GroupIndex = 1
      Caption = 'I'
      OnClick = Clicked
    end
  end
)");
    // The clicks go to the panel's widget, which has to find the speed button under the point:
    // (10, 10) lies in Bold, which starts at 2, and (40, 10) in Italic, which starts at 30.
    QWidget* bar = Get<TPanel>(f.get(), "Bar")->Handle();
    auto* bold = Get<TSpeedButton>(f.get(), "Bold");
    auto* italic = Get<TSpeedButton>(f.get(), "Italic");
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(bold->getDown());
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(40, 10));
    EXPECT_TRUE(italic->getDown());
    EXPECT_FALSE(bold->getDown());
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(40, 10));
    EXPECT_TRUE(italic->getDown()) << "the last one down stays down without AllowAllUp";
    // The click on the button that was already down counts as well, unlike in a radio group.
    EXPECT_EQ(f->Calls.size(), 3);
}

TEST(UserInput, ChoosingATabChangesTheActivePage) {
    auto f = ReadTestForm(R"(  object Pages: TPageControl
    OnChange = Changed
    object First: TTabSheet
      Caption = 'First'
    end
    object Second: TTabSheet
      Caption = 'Second'
    end
  end
)");
    auto* pages = Get<TPageControl>(f.get(), "Pages");
    // The stored form names no active page, so the first one is taken.
    EXPECT_EQ(pages->getActivePage(), Get<TTabSheet>(f.get(), "First"));
    QTabBar* bar = WidgetOf<QTabWidget>(f.get(), "Pages")->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    EXPECT_EQ(pages->getActivePage(), Get<TTabSheet>(f.get(), "Second"));
    EXPECT_EQ(pages->getTabIndex(), 1);
    // Only the user's choice is logged; reading and showing the form with its first page ran no
    // OnChange.
    EXPECT_EQ(f->Calls, QStringList{QStringLiteral("Changed Pages")});
}

TEST(UserInput, RightClickShowsThePopupMenuAndAnItemRunsItsHandler) {
    auto f = ReadTestForm(R"(  object Panel: TPanel
    Width = 100
    Height = 60
    PopupMenu = Menu
  end
  object Menu: TPopupMenu
    Left = 24
    Top = 8
    object Open1: TMenuItem
      Caption = 'Open'
      OnClick = Clicked
    end
    object N1: TMenuItem
      Caption = '-'
    end
    object More1: TMenuItem
      Caption = 'More'
      object Hidden1: TMenuItem
        Caption = 'Hidden'
        Visible = False
      end
      object Deep1: TMenuItem
        Caption = 'Deep'
      end
    end
  end
)");
    auto* menu = Get<TPopupMenu>(f.get(), "Menu");
    // Nesting in the stored form makes the outer item the parent.
    EXPECT_EQ(Get<TMenuItem>(f.get(), "Deep1")->Parent(), Get<TMenuItem>(f.get(), "More1"));
    QTest::mouseClick(Get<TPanel>(f.get(), "Panel")->Handle(), Qt::RightButton, {}, QPoint(20, 20));
    // The menu opens without waiting for a choice, otherwise the click above would not have
    // returned and the checks could not look at the open menu.
    QMenu* shown = menu->MenuWidget();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    // The menu remembers the control it was opened for.
    EXPECT_EQ(menu->PopupComponent(), Get<TPanel>(f.get(), "Panel"));
    const auto actions = shown->actions();
    // Open, the separator and More. An ASSERT, since the actions are indexed below.
    ASSERT_EQ(actions.size(), 3);
    // A caption of a single dash makes a separator.
    EXPECT_TRUE(actions[1]->isSeparator());
    ASSERT_NE(actions[2]->menu(), nullptr);
    EXPECT_EQ(actions[2]->menu()->actions().size(), 1) << "invisible items are left out";
    actions[0]->trigger();
    // The sender is the menu item and not the panel that was clicked.
    EXPECT_EQ(f->Calls, QStringList{QStringLiteral("Clicked Open1")});
}

TEST(UserInput, DraggingASplitterResizesTheControlBeforeIt) {
    auto f = ReadTestForm(R"(  object Left1: TPanel
    Width = 100
    Align = alLeft
  end
  object Splitter1: TSplitter
    Left = 100
    Width = 3
  end
)");
    auto* left = Get<TPanel>(f.get(), "Left1");
    auto* splitter = Get<TSplitter>(f.get(), "Splitter1");
    // The splitter has no link to the panel in the stored form; it finds the control beside it
    // from the layout.
    ASSERT_EQ(splitter->ResizedControl(), left);
    QWidget* surface = f->Handle();
    // The mouse events go to the form's widget, at the form's coordinates. The splitter covers the
    // columns 100 to 102, so 101 hits it.
    QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(101, 50));
    QTest::mouseMove(surface, QPoint(141, 50));
    QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(141, 50));
    // The mouse moved from 101 to 141, which adds 40 to the width of 100; the splitter follows the
    // new edge.
    EXPECT_EQ(left->getWidth(), 140);
    EXPECT_EQ(splitter->getLeft(), 140);
    QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(141, 50));
    QTest::mouseMove(surface, QPoint(0, 50));
    QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(0, 50));
    // Going from 141 to 0 asks for 140 - 141 = -1, so the width stops at the smallest size
    // allowed.
    EXPECT_EQ(left->getWidth(), splitter->getMinSize());
}

TEST(UserInput, UpDownStepsFromTheTypedTextWithinItsRange) {
    auto f = ReadTestForm(R"(  object SizeEdit: TEdit
    Width = 105
  end
  object UpDown1: TUpDown
    Left = 105
    Associate = SizeEdit
    Max = 2048
    Min = 1
    Position = 1
  end
)");
    auto* edit = Get<TEdit>(f.get(), "SizeEdit");
    auto* updown = Get<TUpDown>(f.get(), "UpDown1");
    // Changes only the text; the stored position of the up-down was 1. A step to 2048 shows that
    // it starts from the typed number, as a step from the old position would give 2.
    edit->setText(QStringLiteral("2047"));
    QWidget* w = updown->Handle();
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 2));  // upper half: next
    EXPECT_EQ(updown->getPosition(), 2048);
    // The position is written back with a thousands separator.
    EXPECT_EQ(edit->getText(), QStringLiteral("2,048"));
    // This step has to read "2,048" back with its separator before it can stop at Max.
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 2));
    EXPECT_EQ(updown->getPosition(), 2048) << "stops at Max";
    // Near the bottom edge, in the lower half, a click steps down.
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, w->height() - 2));
    EXPECT_EQ(updown->getPosition(), 2047);
}

TEST(ScrollBox, ScrollsItsChildrenWhenTheyDoNotFit) {
    auto f = ReadTestForm(R"(  object Scroll: TScrollBox
    Width = 100
    Height = 80
    object Image1: TImage
      AutoSize = True
    end
  end
)");
    auto* scroll = Get<TScrollBox>(f.get(), "Scroll");
    auto* image = Get<TImage>(f.get(), "Image1");
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    image->getPicture()->SetImage(picture);
    EXPECT_EQ(image->getWidth(), 300) << "AutoSize follows the picture";
    // Lets pending events, such as those of the layout, be handled before the scroll bars are
    // worked out.
    fw::Application()->ProcessMessages();
    scroll->UpdateScrollBars();
    // The image starts at (0, 0), so its far corner gives the range.
    EXPECT_EQ(scroll->ScrollRange(), QSize(300, 200));
    EXPECT_LT(scroll->ClientWidth(), 100) << "a vertical bar takes room";
    // 50 is within the horizontal range and kept. 1000 is far beyond the vertical one and is cut
    // to the range less the visible height.
    scroll->SetScrollPosition(50, 1000);
    EXPECT_EQ(scroll->HorzPosition(), 50);
    EXPECT_EQ(scroll->VertPosition(), 200 - scroll->ClientHeight());
    // Scrolling moves the children themselves, so their positions are the negated scroll position.
    EXPECT_EQ(image->getLeft(), -50);
    EXPECT_EQ(image->getTop(), -scroll->VertPosition());
}

// Qt's warnings while a test part runs.
QStringList& Warnings() {
    // Kept in a static because Qt's message handler is a plain function pointer: the lambda that
    // fills the list cannot capture anything.
    static QStringList warnings;
    return warnings;
}

TEST(Painting, AShownMemoPaintsOnItsViewport) {
    auto f = ReadTestForm(R"(  object Memo: TMemo
    Width = 120
    Height = 60
  end
)");
    f->Show();
    // The list outlives a single test, so it is emptied before use.
    Warnings().clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& Text) { Warnings() << Text; });
    const QImage shown = f->RenderToImage();
    // The handler is process-wide, so the previous one is put back as soon as the picture is made
    // and before the checks.
    qInstallMessageHandler(previous);
    EXPECT_FALSE(shown.isNull());
    // Only messages that mention painting count; others, such as platform notices, do not fail the
    // test.
    EXPECT_TRUE(Warnings().filter(QStringLiteral("paint")).isEmpty()) << Warnings().join(u'\n').toStdString();
}

TEST(ImageCanvas, DrawingLandsOnThePicture) {
    auto f = ReadTestForm(R"(  object Image1: TImage
    Width = 20
    Height = 10
  end
)");
    auto* image = Get<TImage>(f.get(), "Image1");
    // The image has no picture yet. Asking for its canvas makes one in the size of the control, 20
    // by 10, with a white ground.
    TCanvas* c = image->Canvas();
    c->Brush()->setColor(clRed);
    c->FillRect(Rect(0, 0, 5, 5));
    const QImage& picture = image->getPicture()->Image();
    ASSERT_EQ(picture.size(), QSize(20, 10));
    // (2, 2) lies in the filled square of 5 by 5; (10, 2) lies outside and keeps the ground
    // colour.
    EXPECT_EQ(picture.pixel(2, 2) & 0xFFFFFF, Rgb(clRed));
    EXPECT_EQ(picture.pixel(10, 2) & 0xFFFFFF, Rgb(clWhite));
    // The image sits at the form's top left, so the same coordinates apply on the form's surface,
    // which is painted again before the pixel is read.
    EXPECT_EQ(SurfacePixel(f.get(), 2, 2), Rgb(clRed)) << "and shows on the form";
}

}  // namespace

#include "test_stdctrls.moc"
