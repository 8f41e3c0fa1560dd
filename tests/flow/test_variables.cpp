// Variables: construction, the writers and their array handling, the Boolean
// reading of a value, the value items' display names, the editor opener and
// the stored form.

#include <gtest/gtest.h>

#include <QPointer>

#include "FlowFixture.h"
#include "framework/app/Dialogs.h"
#include "framework/stream/FormReader.h"
#include "framework/stream/FormWriter.h"

using namespace flowtest;
using namespace uwf;

namespace {

// A variable on the board whose items hold the given values (an array when more than one).
TVariable* ArrayVariable(Board& B, const QStringList& Values, const QString& Name = "Var1") {
    // The form owns the variable and the panel shows it. Table tests delete theirs before the next
    // row reuses the default name; a test that needs two at once passes a second name.
    auto* v = new TVariable(B.Form.get());
    v->setName(Name);
    v->SetParent(B.Panel);
    // The count has to come before the values, because an index beyond the present items is not
    // accepted as the current one.
    if (Values.size() > 1) v->set_ArrayCount(static_cast<int>(Values.size()));
    for (int i = 0; i < Values.size(); ++i) {
        // set_Value writes the current item, so the index moves first.
        v->set_Value_Index(i);
        v->set_Value(Values[i]);
    }
    // Leaves item 0 current, the starting point the tests below rely on.
    v->set_Value_Index(0);
    return v;
}

// Reads the items directly rather than through _Value, so the current index is left as the test
// set it.
QStringList ItemValues(TVariable* V) {
    QStringList out;
    for (TCollectionItem* item : V->Values()->ItemList()) out << static_cast<TVariableItem*>(item)->getValue();
    return out;
}

}  // namespace

TEST(Variable, Construction) {
    // There is no Board in this test, so the application has to be set up here before a control is
    // created.
    EnsureApp();
    TVariable v;
    EXPECT_EQ(v.getWidth(), 78);
    EXPECT_EQ(v.getHeight(), 32);
    EXPECT_TRUE(v.getVisible());
    EXPECT_EQ(v.get_DataType(), vdtString);
    EXPECT_EQ(v.get_VarScope(), asPublic);
    EXPECT_EQ(v.get_VarAccessType(), ptfInput);
    // The same colour that the public scope sets, so a new variable's colour agrees with its
    // scope.
    EXPECT_EQ(v.get_Color(), 8454016);
    EXPECT_EQ(v.get_ArrayCount(), 0);
    EXPECT_EQ(v.get_Value_Index(), 0);
    EXPECT_EQ(v.get_Value(), "");
    // An _ArrayCount of 0 means a single value, which still has one item behind it. ValueCount
    // counts items, so the two numbers differ here.
    ASSERT_EQ(v.ValueCount(), 1);
    EXPECT_EQ(v.Values()->ValueItem(0)->getVariableName(), "NewVariable");
    EXPECT_EQ(v.Values()->ValueItem(0)->getValue(), "");
    EXPECT_EQ(v.Values()->GetOwner(), &v);
}

