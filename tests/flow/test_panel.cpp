// The package panel: construction, writers, collapse and expand with and
// without the preview password, notifications, snapshot, drag and drop and
// the editor opener.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

#include "FlowFixture.h"
#include "flow/PreviewPassword.h"
#include "framework/stdctrls/ExtCtrls.h"
#include "framework/stdctrls/StdCtrls.h"
#include "framework/stream/FormReader.h"
#include "framework/stream/FormWriter.h"

using namespace flowtest;
using namespace uwf;

// No Board is used, so that the panel is seen as its constructor leaves it. EnsureApp therefore
// has to come first.
TEST(PackagePanel, ConstructionAndTheMasterPanelName) {
    EnsureApp();
    TForm form;
    auto* first = new TPackagePanel(&form);
    auto* second = new TPackagePanel(&form);  // the name is taken: no error, no name
    EXPECT_EQ(first->getName(), "MASTERPANEL");
    EXPECT_EQ(second->getName(), "");
    // The second panel came out without a name, so it is given one by hand.
    second->setName("PackagePanel2");
    EXPECT_EQ(first->getWidth(), 300);
    EXPECT_EQ(first->getHeight(), 230);
    EXPECT_EQ(first->get_ShowProcessPanelHeight(), 30);
    EXPECT_EQ(first->getColor(), clSilver);
    EXPECT_EQ(first->get_Title_Color(), 15310221);
    EXPECT_EQ(QStringList({first->get_DescNext(), first->get_DescTrue(), first->get_DescFalse(),
                           first->get_DescExcept(), first->get_DescFinally()}),
              QStringList({"NEXT", "TRUE", "FALSE", "EXCEPT", "FINALLY"}));
    EXPECT_TRUE(first->get_ShowProcessFlow());
    EXPECT_TRUE(first->get_ShowProcessFlowText());
    EXPECT_FALSE(first->get_DebugProcessFlow());
    EXPECT_FALSE(first->FlowRunning());
    EXPECT_TRUE(first->ControlStyle().testFlag(csAcceptsControls));
    ASSERT_NE(first->SnapshotImage(), nullptr);
    // Owner and parent are both the panel, so the image goes away with it; it stays hidden because
    // it is a store for the drawing and not a visible child.
    EXPECT_EQ(first->SnapshotImage()->getOwner(), first);
    EXPECT_EQ(first->SnapshotImage()->Parent(), first);
    EXPECT_FALSE(first->SnapshotImage()->getVisible());
}

TEST(PackagePanel, LinkLabelsAreNeverEmpty) {
    Board b;
    struct Case {
        const char* property;
        const char* fallback;
    };
    for (const Case& c : {Case{"_DescNext", "NEXT"}, Case{"_DescTrue", "TRUE"}, Case{"_DescFalse", "FALSE"},
                          Case{"_DescExcept", "EXCEPT"}, Case{"_DescFinally", "FINALLY"}}) {
        // A text other than the fallback goes in first, so the empty write below has to bring the
        // fallback back and cannot pass on an unchanged label.
        b.Panel->setProperty(c.property, QStringLiteral("下一步"));
        EXPECT_EQ(b.Panel->property(c.property).toString(), "下一步");
        b.Panel->setProperty(c.property, QString());
        EXPECT_EQ(b.Panel->property(c.property).toString(), c.fallback);
    }
}

