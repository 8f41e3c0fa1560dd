// The main window offscreen: the palette, links, undo and redo of every kind of
// edit, saving and reopening, malformed files, the inspector, runs and prompts.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUndoStack>

#include "classmodel/UVisualClass.h"
#include "datacontrols/TarvelDBGrid.h"
#include "datacontrols/TarvelDBNavigator.h"
#include "filedata/UTarvelDataSet.h"
#include "filedata/WarpField.h"
#include "flow/PackagePanel.h"
#include "flow/PreviewPassword.h"
#include "flow/Variable.h"
#include "framework/stream/FormWriter.h"
#include "studio/ComponentPalette.h"
#include "studio/Document.h"
#include "studio/MainWindow.h"
#include "studio/PaletteIcons.h"
#include "studio/PropertyPane.h"
#include "tests/studio/StudioFixture.h"

using namespace studiotest;
using studio::MainWindow;

namespace {

// Fixture for the main-window tests: each test gets its own window, an empty recent-files list, no
// leftover example copies and a temporary folder for what it saves. The helpers go through the
// window's current document, so a test can open or replace documents and still use them.
class StudioWindow : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureStudio();
        // Test mode must be on before ExampleCopies() is called below: it redirects the writable
        // locations, and without it the recursive delete would hit the user's real example copies
        // and their records.
        QStandardPaths::setTestModeEnabled(true);
        QSettings().remove(QStringLiteral("recentFiles"));
        ExampleCopies().removeRecursively();
        // Built last, so the window starts from the cleared settings and with no example copies on
        // disk.
        Window = std::make_unique<MainWindow>();
    }
    void TearDown() override {
        // The window goes first, so anything it stores in the recent-files list up to its end is
        // removed by the next line.
        Window.reset();
        QSettings().remove(QStringLiteral("recentFiles"));
    }
    // Works the path out at each call, so it follows the test mode that SetUp turns on.
    static QDir ExampleCopies() {
        return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/examples"));
    }
    // Asks the window each time instead of keeping a pointer, because New and opening a file
    // change which form is current.
    TForm* Doc() const { return Window->Document(); }
    // The whole form as stored text. Tests compare two of these strings to tell whether any stored
    // property, link or element differs.
    QString Text() const { return fw::WriteForm(Doc()); }
    // Looks a component up by name and casts it. The result is null both when the name is missing
    // and when the component is not a T, so a null check alone does not tell the two apart.
    template <class T = TControl>
    T* Find(const QString& Name) const {
        return qobject_cast<T*>(Doc()->FindComponent(Name));
    }
    // Adds an element by its palette caption and returns the control. The component's name need
    // not follow the caption: "Decision" gives Decision1, but "Class box" gives VisualClass1.
    TControl* Add(const QString& Caption) { return Window->AddFromPalette(EntryOf(Caption)); }
    QString Path(const QString& Name) const { return Dir.filePath(Name); }

    QTemporaryDir Dir;
    std::unique_ptr<MainWindow> Window;
};

}  // namespace

TEST_F(StudioWindow, PaletteOffersEveryElementWithItsOwnIcon) {
    const auto& entries = studio::PaletteEntries();
    ASSERT_EQ(entries.size(), 28u);
    // The palette lists the flow entries first and the component entries after them. The row
    // arithmetic in both loops below depends on that order.
    ASSERT_EQ(Window->Palette()->count(), static_cast<int>(28 + studio::ComponentEntries().size()));
    QList<QImage> images;
    for (const auto& e : entries) {
        SCOPED_TRACE(e.Caption.toStdString());
        const QImage image = studio::PaletteImage(e);
        ASSERT_FALSE(image.isNull());
        bool drawn = false;  // an icon with nothing on it gives the user nothing to find
        for (int y = 0; y < image.height() && !drawn; ++y)
            for (int x = 0; x < image.width() && !drawn; ++x) drawn = qAlpha(image.pixel(x, y)) != 0;
        EXPECT_TRUE(drawn);
        // The image is appended only after this check, so images.size() is still the index of the
        // current entry and therefore its palette row.
        EXPECT_FALSE(Window->Palette()->item(static_cast<int>(images.size()))->icon().isNull());
        images << image;
    }
    // The symbols differ: start, decision and document are not drawn alike.
    EXPECT_NE(images[uwf::wfStart], images[uwf::wfDecision]);
    // The list is indexed by flow type, which picks the right pictures only while the palette
    // starts with the flow types in the order of their enum values.
    EXPECT_NE(images[uwf::wfDecision], images[uwf::wfDocument]);
    // A component's picture, drawn when first asked for, at its size and smaller.
    const auto& components = studio::ComponentEntries();
    for (size_t i = 0; i < components.size(); ++i) {
        SCOPED_TRACE(components[i].Caption.toStdString());
        // Component rows start after the flow entries: with 28 of those, component 0 is at row 28.
        const QIcon icon = Window->Palette()->item(static_cast<int>(entries.size() + i))->icon();
        // A request larger than the picture is not scaled up: 200 by 200 still gives 80 by 56. A
        // smaller one keeps the proportions: for 40 by 40 the width halves to 40 and the height to
        // 28.
        EXPECT_EQ(icon.actualSize(QSize(200, 200)), QSize(80, 56));
        EXPECT_EQ(icon.actualSize(QSize(40, 40)), QSize(40, 28));
        const QImage image = icon.pixmap(QSize(80, 56)).toImage();
        // Asserted, so the pixel scan below runs on a picture of the expected size.
        ASSERT_EQ(image.size(), QSize(80, 56));
        bool drawn = false;
        for (int y = 0; y < image.height() && !drawn; ++y)
            for (int x = 0; x < image.width() && !drawn; ++x) drawn = qAlpha(image.pixel(x, y)) != 0;
        EXPECT_TRUE(drawn);
    }
}

