// Grid columns: display text, widths, the re-lay of following columns, deleting
// and reordering columns, and Assign.

#include "datacontrols/TarvelDBGrid.h"
#include "tests/datacontrols/DataControlsFixture.h"

namespace {

// Each test gets its own parentless grid, so column positions always start from an empty grid and
// the expected pixel values can be worked out by hand.
class ColumnsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dctest::EnsureApp();
        grid = std::make_unique<TTarvelDBGrid>(nullptr);
    }
    // Sets the width first, then adds two data cells, so rows 0 and 1 exist in every column made
    // here. The grid's column list holds the column; tests keep only a plain pointer to it.
    TColumnItem* Add(int Width = 64) {
        TColumnItem* c = grid->getColumns()->Add();
        c->setColumnWidth(Width);
        c->AddCell();
        c->AddCell();
        return c;
    }
    // The left of the title cell and of every data cell of C, which must agree.
    static int Left(TColumnItem* C) {
        const int left = C->TitleCell()->getLeft();
        // EXPECT rather than ASSERT lets the loop report every misaligned row, and the title's
        // left is still returned for the caller's own check.
        for (int r = 0; r < C->CellCount(); ++r) EXPECT_EQ(C->CellAt(r)->getLeft(), left) << "row " << r;
        return left;
    }
    std::unique_ptr<TTarvelDBGrid> grid;
};

TEST_F(ColumnsTest, ANewColumnIsNamedSizedAndPlacedLikeThis) {
    TColumnItem* c = grid->getColumns()->Add();
    EXPECT_EQ(c->getDisplayName(), "NewGrigColumn");
    EXPECT_EQ(c->getColumnWidth(), 64);
    EXPECT_EQ(c->getTitleColor(), 16243148);
    EXPECT_EQ(c->TitleCell()->getColor(), 16243148);
    EXPECT_EQ(c->TitleCell()->getLeft(), 3);
    EXPECT_EQ(c->TitleCell()->getTop(), 1);
    EXPECT_EQ(c->TitleCell()->getWidth(), 64);
    EXPECT_EQ(c->TitleCell()->getHeight(), 26);
    EXPECT_TRUE(c->TitleCell()->getIsTitleCell());
    EXPECT_FALSE(c->TitleCell()->getTabStop());
    EXPECT_EQ(c->TitleCell()->Parent(), grid.get());
    c->AddCell();
    c->AddCell();
    // Rows stack below the title: 1 + 26 = 27 for row 0, then 27 + 26 = 53 for row 1.
    EXPECT_EQ(c->CellAt(0)->getTop(), 27);
    EXPECT_EQ(c->CellAt(1)->getTop(), 53);
    EXPECT_EQ(c->CellAt(1)->getRow(), 1);
    // With two cells, index 2 is one past the end and yields null rather than an error.
    EXPECT_EQ(c->CellAt(2), nullptr);
    EXPECT_EQ(grid->getColumns()->Add()->TitleCell()->getLeft(), 67);
}

TEST_F(ColumnsTest, TheDisplayTextFollowsTheTitle) {
    TColumnItem* c = grid->getColumns()->Add();
    // A title of spaces alone counts as empty and falls back to the default name, but a leading
    // space in a real title is kept, hence the two spaces before City.
    const std::pair<const char*, const char*> cases[] = {
        {"Name", "[ Name ]"}, {"   ", "NewGrigColumn"}, {"", "NewGrigColumn"}, {" City", "[  City ]"}};
    for (const auto& [title, shown] : cases) {
        c->setTitle(QString::fromUtf8(title));
        EXPECT_EQ(c->getDisplayName(), QString::fromUtf8(shown)) << title;
    }
}