TEST(PackagePanel, DebugAndTraceExcludeEachOther) {
    struct Case {
        bool debugBefore, traceBefore;
        const char* write;
        bool value;
        bool debugAfter, traceAfter;
    };
    // Switching one on switches the other off: debug on, then trace written true, leaves trace
    // alone. Writing false to the one that is already off changes nothing, so the third and fourth
    // rows keep their starting state and never switch the other one on or off.
    for (const Case& c : {Case{true, false, "_TraceProcessFlow", true, false, true},
                          Case{false, true, "_DebugProcessFlow", true, true, false},
                          Case{true, false, "_TraceProcessFlow", false, true, false},
                          Case{false, true, "_DebugProcessFlow", false, false, true}}) {
        Board b;
        // These setters exclude each other too. The starting states still come out as listed,
        // because no row asks for both and writing false leaves the other flag as it is.
        b.Panel->set_DebugProcessFlow(c.debugBefore);
        b.Panel->set_TraceProcessFlow(c.traceBefore);
        b.Panel->setProperty(c.write, c.value);
        EXPECT_EQ(b.Panel->get_DebugProcessFlow(), c.debugAfter) << c.write << c.value;
        EXPECT_EQ(b.Panel->get_TraceProcessFlow(), c.traceAfter) << c.write << c.value;
    }
}

TEST(PackagePanel, CollapsesToItsTitleAndExpandsBack) {
    Board b;
    b.Panel->setHeight(421);
    // Collapsing first keeps the current height, 421, in _ShowProcessPanelHeight; expanding takes
    // it from there.
    b.Panel->set_ShowProcessFlow(false);
    EXPECT_EQ(b.Panel->get_ShowProcessPanelHeight(), 421);
    TCanvas* canvas = b.Panel->Canvas();
    // The canvas must have the panel's font before it measures, or the height would be that of
    // another font. The title's height is worked out here because font metrics differ between
    // systems.
    canvas->SetFont(b.Panel->getFont());
    EXPECT_EQ(b.Panel->getHeight(), canvas->TextHeight("TEST") + 9);
    EXPECT_LT(b.Panel->getHeight(), 421);
    b.Panel->set_ShowProcessFlow(true);
    EXPECT_EQ(b.Panel->getHeight(), 421);
}

TEST(PackagePanel, ThePasswordIsHashedInTheDesignerOnly) {
    Board b;
    b.Panel->set_PreviewPassWord("secret");  // run time: ignored
    EXPECT_EQ(b.Panel->get_PreviewPassWord(), "");
    b.Panel->SetDesigning(true);
    // The blanks around the word belong to the password: the check below passes with them
    // included. Only a text made of nothing but blanks counts as clearing it.
    b.Panel->set_PreviewPassWord(" secret ");
    EXPECT_TRUE(IsPasswordHash(b.Panel->get_PreviewPassWord()));
    EXPECT_FALSE(b.Panel->get_PreviewPassWord().contains("secret"));
    EXPECT_TRUE(CheckPreviewPassword(b.Panel->get_PreviewPassWord(), " secret "));
    b.Panel->set_PreviewPassWord("   ");  // blank clears
    EXPECT_EQ(b.Panel->get_PreviewPassWord(), "");
}

