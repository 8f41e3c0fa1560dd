// A grid with a navigator, two bound edits and a bound label on one data source,
// driven the ways that once wrote a user's typing into another record than the
// one on screen, or dropped it: every way of moving the record keeps the
// controls on the record the dataset is on, typed cell text is stored whichever
// way the cell is left, a finished edit leaves no cell marked, a pick list goes
// through the cell's checks and tells a choice once, and a save question ends
// on the record the user aimed at.

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

#include "datacontrols/TarvelDBNavigator.h"
#include "framework/app/Dialogs.h"
#include "tests/datacontrols/GridFixture.h"

namespace {

using Nav = TTarvelDBNavigator;

class GridFaultTest : public gridtest::GridTest {
protected:
    void OpenForm(int Records) {
        Open(Records);
        nav = new Nav(form.get());
        nav->SetParent(form.get());
        nav->setDataSource(source);
        edName = Bound<TTarvelDBEdit>("EdName", "Name");
        edCity = Bound<TTarvelDBEdit>("EdCity", "City");
        label = Bound<TTarvelDBText>("LbID", "ID");
    }
    template <class T>
    T* Bound(const char* Name, const char* Field) {
        auto* c = new T(form.get());
        c->setName(Name);
        c->SetParent(form.get());
        c->setDataSource(source);
        c->setDataField(Field);
        return c;
    }
    // The record the dataset is on, and what the controls show.
    QString Current() { return tarvel::VarToStr(Engine().GetFieldValue("ID")); }
    void ExpectControlsOnCurrent(const char* What) {
        SCOPED_TRACE(What);
        const QString id = Current();
        EXPECT_EQ(label->getCaption(), id);
        ASSERT_NE(grid->FocusCell(), nullptr);
        EXPECT_EQ(Text(0, grid->FocusCell()->getRow()), id) << "the highlighted row";
        if (Engine().GetState() == QLatin1String("Browse")) {
            EXPECT_EQ(edName->getText(), tarvel::VarToStr(Engine().GetFieldValue("Name")));
        }
    }
    TColumnItem* Column(int Col) const { return static_cast<TColumnItem*>(grid->getColumns()->Items(Col)); }

