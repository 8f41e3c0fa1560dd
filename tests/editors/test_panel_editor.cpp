// The package panel editor, opened by a right click on the panel and driven
// through its controls.

#include <QFile>
#include <QImage>
#include <QPointer>
#include <QTemporaryDir>
#include <memory>

#include "EditorsFixture.h"
#include "editors/UwPanelEd.h"

using namespace edtest;

namespace {

// A panel with two flow objects, two variables and an operation.
struct PanelBoard : Board {
    // These members are initialised after the Board base and before the constructor body, so the
    // body can hand them to Panel. Their order matters too: the dialog's combo boxes are expected
    // to list Start1 before OnError, and ErrCode before ErrMsg.
    TWorkFlowOBJ* Start = Node(QStringLiteral("Start1"), uwf::wfStart);
    TWorkFlowOBJ* Handler = Node(QStringLiteral("OnError"), uwf::wfProcess, 10, 120);
    TVariable* Code = Variable(QStringLiteral("ErrCode"));
    TVariable* Message = Variable(QStringLiteral("ErrMsg"));
    // Op1 is neither a flow object nor a variable, and no expected combo list contains it, so its
    // presence proves that the lists pick components by kind.
    TEdTestOperation* Op = Operation(QStringLiteral("Op1"));

    // All four standard members are set, the two variables and the two flow objects each to a
    // different component, so a test can tell a kept member from a cleared or swapped one.
    PanelBoard() {
        Panel->set_Title(QStringLiteral("資料測試"));
        Panel->set_AchieveStyle(uwf::AsInterFaceCard);
        Panel->set_STD_ErrorCode_Variable(Code);
        Panel->set_STD_ErrorMsg_Variable(Message);
        Panel->set_STD_Start_WorkFlowOBJ(Start);
        Panel->set_STD_Error_Process(Handler);
    }

    // Right-clicks the panel and runs Script on the dialog it opens; Answers are
    // the answers to what the dialog asks in turn.
    fw::ScriptedDialogService& Edit(fw::ScriptedDialogs& Dialogs, std::function<void(TwfPanelEditForm*)> Script,
                                    std::function<void(fw::ScriptedDialogService&)> Answers = {}) {
        // The callback captures by value, so the pointer is shared to let Edit see what the
        // callback stored. QPointer turns null when the form is deleted, which the check after the
        // click relies on.
        auto shown = std::make_shared<QPointer<TForm>>();
        // The script has to be queued before MouseDown, because the dialog opens and closes inside
        // that call.
        AnswerDialog(*Dialogs, [=, this](TForm* F) {
            *shown = F;
            auto* d = qobject_cast<TwfPanelEditForm*>(F);
            // ASSERT_NE returns from this lambda alone. A wrong form skips the script, but Edit
            // carries on with its closing checks.
            ASSERT_NE(d, nullptr) << "the panel opened " << F->ClassName();
            EXPECT_EQ(d->EditedPackagePanel(), Panel) << "the dialog edits the element clicked";
            Script(d);
        });
        // These go in after the answer for the editor itself, since answers are used up in the
        // order in which dialogs appear. An empty std::function counts as false and adds nothing.
        if (Answers) Answers(*Dialogs);
        Panel->MouseDown(mbRight, {}, 300, 300);
        EXPECT_EQ(Dialogs->Pending(), 0) << "every scripted answer was used";
        EXPECT_TRUE(shown->isNull()) << "the dialog is destroyed once closed";
        return *Dialogs;
    }
};

QStringList Items(TComboBox* C) { return C->getItems()->getStrings(); }

}  // namespace