TEST(PackagePanel, ExpandingBehindAPassword) {
    // answer queues the reply to the password box, expands tells whether the panel grows back, and
    // errorShown whether a message follows the box.
    struct Case {
        const char* name;
        std::function<void(fw::ScriptedDialogService&)> answer;
        bool expands;
        bool errorShown;
    };
    // Confirming the preset or cancelling counts as no attempt, so the panel stays closed without
    // a message. "Secret" is an attempt that fails on its first letter's case and does bring the
    // message.
    const std::vector<Case> cases = {
        {"the preset confirmed", [](auto& d) { d.AnswerText("EMPTY"); }, false, false},
        {"cancelled", [](auto& d) { d.AnswerCancel(); }, false, false},
        {"a wrong password", [](auto& d) { d.AnswerText("Secret"); }, false, true},
        {"the right password", [](auto& d) { d.AnswerText("secret"); }, true, false},
    };
    // A hash (what the designer keeps now) and scrambled text (older stored forms).
    for (bool older : {false, true}) {
        for (const Case& c : cases) {
            EnsureApp();
            // Both kept forms stand for the same password, so the four answers must have the same
            // outcome with either.
            const QString kept = older ? ScrambleText("secret", QString(), true) : HashPreviewPassword("secret");
            // A stored form gives the kept text back at run time, and it is kept.
            TForm form;
            // The panel is read already collapsed. Its stored height of 421 is what the right
            // answer has to bring back.
            fw::ReadForm(&form,
                         "object Form1: TForm\n  object P: TPackagePanel\n    Height = 421\n"
                         "    _PreviewPassWord = '" +
                             kept + "'\n    _ShowProcessFlow = False\n  end\nend\n");
            auto* panel = qobject_cast<TPackagePanel*>(form.FindComponent("P"));
            ASSERT_NE(panel, nullptr);
            // Older scrambled text is kept as the hash of its password.
            if (older)
                EXPECT_TRUE(IsPasswordHash(panel->get_PreviewPassWord()));
            else
                EXPECT_EQ(panel->get_PreviewPassWord(), kept);
            // Taken from the panel and not written as a number, since the title's height depends
            // on the font.
            const int collapsed = panel->getHeight();
            // Created after the form is read, so that the asks counted below come from the
            // expanding alone.
            fw::ScriptedDialogs dialogs;
            // The reply has to be queued before the write, because the setter opens the box and
            // waits for it.
            c.answer(*dialogs);
            panel->set_ShowProcessFlow(true);
            ASSERT_GE(dialogs->Asks().size(), 1u) << c.name;
            EXPECT_EQ(dialogs->Asks()[0].Kind, "InputBox");
            EXPECT_EQ(dialogs->Asks()[0].Caption, "Input Prieview PassWord !!");
            EXPECT_EQ(dialogs->Asks()[0].Text, "PassWord :");
            EXPECT_EQ(panel->getHeight(), c.expands ? 421 : collapsed) << c.name;
            // The flag reads true even after a refused password. The height checked above is what
            // tells whether the panel opened.
            EXPECT_TRUE(panel->get_ShowProcessFlow()) << c.name;
            const bool shown = dialogs->Asks().size() == 2 && dialogs->Asks()[1].Text == "PassWord Error !!";
            EXPECT_EQ(shown, c.errorShown) << c.name;
            EXPECT_EQ(dialogs->Asks().size(), c.errorShown ? 2u : 1u) << c.name;
        }
    }
}

TEST(PackagePanel, AHugePanelsSnapshotIsBounded) {
    Board b;
    // 30000 by 30000 is 900 million pixels, about 3.6 GB at four bytes each, so neither the
    // surface nor the snapshot can be kept at full size.
    b.Panel->SetBounds(0, 0, 30000, 30000);
    b.Node("A", wfProcess, 20, 40);
    const QImage shot = b.Panel->SnapshotImage()->getPicture()->Image();
    EXPECT_LE(shot.width(), 4096);
    EXPECT_LE(shot.height(), 4096);
    // A null image has a size of 0 by 0 and would pass both limits above.
    EXPECT_FALSE(shot.isNull());
    // Widened before the multiplication, as an int product would overflow for sides above 46340.
    EXPECT_LE(qint64(b.Panel->Surface().width()) * b.Panel->Surface().height(), fw::MaxWholeSurfacePixels);
}

