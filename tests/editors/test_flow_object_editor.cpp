// The flow object editor, opened by a right click on a flow object and driven
// through its controls.

#include <QFile>
#include <QImage>
#include <QPointer>
#include <QTemporaryDir>
#include <memory>

#include "EditorsFixture.h"
#include "editors/UwfOBJEd.h"

using namespace edtest;
using Dialog = TWorkFlowOBJEdForm;

namespace {

// Flow objects, operations, an operation group and variables on one panel.
struct FlowBoard : Board {
    // Members are initialised in declaration order, and the lists the dialog offers are expected
    // in that same order. ShowsTheObject wants Flag before Count, for example, so reordering or
    // inserting members here changes the expected lists in that test.
    TWorkFlowOBJ* Proc = Node(QStringLiteral("Proc"), uwf::wfProcess, 10, 40);
    TWorkFlowOBJ* Decide = Node(QStringLiteral("Decide"), uwf::wfDecision, 150, 40);
    TWorkFlowOBJ* Target1 = Node(QStringLiteral("Target1"), uwf::wfProcess, 10, 140);
    TWorkFlowOBJ* Target2 = Node(QStringLiteral("Target2"), uwf::wfEnd, 150, 140);
    TEdTestOperation* Op1 = Operation(QStringLiteral("Op1"), QStringLiteral("first operation"));
    TEdTestOperation* Op2 = Operation(QStringLiteral("Op2"), QStringLiteral("second operation"));
    // A group sits beside the two plain operations so that ShowsTheObject can check that the
    // operation combo boxes leave it out.
    TOperationsGroup* Group = Operation<TOperationsGroup>(QStringLiteral("Group1"));
    TVariable* Flag = Variable(QStringLiteral("Flag"));
    TVariable* Count = Variable(QStringLiteral("Count"));

    // Right-clicks Node and runs Script on the dialog it opens; Answers are the
    // answers to what the dialog asks in turn.
    fw::ScriptedDialogService& Edit(fw::ScriptedDialogs& Dialogs, TWorkFlowOBJ* Node,
                                    std::function<void(Dialog*)> Script,
                                    std::function<void(fw::ScriptedDialogService&)> Answers = {}) {
        // The QPointer turns null by itself when the form is destroyed, which is how the last
        // check below sees the dialog's end. It is held through a shared_ptr because the handler
        // is stored as a copy and must write to the same pointer that this function reads
        // afterwards.
        auto shown = std::make_shared<QPointer<TForm>>();
        // Node, Script and shown are captured by value, so the stored handler doesn't depend on
        // this function's parameters. The scripts themselves capture the test's locals by
        // reference, which is fine because they run before Edit returns.
        AnswerDialog(*Dialogs, [=, this](TForm* F) {
            *shown = F;
            auto* d = qobject_cast<Dialog*>(F);
            // ASSERT_NE returns from this lambda alone. With a wrong form the script is skipped,
            // but Edit still goes on to its own checks.
            ASSERT_NE(d, nullptr) << "the flow object opened " << F->ClassName();
            EXPECT_EQ(d->EditedFlowObject(), Node) << "the dialog edits the element clicked";
            Script(d);
        });
        // Answers are queued after the form's handler, because the form is the first thing asked
        // and its colour or file questions come later. The same order shows in Asks(): entry 0 is
        // the form and entry 1 is the first question it raises.
        if (Answers) Answers(*Dialogs);
        // The checks after this call rely on it returning only once the dialog has run and closed.
        Node->MouseDown(mbRight, {}, 5, 5);
        EXPECT_EQ(Dialogs->Pending(), 0) << "every scripted answer was used";
        EXPECT_TRUE(shown->isNull()) << "the dialog is destroyed once closed";
        return *Dialogs;
    }
};

QStringList Items(TComboBox* C) { return C->getItems()->getStrings(); }

// Scans the rendered control for its lowest qGray value, where 0 is black and 255 is white.
// Starting at 255 means an empty image counts as white.
int DarkestGray(TWinControl* Control) {
    const QImage image = Control->RenderToImage();
    int darkest = 255;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) darkest = std::min(darkest, qGray(image.pixel(x, y)));
    return darkest;
}

// Searches the whole record of what was asked, so an error counts wherever it came in the
// sequence. Tests call it after Edit, when the record is complete.
bool ErrorShown(const fw::ScriptedDialogService& S) {
    for (const fw::DialogAsk& a : S.Asks())
        if (a.Kind == "ShowError") return true;
    return false;
}

}  // namespace

