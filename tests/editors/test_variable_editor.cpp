// The variable editor, opened by a right click on a variable and driven
// through its controls.

#include <QPointer>
#include <memory>

#include "EditorsFixture.h"
#include "editors/UwfVarEd.h"

using namespace edtest;

namespace {

// A panel with one variable holding an array of three values.
struct VarBoard : Board {
    TVariable* Var = Variable(QStringLiteral("Speed"));
    // Other gives the duplicate name case something to collide with.
    TVariable* Other = Variable(QStringLiteral("Other"));

    VarBoard() {
        // The size 90 by 36 differs from the 78 by 32 that appears when a size field holds no
        // number, so the tests can tell a kept size from a replaced one.
        Var->SetBounds(20, 40, 90, 36);
        Var->set_Desc(QStringLiteral("車速"));
        // The count comes first so that the loop has three slots to fill.
        Var->set_ArrayCount(3);
        for (int i = 0; i < 3; ++i) {
            // set_Value writes to the slot at the current index, so the index has to move before
            // each value. The result is v0, v1 and v2.
            Var->set_Value_Index(i);
            Var->set_Value(QStringLiteral("v%1").arg(i));
            Var->Values()->ValueItem(i)->setVariableDesc(QStringLiteral("第%1").arg(i));
        }
        // Ending on the middle slot leaves room to step both ways, and the tests count on 1 as the
        // starting index.
        Var->set_Value_Index(1);
    }

    // Right-clicks the variable and runs Script on the dialog it opens; Answers
    // are the answers to what the dialog asks in turn.
    fw::ScriptedDialogService& Edit(fw::ScriptedDialogs& Dialogs, std::function<void(TwfVarEdForm*)> Script,
                                    std::function<void(fw::ScriptedDialogService&)> Answers = {}) {
        // Held through a shared pointer because the callback has its own copies of what it
        // captures; the QPointer inside becomes null once the form is deleted.
        auto shown = std::make_shared<QPointer<TForm>>();
        AnswerDialog(*Dialogs, [=, this](TForm* F) {
            *shown = F;
            auto* d = qobject_cast<TwfVarEdForm*>(F);
            ASSERT_NE(d, nullptr) << "the variable opened " << F->ClassName();
            EXPECT_EQ(d->EditedVariable(), Var) << "the dialog edits the element clicked";
            Script(d);
        });
        // Queued behind the editor's own answer, so that the editor takes the first one and the
        // dialogs it opens take the rest.
        if (Answers) Answers(*Dialogs);
        Var->MouseDown(mbRight, {}, 5, 5);
        EXPECT_EQ(Dialogs->Pending(), 0) << "every scripted answer was used";
        EXPECT_TRUE(shown->isNull()) << "the dialog is destroyed once closed";
        return *Dialogs;
    }

    QStringList Values() const {
        QStringList out;
        // Reads the items directly instead of moving the current index, which the tests check as
        // well.
        for (int i = 0; i < Var->ValueCount(); ++i) out << Var->Values()->ValueItem(i)->getValue();
        return out;
    }
};

bool ErrorShown(const fw::ScriptedDialogService& S) {
    // Searches all asks instead of a fixed position, so other dialogs, such as a colour choice,
    // may come before the error.
    for (const fw::DialogAsk& a : S.Asks())
        if (a.Kind == "ShowError") return true;
    return false;
}

}  // namespace

