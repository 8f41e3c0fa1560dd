// The main window's actions, menus, tool bars and palette.

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSettings>
#include <QToolBar>
#include <QUndoStack>
#include <functional>

#include "framework/Dialogs.h"
#include "studio/Document.h"
#include "studio/MainWindow.h"
#include "studio/OutputPane.h"
#include "studio/PaletteIcons.h"
#include "studio/SnapshotUndo.h"

namespace studio {

QString MainWindow::RunKeysText() {
    return tr(
        "Run\tF9\nTrace\tShift+F9\nDebug\tCtrl+F9\nPause\tF6\nStep\tF8\nContinue\tF5\nStop\tShift+F5\n"
        "Toggle breakpoint\tCtrl+B\n\n"
        "Runs start at the document's start; Run from here (context menu) at the selected flow object.");
}

namespace {
constexpr int MaxRecent = 8;
const char* const RecentKey = "recentFiles";
}  // namespace

void MainWindow::BuildActions() {
    auto make = [this](const QString& Name, const QString& Text, const QKeySequence& Key, auto Slot) {
        auto* a = new QAction(Text, this);
        a->setObjectName(Name);
        if (!Key.isEmpty()) a->setShortcut(Key);
        connect(a, &QAction::triggered, this, Slot);
        return a;
    };
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->addAction(make(QStringLiteral("New"), tr("&New"), QKeySequence::New, [this] {
        if (MaybeSave()) NewDocument();
    }));
    file->addAction(make(QStringLiteral("Open"), tr("&Open..."), QKeySequence::Open, [this] { Open(); }));
    FRecentMenu = file->addMenu(tr("Open &Recent"));
    file->addAction(make(QStringLiteral("Save"), tr("&Save"), QKeySequence::Save, [this] { Save(); }));
    file->addAction(make(QStringLiteral("SaveAs"), tr("Save &As..."), QKeySequence::SaveAs, [this] { SaveAs(); }));
    file->addSeparator();
    file->addAction(make(QStringLiteral("Quit"), tr("&Quit"), QKeySequence::Quit, [this] { close(); }));

    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    QAction* undo = FUndo->Stack()->createUndoAction(this, tr("&Undo"));
    undo->setObjectName(QStringLiteral("Undo"));
    undo->setShortcut(QKeySequence::Undo);
    QAction* redo = FUndo->Stack()->createRedoAction(this, tr("&Redo"));
    redo->setObjectName(QStringLiteral("Redo"));
    redo->setShortcut(QKeySequence::Redo);
    edit->addAction(undo);
    edit->addAction(redo);
    edit->addSeparator();
    edit->addAction(make(QStringLiteral("Delete"), tr("&Delete"), QKeySequence::Delete, [this] { DeleteSelected(); }));
    QAction* linkMode = make(QStringLiteral("LinkMode"), tr("&Link"), QKeySequence(Qt::CTRL | Qt::Key_L), [this] {
        Status(Action(QStringLiteral("LinkMode"))->isChecked() ? tr("Drag from one flow object to another to link them")
                                                               : tr("Ready"));
    });
    linkMode->setCheckable(true);
    edit->addAction(linkMode);

    QToolBar* editBar = addToolBar(tr("Edit"));
    editBar->setObjectName(QStringLiteral("EditBar"));
    // The tool bar's buttons keep their texts, so the buttons after them stay in place.
    QAction* undoButton =
        make(QStringLiteral("UndoButton"), tr("Undo"), QKeySequence(), [this] { FUndo->Stack()->undo(); });
    QAction* redoButton =
        make(QStringLiteral("RedoButton"), tr("Redo"), QKeySequence(), [this] { FUndo->Stack()->redo(); });
    connect(FUndo->Stack(), &QUndoStack::canUndoChanged, undoButton, &QAction::setEnabled);
    connect(FUndo->Stack(), &QUndoStack::canRedoChanged, redoButton, &QAction::setEnabled);
    undoButton->setEnabled(false);
    redoButton->setEnabled(false);
    editBar->addAction(undoButton);
    editBar->addAction(redoButton);
    editBar->addAction(Action(QStringLiteral("Delete")));
    editBar->addSeparator();
    editBar->addAction(linkMode);
    FLinkKindBox = new QComboBox;
    FLinkKindBox->setObjectName(QStringLiteral("LinkKind"));
    for (int k = 0; k < TWorkFlowOBJ::LinkKindCount; ++k)
        FLinkKindBox->addItem(LinkKindName(static_cast<TWorkFlowOBJ::LinkKind>(k)));
    connect(FLinkKindBox, &QComboBox::activated, this,
            [this](int K) { SetLinkKind(static_cast<TWorkFlowOBJ::LinkKind>(K)); });
    editBar->addWidget(FLinkKindBox);

    QMenu* run = menuBar()->addMenu(tr("&Run"));
    QToolBar* runBar = addToolBar(tr("Run"));
    runBar->setObjectName(QStringLiteral("RunBar"));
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
        QAction* a = make(QString::fromLatin1(r.Name), tr(r.Text), r.Key, r.Slot);
        // The run keys work wherever the keyboard is in the window, docks included.
        a->setShortcutContext(Qt::WindowShortcut);
        run->addAction(a);
        runBar->addAction(a);
    }
    run->addSeparator();
    run->addAction(
        make(QStringLiteral("RunFromHere"), tr("Run from &here"), QKeySequence(), [this] { RunFromSelected(); }));
    run->addAction(make(QStringLiteral("ToggleBreakpoint"), tr("Toggle &breakpoint"),
                        QKeySequence(Qt::CTRL | Qt::Key_B), [this] { ToggleBreakpoint(); }));
    QAction* keep = make(QStringLiteral("KeepValues"), tr("&Keep values after a run"), QKeySequence(), [] {});
    keep->setCheckable(true);
    keep->setToolTip(tr("Keep what a run leaves in the document, as an edit that can be undone"));
    run->addAction(keep);
    run->addSeparator();
    run->addAction(
        make(QStringLiteral("ClearOutput"), tr("Clear output"), QKeySequence(), [this] { FOutput->clear(); }));

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->addAction(make(QStringLiteral("RunKeys"), tr("&Run keys"), QKeySequence(),
                         [] { fw::MessageDlg(RunKeysText(), mtInformation, TMsgDlgButtons(mbOK), tr("Run keys")); }));
    FExamplesMenu = help->addMenu(tr("&Examples"));
    FExamplesMenu->setObjectName(QStringLiteral("ExamplesMenu"));
    const QDir dir(ExamplesDir());
    for (const QString& name : dir.entryList({QStringLiteral("*.dfm")}, QDir::Files, QDir::Name)) {
        QAction* a = FExamplesMenu->addAction(QFileInfo(name).completeBaseName());
        a->setObjectName(QStringLiteral("Example:") + QFileInfo(name).completeBaseName());
        const QString path = dir.filePath(name);
        connect(a, &QAction::triggered, this, [this, path] {
            if (MaybeSave()) OpenFile(ExampleCopy(path));
        });
    }
    RebuildRecentMenu();
}

