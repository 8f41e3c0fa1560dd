// The main window's actions, menus, tool bars and palette.

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QToolBar>
#include <QUndoStack>
#include <functional>
#include <utility>

#include "framework/app/Dialogs.h"
#include "studio/ComponentPalette.h"
#include "studio/Document.h"
#include "studio/DocumentView.h"
#include "studio/MainWindow.h"
#include "studio/OutputPane.h"
#include "studio/PaletteIcons.h"
#include "studio/SnapshotUndo.h"

namespace studio {

// Builds the window's menus, tool bars, shortcuts and palette, and keeps the list of recent files
// in QSettings. BuildActions runs the menu builders in a fixed order, since later ones use actions
// and menus that earlier ones made. Actions made by MakeAction belong to the window and carry an
// object name, by which Action() finds them again; their slots hand the work to the window's other
// methods. The palette stores a number in each list item, and AddPaletteItem turns it back into an
// entry of one of two tables. The text of RunKeysText repeats keys set in BuildRunMenu, so the two
// must change together.
QString MainWindow::RunKeysText() {
    return tr(
        "Run\tF9\nTrace\tShift+F9\nDebug\tCtrl+F9\nPause\tF6\nStep\tF8\nContinue\tF5\nStop\tShift+F5\n"
        "Toggle breakpoint\tCtrl+B\n\n"
        "Runs start at the document's start; Run from here (context menu) at the selected flow object.");
}

namespace {
// AddRecent cuts the stored list to this length, so the ninth file pushes out the one opened
// longest ago.
constexpr int MaxRecent = 8;
const char* const RecentKey = "recentFiles";

// An action of Window called Name (Action() finds it by that name), with its key
// when there is one, running Slot when triggered.
template <class Slot>
QAction* MakeAction(QWidget* Window, const QString& Name, const QString& Text, const QKeySequence& Key, Slot&& Run) {
    // The window is the parent and so owns the action; callers only add it to menus, tool bars or
    // the view, which doesn't move ownership.
    auto* a = new QAction(Text, Window);
    a->setObjectName(Name);
    if (!Key.isEmpty()) a->setShortcut(Key);
    // The window is also the context of the connection, so the slot is not called once the window
    // is gone. The signal carries the checked state, but Qt lets a slot take fewer arguments, so
    // both a plain lambda and one with a bool fit here.
    QObject::connect(a, &QAction::triggered, Window, std::forward<Slot>(Run));
    return a;
}
}  // namespace

// The order matters twice. BuildEditBar needs the link action and looks up Delete by name, both
// made in BuildEditMenu, and RebuildRecentMenu fills the submenu made in BuildFileMenu. It also
// sets the order of the menu bar: File, Edit, View, Arrange, Run, Help, with View and Arrange
// added from within BuildEditMenu.
void MainWindow::BuildActions() {
    BuildFileMenu();
    QAction* linkMode = BuildEditMenu();
    BuildEditBar(linkMode);
    BuildRunMenu();
    BuildHelpMenu();
    RebuildRecentMenu();
}

void MainWindow::BuildFileMenu() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    // MaybeSave comes first and can stop the command, so the current document is replaced only
    // after it agrees.
    file->addAction(MakeAction(this, QStringLiteral("New"), tr("&New"), QKeySequence::New, [this] {
        if (MaybeSave()) NewDocument();
    }));
    file->addAction(MakeAction(this, QStringLiteral("Open"), tr("&Open..."), QKeySequence::Open, [this] { Open(); }));
    // Stays empty here; RebuildRecentMenu fills it at the end of BuildActions and again after each
    // AddRecent.
    FRecentMenu = file->addMenu(tr("Open &Recent"));
    file->addAction(MakeAction(this, QStringLiteral("Save"), tr("&Save"), QKeySequence::Save, [this] { Save(); }));
    file->addAction(
        MakeAction(this, QStringLiteral("SaveAs"), tr("Save &As..."), QKeySequence::SaveAs, [this] { SaveAs(); }));
    file->addSeparator();
    // Both export commands share one method; the flag tells the panel export (true) from the
    // document export (false).
    file->addAction(MakeAction(this, QStringLiteral("ExportDocument"), tr("&Export document..."),
                               QKeySequence(Qt::CTRL | Qt::Key_E), [this] { Export(false); }));
    file->addAction(MakeAction(this, QStringLiteral("ExportPanel"), tr("Export &panel..."), QKeySequence(),
                               [this] { Export(true); }));
    file->addSeparator();
    // Quit goes through close(), so it takes the same path as the window's close button, and a
    // close event that is ignored keeps the window open.
    file->addAction(MakeAction(this, QStringLiteral("Quit"), tr("&Quit"), QKeySequence::Quit, [this] { close(); }));
}