TEST(FlowObjectEditor, ShowsTheObject) {
    FlowBoard b;
    TWorkFlowOBJ* p = b.Proc;
    // Width and height differ, so a dialog that swapped them would fail. The settings below
    // likewise use values that can be told apart, such as separate Next and Except targets and
    // offsets of -4 and 7.
    p->SetBounds(10, 40, 120, 60);
    p->set_Color(clAqua);
    p->set_FocusColor(clRed);
    p->get_PDL()->setText(QStringLiteral("begin\nend"));
    p->set_DrawPicture(true);
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::green);
    p->get_Picture()->SetImage(picture);
    p->set_DelayMSecs(250);
    p->set_GotoExceptFlow(true);
    p->set_Pause(true);
    p->set_Run_Event(false);
    p->set_workflow_Next(b.Target1);
    p->set_workflow_Except(b.Target2);
    p->set_Line_Next_Color(clBlue);
    p->set_Line_Next_Width(3);
    p->set_Line_Next_OffsetX(-4);
    p->set_Line_Next_OffsetY(7);
    p->set_Line_Next_Oblique(true);
    p->set_Operation_Before(b.Op1);
    p->set_Operation_Focus(b.Op2);
    p->set_Operation_Finally(b.Op1);
    p->get_Descrip()->setText(QStringLiteral("說明\nline 2"));  // after the focus operation, which sets it
    fw::ScriptedDialogs dialogs;
    b.Edit(dialogs, p, [&](Dialog* d) {
        EXPECT_EQ(d->getCaption(), "Kestrova-> Flow Object Editor [ Proc ]");
        EXPECT_EQ(d->EdName->getText(), "Proc");
        EXPECT_EQ(d->EdWidth->getText(), "120");
        EXPECT_EQ(d->EdHeight->getText(), "60");
        EXPECT_EQ(d->CombFlowType->getText(), "wfProcess");
        EXPECT_EQ(d->MemoDescrip->getLines()->getStrings(), QStringList({"說明", "line 2"}));
        EXPECT_EQ(d->MemoPDL->getLines()->getStrings(), QStringList({"begin", "end"}));
        EXPECT_EQ(uwfed::SwatchColor(d->FlowColor), clAqua);
        EXPECT_EQ(uwfed::SwatchColor(d->FlowFocusColor), clRed);
        EXPECT_TRUE(d->Chk_DrawPic->getChecked());
        // QImage comparison takes the pixel format into account, so the expected picture is first
        // converted to the format the dialog's copy ended up with. Only the content then decides.
        EXPECT_EQ(d->FlowPicture->getPicture()->Image(),
                  picture.convertToFormat(d->FlowPicture->getPicture()->Image().format()));
        EXPECT_EQ(d->EdDelayMSec->getText(), "250");
        EXPECT_TRUE(d->ChkGoToExceptFlow->getChecked());
        // The enable and stop-on-exception flags are not set by this test, so these two checks
        // cover the values a new object starts with.
        EXPECT_TRUE(d->chkWfEnable->getChecked());
        EXPECT_TRUE(d->ChkPause->getChecked());
        EXPECT_FALSE(d->ChkRunEvent->getChecked());
        EXPECT_TRUE(d->ChkStopFlowIfExcept->getChecked());

        // The empty entry comes first at index 0 and is what the Clear Link buttons select. The
        // remaining names are the board's flow objects in creation order, without Proc, which is
        // being edited.
        const QStringList others{QString(), "Decide", "Target1", "Target2"};
        for (TComboBox* c : {d->CombNextFlow, d->CombTrueFlow, d->CombFalseFlow, d->CombExceptFlow, d->CombFinallyFlow})
            EXPECT_EQ(Items(c), others) << c->getName().toStdString() << ": never the object itself";
        EXPECT_EQ(d->CombNextFlow->getText(), "Target1");
        EXPECT_EQ(d->CombExceptFlow->getText(), "Target2");
        // A link that was not set leaves the box with no selection, -1. That differs from index 0,
        // the empty entry, which appears once the user clears a link.
        EXPECT_EQ(d->CombFinallyFlow->getItemIndex(), -1);
        EXPECT_EQ(Items(d->CombConditionVariable), QStringList({QString(), "Flag", "Count"}));
        const QStringList operations{QString(), "Op1", "Op2"};
        for (TComboBox* c : {d->CombOperationBeforeRunFocus, d->CombOperationRunFocus, d->CombOperationAfterRunFocus,
                             d->CombOperationExcept, d->CombOperationFinally, d->CombConditionOperation})
            EXPECT_EQ(Items(c), operations) << c->getName().toStdString() << ": never a group";

        // The line tab opens on item 0, the Next line, so the five values below are the Line_Next
        // settings made above.
        EXPECT_EQ(d->RdGLinkLineType->getItemIndex(), 0);
        EXPECT_EQ(uwfed::SwatchColor(d->LineColor), clBlue);
        EXPECT_EQ(d->EdLineWidth->getText(), "3");
        EXPECT_EQ(d->EdOffsetX->getText(), "-4");
        EXPECT_EQ(d->EdOffsetY->getText(), "7");
        EXPECT_EQ(d->CombOblique->getText(), "TRUE");

        EXPECT_EQ(d->CombOperationBeforeRunFocus->getText(), "Op1");
        EXPECT_EQ(d->CombOperationRunFocus->getText(), "Op2");
        // Item 1 stands for a single focus operation. Item 0 is what the dialog shows when an
        // operations group is set, as the operations group test further down checks.
        EXPECT_EQ(d->RdGOperationRunFocus->getItemIndex(), 1);
        EXPECT_EQ(d->CombOperationAfterRunFocus->getItemIndex(), -1);
        EXPECT_EQ(d->CombOperationFinally->getText(), "Op1");
    });
    EXPECT_EQ(dialogs->Asks().at(0).Caption, "Kestrova-> Flow Object Editor") << "the design caption before the show";
}

