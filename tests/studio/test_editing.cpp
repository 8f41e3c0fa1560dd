// Editing in the main window offscreen: a click that is not an edit, the
// selection, the clipboard across documents, nudging, alignment, the snap grid,
// undo that keeps the view, and the inspector's scroll position.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUndoStack>
#include <functional>

#include "classmodel/UVisualClass.h"
#include "datacontrols/TarvelDBGrid.h"
#include "datacontrols/TarvelDBNavigator.h"
#include "filedata/UTarvelDataSet.h"
#include "filedata/WarpField.h"
#include "flow/PackagePanel.h"
#include "flow/Variable.h"
#include "framework/app/Dialogs.h"
#include "framework/stream/FormWriter.h"
#include "studio/Arrange.h"
#include "studio/Clipboard.h"
#include "studio/ComponentPalette.h"
#include "studio/Document.h"
#include "studio/DocumentView.h"
#include "studio/EditGesture.h"
#include "studio/MainWindow.h"
#include "studio/MemberEdit.h"
#include "studio/PropertyPane.h"
#include "studio/Recovery.h"
#include "studio/Selection.h"
#include "tests/studio/StudioFixture.h"

using namespace studiotest;
using studio::MainWindow;

namespace {

// Drives a main window built for each test through sent mouse and key events, its named actions
// and direct calls, then checks what the document, the selection and the undo stack became. Points
// are in the panel's own coordinates, and the whole form written as text serves as the measure of
// whether anything changed. Cases within a test often build on one another, so their order counts.
// Undoing a whole-document step or opening a file replaces the elements, so they are then looked
// up again by name instead of through pointers taken before.
class StudioEditing : public ::testing::Test {
protected:
    // The window is shown and the event queue run once before a test starts, so the layout work
    // that showing it posts is done before mouse points are mapped to the screen.
    void SetUp() override {
        EnsureStudio();
        // Set before the window is built, so that a standard path looked up from here on leads to
        // Qt's test locations and not to the user's own settings and data.
        QStandardPaths::setTestModeEnabled(true);
        Window = std::make_unique<MainWindow>();
        Window->show();
        QCoreApplication::processEvents();
    }
    // Destroys the window of the moment, which may be one the test put in place of the first. An
    // already empty pointer is fine here.
    void TearDown() override { Window.reset(); }

    // Asks the window each time instead of keeping the form, because opening a file puts another
    // form in place.
    TForm* Doc() const { return Window->Document(); }
    // Two equal texts mean the same elements in the same order with the same written properties,
    // which is how the tests show that nothing changed or that an undo was exact.
    QString Text() const { return fw::WriteForm(Doc()); }
    // Gives null both when no component has the name and when it is of another class, so a null
    // result proves absence only if T fits the component that was there.
    template <class T = TControl>
    T* Find(const QString& Name) const {
        return qobject_cast<T*>(Doc()->FindComponent(Name));
    }
    // Needs a document with at least one panel, as the first of the list is taken without a check.
    TPackagePanel* Panel() const { return studio::Panels(Doc()).first(); }
    // Goes the palette's way with no parent given. The window names the new element by its kind
    // and a number, such as Start1, and later lookups rely on these names.
    TControl* Add(const QString& Caption, QPoint At) { return Window->AddFromPalette(EntryOf(Caption), nullptr, At); }
    // Real mouse input on the panel's window, at a point of the panel.
    QWidget* PanelWidget() const { return Panel()->Handle(); }
    // The event goes straight to the panel's widget, with no search by Qt for a child under the
    // point, so the panel has to find the element itself. Sending is synchronous: the effects are
    // there when the call returns, apart from what the handlers post for later.
    void Send(QEvent::Type Type, QPoint At, Qt::MouseButton Button, Qt::MouseButtons Buttons,
              Qt::KeyboardModifiers Mods) {
        QMouseEvent e(Type, At, PanelWidget()->mapToGlobal(At), Button, Buttons, Mods);
        QApplication::sendEvent(PanelWidget(), &e);
    }
    // For a press, Qt's set of held buttons already includes the button that went down.
    void Press(QPoint At, Qt::KeyboardModifiers Mods = {}) {
        Send(QEvent::MouseButtonPress, At, Qt::LeftButton, Qt::LeftButton, Mods);
    }
    // For a release, the set of held buttons no longer includes the one let go, hence none here.
    void Release(QPoint At, Qt::KeyboardModifiers Mods = {}) {
        Send(QEvent::MouseButtonRelease, At, Qt::LeftButton, Qt::NoButton, Mods);
    }
    // A move has no button of its own; the left one in the held set is what makes it part of a
    // drag.
    void MoveTo(QPoint At) { Send(QEvent::MouseMove, At, Qt::NoButton, Qt::LeftButton, {}); }
    // Goes in four moves, so a test can tell one undo step per drag from one per move. Multiplying
    // before dividing makes the last move land exactly on To: from (45, 65) to (145, 95) the
    // points are (70, 73), (95, 80), (120, 88) and (145, 95), halves being rounded.
    void Drag(QPoint From, QPoint To) {
        Press(From);
        for (int i = 1; i <= 4; ++i) MoveTo(From + (To - From) * i / 4);
        Release(To);
    }
    // Sorted, so that a comparison does not depend on the order of selecting. Expected lists must
    // therefore be in alphabetical order too.
    QStringList SelectedNames() const {
        QStringList names;
        for (TControl* c : Window->SelectedControls()) names << c->getName();
        names.sort();
        return names;
    }
    QAction* Act(const char* Name) const { return Window->Action(QString::fromLatin1(Name)); }

    // The tests may reset it or put a new window in its place; pointers into the old window's
    // document are then dead.
    std::unique_ptr<MainWindow> Window;
};

}  // namespace

// Compares the document's text and the undo count around three gestures: a click, a tiny move and
// a real drag. The two elements overlap, so selecting the lower one would show in the text if it
// changed the stacking order.
TEST_F(StudioEditing, APlainClickSelectsAndChangesNothingButADragMovesOnce) {
    TControl* a = Add(QStringLiteral("Process"), QPoint(40, 60));
    TControl* b = Add(QStringLiteral("Decision"), QPoint(60, 80));  // overlaps a, above it
    // Saving gives an unmodified document to start from; without it the two additions would leave
    // it modified and the later checks of the modified mark would prove nothing.
    Window->SaveTo(QDir::temp().filePath(QStringLiteral("kv_click_test.dfm")));
    const QString saved = Text();
    const int steps = Window->UndoStack()->count();

    // A click on the part of a that b does not cover: selected, nothing else.
    Press(QPoint(45, 65));
    // The point (45, 65) lies 5 pixels inside a, whose corner is (40, 60), and left of b, which
    // starts at x = 60, so only a can be hit.
    Release(QPoint(45, 65));
    QCoreApplication::processEvents();
    EXPECT_EQ(Window->Selected(), a);
    EXPECT_EQ(Text(), saved);  // not brought to the front: the file's order stays
    EXPECT_EQ(Window->UndoStack()->count(), steps);
    EXPECT_FALSE(Window->IsModified());
    EXPECT_FALSE(Window->windowTitle().contains(u'*'));

    // A move shorter than the drag distance is a click too.
    Press(QPoint(45, 65));
    MoveTo(QPoint(46, 66));
    Release(QPoint(46, 66));
    EXPECT_EQ(Text(), saved);

    // A drag moves the element by the mouse's way, the grabbed point staying under it.
    Drag(QPoint(45, 65), QPoint(145, 95));
    // The grab was at (5, 5) within the element, so with the mouse at (145, 95) the corner is at
    // (140, 90).
    EXPECT_EQ(studio::BoundsOf(a).topLeft(), QPoint(140, 90));
    EXPECT_EQ(studio::BoundsOf(b).topLeft(), QPoint(60, 80));
    // One step, although the drag arrived as four moves.
    EXPECT_EQ(Window->UndoStack()->count(), steps + 1);
    EXPECT_TRUE(Window->IsModified());
    // The file lies in the shared temporary folder, which nothing clears at the end of the test.
    QFile::remove(QDir::temp().filePath(QStringLiteral("kv_click_test.dfm")));
}