TEST_F(StudioWindow, ClickingThePaletteAddsElementsWithUniqueNames) {
    QListWidget* palette = Window->Palette();
    // Emitting the list's own signal takes the path of a real click, through the window's
    // connection to the palette, where Add() calls AddFromPalette directly.
    emit palette->itemClicked(palette->item(EntryOf(QStringLiteral("Decision"))));
    emit palette->itemClicked(palette->item(EntryOf(QStringLiteral("Decision"))));
    emit palette->itemClicked(palette->item(EntryOf(QStringLiteral("Variable"))));
    emit palette->itemClicked(palette->item(EntryOf(QStringLiteral("Class box"))));
    auto* first = Find<TWorkFlowOBJ>(QStringLiteral("Decision1"));
    auto* second = Find<TWorkFlowOBJ>(QStringLiteral("Decision2"));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->get_WorkFlowType(), uwf::wfDecision);
    // A second element of the same kind must not land exactly on the first, where it would hide
    // it.
    EXPECT_NE(first->getLeft(), second->getLeft());
    EXPECT_NE(Find<TVariable>(QStringLiteral("Variable1")), nullptr);
    EXPECT_NE(Doc()->FindComponent(QStringLiteral("VisualClass1")), nullptr);
    // The element added last becomes the selection.
    EXPECT_EQ(Window->Selected(), Doc()->FindComponent(QStringLiteral("VisualClass1")));
    // Four clicks make four undo steps, one for each element.
    EXPECT_EQ(Window->UndoStack()->count(), 4);
    EXPECT_TRUE(Window->IsModified());
}