// Opens the dialog on Proc once for each style. A decision leaves through True and False, so its
// Next controls are disabled and its condition controls enabled, and for the other two styles it
// is the reverse.
TEST(FlowObjectEditor, EnablingFollowsTheStyleItOpensWith) {
    struct Case {
        const char* name;
        uwf::TWorkFlowStyle style;
        bool decision;
    };
    const Case cases[] = {
        {"decision", uwf::wfDecision, true},
        {"process", uwf::wfProcess, false},
        {"variant", uwf::wfVariant, false},
    };
    for (const Case& c : cases) {
        FlowBoard b;
        b.Proc->set_WorkFlowType(c.style);
        fw::ScriptedDialogs dialogs;
        b.Edit(dialogs, b.Proc, [&](Dialog* d) {
            EXPECT_EQ(d->CombNextFlow->getEnabled(), !c.decision) << c.name;
            EXPECT_EQ(d->BtnClrNextFlow->getEnabled(), !c.decision) << c.name;
            d->PageControl1->setActivePage(d->TabSheet2);
            EXPECT_EQ(d->BtnClrNextFlow->Handle()->isEnabled(), !c.decision) << c.name << ": the user cannot click it";
            // The darkest pixel is the caption's: black when enabled, grey when disabled.
            EXPECT_EQ(DarkestGray(d->BtnClrNextFlow) > DarkestGray(d->BtnClrExceptFlow) + 40, c.decision)
                << c.name << ": a disabled Clear Link looks disabled";
            // The element type is spelled out because the list mixes pointers to different control
            // classes, from which the loop could not deduce a common type.
            for (TControl* ctl :
                 std::initializer_list<TControl*>{d->GroupTDecision, d->RdGConditionState, d->CombTrueFlow,
                                                  d->BtnClrTrueFlow, d->CombFalseFlow, d->BtnClrFalseFlow})
                EXPECT_EQ(ctl->getEnabled(), c.decision) << c.name << ' ' << ctl->getName().toStdString();
            // No condition was set, so a decision opens on item 1, state false. Other styles show
            // no choice at all.
            EXPECT_EQ(d->RdGConditionState->getItemIndex(), c.decision ? 1 : -1) << c.name;
            // The combo box index equals the style's enum value, except for wfVariant, which has
            // no entry and shows as no selection.
            EXPECT_EQ(d->CombFlowType->getItemIndex(), c.style == uwf::wfVariant ? -1 : int(c.style)) << c.name;
        });
    }
}

// Covers how a stored condition maps to the four radio items: 0 is true, 1 is false, 2 is an
// operation and 3 is a variable. The last two cases leave the state at false and still expect 2
// and 3, so an assigned operation or variable outranks the state.
TEST(FlowObjectEditor, ShowsTheConditionChoice) {
    struct Case {
        const char* name;
        std::function<void(FlowBoard&)> set;
        int item;
        QString operation, variable;
    };
    const Case cases[] = {
        {"state true", [](FlowBoard& b) { b.Decide->set_Condition_state(true); }, 0, "", ""},
        {"state false", [](FlowBoard&) {}, 1, "", ""},
        {"operation", [](FlowBoard& b) { b.Decide->set_Condition_Operation(b.Op2); }, 2, "Op2", ""},
        {"variable", [](FlowBoard& b) { b.Decide->set_Condition_Variable(b.Count); }, 3, "", "Count"},
    };
    for (const Case& c : cases) {
        FlowBoard b;
        c.set(b);
        fw::ScriptedDialogs dialogs;
        b.Edit(dialogs, b.Decide, [&](Dialog* d) {
            EXPECT_EQ(d->RdGConditionState->getItemIndex(), c.item) << c.name;
            EXPECT_EQ(uwfed::SelectedName(d->CombConditionOperation), c.operation) << c.name;
            EXPECT_EQ(uwfed::SelectedName(d->CombConditionVariable), c.variable) << c.name;
            // Each combo box is usable only under its own radio item, so for items 0 and 1 both
            // are disabled.
            EXPECT_EQ(d->CombConditionOperation->getEnabled(), c.item == 2) << c.name;
            EXPECT_EQ(d->CombConditionVariable->getEnabled(), c.item == 3) << c.name;
        });
    }
}