TEST(PackagePanel, AKeptPasswordIsWrittenAsAHashOfBoundedCost) {
    EnsureApp();
    // Puts the kept text on the third line of a minimal form; the error position checked further
    // down counts on this layout.
    auto form = [](const QString& Kept) {
        return "object Form1: TForm\n  object P: TPackagePanel\n    _PreviewPassWord = '" + Kept + "'\n  end\nend\n";
    };
    // Older scrambled text: the form written again holds a hash, not the text.
    const QString scrambled = ScrambleText("secret", QString(), true);
    TForm older;
    fw::ReadForm(&older, form(scrambled));
    // Reading already turns the scrambled text into a hash, so a form is converted by being read
    // and saved once, without anyone typing the password.
    const QString written = fw::WriteForm(&older);
    EXPECT_FALSE(written.contains(scrambled));
    EXPECT_TRUE(written.contains("$argon2id$")) << written.toStdString();

    // A hash asking for more than the moderate limits is refused, read or checked.
    const QString fair = HashPreviewPassword("secret");
    // The encoded hash begins with "$", so the first of the six parts is empty and the costs are
    // at index 3.
    QStringList parts = fair.split(u'$');
    ASSERT_EQ(parts.size(), 6);
    // In Argon2's notation m is memory in KiB, t the number of passes and p the lanes: 1048576 is
    // 1 GiB, 524288 is 512 MiB. The first row raises memory and passes together, the others press
    // on one value each.
    for (const char* costs : {"m=1048576,t=8,p=1", "m=65536,t=4,p=1", "m=524288,t=2,p=1", "m=65536,t=2,p=4"}) {
        SCOPED_TRACE(costs);
        parts[3] = QString::fromLatin1(costs);
        const QString hostile = parts.join(u'$');
        EXPECT_FALSE(HashCostsAllowed(hostile));
        // A check answers false and does not raise, whereas reading a form raises an error that
        // carries a position.
        EXPECT_FALSE(CheckPreviewPassword(hostile, "secret"));
        TForm f;
        try {
            fw::ReadForm(&f, form(hostile));
            ADD_FAILURE() << "read";
        } catch (const fw::EReadError& e) {
            EXPECT_EQ(e.Line(), 3);
            // Four blanks, the sixteen characters of the property name and " = " fill columns 1 to
            // 23, so the opening quote of the value is at 24.
            EXPECT_EQ(e.Column(), 24);
            EXPECT_TRUE(e.Message().contains("more work")) << e.what();
        }
    }
    // The limits must let through what HashPreviewPassword writes itself, or newly set passwords
    // could not be read back.
    EXPECT_TRUE(HashCostsAllowed(fair));
}

