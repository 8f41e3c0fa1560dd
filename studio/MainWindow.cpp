#include "studio/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUndoCommand>
#include <QUndoStack>

#include "flow/PackagePanel.h"
#include "framework/Dialogs.h"
#include "framework/FormParser.h"
#include "framework/FormReader.h"
#include "framework/FormWriter.h"
#include "framework/Forms.h"
#include "studio/Document.h"
#include "studio/PaletteIcons.h"
#include "studio/PropertyPane.h"

namespace studio {

// One undo step: the document's stored form before and after an edit.
class SnapshotCommand : public QUndoCommand {
public:
    SnapshotCommand(MainWindow* Window, const QString& Label, QString Before, QString After)
        : QUndoCommand(Label), FWindow(Window), FBefore(std::move(Before)), FAfter(std::move(After)) {}
    void undo() override { FWindow->Restore(FBefore); }
    void redo() override {
        // The edit itself was made before the step was recorded.
        if (FFirst) {
            FFirst = false;
            return;
        }
        FWindow->Restore(FAfter);
    }

private:
    MainWindow* FWindow;
    QString FBefore;
    QString FAfter;
    bool FFirst = true;
};

namespace {
constexpr int MaxRecent = 8;
const char* const RecentKey = "recentFiles";
}  // namespace

MainWindow::MainWindow(QWidget* Parent) : QMainWindow(Parent) {
    setObjectName(QStringLiteral("KestrovaStudio"));
    resize(1200, 780);
    FUndo = new QUndoStack(this);
    FUndo->setUndoLimit(200);
    connect(FUndo, &QUndoStack::cleanChanged, this, [this] { UpdateTitle(); });

    FScroll = new QScrollArea;
    FScroll->setObjectName(QStringLiteral("DocumentView"));
    FScroll->setWidgetResizable(false);
    FOutput = new QPlainTextEdit;
    FOutput->setObjectName(QStringLiteral("Output"));
    FOutput->setReadOnly(true);
    FOutput->setPlaceholderText(
        tr("The output of runs: each visited flow object, each error, the variables at the end."));
    auto* split = new QSplitter(Qt::Vertical);
    split->addWidget(FScroll);
    split->addWidget(FOutput);
    split->setStretchFactor(0, 4);
    split->setStretchFactor(1, 1);
    setCentralWidget(split);

    FPalette = new QListWidget;
    FPalette->setObjectName(QStringLiteral("Palette"));
    FPalette->setIconSize(QSize(40, 28));
    FPalette->setDragEnabled(true);
    FPalette->setDragDropMode(QAbstractItemView::DragOnly);
    auto* paletteDock = new QDockWidget(tr("Palette"), this);
    paletteDock->setObjectName(QStringLiteral("PaletteDock"));
    paletteDock->setWidget(FPalette);
    addDockWidget(Qt::LeftDockWidgetArea, paletteDock);

    FInspector = new Inspector;
    FInspector->setObjectName(QStringLiteral("Inspector"));
    FInspector->SetApplier([this](TComponent* C, const QString& P, const QString& T) { return SetProperty(C, P, T); });
    connect(FInspector, &Inspector::EditRefused, this, [this](const QString& M) { Status(M); });
    auto* inspectorDock = new QDockWidget(tr("Properties"), this);
    inspectorDock->setObjectName(QStringLiteral("InspectorDock"));
    inspectorDock->setWidget(FInspector);
    addDockWidget(Qt::RightDockWidgetArea, inspectorDock);

    FDragWatch = new QTimer(this);
    FDragWatch->setInterval(50);
    connect(FDragWatch, &QTimer::timeout, this, [this] {
        if (fw::DragSource()) return;
        FDragWatch->stop();
        Commit(tr("Move"));
    });

    BuildActions();
    BuildPalette();
    statusBar()->showMessage(tr("Ready"));
    qApp->installEventFilter(this);
    NewDocument();
}

MainWindow::~MainWindow() {
    qApp->removeEventFilter(this);
    FUndo->clear();
    if (FScroll->widget()) FScroll->takeWidget();
    delete FDocument;
    delete FHolder;
}

QAction* MainWindow::Action(const QString& Name) const { return findChild<QAction*>(Name); }

QString MainWindow::StatusText() const { return statusBar()->currentMessage(); }

QStringList MainWindow::ScreenLayout() const {
    QStringList lines;
    auto point = [](const QPoint& P) { return QStringLiteral("%1 %2").arg(P.x()).arg(P.y()); };
    for (int i = 0; i < FPalette->count(); ++i) {
        QListWidgetItem* item = FPalette->item(i);
        const QRect r = FPalette->visualItemRect(item);
        lines << QStringLiteral("palette %1 %2")
                     .arg(item->text().replace(u' ', u'_'), point(FPalette->viewport()->mapToGlobal(r.center())));
    }
    for (QToolBar* bar : findChildren<QToolBar*>())
        for (QAction* a : bar->actions())
            if (QWidget* w = bar->widgetForAction(a); w && !a->objectName().isEmpty())
                lines << QStringLiteral("action %1 %2").arg(a->objectName(), point(w->mapToGlobal(w->rect().center())));
    for (TPackagePanel* p : Panels(FDocument))
        lines << QStringLiteral("panel %1 %2").arg(p->getName(), point(p->ClientToScreen(QPoint(0, 0))));
    return lines;
}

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
    QAction* undo = FUndo->createUndoAction(this, tr("&Undo"));
    undo->setObjectName(QStringLiteral("Undo"));
    undo->setShortcut(QKeySequence::Undo);
    QAction* redo = FUndo->createRedoAction(this, tr("&Redo"));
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
    QAction* undoButton = make(QStringLiteral("UndoButton"), tr("Undo"), QKeySequence(), [this] { FUndo->undo(); });
    QAction* redoButton = make(QStringLiteral("RedoButton"), tr("Redo"), QKeySequence(), [this] { FUndo->redo(); });
    connect(FUndo, &QUndoStack::canUndoChanged, undoButton, &QAction::setEnabled);
    connect(FUndo, &QUndoStack::canRedoChanged, redoButton, &QAction::setEnabled);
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
    };
    for (const auto& r : runs) {
        QAction* a = make(QString::fromLatin1(r.Name), tr(r.Text), r.Key, r.Slot);
        run->addAction(a);
        runBar->addAction(a);
    }
    run->addSeparator();
    run->addAction(
        make(QStringLiteral("ClearOutput"), tr("Clear output"), QKeySequence(), [this] { FOutput->clear(); }));

    QMenu* help = menuBar()->addMenu(tr("&Help"));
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
    UpdateRunActions();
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
    // Installed: bin/KestrovaStudio beside share/kestrova-tarvel/examples.
    QString installed = QCoreApplication::applicationDirPath() + QStringLiteral("/../share/kestrova-tarvel/examples");
    if (QFileInfo(installed).isDir()) return QDir::cleanPath(installed);
    return QStringLiteral(KV_EXAMPLES_DIR);
}