void MainWindow::BuildPalette() {
    const auto& entries = PaletteEntries();
    for (size_t i = 0; i < entries.size(); ++i) {
        auto* item = new QListWidgetItem(PaletteIcon(entries[i]), entries[i].Caption);
        item->setData(Qt::UserRole, static_cast<int>(i));
        item->setToolTip(entries[i].Style >= 0 ? tr("Flow object: %1").arg(entries[i].Caption) : entries[i].Caption);
        FPalette->addItem(item);
    }
    connect(FPalette, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* Item) { AddFromPalette(Item->data(Qt::UserRole).toInt()); });
}

QString MainWindow::ExamplesDir() {
    QString env = qEnvironmentVariable("KV_STUDIO_EXAMPLES");
    if (!env.isEmpty()) return env;
    QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/examples");
    if (QFileInfo(beside).isDir()) return beside;
    return QStringLiteral(KV_EXAMPLES_DIR);
}

QStringList MainWindow::RecentFiles() const { return QSettings().value(QLatin1String(RecentKey)).toStringList(); }

void MainWindow::AddRecent(const QString& FileName) {
    QStringList list = RecentFiles();
    list.removeAll(FileName);
    list.prepend(FileName);
    while (list.size() > MaxRecent) list.removeLast();
    QSettings().setValue(QLatin1String(RecentKey), list);
    RebuildRecentMenu();
}

void MainWindow::RebuildRecentMenu() {
    FRecentMenu->clear();
    const QStringList list = RecentFiles();
    for (const QString& f : list) {
        QAction* a = FRecentMenu->addAction(QDir::toNativeSeparators(f));
        connect(a, &QAction::triggered, this, [this, f] {
            if (MaybeSave()) OpenFile(f);
        });
    }
    FRecentMenu->setEnabled(!list.isEmpty());
}

}  // namespace studio