TEST(PackagePanel, ReadsItsStoredSettingsAndWritesThemBack) {
    EnsureApp();
    // The properties stand in the order in which the writer puts them out, since the texts are
    // compared character by character. _ShowProcessFlow is absent, as it has the value given at
    // construction. Err is named before its object appears, so that reference can be resolved only
    // once the child has been read.
    const QString text =
        "object Form1: TForm\n"
        "  object PackagePanel1: TPackagePanel\n"
        "    Left = 12\n"
        "    Top = 8\n"
        "    Width = 629\n"
        "    Height = 421\n"
        "    Font.Charset = DEFAULT_CHARSET\n"
        "    Font.Color = clWindowText\n"
        "    Font.Height = -11\n"
        "    Font.Name = 'MS Sans Serif'\n"
        "    Font.Style = []\n"
        "    _PreviewPassWord = ''\n"
        "    _STD_Error_Process = Err\n"
        "    _DescNext = 'NEXT'\n"
        "    _DescTrue = 'TRUE'\n"
        "    _DescFalse = 'FALSE'\n"
        "    _DescExcept = 'EXCEPT'\n"
        "    _DescFinally = 'FINALLY'\n"
        "    _ShowProcessPanelHeight = 421\n"
        "    _Title = ''\n"
        "    object Err: TWorkFlowOBJ\n"
        "      Left = 10\n"
        "      Top = 40\n"
        "      Width = 100\n"
        "      Height = 70\n"
        "      Font.Charset = DEFAULT_CHARSET\n"
        "      Font.Color = clWindowText\n"
        "      Font.Height = -11\n"
        "      Font.Name = 'MS Sans Serif'\n"
        "      Font.Style = []\n"
        "      _WorkFlowType = wfProcess\n"
        "    end\n"
        "  end\n"
        "end\n";
    TForm form;
    fw::ReadForm(&form, text);
    auto* panel = qobject_cast<TPackagePanel*>(form.FindComponent("PackagePanel1"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->get_STD_Error_Process(), form.FindComponent("Err"));
    EXPECT_EQ(panel->getHeight(), 421);
    // section(..., 1) gives all that follows the first "object PackagePanel1", which leaves the
    // form's own properties out of the comparison.
    EXPECT_EQ(fw::WriteForm(&form).section("object PackagePanel1", 1), text.section("object PackagePanel1", 1));
}

TEST(PackagePanel, RemovedComponentsAreDroppedFromTheStandardMembers) {
    Board b;
    auto* process = b.Node("Process");
    auto* start = b.Node("Start");
    // The variables belong to the form and are never placed on the panel, so the panel has to hear
    // of the removal of components that are not its children.
    auto* code = new TVariable(b.Form.get());
    auto* msg = new TVariable(b.Form.get());
    b.Panel->set_STD_Error_Process(process);
    b.Panel->set_STD_Start_WorkFlowOBJ(start);
    b.Panel->set_STD_ErrorCode_Variable(code);
    b.Panel->set_STD_ErrorMsg_Variable(msg);
    // Deleting the message variable first shows that its reference alone is cleared, while the
    // code variable stays.
    delete msg;
    EXPECT_EQ(b.Panel->get_STD_ErrorMsg_Variable(), nullptr);
    EXPECT_EQ(b.Panel->get_STD_ErrorCode_Variable(), code);
    delete process;
    delete start;
    delete code;
    EXPECT_EQ(b.Panel->get_STD_Error_Process(), nullptr);
    EXPECT_EQ(b.Panel->get_STD_Start_WorkFlowOBJ(), nullptr);
    EXPECT_EQ(b.Panel->get_STD_ErrorCode_Variable(), nullptr);
}

TEST(PackagePanel, TheSnapshotCopiesThePanelsDrawing) {
    Board b;
    b.Node("A", wfProcess, 20, 40);
    b.Panel->Repaint();
    // Comes after Repaint, because the snapshot is copied from the surface that the paint has just
    // drawn.
    b.Panel->RefreshSnapshot();
    TImage* image = b.Panel->SnapshotImage();
    EXPECT_EQ(image->getWidth(), 600);
    EXPECT_EQ(image->getHeight(), 400);
    const QImage shot = image->getPicture()->Image();
    const QImage& surface = b.Panel->Surface();
    // Guards the loops below, which read both images at the same points: every seventh row and
    // column, 57 by 86 samples.
    ASSERT_EQ(shot.size(), surface.size());
    // From (1, 1) on it is the panel's surface; the first row and column are left empty.
    for (int y = 1; y < 400; y += 7)
        for (int x = 1; x < 600; x += 7) ASSERT_EQ(shot.pixel(x, y), surface.pixel(x, y)) << x << "," << y;
    EXPECT_EQ(QColor(shot.pixel(0, 0)), QColor(Qt::white));

    // After a later paint, asking for the snapshot gives the new drawing.
    b.Node("B", wfDecision, 300, 200);
    // RefreshSnapshot is not called this time: SnapshotImage itself has to notice that the panel
    // was painted again.
    b.Panel->Repaint();
    const QImage later = b.Panel->SnapshotImage()->getPicture()->Image();
    // shot is a copy by value and keeps the old pixels, so an image that was not renewed would
    // compare equal here.
    ASSERT_NE(later, shot);
    for (int y = 1; y < 400; y += 7)
        for (int x = 1; x < 600; x += 7) ASSERT_EQ(later.pixel(x, y), b.Panel->Surface().pixel(x, y)) << x << "," << y;
}

// Counts the paint events of a widget and of its child widgets.
class PaintCounter : public QObject {
public:
    int Paints = 0;
    // Returning false passes the event on, so the widgets paint as usual and are merely counted.
    bool eventFilter(QObject*, QEvent* Event) override {
        if (Event->type() == QEvent::Paint) ++Paints;
        return false;
    }
};

// A paint that changes a size or asks for another paint would keep the window busy for ever. The
// variable and the group box are there so that several kinds of child take part.
TEST(PackagePanel, ShownAndSettledItPaintsNoMoreWhileIdle) {
    Board b;
    b.Node("A", wfProcess, 20, 40);
    auto* var = new TVariable(b.Form.get());
    var->SetParent(b.Panel);
    var->SetBounds(200, 40, 78, 32);
    auto* group = new TGroupBox(b.Form.get());
    group->SetParent(b.Panel);
    group->SetBounds(300, 100, 150, 100);
    b.Form->SetBounds(0, 0, 640, 480);
    b.Form->Show();
    PaintCounter counter;
    for (QWidget* w : b.Form->Handle()->findChildren<QWidget*>()) w->installEventFilter(&counter);
    // findChildren does not include the widget it is called on, so the form's own handle gets its
    // filter separately.
    b.Form->Handle()->installEventFilter(&counter);
    // Keeps handling events until the time has passed. A single processEvents call returns once
    // nothing is pending and would miss a paint asked for by a timer a little later.
    auto idle = [](int MSecs) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < MSecs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QCoreApplication::sendPostedEvents();
        }
    };
    idle(300);  // settles: the first paints, sizes the paints asked for
    // Without a paint up to here, the zero expected at the end would prove nothing.
    ASSERT_GT(counter.Paints, 0) << "the window was painted";
    counter.Paints = 0;
    idle(500);
    EXPECT_EQ(counter.Paints, 0);
}