TEST(VariableEditor, ShowsTheVariable) {
    VarBoard b;
    b.Var->set_VarScope(uwf::asProtected);
    b.Var->set_VarAccessType(uwf::ptfResult);
    b.Var->set_DataType(uwf::vdtDouble);
    fw::ScriptedDialogs dialogs;
    b.Edit(dialogs, [&](TwfVarEdForm* d) {
        EXPECT_EQ(d->getCaption(), "Variable Editor [Speed]");
        EXPECT_EQ(d->EdName->getText(), "Speed");
        EXPECT_EQ(d->EdDescrip->getText(), "車速");
        EXPECT_EQ(d->EdWidth->getText(), "90");
        EXPECT_EQ(d->EdHeight->getText(), "36");
        EXPECT_EQ(uwfed::SwatchColor(d->FlowColor), 16777088u);
        // Index 1 is asProtected here, and AppliesTheFields shows that index 0 is asPrivate. The
        // access group works alike, with index 1 for ptfResult.
        EXPECT_EQ(d->RdScopGroup->getItemIndex(), 1);
        EXPECT_EQ(d->RdAccessGroup->getItemIndex(), 1);
        EXPECT_EQ(d->CombFlowType->getText(), "vdtDouble");
        EXPECT_EQ(d->EdArrayCount->getText(), "3");
        EXPECT_EQ(d->EdValueIndex->getText(), "1");
        // The user moves the index with the Prior and Next buttons, not by typing in this field.
        EXPECT_TRUE(d->EdValueIndex->getReadOnly());
        // The value and its description both belong to the current slot, which is index 1.
        EXPECT_EQ(d->EdValue->getText(), "v1");
        EXPECT_EQ(d->EdIndexDesc->getText(), "第1");
        const Qt::WindowFlags flags = d->Handle()->windowFlags();
        EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint)) << "no border icons";
        EXPECT_EQ(QSize(d->ClientWidth(), d->ClientHeight()), QSize(528, 280));
    });
    EXPECT_EQ(dialogs->Asks().at(0).Caption, "Kestrova->Variable Editor") << "the design caption before the show";
}

TEST(VariableEditor, ABooleanVariableKeepsItsTypeAndTheFormsStartingChoices) {
    VarBoard b;
    b.Var->set_DataType(uwf::vdtBoolean);
    fw::ScriptedDialogs dialogs;
    b.Edit(dialogs, [&](TwfVarEdForm* d) {
        // vdtBoolean has no entry selected in the type combo. Apply must take -1 as "leave the
        // type alone", or opening and applying the dialog would change the variable's type.
        EXPECT_EQ(d->CombFlowType->getItemIndex(), -1);
        Click(d->Button1);
    });
    EXPECT_EQ(b.Var->get_DataType(), uwf::vdtBoolean);
}

TEST(VariableEditor, PriorAndNextStepThroughTheValuesAtOnce) {
    VarBoard b;
    fw::ScriptedDialogs dialogs;
    b.Edit(dialogs, [&](TwfVarEdForm* d) {
        struct Step {
            TSpeedButton* button;
            int index;
        };
        // SpeedButton2 goes forward and SpeedButton1 goes back. From index 1 the steps give 2, 2,
        // 1, 0, 0: the second and the last click stay put, so stepping stops at either end and
        // does not wrap round.
        const Step steps[] = {{d->SpeedButton2, 2},
                              {d->SpeedButton2, 2},
                              {d->SpeedButton1, 1},
                              {d->SpeedButton1, 0},
                              {d->SpeedButton1, 0}};
        for (const Step& s : steps) {
            Click(s.button);
            EXPECT_EQ(b.Var->get_Value_Index(), s.index) << "no Apply needed";
            EXPECT_EQ(d->EdValueIndex->getText(), QString::number(s.index));
            EXPECT_EQ(d->EdValue->getText(), QStringLiteral("v%1").arg(s.index));
            EXPECT_EQ(d->EdIndexDesc->getText(), QStringLiteral("第%1").arg(s.index));
        }
        // The dialog is closed without an Apply, so the index that remains was written by the step
        // buttons.
        Click(d->BitBtn1);
    });
    EXPECT_EQ(b.Var->get_Value_Index(), 0) << "closing keeps what Prior and Next did";
}

