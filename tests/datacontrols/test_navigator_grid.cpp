// A navigator, a grid and a bound edit on one data source stay in step: the
// navigator's moves re-anchor the grid's window and move its focus row, a grid
// edit leaves only Post and Cancel enabled, and the navigator's Cancel gives the
// grid its stored values back.

#include <QString>

#include "datacontrols/TarvelDBNavigator.h"
#include "tests/datacontrols/GridFixture.h"

namespace {

using Nav = TTarvelDBNavigator;

class NavigatorGridTest : public gridtest::GridTest {
protected:
    void AddNavigatorAndEdit() {
        nav = new Nav(form.get());
        nav->setName("Nav1");
        nav->SetParent(form.get());
        nav->setDataSource(source);
        edit = new TTarvelDBEdit(form.get());
        edit->setName("EdName");
        edit->SetParent(form.get());
        edit->setDataSource(source);
        edit->setDataField("Name");
    }
    QString Flags() const {
        QString s;
        for (bool on : nav->ButtonsEnabled()) s += on ? u'1' : u'0';
        return s;
    }
    Nav* nav = nullptr;
    TTarvelDBEdit* edit = nullptr;
};

TEST_F(NavigatorGridTest, NavigatorMovesKeepTheGridAndTheEditInStep) {
    Open(25);
    AddNavigatorAndEdit();
    struct Step {
        Nav::TNavButton Button;
        QStringList Shown;  // the window, when the move fixes it
        const char* Id;
        const char* Name;
        const char* Flags;
    };
    Click(1, 4);  // record 5
    const Step steps[] = {
        {Nav::nbNext, Ids(1, 10), "006", "Fay6", "1111111100"},
        {Nav::nbLast, Ids(16, 25), "025", "Dee25", "1110111100"},
        {Nav::nbPrior, {}, "024", "Cy24", "1111111100"},
        {Nav::nbFirst, Ids(1, 10), "001", "Ann1", "0111111100"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(Nav::Token(s.Button).toStdString());
        nav->Button(s.Button)->Click();
        if (!s.Shown.isEmpty()) {
            EXPECT_EQ(ShownIds(), s.Shown);
        }
        EXPECT_EQ(grid->RowCount(), 10);
        // The current record's row shows it, and the edit shows the same record.
        const int row = grid->LocateCurrentRow();
        ASSERT_GE(row, 0);
        EXPECT_EQ(Text(0, row), s.Id);
        EXPECT_EQ(Text(1, row), s.Name);
        EXPECT_EQ(edit->getText(), s.Name);
        EXPECT_EQ(Flags(), s.Flags);
    }
}

TEST_F(NavigatorGridTest, TypingIntoTheGridLeavesPostAndCancelAndCancelRestores) {
    Open(25);
    AddNavigatorAndEdit();
    Click(1, 2);  // record 3
    Type(1, 2, 'x');
    EXPECT_EQ(Engine().GetState(), "Edit");
    EXPECT_EQ(Flags(), "0000000011");

    nav->Button(Nav::nbCancel)->Click();
    EXPECT_EQ(Engine().GetState(), "Browse");
    EXPECT_EQ(Flags(), "1111111100");
    EXPECT_EQ(Text(1, 2), "Cy3");
    EXPECT_EQ(edit->getText(), "Cy3");
    EXPECT_EQ(StoredValue("003", "Name"), "Cy3");
}

}  // namespace