// Returns the link action because BuildEditBar puts the same action on the tool bar, which keeps
// the menu entry and the button checked together.
QAction* MainWindow::BuildEditMenu() {
    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    // The stack keeps this action's text and enabled state in step with its next command. It isn't
    // made by MakeAction, so the name and key are set by hand to let Action() find it too.
    QAction* undo = FUndo->Stack()->createUndoAction(this, tr("&Undo"));
    undo->setObjectName(QStringLiteral("Undo"));
    undo->setShortcut(QKeySequence::Undo);
    QAction* redo = FUndo->Stack()->createRedoAction(this, tr("&Redo"));
    redo->setObjectName(QStringLiteral("Redo"));
    // Ctrl+Y on every desktop: some key schemes bind only Ctrl+Shift+Z to redo.
    QList<QKeySequence> redoKeys{QKeySequence(Qt::CTRL | Qt::Key_Y)};
    // Adds the platform's own redo keys without repeating Ctrl+Y. With bindings Ctrl+Y and
    // Ctrl+Shift+Z the list becomes Ctrl+Y, Ctrl+Shift+Z. The first key is the one the menu shows.
    for (const QKeySequence& k : QKeySequence::keyBindings(QKeySequence::Redo))
        if (!redoKeys.contains(k)) redoKeys << k;
    redo->setShortcuts(redoKeys);
    edit->addAction(undo);
    edit->addAction(redo);
    edit->addSeparator();
    edit->addAction(
        MakeAction(this, QStringLiteral("Delete"), tr("&Delete"), QKeySequence::Delete, [this] { DeleteSelected(); }));
    QAction* linkMode =
        MakeAction(this, QStringLiteral("LinkMode"), tr("&Link"), QKeySequence(Qt::CTRL | Qt::Key_L), [this] {
            // A checkable action flips its state before it emits triggered, so isChecked() already
            // gives the new state here. The action is looked up by name because the variable
            // linkMode isn't set yet when the lambda is made.
            Status(Action(QStringLiteral("LinkMode"))->isChecked()
                       ? tr("Drag from one flow object to another to link them")
                       : tr("Ready"));
        });
    linkMode->setCheckable(true);
    edit->addAction(linkMode);
    BuildEditingActions(edit);
    return linkMode;
}