// Runs a chain of selection gestures, then uses the selection of all three elements for a joint
// move, a joint property edit and a joint delete, each of which must be one undo step.
TEST_F(StudioEditing, SelectionByClicksRubberBandAndSelectAllMovesDeletesAndEditsTogether) {
    Add(QStringLiteral("Start"), QPoint(20, 40));
    Add(QStringLiteral("Process"), QPoint(200, 40));
    Add(QStringLiteral("Variable"), QPoint(400, 300));
    TControl* start = Find(QStringLiteral("Start1"));
    TControl* process = Find(QStringLiteral("Process1"));
    TControl* variable = Find(QStringLiteral("Variable1"));

    // The cases run in order on the same window, and Selected is the outcome of all of them so
    // far. The first ctrl-click adds Process1 to the Start1 left by the plain click; the second,
    // at the same point, takes it out again. Moving or removing a case changes what the next ones
    // should expect.
    struct Case {
        const char* What;
        std::function<void()> Do;
        QStringList Selected;
    } cases[] = {
        {"click", [&] { Press(QPoint(30, 50)), Release(QPoint(30, 50)); }, {"Start1"}},
        {"ctrl-click adds",
         [&] { Press(QPoint(210, 50), Qt::ControlModifier), Release(QPoint(210, 50), Qt::ControlModifier); },
         {"Process1", "Start1"}},
        {"shift-click adds",
         [&] { Press(QPoint(410, 310), Qt::ShiftModifier), Release(QPoint(410, 310), Qt::ShiftModifier); },
         {"Process1", "Start1", "Variable1"}},
        {"ctrl-click again takes out",
         [&] { Press(QPoint(210, 50), Qt::ControlModifier), Release(QPoint(210, 50), Qt::ControlModifier); },
         {"Start1", "Variable1"}},
        {"rubber band on the background", [&] { Drag(QPoint(10, 30), QPoint(320, 120)); }, {"Process1", "Start1"}},
        {"click on the background selects the panel",
         [&] { Press(QPoint(600, 450)), Release(QPoint(600, 450)); },
         {Panel()->getName()}},
        {"select all", [&] { Act("SelectAll")->trigger(); }, {"Process1", "Start1", "Variable1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        c.Do();
        // After the click on the background the panel itself is the selection, yet selecting all
        // gives the three elements without the panel.
        EXPECT_EQ(SelectedNames(), c.Selected);
    }
    // Read after the selection cases, so the counts below cover only the changes that follow.
    const int steps = Window->UndoStack()->count();

    // Dragging one of them moves them all, as one step.
    Drag(QPoint(30, 50), QPoint(40, 70));
    // The press falls on Start1, which is already selected, and must not reduce the selection to
    // it. The way is (10, 20), so (20, 40) becomes (30, 60), and the other two shift by the same
    // amount.
    EXPECT_EQ(studio::BoundsOf(start).topLeft(), QPoint(30, 60));
    EXPECT_EQ(studio::BoundsOf(process).topLeft(), QPoint(210, 60));
    EXPECT_EQ(studio::BoundsOf(variable).topLeft(), QPoint(410, 320));
    EXPECT_EQ(Window->UndoStack()->count(), steps + 1);

    // The inspector shows what they share and sets it on each.
    Window->SetSelection({start, process, variable}, start);
    studio::Inspector* inspector = Window->PropertyInspector();
    // The row has to exist before its hidden state says anything. A property not shared by the
    // whole selection keeps its row and is only hidden.
    ASSERT_GE(inspector->RowOf(QStringLiteral("_WorkFlowType")), 0);
    EXPECT_TRUE(inspector->isRowHidden(inspector->RowOf(QStringLiteral("_WorkFlowType"))));  // not a variable's
    EXPECT_TRUE(inspector->isRowHidden(inspector->RowOf(QStringLiteral("Name"))));
    EXPECT_FALSE(inspector->isRowHidden(inspector->RowOf(QStringLiteral("Width"))));
    // The result is the error text, so an empty string means that the value was accepted.
    EXPECT_EQ(inspector->Edit(QStringLiteral("Width"), QStringLiteral("120")), QString());
    for (TControl* c : {start, process, variable}) EXPECT_EQ(c->getWidth(), 120) << c->getName().toStdString();
    // The drag is one step and the edit is another, although the edit set the width of three
    // elements.
    EXPECT_EQ(Window->UndoStack()->count(), steps + 2);

    // Delete takes them all, one step that undoes at once.
    Act("Delete")->trigger();
    EXPECT_EQ(studio::FlowObjects(Doc()).size(), 0);
    EXPECT_EQ(studio::Variables(Doc()).size(), 0);
    // The deleted elements come back through the document, so from here on they are counted and
    // the earlier pointers are left alone.
    Window->UndoStack()->undo();
    // Start1 and Process1 count as flow objects, while the variable is kept in a list of its own.
    EXPECT_EQ(studio::FlowObjects(Doc()).size(), 2);
    EXPECT_EQ(studio::Variables(Doc()).size(), 1);
}

// Links three elements in a row, copies the first two, and pastes into a second window and then
// into the first. The names, links and positions of the pasted show what was carried over and what
// was made anew.
TEST_F(StudioEditing, CopyAndPasteKeepLinksBetweenTheCopiedGiveFreshNamesAndOffset) {
    Add(QStringLiteral("Start"), QPoint(20, 40));
    Add(QStringLiteral("Process"), QPoint(200, 40));
    Add(QStringLiteral("End"), QPoint(380, 40));
    // Chosen before linking, since LinkElements takes no kind of its own and sets the link the
    // window is currently on.
    Window->SetLinkKind(TWorkFlowOBJ::lkNext);
    ASSERT_EQ(Window->LinkElements(Find(QStringLiteral("Start1")), Find(QStringLiteral("Process1"))), QString());
    ASSERT_EQ(Window->LinkElements(Find(QStringLiteral("Process1")), Find(QStringLiteral("End1"))), QString());
    Window->SetSelection({Find(QStringLiteral("Start1")), Find(QStringLiteral("Process1"))});
    Act("Copy")->trigger();
    // Kept to show later that duplicating leaves the clipboard as it was.
    const QString clip = QApplication::clipboard()->text();
    EXPECT_TRUE(clip.startsWith(QLatin1String(studio::ClipboardRoot)));
    EXPECT_FALSE(clip.contains(QLatin1String("End1")));  // the link out of the copy is left out

    // Into another document that has a Start1 of its own.
    MainWindow other;
    // Takes the name Start1 in the second document, so the pasted Start1 must become Start2, while
    // the name Process1 is free there and stays.
    other.AddFromPalette(EntryOf(QStringLiteral("Start")), nullptr, QPoint(300, 300));
    const QList<TControl*> pasted = other.Paste();
    ASSERT_EQ(pasted.size(), 2);
    auto* start = qobject_cast<TWorkFlowOBJ*>(other.Document()->FindComponent(QStringLiteral("Start2")));
    auto* process = qobject_cast<TWorkFlowOBJ*>(other.Document()->FindComponent(QStringLiteral("Process1")));
    ASSERT_TRUE(start && process);
    // The link has to lead to the pasted Process1 of this document although its source was renamed
    // on the way.
    EXPECT_EQ(start->get_workflow_Next(), process);
    // In the source it led to End1, which was not copied, so it arrives empty and not as a link to
    // a missing name.
    EXPECT_EQ(process->get_workflow_Next(), nullptr);
    // The first paste lands 16 pixels right of and below the copied place: (20, 40) becomes (36,
    // 56).
    EXPECT_EQ(start->getLeft(), 20 + 16);
    EXPECT_EQ(start->getTop(), 40 + 16);
    EXPECT_EQ(other.SelectedControls().size(), 2);
    // One step for the added element and one for the paste as a whole, which is why a single undo
    // takes the pasted elements away.
    EXPECT_EQ(other.UndoStack()->count(), 2);
    other.UndoStack()->undo();
    EXPECT_EQ(other.Document()->FindComponent(QStringLiteral("Start2")), nullptr);

    // Into the same document, twice: each lands further off, with new names.
    Window->Paste();
    // The first paste here made Start2 and Process2 at an offset of 16; this one makes Start3 and
    // Process3 at 32.
    Window->Paste();
    auto* second = Find<TWorkFlowOBJ>(QStringLiteral("Start3"));
    ASSERT_TRUE(second);
    // The offset is 32 and not 48, so the earlier paste into the other window did not count
    // towards this window's offset.
    EXPECT_EQ(second->getLeft(), 20 + 32);
    EXPECT_EQ(second->get_workflow_Next(), Find(QStringLiteral("Process3")));
    // The originals must not be linked to one of the copies.
    EXPECT_EQ(Find<TWorkFlowOBJ>(QStringLiteral("Start1"))->get_workflow_Next(), Find(QStringLiteral("Process1")));

    // Cut takes them away; duplicate copies without the clipboard.
    Window->SetSelection({Find(QStringLiteral("End1"))});
    Act("Duplicate")->trigger();
    EXPECT_NE(Find(QStringLiteral("End2")), nullptr);
    // Duplicate made End2 without putting it on the clipboard, so the text is still that of the
    // earlier copy.
    EXPECT_EQ(QApplication::clipboard()->text(), clip);
    Window->SetSelection({Find(QStringLiteral("End2"))});
    Act("Cut")->trigger();
    EXPECT_EQ(Find(QStringLiteral("End2")), nullptr);
    // Unlike Duplicate, Cut does replace the clipboard's text.
    EXPECT_TRUE(QApplication::clipboard()->text().contains(QLatin1String("End2")));

    // Text that is not elements pastes nothing and says so.
    const QString before = Text();
    // Three ways to be wrong: plain text, a well-formed form of another kind, and text that opens
    // like a copy but breaks off inside an object. The last must not leave a half-pasted element
    // behind, which the comparison with the text taken before shows.
    for (const char* bad :
         {"hello", "object X: TForm\nend\n", "object KestrovaClipboard: TKestrovaClipboard\n  object"}) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(Window->PasteText(QString::fromLatin1(bad)).isEmpty());
        EXPECT_TRUE(Window->StatusText().startsWith(QLatin1String("Nothing pasted")));
        EXPECT_EQ(Text(), before);
    }
}

// Checks nudging through the actions, then alignment and spreading twice: first as plain functions
// on rectangles, where the numbers are easy to follow, then through the actions on real elements.
TEST_F(StudioEditing, ArrowsNudgeAndAlignmentAndSpreadingLineElementsUp) {
    TControl* a = Add(QStringLiteral("Process"), QPoint(20, 40));
    TControl* b = Add(QStringLiteral("Process"), QPoint(150, 90));
    TControl* c = Add(QStringLiteral("Process"), QPoint(400, 10));
    Window->SetSelection({a, b});
    // The far variants go 10 pixels, the others one.
    const struct {
        const char* Action;
        QPoint Moved;
    } nudges[] = {
        {"NudgeRight", {1, 0}}, {"NudgeLeft", {-1, 0}},     {"NudgeDown", {0, 1}},
        {"NudgeUp", {0, -1}},   {"NudgeRightFar", {10, 0}}, {"NudgeDownFar", {0, 10}},
    };
    for (const auto& n : nudges) {
        SCOPED_TRACE(n.Action);
        // Read anew for each nudge because the moves add up from one case to the next.
        const QPoint before = studio::BoundsOf(a).topLeft(), beforeB = studio::BoundsOf(b).topLeft();
        const int steps = Window->UndoStack()->count();
        Act(n.Action)->trigger();
        EXPECT_EQ(studio::BoundsOf(a).topLeft(), before + n.Moved);
        EXPECT_EQ(studio::BoundsOf(b).topLeft(), beforeB + n.Moved);
        // Each nudge is a step of its own; a run of them is not merged into one.
        EXPECT_EQ(Window->UndoStack()->count(), steps + 1);
    }
    // The arrows reach the nudge when the document view has the focus.
    EXPECT_EQ(Act("NudgeLeft")->shortcut(), QKeySequence(Qt::Key_Left));
    // With this context the shortcut works only while the widget holding the action, or a child of
    // it, has the focus, so the arrow keys stay free for moving the cursor in fields elsewhere in
    // the window.
    EXPECT_EQ(Act("NudgeLeft")->shortcutContext(), Qt::WidgetWithChildrenShortcut);

    // Alignment to the primary element (c, selected last).
    c->SetBounds(400, 10, 60, 30);
    const QList<QRect> rects{QRect(0, 0, 100, 70), QRect(200, 50, 40, 20), QRect(400, 10, 60, 30)};
    const QRect anchor = rects[2];
    // The anchor spans x 400 to 460 and y 10 to 40. Right: 460 - 100 = 360 and 460 - 40 = 420.
    // Bottom: 40 - 70 = -30 and 40 - 20 = 20. Horizontal centre: the middle is 430, so 430 - 50 =
    // 380 and 430 - 20 = 410. Vertical centre: the middle is 25, so 25 - 35 = -10 and 25 - 10 =
    // 15. Results above zero are not enforced.
    const struct {
        studio::Edge E;
        QList<QPoint> At;
    } aligns[] = {
        {studio::Edge::Left, {{400, 0}, {400, 50}, {400, 10}}},
        {studio::Edge::Right, {{360, 0}, {420, 50}, {400, 10}}},
        {studio::Edge::Top, {{0, 10}, {200, 10}, {400, 10}}},
        {studio::Edge::Bottom, {{0, -30}, {200, 20}, {400, 10}}},
        {studio::Edge::HorizontalCentre, {{380, 0}, {410, 50}, {400, 10}}},
        {studio::Edge::VerticalCentre, {{0, -10}, {200, 15}, {400, 10}}},
    };
    for (const auto& al : aligns) {
        SCOPED_TRACE(static_cast<int>(al.E));
        const QList<QRect> out = studio::Aligned(rects, anchor, al.E);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(out[i].topLeft(), al.At[i]);
            // Aligning moves rectangles and leaves their sizes as they are; the anchor, the third
            // one, stays in place too.
            EXPECT_EQ(out[i].size(), rects[i].size());
        }
    }
    // c is given as the primary element and so is the anchor. Its top is 10, which the other two
    // must take over.
    Window->SetSelection({a, b, c}, c);
    Act("AlignTop")->trigger();
    EXPECT_EQ(a->getTop(), 10);
    EXPECT_EQ(b->getTop(), 10);

    // Spreading: equal gaps between the outermost two, whatever the order given.
    const QList<QRect> row{QRect(300, 0, 50, 10), QRect(0, 0, 100, 10), QRect(40, 0, 20, 10), QRect(500, 0, 100, 10)};
    // The result keeps the order of the input, so index 1 is the leftmost rectangle, and the
    // places are worked out by position.
    const QList<QRect> spread = studio::Distributed(row, Qt::Horizontal);
    // 600 wide, 270 of rects: three gaps of 110.
    EXPECT_EQ(spread[1].x(), 0);
    // The first one ends at 100, and a gap of 110 follows.
    EXPECT_EQ(spread[2].x(), 210);
    // 210 plus its width of 20 plus the gap of 110. This one is 50 wide, so the next starts at 340
    // + 50 + 110 = 500, exactly where it was.
    EXPECT_EQ(spread[0].x(), 340);
    EXPECT_EQ(spread[3].x(), 500);
    // With only two rectangles there is nothing between the outermost, so they come back
    // unchanged.
    EXPECT_EQ(studio::Distributed(row.mid(0, 2), Qt::Horizontal), row.mid(0, 2));
    // The tops are 200, 210 and 500 with heights of 70. From 200 to 570 is 370, less 210 of
    // elements leaves 160, so two gaps of 80, and b goes to 200 + 70 + 80 = 350.
    a->SetBounds(0, 200, 100, 70);
    b->SetBounds(0, 210, 100, 70);
    c->SetBounds(0, 500, 100, 70);
    Window->SetSelection({a, b, c});
    Act("DistributeDown")->trigger();
    EXPECT_EQ(b->getTop(), 350);
}

