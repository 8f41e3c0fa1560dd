// The studio's main window: its panes, the document, edits as undo steps, links and runs.
#include "studio/MainWindow.h"

#include <memory>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUndoStack>
#include <QVBoxLayout>

#include "flow/PackagePanel.h"
#include "framework/app/Dialogs.h"
#include "framework/app/Forms.h"
#include "framework/stream/FormParser.h"
#include "framework/stream/FormReader.h"
#include "framework/stream/FormWriter.h"
#include "studio/Document.h"
#include "studio/DocumentView.h"
#include "studio/LocalsPane.h"
#include "studio/OutputPane.h"
#include "studio/ProblemsPane.h"
#include "studio/PropertyPane.h"
#include "studio/RunControls.h"
#include "studio/Selection.h"
#include "studio/SnapshotUndo.h"

namespace studio {

// Builds the parts in order of need. NewDocument comes last because ShowDocument uses the undo,
// the run controls, the view, the inspector, the problems and the locals, so a new pane that it
// fills must be created before that call.
MainWindow::MainWindow(QWidget* Parent) : QMainWindow(Parent) {
    setObjectName(QStringLiteral("KestrovaStudio"));
    FSelection = std::make_unique<Selection>();
    resize(1200, 780);
    // The undo gets its access to the document through three callbacks: Restore replaces the whole
    // form by a snapshot, Place moves named elements in the form that is shown, and the third
    // works out the snapshot that follows from a text plus a list of moves.
    FUndo = new SnapshotUndo([this](const QString& Text) { Restore(Text); },
                             [this](const QList<BoundsChange>& C) { Place(C); },
                             [](const QString& Text, const QList<BoundsChange>& Changes) {
                                 // Works on a temporary form read from the text, so the document
                                 // on screen is not touched; the form is freed on return, also
                                 // when reading or writing throws.
                                 std::unique_ptr<TForm> form(ReadDocument(Text));
                                 // A name that is not found, or that belongs to something other
                                 // than a control, is passed over and the other moves still apply.
                                 for (const BoundsChange& c : Changes)
                                     if (auto* e = qobject_cast<TControl*>(form->FindComponent(c.Name)))
                                         e->SetBounds(c.Bounds.x(), c.Bounds.y(), c.Bounds.width(), c.Bounds.height());
                                 return fw::WriteForm(form.get());
                             },
                             this);
    connect(FUndo->Stack(), &QUndoStack::cleanChanged, this, [this] { UpdateTitle(); });
    FRuns = new RunControls(this);

    FView = new DocumentView(this);
    FOutput = new OutputPane;
    // Below the document: the output of runs, and the problems of the design.
    FProblems = new ProblemsPane;
    // A name without a matching control gives a null pointer, so choosing such a problem clears
    // the selection.
    connect(FProblems, &ProblemsPane::ObjectChosen, this, [this](const QString& Name) {
        Select(FDocument ? qobject_cast<TControl*>(FDocument->FindComponent(Name)) : nullptr);
    });
    auto* problems = new QWidget;
    auto* problemsLayout = new QVBoxLayout(problems);
    problemsLayout->setContentsMargins(0, 0, 0, 0);
    problemsLayout->setSpacing(1);
    problemsLayout->addWidget(new QLabel(tr("Problems")));
    problemsLayout->addWidget(FProblems);
    auto* bottom = new QSplitter(Qt::Horizontal);
    bottom->addWidget(FOutput);
    bottom->addWidget(problems);
    bottom->setStretchFactor(0, 3);
    bottom->setStretchFactor(1, 2);
    auto* split = new QSplitter(Qt::Vertical);
    split->addWidget(FView);
    split->addWidget(bottom);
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
    FInspector->SetApplier(
        [this](TComponent* C, const QString& P, const QString& T) { return SetPropertyOfSelection(C, P, T); });
    connect(FInspector, &Inspector::EditRefused, this, [this](const QString& M) { Status(M); });
    auto* inspectorDock = new QDockWidget(tr("Properties"), this);
    inspectorDock->setObjectName(QStringLiteral("InspectorDock"));
    inspectorDock->setWidget(FInspector);
    addDockWidget(Qt::RightDockWidgetArea, inspectorDock);

    FLocals = new LocalsPane;
    auto* localsDock = new QDockWidget(tr("Locals"), this);
    localsDock->setObjectName(QStringLiteral("LocalsDock"));
    localsDock->setWidget(FLocals);
    addDockWidget(Qt::RightDockWidgetArea, localsDock);

    BuildActions();
    BuildPalette();
    FRuns->UpdateActions();
    StartRecovery();
    statusBar()->showMessage(tr("Ready"));
    // The window watches its own events: eventFilter acts on activation changes of this object
    // alone.
    installEventFilter(this);
    NewDocument();
}

// Tears down while the members are still alive. Clearing the stack can emit cleanChanged, whose
// handler UpdateTitle reads FUndo and FFileName. The document is deleted here and not left to the
// destruction of the child widgets.
MainWindow::~MainWindow() {
    removeEventFilter(this);
    FUndo->Stack()->clear();
    delete FDocument;
    FDocument = nullptr;
}

// Looks through all descendants by object name, so an action must have its objectName set to be
// found. Answers null for an unknown name, which callers such as SetEditing check.
QAction* MainWindow::Action(const QString& Name) const { return findChild<QAction*>(Name); }

QString MainWindow::StatusText() const { return statusBar()->currentMessage(); }

// Spaces in palette captions become underscores so that a line splits into four fields: a caption
// "Data Set" centred at 60, 140 gives "palette Data_Set 60 140". Action and panel names are
// written as they are.
QStringList MainWindow::ScreenLayout() const {
    QStringList lines;
    auto point = [](const QPoint& P) { return QStringLiteral("%1 %2").arg(P.x()).arg(P.y()); };
    for (int i = 0; i < FPalette->count(); ++i) {
        QListWidgetItem* item = FPalette->item(i);
        // The item's rectangle is relative to the viewport, not to the list widget, hence the
        // mapping through viewport().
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

// ---- documents -------------------------------------------------------------

bool MainWindow::IsModified() const { return !FUndo->Stack()->isClean(); }

QUndoStack* MainWindow::UndoStack() const { return FUndo->Stack(); }

// Swaps the document and takes ownership of Form. The undo stack is left alone: NewDocument and
// OpenFile clear it themselves, while Restore runs as part of an undo or redo and needs the steps
// kept.
void MainWindow::ShowDocument(TForm* Form, const QString& FileName) {
    // Drops the selection while the old form still exists, so nothing selected belongs to a form
    // about to be deleted.
    Select(nullptr);
    TForm* old = FDocument;
    FDocument = Form;
    FFileName = FileName;
    QWidget* oldHolder = FView->Show(Form);
    // The form goes before the holder that the view hands back. If it is still a child of that
    // holder, its destructor takes it out of the child list; the other way round it would be
    // deleted twice.
    delete old;
    delete oldHolder;
    // From here on Commit compares with the new form; without this, the next Commit would record
    // the whole replacement as an edit.
    Rebaseline();
    FRuns->Forget();
    FInspector->Inspect(nullptr, nullptr);
    FProblems->Check(FDocument);
    FLocals->Show(FDocument, QString(), {}, QString(), false);
    UpdateViewParts();
    UpdateTitle();
}

// Does not ask about unsaved changes; a caller that could lose some calls MaybeSave first. During
// a run it returns without a message.
void MainWindow::NewDocument() {
    if (Running()) return;
    FRuns->ClearBreakpoints();
    FUndo->Stack()->clear();
    // The qualified name is needed: inside this method a plain NewDocument() would call the method
    // itself.
    ShowDocument(studio::NewDocument(), QString());
    FUndo->Stack()->setClean();
    Status(tr("New document"));
}

// Like NewDocument it replaces the document without asking; Open is the one that prompts before
// it.
bool MainWindow::OpenFile(const QString& FileName) {
    if (Running()) {
        Status(tr("Stop the run to open another document"));
        return false;
    }
    TForm* form = nullptr;
    try {
        // Loading comes before any change of state, so when it throws, the breakpoints, the undo
        // steps and the open document are as they were.
        form = LoadDocument(FileName);
    } catch (const std::exception& e) {
        fw::MessageDlg(
            tr("%1 cannot be opened.\n%2").arg(QDir::toNativeSeparators(FileName), QString::fromUtf8(e.what())),
            mtError, TMsgDlgButtons(mbOK), tr("Open"));
        Status(tr("%1 was not opened").arg(QFileInfo(FileName).fileName()));
        return false;
    }
    FRuns->ClearBreakpoints();
    FUndo->Stack()->clear();
    // The path is made absolute so that a later Save does not depend on the working directory.
    ShowDocument(form, QFileInfo(FileName).absoluteFilePath());
    FUndo->Stack()->setClean();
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

// Answers false when writing fails; the file name and the modified state then stay as they were,
// so MaybeSave also answers false and the window does not close over unsaved work.
bool MainWindow::SaveTo(const QString& FileName) {
    // Records edits that are not yet a step before the stack is marked clean. Otherwise the next
    // Commit would find them and show a document as modified that had just been saved with them.
    Commit(tr("Edit"));
    try {
        SaveDocument(FDocument, FileName);
    } catch (const std::exception& e) {
        fw::MessageDlg(QString::fromUtf8(e.what()), mtError, TMsgDlgButtons(mbOK), tr("Save"));
        return false;
    }
    FFileName = QFileInfo(FileName).absoluteFilePath();
    FUndo->Stack()->setClean();
    // Comes after setClean, so IsModified is already false when it runs.
    Autosave();
    AddRecent(FFileName);
    // Needed besides the cleanChanged signal: saving an unmodified document under another name
    // changes the title but not the clean state, and then no signal comes.
    UpdateTitle();
    Status(tr("Saved %1").arg(QFileInfo(FileName).fileName()));
    return true;
}

// True means the caller may go on: nothing to save, saved, or changes given up with No. A failed
// save or a cancelled file dialog counts as a cancel. The Commit comes first so that edits not yet
// recorded show up in IsModified.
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

void MainWindow::UpdateTitle() {
    const QString name = FFileName.isEmpty() ? tr("Untitled") : QFileInfo(FFileName).fileName();
    setWindowTitle(name + (IsModified() ? QStringLiteral("*") : QString()) + QStringLiteral(" - Kestrova Studio"));
}

// Can take two rounds when a flow is running. The event is ignored at first, so a refusal or a run
// that is slow to end leaves the window open; SetEditing(true) later calls close() again and this
// method starts over with no run active.
void MainWindow::closeEvent(QCloseEvent* Event) {
    if (Running()) {
        Event->ignore();
        if (fw::MessageDlg(tr("A flow is running. Stop it and quit?"), mtConfirmation, TMsgDlgButtons(mbYes | mbNo),
                           tr("Kestrova Studio")) != mrYes)
            return;
        // The run ends first; the window closes once it has.
        FCloseAfterRun = true;
        // FCloseAfterRun is set before this call because the run may end inside it or later. If it
        // has ended on return, closing continues here and the final accept() overrides the earlier
        // ignore().
        StopRun();
        if (Running()) return;
        FCloseAfterRun = false;
    }
    if (!MaybeSave()) {
        Event->ignore();
        return;
    }
    Event->accept();
}

// ---- editing ---------------------------------------------------------------

void MainWindow::Commit(const QString& Label) {
    // Nothing is recorded while an undo or redo is itself changing the document, nor during a run,
    // whose changes to the form are not edits.
    if (!FDocument || FUndo->Restoring() || Running()) return;
    // Writes out the whole form to compare it, which is costly for a large document. False means
    // there was no new step, and then the panes need no update.
    if (!FUndo->Record(Label, fw::WriteForm(FDocument))) return;
    FProblems->Check(FDocument);
    UpdateTitle();
    UpdateViewParts();
    UpdateSelectionFrame();
    RefreshInspector();
}

// A cheaper step than Commit: it stores names and bounds instead of the whole text, and does not
// check the problems again. Before runs parallel to Moving, so Before[i] must be the old bounds of
// Moving[i]. Names are stored, not pointers, because Restore replaces every object of the form.
void MainWindow::CommitMove(const QString& Label, const QList<TControl*>& Moving, const QList<QRect>& Before) {
    if (!FDocument || FUndo->Restoring() || Running()) return;
    // An element found by name again only: otherwise the whole form is the step.
    for (TControl* c : Moving)
        if (c->getName().isEmpty() || FDocument->FindComponent(c->getName()) != c) return Commit(Label);
    QList<BoundsChange> before, after;
    for (int i = 0; i < Moving.size(); ++i) {
        before << BoundsChange{Moving[i]->getName(), Before[i]};
        after << BoundsChange{Moving[i]->getName(), BoundsOf(Moving[i])};
    }
    if (!FUndo->RecordMove(Label, before, after)) return;
    // Only bounds changed: what the view lays over the document follows them.
    UpdateTitle();
    UpdateViewParts();
    UpdateSelectionFrame();
    RefreshInspector();
}

// Moves elements inside the shown form, so unlike Restore it creates no new objects. Names that
// are gone and the form itself are skipped.
void MainWindow::Place(const QList<BoundsChange>& Changes) {
    QList<TControl*> placed;
    for (const BoundsChange& c : Changes) {
        auto* e = qobject_cast<TControl*>(FDocument->FindComponent(c.Name));
        if (!e || e == FDocument) continue;
        e->SetBounds(c.Bounds.x(), c.Bounds.y(), c.Bounds.width(), c.Bounds.height());
        placed << e;
    }
    // The view stays; what the step moved is selected.
    if (!placed.isEmpty()) SetSelection(placed);
    UpdateViewParts();
    UpdateSelectionFrame();
    RefreshInspector();
    UpdateTitle();
}

void MainWindow::UpdateViewParts() {
    FView->FitToDocument(FDocument);
    FView->RefreshZoomed(FDocument);
    UpdateComponentIcons();
    UpdateGrid();
}

void MainWindow::RefreshInspector() {
    if (!FInspector->Inspected()) return;
    // The inspector stays where the user scrolled it.
    QScrollBar* bar = FInspector->verticalScrollBar();
    const int scroll = bar->value();
    FInspector->Refresh();
    ShowSharedProperties();
    // setValue limits the position to the bar's range, so a list that became shorter ends up at
    // its new end.
    bar->setValue(scroll);
}

void MainWindow::Rebaseline() {
    if (FDocument) FUndo->Rebaseline(fw::WriteForm(FDocument));
}

void MainWindow::Restore(const QString& Text) {
    // Names are taken now because ShowDocument deletes the objects they belong to, and the
    // selection is found again by name in the new form.
    const QString selected = FSelected ? FSelected->getName() : QString();
    // Must be read before ShowDocument, which makes the new form the baseline; after that there
    // would be no old text left to compare with.
    const QString shown = FUndo->Baseline();
    TForm* form = nullptr;
    try {
        // Parsed before anything is replaced, so a text that cannot be read leaves the document on
        // screen.
        form = ReadDocument(Text);
    } catch (const std::exception& e) {
        Status(tr("Cannot restore the document: %1").arg(QString::fromUtf8(e.what())));
        return;
    }
    const QString file = FFileName;
    // The view stays where it was, and what the step changed is selected.
    const ViewPlace place = SaveViewPlace();
    ShowDocument(form, file);
    RestoreViewPlace(place);
    QList<TControl*> changed;
    for (const QString& name : ChangedComponents(shown, Text))
        if (auto* c = qobject_cast<TControl*>(form->FindComponent(name)); c && c != form) changed << c;
    // Movable elements are preferred; the other changed controls are selected only when none of
    // them is movable. With no changed control to select, the earlier selection is looked up by
    // name, and a name that no longer exists clears it.
    if (!changed.isEmpty())
        SetSelection(MovableElements(changed).isEmpty() ? changed : MovableElements(changed));
    else if (!selected.isEmpty())
        Select(qobject_cast<TControl*>(form->FindComponent(selected)));
    UpdateTitle();
}

// The search starts at the selected control itself, so a selected panel answers itself and an
// element in nested panels gives the innermost one. Null when the document has no panel.
TPackagePanel* MainWindow::CurrentPanel() const {
    for (TControl* c = FSelected; c; c = c->Parent())
        if (auto* p = qobject_cast<TPackagePanel*>(c)) return p;
    const QList<TPackagePanel*> panels = Panels(FDocument);
    return panels.isEmpty() ? nullptr : panels.first();
}

// Answers null when nothing was added. A negative x stands for "no position given"; y is not
// looked at for that.
TControl* MainWindow::AddFromPalette(int Entry, TWinControl* Panel, QPoint Pos) {
    const auto& entries = PaletteEntries();
    if (Entry < 0 || Entry >= static_cast<int>(entries.size())) return nullptr;
    if (Running()) {
        Status(tr("Stop the run to edit the document"));
        return nullptr;
    }
    if (!Panel) Panel = CurrentPanel();
    if (!Panel) {
        Status(tr("The document has no package panel to add to"));
        return nullptr;
    }
    if (Pos.x() < 0) {
        // A cascade that leaves the elements already there visible.
        const int n = Panel->ControlCount();
        // The cascade starts again after 12 controls: with none on the panel the place is (20,
        // 36), with 11 it is (328, 300), with 12 again (20, 36).
        Pos = QPoint(20 + (n % 12) * 28, 36 + (n % 12) * 24);
    } else {
        Pos = Snapped(Pos);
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

void MainWindow::Select(TControl* Control) { SetSelection(Control ? QList<TControl*>{Control} : QList<TControl*>{}); }

void MainWindow::UpdateSelectionFrame() {
    FView->UpdateSelectionFrame(FSelected, FDocument);
    FSelection->Frames().Show(FView->Holder(), FSelection->Controls(), FSelected);
    QList<TControl*> marks;
    for (TWorkFlowOBJ* o : FRuns->BreakpointObjects()) marks << o;
    // The current object is marked only while the run is halted, the same condition as in
    // Paused(); otherwise null is passed and no object is marked as current.
    FView->UpdateMarks(marks,
                       FRuns->Suspended() || (Running() && !FRuns->EngineRunning()) ? FRuns->Current() : nullptr);
}

void MainWindow::DeleteSelected() {
    if (Running()) {
        Status(tr("Stop the run to edit the document"));
        return;
    }
    // Guarded pointers, because deleting a panel also deletes the elements on it, which may be
    // further down this list. The form itself is left out.
    QList<QPointer<TControl>> doomed;
    for (TControl* c : FSelection->Controls())
        if (c != FDocument) doomed << QPointer<TControl>(c);
    if (doomed.isEmpty() && FInspectedOther) {
        // A non-visual component picked by its icon.
        const QPointer<TComponent> doomedOther = FInspectedOther;
        // The name and a pointer of our own are taken first: the inspector lets go of the
        // component before it is deleted, and the messages afterwards still need the name.
        const QString name = doomedOther->getName();
        InspectComponent(nullptr);
        delete doomedOther.data();
        Commit(tr("Delete %1").arg(name));
        Status(tr("Deleted %1").arg(name));
        return;
    }
    if (doomed.isEmpty()) return;
    const QString name = doomed.size() == 1 ? doomed.first()->getName() : tr("%n elements", "", doomed.size());
    int panels = 0;
    for (const QPointer<TControl>& c : doomed) panels += qobject_cast<TPackagePanel*>(c.data()) ? 1 : 0;
    // Refuses when the selection holds every panel: with two panels, selecting both is refused,
    // while selecting one counts 1 against 2 and goes on.
    if (panels > 0 && Panels(FDocument).size() == panels) {
        Status(tr("The last package panel stays"));
        return;
    }
    Select(nullptr);
    for (const QPointer<TControl>& c : doomed) {
        if (!c) continue;  // went with a panel deleted before
        const QString one = c->getName();
        try {
            delete c.data();
        } catch (const std::exception& e) {
            Status(tr("%1 was not deleted: %2").arg(one, QString::fromUtf8(e.what())));
            Commit(tr("Delete %1").arg(name));
            return;
        }
    }
    Commit(tr("Delete %1").arg(name));
    Status(tr("Deleted %1").arg(name));
}

void MainWindow::SetLinkKind(TWorkFlowOBJ::LinkKind Kind) {
    FLinkKind = Kind;
    // The kind's ordinal serves as the index, so the box must list the kinds in the order of the
    // enum.
    FLinkKindBox->setCurrentIndex(Kind);
}

QString MainWindow::LinkElements(TControl* From, TControl* To) {
    if (Running()) {
        Status(tr("Stop the run to edit the document"));
        return tr("Stop the run to edit the document");
    }
    QString refusal = MakeLink(From, To, FLinkKind);
    if (!refusal.isEmpty()) {
        Status(refusal);
        return refusal;
    }
    Commit(tr("Link %1 to %2").arg(From->getName(), To->getName()));
    Status(tr("%1 link from %2 to %3").arg(LinkKindName(FLinkKind), From->getName(), To->getName()));
    return QString();
}

// The step is recorded only after the property was accepted; a refused edit returns its reason and
// leaves the undo stack alone.
QString MainWindow::SetProperty(TComponent* Component, const QString& Property, const QString& Text) {
    QString refusal = ApplyProperty(Component, Property, Text);
    if (refusal.isEmpty()) Commit(tr("Set %1").arg(Property));
    return refusal;
}

QString MainWindow::ApplyProperty(TComponent* Component, const QString& Property, const QString& Text) {
    if (!Component) return tr("Nothing to edit");
    if (Running()) return tr("Stop the run to edit the document");
    try {
        if (Property == QLatin1String("Name")) {
            Component->setName(Text.trimmed());
        } else {
            const QMetaObject* mo = Component->metaObject();
            const int index = mo->indexOfProperty(Property.toLatin1().constData());
            if (index < 0) return tr("%1 has no property %2").arg(Component->getName(), Property);
            const QMetaProperty prop = mo->property(index);
            const auto kind = fw::stream::KindOf(prop);
            // A blank text clears a reference or an event by writing an empty value of the
            // property's own type. For other kinds a blank text goes to the reader like any other.
            const bool cleared = Text.trimmed().isEmpty() && (kind == fw::stream::PropertyKind::Reference ||
                                                              kind == fw::stream::PropertyKind::Event);
            if (cleared) {
                prop.write(Component, QVariant(prop.metaType(), nullptr));
            } else if (kind == fw::stream::PropertyKind::Persistent) {
                // The text is put behind the property's name to form a line of a stored form:
                // Width and 120 become "Width = 120". A persistent property is addressed through
                // its Strings, so Lines and ('a' 'b') become "Lines.Strings = ('a' 'b')".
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
    return QString();
}

TControl* MainWindow::ElementAt(const QPoint& GlobalPos) const { return FView->ElementAt(GlobalPos, FDocument); }

bool MainWindow::eventFilter(QObject* Watched, QEvent* Event) {
    // Back from a modal editor: what it changed becomes an undo step. Only then:
    // writing a large document out takes long, and a window is activated often.
    if (Event->type() == QEvent::WindowDeactivate && Watched == this && QApplication::activeModalWidget())
        FAwayInModal = true;
    if (Event->type() == QEvent::WindowActivate && Watched == this && FAwayInModal) {
        FAwayInModal = false;
        // Commit waits for the event loop instead of writing out the document inside the
        // activation event. With this as the context, the call is dropped if the window is
        // destroyed first.
        QTimer::singleShot(0, this, [this] { Commit(tr("Edit")); });
    }
    return QMainWindow::eventFilter(Watched, Event);
}

void MainWindow::Status(const QString& Text) { statusBar()->showMessage(Text); }

// ---- running ---------------------------------------------------------------

bool MainWindow::Running() const { return FRuns->Active(); }
bool MainWindow::Paused() const { return FRuns->Suspended() || (FRuns->Active() && !FRuns->EngineRunning()); }
void MainWindow::RunSelected(RunMode Mode) { FRuns->Run(Mode); }
void MainWindow::PauseRun() { FRuns->Pause(); }
void MainWindow::StepRun() { FRuns->Step(); }
void MainWindow::ContinueRun() { FRuns->Continue(); }
void MainWindow::StopRun() { FRuns->Stop(); }

void MainWindow::RunFromSelected(RunMode Mode) {
    // The cast also gives null when nothing is selected, so both cases end in the same message.
    auto* node = qobject_cast<TWorkFlowOBJ*>(FSelected.data());
    if (!node) {
        Status(tr("Select the flow object to run from"));
        return;
    }
    FRuns->Run(Mode, node);
}

void MainWindow::ToggleBreakpoint() {
    auto* node = qobject_cast<TWorkFlowOBJ*>(FSelected.data());
    if (!node) {
        Status(tr("Select the flow object for the breakpoint"));
        return;
    }
    FRuns->ToggleBreakpoint(node);
    // Asked after the toggle, so the message tells the state that now holds.
    Status(FRuns->HasBreakpoint(node) ? tr("Breakpoint at %1").arg(node->getName())
                                      : tr("No breakpoint at %1").arg(node->getName()));
}

bool MainWindow::HasBreakpoint(TControl* Control) const {
    return FRuns->HasBreakpoint(qobject_cast<TWorkFlowOBJ*>(Control));
}

void MainWindow::OutputLine(const QString& Line) {
    FOutput->Append(Line);
    // Only lines with these prefixes reach the status bar; ordinary output would keep replacing
    // its message.
    if (Line.startsWith(QLatin1String("! ")) || Line.startsWith(QLatin1String("Error:"))) Status(Line);
}

void MainWindow::FlushOutput() { FOutput->Flush(); }

QPlainTextEdit* MainWindow::Output() const { return FOutput; }

void MainWindow::SetEditing(bool On) {
    for (const char* name :
         {"New", "Open", "Save", "SaveAs", "Delete", "LinkMode", "Undo", "Redo", "UndoButton", "RedoButton"})
        if (QAction* a = Action(QString::fromLatin1(name))) a->setEnabled(On);
    // The loop above enabled undo and redo whatever the stack holds, so they are set again from
    // what it can do.
    if (On) {
        // The undo actions follow the stack again.
        for (const char* name : {"Undo", "UndoButton"})
            if (QAction* a = Action(QString::fromLatin1(name))) a->setEnabled(FUndo->Stack()->canUndo());
        for (const char* name : {"Redo", "RedoButton"})
            if (QAction* a = Action(QString::fromLatin1(name))) a->setEnabled(FUndo->Stack()->canRedo());
    }
    if (FRecentMenu) FRecentMenu->setEnabled(On && !RecentFiles().isEmpty());
    if (FExamplesMenu) FExamplesMenu->setEnabled(On);
    FPalette->setEnabled(On);
    FInspector->setEnabled(On);
    if (On && FCloseAfterRun) {
        // Reset before closing: if the user then cancels the save prompt, the window stays, and
        // the end of a later run must not close it. The timer lets the caller finish before
        // close() runs.
        FCloseAfterRun = false;
        QTimer::singleShot(0, this, [this] { close(); });
    }
}

}  // namespace studio