TEST_F(StudioWindow, LinksFollowTheRulesAndSayWhyTheyAreRefused) {
    TControl* start = Add(QStringLiteral("Start"));
    TControl* decision = Add(QStringLiteral("Decision"));
    TControl* variable = Add(QStringLiteral("Variable"));
    // One attempted link and the expected answer, where an empty Refusal means the link is
    // accepted. The cases run in order on one document, so the first two links are in place while
    // the later ones are refused.
    struct Case {
        TControl* From;
        TControl* To;
        TWorkFlowOBJ::LinkKind Kind;
        QString Refusal;
    } cases[] = {
        {start, decision, TWorkFlowOBJ::lkNext, ""},
        {decision, start, TWorkFlowOBJ::lkTrue, ""},
        {decision, start, TWorkFlowOBJ::lkNext, "Decision1 is a decision: it has only True and False links, not Next"},
        {start, decision, TWorkFlowOBJ::lkFalse, "Only a decision has False links; Start1 is not one"},
        {start, start, TWorkFlowOBJ::lkExcept, "A flow object cannot be linked to itself"},
        {start, variable, TWorkFlowOBJ::lkFinally, "A link ends at a flow object"},
        {variable, start, TWorkFlowOBJ::lkNext, "A link starts at a flow object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Refusal.toStdString());
        // The link kind is state of the window, not an argument of LinkElements, so it has to be
        // set before each attempt.
        Window->SetLinkKind(c.Kind);
        EXPECT_EQ(Window->LinkElements(c.From, c.To), c.Refusal);
        if (!c.Refusal.isEmpty()) {
            // A refusal is returned to the caller and also shown in the status bar. Accepted links
            // make no claim about the status text.
            EXPECT_EQ(Window->StatusText(), c.Refusal);
        }
    }
    auto* s = qobject_cast<TWorkFlowOBJ*>(start);
    auto* d = qobject_cast<TWorkFlowOBJ*>(decision);
    // The refused attempts must leave the two accepted links as they were, and the refused
    // self-link must not have set Except.
    EXPECT_EQ(s->get_workflow_Next(), d);
    EXPECT_EQ(d->get_workflow_True(), s);
    EXPECT_EQ(s->get_workflow_Except(), nullptr);
}

TEST_F(StudioWindow, EveryKindOfEditUndoesAndRedoes) {
    QUndoStack* undo = Window->UndoStack();
    // Taken before the first edit, as the state that undoing everything must reach at the end.
    const QString empty = Text();
    Add(QStringLiteral("Start"));
    Add(QStringLiteral("Process"));
    Window->SetLinkKind(TWorkFlowOBJ::lkNext);
    ASSERT_EQ(Window->LinkElements(Find(QStringLiteral("Start1")), Find(QStringLiteral("Process1"))), QString());
    const QString linked = Text();

    // Each edit, then what undo must bring back and redo must redo.
    struct Step {
        // Edit makes the change and Done tells whether it is in effect. Both find their elements
        // by name at each call, because an element can be deleted and brought back between calls
        // and a kept pointer might no longer be valid.
        const char* Label;
        std::function<void()> Edit;
        std::function<bool()> Done;
    } steps[] = {
        {"move",
         [&] {
             // Setting bounds directly on the control records nothing, so Commit has to follow to
             // make the undo step. SetProperty and DeleteSelected in the other cases need no such
             // call.
             Find(QStringLiteral("Process1"))->SetBounds(300, 200, 100, 70);
             Window->Commit(QStringLiteral("Move"));
         },
         [&] { return Find(QStringLiteral("Process1"))->getLeft() == 300; }},
        {"resize",
         [&] { Window->SetProperty(Find(QStringLiteral("Process1")), QStringLiteral("Width"), QStringLiteral("160")); },
         [&] { return Find(QStringLiteral("Process1"))->getWidth() == 160; }},
        {"property",
         [&] {
             Window->SetProperty(Find(QStringLiteral("Process1")), QStringLiteral("_Color"), QStringLiteral("clRed"));
         },
         [&] { return Find<TWorkFlowOBJ>(QStringLiteral("Process1"))->get_Color() == clRed; }},
        {"delete",
         [&] {
             Window->Select(Find(QStringLiteral("Process1")));
             Window->DeleteSelected();
         },
         [&] {
             // Gone, and the link to it cut.
             return !Find(QStringLiteral("Process1")) &&
                    Find<TWorkFlowOBJ>(QStringLiteral("Start1"))->get_workflow_Next() == nullptr;
         }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.Label);
        // The steps build on each other: each one ends redone, so this text already holds the
        // edits before it, and the delete works on a node that has been moved, resized and
        // coloured.
        const QString before = Text();
        s.Edit();
        ASSERT_TRUE(s.Done());
        const QString after = Text();
        // Without a difference in the text, the comparisons after undo and redo would pass while
        // proving nothing.
        ASSERT_NE(before, after);
        undo->undo();
        EXPECT_EQ(Text(), before);
        // Done is asked as well as the text, so the live objects are checked and not only what
        // they are written out as.
        EXPECT_FALSE(s.Done());
        undo->redo();
        EXPECT_EQ(Text(), after);
        EXPECT_TRUE(s.Done());
    }
    // The link and the adds undo too, back to the empty document.
    while (undo->canUndo() && Text() != linked) undo->undo();
    EXPECT_EQ(Text(), linked);
    // Three steps remain below the linked state: this one takes back the link, and the two further
    // down take back Process1 and then Start1.
    undo->undo();
    EXPECT_EQ(Find<TWorkFlowOBJ>(QStringLiteral("Start1"))->get_workflow_Next(), nullptr);
    undo->undo();
    undo->undo();
    EXPECT_EQ(Text(), empty);
    // Undoing to the starting point also clears the modified state, so no save prompt would be
    // due.
    EXPECT_FALSE(Window->IsModified());
}

TEST_F(StudioWindow, UndoAndRedoKeysAreTheSameOnEveryDesktop) {
    // Ctrl+Z and Ctrl+Y whatever key scheme the desktop has; the desktop's own keys as well.
    const QList<QKeySequence> undo = Window->Action(QStringLiteral("Undo"))->shortcuts();
    const QList<QKeySequence> redo = Window->Action(QStringLiteral("Redo"))->shortcuts();
    // The lists are tested for membership, not for order or length, so a desktop may contribute
    // further keys.
    EXPECT_TRUE(undo.contains(QKeySequence(Qt::CTRL | Qt::Key_Z)));
    EXPECT_TRUE(redo.contains(QKeySequence(Qt::CTRL | Qt::Key_Y)));
    // The platform's own Redo keys vary, for example Ctrl+Shift+Z on some desktops, so they are
    // asked for here instead of being written out.
    for (const QKeySequence& k : QKeySequence::keyBindings(QKeySequence::Redo))
        EXPECT_TRUE(redo.contains(k)) << k.toString().toStdString();
}

TEST_F(StudioWindow, SavedDocumentsReopenToTheSameForm) {
    Add(QStringLiteral("Start"));
    Add(QStringLiteral("Tape"));
    Add(QStringLiteral("Variable"));
    Window->LinkElements(Find(QStringLiteral("Start1")), Find(QStringLiteral("Tape1")));
    const QString saved = Text();
    fw::ScriptedDialogs dialogs;
    // The answer has no extension on purpose: the window is expected to add .dfm, as the file name
    // check after saving shows.
    dialogs->AnswerFile(Path(QStringLiteral("doc")));
    ASSERT_TRUE(Window->SaveAs());
    EXPECT_EQ(Window->FileName(), Path(QStringLiteral("doc.dfm")));
    EXPECT_FALSE(Window->IsModified());
    // The document was just saved, so replacing it loses nothing. It also makes sure that the form
    // compared below was read from the file and is not the one still in memory.
    Window->NewDocument();
    ASSERT_TRUE(Window->OpenFile(Path(QStringLiteral("doc.dfm"))));
    EXPECT_EQ(Text(), saved);
    EXPECT_EQ(Window->RecentFiles().value(0), Path(QStringLiteral("doc.dfm")));
    // The link must point at the Tape1 of the reopened form, so it is compared as an object and
    // not just as text.
    EXPECT_EQ(Find<TWorkFlowOBJ>(QStringLiteral("Start1"))->get_workflow_Next(), Find(QStringLiteral("Tape1")));
}

TEST_F(StudioWindow, AMalformedFileIsRefusedWithLineAndColumnAndTheDocumentStays) {
    Add(QStringLiteral("Start"));
    TForm* before = Doc();
    const QString text = Text();
    const QString broken = Path(QStringLiteral("broken.dfm"));
    {
        // The inner block closes the file, and so flushes it, before the window reads it.
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("object Form1: TStudioForm\n  object P: TPackagePanel\n    Left = 'x'\n  end\nend\n");
    }
    fw::ScriptedDialogs dialogs;
    // The error message is a dialog too, so it needs an answer queued before the file is opened.
    dialogs->Answer(mrOk);
    EXPECT_FALSE(Window->OpenFile(broken));
    // Asserted before the first entry is read, since indexing an empty list would be undefined.
    ASSERT_EQ(dialogs->Asks().size(), 1u);
    EXPECT_TRUE(dialogs->Asks()[0].Text.contains(QLatin1String("Line 3, column")))
        << dialogs->Asks()[0].Text.toStdString();
    // The same form object must still be there, not an equal one: a failed open must not replace
    // the document.
    EXPECT_EQ(Doc(), before);
    EXPECT_EQ(Text(), text);
    // A file that could not be opened does not enter the recent list, which SetUp left empty.
    EXPECT_TRUE(Window->RecentFiles().isEmpty());
}

TEST_F(StudioWindow, AClassBoxWhoseInstanceFileIsOutsideTheFolderIsRefusedUnlessTheUserAllows) {
    // The document lies one folder down, so '../Car' in its class box leads to Car.XDB in the
    // temporary folder itself, just outside the document's own folder.
    ASSERT_TRUE(QDir(Dir.path()).mkpath(QStringLiteral("doc")));
    const QString doc = Path(QStringLiteral("doc/classes.dfm"));
    const QString outside = Path(QStringLiteral("Car.XDB"));
    {
        QFile f(doc);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(
            "object Form1: TStudioForm\n  object PackagePanel1: TPackagePanel\n    Width = 400\n"
            "    Height = 300\n    object VisualClass1: TVisualClass\n      _Class_Name = 'Car'\n"
            "      _Class_Desc = '../Car'\n      _WorkWithInstance = True\n    end\n  end\nend\n");
    }
    TForm* before = Doc();
    fw::ScriptedDialogs dialogs;
    // Answers are used in the order given: No to the question about the outside file, then OK to
    // the message that the document was refused.
    dialogs->Answer(mrNo).Answer(mrOk);
    EXPECT_FALSE(Window->OpenFile(doc));
    ASSERT_EQ(dialogs->Asks().size(), 2u);
    // The question must show the resolved path, so the user sees which file is meant and not only
    // '../Car'.
    EXPECT_TRUE(dialogs->Asks()[0].Text.contains(outside)) << dialogs->Asks()[0].Text.toStdString();
    const QString refusal = dialogs->Asks()[1].Text;
    EXPECT_TRUE(refusal.contains(QLatin1String("Class box VisualClass1")) &&
                refusal.contains(QLatin1String("outside the document's folder")))
        << refusal.toStdString();
    EXPECT_EQ(Doc(), before);
    // Refusing must come before the instance file is created, not after.
    EXPECT_FALSE(QFile::exists(outside));

    dialogs->Answer(mrYes);
    ASSERT_TRUE(Window->OpenFile(doc));
    // The list of asks keeps growing, so 3 means just one more dialog: the question is put again
    // despite the earlier No, and after Yes no message follows.
    EXPECT_EQ(dialogs->Asks().size(), 3u);
    EXPECT_TRUE(QFile::exists(outside));
    auto* box = Find<TVisualClass>(QStringLiteral("VisualClass1"));
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->Instance(), nullptr);
    EXPECT_TRUE(box->Instance()->get_Active());
}