// Two flags and one wording are changed before the dialog opens, so the expectations mix values
// set here with values the panel starts with, such as the NEXT and FINALLY wordings.
TEST(PanelEditor, ShowsThePanel) {
    PanelBoard b;
    b.Panel->set_TraceProcessFlow(true);
    b.Panel->set_ShowProcessFlowText(false);
    b.Panel->set_DescTrue(QStringLiteral("是"));
    fw::ScriptedDialogs dialogs;
    b.Edit(dialogs, [&](TwfPanelEditForm* d) {
        EXPECT_EQ(d->getCaption(), "Kestrova->PackagePanel EditForm [ PackagePanel1 ] ");
        EXPECT_EQ(d->EdName->getText(), "PackagePanel1");
        EXPECT_EQ(d->EdWidth->getText(), "600");
        EXPECT_EQ(d->EdHeight->getText(), "400");
        EXPECT_EQ(d->EdTitle->getText(), "資料測試");
        // PanelBoard's constructor sets no title colour. Later tests compare with this same number
        // to show that the colour has not been touched.
        EXPECT_EQ(uwfed::SwatchColor(d->TitleColor), 15310221u);
        EXPECT_FALSE(d->chkDebugFlow->getChecked());
        EXPECT_TRUE(d->chkTraceFlow->getChecked());
        EXPECT_TRUE(d->ChkShowFlow->getChecked());
        EXPECT_FALSE(d->ChkShowFlowText->getChecked());
        EXPECT_EQ(d->EdDescNext->getText(), "NEXT");
        EXPECT_EQ(d->EdDescTrue->getText(), "是");
        EXPECT_EQ(d->EdDescFinally->getText(), "FINALLY");
        // The leading empty entry is what lets a user pick no component; the achieve style test
        // selects it to clear the members.
        const QStringList variables{QString(), "ErrCode", "ErrMsg"};
        const QStringList objects{QString(), "Start1", "OnError"};
        EXPECT_EQ(Items(d->CombStdErrorCodeVariable), variables);
        EXPECT_EQ(Items(d->CombStdErrorMsgVariable), variables);
        EXPECT_EQ(Items(d->CombStdStartWorkFlowOBJ), objects);
        EXPECT_EQ(Items(d->CombStdErrorProcess), objects);
        // Index 1 stands for AsInterFaceCard and index 0 for AsNormal, so the order of the radio
        // items must match the styles.
        EXPECT_EQ(d->RdGrpAchieveStyle->getItemIndex(), 1);
        EXPECT_TRUE(d->AchieveStylePanel->getEnabled());
        EXPECT_EQ(d->CombStdErrorCodeVariable->getText(), "ErrCode");
        EXPECT_EQ(d->CombStdErrorMsgVariable->getText(), "ErrMsg");
        EXPECT_EQ(d->CombStdStartWorkFlowOBJ->getText(), "Start1");
        EXPECT_EQ(d->CombStdErrorProcess->getText(), "OnError");
        EXPECT_EQ(d->Image1->getPicture()->Image().size(), QSize(600, 400)) << "the panel's snapshot";
        const Qt::WindowFlags flags = d->Handle()->windowFlags();
        EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint)) << "no border icons";
        EXPECT_EQ(QSize(d->ClientWidth(), d->ClientHeight()), QSize(688, 473));
    });
    // The ask holds the caption from before the form filled itself in, so it has two spaces and no
    // panel name, unlike the caption the script reads.
    EXPECT_EQ(dialogs->Asks().at(0).Caption, "Kestrova->PackagePanel  EditForm")
        << "the design caption before the show";
}

TEST(PanelEditor, NormalStyleShowsNoMembersAndDisablesThem) {
    PanelBoard b;
    b.Panel->set_AchieveStyle(uwf::AsNormal);
    fw::ScriptedDialogs dialogs;
    b.Edit(dialogs, [&](TwfPanelEditForm* d) {
        EXPECT_EQ(d->RdGrpAchieveStyle->getItemIndex(), 0);
        EXPECT_FALSE(d->AchieveStylePanel->getEnabled());
        // An index of -1 means nothing is selected, which differs from index 0, the empty entry.
        EXPECT_EQ(d->CombStdErrorCodeVariable->getItemIndex(), -1);
        EXPECT_EQ(d->CombStdErrorProcess->getItemIndex(), -1);
        // The member group follows the radio choice at once, in both directions, without an Apply.
        Choose(d->RdGrpAchieveStyle, 1);
        EXPECT_TRUE(d->AchieveStylePanel->getEnabled());
        Choose(d->RdGrpAchieveStyle, 0);
        EXPECT_FALSE(d->AchieveStylePanel->getEnabled());
    });
}