TEST_F(ColumnsTest, ANewWidthMovesEveryLaterColumnAtOnce) {
    TColumnItem* a = Add();
    TColumnItem* b = Add();
    TColumnItem* c = Add();
    EXPECT_EQ(Left(b), 67);
    EXPECT_EQ(Left(c), 131);
    // The column grows by 36 (64 to 100), so both later columns shift by 36: 67 to 103 and 131 to
    // 167.
    a->setColumnWidth(100);
    EXPECT_EQ(a->CellAt(1)->getWidth(), 100);
    EXPECT_EQ(Left(b), 103);
    EXPECT_EQ(Left(c), 167);
    a->setColumnWidth(100);  // the same width changes nothing
    EXPECT_EQ(Left(c), 167);
}

TEST_F(ColumnsTest, WidenColumnNeverShrinksAndStopsAt6000) {
    TColumnItem* a = Add();
    a->WidenColumn(40);
    EXPECT_EQ(a->getColumnWidth(), 64);
    a->WidenColumn(90);
    EXPECT_EQ(a->getColumnWidth(), 90);
    EXPECT_EQ(a->CellAt(0)->getWidth(), 90);
    EXPECT_EQ(a->TitleCell()->getWidth(), 64) << "the title cell is left alone";
    // A request beyond the limit is cut to 6000, not rejected.
    a->WidenColumn(100000);
    EXPECT_EQ(a->getColumnWidth(), 6000);
}

TEST_F(ColumnsTest, DeletingTheMiddleColumnClosesTheGap) {
    Add(50);
    Add(70);
    TColumnItem* c = Add(64);
    EXPECT_EQ(Left(c), 123);
    // Deleting the item also takes it out of the collection, so the count falls from 3 to 2. The
    // pointer c stays valid, and its column moves from 3 + 50 + 70 = 123 to 3 + 50 = 53.
    delete grid->getColumns()->Items(1);
    ASSERT_EQ(grid->getColumns()->Count(), 2);
    EXPECT_EQ(Left(c), 53);
    EXPECT_EQ(c->CellAt(0)->getCol(), 1);
    EXPECT_EQ(grid->CellAt(1, 1), c->CellAt(1));
}

TEST_F(ColumnsTest, ReorderingColumnsRelaysTheirCells) {
    TColumnItem* a = Add(50);
    TColumnItem* b = Add(70);
    // Moving b to the front puts it at 3, and a now starts after b's width: 3 + 70 = 73.
    b->setIndex(0);
    EXPECT_EQ(Left(b), 3);
    EXPECT_EQ(Left(a), 73);
    EXPECT_EQ(b->CellAt(0)->getCol(), 0);
    EXPECT_EQ(a->TitleCell()->getCol(), 1);
    EXPECT_EQ(grid->CellAt(0, 0), b->CellAt(0));
}

TEST_F(ColumnsTest, AssignCopiesOnlyTitleAndEditStyle) {
    TColumnItem* a = Add();
    TColumnItem* b = Add();
    a->setTitle("Name");
    a->setEditStyle(CES_PickList);
    a->setDataField("Name");
    a->setColumnWidth(120);
    b->Assign(a);
    EXPECT_EQ(b->getTitle(), "Name");
    EXPECT_EQ(b->getEditStyle(), CES_PickList);
    EXPECT_EQ(b->getDataField(), "");
    EXPECT_EQ(b->getColumnWidth(), 64);
    EXPECT_EQ(b->getDisplayName(), "NewGrigColumn") << "a plain copy of the title keeps the display text";
    // A source that is not a column must raise an exception instead of being silently ignored.
    TStringList notAColumn;
    EXPECT_THROW(b->Assign(&notAColumn), fw::Exception);
}

TEST_F(ColumnsTest, RemovingAnEditorsCellKeepsTheEditor) {
    TColumnItem* a = Add();
    // The editor sits inside row 1, the cell about to be removed. It has to be detached first,
    // leaving it with no parent, because the grid goes on using the same editor.
    grid->InplaceEdit()->SetParent(a->CellAt(1));
    a->RemoveLastCell();
    EXPECT_EQ(grid->InplaceEdit()->Parent(), nullptr);
    EXPECT_EQ(a->CellCount(), 1);
}

}  // namespace