void MainWindow::BuildEditBar(QAction* LinkMode) {
    QToolBar* editBar = addToolBar(tr("Edit"));
    editBar->setObjectName(QStringLiteral("EditBar"));
    // The tool bar's buttons keep their texts, so the buttons after them stay in place.
    QAction* undoButton =
        MakeAction(this, QStringLiteral("UndoButton"), tr("Undo"), QKeySequence(), [this] { FUndo->Stack()->undo(); });
    QAction* redoButton =
        MakeAction(this, QStringLiteral("RedoButton"), tr("Redo"), QKeySequence(), [this] { FUndo->Stack()->redo(); });
    // These buttons are separate from the menu's undo and redo actions, whose texts change with
    // the next command, so their enabled state has to be wired up here.
    connect(FUndo->Stack(), &QUndoStack::canUndoChanged, undoButton, &QAction::setEnabled);
    connect(FUndo->Stack(), &QUndoStack::canRedoChanged, redoButton, &QAction::setEnabled);
    // The stack signals only changes, so the starting state must be set by hand; disabled matches
    // an empty stack.
    undoButton->setEnabled(false);
    redoButton->setEnabled(false);
    editBar->addAction(undoButton);
    editBar->addAction(redoButton);
    editBar->addAction(Action(QStringLiteral("Delete")));
    editBar->addSeparator();
    editBar->addAction(LinkMode);
    FLinkKindBox = new QComboBox;
    FLinkKindBox->setObjectName(QStringLiteral("LinkKind"));
    // Items go in by enum order, so a row's index is its LinkKind value. The slot below casts the
    // index straight back, and a sorted or filtered list would break that.
    for (int k = 0; k < TWorkFlowOBJ::LinkKindCount; ++k)
        FLinkKindBox->addItem(LinkKindName(static_cast<TWorkFlowOBJ::LinkKind>(k)));
    // The activated signal comes only from a choice by the user, so setting the box's index from
    // code doesn't call SetLinkKind.
    connect(FLinkKindBox, &QComboBox::activated, this,
            [this](int K) { SetLinkKind(static_cast<TWorkFlowOBJ::LinkKind>(K)); });
    editBar->addWidget(FLinkKindBox);
}

void MainWindow::BuildRunMenu() {
    QMenu* run = menuBar()->addMenu(tr("&Run"));
    QToolBar* runBar = addToolBar(tr("Run"));
    runBar->setObjectName(QStringLiteral("RunBar"));
    // Each row makes one action shared by the Run menu and the Run bar. The table is local, but
    // connect stores its own copy of the slot, so nothing points back into it after the method
    // returns.
    const struct {
        const char* Name;
        const char* Text;
        QKeySequence Key;
        std::function<void()> Slot;
    } runs[] = {
        {"Run", "Run", QKeySequence(Qt::Key_F9), [this] { RunSelected(RunMode::Plain); }},
        {"Trace", "Trace", QKeySequence(Qt::SHIFT | Qt::Key_F9), [this] { RunSelected(RunMode::Trace); }},
        {"Debug", "Debug", QKeySequence(Qt::CTRL | Qt::Key_F9), [this] { RunSelected(RunMode::Debug); }},
        {"Pause", "Pause", QKeySequence(Qt::Key_F6), [this] { PauseRun(); }},
        {"Step", "Step", QKeySequence(Qt::Key_F8), [this] { StepRun(); }},
        {"Continue", "Continue", QKeySequence(Qt::Key_F5), [this] { ContinueRun(); }},
        {"Stop", "Stop", QKeySequence(Qt::SHIFT | Qt::Key_F5), [this] { StopRun(); }},
    };
    for (const auto& r : runs) {
        QAction* a = MakeAction(this, QString::fromLatin1(r.Name), tr(r.Text), r.Key, r.Slot);
        // The run keys work wherever the keyboard is in the window, docks included.
        a->setShortcutContext(Qt::WindowShortcut);
        run->addAction(a);
        runBar->addAction(a);
    }
    run->addSeparator();
    run->addAction(MakeAction(this, QStringLiteral("RunFromHere"), tr("Run from &here"), QKeySequence(),
                              [this] { RunFromSelected(); }));
    run->addAction(MakeAction(this, QStringLiteral("ToggleBreakpoint"), tr("Toggle &breakpoint"),
                              QKeySequence(Qt::CTRL | Qt::Key_B), [this] { ToggleBreakpoint(); }));
    // The slot is empty because the checked state, which QAction flips itself, is all this action
    // holds.
    QAction* keep =
        MakeAction(this, QStringLiteral("KeepValues"), tr("&Keep values after a run"), QKeySequence(), [] {});
    keep->setCheckable(true);
    keep->setToolTip(tr("Keep what a run leaves in the document, as an edit that can be undone"));
    run->addAction(keep);
    run->addSeparator();
    run->addAction(MakeAction(this, QStringLiteral("ClearOutput"), tr("Clear output"), QKeySequence(),
                              [this] { FOutput->clear(); }));
}