// Switches from variable to operation and back within one dialog, checking after each pick that
// the other box falls back to its empty entry. Otherwise both could be filled when Apply runs.
TEST(FlowObjectEditor, ConditionChoicesExcludeEachOther) {
    FlowBoard b;
    fw::ScriptedDialogs dialogs;
    b.Edit(dialogs, b.Decide, [&](Dialog* d) {
        Choose(d->RdGConditionState, 3);
        EXPECT_TRUE(d->CombConditionVariable->getEnabled());
        EXPECT_FALSE(d->CombConditionOperation->getEnabled());
        EXPECT_TRUE(Choose(d->CombConditionVariable, QStringLiteral("Flag")));
        Choose(d->RdGConditionState, 2);
        EXPECT_TRUE(d->CombConditionOperation->getEnabled());
        EXPECT_FALSE(d->CombConditionVariable->getEnabled());
        EXPECT_TRUE(Choose(d->CombConditionOperation, QStringLiteral("Op1")));
        EXPECT_EQ(d->CombConditionVariable->getItemIndex(), 0) << "picking an operation empties the variable";
        Choose(d->RdGConditionState, 3);
        // Count is picked here instead of Flag again, so the result after Apply shows that the
        // last pick was written and not the first one.
        EXPECT_TRUE(Choose(d->CombConditionVariable, QStringLiteral("Count")));
        EXPECT_EQ(d->CombConditionOperation->getItemIndex(), 0) << "picking a variable empties the operation";
        Click(d->BtnApplyBehaviorProperty);
    });
    EXPECT_EQ(b.Decide->get_Condition_Variable(), b.Count);
    EXPECT_EQ(b.Decide->get_Condition_Operation(), nullptr);
}

TEST(FlowObjectEditor, AppliesTheBasicTab) {
    FlowBoard b;
    QTemporaryDir dir;
    const QString pic = dir.filePath("pic.png");
    QImage image(5, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(pic));
    fw::ScriptedDialogs dialogs;
    b.Edit(
        dialogs, b.Proc,
        [&](Dialog* d) {
            Type(d->EdName, QStringLiteral("Renamed"));
            Type(d->EdWidth, QStringLiteral("140"));
            Type(d->EdHeight, QStringLiteral("66"));
            EXPECT_TRUE(Choose(d->CombFlowType, QStringLiteral("wfDocument")));
            // The clicks that ask something must stay in the order of the queued answers: this one
            // takes clRed, the focus colour takes clSilver, and loading the picture takes the
            // file.
            Click(d->spbSetColor);
            Click(d->SpbSetFColor);
            d->MemoDescrip->getLines()->setText(QStringLiteral("新說明"));
            d->MemoPDL->getLines()->setText(QStringLiteral("x := 1"));
            Click(d->Chk_DrawPic);
            Click(d->BtLoadPic);
            // The dialog edits its own copies until Apply. The picture has been loaded and a
            // colour picked by now, yet the object still has no picture and the colour it had on
            // opening.
            EXPECT_EQ(b.Proc->get_Picture()->Empty(), true) << "nothing applies before Apply Changed";
            EXPECT_EQ(b.Proc->get_Color(), 14802045u);
            Click(d->BtnApplyBasicProperty);
        },
        [&](fw::ScriptedDialogService& s) { s.AnswerColor(clRed).AnswerColor(clSilver).AnswerFile(pic); });
    EXPECT_EQ(b.Proc->getName(), "Renamed");
    EXPECT_EQ(b.Proc->getWidth(), 140);
    EXPECT_EQ(b.Proc->getHeight(), 66);
    EXPECT_EQ(b.Proc->get_WorkFlowType(), uwf::wfDocument);
    EXPECT_EQ(b.Proc->get_Color(), clRed);
    EXPECT_EQ(b.Proc->get_FocusColor(), clSilver);
    EXPECT_EQ(b.Proc->get_Descrip()->getStrings(), QStringList({"新說明"}));
    EXPECT_EQ(b.Proc->get_PDL()->getStrings(), QStringList({"x := 1"}));
    EXPECT_TRUE(b.Proc->get_DrawPicture());
    // The size of 5 by 4 identifies the image saved at the top of the test, so this checks that
    // the file's picture reached the object.
    EXPECT_EQ(b.Proc->get_Picture()->Image().size(), QSize(5, 4));
    EXPECT_FALSE(ErrorShown(*dialogs));
}