TEST_F(StudioWindow, ComingBackFromAModalWindowRecordsItsChangesAndOnlyThen) {
    auto* node = qobject_cast<TWorkFlowOBJ*>(Add(QStringLiteral("Process")));
    ASSERT_NE(node, nullptr);
    const int steps = Window->UndoStack()->count();
    // Plays the window losing and regaining activation. The modal widget has to be visible when
    // the deactivation arrives and hidden before the activation, as with a real modal editor. The
    // events are sent directly, so the offscreen platform need not produce them, and processEvents
    // then runs whatever was queued.
    auto activation = [this](bool Modal) {
        QWidget modal;
        if (Modal) {
            modal.setWindowModality(Qt::ApplicationModal);
            modal.show();
        }
        QEvent away(QEvent::WindowDeactivate);
        QCoreApplication::sendEvent(Window.get(), &away);
        modal.hide();
        QEvent back(QEvent::WindowActivate);
        QCoreApplication::sendEvent(Window.get(), &back);
        QCoreApplication::processEvents();
    };
    // Changed by something else than a modal editor: each activation would
    // otherwise write the whole document out to look for changes.
    node->setLeft(node->getLeft() + 8);
    activation(false);
    EXPECT_EQ(Window->UndoStack()->count(), steps);
    // Changed while a modal editor was up: an undo step.
    activation(true);
    // The node is not moved again in between. The new step holds the same shift of 8 that the
    // first activation left unrecorded, so only the modal window makes the difference.
    EXPECT_EQ(Window->UndoStack()->count(), steps + 1);
}