// Checks the rounding on its own first, then that dragging and placing both use it, and that the
// grid's widget is there only while snapping is on.
TEST_F(StudioEditing, TheSnapGridPlacesMovesAndIsShown) {
    // Each coordinate goes to the nearest multiple of the size on its own: 13 to 10, 17 to 20. A
    // value halfway goes up, 15 to 20. Negative ones are rounded to the nearest as well, -4 to 0
    // and -6 to -10. A size of 0 leaves the point alone.
    const struct {
        QPoint In;
        int Size;
        QPoint Out;
    } snaps[] = {
        {{13, 17}, 10, {10, 20}}, {{15, 14}, 10, {20, 10}}, {{-4, -6}, 10, {0, -10}},
        {{13, 17}, 0, {13, 17}},  {{7, 9}, 8, {8, 8}},
    };
    for (const auto& s : snaps) EXPECT_EQ(studio::SnapToGrid(s.In, s.Size), s.Out) << s.In.x() << "," << s.In.y();

    // Placed before snapping is turned on, so it starts off the grid and the drag has something to
    // correct.
    TControl* a = Add(QStringLiteral("Process"), QPoint(21, 43));
    Act("SnapToGrid")->trigger();  // on, at the grid size of the settings (8 unless set)
    // Sets a size of the test's own, so the expected places do not hang on a stored setting.
    Window->SetSnapGrid(10);
    ASSERT_EQ(Window->SnapGrid(), 10);
    EXPECT_NE(Window->findChild<QWidget*>(QStringLiteral("SnapGrid")), nullptr);
    Drag(QPoint(30, 50), QPoint(64, 77));  // to 55, 70: the corner goes to the nearest point
    // It is the element's corner that snaps, not the mouse: (21, 43) plus the way of (34, 27) is
    // (55, 70), and 55, being halfway, goes up to 60.
    EXPECT_EQ(studio::BoundsOf(a).topLeft(), QPoint(60, 70));
    TControl* b = Window->AddFromPalette(EntryOf(QStringLiteral("Start")), nullptr, QPoint(33, 86));
    // Placing from the palette snaps too: 33 goes to 30 and 86 to 90.
    EXPECT_EQ(studio::BoundsOf(b).topLeft(), QPoint(30, 90));
    Window->SetSnapGrid(0);
    // No events are run in between, so the widget has to be gone by the time SetSnapGrid returns.
    EXPECT_EQ(Window->findChild<QWidget*>(QStringLiteral("SnapGrid")), nullptr);
}