TEST(PanelEditor, WithoutAPanelShowsTheResetState) {
    Board b;
    fw::ScriptedDialogs dialogs;
    TwfPanelEditForm d(nullptr);
    // Stale contents are put in before the show, so the empty fields expected below prove that
    // showing the form resets it.
    d.EdName->setText(QStringLiteral("left over"));
    d.chkDebugFlow->setChecked(true);
    // The script does nothing, so ShowModal returns straight away. The form lives on the stack, so
    // its controls can still be read after it closes.
    AnswerDialog(*dialogs, [](TForm*) {});
    fw::ShowModal(&d);
    EXPECT_EQ(d.getCaption(), "Kestrova->PackagePanel EditForm");
    EXPECT_EQ(d.EdName->getText(), "");
    EXPECT_EQ(d.EdDescNext->getText(), "");
    EXPECT_EQ(uwfed::SwatchColor(d.TitleColor), clBlack);
    EXPECT_FALSE(d.chkDebugFlow->getChecked());
    EXPECT_EQ(d.RdGrpAchieveStyle->getItemIndex(), -1);
    // With no style chosen the group stays enabled; it is index 0 that disables it, not the lack
    // of a choice.
    EXPECT_TRUE(d.AchieveStylePanel->getEnabled());
    // Applying without a panel does nothing, and says nothing.
    Click(d.BibtnApplyBasicProperty);
    // The one ask is the editor's own show, so Apply opened neither an error nor any other dialog.
    EXPECT_EQ(dialogs->Asks().size(), 1u);
}

TEST(PanelEditor, AppliesEveryFieldThroughTheWriters) {
    PanelBoard b;
    fw::ScriptedDialogs dialogs;
    b.Edit(
        dialogs,
        [&](TwfPanelEditForm* d) {
            Type(d->EdName, QStringLiteral("Package2"));
            Type(d->EdWidth, QStringLiteral("500"));
            Type(d->EdHeight, QStringLiteral("300"));
            Type(d->EdTitle, QStringLiteral("標題"));
            // This click opens the colour dialog and uses up the queued clRed answer. It changes
            // the swatch and leaves the panel alone until Apply.
            Click(d->spbtnSetTitleColor);
            EXPECT_EQ(uwfed::SwatchColor(d->TitleColor), clRed);
            EXPECT_EQ(b.Panel->get_Title_Color(), 15310221u) << "the colour waits for Apply";
            // Click flips the box, which starts out checked, so the panel ends up with false.
            Click(d->ChkShowFlowText);
            Type(d->EdDescNext, QStringLiteral("下一步"));
            Type(d->EdDescExcept, QString());
            EXPECT_TRUE(Choose(d->CombStdErrorCodeVariable, QStringLiteral("ErrMsg")));
            EXPECT_TRUE(Choose(d->CombStdErrorProcess, QStringLiteral("Start1")));
            Click(d->BibtnApplyBasicProperty);
        },
        [](fw::ScriptedDialogService& s) { s.AnswerColor(clRed); });
    EXPECT_EQ(b.Panel->getName(), "Package2");
    EXPECT_EQ(b.Panel->getWidth(), 500);
    EXPECT_EQ(b.Panel->getHeight(), 300);
    EXPECT_EQ(b.Panel->get_Title(), "標題");
    EXPECT_EQ(b.Panel->get_Title_Color(), clRed);
    EXPECT_FALSE(b.Panel->get_ShowProcessFlowText());
    EXPECT_EQ(b.Panel->get_DescNext(), "下一步");
    EXPECT_EQ(b.Panel->get_DescExcept(), "EXCEPT") << "an emptied wording is the kind word";
    // The code combo was moved to ErrMsg and the message combo was left alone, so one variable may
    // fill both roles. Start1 likewise ends up as both the start object and the error process.
    EXPECT_EQ(b.Panel->get_STD_ErrorCode_Variable(), b.Message);
    EXPECT_EQ(b.Panel->get_STD_ErrorMsg_Variable(), b.Message);
    EXPECT_EQ(b.Panel->get_STD_Start_WorkFlowOBJ(), b.Start);
    EXPECT_EQ(b.Panel->get_STD_Error_Process(), b.Start);
}