void MainWindow::BuildHelpMenu() {
    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->addAction(MakeAction(this, QStringLiteral("RunKeys"), tr("&Run keys"), QKeySequence(), [] {
        fw::MessageDlg(RunKeysText(), mtInformation, TMsgDlgButtons(mbOK), tr("Run keys"));
    }));
    FExamplesMenu = help->addMenu(tr("&Examples"));
    FExamplesMenu->setObjectName(QStringLiteral("ExamplesMenu"));
    // The folder is read once, while the menu is built, so files added later don't appear until
    // the next start. A folder that doesn't exist gives an empty menu.
    const QDir dir(ExamplesDir());
    for (const QString& name : dir.entryList({QStringLiteral("*.dfm")}, QDir::Files, QDir::Name)) {
        QAction* a = FExamplesMenu->addAction(QFileInfo(name).completeBaseName());
        // Only the last suffix is cut: a file a.b.dfm is shown as a.b and named Example:a.b.
        a->setObjectName(QStringLiteral("Example:") + QFileInfo(name).completeBaseName());
        const QString path = dir.filePath(name);
        connect(a, &QAction::triggered, this, [this, path] {
            // Asking about unsaved work comes before the copy, so a cancelled command leaves no
            // copy behind. The copy is what gets opened, which keeps edits out of the examples
            // folder; an empty path means the copy failed, and the current document stays open.
            if (!MaybeSave()) return;
            const QString copy = ExampleCopy(path);
            if (copy.isEmpty())
                Status(tr("Cannot copy the example to your data folder (%1)")
                           .arg(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
            else
                OpenFile(copy);
        });
    }
}

void MainWindow::BuildEditingActions(QMenu* Edit) {
    Edit->addSeparator();
    Edit->addAction(MakeAction(this, QStringLiteral("Cut"), tr("Cu&t"), QKeySequence::Cut, [this] { CutSelection(); }));
    Edit->addAction(
        MakeAction(this, QStringLiteral("Copy"), tr("&Copy"), QKeySequence::Copy, [this] { CopySelection(); }));
    Edit->addAction(MakeAction(this, QStringLiteral("Paste"), tr("&Paste"), QKeySequence::Paste, [this] { Paste(); }));
    Edit->addAction(MakeAction(this, QStringLiteral("Duplicate"), tr("D&uplicate"), QKeySequence(Qt::CTRL | Qt::Key_D),
                               [this] { DuplicateSelection(); }));
    Edit->addAction(MakeAction(this, QStringLiteral("SelectAll"), tr("Select &All"), QKeySequence::SelectAll,
                               [this] { SelectAll(); }));
    // View and Arrange are made here, after Edit and before BuildRunMenu runs, which places them
    // between Edit and Run.
    BuildNudgeActions();
    BuildViewMenu();
    BuildArrangeMenu();
}

void MainWindow::BuildNudgeActions() {
    // The arrows move the selection when the document has the focus (elsewhere
    // they keep their own work: lists, the inspector's editors).
    const struct {
        const char* Name;
        int Key;
        int Dx, Dy;
    } nudges[] = {
        {"NudgeLeft", Qt::Key_Left, -1, 0},
        {"NudgeRight", Qt::Key_Right, 1, 0},
        {"NudgeUp", Qt::Key_Up, 0, -1},
        {"NudgeDown", Qt::Key_Down, 0, 1},
    };
    for (const auto& n : nudges) {
        // Each direction gets two actions, a plain key for 1 and Shift for 10. NudgeUp moves by
        // (0, -1), and NudgeUpFar by (0, -10).
        for (const bool far : {false, true}) {
            const int step = far ? 10 : 1;
            QAction* a = MakeAction(this, QString::fromLatin1(n.Name) + (far ? QStringLiteral("Far") : QString()),
                                    QString(), QKeySequence(far ? (Qt::SHIFT | n.Key) : n.Key),
                                    [this, dx = n.Dx * step, dy = n.Dy * step] { MoveSelection(dx, dy); });
            // This context works through the widget that holds the action, so both lines are
            // needed: FView must have the action added, and the keys then act only while it or a
            // child has the focus. FView must exist before the actions are built.
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            FView->addAction(a);
        }
    }
}

void MainWindow::BuildViewMenu() {
    QMenu* view = menuBar()->addMenu(tr("&View"));
    QAction* zoomIn = MakeAction(this, QStringLiteral("ZoomIn"), tr("Zoom &in"), QKeySequence(Qt::CTRL | Qt::Key_Equal),
                                 [this] { StepZoom(1); });
    // Replaces the single key given above. Ctrl+= zooms in without Shift on layouts where plus
    // shares that key, and the platform's own key is kept beside it.
    zoomIn->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Equal), QKeySequence::ZoomIn});
    view->addAction(zoomIn);
    view->addAction(MakeAction(this, QStringLiteral("ZoomOut"), tr("Zoom &out"), QKeySequence(Qt::CTRL | Qt::Key_Minus),
                               [this] { StepZoom(-1); }));
    view->addAction(MakeAction(this, QStringLiteral("ZoomFit"), tr("&Fit the document"),
                               QKeySequence(Qt::CTRL | Qt::Key_0), [this] { ZoomToFit(); }));
    view->addAction(MakeAction(this, QStringLiteral("ZoomActual"), tr("&Actual size"),
                               QKeySequence(Qt::CTRL | Qt::Key_1), [this] { SetZoom(1.0); }));
}