TEST_F(StudioWindow, TheInspectorEditsPropertiesAsAStoredFormGivesThem) {
    auto* node = qobject_cast<TWorkFlowOBJ*>(Add(QStringLiteral("Process")));
    Add(QStringLiteral("Variable"));
    Window->Select(node);
    studio::Inspector* inspector = Window->PropertyInspector();
    // Stored order: the node's own properties follow the base ones.
    ASSERT_GE(inspector->RowOf(QStringLiteral("_WorkFlowType")), 0);
    EXPECT_LT(inspector->RowOf(QStringLiteral("_Color")), inspector->RowOf(QStringLiteral("_WorkFlowType")));
    EXPECT_LT(inspector->RowOf(QStringLiteral("_Line_Next_Color")),
              inspector->RowOf(QStringLiteral("_Condition_state")));

    // Column 1 holds the editor widget, whose type follows the property: a check box for a
    // Boolean, a combo box for an enumeration or a component reference, and a button for a colour.
    auto* pause = qobject_cast<QCheckBox*>(inspector->cellWidget(inspector->RowOf(QStringLiteral("_Pause")), 1));
    ASSERT_NE(pause, nullptr);
    pause->setChecked(true);
    EXPECT_TRUE(node->get_Pause());

    auto* style = qobject_cast<QComboBox*>(inspector->cellWidget(inspector->RowOf(QStringLiteral("_WorkFlowType")), 1));
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->count(), 23);
    // Edit returns an empty string on success and the reason on failure, so comparing with
    // QString() means the value was accepted.
    EXPECT_EQ(inspector->Edit(QStringLiteral("_WorkFlowType"), QStringLiteral("wfDecision")), QString());
    EXPECT_EQ(node->get_WorkFlowType(), uwf::wfDecision);
    QCoreApplication::processEvents();  // the rows are shown again

    auto* condition =
        qobject_cast<QComboBox*>(inspector->cellWidget(inspector->RowOf(QStringLiteral("_Condition_Variable")), 1));
    ASSERT_NE(condition, nullptr);
    EXPECT_EQ(condition->count(), 2);  // none, Variable1
    EXPECT_EQ(inspector->Edit(QStringLiteral("_Condition_Variable"), QStringLiteral("Variable1")), QString());
    EXPECT_EQ(node->get_Condition_Variable(), Find(QStringLiteral("Variable1")));
    // An empty value clears a component reference, like choosing the blank entry in the list.
    EXPECT_EQ(inspector->Edit(QStringLiteral("_Condition_Variable"), QString()), QString());
    EXPECT_EQ(node->get_Condition_Variable(), nullptr);

    // The value is written in form text syntax: a string list in brackets, whose two quoted
    // strings become two lines.
    EXPECT_EQ(inspector->Edit(QStringLiteral("_PDL"), QStringLiteral("('next Variable1' 'inc Variable1')")), QString());
    EXPECT_EQ(node->get_PDL()->getStrings(), (QStringList{"next Variable1", "inc Variable1"}));
    // An event property takes the name of a handler, and the handler must really be connected
    // afterwards.
    EXPECT_EQ(inspector->Edit(QStringLiteral("OnFocus"), QStringLiteral("RunPDL")), QString());
    EXPECT_TRUE(node->OnFocus.Assigned());

    {
        fw::ScriptedDialogs dialogs;
        dialogs->AnswerColor(clYellow);
        // The edits above can make the inspector show its rows anew, so pending events are handled
        // before the colour button is fetched.
        QCoreApplication::processEvents();
        auto* colour = qobject_cast<QPushButton*>(inspector->cellWidget(inspector->RowOf(QStringLiteral("_Color")), 1));
        ASSERT_NE(colour, nullptr);
        colour->click();
        EXPECT_EQ(node->get_Color(), clYellow);
    }
    // A value the reader refuses changes nothing and says why.
    const QString before = Text();
    // The quotes make this a string where a number of milliseconds is expected, so the reader
    // rejects it.
    const QString error = inspector->Edit(QStringLiteral("_DelayMSecs"), QStringLiteral("'soon'"));
    EXPECT_TRUE(error.startsWith(QLatin1String("_DelayMSecs not set:"))) << error.toStdString();
    EXPECT_EQ(Text(), before);
    EXPECT_EQ(inspector->Edit(QStringLiteral("Name"), QStringLiteral("Check")), QString());
    EXPECT_EQ(node->getName(), QStringLiteral("Check"));
}