    Nav* nav = nullptr;
    TTarvelDBEdit* edName = nullptr;
    TTarvelDBEdit* edCity = nullptr;
    TTarvelDBText* label = nullptr;
};

TEST_F(GridFaultTest, EnterThatWrapsARowTakesTheBoundControlsAlong) {
    OpenForm(25);
    // Browsing: from the last cell of a row to the next row.
    Click(3, 5);
    Type(3, 5, QChar(13));
    EXPECT_EQ(Current(), "007");
    ExpectControlsOnCurrent("browsing");
    // What the user types next goes into the record shown.
    edName->SetFocus();
    QChar key = 'X';
    edName->KeyPress(key);
    edName->setText(edName->getText() + key);
    nav->Button(Nav::nbSave)->Click();
    EXPECT_EQ(StoredValue("007", "Name"), "Gus7X");
    EXPECT_EQ(StoredValue("006", "Name"), "Fay6");

    // Past the last row the focus goes back to the first one, and the controls too.
    Click(3, 9);
    Type(3, 9, QChar(13));
    ExpectControlsOnCurrent("past the last row");

    // A new record posted by Enter: the controls are on one record afterwards.
    Engine().Append();
    for (QChar ch : QStringLiteral("026")) Type(0, 0, ch);
    for (int col = 0; col < 4; ++col) Type(col, 0, QChar(13));
    EXPECT_EQ(Engine().GetState(), "Browse");
    EXPECT_EQ(StoredValue("026", "ID"), "026");
    ExpectControlsOnCurrent("after posting a new record");
    key = 'Y';
    edName->KeyPress(key);
    const QString shown = label->getCaption();
    edName->setText(edName->getText() + key);
    nav->Button(Nav::nbSave)->Click();
    EXPECT_TRUE(StoredValue(shown, "Name").endsWith('Y')) << "the record shown took the typing";
}

TEST_F(GridFaultTest, TextTypedIntoACellIsStoredWhicheverWayTheCellIsLeft) {
    struct Case {
        const char* What;
        std::function<void()> Leave;
    };
    const Case cases[] = {
        {"the navigator's Post", [this] { nav->Button(Nav::nbSave)->Click(); }},
        {"a click on a bound edit, then Post",
         [this] {
             edCity->SetFocus();
             nav->Button(Nav::nbSave)->Click();
         }},
        {"Home to the cell on the left, then Post",
         [this] {
             Key(1, 2, VK_HOME);
             nav->Button(Nav::nbSave)->Click();
         }},
        {"Home in a cell of another row (which keeps the edit where it is), then Post",
         [this] {
             Key(3, 4, VK_HOME);
             nav->Button(Nav::nbSave)->Click();
         }},
        {"Up in a cell of another row, answered Yes",
         [this] {
             fw::ScriptedDialogs dialogs;
             dialogs->Answer(mrYes);
             Key(3, 4, VK_HOME);
             Key(3, 4, VK_UP);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        OpenForm(5);
        Click(1, 2);
        Type(1, 2, 'x');
        ASSERT_EQ(Engine().GetState(), "Edit");
        c.Leave();
        EXPECT_EQ(Engine().GetState(), "Browse");
        EXPECT_EQ(StoredValue("003", "Name"), "Cy3x");
        form.reset();
    }
}

// A key as the window system gives it to a widget.
void SendChar(QWidget* W, QChar Ch) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, QString(Ch));
    QApplication::sendEvent(W, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Z, Qt::NoModifier, QString(Ch));
    QApplication::sendEvent(W, &release);
}

TEST_F(GridFaultTest, EditsAndCellsTakeNoMoreThanTheFieldHolds) {
    OpenForm(5);
    const QString full = QStringLiteral("Abcdefghijkl");  // Name holds 12
    Engine().First();
    Engine().Edit();
    edName->setText(full);  // the post takes the bound edits' texts
    ASSERT_TRUE(Engine().Post());
    source->RefreshControls();
    Click(0, 0);

    {
        SCOPED_TRACE("a key into a cell whose editor is elsewhere");
        QChar key = 'z';
        Cell(1, 0)->KeyPress(key);
        EXPECT_EQ(grid->InplaceEdit()->getText(), full);
        EXPECT_NO_THROW(nav->Button(Nav::nbSave)->Click());
        EXPECT_EQ(Engine().GetState(), "Browse");
        EXPECT_EQ(StoredValue("001", "Name"), full);
    }
    {
        SCOPED_TRACE("keys typed into a bound edit");
        edName->SetFocus();
        auto* line = qobject_cast<QLineEdit*>(edName->Handle());
        ASSERT_NE(line, nullptr);
        line->end(false);
        SendChar(line, 'z');
        EXPECT_EQ(edName->getText(), full);
        EXPECT_EQ(Engine().GetState(), "Browse") << "a key that cannot land starts no edit";
        line->backspace();
        SendChar(line, 'y');
        SendChar(line, 'x');
        EXPECT_EQ(edName->getText(), "Abcdefghijky");
        EXPECT_NO_THROW(nav->Button(Nav::nbSave)->Click());
        EXPECT_EQ(StoredValue("001", "Name"), "Abcdefghijky");
    }
}

// While a new record is inserted, a click on the row of a stored record does
// not open an editor there: the edits would show that record, and the post
// would store the new record with its values.
TEST_F(GridFaultTest, ANewRecordIsTypedIntoItsOwnRowOnly) {
    OpenForm(5);
    fw::ScriptedDialogs dialogs;
    for (int i = 0; i < 3; ++i) dialogs->Answer(mrYes);
    Click(3, 1);
    nav->Button(Nav::nbAdd)->Click();
    ASSERT_EQ(Engine().GetState(), "Insert");
    ASSERT_EQ(grid->EditRow(), 0);
    Click(0, 2);
    EXPECT_EQ(Engine().GetState(), "Insert");
    EXPECT_NE(grid->EditorCell(), Cell(0, 2)) << "no editor on a stored record's row";
    EXPECT_EQ(edCity->getText(), "") << "the edits show the new record";
    EXPECT_EQ(label->getCaption(), "");
    for (QChar ch : QStringLiteral("009")) Type(0, 0, ch);
    nav->Button(Nav::nbSave)->Click();
    EXPECT_EQ(StoredValue("009", "Phone"), "") << "nothing of another record";
    EXPECT_EQ(StoredValue("009", "City"), "");
}

TEST_F(GridFaultTest, AFinishedEditLeavesNoCellMarked) {
    OpenForm(25);
    // C0004's name edited in the grid and posted by Enter at the end of the row.
    Click(1, 3);
    Type(1, 3, 'q');
    Type(1, 3, QChar(13));
    Type(2, 3, QChar(13));
    Type(3, 3, QChar(13));
    ASSERT_EQ(StoredValue("004", "Name"), "Dee4q");
    for (int col = 0; col < 4; ++col) EXPECT_FALSE(Cell(col, 3)->getIsModify()) << "column " << col;
    // A click on another cell of that row, then Next, Edit and Post with nothing typed.
    Click(2, 3);
    nav->Button(Nav::nbNext)->Click();
    nav->Button(Nav::nbEdit)->Click();
    nav->Button(Nav::nbSave)->Click();
    EXPECT_EQ(StoredValue("005", "Name"), "Eve5");
    EXPECT_EQ(StoredValue("004", "Name"), "Dee4q");

    // An abandoned edit leaves no mark either.
    Click(1, 6);
    Type(1, 6, 'z');
    nav->Button(Nav::nbCancel)->Click();
    EXPECT_FALSE(Cell(1, 6)->getIsModify());
    nav->Button(Nav::nbEdit)->Click();
    nav->Button(Nav::nbSave)->Click();
    EXPECT_EQ(StoredValue("007", "Name"), "Gus7");
}

TEST_F(GridFaultTest, APickListGoesThroughTheCellsChecksAndTellsAChoiceOnce) {
    OpenForm(5);
    fw::ScriptedDialogs dialogs;
    TColumnItem* city = Column(2);
    city->setEditStyle(CES_PickList);
    for (const char* c : {"Paris", "Lima", "Oslo"}) city->getPickList()->Add(c);
    int chosen = 0;
    city->CellComboBoxSelected.Code = [&](TColumnItem*, TGridCell*) { ++chosen; };
    auto box = [&] { return qobject_cast<QComboBox*>(grid->PickListBox()->Handle()); };
    auto typeIntoBox = [&](QChar Ch) {
        // As the window system gives it: to the box's own line edit.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QString(Ch));
        QApplication::sendEvent(box()->lineEdit(), &press);
    };
    auto choose = [&](int Item) {
        box()->setCurrentIndex(Item);
        emit box()->activated(Item);
    };

    // A read-only grid takes neither keys nor choices.
    grid->setIsReadOnly(true);
    Click(2, 1);
    typeIntoBox('x');
    choose(0);
    EXPECT_EQ(Engine().GetState(), "Browse");
    EXPECT_EQ(chosen, 0);
    grid->setIsReadOnly(false);

    // Another user's change is told, not overwritten.
    Click(2, 2);
    {
        TTarvelDataSet other(nullptr);
        other.setAccessFile(file);
        other.setActive(true);
        other.Engine()->MoveTo(3);
        other.Engine()->Edit();
        other.Engine()->SetFieldValue("City", "Bern");
        ASSERT_TRUE(other.Engine()->Post());
    }
    typeIntoBox('x');
    ASSERT_EQ(dialogs->Asks().size(), 1u);
    EXPECT_EQ(dialogs->Asks()[0].Text, tarvel::ConcurrentChangeText());
    EXPECT_EQ(Engine().GetState(), "Browse");
    EXPECT_EQ(StoredValue("003", "City"), "Bern");

    // A choice starts the edit, is told once, and the navigator's Post stores it
    // without an error.
    Click(2, 2);
    choose(0);
    EXPECT_EQ(Engine().GetState(), "Edit");
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(grid->PickListBox()->getItemIndex(), 0);
    nav->Button(Nav::nbSave)->Click();
    EXPECT_EQ(StoredValue("003", "City"), "Paris");
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(dialogs->Asks().size(), 1u) << dialogs->Asks().back().Text.toStdString();
}

TEST_F(GridFaultTest, ASaveQuestionEndsOnTheRecordTheUserAimedAt) {
    for (TModalResult answer : {mrYes, mrNo}) {
        SCOPED_TRACE(answer == mrYes ? "Yes" : "No");
        OpenForm(25);
        fw::ScriptedDialogs dialogs;
        dialogs->Answer(answer).Answer(answer);
        // A window of C0011 to C0020 with C0011 on top: Up inside it.
        nav->Button(Nav::nbLast)->Click();
        Click(1, 6);                                       // 022
        for (int i = 0; i < 6; ++i) Key(1, 6 - i, VK_UP);  // 016, the window's top: 016..025
        Key(1, 0, VK_UP);                                  // 015 now on top
        ASSERT_EQ(Current(), "015");
        Click(1, 1);  // 016
        Type(1, 1, 'u');
        Key(1, 1, VK_UP);
        EXPECT_EQ(Current(), "015");
        ExpectControlsOnCurrent("Up after the question");
        EXPECT_EQ(StoredValue("016", "Name"), answer == mrYes ? "Bob16u" : "Bob16");

        // A click on another row after the question.
        Click(1, 3);  // 018
        Type(1, 3, 'c');
        const QString aimed = Text(0, 7);
        Click(1, 7);
        EXPECT_EQ(Current(), aimed);
        ExpectControlsOnCurrent("a click after the question");
        form.reset();
    }
}

TEST_F(GridFaultTest, AHostsSearchMovesTheHighlightedRow) {
    OpenForm(25);
    // As the demonstration's Query does: a walk from the first record.
    nav->OnBeforeNavBtnClick.Code = [&](TObject*, const QString& Token) {
        if (Token != QLatin1String("Query")) return;
        Engine().First();
        while (Current() != QLatin1String("018")) Engine().Next();
    };
    Click(1, 2);
    nav->Button(Nav::nbQuery)->Click();
    EXPECT_EQ(Current(), "018");
    ExpectControlsOnCurrent("after the search");
}

// Another user's save that the file view takes in while a click or key is
// being handled (the cells let pending messages run in the middle of it): the
// rows must not be laid out anew under the cell being handled, or the focus,
// the editor and the dataset go different ways.
TEST_F(GridFaultTest, AnotherUsersSaveTakenInDuringAClickOrKeyKeepsTheHighlightOnTheRecord) {
    struct Case {
        const char* What;
        std::function<void()> Act;
        const char* Lands;  // the record the input aims at
    };
    const Case cases[] = {
        {"a click on a cell of another row", [this] { Click(1, 5); }, "010"},
        {"Up inside the window", [this] { Key(1, 3, VK_UP); }, "007"},
        {"Enter within a row", [this] { Type(1, 3, QChar(13)); }, "008"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        OpenForm(14);
        // A window of 005..014 with 008 highlighted: a window chosen anew for
        // it would start higher up.
        nav->Button(Nav::nbLast)->Click();
        Click(1, 3);
        QCoreApplication::processEvents();
        ASSERT_EQ(ShownIds(), Ids(5, 14));
        ASSERT_EQ(Current(), "008");
        {
            auto other = brindle::CoFileDataSet::Create();
            other->PutAccessFile(file);
            other->Open();
            other->First();
            other->Edit();
            other->SetFieldValue("Phone", "555-0000");
            ASSERT_TRUE(other->Post());
        }
        // The file's notice arrives; the check it schedules is due by the time
        // the user's input is handled.
        QCoreApplication::processEvents();
        QTest::qSleep(80);
        ASSERT_GT(Engine().GetPendingCount(), 0);
        c.Act();
        EXPECT_EQ(Current(), QString::fromLatin1(c.Lands));
        auto expectOnCurrent = [&](const char* When) {
            ExpectControlsOnCurrent(When);
            if (TGridCell* editor = grid->EditorCell()) {
                EXPECT_EQ(Text(0, editor->getRow()), Current()) << When << ": the editor's row";
            }
        };
        expectOnCurrent("right after the input");
        // The save is taken in from the event loop, and everything stays on the record.
        for (int i = 0; i < 100 && Engine().GetPendingCount() > 0; ++i) {
            QCoreApplication::processEvents();
            QTest::qSleep(10);
        }
        EXPECT_EQ(Engine().GetPendingCount(), 0);
        expectOnCurrent("once the save was taken in");
        form.reset();
    }
}

TEST_F(GridFaultTest, AKeyOrClickNeverCarriesAnEditToAnotherRecord) {
    OpenForm(25);
    fw::ScriptedDialogs dialogs;
    // Editing C0003 through the navigator: Enter and Home in a cell of another
    // row leave the edit where it is.
    Click(1, 2);
    nav->Button(Nav::nbEdit)->Click();
    edName->setText("Cyrus");
    Type(1, 5, QChar(13));
    Key(1, 5, VK_HOME);
    EXPECT_EQ(Current(), "003");
    nav->Button(Nav::nbSave)->Click();
    EXPECT_EQ(StoredValue("003", "Name"), "Cyrus");
    EXPECT_EQ(StoredValue("006", "Name"), "Fay6");
    EXPECT_TRUE(dialogs->Asks().empty());
}

}  // namespace