// Uses a document far larger than the window, so that the scroll position means something, and
// follows it through undo, redo and panning. The last part checks the inspector's own scroll
// position in the same way.
TEST_F(StudioEditing, UndoKeepsTheViewAndSelectsWhatChangedAndTheInspectorKeepsItsPlace) {
    Window->SetProperty(Doc(), QStringLiteral("Width"), QStringLiteral("2400"));
    Window->SetProperty(Doc(), QStringLiteral("Height"), QStringLiteral("1800"));
    Window->SetProperty(Panel(), QStringLiteral("Width"), QStringLiteral("2300"));
    Window->SetProperty(Panel(), QStringLiteral("Height"), QStringLiteral("1700"));
    TControl* a = Add(QStringLiteral("Process"), QPoint(900, 700));
    Add(QStringLiteral("Start"), QPoint(100, 100));
    // Small enough that both scroll bars get a range; the events have to run before their limits
    // are read.
    Window->resize(700, 500);
    QCoreApplication::processEvents();
    auto* view = Window->findChild<studio::DocumentView*>();
    ASSERT_TRUE(view);
    // Every part of the document can be scrolled to.
    EXPECT_GE(view->horizontalScrollBar()->maximum() + view->viewport()->width(), 2400);
    // A bar's maximum plus the height of the viewport is the lowest point that can be brought into
    // view.
    EXPECT_GE(view->verticalScrollBar()->maximum() + view->viewport()->height(), 1800);
    view->horizontalScrollBar()->setValue(700);
    view->verticalScrollBar()->setValue(500);
    // SetBounds changes the element without recording anything; the Commit that follows turns the
    // change into an undo step.
    a->SetBounds(950, 720, a->getWidth(), a->getHeight());
    Window->Commit(QStringLiteral("Move"));
    // Selects something else on purpose, so that finding Process1 selected after the undo can only
    // come from the undo itself.
    Window->Select(Find(QStringLiteral("Start1")));
    Window->UndoStack()->undo();
    EXPECT_EQ(Find(QStringLiteral("Process1"))->getLeft(), 900);
    EXPECT_EQ(view->horizontalScrollBar()->value(), 700);
    EXPECT_EQ(view->verticalScrollBar()->value(), 500);
    EXPECT_EQ(Window->Selected(), Find(QStringLiteral("Process1")));
    // The same again before the redo, which must select the element it moves.
    Window->Select(Find(QStringLiteral("Start1")));
    Window->UndoStack()->redo();
    EXPECT_EQ(Window->Selected(), Find(QStringLiteral("Process1")));
    EXPECT_EQ(view->verticalScrollBar()->value(), 500);

    // Space and a left drag pan the view, as the middle button does; nothing moves.
    {
        // Process1 is at (950, 720) again after the redo, right where the press below lands, so a
        // press taken as a normal drag would move it and change this text.
        const QString before = Text();
        QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(view, &space);
        // The panel moves under the mouse as the view pans; the mouse's own way is on the screen.
        QWidget* w = PanelWidget();
        // Taken once, before the panning starts. Points are then fixed on the screen, and the
        // local position of each event is worked out from where the panel is at that moment; a
        // local point reused after a pan would count the view's movement as the mouse's.
        const QPoint origin = w->mapToGlobal(QPoint(0, 0));
        auto at = [&](QEvent::Type T, QPoint P, Qt::MouseButton B, Qt::MouseButtons Bs) {
            QMouseEvent e(T, w->mapFromGlobal(origin + P), origin + P, B, Bs, {});
            QApplication::sendEvent(w, &e);
        };
        at(QEvent::MouseButtonPress, QPoint(950, 720), Qt::LeftButton, Qt::LeftButton);
        at(QEvent::MouseMove, QPoint(925, 705), Qt::NoButton, Qt::LeftButton);
        at(QEvent::MouseMove, QPoint(900, 690), Qt::NoButton, Qt::LeftButton);
        at(QEvent::MouseButtonRelease, QPoint(900, 690), Qt::LeftButton, Qt::NoButton);
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(view, &up);
        // The mouse went 50 to the left and 30 up, so the view scrolls the other way: 700 + 50 =
        // 750 and 500 + 30 = 530.
        EXPECT_EQ(view->horizontalScrollBar()->value(), 750);
        EXPECT_EQ(view->verticalScrollBar()->value(), 530);
        EXPECT_EQ(Text(), before);
        at(QEvent::MouseButtonPress, QPoint(900, 700), Qt::MiddleButton, Qt::MiddleButton);
        at(QEvent::MouseMove, QPoint(930, 710), Qt::NoButton, Qt::MiddleButton);
        at(QEvent::MouseButtonRelease, QPoint(930, 710), Qt::MiddleButton, Qt::NoButton);
        // Now 30 to the right and 10 down: 750 - 30 = 720 and 530 - 10 = 520.
        EXPECT_EQ(view->horizontalScrollBar()->value(), 720);
        EXPECT_EQ(view->verticalScrollBar()->value(), 520);
        view->horizontalScrollBar()->setValue(700);
        view->verticalScrollBar()->setValue(500);
    }

    // The inspector stays where it was scrolled to after an edit.
    studio::Inspector* inspector = Window->PropertyInspector();
    // Made low so that the rows do not fit and there is something to scroll; the assertion on the
    // maximum guards this, as a bar without a range would stay put whatever the edit did.
    inspector->resize(inspector->width(), 200);
    QCoreApplication::processEvents();
    QScrollBar* bar = inspector->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    // Scrolled to the very end, since a jump to the top would go unnoticed if the bar were there
    // already.
    bar->setValue(bar->maximum());
    const int at = bar->value();
    EXPECT_EQ(inspector->Edit(QStringLiteral("_Color"), QStringLiteral("clRed")), QString());
    EXPECT_EQ(bar->value(), at);
}

