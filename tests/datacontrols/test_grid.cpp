// The data grid over real data files: its columns and rows, the window moving
// with the current record, typing and Enter in the cells, the save prompt, the
// concurrent-change message, the colours, and bad input.

#include <QImage>
#include <QMenu>
#include <QTest>

#include "datacontrols/TarvelDBNavigator.h"
#include "datacontrols/TarvelGridCell.h"
#include "filedata/TarvelVariant.h"
#include "framework/app/Dialogs.h"
#include "framework/stream/FormReader.h"
#include "framework/stream/FormWriter.h"
#include "tests/datacontrols/GridFixture.h"

namespace {

using gridtest::GridTest;

// ---------------------------------------------------------------- columns and rows

TEST_F(GridTest, ColumnsComeFromTheFieldsWithTheKeyColoured) {
    Open(3);
    TGridColumns* columns = grid->getColumns();
    ASSERT_EQ(columns->Count(), 4);
    const char* const names[] = {"ID", "Name", "City", "Phone"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(columns->Items(i)->getTitle(), names[i]);
        EXPECT_EQ(columns->Items(i)->getDataField(), names[i]);
        EXPECT_EQ(columns->Items(i)->getDisplayName(), QStringLiteral("[ %1 ]").arg(names[i]));
        if (i > 0) {
            EXPECT_EQ(columns->Items(i)->TitleCell()->getLeft(),
                      columns->Items(i - 1)->TitleCell()->getLeft() + columns->Items(i - 1)->TitleCell()->getWidth());
        }
    }
    EXPECT_TRUE(columns->Items(0)->getUseColumnColor());
    EXPECT_EQ(columns->Items(0)->getColumnColor(), TTarvelDBGrid::kKeyFieldColor);
    EXPECT_FALSE(columns->Items(1)->getUseColumnColor());
    // Name holds 12 characters: its column is as wide as 12 "A"s.
    TCanvas measure;
    measure.SetFont(columns->Items(1)->TitleCell()->getFont());
    EXPECT_EQ(columns->Items(1)->TitleCell()->getWidth(), 12 * measure.TextWidth("A"));
    EXPECT_EQ(source->ControlCount(), 1);
}

TEST_F(GridTest, ThreeRecordsShowThreeRowsAndTwentyFiveShowTen) {
    // Rows shown are the smaller of the record count and 10: 25 records give 10 rows with ids 001
    // to 010, 3 give 3. Text takes the column first and then the row, both from 0.
    for (const auto& [records, rows] : {std::pair{3, 3}, std::pair{25, 10}, std::pair{10, 10}, std::pair{1, 1}}) {
        SCOPED_TRACE(records);
        Open(records, false);
        EXPECT_EQ(grid->RowCount(), rows);
        EXPECT_EQ(ShownIds(), Ids(1, rows));
        EXPECT_EQ(Text(1, 0), "Ann1");
        EXPECT_EQ(Text(2, 0), "Oslo");
        EXPECT_EQ(Engine().GetRecNo(), 1) << "the refill restores the current record";
        form.reset();
    }
}

TEST_F(GridTest, NoAccessUserOrNoFileGivesNoColumns) {
    Open(3, false);
    auto* other = new TTarvelDataSet(form.get());
    other->setAccessFile(file);  // no user
    auto* otherSource = new TTarvelDataSource(form.get());
    otherSource->setDataSet(other);
    // Moving the grid to another source has to sign it off from the first. The counts at the end
    // show it: none left on the first source, and this grid and the fresh one both on the other.
    grid->setDataSource(otherSource);
    auto* fresh = new TTarvelDBGrid(form.get());
    fresh->setDataSource(otherSource);
    EXPECT_EQ(fresh->getColumns()->Count(), 0);
    EXPECT_EQ(fresh->RowCount(), 0);
    EXPECT_EQ(source->ControlCount(), 0) << "the grid left its first data source";
    EXPECT_EQ(otherSource->ControlCount(), 2);
}

TEST_F(GridTest, AClosedDatasetIsOpenedForTheColumnsAndClosedAgain) {
    Open(3, false);
    // Columns come from the fields, and those need an open dataset. The fresh grid therefore opens
    // it for a moment and closes it again: four columns, no rows, dataset inactive. Only the real
    // activation below fills the rows, in both grids at once.
    dataSet->setActive(false);
    EXPECT_EQ(grid->RowCount(), 0);
    auto* fresh = new TTarvelDBGrid(form.get());
    fresh->SetParent(form.get());
    fresh->setDataSource(source);
    EXPECT_EQ(fresh->getColumns()->Count(), 4);
    EXPECT_FALSE(dataSet->getActive());
    EXPECT_EQ(fresh->RowCount(), 0);
    dataSet->setActive(true);
    EXPECT_EQ(fresh->RowCount(), 3);
    EXPECT_EQ(grid->RowCount(), 3);
}

// ---------------------------------------------------------------- the window

TEST_F(GridTest, DownInTheLastRowShowsTheNextRecordInThatRow) {
    Open(25);
    // Row 9 is the last of ten, so the click selects record 10. Down moves to record 11 and the
    // window slides by one: the top becomes 11 - 9 = 2 and the focus stays in row 9. A second Down
    // gives 3 to 12. Up in row 0 mirrors this, from top record 3 back to 2.
    Click(1, 9);
    EXPECT_EQ(Engine().GetRecNo(), 10);
    Key(1, 9, VK_DOWN);
    EXPECT_EQ(Engine().GetRecNo(), 11);
    EXPECT_EQ(ShownIds(), Ids(2, 11));
    ASSERT_NE(grid->FocusCell(), nullptr);
    EXPECT_EQ(grid->FocusCell()->getRow(), 9);
    EXPECT_EQ(grid->TopRecNo(), 2);
    Key(1, 9, VK_DOWN);
    EXPECT_EQ(ShownIds(), Ids(3, 12));

    Click(1, 0);
    EXPECT_EQ(Engine().GetRecNo(), 3);
    Key(1, 0, VK_UP);
    EXPECT_EQ(Engine().GetRecNo(), 2);
    EXPECT_EQ(ShownIds(), Ids(2, 11));
    EXPECT_EQ(grid->FocusCell()->getRow(), 0);
}

TEST_F(GridTest, AFillPastTheLastRecordClearsTheRowsLeft) {
    Open(25);
    // Six records, 20 to 25, fill rows 0 to 5; the four rows left turn blank and carry record
    // number -1. Setting the top does not change the current record, and the refill, which reads
    // other records, must come back to record 1.
    grid->SetTopRecNo(20);
    source->RefreshControls();
    QStringList expected = Ids(20, 25);
    for (int i = 0; i < 4; ++i) expected << "";
    EXPECT_EQ(ShownIds(), expected);
    EXPECT_EQ(Cell(2, 7)->RecNo(), -1);
    EXPECT_EQ(Engine().GetRecNo(), 1);
}

TEST_F(GridTest, ARecordDeletedUnderTheFocusedRowMovesTheFocusUp) {
    Open(3);
    Click(1, 2);
    Engine().Delete();
    EXPECT_EQ(grid->RowCount(), 2);
    // The focus leaves the removed row for the record the dataset is on.
    ASSERT_NE(grid->FocusCell(), nullptr);
    EXPECT_EQ(grid->FocusCell()->getRow(), grid->LocateCurrentRow());
    EXPECT_EQ(Text(0, grid->FocusCell()->getRow()), tarvel::VarToStr(Engine().GetFieldValue("ID")));
    EXPECT_EQ(ShownIds(), Ids(1, 2));
}

TEST_F(GridTest, ArrowsInsideTheWindowMoveTheFocusAndKeepTheWindow) {
    Open(25);
    // Row 4 shows record 5, so Down leads to record 6, and two Ups lead to 4. All of them lie
    // inside 1 to 10, so only the focus moves and the top stays at 1.
    Click(2, 4);
    Key(2, 4, VK_DOWN);
    EXPECT_EQ(grid->FocusCell(), Cell(2, 5));
    EXPECT_EQ(Engine().GetRecNo(), 6);
    Key(2, 5, VK_UP);
    Key(2, 4, VK_UP);
    EXPECT_EQ(Engine().GetRecNo(), 4);
    EXPECT_EQ(ShownIds(), Ids(1, 10));
    EXPECT_EQ(grid->TopRecNo(), 1);
    // Home moves one column to the left.
    Key(2, 3, VK_HOME);
    EXPECT_EQ(grid->InplaceEdit()->Parent(), Cell(1, 3));
}

TEST_F(GridTest, UpAndDownAreIgnoredWhileInserting) {
    Open(25);
    Click(1, 3);
    Engine().Append();
    ASSERT_EQ(Engine().GetState(), "Insert");
    EXPECT_EQ(Text(1, 0), "") << "row 0 belongs to the new record";
    EXPECT_EQ(Text(0, 1), "001");
    // Append itself rearranges the rows and may move the focus, so the state to compare with is
    // taken after it. Neither arrow may then change the focus, the rows or the Insert state.
    TGridCell* focus = grid->FocusCell();
    const QStringList shown = ShownIds();
    Key(1, 3, VK_DOWN);
    Key(1, 0, VK_UP);
    EXPECT_EQ(Engine().GetState(), "Insert");
    EXPECT_EQ(grid->FocusCell(), focus);
    EXPECT_EQ(ShownIds(), shown);
    Engine().Cancel();
    EXPECT_EQ(grid->RowCount(), 10);
    EXPECT_EQ(ShownIds(), Ids(1, 10));
}

TEST_F(GridTest, ANavigatorMoveInsideTheWindowOnlyMovesTheFocus) {
    Open(25);
    Click(1, 4);
    // The grids are told which move is coming before the engine makes it. From record 5 to 6 the
    // target is inside the window, so only the focus goes to row 5, in column 0. Last leaves the
    // window: it is refilled with 25 - 10 + 1 = 16 as its top and the focus in row 9.
    source->PrepareGridsForMove(TTarvelDataSource::TGridMove::Next);
    EXPECT_TRUE(grid->RelocateFocus());
    Engine().Next();
    EXPECT_EQ(Engine().GetRecNo(), 6);
    EXPECT_EQ(grid->FocusCell(), Cell(0, 5));

    source->PrepareGridsForMove(TTarvelDataSource::TGridMove::Last);
    Engine().Last();
    EXPECT_EQ(ShownIds(), Ids(16, 25));
    EXPECT_EQ(grid->FocusCell(), Cell(0, 9));
}

TEST_F(GridTest, TheNavigatorGridEditAndLabelStayInStep) {
    Open(25);
    auto* navigator = new TTarvelDBNavigator(form.get());
    navigator->SetParent(form.get());
    navigator->setDataSource(source);
    auto* edit = new TTarvelDBEdit(form.get());
    edit->SetParent(form.get());
    edit->setDataSource(source);
    edit->setDataField("Name");
    auto* label = new TTarvelDBText(form.get());
    label->SetParent(form.get());
    label->setDataSource(source);
    label->setDataField("ID");
    Click(1, 3);
    using B = TTarvelDBNavigator::TNavButton;
    // Starting from record 4 the presses lead to 5, 25, 24, 23, 1 and 2, so the run has moves
    // inside the window as well as jumps that need a refill.
    const B presses[] = {TTarvelDBNavigator::nbNext,  TTarvelDBNavigator::nbLast,  TTarvelDBNavigator::nbPrior,
                         TTarvelDBNavigator::nbPrior, TTarvelDBNavigator::nbFirst, TTarvelDBNavigator::nbNext};
    for (B b : presses) {
        SCOPED_TRACE(TTarvelDBNavigator::Token(b).toStdString());
        navigator->PressButton(b);
        const int row = grid->LocateCurrentRow();
        ASSERT_GE(row, 0) << "the grid shows the current record";
        ASSERT_NE(grid->FocusCell(), nullptr);
        EXPECT_EQ(grid->FocusCell()->getRow(), row) << "and highlights its row";
        EXPECT_EQ(Text(1, row), edit->getText());
        EXPECT_EQ(Text(0, row), label->getCaption());
    }
    navigator->PressButton(TTarvelDBNavigator::nbLast);
    EXPECT_EQ(ShownIds(), Ids(16, 25));
    EXPECT_EQ(grid->FocusCell()->getRow(), 9);
}

TEST_F(GridTest, AnotherGridOnTheSameSourceFollowsTheFocus) {
    Open(25);
    auto* second = new TTarvelDBGrid(form.get());
    second->SetParent(form.get());
    second->setDataSource(source);
    // The click goes to the first grid only. The second follows to the same column and row, but
    // its own editor stays hidden and its window still ends at 010.
    Click(1, 4);
    EXPECT_EQ(second->FocusCell(), second->CellAt(1, 4));
    EXPECT_TRUE(second->EdgeScroll()) << "a grid that had no focus row re-anchors at its edge";
    EXPECT_TRUE(second->EdgeTop());
    EXPECT_EQ(second->TopRecNo(), 1) << "anchored at its top row after the click";
    EXPECT_FALSE(second->InplaceEdit()->getVisible());
    Click(1, 6);
    EXPECT_EQ(second->FocusCell(), second->CellAt(1, 6));
    EXPECT_EQ(second->CellAt(0, 9)->CellText(), "010");
}

// ---------------------------------------------------------------- typing

TEST_F(GridTest, TypingIntoABrowsedCell) {
    struct Case {
        const char* what;
        int col;
        QChar key;
        const char* state;
        const char* editor;
    };
    // KeyPress is called on the cell itself with a key it may change. The cell puts a letter into
    // the editor on its own and hands back a null key, so the letter cannot be added a second
    // time. In the key column the key is swallowed too, but neither text nor state changes.
    const Case cases[] = {
        {"a letter starts the edit and shows once", 1, 'x', "Edit", "Cy3x"},
        {"a blank starts the edit and adds nothing", 1, ' ', "Edit", "Cy3"},
        {"a control key starts the edit and is not applied", 2, QChar(8), "Edit", "Lima"},
        {"the key field never edits", 0, '7', "Browse", "003"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(5);
        Click(c.col, 2);
        QChar key = c.key;
        Cell(c.col, 2)->KeyPress(key);
        EXPECT_TRUE(key.isNull()) << "the key is swallowed";
        EXPECT_EQ(Engine().GetState(), c.state);
        EXPECT_EQ(grid->InplaceEdit()->getText(), c.editor);
        EXPECT_EQ(Cell(c.col, 2)->getIsModify(), QString(c.state) == "Edit");
        form.reset();
    }
}

TEST_F(GridTest, AReadOnlyGridOrDatasetNeverEdits) {
    for (bool gridReadOnly : {true, false}) {
        SCOPED_TRACE(gridReadOnly);
        Open(5);
        if (gridReadOnly) {
            grid->setIsReadOnly(true);
        } else {
            dataSet->setActive(false);
            dataSet->setDataReadOnly(true);
            dataSet->setActive(true);
        }
        Click(1, 2);
        QChar key = 'q';
        Cell(1, 2)->KeyPress(key);
        EXPECT_EQ(Engine().GetState(), "Browse");
        EXPECT_FALSE(Cell(1, 2)->getIsModify());
        if (gridReadOnly) {
            // A viewer adds no row for a new record and keeps its rows when it is abandoned.
            Engine().Append();
            EXPECT_EQ(grid->RowCount(), 5);
            EXPECT_EQ(Text(1, 0), "Ann1");
            EXPECT_EQ(grid->InplaceEdit()->Parent(), Cell(1, 2));
            Engine().Cancel();
            EXPECT_EQ(grid->RowCount(), 5);
        }
        form.reset();
    }
}

TEST_F(GridTest, EnterThroughARowPostsOnTheLastColumn) {
    Open(5);
    int posts = 0;
    grid->OnRowPost.Code = [&](TObject*) { ++posts; };
    // Columns are ID, Name, City and Phone. Enter on Name and City only moves the editor on and
    // keeps the edit open; Enter on Phone, the last one, saves the row and goes to column 0 of the
    // next. One OnRowPost for the whole row proves that the Enters before it did not save.
    Click(1, 2);
    Type(1, 2, 'x');
    Type(1, 2, 'y');
    Type(1, 2, QChar(13));
    EXPECT_EQ(Text(1, 2), "Cy3xy");
    EXPECT_EQ(grid->InplaceEdit()->Parent(), Cell(2, 2));
    Type(2, 2, QChar(13));
    EXPECT_EQ(Engine().GetState(), "Edit");
    Type(3, 2, QChar(13));
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(Engine().GetState(), "Browse");
    EXPECT_EQ(StoredValue("003", "Name"), "Cy3xy");
    EXPECT_EQ(StoredValue("003", "City"), "Lima");
    EXPECT_EQ(Text(1, 2), "Cy3xy");
    EXPECT_EQ(grid->InplaceEdit()->Parent(), Cell(0, 3)) << "on to the first column of the next row";
    EXPECT_EQ(Engine().GetRecNo(), 4);

    // On the last row it posts and stays.
    Click(1, 4);
    Type(1, 4, 'z');
    Type(1, 4, QChar(13));
    Type(2, 4, QChar(13));
    Type(3, 4, QChar(13));
    EXPECT_EQ(StoredValue("005", "Name"), "Eve5z");
    EXPECT_EQ(Engine().GetState(), "Browse");
}

// Keys pressed in the in-place editor, as the window system delivers them: the
// cell moves the editor on, and the key must not reach the next cell as well.
TEST_F(GridTest, AKeyInTheEditorMovesOneCell) {
    struct Case {
        const char* what;
        bool editing;  // a letter typed first
        Qt::Key key;
        int col, row;  // where the editor is afterwards
    };
    const Case cases[] = {
        {"Enter while browsing", false, Qt::Key_Return, 2, 2},
        {"Enter while editing", true, Qt::Key_Return, 2, 2},
        {"Down while browsing", false, Qt::Key_Down, 1, 3},
        {"Up while browsing", false, Qt::Key_Up, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(5);
        Click(1, 2);
        ASSERT_EQ(grid->InplaceEdit()->Parent(), Cell(1, 2));
        // The keys go to the editor's window, not to the cell's KeyPress, so the whole path of a
        // key is run. A key handled twice would show in the position: Enter would end in column 3
        // instead of 2, Down in row 4 instead of 3.
        if (c.editing) QTest::keyClick(grid->InplaceEdit()->Handle(), Qt::Key_X);
        EXPECT_EQ(Engine().GetState(), c.editing ? "Edit" : "Browse");
        QTest::keyClick(grid->InplaceEdit()->Handle(), c.key);
        const auto* at = dynamic_cast<TGridCell*>(grid->InplaceEdit()->Parent());
        ASSERT_NE(at, nullptr);
        EXPECT_EQ(std::make_pair(at->getCol(), at->getRow()), std::make_pair(c.col, c.row));
        if (c.editing) {
            EXPECT_EQ(StoredValue("003", "Name"), "Cy3");  // not posted: the row goes on
        }
        form.reset();
    }
}

TEST_F(GridTest, EnterWhileBrowsingNeverLeavesTheWindow) {
    Open(25);
    int wraps = 0;
    grid->OnRowWrap.Code = [&](TObject*) { ++wraps; };
    // While browsing, Enter past the last column wraps to column 0 of the next row and calls
    // OnRowWrap: (3, 8) leads to (0, 9), record 10. From the last row it wraps to row 0 and record
    // 1, although the file has 15 more records. The window ends up on 1 to 10 as before.
    Click(2, 8);
    Type(2, 8, QChar(13));
    EXPECT_EQ(grid->InplaceEdit()->Parent(), Cell(3, 8));
    Type(3, 8, QChar(13));
    EXPECT_EQ(wraps, 1);
    EXPECT_EQ(grid->FocusCell()->getRow(), 9);
    EXPECT_EQ(Engine().GetRecNo(), 10);
    Type(0, 9, QChar(13));
    Type(1, 9, QChar(13));
    Type(2, 9, QChar(13));
    Type(3, 9, QChar(13));
    EXPECT_EQ(wraps, 2);
    EXPECT_EQ(grid->FocusCell()->getRow(), 0);
    EXPECT_EQ(grid->InplaceEdit()->Parent(), Cell(0, 0));
    EXPECT_EQ(Engine().GetRecNo(), 1);
    EXPECT_EQ(ShownIds(), Ids(1, 10));
    EXPECT_EQ(Engine().GetState(), "Browse");
}

TEST_F(GridTest, TypingANewRecordIntoTheGridPostsIt) {
    Open(3);
    // The new record takes row 0 and pushes the others down, 3 rows becoming 4. The key column,
    // closed to typing while browsing, accepts 009 here. Enter on Phone saves, and the grid then
    // shows the record behind 003.
    Engine().Append();
    ASSERT_EQ(grid->RowCount(), 4);
    EXPECT_EQ(grid->InplaceEdit()->Parent(), Cell(0, 0));
    for (QChar ch : QStringLiteral("009")) Type(0, 0, ch);
    Type(0, 0, QChar(13));
    for (QChar ch : QStringLiteral("Zed")) Type(1, 0, ch);
    Type(1, 0, QChar(13));
    Type(2, 0, QChar(13));  // City stays blank
    Type(3, 0, QChar(13));
    EXPECT_EQ(Engine().GetState(), "Browse");
    EXPECT_EQ(StoredValue("009", "Name"), "Zed");
    EXPECT_EQ(Engine().GetRecordCount(), 4);
    EXPECT_EQ(ShownIds(), QStringList({"001", "002", "003", "009"}));
}

// ---------------------------------------------------------------- the save prompt

TEST_F(GridTest, ClickingAnotherRowWhileEditingAsksToSave) {
    const QString question = QString::fromUtf8(tarvel::kAskToSaveText);
    for (TModalResult answer : {mrYes, mrNo}) {
        SCOPED_TRACE(answer);
        Open(5);
        fw::ScriptedDialogs dialogs;
        Click(1, 1);
        Type(1, 1, 'q');
        ASSERT_EQ(Engine().GetState(), "Edit");
        Click(2, 1);  // the same row asks nothing
        EXPECT_TRUE(dialogs->Asks().empty());
        // The answer is queued before the click, because the question is asked and answered inside
        // it. Yes saves Bob2q, No drops the edit and brings Bob2 back into the cell. Either way
        // the engine ends in Browse and the click is still carried out, with the focus on (2, 4)
        // and record 5 current.
        dialogs->Answer(answer);
        Click(2, 4);  // the last row: abandoning the edit keeps every row
        ASSERT_EQ(dialogs->Asks().size(), 1u);
        EXPECT_EQ(dialogs->Asks()[0].Kind, "MessageDlg");
        EXPECT_EQ(dialogs->Asks()[0].Text, question);
        EXPECT_EQ(Engine().GetState(), "Browse");
        EXPECT_EQ(StoredValue("002", "Name"), answer == mrYes ? "Bob2q" : "Bob2");
        EXPECT_EQ(Text(1, 1), answer == mrYes ? "Bob2q" : "Bob2");
        EXPECT_EQ(grid->RowCount(), 5);
        EXPECT_EQ(grid->FocusCell(), Cell(2, 4));
        EXPECT_EQ(Engine().GetRecNo(), 5);
        form.reset();
    }
}

TEST_F(GridTest, AnArrowLeavingAnEditedRowAsksToSave) {
    Open(5);
    fw::ScriptedDialogs dialogs;
    dialogs->Answer(mrYes);
    Click(3, 2);
    Type(3, 2, '9');
    Key(3, 2, VK_DOWN);
    ASSERT_EQ(dialogs->Asks().size(), 1u);
    EXPECT_EQ(StoredValue("003", "Phone"), "555-10039");
    EXPECT_EQ(grid->FocusCell(), Cell(3, 3));
}

// ---------------------------------------------------------------- several users

TEST_F(GridTest, ARecordChangedByAnotherUserIsReloadedInsteadOfEdited) {
    Open(5);
    fw::ScriptedDialogs dialogs;
    Click(1, 2);
    {
        // Another user, with an engine of their own on the same file.
        TTarvelDataSet other(nullptr);
        // A second dataset on the same file plays the other user, and its block ends before the
        // grid is used again. The change it saves to record 3, shown in row 2, is not yet known to
        // the grid.
        other.setAccessFile(file);
        other.setActive(true);
        ASSERT_TRUE(other.getActive());
        other.Engine()->MoveTo(3);
        other.Engine()->Edit();
        other.Engine()->SetFieldValue("Name", "Cyrus");
        ASSERT_TRUE(other.Engine()->Post());
    }
    QChar key = 'x';
    // This key finds the stored record changed. Instead of starting an edit the grid reports it,
    // hides the editor and reloads the row, and the x is dropped.
    Cell(1, 2)->KeyPress(key);
    ASSERT_EQ(dialogs->Asks().size(), 1u);
    EXPECT_EQ(dialogs->Asks()[0].Kind, "ShowMessage");
    EXPECT_EQ(dialogs->Asks()[0].Text,
              QString::fromUtf8("要修改的這筆資料已經被其他使用者修改過了!!\n\r準備更新目前最新資料!!"));
    EXPECT_EQ(Engine().GetState(), "Browse");
    EXPECT_FALSE(Cell(1, 2)->getIsModify());
    EXPECT_FALSE(grid->InplaceEdit()->getVisible());
    EXPECT_EQ(Text(1, 2), "Cyrus") << "the row shows the latest data";
    EXPECT_EQ(ShownIds(), Ids(1, 5));

    // Now the edit goes through, over the other user's value.
    Click(1, 2);
    Type(1, 2, '!');
    EXPECT_EQ(Engine().GetState(), "Edit");
    Type(1, 2, QChar(13));
    Type(2, 2, QChar(13));
    Type(3, 2, QChar(13));
    EXPECT_EQ(StoredValue("003", "Name"), "Cyrus!");
    EXPECT_EQ(dialogs->Asks().size(), 1u);
}

// ---------------------------------------------------------------- painting

QRgb Pixel(TGridCell* Cell) {
    // Painted anew on each call, so a changed colour setting or focus is seen. The sample is taken
    // near the right edge at half height; callers compare it with background colours, so no text
    // may reach that far.
    Cell->PaintSurface();
    return Cell->Surface().pixel(Cell->getWidth() - 4, Cell->getHeight() / 2);
}

TEST_F(GridTest, IntervalAndFocusColours) {
    Open(5);
    grid->setUseIntervalColor(true);
    const QRgb white = fw::ToQColor(clWhite).rgb();
    const QRgb interval = fw::ToQColor(TTarvelDBGrid::kIntervalColor).rgb();
    const QRgb focus = fw::ToQColor(TTarvelDBGrid::kRecordFocusColor).rgb();
    const QRgb key = fw::ToQColor(TTarvelDBGrid::kKeyFieldColor).rgb();
    // The current record's row is highlighted from the start.
    for (int col = 0; col < 4; ++col) EXPECT_EQ(Pixel(Cell(col, 0)), focus) << "the current record, column " << col;
    EXPECT_EQ(Pixel(Cell(1, 2)), white);
    EXPECT_EQ(Pixel(Cell(1, 1)), interval);
    EXPECT_EQ(Pixel(Cell(0, 2)), key);
    EXPECT_EQ(Pixel(Cell(0, 1)), interval) << "the interval colour goes over the key colour";
    Click(2, 3);
    for (int col = 0; col < 4; ++col) EXPECT_EQ(Pixel(Cell(col, 3)), focus) << "the focused record, column " << col;
    EXPECT_EQ(Pixel(Cell(1, 1)), interval);
    grid->setUseIntervalColor(false);
    EXPECT_EQ(Pixel(Cell(1, 1)), white);
}

TEST_F(GridTest, AWideTextWidensItsColumnAndPushesTheOthers) {
    Open(3);
    TColumnItem* name = grid->getColumns()->Items(1);
    TColumnItem* city = grid->getColumns()->Items(2);
    const int titleWidth = name->TitleCell()->getWidth();
    const int cityLeft = city->TitleCell()->getLeft();
    const QString wide = QStringLiteral("WWWWWWWWWWWW");
    Cell(1, 1)->SetCellText(wide);
    TCanvas measure;
    measure.SetFont(Cell(1, 1)->getFont());
    const int w = measure.TextWidth(wide);
    ASSERT_GT(w, titleWidth);
    Cell(1, 1)->PaintSurface();
    EXPECT_EQ(name->TitleCell()->getWidth(), w + 5);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(Cell(1, r)->getWidth(), w + 5);
    // City moves by exactly what Name gained. With a title of 100 and a text of 140, Name becomes
    // 145 and City moves 45 to the right, its data cells along with it.
    EXPECT_EQ(city->TitleCell()->getLeft(), cityLeft + w - titleWidth + 5);
    EXPECT_EQ(Cell(2, 2)->getLeft(), city->TitleCell()->getLeft());
}

TEST_F(GridTest, RenderedGrid) {
    Open(25);
    grid->setUseIntervalColor(true);
    Click(1, 4);
    const QImage image = grid->RenderToImage();
    ASSERT_FALSE(image.isNull());
    // Set KV_GRID_SHOT to a file path to keep the picture for viewing; without it nothing is
    // written.
    const QString shot = qEnvironmentVariable("KV_GRID_SHOT");
    if (!shot.isEmpty()) {
        EXPECT_TRUE(image.save(shot));
    }
    EXPECT_EQ(image.size(), QSize(grid->getWidth(), grid->getHeight()));
    TGridCell* title = grid->getColumns()->Items(1)->TitleCell();
    title->PaintSurface();
    EXPECT_EQ(title->Surface().pixelColor(title->getWidth() - 4, 3), fw::ToQColor(16243148)) << "pale blue titles";
}

// ---------------------------------------------------------------- popup menu

TEST_F(GridTest, APopupMenuItemReportsToTheGridAtTheClickedPlace) {
    Open(3);
    auto* menu = new TPopupMenu(form.get());
    auto* item = new TMenuItem(form.get());
    item->setCaption("Refresh");
    bool ownHandler = false;
    item->OnClick.Code = [&](TObject*) { ownHandler = true; };
    menu->Items()->Add(item);
    // From here on the grid takes over the clicks of the menu's items: its OnGridPopUpMenuClick
    // gets the item and its caption, and the item's own OnClick does not run. The menu is passed
    // on to the in-place editor too.
    grid->setPopUpMenu(menu);
    QString caption;
    TObject* sender = nullptr;
    grid->OnGridPopUpMenuClick.Code = [&](TObject* S, QString C) {
        sender = S;
        caption = C;
    };
    item->Click();
    EXPECT_EQ(sender, item);
    EXPECT_EQ(caption, "Refresh");
    EXPECT_FALSE(ownHandler);
    EXPECT_EQ(grid->InplaceEdit()->getPopupMenu(), menu);

    grid->MouseDown(mbRight, TShiftState(), 400, 350);
    ASSERT_NE(menu->MenuWidget(), nullptr);
    EXPECT_EQ(menu->MenuWidget()->pos(), grid->ClientToScreen(QPoint(400, 350)));
    menu->MenuWidget()->close();
    delete menu;
    EXPECT_EQ(grid->getPopUpMenu(), nullptr);
    EXPECT_EQ(grid->InplaceEdit()->getPopupMenu(), nullptr);
}

// ---------------------------------------------------------------- bad input

TEST_F(GridTest, AnEmptyFileShowsNoRowsAndTakesNoInput) {
    Open(0);
    // Columns come from the field definitions, so a file without records still has four. Append
    // adds a row for the new record, and Cancel takes it away again and leaves the editor in no
    // cell.
    EXPECT_EQ(grid->getColumns()->Count(), 4);
    EXPECT_EQ(grid->RowCount(), 0);
    Engine().Append();
    EXPECT_EQ(grid->RowCount(), 1);
    Engine().Cancel();
    EXPECT_EQ(grid->RowCount(), 0);
    EXPECT_EQ(grid->InplaceEdit()->Parent(), nullptr);
}

TEST_F(GridTest, TwoHundredFields) {
    dctest::EnsureApp();
    ASSERT_TRUE(dir.isValid());
    file = dir.filePath("Wide.XDB");
    std::vector<testsupport::FieldSpec> fields;
    std::vector<std::vector<std::string>> rows(2);
    for (int i = 0; i < 200; ++i) {
        fields.push_back({std::string("F").append(std::to_string(i)), 8, i == 0});
        for (int r = 0; r < 2; ++r) {
            std::string value = std::string("v").append(std::to_string(i));
            // Field 0 is the key, so its values must differ between the two records: v0.0 and
            // v0.1. The other fields hold the same value in both, as v199 in the last one.
            if (i == 0) value.append(".").append(std::to_string(r));
            rows[r].push_back(value);
        }
    }
    testsupport::MakeDataFile(file, fields, rows);
    form = std::make_unique<TForm>(nullptr);
    dataSet = new TTarvelDataSet(form.get());
    dataSet->setAccessUser("Tester");
    dataSet->setAccessFile(file);
    source = new TTarvelDataSource(form.get());
    source->setDataSet(dataSet);
    grid = new TTarvelDBGrid(form.get());
    grid->SetParent(form.get());
    grid->setDataSource(source);  // opened for the columns, closed again
    ASSERT_EQ(grid->getColumns()->Count(), 200);
    dataSet->setActive(true);
    EXPECT_EQ(grid->RowCount(), 2);
    EXPECT_EQ(Text(199, 1), "v199");
    form->Show();
    Click(150, 0);
    // Column 150 lies far to the right. Bringing it into view moves the cells, so column 0 gets a
    // negative left; going back to the first column puts it at 3. Scrolling sideways leaves the
    // current record alone.
    grid->ScrollInView(Cell(150, 0));
    EXPECT_GT(grid->HorzPosition(), 0);
    EXPECT_LT(Cell(0, 0)->getLeft(), 0);
    grid->ScrollToFirstColumn();
    EXPECT_EQ(Cell(0, 0)->getLeft(), 3);
    EXPECT_EQ(Engine().GetRecNo(), 1);
}

TEST_F(GridTest, ADataSourceOrDatasetDestroyedUnderTheGrid) {
    Open(3);
    Click(1, 1);
    // The dataset goes first, with the source still alive, then the source. After each step the
    // grid has no engine, yet arrows, typing, Enter and clicks must all return without touching
    // what is gone. A click still moves the focus, as the last line shows.
    delete dataSet;
    EXPECT_EQ(grid->Engine(), nullptr);
    Key(1, 1, VK_DOWN);
    Type(1, 2, 'x');
    Type(1, 2, QChar(13));
    Click(2, 0);
    delete source;
    EXPECT_EQ(grid->getDataSource(), nullptr);
    Key(2, 0, VK_DOWN);
    Type(1, 1, QChar(13));
    Click(1, 2);
    EXPECT_EQ(grid->FocusCell(), Cell(1, 2));
}

TEST_F(GridTest, TheGridDestroyedWithAnEditorOpen) {
    Open(3);
    Click(1, 1);
    Type(1, 1, 'x');
    ASSERT_EQ(Engine().GetState(), "Edit");
    ASSERT_TRUE(grid->InplaceEdit()->getVisible());
    // The typed x lives only in the grid's cell until the row is saved. Deleting the grid signs it
    // off from the source but leaves the engine in Edit; the Post still succeeds and stores Bob2
    // unchanged.
    delete grid;
    EXPECT_EQ(source->ControlCount(), 0);
    EXPECT_TRUE(Engine().Post());
    EXPECT_EQ(StoredValue("002", "Name"), "Bob2") << "the grid's row went with it";
}

TEST_F(GridTest, AnEngineErrorDuringARefillLeavesTheGridUsable) {
    Open(5);
    // An unknown field name makes the refill fail, and the error comes out of Next. The record had
    // already moved to 2 by then, and once the name is put right the next move fills the rows
    // again.
    grid->getColumns()->Items(2)->setDataField("NoSuchField");
    EXPECT_THROW(Engine().Next(), brindle::EEngineError);
    EXPECT_EQ(Engine().GetRecNo(), 2) << "the move itself was made";
    grid->getColumns()->Items(2)->setDataField("City");
    Engine().Next();
    EXPECT_EQ(Text(2, 0), "Oslo");
    EXPECT_EQ(grid->RowCount(), 5);
}

TEST_F(GridTest, APostRefusedByTheEngineKeepsTheRowAndTheFile) {
    dctest::EnsureApp();
    ASSERT_TRUE(dir.isValid());
    // Name may not be empty in this file: a new record without one is refused.
    testsupport::MakeDataFile(file = dir.filePath("Strict.XDB"), {{"ID", 4, true, true}, {"Name", 12, false, true}},
                              {{"001", "Ann"}});
    form = std::make_unique<TForm>(nullptr);
    dataSet = new TTarvelDataSet(form.get());
    dataSet->setAccessUser("Tester");
    dataSet->setAccessFile(file);
    dataSet->setActive(true);
    source = new TTarvelDataSource(form.get());
    source->setDataSet(dataSet);
    grid = new TTarvelDBGrid(form.get());
    grid->SetParent(form.get());
    grid->setDataSource(source);
    form->Show();
    Engine().Append();
    // Only ID gets a value. The file has two columns, so Enter on Name is Enter on the last one
    // and tries to save. The engine refuses the blank Name, the error passes out through the cell,
    // and the record stays in Insert until it is cancelled.
    Type(0, 0, '2');
    Type(0, 0, QChar(13));
    EXPECT_THROW(Type(1, 0, QChar(13)), brindle::EEngineError);
    EXPECT_EQ(Engine().GetState(), "Insert");
    EXPECT_EQ(Engine().GetRecordCount(), 1);
    EXPECT_EQ(StoredValue("2", "Name"), "<no record>");
    Engine().Cancel();
    EXPECT_EQ(grid->RowCount(), 1);
    EXPECT_EQ(Text(1, 0), "Ann");
}

// ---------------------------------------------------------------- stored form

TEST_F(GridTest, AStoredFormWithAGridReadsShowsAndWritesBackUnchanged) {
    Open(5, false);
    auto* edit = new TTarvelDBEdit(form.get());
    edit->setName("EdName");
    edit->SetParent(form.get());
    edit->SetBounds(10, 410, 100, 21);
    edit->setDataSource(source);
    edit->setDataField("Name");
    auto* label = new TTarvelDBText(form.get());
    label->setName("LbCity");
    label->SetParent(form.get());
    label->setDataSource(source);
    label->setDataField("City");
    grid->setUseIntervalColor(true);
    // A title unlike the field name shows that the columns are read back from the stored form and
    // not built afresh from the fields.
    grid->getColumns()->Items(3)->setTitle("Telephone");
    grid->getColumns()->Items(3)->setEditStyle(CES_PickList);
    grid->getColumns()->Items(3)->getPickList()->Add("555-0000");
    source->RefreshControls();  // the label shows its field as it will once read
    const QString text = fw::WriteForm(form.get());
    for (const char* line : {"object Grid1: TTarvelDBGrid", "DataSource = DataSource1", "UseIntervalColor = True",
                             "Columns = <", "Title = 'Telephone'", "EditStyle = CES_PickList", "DataField = 'Phone'"})
        EXPECT_TRUE(text.contains(QLatin1String(line))) << line << "\n" << text.toStdString();

    form.reset();
    std::unique_ptr<TComponent> read(fw::ReadComponent(text));
    auto* g = qobject_cast<TTarvelDBGrid*>(read->FindComponent("Grid1"));
    auto* e = qobject_cast<TTarvelDBEdit*>(read->FindComponent("EdName"));
    auto* ds = qobject_cast<TTarvelDataSet*>(read->FindComponent("DataSet1"));
    ASSERT_TRUE(g && e && ds);
    EXPECT_TRUE(ds->getActive());
    ASSERT_EQ(g->getColumns()->Count(), 4);
    EXPECT_EQ(g->getColumns()->Items(3)->getDisplayName(), "[ Telephone ]");
    EXPECT_EQ(g->RowCount(), 5);
    EXPECT_EQ(g->CellAt(1, 4)->CellText(), "Eve5");
    EXPECT_EQ(e->getText(), "Ann1");
    // Writing the form just read must give the same text to the letter, so a property that is
    // lost, added or changed in reading shows up here.
    EXPECT_EQ(fw::WriteForm(read.get()), text);
}

}  // namespace