TEST(VariableEditor, AppliesTheFields) {
    VarBoard b;
    fw::ScriptedDialogs dialogs;
    b.Edit(
        dialogs,
        [&](TwfVarEdForm* d) {
            Type(d->EdName, QStringLiteral("Velocity"));
            Type(d->EdDescrip, QStringLiteral("速度"));
            Type(d->EdWidth, QStringLiteral("100"));
            Type(d->EdHeight, QStringLiteral("40"));
            // Red is picked, yet Apply also writes the scope, and asPrivate brings its own colour,
            // so red does not survive.
            Click(d->spbSetColor);
            Choose(d->RdScopGroup, 0);
            Choose(d->RdAccessGroup, 1);
            EXPECT_TRUE(Choose(d->CombFlowType, QStringLiteral("vdtInteger")));
            Type(d->EdValue, QStringLiteral("88"));
            Type(d->EdIndexDesc, QStringLiteral("目前"));
            Click(d->Button1);
            EXPECT_EQ(uwfed::SwatchColor(d->FlowColor), 8454143u) << "the swatch shows the scope's colour";
        },
        [](fw::ScriptedDialogService& s) { s.AnswerColor(clRed); });
    EXPECT_EQ(b.Var->getName(), "Velocity");
    EXPECT_EQ(b.Var->get_Desc(), "速度");
    EXPECT_EQ(b.Var->getWidth(), 100);
    EXPECT_EQ(b.Var->getHeight(), 40);
    EXPECT_EQ(b.Var->get_VarScope(), uwf::asPrivate);
    EXPECT_EQ(b.Var->get_Color(), 8454143u) << "the scope, written after the colour, sets the colour";
    EXPECT_EQ(b.Var->get_VarAccessType(), uwf::ptfResult);
    EXPECT_EQ(b.Var->get_DataType(), uwf::vdtInteger);
    EXPECT_EQ(b.Var->get_Value_Index(), 1);
    // The value goes to the current slot, index 1, and the slots on either side keep theirs.
    EXPECT_EQ(b.Values(), QStringList({"v0", "88", "v2"}));
    EXPECT_EQ(b.Var->Values()->ValueItem(1)->getVariableDesc(), "目前");
}

// Apply either resizes the array or writes the value, not both. Which one happens depends on
// whether the count field holds a usable number that differs from the present count.
TEST(VariableEditor, ArrayCountAndValueRules) {
    struct Case {
        const char* name;
        QString count;
        QString index;  // the index field as the apply reads it
        int expectCount, expectIndex;
        QStringList expectValues;
    };
    // The array starts with three values. Counts "3", "-1" and "x" leave it at three, and "new"
    // goes into the slot named by the index field, so index 2 gives v0, v1, new. Count 5 adds two
    // empty slots and drops "new". Count 2 leaves slots 0 and 1, so index 2 no longer fits and
    // becomes 0.
    const Case cases[] = {
        {"same count applies the value", "3", "1", 3, 1, {"v0", "new", "v2"}},
        {"count -1 applies the value", "-1", "2", 3, 2, {"v0", "v1", "new"}},
        {"count no number applies the value", "x", "0", 3, 0, {"new", "v1", "v2"}},
        {"a new count waits with the value", "5", "1", 5, 1, {"v0", "v1", "v2", "", ""}},
        {"shrinking below the index resets it", "2", "2", 2, 0, {"v0", "v1"}},
        {"an index that is no number resets it", "4", "", 4, 0, {"v0", "v1", "v2", ""}},
    };
    for (const Case& c : cases) {
        VarBoard b;
        fw::ScriptedDialogs dialogs;
        b.Edit(dialogs, [&](TwfVarEdForm* d) {
            Type(d->EdArrayCount, c.count);
            // The field is read-only for the user, so the text is set directly and not typed.
            d->EdValueIndex->setText(c.index);
            Type(d->EdValue, QStringLiteral("new"));
            Click(d->Button1);
        });
        EXPECT_EQ(b.Var->get_ArrayCount(), c.expectCount) << c.name;
        EXPECT_EQ(b.Var->get_Value_Index(), c.expectIndex) << c.name;
        EXPECT_EQ(b.Values(), c.expectValues) << c.name;
    }
}

TEST(VariableEditor, CountThenValueTakesTwoApplies) {
    VarBoard b;
    fw::ScriptedDialogs dialogs;
    b.Edit(dialogs, [&](TwfVarEdForm* d) {
        // The first Apply sees 4 against 3 and just resizes. "later" stays in the field, and the
        // second Apply, now with equal counts, writes it to index 1.
        Type(d->EdArrayCount, QStringLiteral("4"));
        Type(d->EdValue, QStringLiteral("later"));
        Click(d->Button1);
        EXPECT_EQ(b.Var->get_ArrayCount(), 4);
        // QStringList's value() returns an empty string for a missing index, so a short list would
        // fail the comparison instead of reading out of range.
        EXPECT_EQ(b.Values().value(1), "v1");
        Click(d->Button1);
    });
    EXPECT_EQ(b.Values(), QStringList({"v0", "later", "v2", ""}));
}