// Writes the same drawing in three formats, for the whole form and for the panel alone, and reads
// each file back with Qt or by its bytes to check the size.
TEST_F(StudioEditing, ExportWritesPicturesThatReadBackAtTheWindowsSize) {
    Add(QStringLiteral("Decision"), QPoint(40, 60));
    QTemporaryDir dir;
    const QSize form(Doc()->getWidth(), Doc()->getHeight());
    const QSize panel(Panel()->getWidth(), Panel()->getHeight());
    // Both rounds write to the same three names, so the second also has to replace the files of
    // the first.
    for (const bool panelOnly : {false, true}) {
        const QSize want = panelOnly ? panel : form;
        SCOPED_TRACE(panelOnly ? "panel" : "document");
        const QString png = dir.filePath(QStringLiteral("a.png")), svg = dir.filePath(QStringLiteral("a.svg")),
                      pdf = dir.filePath(QStringLiteral("a.pdf"));
        ASSERT_TRUE(Window->ExportTo(png, panelOnly));
        const QImage image(png);
        EXPECT_EQ(image.size(), want);
        // The panel's silver shows where nothing else is drawn.
        const QPoint inPanel =
            panelOnly ? QPoint(panel.width() - 5, panel.height() - 5)
                      : QPoint(Panel()->getLeft() + panel.width() - 5, Panel()->getTop() + panel.height() - 5);
        // The point is 5 pixels in from the panel's lower right corner, away from the one element.
        // In the picture of the whole form the panel's own left and top are added to it.
        EXPECT_EQ(image.pixelColor(inPanel), QColor(0xC0, 0xC0, 0xC0));
        ASSERT_TRUE(Window->ExportTo(svg, panelOnly));
        QSvgRenderer renderer(svg);
        ASSERT_TRUE(renderer.isValid());
        // The drawing's units are the window's pixels.
        EXPECT_EQ(renderer.viewBox(), QRect(QPoint(0, 0), want));
        ASSERT_TRUE(Window->ExportTo(pdf, panelOnly));
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_TRUE(bytes.startsWith("%PDF"));
        // One page, the window's size in points at the screen's resolution.
        const double dpi = Doc()->Handle()->logicalDpiX();
        // Reads the page size out of the file's plain text: the two captures are the width and
        // height, the origin being 0 0.
        const QRegularExpression box(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"));
        // Latin-1 turns each byte into one character, so the binary parts of the file cannot upset
        // the search.
        const QRegularExpressionMatch m = box.match(QString::fromLatin1(bytes));
        ASSERT_TRUE(m.hasMatch());
        // A point is 1/72 inch, so 960 pixels at 96 per inch would be 720 points. One point of
        // tolerance allows for rounding the page size.
        EXPECT_NEAR(m.captured(1).toDouble(), want.width() * 72.0 / dpi, 1.0);
        EXPECT_NEAR(m.captured(2).toDouble(), want.height() * 72.0 / dpi, 1.0);
    }
    // A suffix of another format is refused, and the status line names those that work.
    EXPECT_FALSE(Window->ExportTo(dir.filePath(QStringLiteral("a.bmp"))));
    EXPECT_TRUE(Window->StatusText().contains(QLatin1String("PNG, SVG or PDF")));
    // Here the format is fine but the file cannot be written, which must come back as false too.
    EXPECT_FALSE(Window->ExportTo(QStringLiteral("/nonexistent-folder/a.png")));
}

// Imitates a crash by keeping the bytes of the recovery files, closing the window normally, which
// removes them, and writing them back. A new window then offers them, and both answers are tried.
TEST_F(StudioEditing, UnsavedChangesComeBackAfterACrash) {
    QTemporaryDir dir;
    // A folder of this test's own: test programs run side by side take slots too.
    qputenv("KV_STUDIO_RECOVERY", dir.filePath(QStringLiteral("recovery")).toUtf8());
    // Its destructor also runs when a failed assertion leaves the test early, so the variable
    // cannot leak into later tests.
    struct Unset {
        ~Unset() { qunsetenv("KV_STUDIO_RECOVERY"); }
    } unset;
    // The window from SetUp was built before the variable was set, so a new one is made that
    // starts out with the test's own folder.
    Window = std::make_unique<MainWindow>();
    const QString saved = dir.filePath(QStringLiteral("kept.dfm"));
    Add(QStringLiteral("Start"), QPoint(20, 40));
    ASSERT_TRUE(Window->SaveTo(saved));
    // Asked for after the variable is set, so it names the folder in the temporary directory.
    const QDir folder(studio::Recovery::DefaultFolder());
    const QStringList pattern{QStringLiteral("session-*.dfm*")};
    Window->Autosave();
    EXPECT_TRUE(folder.entryList(pattern, QDir::Files).isEmpty());  // nothing unsaved, nothing kept
    Add(QStringLiteral("Process"), QPoint(200, 40));
    Window->Autosave();
    // File names with their contents, read while the window is still alive because they vanish
    // when it closes.
    QHash<QString, QByteArray> kept;
    for (const QString& f : folder.entryList(pattern, QDir::Files)) {
        QFile file(folder.filePath(f));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        kept.insert(f, file.readAll());
    }
    ASSERT_EQ(kept.size(), 2);  // the form and the name of its file
    Window.reset();
    EXPECT_TRUE(folder.entryList(pattern, QDir::Files).isEmpty());  // a normal end keeps nothing
    // A crash leaves the files behind, and the slot's lock free.
    auto crash = [&] {
        // To be called only after the window is gone, when its slot is free and it can no longer
        // remove the files. A failed assertion in here leaves only the lambda, not the test.
        for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
            QFile file(folder.filePath(it.key()));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(it.value());
        }
    };
    crash();
    fw::ScriptedDialogs dialogs;
    // The answer is queued before the question is asked, since OfferRecovery puts the question and
    // waits for a reply within the call.
    dialogs->Answer(mrYes);
    Window = std::make_unique<MainWindow>();
    ASSERT_TRUE(Window->OfferRecovery());
    EXPECT_TRUE(dialogs->Asks().back().Text.contains(QLatin1String("kept.dfm")));
    EXPECT_NE(Find(QStringLiteral("Process1")), nullptr);
    // The recovered document belongs to the original file again and not to the recovery copy, so
    // saving goes where the user expects.
    EXPECT_EQ(Window->FileName(), QFileInfo(saved).absoluteFilePath());
    EXPECT_TRUE(Window->IsModified());
    // The recovered state lies as a step on top of the saved file's contents, which is why undoing
    // it gives an unmodified document.
    Window->UndoStack()->undo();  // back to the saved file
    EXPECT_EQ(Find(QStringLiteral("Process1")), nullptr);
    EXPECT_NE(Find(QStringLiteral("Start1")), nullptr);
    EXPECT_FALSE(Window->IsModified());

    // Declined: the kept changes go, and are not offered again.
    Window.reset();
    // The window was closed just before, so these files again look like those of a session that
    // broke off.
    crash();
    dialogs->Answer(mrNo);
    Window = std::make_unique<MainWindow>();
    EXPECT_FALSE(Window->OfferRecovery());
    EXPECT_EQ(Find(QStringLiteral("Process1")), nullptr);
    // The first refusal removed the kept files, so this call finds nothing to ask about.
    EXPECT_FALSE(Window->OfferRecovery());
    // Both queued answers were used, so the question was really put each time and did not fail
    // quietly.
    EXPECT_EQ(dialogs->Pending(), 0);
}