TEST(PackagePanel, DoubleClickTogglesAtRunTimeOnly) {
    for (bool designing : {false, true}) {
        Board b;
        b.Panel->SetDesigning(designing);
        b.Panel->DblClick();
        // The panel starts expanded. At run time the double click collapses it, giving false; in
        // the designer it stays true, so the expected value equals the flag itself.
        EXPECT_EQ(b.Panel->get_ShowProcessFlow(), designing);
    }
}

TEST(PackagePanel, DraggingOverThePanelAndDroppingOnIt) {
    Board b;
    auto* source = b.Node("S", wfProcess, 0, 0);
    b.Panel->SetDragRect(TRect(0, 0, 100, 70));
    // Starts as false, so the true checked below has to come from DragOver.
    bool accept = false;
    b.Panel->DragOver(source, 300, 200, dsDragMove, accept);
    EXPECT_TRUE(accept);
    // The 100 by 70 rectangle is centred on the pointer: 300 - 50 = 250 and 200 - 35 = 165, up to
    // 350 and 235. The drop then moves the node to that corner.
    EXPECT_EQ(b.Panel->DragRect(), TRect(250, 165, 350, 235));
    b.Panel->DragDrop(source, 300, 200);
    EXPECT_EQ(source->getLeft(), 250);
    EXPECT_EQ(source->getTop(), 165);
}

TEST(PackagePanel, TheEditorGetsThePreviewAndTheTarget) {
    Board b;
    // QPointers turn null when their object is destroyed, which is how the test sees below that
    // the opener has freed the dialog.
    QPointer<TForm> dialog;
    QPointer<TImage> preview;
    TComponent* edited = nullptr;
    // The factory hands the form over to the opener through the unique_ptr, so the test keeps no
    // ownership, merely the two watching pointers.
    SetEditorFactory(EditorKind::PackagePanel, [&](TComponent* Edited) {
        edited = Edited;
        auto form = std::make_unique<TForm>();
        dialog = form.get();
        preview = new TImage(form.get());
        preview->setName("Image1");
        preview->SetParent(form.get());
        return form;
    });
    fw::ScriptedDialogs dialogs;
    QSize previewSize;
    // Runs while the dialog is open. The size must be taken here: the preview is filled by then,
    // and it is gone once the dialog closes.
    dialogs->AnswerModal([&](TForm*) {
        previewSize = preview->getPicture()->Image().size();
        return mrOk;
    });
    // Returns after the scripted dialog has been answered, so the checks can follow directly.
    b.Panel->MouseDown(mbRight, {}, 10, 10);
    EXPECT_EQ(edited, b.Panel);
    EXPECT_EQ(previewSize, QSize(600, 400));
    EXPECT_TRUE(dialog.isNull());
    // The factory outlives this test and its lambda refers to local variables, so it has to be
    // removed before they go out of scope.
    SetEditorFactory(EditorKind::PackagePanel, {});
}