TEST_F(StudioWindow, TheInspectorSetsThePreviewPasswordAsAHash) {
    // Checked first because first() on an empty list is not allowed.
    ASSERT_FALSE(studio::Panels(Doc()).isEmpty());
    TPackagePanel* panel = studio::Panels(Doc()).first();
    ASSERT_NE(panel, nullptr);
    Window->Select(panel);
    studio::Inspector* inspector = Window->PropertyInspector();
    const int row = inspector->RowOf(QStringLiteral("_PreviewPassWord"));
    ASSERT_GE(row, 0);
    auto* edit = qobject_cast<QLineEdit*>(inspector->cellWidget(row, 1));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    // The apostrophe is also the character that delimits strings in form text, so this password
    // shows whether the value gets through unaltered. setText does not emit editingFinished, which
    // is why the signal is emitted by hand.
    edit->setText(QStringLiteral("it's secret"));
    emit edit->editingFinished();
    // What is stored must be recognisable as a hash and also match the typed password. Either
    // check alone would miss a hash of the wrong text or a password kept as typed.
    EXPECT_TRUE(uwf::IsPasswordHash(panel->get_PreviewPassWord())) << panel->get_PreviewPassWord().toStdString();
    EXPECT_TRUE(uwf::CheckPreviewPassword(panel->get_PreviewPassWord(), QStringLiteral("it's secret")));
    EXPECT_FALSE(panel->IsDesigning()) << "the panel is in the designer's hands only while it is set";
    // The plain password must not reach the saved file either. The search leaves out the
    // apostrophe, which may be written differently in form text.
    EXPECT_FALSE(Text().contains(QLatin1String("secret")));
}