void MainWindow::BuildArrangeMenu() {
    QMenu* arrange = menuBar()->addMenu(tr("&Arrange"));
    const struct {
        const char* Name;
        const char* Text;
        AlignEdge Edge;
    } aligns[] = {
        {"AlignLeft", "Align &left edges", AlignEdge::Left},
        {"AlignRight", "Align &right edges", AlignEdge::Right},
        {"AlignTop", "Align &top edges", AlignEdge::Top},
        {"AlignBottom", "Align &bottom edges", AlignEdge::Bottom},
        {"AlignCentres", "Align &centres", AlignEdge::HorizontalCentre},
        {"AlignMiddles", "Align &middles", AlignEdge::VerticalCentre},
    };
    // The edge is copied into each lambda, since the loop's row is gone by the time the action is
    // triggered.
    for (const auto& a : aligns)
        arrange->addAction(MakeAction(this, QString::fromLatin1(a.Name), tr(a.Text), QKeySequence(),
                                      [this, e = a.Edge] { AlignSelection(e); }));
    arrange->addSeparator();
    arrange->addAction(MakeAction(this, QStringLiteral("DistributeAcross"), tr("Spread &across"), QKeySequence(),
                                  [this] { DistributeSelection(Qt::Horizontal); }));
    arrange->addAction(MakeAction(this, QStringLiteral("DistributeDown"), tr("Spread &down"), QKeySequence(),
                                  [this] { DistributeSelection(Qt::Vertical); }));
    arrange->addSeparator();
    QAction* snap = MakeAction(this, QStringLiteral("SnapToGrid"), tr("&Snap to grid"),
                               QKeySequence(Qt::CTRL | Qt::Key_G), [this](bool On) {
                                   // The size is read at each toggle, so a size chosen while the
                                   // grid was off is used when it is turned on. Turning it off
                                   // passes 0 and leaves the stored size alone: with 16 stored, on
                                   // gives 16, off gives 0, on gives 16 again.
                                   const int size = QSettings().value(QStringLiteral("snapGridSize"), 8).toInt();
                                   SetSnapGrid(On ? size : 0);
                               });
    snap->setCheckable(true);
    arrange->addAction(snap);
    arrange->addAction(MakeAction(this, QStringLiteral("GridSize"), tr("&Grid size..."), QKeySequence(), [this] {
        bool ok = false;
        const int now = QSettings().value(QStringLiteral("snapGridSize"), 8).toInt();
        const int size =
            QInputDialog::getInt(this, tr("Grid size"), tr("Pixels between grid points:"), now, 2, 200, 1, &ok);
        // Cancelling changes neither the stored size nor the grid in use.
        if (!ok) return;
        QSettings().setValue(QStringLiteral("snapGridSize"), size);
        // A grid that is on takes the new size at once; one that is off (0) stays off and only the
        // setting changes.
        if (FSnapGrid) SetSnapGrid(size);
    }));
}