// Two kinds of bad input are told apart here: a blank name or a size that is no number is passed
// over quietly and the rest is applied, while a refused name ends the whole apply with an error.
TEST(PanelEditor, FieldsThatDoNotHoldAValueKeepTheOldOne) {
    struct Case {
        const char* name;
        QString newName, width, height;
        QString expectName;
        int expectWidth, expectHeight;
        bool errorShown;
    };
    // The panel starts at 600 by 400. In the first row "wide" and an empty height leave that size
    // alone, and in the second the blank name is skipped while 320 by 200 goes through. In the
    // last two rows the same 320 by 200 is not written, which shows that the name is handled
    // before the sizes.
    const Case cases[] = {
        {"non-numeric size", "PackagePanel1", "wide", "", "PackagePanel1", 600, 400, false},
        {"blank name", "   ", "320", "200", "PackagePanel1", 320, 200, false},
        {"invalid name stops the apply", "2 bad", "320", "200", "PackagePanel1", 600, 400, true},
        {"name of another component", "ErrCode", "320", "200", "PackagePanel1", 600, 400, true},
    };
    // A new board for each row keeps one row's changes out of the next.
    for (const Case& c : cases) {
        PanelBoard b;
        fw::ScriptedDialogs dialogs;
        b.Edit(dialogs, [&](TwfPanelEditForm* d) {
            Type(d->EdName, c.newName);
            Type(d->EdWidth, c.width);
            Type(d->EdHeight, c.height);
            Type(d->EdTitle, QStringLiteral("changed"));
            Click(d->BibtnApplyBasicProperty);
        });
        EXPECT_EQ(b.Panel->getName(), c.expectName) << c.name;
        EXPECT_EQ(b.Panel->getWidth(), c.expectWidth) << c.name;
        EXPECT_EQ(b.Panel->getHeight(), c.expectHeight) << c.name;
        // The title is typed in every row, so it shows whether the apply got past the name.
        EXPECT_EQ(b.Panel->get_Title(), c.errorShown ? "資料測試" : "changed") << c.name;
        // Ask 0 is the editor itself, so an error message has to be ask 1. The size is tested
        // first, which keeps the index in range.
        const bool shown = dialogs->Asks().size() == 2 && dialogs->Asks()[1].Kind == "ShowError";
        EXPECT_EQ(shown, c.errorShown) << c.name;
    }
}

TEST(PanelEditor, AchieveStyleChoicesSetTheStandardMembers) {
    struct Case {
        const char* name;
        int item;
        bool emptyEntries;
        uwf::TwfPanelAchieveStyle style;
        // membersKept covers the two variables and the start object. The error process has its own
        // flag because the normal style leaves it in place.
        bool membersKept, processKept;
    };
    // In the first row item 0 clears ErrCode, ErrMsg and Start1 but keeps OnError. In the last row
    // the style stays at item 1, and the empty entries alone clear all four members.
    const Case cases[] = {
        {"normal clears all but the error process", 0, false, uwf::AsNormal, false, true},
        {"interface card keeps the selections", 1, false, uwf::AsInterFaceCard, true, true},
        {"interface card with empty entries clears all four", 1, true, uwf::AsInterFaceCard, false, false},
    };
    for (const Case& c : cases) {
        PanelBoard b;
        fw::ScriptedDialogs dialogs;
        b.Edit(dialogs, [&](TwfPanelEditForm* d) {
            Choose(d->RdGrpAchieveStyle, c.item);
            // The entries are chosen after the style and before Apply, so the members are cleared
            // by what the combos hold and not by a change of style.
            if (c.emptyEntries) {
                for (TComboBox* combo : {d->CombStdErrorCodeVariable, d->CombStdErrorMsgVariable,
                                         d->CombStdStartWorkFlowOBJ, d->CombStdErrorProcess})
                    EXPECT_TRUE(Choose(combo, QString()));
            }
            Click(d->BibtnApplyBasicProperty);
        });
        EXPECT_EQ(b.Panel->get_AchieveStyle(), c.style) << c.name;
        EXPECT_EQ(b.Panel->get_STD_ErrorCode_Variable(), c.membersKept ? b.Code : nullptr) << c.name;
        EXPECT_EQ(b.Panel->get_STD_ErrorMsg_Variable(), c.membersKept ? b.Message : nullptr) << c.name;
        EXPECT_EQ(b.Panel->get_STD_Start_WorkFlowOBJ(), c.membersKept ? b.Start : nullptr) << c.name;
        EXPECT_EQ(b.Panel->get_STD_Error_Process(), c.processKept ? b.Handler : nullptr) << c.name;
    }
}