// ---- documents -------------------------------------------------------------

bool MainWindow::IsModified() const { return !FUndo->isClean(); }

void MainWindow::ShowDocument(TForm* Form, const QString& FileName) {
    Select(nullptr);
    if (FScroll->widget()) FScroll->takeWidget();
    TForm* old = FDocument;
    QWidget* oldHolder = FHolder;
    FDocument = Form;
    FFileName = FileName;
    // The form's window sits at the corner of a holder that scrolls, so the
    // form's own position stays put.
    FHolder = new QWidget;
    FHolder->setObjectName(QStringLiteral("DocumentHolder"));
    QWidget* w = Form->Handle();
    w->setParent(FHolder);
    w->move(0, 0);
    w->show();
    FHolder->resize(Form->getWidth(), Form->getHeight());
    FSelectionFrame = new QFrame(FHolder);
    FSelectionFrame->setObjectName(QStringLiteral("SelectionFrame"));
    FSelectionFrame->setFrameShape(QFrame::Box);
    FSelectionFrame->setStyleSheet(QStringLiteral("QFrame { border: 2px dashed #1060e0; background: transparent; }"));
    FSelectionFrame->setAttribute(Qt::WA_TransparentForMouseEvents);
    FSelectionFrame->hide();
    FScroll->setWidget(FHolder);
    for (TPackagePanel* p : Panels(Form)) p->Handle()->setAcceptDrops(true);
    delete old;
    delete oldHolder;
    FBaseline = fw::WriteForm(Form);
    FResumeFrom = nullptr;
    FInspector->Inspect(nullptr, nullptr);
    UpdateTitle();
    UpdateRunActions();
}

void MainWindow::NewDocument() {
    FUndo->clear();
    ShowDocument(studio::NewDocument(), QString());
    FUndo->setClean();
    Status(tr("New document"));
}