TEST(Variable, ArrayCountAddsAndRemovesItems) {
    Board b;
    // One row: the starting items and index, the count written, and what must be left afterwards.
    struct Case {
        QStringList start;  // the item values; more than one makes an array
        int index;          // _Value_Index written before the count changes
        int count;          // the new _ArrayCount
        int expectedCount;
        QStringList items;  // the item values afterwards ("" for an added item)
        QString value;      // _Value afterwards
    };
    // In the second row the index is 3 when four items become two. Index 3 then designates
    // nothing, so _Value reads item 0, "a". In the first row index 1 is still valid after growing
    // and "b" stays.
    const Case cases[] = {
        {{"a", "b"}, 1, 4, 4, {"a", "b", "", ""}, "b"},    // growing shows the current item
        {{"a", "b", "c", "d"}, 3, 2, 2, {"a", "b"}, "a"},  // shrinking shows item 0
        {{"a", "b", "c"}, 2, 0, 0, {"a"}, "a"},            // 0: a single value again
        {{"a", "b"}, 1, -1, 2, {"a", "b"}, "b"},           // negative: ignored
        {{"a"}, 0, 1, 1, {"a"}, "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.start.join(',') + " -> " + QString::number(c.count)).toStdString());
        TVariable* v = ArrayVariable(b, c.start);
        // Set before the count, so that the row shows what a change of size does to a current item
        // that is not the first.
        v->set_Value_Index(c.index);
        v->set_ArrayCount(c.count);
        EXPECT_EQ(v->get_ArrayCount(), c.expectedCount);
        EXPECT_EQ(ItemValues(v), c.items);
        EXPECT_EQ(v->get_Value(), c.value);
        // Starts at the first added item: growing from two to four checks items 2 and 3. When the
        // count shrinks or stays, the loop has nothing to visit.
        for (int i = c.start.size(); i < v->ValueCount(); ++i)
            EXPECT_EQ(v->Values()->ValueItem(i)->getVariableName(), "NewVariable");
        delete v;
    }
}

TEST(Variable, ArrayCountBeyondTheLimitIsRefused) {
    Board b;
    TVariable* v = ArrayVariable(b, {"a", "b"});
    // One just past the limit and one far beyond it. The check has to come before any item is
    // added, or the second would try to create two billion of them.
    for (int count : {10001, 2000000000}) {
        try {
            v->set_ArrayCount(count);
            // Reached only if nothing was raised. The try block is used instead of EXPECT_THROW
            // because the message is checked too.
            ADD_FAILURE() << count << " accepted";
        } catch (const fw::ERangeError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("An array variable holds at most 10000 values, not %1").arg(count));
        }
        // A refused count leaves the array as it was, with both items and their values.
        EXPECT_EQ(v->get_ArrayCount(), 2);
        EXPECT_EQ(ItemValues(v), QStringList({"a", "b"}));
    }
    // The limit itself is accepted, so the bound is inclusive.
    v->set_ArrayCount(10000);  // the most
    EXPECT_EQ(v->ValueCount(), 10000);
}