TEST_F(StudioWindow, UnsavedChangesArePromptedBeforeTheyAreLost) {
    Add(QStringLiteral("Start"));
    fw::ScriptedDialogs dialogs;
    // Cancel must stop New altogether, so Start1 is still there. No, further down, lets New go on
    // and drops the changes.
    dialogs->Answer(mrCancel);
    Window->Action(QStringLiteral("New"))->trigger();
    EXPECT_NE(Find(QStringLiteral("Start1")), nullptr);
    dialogs->Answer(mrNo);
    Window->Action(QStringLiteral("New"))->trigger();
    EXPECT_EQ(Find(QStringLiteral("Start1")), nullptr);
    ASSERT_EQ(dialogs->Asks().size(), 2u);
    EXPECT_EQ(dialogs->Asks()[0].Text, QStringLiteral("Save the changes to Untitled?"));
    // Yes saves first, through the save dialog.
    Add(QStringLiteral("End"));
    // The new document was unmodified until End was added, so the question comes again. Yes uses
    // the first answer and the save dialog the second.
    dialogs->Answer(mrYes).AnswerFile(Path(QStringLiteral("kept.dfm")));
    Window->Action(QStringLiteral("New"))->trigger();
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("kept.dfm"))));
    // No answer may be left over: it would mean that one of the two dialogs never appeared.
    EXPECT_EQ(dialogs->Pending(), 0);
}

TEST_F(StudioWindow, RunsWriteTheVisitedNodesErrorsAndValuesToTheOutputPane) {
    QMenu* examples = Window->findChild<QMenu*>(QStringLiteral("ExamplesMenu"));
    ASSERT_NE(examples, nullptr);
    EXPECT_EQ(examples->actions().size(), 5);
    Window->Action(QStringLiteral("Example:order_error"))->trigger();
    ASSERT_TRUE(Window->FileName().endsWith(QLatin1String("order_error.dfm")));
    Window->Select(Find(QStringLiteral("Start")));
    Window->RunSelected(studio::RunMode::Plain);
    // The visited nodes are listed in order, an error gets a line starting with "!", and the
    // variables' values close the run. The error at Charge does not end the run, which goes on
    // through Notify and Release to Done.
    EXPECT_EQ(Window->Output()->toPlainText(),
              QStringLiteral("-- Run from Start\nStart\nCharge\n! Charge: Card declined\nNotify\nRelease\nDone\n"
                             "Status = declined\nClosed = True"));
    EXPECT_FALSE(Window->IsModified());  // a run is not an edit

    // Trace asks before each node; No at the second stops there. The run starts
    // from the design as it was: the first run's values went with it.
    Window->Output()->clear();
    fw::ScriptedDialogs dialogs;
    dialogs->Answer(mrYes).Answer(mrNo);
    Window->RunSelected(studio::RunMode::Trace);
    // Charge is listed although the answer there was No, but Status is still "new", so the node
    // itself did not run.
    EXPECT_EQ(Window->Output()->toPlainText(),
              QStringLiteral("-- Trace from Start\nStart\nCharge\nStatus = new\nClosed = False"));
    ASSERT_EQ(dialogs->Asks().size(), 2u);
    EXPECT_EQ(dialogs->Asks()[1].Caption, QStringLiteral("TraceFlow !!"));
    // Tracing belongs to that one run and must not stay switched on in the panel, where it would
    // be saved with the document.
    EXPECT_FALSE(Find<TPackagePanel>(QStringLiteral("PackagePanel1"))->get_TraceProcessFlow());
}

TEST_F(StudioWindow, StepRunsOneNodeAndContinueGoesOnFromThere) {
    Window->Action(QStringLiteral("Example:approval"))->trigger();
    Window->Select(Find(QStringLiteral("Submit")));
    Window->StepRun();
    // The selection is not moved between the two calls: the second step goes on at the node where
    // the first one stopped.
    Window->StepRun();
    EXPECT_TRUE(Window->Action(QStringLiteral("Continue"))->isEnabled());
    Window->ContinueRun();
    // Values carry over from step to step. Review raises Rounds to 1, then Continue passes
    // Approved while Approvals is still False, goes back over Revise and Review for round 2, and
    // this time gets from Approved to Archive.
    EXPECT_EQ(Window->Output()->toPlainText(),
              QStringLiteral("-- Step Submit\nSubmit\n-- stopped at Submit; Continue goes on at Review\n"
                             "Approvals = False\nRounds = 0\n"
                             "-- Step Review\nReview\n-- stopped at Review; Continue goes on at Approved\n"
                             "Approvals = False\nRounds = 1\n"
                             "-- Continue at Approved\nApproved\nRevise\nReview\nApproved\nArchive\n"
                             "Approvals = True\nRounds = 2"));
    // The run has reached its end, so there is no node left to go on at.
    EXPECT_FALSE(Window->Action(QStringLiteral("Continue"))->isEnabled());
}