bool MainWindow::OpenFile(const QString& FileName) {
    TForm* form = nullptr;
    try {
        form = LoadDocument(FileName);
    } catch (const std::exception& e) {
        fw::MessageDlg(
            tr("%1 cannot be opened.\n%2").arg(QDir::toNativeSeparators(FileName), QString::fromUtf8(e.what())),
            mtError, TMsgDlgButtons(mbOK), tr("Open"));
        Status(tr("%1 was not opened").arg(QFileInfo(FileName).fileName()));
        return false;
    }
    FUndo->clear();
    ShowDocument(form, QFileInfo(FileName).absoluteFilePath());
    FUndo->setClean();
    AddRecent(FFileName);
    Status(tr("Opened %1").arg(QFileInfo(FileName).fileName()));
    return true;
}

bool MainWindow::Open() {
    if (!MaybeSave()) return false;
    QString name;
    if (!fw::OpenDialog(tr("Stored forms (*.dfm)|*.dfm|All files|*"), ExamplesDir(), name)) return false;
    return OpenFile(name);
}

bool MainWindow::Save() { return FFileName.isEmpty() ? SaveAs() : SaveTo(FFileName); }

bool MainWindow::SaveAs() {
    QString name = FFileName;
    if (!fw::SaveDialog(tr("Stored forms (*.dfm)|*.dfm"), QStringLiteral("dfm"), name)) return false;
    return SaveTo(name);
}

bool MainWindow::SaveTo(const QString& FileName) {
    Commit(tr("Edit"));
    try {
        SaveDocument(FDocument, FileName);
    } catch (const std::exception& e) {
        fw::MessageDlg(QString::fromUtf8(e.what()), mtError, TMsgDlgButtons(mbOK), tr("Save"));
        return false;
    }
    FFileName = QFileInfo(FileName).absoluteFilePath();
    FUndo->setClean();
    AddRecent(FFileName);
    UpdateTitle();
    Status(tr("Saved %1").arg(QFileInfo(FileName).fileName()));
    return true;
}