TEST(FlowObjectEditor, BasicTabFallbacksAndRefusals) {
    struct Case {
        const char* name;
        QString newName, width, height;
        bool variant;
        QString expectName;
        int expectWidth, expectHeight;
        bool errorShown;
    };
    // Text that is no number, or is empty, gives the fixed sizes 100 and 80 and not the old ones.
    // A refused name stops the whole apply, so size and colour stay as well. The name "target1"
    // differs from Target1 only in case, so the duplicate check ignores case.
    const Case cases[] = {
        {"non-numeric size", "Proc", "wide", "", false, "Proc", 100, 80, false},
        {"no style selected keeps the style", "Proc", "90", "50", true, "Proc", 90, 50, false},
        {"invalid name applies nothing", "no good", "90", "50", false, "Proc", 30, 30, true},
        {"name of another object applies nothing", "target1", "90", "50", false, "Proc", 30, 30, true},
    };
    for (const Case& c : cases) {
        FlowBoard b;
        // The starting size of 30 by 30 differs from both the typed 90 by 50 and the fallback 100
        // by 80, so the result shows whether sizes were applied, defaulted or left alone.
        b.Proc->SetBounds(10, 40, 30, 30);
        if (c.variant) b.Proc->set_WorkFlowType(uwf::wfVariant);
        fw::ScriptedDialogs dialogs;
        b.Edit(
            dialogs, b.Proc,
            [&](Dialog* d) {
                Type(d->EdName, c.newName);
                Type(d->EdWidth, c.width);
                Type(d->EdHeight, c.height);
                // A colour is picked in every case, so a refused name can be seen to hold back a
                // valid change too.
                Click(d->spbSetColor);
                Click(d->BtnApplyBasicProperty);
            },
            [](fw::ScriptedDialogService& s) { s.AnswerColor(clRed); });
        EXPECT_EQ(b.Proc->getName(), c.expectName) << c.name;
        EXPECT_EQ(b.Proc->getWidth(), c.expectWidth) << c.name;
        EXPECT_EQ(b.Proc->getHeight(), c.expectHeight) << c.name;
        EXPECT_EQ(b.Proc->get_Color(), c.errorShown ? TColor(14802045) : clRed) << c.name;
        EXPECT_EQ(b.Proc->get_WorkFlowType(), c.variant ? uwf::wfVariant : uwf::wfProcess) << c.name;
        EXPECT_EQ(ErrorShown(*dialogs), c.errorShown) << c.name;
    }
}

TEST(FlowObjectEditor, AppliesTheBehaviorTab) {
    FlowBoard b;
    // Gives the Clear Link button below something to clear. Without a link here, the null check at
    // the end would hold even if the button did nothing.
    b.Proc->set_workflow_Finally(b.Target2);
    fw::ScriptedDialogs dialogs;
    b.Edit(dialogs, b.Proc, [&](Dialog* d) {
        Type(d->EdDelayMSec, QStringLiteral("1500"));
        // Each click flips a box from its opening value, so the expected results are the opposites
        // of a new object's flags. Enable, run event and stop-on-exception go from true to false,
        // the other two from false to true.
        Click(d->ChkGoToExceptFlow);
        Click(d->chkWfEnable);
        Click(d->ChkPause);
        Click(d->ChkRunEvent);
        Click(d->ChkStopFlowIfExcept);
        EXPECT_TRUE(Choose(d->CombNextFlow, QStringLiteral("Target1")));
        EXPECT_TRUE(Choose(d->CombExceptFlow, QStringLiteral("Decide")));
        Click(d->BtnClrFinallyFlow);
        EXPECT_EQ(b.Proc->get_workflow_Finally(), b.Target2) << "Clear Link only selects the empty entry";
        Click(d->BtnApplyBehaviorProperty);
    });
    EXPECT_EQ(b.Proc->get_DelayMSecs(), 1500);
    EXPECT_TRUE(b.Proc->get_GotoExceptFlow());
    EXPECT_FALSE(b.Proc->get_FlowEnable());
    EXPECT_TRUE(b.Proc->get_Pause());
    EXPECT_FALSE(b.Proc->get_Run_Event());
    EXPECT_FALSE(b.Proc->get_Stop_flow_if_except());
    EXPECT_EQ(b.Proc->get_workflow_Next(), b.Target1);
    EXPECT_EQ(b.Proc->get_workflow_Except(), b.Decide);
    EXPECT_EQ(b.Proc->get_workflow_Finally(), nullptr);
}

// Closing without Apply has to drop every edit, including a cleared link and a delay that isn't a
// number. Both values are set beforehand so that a loss would show.
TEST(FlowObjectEditor, ClearLinkThenCloseKeepsTheLink) {
    FlowBoard b;
    b.Proc->set_workflow_Next(b.Target1);
    b.Proc->set_DelayMSecs(5);
    fw::ScriptedDialogs dialogs;
    b.Edit(dialogs, b.Proc, [&](Dialog* d) {
        Click(d->BtnClrNextFlow);
        EXPECT_EQ(d->CombNextFlow->getItemIndex(), 0);
        Type(d->EdDelayMSec, QStringLiteral("abc"));
        Click(d->BitBtn3);
    });
    EXPECT_EQ(b.Proc->get_workflow_Next(), b.Target1);
    EXPECT_EQ(b.Proc->get_DelayMSecs(), 5);
}

// The delay starts at 5 so that the result of 90 can only come from the fallback and not from
// keeping the old value. "1x" starts with a digit, so the test also shows that a leading number is
// not accepted as 1.
TEST(FlowObjectEditor, NonNumericDelayIsTheDefault) {
    FlowBoard b;
    b.Proc->set_DelayMSecs(5);
    fw::ScriptedDialogs dialogs;
    b.Edit(dialogs, b.Proc, [&](Dialog* d) {
        Type(d->EdDelayMSec, QStringLiteral("1x"));
        Click(d->BtnApplyBehaviorProperty);
    });
    EXPECT_EQ(b.Proc->get_DelayMSecs(), 90);
}