// Where no copy can be made, the shipped example is not opened in its place
// (its data file would be created beside it).
TEST_F(StudioWindow, AnExampleThatCannotBeCopiedIsNotOpenedWhereItIsShipped) {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Removes the whole data folder, which is the redirected test location because SetUp has
    // switched test mode on. The parent folder is then ensured, so that a file can be created
    // under the same name.
    QDir(data).removeRecursively();
    QDir().mkpath(QFileInfo(data).absolutePath());
    QFile blocker(data);  // a file where the data folder would be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // An empty result is how ExampleCopy reports that no copy could be made.
    EXPECT_EQ(studio::ExampleCopy(Example(QStringLiteral("data_form.dfm"))), QString());
    Window->Action(QStringLiteral("Example:data_form"))->trigger();
    EXPECT_NE(Window->FileName(), Example(QStringLiteral("data_form.dfm")));
    EXPECT_FALSE(QFile::exists(Example(QStringLiteral("orders.XDB"))));
    // The blocking file has to go, or later tests could not create the data folder: SetUp removes
    // only the examples folder inside it.
    QFile::remove(data);
}

TEST_F(StudioWindow, TheDataFormExampleOpensAsTheUsersCopyAndKeepsItsRecords) {
    Window->Action(QStringLiteral("Example:data_form"))->trigger();
    // The copy, not the shipped example: its data file is created beside it.
    const QString copy = ExampleCopies().filePath(QStringLiteral("data_form.dfm"));
    ASSERT_EQ(Window->FileName(), QFileInfo(copy).absoluteFilePath());
    auto* orders = qobject_cast<TTarvelDataSet*>(Doc()->FindComponent(QStringLiteral("Orders")));
    ASSERT_NE(orders, nullptr);
    ASSERT_TRUE(orders->getActive());
    EXPECT_TRUE(ExampleCopies().exists(QStringLiteral("orders.XDB")));
    EXPECT_FALSE(QFile::exists(Example(QStringLiteral("orders.XDB"))));
    // The data file is new, since SetUp deleted earlier copies. The count of 1 further down is
    // therefore the record added here.
    EXPECT_EQ(orders->RecordCount(), 0);

    // A click on one of the navigator's own buttons selects the navigator.
    auto* navigator = Find<TTarvelDBNavigator>(QStringLiteral("Navigator"));
    // Shown first, because the hit test below works with global screen positions of widgets that
    // must have been laid out.
    Window->show();
    TWinControl* insert = navigator->Button(TTarvelDBNavigator::nbAdd);
    const QPoint middle = insert->Handle()->mapToGlobal(QPoint(insert->getWidth() / 2, insert->getHeight() / 2));
    EXPECT_EQ(Window->ElementAt(middle), navigator);

    // An order added through the navigator.
    navigator->PressButton(TTarvelDBNavigator::nbAdd);
    // The fields are set between Add and Save: Add opens a new record, the values go into it, and
    // Save stores it.
    orders->FieldByName(QStringLiteral("OrderNo"))->setAsString(QStringLiteral("A001"));
    orders->FieldByName(QStringLiteral("Customer"))->setAsString(QStringLiteral("Lin"));
    navigator->PressButton(TTarvelDBNavigator::nbSave);
    EXPECT_EQ(orders->RecordCount(), 1);
    // The grid shows the new row without being told, through its connection to the data set.
    EXPECT_EQ(Find<TTarvelDBGrid>(QStringLiteral("Grid"))->RowCount(), 1);
    EXPECT_FALSE(Window->IsModified());  // records are data, not edits of the document

    // Opened again from the menu: the user's copy with its records.
    Window->NewDocument();
    Window->Action(QStringLiteral("Example:data_form"))->trigger();
    // The earlier pointer belonged to the document that NewDocument replaced, so the data set is
    // looked up again in the reopened form.
    orders = qobject_cast<TTarvelDataSet*>(Doc()->FindComponent(QStringLiteral("Orders")));
    ASSERT_NE(orders, nullptr);
    ASSERT_EQ(orders->RecordCount(), 1);
    EXPECT_EQ(orders->FieldByName(QStringLiteral("OrderNo"))->getAsString(), QStringLiteral("A001"));
}