bool MainWindow::MaybeSave() {
    Commit(tr("Edit"));
    if (!IsModified()) return true;
    const QString name = FFileName.isEmpty() ? tr("Untitled") : QFileInfo(FFileName).fileName();
    switch (
        fw::MessageDlg(tr("Save the changes to %1?").arg(name), mtConfirmation, mbYesNoCancel, tr("Kestrova Studio"))) {
    case mrYes: return Save();
    case mrNo: return true;
    default: return false;
    }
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

void MainWindow::UpdateTitle() {
    const QString name = FFileName.isEmpty() ? tr("Untitled") : QFileInfo(FFileName).fileName();
    setWindowTitle(name + (IsModified() ? QStringLiteral("*") : QString()) + QStringLiteral(" - Kestrova Studio"));
}

void MainWindow::closeEvent(QCloseEvent* Event) {
    if (Running() || !MaybeSave()) {
        Event->ignore();
        return;
    }
    Event->accept();
}

// ---- editing ---------------------------------------------------------------

void MainWindow::Commit(const QString& Label) {
    if (!FDocument || FRestoring || Running()) return;
    const QString now = fw::WriteForm(FDocument);
    if (now == FBaseline) return;
    FUndo->push(new SnapshotCommand(this, Label, FBaseline, now));
    FBaseline = now;
    UpdateTitle();
    UpdateSelectionFrame();
    if (FInspector->Inspected()) FInspector->Refresh();
}

void MainWindow::Rebaseline() {
    if (FDocument) FBaseline = fw::WriteForm(FDocument);
}

void MainWindow::Restore(const QString& Text) {
    const QString selected = FSelected ? FSelected->getName() : QString();
    TForm* form = nullptr;
    try {
        form = ReadDocument(Text);
    } catch (const std::exception& e) {
        Status(tr("Cannot restore the document: %1").arg(QString::fromUtf8(e.what())));
        return;
    }
    FRestoring = true;
    const QString file = FFileName;
    ShowDocument(form, file);
    FRestoring = false;
    if (!selected.isEmpty()) Select(qobject_cast<TControl*>(form->FindComponent(selected)));
    UpdateTitle();
}

TPackagePanel* MainWindow::CurrentPanel() const {
    for (TControl* c = FSelected; c; c = c->Parent())
        if (auto* p = qobject_cast<TPackagePanel*>(c)) return p;
    const QList<TPackagePanel*> panels = Panels(FDocument);
    return panels.isEmpty() ? nullptr : panels.first();
}

TControl* MainWindow::AddFromPalette(int Entry, TWinControl* Panel, QPoint Pos) {
    const auto& entries = PaletteEntries();
    if (Entry < 0 || Entry >= static_cast<int>(entries.size())) return nullptr;
    if (!Panel) Panel = CurrentPanel();
    if (!Panel) {
        Status(tr("The document has no package panel to add to"));
        return nullptr;
    }
    if (Pos.x() < 0) {
        // A cascade that leaves the elements already there visible.
        const int n = Panel->ControlCount();
        Pos = QPoint(20 + (n % 12) * 28, 36 + (n % 12) * 24);
    }
    TControl* added = nullptr;
    try {
        added = AddElement(FDocument, Panel, entries[static_cast<size_t>(Entry)], Pos);
    } catch (const std::exception& e) {
        Status(QString::fromUtf8(e.what()));
        return nullptr;
    }
    Commit(tr("Add %1").arg(added->getName()));
    Select(added);
    Status(tr("Added %1").arg(added->getName()));
    return added;
}

void MainWindow::Select(TControl* Control) {
    FSelected = Control;
    UpdateSelectionFrame();
    FInspector->Inspect(Control, FDocument);
}

void MainWindow::UpdateSelectionFrame() {
    if (!FSelectionFrame) return;
    if (!FSelected || !FDocument || FSelected == FDocument) {
        FSelectionFrame->hide();
        return;
    }
    const QPoint topLeft = FHolder->mapFromGlobal(FSelected->ClientToScreen(QPoint(0, 0)));
    FSelectionFrame->setGeometry(
        QRect(topLeft - QPoint(3, 3), QSize(FSelected->getWidth() + 6, FSelected->getHeight() + 6)));
    FSelectionFrame->raise();
    FSelectionFrame->show();
}

void MainWindow::DeleteSelected() {
    TControl* c = FSelected;
    if (!c || c == FDocument) return;
    const QString name = c->getName();
    if (Panels(FDocument).size() == 1 && qobject_cast<TPackagePanel*>(c)) {
        Status(tr("The last package panel stays"));
        return;
    }
    Select(nullptr);
    try {
        delete c;
    } catch (const std::exception& e) {
        Status(tr("%1 was not deleted: %2").arg(name, QString::fromUtf8(e.what())));
        return;
    }
    Commit(tr("Delete %1").arg(name));
    Status(tr("Deleted %1").arg(name));
}

void MainWindow::SetLinkKind(TWorkFlowOBJ::LinkKind Kind) {
    FLinkKind = Kind;
    FLinkKindBox->setCurrentIndex(Kind);
}

QString MainWindow::LinkElements(TControl* From, TControl* To) {
    QString refusal = MakeLink(From, To, FLinkKind);
    if (!refusal.isEmpty()) {
        Status(refusal);
        return refusal;
    }
    Commit(tr("Link %1 to %2").arg(From->getName(), To->getName()));
    Status(tr("%1 link from %2 to %3").arg(LinkKindName(FLinkKind), From->getName(), To->getName()));
    return QString();
}

QString MainWindow::SetProperty(TComponent* Component, const QString& Property, const QString& Text) {
    if (!Component) return tr("Nothing to edit");
    try {
        if (Property == QLatin1String("Name")) {
            Component->setName(Text.trimmed());
        } else {
            const QMetaObject* mo = Component->metaObject();
            const int index = mo->indexOfProperty(Property.toLatin1().constData());
            if (index < 0) return tr("%1 has no property %2").arg(Component->getName(), Property);
            const QMetaProperty prop = mo->property(index);
            const auto kind = fw::stream::KindOf(prop);
            const bool cleared = Text.trimmed().isEmpty() && (kind == fw::stream::PropertyKind::Reference ||
                                                              kind == fw::stream::PropertyKind::Event);
            if (cleared) {
                prop.write(Component, QVariant(prop.metaType(), nullptr));
            } else if (kind == fw::stream::PropertyKind::Persistent) {
                fw::ReadProperties(Component, Property + QStringLiteral(".Strings = ") + Text, FDocument);
            } else {
                fw::ReadProperties(Component, Property + QStringLiteral(" = ") + Text, FDocument);
            }
        }
    } catch (const std::exception& e) {
        QString message = tr("%1 not set: %2").arg(Property, QString::fromUtf8(e.what()));
        Status(message);
        return message;
    }
    Commit(tr("Set %1").arg(Property));
    return QString();
}

bool MainWindow::InDocument(QObject* Object) const {
    auto* w = qobject_cast<QWidget*>(Object);
    return w && FHolder && (w == FHolder || FHolder->isAncestorOf(w));
}

TControl* MainWindow::ElementAt(const QPoint& GlobalPos) const {
    TControl* c = fw::FindControlAt(GlobalPos);
    // The element is the control whose parent is a package panel (members of a
    // class box select their box); a panel itself when nothing lies on it.
    for (TControl* e = c; e; e = e->Parent()) {
        if (qobject_cast<TPackagePanel*>(e->Parent())) return e;
        if (qobject_cast<TPackagePanel*>(e)) return e;
    }
    // Elsewhere, the nearest control the document holds: the parts a control
    // makes for itself (a navigator's buttons, a grid's cells) select it.
    for (TControl* e = c; e; e = e->Parent())
        if (FDocument && e->getOwner() == FDocument) return e;
    return c;
}

// A mouse event on the document: selection, links drawn in Link mode, runs on a
// double click, and the undo step of a move. True when the event is used up.
bool MainWindow::DocumentMouseEvent(QMouseEvent* Event) {
    const QMouseEvent* me = Event;
    const QPoint global = me->globalPosition().toPoint();
    const bool linking = Action(QStringLiteral("LinkMode"))->isChecked();
    if (me->type() == QEvent::MouseButtonPress && me->button() == Qt::LeftButton) {
        TControl* e = ElementAt(global);
        Select(e);
        if (linking) {
            FLinkFrom = e;
            return true;  // no drag while linking
        }
        // The element starts a drag that keeps the mouse until the drop; the
        // move becomes an undo step when the drag is over.
        FDragWatch->start();
    } else if (me->type() == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton && linking) {
        TControl* from = FLinkFrom;
        FLinkFrom = nullptr;
        if (from) LinkElements(from, ElementAt(global));
        return true;
    } else if (me->type() == QEvent::MouseButtonDblClick && me->button() == Qt::LeftButton) {
        // A double click on a flow object runs it, with its output in the pane.
        if (qobject_cast<TWorkFlowOBJ*>(ElementAt(global))) {
            Select(ElementAt(global));
            QTimer::singleShot(0, this, [this] { RunSelected(RunMode::AsStored); });
            return true;
        }
    }
    if (me->type() == QEvent::MouseButtonRelease) QTimer::singleShot(0, this, [this] { Commit(tr("Move")); });
    return false;
}

// A palette entry dropped on the document: the element goes where it was dropped.
void MainWindow::DropFromPalette(QObject* Watched, QDropEvent* Event) {
    const QPoint global = static_cast<QWidget*>(Watched)->mapToGlobal(Event->position().toPoint());
    TPackagePanel* panel = nullptr;
    for (TControl* c = fw::FindControlAt(global); c && !panel; c = c->Parent()) panel = qobject_cast<TPackagePanel*>(c);
    if (!panel) panel = CurrentPanel();
    QListWidgetItem* item = FPalette->currentItem();
    if (!panel || !item) return;
    const QPoint local = panel->ScreenToClient(global);
    Event->acceptProposedAction();
    const int entry = item->data(Qt::UserRole).toInt();
    QTimer::singleShot(0, this, [this, entry, local, p = QPointer<TPackagePanel>(panel)] {
        if (p) AddFromPalette(entry, p, local);
    });
}

bool MainWindow::eventFilter(QObject* Watched, QEvent* Event) {
    switch (Event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
        if (InDocument(Watched) && DocumentMouseEvent(static_cast<QMouseEvent*>(Event))) return true;
        break;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove:
        if (InDocument(Watched) && static_cast<QDropEvent*>(Event)->source() == FPalette) {
            static_cast<QDropEvent*>(Event)->acceptProposedAction();
            return true;
        }
        break;
    case QEvent::Drop:
        if (InDocument(Watched) && static_cast<QDropEvent*>(Event)->source() == FPalette) {
            DropFromPalette(Watched, static_cast<QDropEvent*>(Event));
            return true;
        }
        break;
    case QEvent::WindowActivate:
        // Back from a modal editor: what it changed becomes an undo step.
        if (Watched == this) QTimer::singleShot(0, this, [this] { Commit(tr("Edit")); });
        break;
    default: break;
    }
    return QMainWindow::eventFilter(Watched, Event);
}

void MainWindow::Status(const QString& Text) { statusBar()->showMessage(Text); }

// ---- running ---------------------------------------------------------------

bool MainWindow::Running() const { return FRun && FRun->Running(); }

void MainWindow::UpdateRunActions() {
    const bool running = Running();
    for (const char* name : {"Run", "Trace", "Debug", "Step"})
        if (QAction* a = Action(QString::fromLatin1(name))) a->setEnabled(!running);
    if (QAction* a = Action(QStringLiteral("Continue")))
        a->setEnabled(!running && FResumeFrom && FResumeFrom->ResumeTarget());
    if (QAction* a = Action(QStringLiteral("Pause"))) a->setEnabled(running);
}

void MainWindow::OutputLine(const QString& Line) {
    FOutput->appendPlainText(Line);
    if (Line.startsWith(QLatin1String("! ")) || Line.startsWith(QLatin1String("Error:"))) Status(Line);
}

void MainWindow::EndRun(FlowRun& Run, TWorkFlowOBJ* Start) {
    (void)Start;
    TWorkFlowOBJ* last = Run.Current();
    if (FPausedByUser) {
        FPausedByUser->set_Pause(false);
        FPausedByUser = nullptr;
    }
    FResumeFrom = last && last->ResumeTarget() ? last : nullptr;
    if (FResumeFrom)
        OutputLine(tr("-- stopped at %1; Continue goes on at %2")
                       .arg(FResumeFrom->getName(), FResumeFrom->ResumeTarget()->getName()));
    for (const QString& line : FlowRun::VariableLines(FDocument)) OutputLine(line);
    // What a run leaves in the elements (back links, values) is not an edit.
    Rebaseline();
    UpdateRunActions();
    UpdateSelectionFrame();
    if (FInspector->Inspected()) FInspector->Refresh();
}

void MainWindow::RunSelected(RunMode Mode) {
    if (Running() || !FDocument) return;
    Commit(tr("Edit"));
    auto* start = qobject_cast<TWorkFlowOBJ*>(FSelected.data());
    if (!start) {
        QString error;
        start = StartObject(FDocument, QString(), &error);
        if (!start) {
            Status(error);
            return;
        }
    }
    static const char* const names[] = {"Run", "Run", "Trace", "Debug"};
    OutputLine(tr("-- %1 from %2").arg(QLatin1String(names[static_cast<int>(Mode)]), start->getName()));
    FlowRun run([this](const QString& L) { OutputLine(L); });
    FRun = &run;
    UpdateRunActions();
    QPointer<TWorkFlowOBJ> guard(start);
    run.Run(start, Mode);
    FRun = nullptr;
    EndRun(run, guard);
}

void MainWindow::PauseRun() {
    if (!Running()) {
        Status(tr("No run to pause"));
        return;
    }
    TWorkFlowOBJ* node = FRun->Current();
    if (!node || node->get_Pause()) return;
    node->set_Pause(true);
    FPausedByUser = node;
    Status(tr("The run pauses after %1").arg(node->getName()));
}

void MainWindow::StepRun() {
    if (Running() || !FDocument) return;
    Commit(tr("Edit"));
    TWorkFlowOBJ* node = nullptr;
    if (FResumeFrom) node = qobject_cast<TWorkFlowOBJ*>(FResumeFrom->ResumeTarget());
    if (!node) node = qobject_cast<TWorkFlowOBJ*>(FSelected.data());
    if (!node) node = StartObject(FDocument, QString(), nullptr);
    if (!node) {
        Status(tr("The document has no flow object to step through"));
        return;
    }
    OutputLine(tr("-- Step %1").arg(node->getName()));
    FlowRun run([this](const QString& L) { OutputLine(L); });
    FRun = &run;
    UpdateRunActions();
    run.Run(node, RunMode::AsStored, false);
    FRun = nullptr;
    EndRun(run, node);
}

void MainWindow::ContinueRun() {
    if (Running() || !FResumeFrom || !FResumeFrom->ResumeTarget()) {
        Status(tr("No paused run to continue"));
        return;
    }
    TWorkFlowOBJ* from = FResumeFrom;
    OutputLine(tr("-- Continue at %1").arg(from->ResumeTarget()->getName()));
    FlowRun run([this](const QString& L) { OutputLine(L); });
    FRun = &run;
    UpdateRunActions();
    run.Continue(from, RunMode::AsStored);
    FRun = nullptr;
    EndRun(run, from);
}

}  // namespace studio