// Edits the rows of a class box the way a user does, through a double click and the editor that
// opens, and also directly through the window. It then checks that deleting a row leaves the box
// and the other row alone.
TEST_F(StudioEditing, ClassBoxMembersAreRenamedRetypedAndDeletedInPlace) {
    auto* box = qobject_cast<TVisualClass*>(Add(QStringLiteral("Class box"), QPoint(40, 40)));
    ASSERT_TRUE(box);
    // These properties act as commands: setting one to True adds a member, so the list gives two
    // properties and one method.
    for (const char* p : {"_AddProperty", "_AddProperty", "_AddMethod"})
        ASSERT_EQ(Window->SetProperty(box, QString::fromLatin1(p), QStringLiteral("True")), QString());
    Window->SetProperty(box, QStringLiteral("_ShowMethods"), QStringLiteral("True"));
    ASSERT_EQ(box->PropertyCount(), 2);
    ASSERT_EQ(box->MethodCount(), 1);
    TVisualProperty* first = box->PropertyByIndex(0);
    TVisualProperty* second = box->PropertyByIndex(1);
    // The rows need their places before the click point is taken from them.
    QCoreApplication::processEvents();

    // A double click on the second row opens its editor there.
    QWidget* boxWidget = box->Handle();
    // 5 pixels in from the left and half way down the second row, in the coordinates of the box.
    const QPoint row = QPoint(second->getLeft() + 5, second->getTop() + second->getHeight() / 2);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, row, boxWidget->mapToGlobal(row), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(boxWidget, &dbl);
    QCoreApplication::processEvents();
    auto* editor = Window->findChild<studio::MemberEditor*>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(Window->Selected(), second);
    EXPECT_EQ(editor->NameEdit()->text(), second->get_PropertyName());
    // Counted after the editor opened, so opening it is not part of what is checked.
    const int steps = Window->UndoStack()->count();
    editor->NameEdit()->setText(QStringLiteral("Speed 'max'"));
    ASSERT_TRUE(editor->TypeBox());
    // The list's index is used as the data type's number, so its entries must stand in the order
    // of the enumeration.
    editor->TypeBox()->setCurrentIndex(uwf::vdtInteger);
    // Emitted by hand in place of a key press; this is what makes the editor hand over its name
    // and type.
    emit editor->NameEdit()->returnPressed();
    EXPECT_EQ(second->get_PropertyName(), QStringLiteral("Speed 'max'"));
    EXPECT_EQ(second->get_DataType(), uwf::vdtInteger);
    EXPECT_EQ(Window->UndoStack()->count(), steps + 1);  // one step for both
    // Deletions put off with deleteLater wait for the event loop, which does not run here, so they
    // are carried out explicitly before the editor is looked for.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Window->findChild<studio::MemberEditor*>(), nullptr);

    // A method keeps only its name.
    TVisualMethod* method = box->MethodByIndex(0);
    // No type is passed for a method, only the new name.
    EXPECT_EQ(Window->EditMember(method, QStringLiteral("Start")), QString());
    EXPECT_EQ(method->get_MethodName(), QStringLiteral("Start"));

    // Delete takes the selected row alone.
    const QString firstName = first->get_PropertyName();
    // Its name was read just before, since the property itself is gone after the delete.
    Window->Select(first);
    Act("Delete")->trigger();
    ASSERT_EQ(box->PropertyCount(), 1);
    EXPECT_EQ(box->PropertyByIndex(0)->get_PropertyName(), QStringLiteral("Speed 'max'"));
    EXPECT_EQ(Find(QStringLiteral("VisualClass1")), box);
    Window->UndoStack()->undo();
    // Looked up again by name because the undo may have built a new box; the old pointers are not
    // used any more.
    auto* restored = Find<TVisualClass>(QStringLiteral("VisualClass1"));
    ASSERT_TRUE(restored);
    ASSERT_EQ(restored->PropertyCount(), 2);
    EXPECT_EQ(restored->PropertyByIndex(0)->get_PropertyName(), firstName);

    // Stored strings as the form writes them.
    for (const auto& [in, out] : {std::pair{"a'b", "'a''b'"}, std::pair{"", "''"}, std::pair{"x\ny", "'x'#10'y'"}})
        EXPECT_EQ(studio::StoredString(QString::fromLatin1(in)), QString::fromLatin1(out));
}

// Pulls three of the handles in turn, then one of them far past the opposite edge, and last checks
// that handles show only for a single selected element.
TEST_F(StudioEditing, ResizeHandlesResizeTheOneSelectedElement) {
    TControl* a = Add(QStringLiteral("Process"), QPoint(100, 100));
    TControl* b = Add(QStringLiteral("Process"), QPoint(300, 100));
    auto* view = Window->findChild<studio::DocumentView*>();
    Window->Select(a);
    ASSERT_EQ(view->Gesture()->Handles().size(), 8);
    const QRect start = studio::BoundsOf(a);
    // The pulls add up, while Want is always given from the first bounds. After (30, 20) on the
    // lower right, pulling the upper left by (-10, -5) makes the growth 40 by 25. Pulling the
    // right edge by -60 then leaves the width 20 below the start and the height 25 above it.
    const struct {
        int Handle;
        QPoint By;
        QRect Want;
    } cases[] = {
        {4, {30, 20}, QRect(start.topLeft(), start.size() + QSize(30, 20))},                           // right-bottom
        {0, {-10, -5}, QRect(start.topLeft() - QPoint(10, 5), start.size() + QSize(40, 25))},          // left-top
        {3, {-60, 0}, QRect(start.x() - 10, start.y() - 5, start.width() - 20, start.height() + 25)},  // right
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Handle);
        QWidget* h = view->Gesture()->Handles()[c.Handle];
        ASSERT_TRUE(h->isVisible());
        const int steps = Window->UndoStack()->count();
        const QPoint at = h->rect().center();
        // The handle follows the element; the mouse's way is in screen points.
        const QPoint origin = h->mapToGlobal(QPoint(0, 0));
        // The handle's screen position is fixed before the press, so the global points trace the
        // mouse's true way even while the handle moves along with the element.
        auto send = [h, origin](QEvent::Type T, QPoint P, Qt::MouseButton B, Qt::MouseButtons Bs) {
            QMouseEvent e(T, P, origin + P, B, Bs, {});
            QApplication::sendEvent(h, &e);
        };
        send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        // Half the way first and then all of it: each move must be measured from the press, or the
        // two would add up to too much.
        send(QEvent::MouseMove, at + c.By / 2, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseMove, at + c.By, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, at + c.By, Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(studio::BoundsOf(a), c.Want);
        EXPECT_EQ(Window->UndoStack()->count(), steps + 1);
    }
    // Past the opposite edge the element keeps a width of its own (at least 8).
    {
        QWidget* h = view->Gesture()->Handles()[3];
        const QPoint origin = h->mapToGlobal(QPoint(0, 0));
        // The mouse goes 903 pixels to the left, far more than the element is wide.
        for (auto [t, p, b, bs] :
             {std::tuple{QEvent::MouseButtonPress, QPoint(3, 3), Qt::LeftButton, Qt::MouseButtons(Qt::LeftButton)},
              std::tuple{QEvent::MouseMove, QPoint(-900, 3), Qt::NoButton, Qt::MouseButtons(Qt::LeftButton)},
              std::tuple{QEvent::MouseButtonRelease, QPoint(-900, 3), Qt::LeftButton, Qt::MouseButtons()}}) {
            QMouseEvent e(t, p, origin + p, b, bs, {});
            QApplication::sendEvent(h, &e);
        }
        EXPECT_GE(a->getWidth(), 8);
        // The left edge stays where the second pull put it, so the element is neither pushed along
        // nor turned over.
        EXPECT_EQ(a->getLeft(), start.x() - 10);
    }
    // Two selected: no handles.
    Window->SetSelection({a, b});
    // The handles still exist but are hidden, so they can be used again for the next single
    // selection.
    for (QWidget* h : view->Gesture()->Handles()) EXPECT_FALSE(h->isVisible());
}