TEST(VariableEditor, RefusedNamesAndBadSizes) {
    struct Case {
        const char* name;
        QString newName, width, height;
        QString expectName;
        int expectWidth, expectHeight;
        bool errorShown;
    };
    // Unlike in the panel editor, a size that is no number does not keep the old one: 90 by 36
    // becomes 78 by 32. "OTHER" collides with Other, so names are compared without regard to case.
    const Case cases[] = {
        {"sizes that are no numbers", "Speed", "w", "", "Speed", 78, 32, false},
        {"invalid name stops the apply", "1st", "50", "50", "Speed", 90, 36, true},
        {"duplicate name stops the apply", "OTHER", "50", "50", "Speed", 90, 36, true},
    };
    for (const Case& c : cases) {
        VarBoard b;
        fw::ScriptedDialogs dialogs;
        b.Edit(dialogs, [&](TwfVarEdForm* d) {
            Type(d->EdName, c.newName);
            Type(d->EdDescrip, QStringLiteral("changed"));
            Type(d->EdWidth, c.width);
            Type(d->EdHeight, c.height);
            Click(d->Button1);
        });
        EXPECT_EQ(b.Var->getName(), c.expectName) << c.name;
        EXPECT_EQ(b.Var->getWidth(), c.expectWidth) << c.name;
        EXPECT_EQ(b.Var->getHeight(), c.expectHeight) << c.name;
        // The description is typed in every row, so an unchanged one shows that the refused name
        // stopped the fields after it too.
        EXPECT_EQ(b.Var->get_Desc(), c.errorShown ? "車速" : "changed") << c.name;
        EXPECT_EQ(ErrorShown(*dialogs), c.errorShown) << c.name;
    }
}

TEST(VariableEditor, ASingleValueVariable) {
    Board b;
    TVariable* v = b.Variable(QStringLiteral("Single"));
    v->set_Value(QStringLiteral("一"));
    fw::ScriptedDialogs dialogs;
    // The variable here is not the one VarBoard::Edit checks for, so the dialog is scripted
    // directly.
    AnswerDialog(*dialogs, [&](TForm* F) {
        auto* d = qobject_cast<TwfVarEdForm*>(F);
        ASSERT_NE(d, nullptr);
        // A count of 0 means a plain variable, which still has one value: ValueCount is 1 and item
        // 0 holds it.
        EXPECT_EQ(d->EdArrayCount->getText(), "0");
        EXPECT_EQ(d->EdValue->getText(), "一");
        Click(d->SpeedButton2);
        EXPECT_EQ(d->EdValue->getText(), "一") << "a single value has nowhere to go";
        Type(d->EdValue, QStringLiteral("二"));
        Click(d->Button1);
    });
    v->MouseDown(mbRight, {}, 5, 5);
    EXPECT_EQ(v->get_Value(), "二");
    EXPECT_EQ(v->ValueCount(), 1);
    EXPECT_EQ(v->Values()->ValueItem(0)->getValue(), "二");
}

TEST(VariableEditor, ColourDialogAndNoVariable) {
    Board b;
    fw::ScriptedDialogs dialogs;
    TwfVarEdForm d(nullptr);
    // The answers are used in this order: the modal show closes with mrCancel, the first colour
    // dialog is cancelled, and the second returns navy.
    dialogs->AnswerModal([](TForm*) { return mrCancel; }).AnswerCancel().AnswerColor(clNavy);
    fw::ShowModal(&d);
    EXPECT_EQ(d.getCaption(), "Kestrova->Variable Editor") << "nothing to show";
    // With no variable to load, these are the choices the form starts with.
    EXPECT_EQ(d.RdScopGroup->getItemIndex(), 2);
    EXPECT_EQ(d.RdAccessGroup->getItemIndex(), 0);
    EXPECT_EQ(uwfed::SwatchColor(d.FlowColor), 8454143u);
    Click(d.spbSetColor);
    EXPECT_EQ(uwfed::SwatchColor(d.FlowColor), 8454143u) << "cancelled";
    Click(d.spbSetColor);
    EXPECT_EQ(uwfed::SwatchColor(d.FlowColor), clNavy);
    // The form is no longer showing, but its handlers still run on a click, so they have to cope
    // with having no variable.
    Click(d.Button1);
    Click(d.SpeedButton1);
    EXPECT_FALSE(ErrorShown(*dialogs)) << "without a variable the buttons do nothing";
}