// Starts each case with Op1 as the condition operation and checks what applying each radio item
// does to it. Items 0 and 1 write the state and leave the operation in place, item 2 writes
// whatever its box holds, and item 3 stores the variable and drops the operation.
TEST(FlowObjectEditor, ConditionApplyByItem) {
    struct Case {
        const char* name;
        int item;                     // chosen before applying
        QString operation, variable;  // chosen in the combo boxes
        bool state;
        bool keepsOp;  // the condition operation set before stays
        // A pointer to member, because the table is built before any board exists. The check at
        // the end resolves it against the current board with b.*, and nullptr means that no
        // variable is expected.
        TVariable* FlowBoard::*variableAfter;
    };
    const Case cases[] = {
        {"true keeps the operation", 0, "", "", true, true, nullptr},
        {"false keeps the operation", 1, "", "", false, true, nullptr},
        {"operation on its empty entry clears it", 2, "", "", false, false, nullptr},
        {"variable replaces the operation", 3, "", "Flag", false, false, &FlowBoard::Flag},
    };
    for (const Case& c : cases) {
        FlowBoard b;
        b.Decide->set_Condition_Operation(b.Op1);
        fw::ScriptedDialogs dialogs;
        b.Edit(dialogs, b.Decide, [&](Dialog* d) {
            Choose(d->RdGConditionState, c.item);
            // A box is filled only under the item that enables it. The empty name picked for item
            // 2 selects the box's empty entry, which is what clears Op1.
            if (c.item == 2) {
                EXPECT_TRUE(Choose(d->CombConditionOperation, c.operation));
            }
            if (c.item == 3) {
                EXPECT_TRUE(Choose(d->CombConditionVariable, c.variable));
            }
            Click(d->BtnApplyBehaviorProperty);
        });
        EXPECT_EQ(b.Decide->get_Condition_state(), c.state) << c.name;
        EXPECT_EQ(b.Decide->get_Condition_Operation(), c.keepsOp ? b.Op1 : nullptr) << c.name;
        EXPECT_EQ(b.Decide->get_Condition_Variable(), c.variableAfter ? b.*c.variableAfter : nullptr) << c.name;
    }
}

// Changes a decision into a process while the dialog is open. The enabling isn't worked out again,
// so the True box stays usable and still shows Target1 when the second Apply runs. The object
// nevertheless ends without a True link, so the style decides and not the box.
TEST(FlowObjectEditor, StyleChangeKeepsTheOpeningEnablingAndTheWritersRule) {
    FlowBoard b;
    b.Decide->set_workflow_True(b.Target1);
    fw::ScriptedDialogs dialogs;
    b.Edit(dialogs, b.Decide, [&](Dialog* d) {
        EXPECT_TRUE(Choose(d->CombFlowType, QStringLiteral("wfProcess")));
        Click(d->BtnApplyBasicProperty);
        EXPECT_FALSE(d->CombNextFlow->getEnabled()) << "the enabling stays as the dialog opened";
        EXPECT_TRUE(d->CombTrueFlow->getEnabled());
        EXPECT_EQ(d->CombTrueFlow->getText(), "Target1");
        Click(d->BtnApplyBehaviorProperty);
    });
    EXPECT_EQ(b.Decide->get_WorkFlowType(), uwf::wfProcess);
    EXPECT_EQ(b.Decide->get_workflow_True(), nullptr) << "a process has no True link";
}