// Builds a working data form step by step: dataset, data source, bound controls, records. It then
// saves it, opens it again and deletes a component through its icon, checking each time that the
// links between the components hold.
TEST_F(StudioEditing, ADataFormBuiltFromThePaletteShowsItsRecordsLive) {
    // Every registered component a form holds is on the palette, after the elements.
    QStringList offered;
    for (int i = 0; i < Window->Palette()->count(); ++i) offered << Window->Palette()->item(i)->text();
    for (const char* c : {"Button", "Edit", "Label", "Memo", "Check box", "Combo box", "List box", "Panel", "Group box",
                          "Page control", "Image", "Shape", "Splitter", "Dataset", "Data source", "Navigator",
                          "Data grid", "Bound edit", "Bound label"})
        EXPECT_TRUE(offered.contains(QString::fromLatin1(c))) << c;

    QTemporaryDir dir;
    // The schema is copied so that the data file, set up beside it below, is created in the
    // temporary folder and not among the examples.
    ASSERT_TRUE(QFile::copy(Example(QStringLiteral("orders.SFD")), dir.filePath(QStringLiteral("orders.SFD"))));
    // Finds an entry's index by its caption, so the test does not depend on the palette's order. A
    // caption that is not there gives -1.
    auto entry = [](const char* Caption) {
        const auto& entries = studio::ComponentEntries();
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].Caption == QLatin1String(Caption)) return static_cast<int>(i);
        return -1;
    };
    auto* data = qobject_cast<TTarvelDataSet*>(Window->AddComponentFromPalette(entry("Dataset")));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->getName(), QStringLiteral("TarvelDataSet1"));
    // A dataset is not a control, so it shows up as the inspected component and not in the
    // selection of controls.
    EXPECT_EQ(Window->InspectedComponent(), data);
    // SetProperty takes values as a form file writes them, so text needs its quotes: a'b has to be
    // given as 'a''b'. Names of components and values such as True go in bare.
    auto quoted = [](const QString& S) { return studio::StoredString(S); };
    EXPECT_EQ(
        Window->SetProperty(data, QStringLiteral("SchemaFileName"), quoted(dir.filePath(QStringLiteral("orders.SFD")))),
        QString());
    EXPECT_EQ(
        Window->SetProperty(data, QStringLiteral("AccessFile"), quoted(dir.filePath(QStringLiteral("orders.XDB")))),
        QString());
    EXPECT_EQ(Window->SetProperty(data, QStringLiteral("AccessUser"), QStringLiteral("'Clerk'")), QString());
    // Comes last, as opening the dataset needs the schema, the data file and the user to be set
    // already.
    EXPECT_EQ(Window->SetProperty(data, QStringLiteral("Active"), QStringLiteral("True")), QString());
    ASSERT_TRUE(data->getActive());
    TComponent* source = Window->AddComponentFromPalette(entry("Data source"));
    ASSERT_TRUE(source);
    EXPECT_EQ(Window->SetProperty(source, QStringLiteral("DataSet"), data->getName()), QString());
    auto* grid =
        qobject_cast<TTarvelDBGrid*>(Window->AddComponentFromPalette(entry("Data grid"), nullptr, QPoint(20, 200)));
    auto* navigator =
        qobject_cast<TTarvelDBNavigator*>(Window->AddComponentFromPalette(entry("Navigator"), nullptr, QPoint(20, 40)));
    auto* edit =
        qobject_cast<TControl*>(Window->AddComponentFromPalette(entry("Bound edit"), nullptr, QPoint(20, 100)));
    ASSERT_TRUE(grid && navigator && edit);
    for (TComponent* c : std::initializer_list<TComponent*>{grid, navigator, edit})
        EXPECT_EQ(Window->SetProperty(c, QStringLiteral("DataSource"), source->getName()), QString());

    // The bound edit's field is picked from the dataset's fields.
    Window->Select(edit);
    studio::Inspector* inspector = Window->PropertyInspector();
    // Column 1 holds the value's editor, which for this property has to be a list of choices.
    auto* field = qobject_cast<QComboBox*>(inspector->cellWidget(inspector->RowOf(QStringLiteral("DataField")), 1));
    ASSERT_TRUE(field);
    EXPECT_GE(field->findText(QStringLiteral("Customer")), 0);
    EXPECT_GE(field->findText(QStringLiteral("OrderNo")), 0);
    // Setting the index from code does not emit activated, which Qt keeps for a user's choice, so
    // the signal is sent by hand on the next line.
    field->setCurrentIndex(field->findText(QStringLiteral("Customer")));
    emit field->activated(field->currentIndex());
    EXPECT_EQ(edit->property("DataField").toString(), QStringLiteral("Customer"));

    // Records added through the navigator show in the grid at once.
    for (const char* customer : {"Lin", "Ortega"}) {
        // The add button opens a new record that the two field values go into, and the save button
        // stores it.
        navigator->PressButton(TTarvelDBNavigator::nbAdd);
        // The first two letters serve as the order number, Li and Or, so the two records differ.
        data->FieldByName(QStringLiteral("OrderNo"))->setAsString(QString::fromLatin1(customer).left(2));
        data->FieldByName(QStringLiteral("Customer"))->setAsString(QString::fromLatin1(customer));
        navigator->PressButton(TTarvelDBNavigator::nbSave);
    }
    EXPECT_EQ(data->RecordCount(), 2);
    EXPECT_EQ(grid->RowCount(), 2);
    // The record added last is the current one, and the bound edit follows it.
    EXPECT_EQ(edit->getText(), QStringLiteral("Ortega"));

    // The non-visual ones show as icons that pick them for the inspector.
    QList<QToolButton*> icons = Window->findChildren<QToolButton*>(QStringLiteral("ComponentIcon"));
    // One for the dataset and one for the data source, in the order they were added; the first is
    // the dataset's.
    ASSERT_EQ(icons.size(), 2);
    icons.first()->click();
    EXPECT_EQ(Window->InspectedComponent(), data);
    EXPECT_TRUE(Window->SelectedControls().isEmpty());

    // Saved and read again: the same form, its data file beside the schema.
    const QString saved = dir.filePath(QStringLiteral("built.dfm"));
    ASSERT_TRUE(Window->SaveTo(saved));
    // Opening replaces the form, so the dataset and the grid are looked up again below and the
    // pointers from before must not be used.
    ASSERT_TRUE(Window->OpenFile(saved));
    auto* again = qobject_cast<TTarvelDataSet*>(Doc()->FindComponent(QStringLiteral("TarvelDataSet1")));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->RecordCount(), 2);
    auto* shown = qobject_cast<TTarvelDBGrid*>(Doc()->FindComponent(QStringLiteral("TarvelDBGrid1")));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->RowCount(), 2);

    // Delete takes the component its icon picked, as one undo step.
    QToolButton* sourceIcon = nullptr;
    // Searched anew, as the icons found earlier belonged to the form before the file was opened.
    for (QToolButton* b : Window->findChildren<QToolButton*>(QStringLiteral("ComponentIcon")))
        if (b->text() == QLatin1String("TarvelDataSource1")) sourceIcon = b;
    ASSERT_TRUE(sourceIcon);
    sourceIcon->click();
    Act("Delete")->trigger();
    EXPECT_EQ(Doc()->FindComponent(QStringLiteral("TarvelDataSource1")), nullptr);
    // The grid is still there and must have let go of the deleted source instead of keeping a
    // pointer to it.
    EXPECT_EQ(shown->property("DataSource").value<QObject*>(), nullptr);
    Window->UndoStack()->undo();
    EXPECT_NE(Doc()->FindComponent(QStringLiteral("TarvelDataSource1")), nullptr);
}