TEST(Variable, ValueIndexWithinTheArrayOnly) {
    Board b;
    struct Case {
        QStringList items;
        int write;
        int index;  // _Value_Index afterwards
        QString value;
    };
    // A single value and an array treat a bad index differently. Writing 3 to the single "x" gives
    // -1, yet _Value still reads "x"; writing 2 to the two-item array leaves the index at 0.
    const Case cases[] = {
        {{"x"}, 3, -1, "x"},  // a single value: the index becomes -1
        {{"x"}, -4, -1, "x"},         {{"a", "b"}, 1, 1, "b"}, {{"a", "b"}, 2, 0, "a"},  // beyond the last: ignored
        {{"a", "b"}, -1, 0, "a"},                                                        // below 0: ignored
        {{"a", "b", "c"}, 2, 2, "c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.items.join(',') + " @" + QString::number(c.write)).toStdString());
        TVariable* v = ArrayVariable(b, c.items);
        v->set_Value_Index(c.write);
        EXPECT_EQ(v->get_Value_Index(), c.index);
        EXPECT_EQ(v->get_Value(), c.value);
        delete v;
    }
}

TEST(Variable, ValueWritesTheCurrentItem) {
    Board b;
    // The helper leaves the index at 0, so the write below has to go to the item chosen next and
    // not to the first.
    TVariable* v = ArrayVariable(b, {"a", "b", "c"});
    v->set_Value_Index(1);
    v->set_Value("B");
    EXPECT_EQ(ItemValues(v), QStringList({"a", "B", "c"}));
    EXPECT_EQ(v->get_Value(), "B");
    // Moves from index 1 to 2. The step after it has nowhere to go and does not wrap round to the
    // first item.
    v->NextValue();
    EXPECT_EQ(v->get_Value(), "c");
    v->NextValue();  // already at the last
    EXPECT_EQ(v->get_Value_Index(), 2);
    // Three steps back from index 2 give 1, then 0, then 0 again.
    v->PriorValue();
    v->PriorValue();
    v->PriorValue();  // already at the first
    EXPECT_EQ(v->get_Value_Index(), 0);
    EXPECT_EQ(v->get_Value(), "a");

    TVariable* single = ArrayVariable(b, {"s"}, "Var2");
    single->set_Value("t");
    single->NextValue();  // not an array: nothing
    EXPECT_EQ(ItemValues(single), QStringList({"t"}));
    // Stepping a single value leaves the index at 0, whereas writing an out-of-range index to one
    // gives -1.
    EXPECT_EQ(single->get_Value_Index(), 0);
}

TEST(Variable, AnIndexThatDesignatesNoItemFallsBackToItemZero) {
    Board b;
    // The count shrinks below the current index.
    TVariable* shrunk = ArrayVariable(b, {"a", "b", "c"});
    shrunk->set_Value_Index(2);
    // The count writer does not correct the index: it stays 2 with one item left. The fallback
    // happens when the current item is looked up.
    shrunk->set_ArrayCount(1);
    EXPECT_EQ(shrunk->get_Value_Index(), 2);
    EXPECT_EQ(shrunk->CurrentItem(), shrunk->Values()->ValueItem(0));
    // Writing uses the same fallback as reading, so item 0 changes from "a" to "A" and no item is
    // added for index 2.
    shrunk->set_Value("A");
    EXPECT_EQ(ItemValues(shrunk), QStringList({"A"}));
    EXPECT_EQ(shrunk->get_Value(), "A");
    EXPECT_EQ(shrunk->ItemValue(2), "");
    // The count grows while the index is -1.
    TVariable* grown = ArrayVariable(b, {"1"}, "Var2");
    grown->set_Value_Index(5);
    // The steps below only mean something from -1, so the test stops here if the index is another
    // value.
    ASSERT_EQ(grown->get_Value_Index(), -1);
    grown->set_ArrayCount(2);
    EXPECT_EQ(grown->get_Value(), "1");
    // An index of -1 asks for the current item. The variable's own index is -1 too, so the lookup
    // ends at item 0, which holds "1".
    EXPECT_TRUE(grown->ValueAsBoolean(-1));
    grown->set_Value("0");
    EXPECT_EQ(ItemValues(grown), QStringList({"0", ""}));
    EXPECT_FALSE(grown->ValueAsBoolean(-1));
    // Items emptied from outside: item 0 comes back on the next read.
    grown->Values()->Clear();
    EXPECT_EQ(grown->ItemValue(0), "");
    // The read just above put one item back, so the variable again has something for the next
    // write to go to.
    EXPECT_EQ(grown->ValueCount(), 1);
    grown->set_Value("true");
    EXPECT_TRUE(grown->ValueAsBoolean(0));
}

TEST(Variable, ValueAsBooleanConvertsAndPicksTheItem) {
    Board b;
    // One text and the outcome of converting it. The int leaves room for a third outcome, an
    // error, next to true and false.
    struct Conversion {
        const char* text;
        int result;  // -1: raises the conversion error
    };
    // The words are matched whatever their case and a number counts as true unless it is zero, so
    // "2.5" and "-1" are both true. A word such as "yes" raises instead of counting as false.
    for (const Conversion& c : {Conversion{"True", 1}, Conversion{"FALSE", 0}, Conversion{"0", 0}, Conversion{"2.5", 1},
                                Conversion{"-1", 1}, Conversion{"yes", -1}, Conversion{"", -1}}) {
        SCOPED_TRACE(c.text);
        TVariable* v = ArrayVariable(b, {QString::fromUtf8(c.text)});
        if (c.result < 0)
            EXPECT_THROW(v->ValueAsBoolean(0), fw::EVariantError);
        else
            EXPECT_EQ(v->ValueAsBoolean(0), c.result == 1);
        // Deleted before the next row, which creates a variable with the same name.
        delete v;
    }
    // Which item is read: "1" marks the item that should be read.
    struct Pick {
        QStringList items;
        int current;
        int index;
    };
    // The other items hold "0", so reading the wrong one gives false. In the first row index 5
    // must read item 0 and not the current item 1; in the second, -1 must read the current item 1.
    for (const Pick& p : {Pick{{"1", "0", "0"}, 1, 5},   // beyond the last: item 0
                          Pick{{"0", "1", "0"}, 1, -1},  // below 0: the current item
                          Pick{{"0", "0", "1"}, 0, 2}, Pick{{"1"}, 0, 1}}) {
        SCOPED_TRACE((p.items.join(',') + " @" + QString::number(p.index)).toStdString());
        TVariable* v = ArrayVariable(b, p.items);
        v->set_Value_Index(p.current);
        EXPECT_TRUE(v->ValueAsBoolean(p.index));
        delete v;
    }
}

TEST(Variable, ItemDisplayNamesAndAssign) {
    EnsureApp();
    struct Case {
        const char* name;
        const char* desc;
        const char* shown;
    };
    // The description follows the name in brackets: "Gender" with "first" shows as "Gender
    // (first)".
    for (const Case& c : {Case{"Gender", "first", "Gender (first)"}, Case{"Gender", "", "Gender"},
                          Case{"", "", "NewVariable"}, Case{"", "only", " (only)"}}) {
        TVariableItem item;
        // Given a name first, so that the name written next has to replace one already there.
        item.setVariableName("x");
        item.setVariableName(QString::fromUtf8(c.name));
        item.setVariableDesc(QString::fromUtf8(c.desc));
        EXPECT_EQ(item.GetDisplayName(), QString::fromUtf8(c.shown)) << c.name << "/" << c.desc;
    }
    TVariableItem source, copy;
    source.setVariableName("N");
    source.setVariableDesc("D");
    source.setValue("V");
    // A display name set directly takes precedence over the one built from name and description,
    // which would be "N (D)" after the assignment. Assign copies the three texts but not this
    // name.
    copy.setDisplayName("kept");
    copy.Assign(&source);
    EXPECT_EQ(copy.getVariableName(), "N");
    EXPECT_EQ(copy.getVariableDesc(), "D");
    EXPECT_EQ(copy.getValue(), "V");
    EXPECT_EQ(copy.GetDisplayName(), "kept");
}

TEST(Variable, ScopeSetsTheColourAndRefreshesThePanel) {
    Board b;
    TVariable* v = ArrayVariable(b, {"x"});
    int refreshes = 0;
    // Refreshing the panel is observed through the variable's resize event, which both the scope
    // and the colour writer fire.
    v->OnResize.Code = [&](TObject*) { ++refreshes; };
    struct Case {
        TArgumentScope scope;
        TColor color;
    };
    for (const Case& c : {Case{asProtected, 16777088}, Case{asPrivate, 8454143}, Case{asPublic, 8454016}}) {
        // Red is none of the three scope colours, so the colour found after the scope change must
        // have been set by the scope writer.
        v->set_Color(clRed);
        v->set_VarScope(c.scope);
        EXPECT_EQ(v->get_VarScope(), c.scope);
        EXPECT_EQ(v->get_Color(), c.color);
    }
    // Three rounds of two writes, first red and then the scope, make six refreshes. The scope
    // writer changes the colour as well but must still add just one.
    EXPECT_EQ(refreshes, 6);
    v->set_Color(v->get_Color());  // unchanged: no refresh
    EXPECT_EQ(refreshes, 6);
}

TEST(Variable, TheEditorOpensForItsVariableAndIsAlwaysDestroyed) {
    Board b;
    TVariable* v = ArrayVariable(b, {"x"});
    // A QPointer becomes null when its form is destroyed, which lets the test see the destruction
    // without owning the form.
    QPointer<TForm> dialog;
    TComponent* edited = nullptr;
    // The factory records what it was asked to edit and remembers the form before handing over
    // ownership. It refers to locals of this test, so it must be removed before they go out of
    // scope.
    SetEditorFactory(EditorKind::Variable, [&](TComponent* Edited) {
        edited = Edited;
        auto form = std::make_unique<TForm>();
        form->setName("TwfVarEdForm");
        dialog = form.get();
        return form;
    });
    struct Case {
        const char* how;
        bool designing;
        bool opens;
    };
    // Writing the property opens the editor in either mode. A right press opens it only while not
    // designing, and a left press does not open it.
    for (const Case& c : {Case{"_ShowEditor", true, true}, Case{"_ShowEditor", false, true}, Case{"right", false, true},
                          Case{"right", true, false}, Case{"left", false, false}}) {
        SCOPED_TRACE(std::string(c.how) + (c.designing ? " designing" : " running"));
        v->SetDesigning(c.designing);
        fw::ScriptedDialogs dialogs;
        // Cleared for each row, or a row that opens nothing would still see the variable from the
        // row before.
        edited = nullptr;
        bool shown = false;
        dialogs->AnswerModal([&](TForm* F) {
            // Compared while the dialog is showing, because the pointer is null once the form has
            // been destroyed.
            shown = F == dialog;
            return mrOk;
        });
        if (std::string(c.how) == "_ShowEditor") {
            // The property works as a trigger: writing true opens the editor, and reading it back
            // still gives false.
            v->setProperty("_ShowEditor", true);
            EXPECT_FALSE(v->property("_ShowEditor").toBool());
        } else {
            v->MouseDown(std::string(c.how) == "right" ? mbRight : mbLeft, {}, 3, 3);
        }
        EXPECT_EQ(edited, c.opens ? v : nullptr);
        EXPECT_EQ(shown, c.opens);
        // An answer still waiting means no dialog was shown; none waiting means exactly one was.
        EXPECT_EQ(dialogs->Pending(), c.opens ? 0 : 1);
        EXPECT_TRUE(dialog.isNull());
    }
    // A dialog that fails: it is still destroyed.
    v->SetDesigning(false);
    {
        fw::ScriptedDialogs dialogs;  // no answer: showing the dialog raises
        EXPECT_THROW(v->OpenVariableEditor(), fw::Exception);
        // Ownership must not depend on a normal return: the form is gone although the exception
        // left the opener early.
        EXPECT_TRUE(dialog.isNull());
    }
    // An empty factory takes out the lambda that refers to this test's locals.
    SetEditorFactory(EditorKind::Variable, {});
}

TEST(Variable, StoredFormKeepsTheItemsAndTheirOrder) {
    Board b;
    TVariable* v = ArrayVariable(b, {"男", "女"});
    // Scope, type, access and index all move off their construction values, so a property the
    // reader skipped would be noticed.
    v->set_VarScope(asPrivate);
    v->set_Desc("駕駛人性別");
    v->set_DataType(vdtInteger);
    v->set_VarAccessType(ptfResult);
    v->Values()->ValueItem(0)->setVariableDesc("性別一");
    v->Values()->ValueItem(1)->setVariableDesc("性別二");
    v->set_Value_Index(1);
    const QString text = fw::WriteForm(b.Form.get());
    // The trigger property holds no state. If it were stored, reading the form could open an
    // editor.
    EXPECT_FALSE(text.contains("_ShowEditor"));
    EXPECT_FALSE(text.contains("_VarScope = asPublic"));

    TForm copy;
    fw::ReadForm(&copy, text);
    auto* read = qobject_cast<TVariable*>(copy.FindComponent("Var1"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->get_ArrayCount(), 2);
    EXPECT_EQ(read->get_Value_Index(), 1);
    EXPECT_EQ(read->get_VarScope(), asPrivate);
    // The colour belonging to the private scope, which must survive the reading along with the
    // scope.
    EXPECT_EQ(read->get_Color(), 8454143);
    EXPECT_EQ(read->get_DataType(), vdtInteger);
    EXPECT_EQ(read->get_VarAccessType(), ptfResult);
    EXPECT_EQ(read->get_Value(), "女");
    ASSERT_EQ(read->ValueCount(), 2);  // the stored items replace the ones the count added
    EXPECT_EQ(ItemValues(read), QStringList({"男", "女"}));
    // The name was not set, so the default name appears with the stored description.
    EXPECT_EQ(read->Values()->ValueItem(1)->GetDisplayName(), "NewVariable (性別二)");
    EXPECT_EQ(fw::WriteForm(&copy), text);
}