TEST(FlowObjectEditor, LinkLineTabEditsTheChosenKind) {
    using K = TWorkFlowOBJ;
    // Each kind gets a new board and dialog, so edits to one line can't affect the checks for the
    // next.
    for (int kind = 0; kind < K::LinkKindCount; ++kind) {
        FlowBoard b;
        TWorkFlowOBJ* o = b.Decide;
        // Every kind starts with values of its own, so showing the wrong one shows.
        const std::function<void(int, TColor, int, int, int, bool)> set[K::LinkKindCount] = {
            [o](int, TColor c, int w, int x, int y, bool ob) {
                o->set_Line_Next_Color(c);
                o->set_Line_Next_Width(w);
                o->set_Line_Next_OffsetX(x);
                o->set_Line_Next_OffsetY(y);
                o->set_Line_Next_Oblique(ob);
            },
            [o](int, TColor c, int w, int x, int y, bool ob) {
                o->set_Line_True_Color(c);
                o->set_Line_True_Width(w);
                o->set_Line_True_OffsetX(x);
                o->set_Line_True_OffsetY(y);
                o->set_Line_True_Oblique(ob);
            },
            [o](int, TColor c, int w, int x, int y, bool ob) {
                o->set_Line_False_Color(c);
                o->set_Line_False_Width(w);
                o->set_Line_False_OffsetX(x);
                o->set_Line_False_OffsetY(y);
                o->set_Line_False_Oblique(ob);
            },
            [o](int, TColor c, int w, int x, int y, bool ob) {
                o->set_Line_Except_Color(c);
                o->set_Line_Except_Width(w);
                o->set_Line_Except_OffsetX(x);
                o->set_Line_Except_OffsetY(y);
                o->set_Line_Except_Oblique(ob);
            },
            [o](int, TColor c, int w, int x, int y, bool ob) {
                o->set_Line_Finally_Color(c);
                o->set_Line_Finally_Width(w);
                o->set_Line_Finally_OffsetX(x);
                o->set_Line_Finally_OffsetY(y);
                o->set_Line_Finally_Oblique(ob);
            },
        };
        // For kind 2 this gives colour 3, width 4, offsets 5 and 6, and no oblique line. Within a
        // line the four numbers differ, so swapped fields would show too.
        for (int k = 0; k < K::LinkKindCount; ++k) set[k](k, TColor(k + 1), k + 2, k + 3, k + 4, k % 2 == 1);
        fw::ScriptedDialogs dialogs;
        b.Edit(
            dialogs, o,
            [&](Dialog* d) {
                Choose(d->RdGLinkLineType, kind);
                EXPECT_EQ(uwfed::SwatchColor(d->LineColor), TColor(kind + 1)) << kind;
                EXPECT_EQ(d->EdLineWidth->getText(), QString::number(kind + 2)) << kind;
                EXPECT_EQ(d->EdOffsetX->getText(), QString::number(kind + 3)) << kind;
                EXPECT_EQ(d->EdOffsetY->getText(), QString::number(kind + 4)) << kind;
                // The index doubles as the flag, with 0 for FALSE and 1 for TRUE. Odd kinds
                // therefore open on 1.
                EXPECT_EQ(d->CombOblique->getItemIndex(), kind % 2) << kind;
                Click(d->SpeedButton1);
                // Mixes bad and good input in one Apply. The unreadable width becomes 1 and the
                // empty offset 0, while the valid -9 beside them is still taken.
                Type(d->EdLineWidth, QStringLiteral("thick"));
                Type(d->EdOffsetX, QStringLiteral("-9"));
                Type(d->EdOffsetY, QString());
                // Picks the opposite of the opening value, so the check after Apply would notice
                // if the flag had not been written.
                EXPECT_TRUE(Choose(d->CombOblique, kind % 2 ? QStringLiteral("FALSE") : QStringLiteral("TRUE")));
                Click(d->BtnApplyLinkLineProperty);
            },
            [](fw::ScriptedDialogService& s) { s.AnswerColor(clRed); });
        for (int k = 0; k < K::LinkKindCount; ++k) {
            const K::TLinkLine& line = o->LinkLine(K::LinkKind(k));
            if (k == kind) {
                EXPECT_EQ(line.Color, clRed) << kind;
                EXPECT_EQ(line.Width, 1) << kind << ": a width that is no number";
                EXPECT_EQ(line.OffsetX, -9) << kind;
                EXPECT_EQ(line.OffsetY, 0) << kind << ": an offset that is no number";
                EXPECT_EQ(line.Oblique, kind % 2 == 0) << kind;
            } else {
                // The other four lines must keep their starting values, which shows that Apply
                // writes just the kind chosen in the radio group.
                EXPECT_EQ(line.Color, TColor(k + 1)) << kind << " left line " << k << " alone";
                EXPECT_EQ(line.Width, k + 2) << kind << " left line " << k << " alone";
            }
        }
    }
}

TEST(FlowObjectEditor, AppliesTheOperations) {
    FlowBoard b;
    fw::ScriptedDialogs dialogs;
    b.Edit(dialogs, b.Decide, [&](Dialog* d) {
        EXPECT_TRUE(Choose(d->CombOperationBeforeRunFocus, QStringLiteral("Op1")));
        EXPECT_TRUE(Choose(d->CombOperationAfterRunFocus, QStringLiteral("Op2")));
        EXPECT_TRUE(Choose(d->CombOperationExcept, QStringLiteral("Op2")));
        EXPECT_TRUE(Choose(d->CombOperationFinally, QStringLiteral("Op1")));
        // Decide opens on state false, where the condition operation box is disabled. Item 2 has
        // to be chosen first for the pick below to be possible.
        Choose(d->RdGConditionState, 2);
        EXPECT_TRUE(Choose(d->CombConditionOperation, QStringLiteral("Op2")));
        Click(d->BtnApplyUseOperationProperty);
    });
    EXPECT_EQ(b.Decide->get_Operation_Before(), b.Op1);
    // The focus box was left alone, so Apply must not invent a focus operation. This also means
    // that the description checked at the end can't have come from one.
    EXPECT_EQ(b.Decide->get_Operation_Focus(), nullptr);
    EXPECT_EQ(b.Decide->get_Operation_After(), b.Op2);
    EXPECT_EQ(b.Decide->get_Operation_Except(), b.Op2);
    EXPECT_EQ(b.Decide->get_Operation_Finally(), b.Op1);
    EXPECT_EQ(b.Decide->get_Condition_Operation(), b.Op2);
    EXPECT_EQ(b.Decide->get_Descrip()->getStrings(), QStringList({"second operation"}))
        << "a condition operation gives the object its description";
}