// Fits a large document into the window, steps through the zoom levels and returns by a click on
// the picture. Below full size the document is shown as one picture in a label; at full size the
// label is gone and the real widgets are back.
TEST_F(StudioEditing, ZoomFitsTheDocumentAndAClickOnThePictureGoesBackThere) {
    Window->SetProperty(Doc(), QStringLiteral("Width"), QStringLiteral("2400"));
    Window->SetProperty(Doc(), QStringLiteral("Height"), QStringLiteral("1800"));
    Window->SetProperty(Panel(), QStringLiteral("Width"), QStringLiteral("2300"));
    Window->SetProperty(Panel(), QStringLiteral("Height"), QStringLiteral("1700"));
    Add(QStringLiteral("Process"), QPoint(1800, 1400));
    Window->resize(900, 700);
    QCoreApplication::processEvents();
    auto* view = Window->findChild<studio::DocumentView*>();
    // Measured before zooming, as the room the fit has to work with.
    const QSize room = view->viewport()->size();

    Act("ZoomFit")->trigger();
    const double z = Window->Zoom();
    // The smaller of the two ratios, so that the other direction fits as well.
    EXPECT_NEAR(z, std::min(room.width() / 2400.0, room.height() / 1800.0), 1e-9);
    auto* picture = Window->findChild<QLabel*>(QStringLiteral("ZoomedDocument"));
    ASSERT_TRUE(picture);
    const QImage image = picture->pixmap().toImage();
    // Cut down to whole pixels and not rounded, so the picture cannot come out larger than the
    // viewport.
    EXPECT_EQ(image.size(), QSize(static_cast<int>(2400 * z), static_cast<int>(1800 * z)));
    EXPECT_LE(image.width(), room.width());
    EXPECT_LE(image.height(), room.height());
    // The panel's silver is in the picture where the panel is.
    EXPECT_EQ(image.pixelColor(static_cast<int>(1000 * z), static_cast<int>(300 * z)), QColor(0xC0, 0xC0, 0xC0));

    // Steps go through the levels, never past the document itself.
    Act("ZoomOut")->trigger();
    // The next level below the fitted zoom: 0.25 if the fit is above that, otherwise 0.1.
    EXPECT_DOUBLE_EQ(Window->Zoom(), 0.25 <= z - 1e-9 ? 0.25 : 0.1);
    Act("ZoomIn")->trigger();
    Act("ZoomIn")->trigger();
    EXPECT_GT(Window->Zoom(), z);
    // More steps than there are levels left, to show that zooming in stops at 1.
    for (int i = 0; i < 6; ++i) Act("ZoomIn")->trigger();
    EXPECT_DOUBLE_EQ(Window->Zoom(), 1.0);
    EXPECT_EQ(Window->findChild<QLabel*>(QStringLiteral("ZoomedDocument")), nullptr);

    // A click on the picture: back to the document, that point in the middle.
    Act("ZoomFit")->trigger();
    // The label found before went away at full size, so the new one has to be fetched.
    picture = Window->findChild<QLabel*>(QStringLiteral("ZoomedDocument"));
    ASSERT_TRUE(picture);
    // The point (1850, 1430) of the document, scaled down to the picture. Cutting to whole pixels
    // can lose nearly one, which at a zoom of 0.25 is almost 4 pixels of the document; the
    // tolerance of 8 below leaves room for that.
    const QPoint at(static_cast<int>(1850 * Window->Zoom()), static_cast<int>(1430 * Window->Zoom()));
    QMouseEvent press(QEvent::MouseButtonPress, at, picture->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(picture, &press);
    EXPECT_DOUBLE_EQ(Window->Zoom(), 1.0);
    QCoreApplication::processEvents();
    // The scroll value plus half the viewport is the document's point in the middle of the view.
    const int cx = view->horizontalScrollBar()->value() + view->viewport()->width() / 2;
    const int cy = view->verticalScrollBar()->value() + view->viewport()->height() / 2;
    EXPECT_NEAR(cx, 1850, 8);
    EXPECT_NEAR(cy, 1430, 8);
    // The document is there to edit again.
    Press(QPoint(1810, 1410));
    Release(QPoint(1810, 1410));
    EXPECT_EQ(Window->Selected(), Find(QStringLiteral("Process1")));
}

// Opens a form with a panel of 13100 by 4600 pixels and checks that the drawing surfaces are sized
// by what the view shows, at both ends of the scroll range.
TEST_F(StudioEditing, AHugeEmptyPanelKeepsSurfacesOfItsShownPartOnly) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("huge.dfm"));
    QFile f(file);
    // Written by hand, so the large sizes come from a file being opened and not from editing
    // steps.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(
        "object Form1: TStudioForm\n  Width = 13120\n  Height = 4620\n"
        "  object PackagePanel1: TPackagePanel\n    Left = 8\n    Top = 8\n    Width = 13100\n"
        "    Height = 4600\n  end\nend\n");
    f.close();
    // Set before opening, since the size of the window decides how much of the panel is shown.
    Window->resize(1000, 700);
    ASSERT_TRUE(Window->OpenFile(file));
    QCoreApplication::processEvents();
    auto* view = Window->findChild<studio::DocumentView*>();
    ASSERT_TRUE(view);
    TPackagePanel* panel = Panel();
    ASSERT_EQ(panel->getWidth(), 13100);
    // Whole surfaces would take 230 MB each; the shown part of the view takes a few.
    const qint64 whole = qint64(13100) * 4600 * 4;
    // The first round looks at the view as opened, the second at the far lower right. The limit of
    // a twentieth of the whole is about 12 MB.
    for (int corner = 0; corner < 2; ++corner) {
        if (corner == 1) {
            view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
            view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
        }
        QCoreApplication::processEvents();
        // Draws now, so that the surface belongs to the scroll position just set.
        panel->Repaint();
        for (TWinControl* w : {static_cast<TWinControl*>(Doc()), static_cast<TWinControl*>(panel)})
            EXPECT_LT(w->Surface().sizeInBytes(), whole / 20) << w->getName().toStdString() << " corner " << corner;
        // The surface holds the part of the panel the view shows.
        QWidget* viewport = view->viewport();
        // The viewport's rectangle in the panel's coordinates, cut to the panel, because the view
        // can also show parts of the form around it.
        const QRect shown =
            QRect(PanelWidget()->mapFrom(viewport, QPoint(0, 0)), viewport->size()) & PanelWidget()->rect();
        ASSERT_FALSE(shown.isEmpty()) << corner;
        EXPECT_TRUE(QRect(panel->SurfaceOrigin(), panel->Surface().size()).contains(shown))
            << "corner " << corner << " shown " << shown.x() << "," << shown.y() << " surface at "
            << panel->SurfaceOrigin().x() << "," << panel->SurfaceOrigin().y();
    }
}

// Mixes steps that only move elements with steps that change the whole document, records the text
// after each one, and walks the stack back and forth expecting the same texts. Last, it starts a
// new branch from the middle of the stack.
TEST_F(StudioEditing, MovesUndoAndRedoExactlyAmongWholeDocumentSteps) {
    TControl* a = Add(QStringLiteral("Process"), QPoint(20, 40));
    TControl* b = Add(QStringLiteral("Process"), QPoint(150, 90));
    // Undoing a whole-document step replaces the elements: they are found by name.
    const QString na = a->getName(), nb = b->getName();
    QUndoStack* undo = Window->UndoStack();
    const int base = undo->count();
    // texts[0] is the state before the first step and texts[k] the one after step k, so an index
    // is also a number of steps.
    QStringList texts{Text()};
    // The lambdas use the pointers a and b, so they may run only before the first undo.
    const struct {
        const char* What;
        std::function<void()> Do;
    } steps[] = {
        {"nudge both", [&] { Window->MoveSelection(5, 0); }},
        {"nudge both again", [&] { Window->MoveSelection(0, 7); }},
        {"link", [&] { EXPECT_EQ(Window->LinkElements(a, b), QString()); }},
        {"align", [&] { Window->AlignSelection(MainWindow::AlignEdge::Top); }},
        {"nudge one",
         [&] {
             Window->SetSelection({b});
             Window->MoveSelection(-3, 2);
         }},
    };
    Window->SetSelection({a, b}, b);
    for (const auto& s : steps) {
        SCOPED_TRACE(s.What);
        s.Do();
        EXPECT_NE(Text(), texts.last());
        texts << Text();
        // After the first step there are two texts, so the count is base + 1.
        EXPECT_EQ(undo->count(), base + texts.size() - 1);
        // Nothing changed since: no step of its own.
        Window->Commit(QStringLiteral("Move"));
        // Commit compares with the last recorded state and adds nothing when the document is the
        // same.
        EXPECT_EQ(undo->count(), base + texts.size() - 1);
    }
    // Five steps give six texts, so this goes from texts[4] back to texts[0].
    for (int i = texts.size() - 2; i >= 0; --i) {
        undo->undo();
        EXPECT_EQ(Text(), texts[i]) << "undone to " << i;
    }
    // What the first move's undo moved back is selected.
    EXPECT_EQ(SelectedNames(), (QStringList{na, nb}));
    for (int i = 1; i < texts.size(); ++i) {
        undo->redo();
        EXPECT_EQ(Text(), texts[i]) << "redone to " << i;
    }
    // A whole-document step after moves starts from the moved places.
    undo->undo();
    // Two undos from the end, texts[5], lead to texts[3], the state after the link and before the
    // alignment.
    undo->undo();
    Window->SetSelection({Find(na), Find(nb)});
    // A new step here drops the two undone ones, so redo can no longer reach them.
    Window->MoveSelection(1, 1);
    const QString moved = Text();
    Window->SetSelection({Find(nb)});
    Window->DeleteSelected();
    EXPECT_EQ(Find(nb), nullptr);
    undo->undo();
    // Undoing the delete must give back the moved places and not those the last whole-document
    // step had recorded.
    EXPECT_EQ(Text(), moved);
    undo->undo();
    // Undoing the move as well leads back to the state the branch began from.
    EXPECT_EQ(Text(), texts[3]);
}