// Numbers from ComponentBase up are components, the rest are indexes into PaletteEntries().
// ComponentBase + 2 becomes component 2, while 2 stays palette entry 2. PaletteEntries() must
// therefore never hold more than ComponentBase entries, or the later ones would be taken for
// components.
void MainWindow::AddPaletteItem(int Role, TWinControl* Panel, QPoint Pos) {
    if (Role >= ComponentBase)
        AddComponentFromPalette(Role - ComponentBase, Panel, Pos);
    else
        AddFromPalette(Role, Panel, Pos);
}

void MainWindow::BuildPalette() {
    const auto& entries = PaletteEntries();
    for (size_t i = 0; i < entries.size(); ++i) {
        auto* item = new QListWidgetItem(PaletteIcon(entries[i]), entries[i].Caption);
        // The item carries its index in the table rather than its caption, so captions can be
        // translated or repeated without changing what a click adds.
        item->setData(Qt::UserRole, static_cast<int>(i));
        item->setToolTip(entries[i].Style >= 0 ? tr("Flow object: %1").arg(entries[i].Caption) : entries[i].Caption);
        FPalette->addItem(item);
    }
    const auto& components = ComponentEntries();
    for (size_t i = 0; i < components.size(); ++i) {
        auto* item = new QListWidgetItem(ComponentIcon(components[i]), components[i].Caption);
        item->setData(Qt::UserRole, ComponentBase + static_cast<int>(i));
        item->setToolTip(tr("%1 (%2)").arg(components[i].Caption, components[i].ClassName));
        FPalette->addItem(item);
    }
    // A click gives only the number; the panel and the position are left to AddPaletteItem's
    // defaults.
    connect(FPalette, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* Item) { AddPaletteItem(Item->data(Qt::UserRole).toInt()); });
}

// Tries the places in order and takes the first that fits. The environment variable wins without a
// check that its folder exists, and the path fixed at build time is the last resort, also returned
// unchecked.
QString MainWindow::ExamplesDir() {
    QString env = qEnvironmentVariable("KV_STUDIO_EXAMPLES");
    if (!env.isEmpty()) return env;
    QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/examples");
    if (QFileInfo(beside).isDir()) return beside;
    // Installed: bin/KestrovaStudio beside share/kestrova-tarvel/examples.
    QString installed = QCoreApplication::applicationDirPath() + QStringLiteral("/../share/kestrova-tarvel/examples");
    // Cleaning removes the parent step: /opt/x/bin/../share becomes /opt/x/share.
    if (QFileInfo(installed).isDir()) return QDir::cleanPath(installed);
    return QStringLiteral(KV_EXAMPLES_DIR);
}

QStringList MainWindow::RecentFiles() const { return QSettings().value(QLatin1String(RecentKey)).toStringList(); }

// Removing before prepending moves a known file to the front instead of listing it twice: a, b, c
// with c opened again gives c, a, b. Names are compared as exact strings, so two spellings of one
// path count as two files.
void MainWindow::AddRecent(const QString& FileName) {
    QStringList list = RecentFiles();
    list.removeAll(FileName);
    list.prepend(FileName);
    while (list.size() > MaxRecent) list.removeLast();
    QSettings().setValue(QLatin1String(RecentKey), list);
    RebuildRecentMenu();
}

// Rebuilds the whole submenu from the settings; clear() also deletes the old actions, which the
// menu owns.
void MainWindow::RebuildRecentMenu() {
    FRecentMenu->clear();
    const QStringList list = RecentFiles();
    for (const QString& f : list) {
        // Native separators are for display only; the slot opens the path as it was stored.
        QAction* a = FRecentMenu->addAction(QDir::toNativeSeparators(f));
        connect(a, &QAction::triggered, this, [this, f] {
            if (MaybeSave()) OpenFile(f);
        });
    }
    FRecentMenu->setEnabled(!list.isEmpty());
}

}  // namespace studio