TEST(FlowObjectEditor, AnOperationsGroupIsShownButOnlyTheFocusOperationIsSet) {
    FlowBoard b;
    b.Proc->set_OperationsGroup(b.Group);
    fw::ScriptedDialogs dialogs;
    b.Edit(dialogs, b.Proc, [&](Dialog* d) {
        EXPECT_EQ(d->RdGOperationRunFocus->getItemIndex(), 0);
        EXPECT_EQ(d->CombOperationRunFocus->getItemIndex(), -1) << "the group is not offered";
        // Applies with nothing selected in the focus box. The group has to survive this, since the
        // dialog has no entry that could put it back.
        Click(d->BtnApplyUseOperationProperty);
        EXPECT_EQ(b.Proc->get_OperationsGroup(), b.Group);
        EXPECT_TRUE(Choose(d->CombOperationRunFocus, QStringLiteral("Op1")));
        Click(d->BtnApplyUseOperationProperty);
    });
    // Setting a focus operation doesn't replace the group: both are present afterwards, and the
    // description is the one belonging to Op1.
    EXPECT_EQ(b.Proc->get_OperationsGroup(), b.Group);
    EXPECT_EQ(b.Proc->get_Operation_Focus(), b.Op1);
    EXPECT_EQ(b.Proc->get_Descrip()->getStrings(), QStringList({"first operation"}));
}

TEST(FlowObjectEditor, LoadsTextIntoTheMemoOnShow) {
    QTemporaryDir dir;
    const QString text = dir.filePath("design.txt");
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("第一行\nsecond\n");
    }
    struct Case {
        const char* name;
        bool pdlTab;
        QString answer;  // empty: cancel
        QStringList descrip, pdl;
        bool errorShown;
    };
    // The page that is open decides which memo takes the file, and the other keeps its text.
    // Cancelling and a missing file both leave the two memos unchanged, but just the missing file
    // reports an error.
    const Case cases[] = {
        {"description tab", false, text, {"第一行", "second"}, {"old pdl"}, false},
        {"design language tab", true, text, {"old text"}, {"第一行", "second"}, false},
        {"cancelled", true, "", {"old text"}, {"old pdl"}, false},
        {"missing file", false, dir.filePath("none.txt"), {"old text"}, {"old pdl"}, true},
    };
    for (const Case& c : cases) {
        FlowBoard b;
        b.Proc->get_Descrip()->setText(QStringLiteral("old text"));
        b.Proc->get_PDL()->setText(QStringLiteral("old pdl"));
        fw::ScriptedDialogs dialogs;
        b.Edit(
            dialogs, b.Proc,
            [&](Dialog* d) {
                d->PageControl2->setActivePage(c.pdlTab ? d->TabSheet4 : d->TabSheet3);
                Click(d->BtLoadFile);
                EXPECT_EQ(d->MemoDescrip->getLines()->getStrings(), c.descrip) << c.name;
                EXPECT_EQ(d->MemoPDL->getLines()->getStrings(), c.pdl) << c.name;
            },
            [&](fw::ScriptedDialogService& s) {
                // One answer must be queued in every case, because the load button asks for a file
                // each time. An empty answer in the table stands for closing that question without
                // a choice.
                if (c.answer.isEmpty())
                    s.AnswerCancel();
                else
                    s.AnswerFile(c.answer);
            });
        // Entry 0 is the editor itself, so the file question is entry 1. Its filter text is
        // recorded even when the question is cancelled.
        EXPECT_EQ(dialogs->Asks().at(1).Text, "Text files (*.txt)|*.TXT|Pascal files (*.pas)|*.PAS") << c.name;
        EXPECT_EQ(ErrorShown(*dialogs), c.errorShown) << c.name;
    }
}

TEST(FlowObjectEditor, PictureButtons) {
    QTemporaryDir dir;
    // The name ends in .png but the content is plain text, so the failure comes from decoding the
    // file and not from failing to find it.
    const QString bad = dir.filePath("bad.png");
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
    }
    FlowBoard b;
    QImage image(3, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    // The object starts with a 3 by 3 picture, so there is something to keep when loading fails
    // and something to remove when it is cleared.
    b.Proc->get_Picture()->SetImage(image);
    fw::ScriptedDialogs dialogs;
    b.Edit(
        dialogs, b.Proc,
        [&](Dialog* d) {
            Click(d->BtLoadPic);
            EXPECT_EQ(d->FlowPicture->getPicture()->Image().size(), QSize(3, 3))
                << "an unreadable file changes nothing";
            Click(d->BtClearPic);
            EXPECT_TRUE(d->FlowPicture->getPicture()->Empty());
            // Clearing changed the dialog's picture, and Apply has to carry the empty picture over
            // to the object. An Apply that skipped empty pictures would leave the old one in
            // place.
            Click(d->BtnApplyBasicProperty);
        },
        [&](fw::ScriptedDialogService& s) { s.AnswerFile(bad); });
    EXPECT_TRUE(ErrorShown(*dialogs));
    EXPECT_TRUE(b.Proc->get_Picture()->Empty());
}