TEST(PanelEditor, TraceWinsOverDebug) {
    PanelBoard b;
    fw::ScriptedDialogs dialogs;
    b.Edit(dialogs, [&](TwfPanelEditForm* d) {
        // Both boxes are set before a single Apply. The panel ends with tracing on and debugging
        // off, so the two flags do not both come through.
        d->chkDebugFlow->setChecked(true);
        d->chkTraceFlow->setChecked(true);
        Click(d->BibtnApplyBasicProperty);
    });
    EXPECT_TRUE(b.Panel->get_TraceProcessFlow());
    EXPECT_FALSE(b.Panel->get_DebugProcessFlow());
}

TEST(PanelEditor, ClosingAppliesNothing) {
    PanelBoard b;
    fw::ScriptedDialogs dialogs;
    b.Edit(
        dialogs,
        [&](TwfPanelEditForm* d) {
            Type(d->EdTitle, QStringLiteral("never"));
            Click(d->spbtnSetTitleColor);
            EXPECT_EQ(uwfed::SwatchColor(d->TitleColor), 15310221u) << "a cancelled colour dialog changes nothing";
            // BitBtn1 closes with mrCancel. The title typed above must not reach the panel, which
            // still has its first title after the dialog is gone.
            Click(d->BitBtn1);
            EXPECT_EQ(d->getModalResult(), mrCancel);
        },
        [](fw::ScriptedDialogService& s) { s.AnswerCancel(); });
    EXPECT_EQ(b.Panel->get_Title(), "資料測試");
}

TEST(PanelEditor, SavesThePreviewAsABitmapFile) {
    // One folder serves all rows, so a row that writes a file has to remove it again before the
    // next row runs.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char* name;
        QString answer;  // empty: cancel
        QString written;
        bool errorShown;
    };
    // A name without an extension gains ".Bmp", so "preview" becomes "preview.Bmp", while
    // "shot.png" keeps its name. A folder that does not exist gives an error message and no file.
    const Case cases[] = {
        {"named without extension", dir.filePath("preview"), dir.filePath("preview.Bmp"), false},
        {"named with another extension", dir.filePath("shot.png"), dir.filePath("shot.png"), false},
        {"cancelled", QString(), QString(), false},
        {"into a missing folder", dir.filePath("missing/x.bmp"), QString(), true},
    };
    for (const Case& c : cases) {
        PanelBoard b;
        fw::ScriptedDialogs dialogs;
        b.Edit(
            dialogs, [&](TwfPanelEditForm* d) { Click(d->BtnSavePic); },
            [&](fw::ScriptedDialogService& s) {
                if (c.answer.isEmpty())
                    s.AnswerCancel();
                else
                    s.AnswerFile(c.answer);
            });
        // This must stop the test when it fails, because the next lines index ask 1, the save
        // dialog that follows the editor's own ask.
        ASSERT_GE(dialogs->Asks().size(), 2u) << c.name;
        EXPECT_EQ(dialogs->Asks()[1].Kind, "SaveDialog") << c.name;
        EXPECT_EQ(dialogs->Asks()[1].Text, "BitMap files (*.Bmp)|*.Bmp") << c.name;
        const bool shown = dialogs->Asks().size() == 3 && dialogs->Asks()[2].Kind == "ShowError";
        EXPECT_EQ(shown, c.errorShown) << c.name;
        if (c.written.isEmpty()) {
            // The whole folder is checked, so a file written under an unexpected name would fail
            // the row as well. This works because earlier rows removed theirs.
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList()) << c.name;
            continue;
        }
        QFile file(c.written);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.name;
        // A BMP file begins with the two letters "BM", so this tests the content and not the
        // extension.
        EXPECT_EQ(file.read(2), "BM") << c.name << ": a bitmap file whatever the name";
        file.close();
        // The format is named because "shot.png" has a misleading extension. The size must be that
        // of the panel, 600 by 400.
        EXPECT_EQ(QImage(c.written, "BMP").size(), QSize(600, 400)) << c.name;
        // Without this, the cancelled row would find a leftover file and fail its empty folder
        // check.
        file.remove();
    }
}
