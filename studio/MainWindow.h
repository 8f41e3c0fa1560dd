#pragma once
// The studio's main window: the open document (a stored form, shown as it runs),
// the palette of elements, the property inspector, the run controls and the
// output pane.
//
// Editing. Elements move by dragging them, as on any package panel at run time;
// a right click opens their editor dialog. Every change to the document (an
// added, deleted, moved or resized element, a link, a property, an editor's
// work) becomes one undo step (SnapshotUndo).
//
// The window's parts each have a file of their own: the actions and menus
// (MainWindowActions.cpp), the document view (DocumentView), the snapshot undo
// (SnapshotUndo) and the run controls (RunControls).

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>

#include "flow/WorkFlow.h"
#include "studio/FlowRun.h"

class QAction;
class QComboBox;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QUndoStack;
class TComponent;
class TControl;
class TForm;
class TPackagePanel;
class TWinControl;

namespace studio {

class DocumentView;
class Inspector;
class LocalsPane;
class OutputPane;
class ProblemsPane;
class RunControls;
class SnapshotUndo;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* Parent = nullptr);
    ~MainWindow() override;

    // Documents.
    TForm* Document() const { return FDocument; }
    const QString& FileName() const { return FFileName; }
    bool IsModified() const;
    void NewDocument();
    // Opens a file; a file that cannot be read or is malformed is refused with a
    // message box (the reader's line and column) and the open document stays.
    bool OpenFile(const QString& FileName);
    bool Open();  // asks for the file
    bool Save();
    bool SaveAs();
    bool SaveTo(const QString& FileName);
    // The unsaved-changes prompt; false when the user cancels.
    bool MaybeSave();
    QStringList RecentFiles() const;
    // The examples the Help menu offers.
    static QString ExamplesDir();
    // The run keys, as the Help menu lists them.
    static QString RunKeysText();

    // Editing.
    TControl* AddFromPalette(int Entry, TWinControl* Panel = nullptr, QPoint Pos = QPoint(-1, -1));
    void Select(TControl* Control);
    TControl* Selected() const { return FSelected; }
    void DeleteSelected();
    void SetLinkKind(TWorkFlowOBJ::LinkKind Kind);
    TWorkFlowOBJ::LinkKind LinkKind() const { return FLinkKind; }
    // Links From to To with the chosen kind; the reason when refused (also shown in the status bar).
    QString LinkElements(TControl* From, TControl* To);
    // Sets a property from stored-form text; the error when refused.
    QString SetProperty(TComponent* Component, const QString& Property, const QString& Text);
    // Records one undo step when the document differs from the last recorded state.
    void Commit(const QString& Label);
    QUndoStack* UndoStack() const;
    // The element under a point of the document's window, or the panel there.
    TControl* ElementAt(const QPoint& GlobalPos) const;
    // The panel new elements go to: the selected element's, else the first one.
    TPackagePanel* CurrentPanel() const;

    // Running (RunControls.h). Runs start at the document's start; Run from
    // here at the selected flow object. Running is true for the whole of a run,
    // also while it is paused; the document cannot be edited meanwhile.
    void RunSelected(RunMode Mode);
    void RunFromSelected(RunMode Mode = RunMode::Plain);
    void PauseRun();
    void StepRun();
    void ContinueRun();
    void StopRun();
    bool Running() const;
    bool Paused() const;
    // Breakpoints: a run pauses before a flow object that has one.
    void ToggleBreakpoint();  // on the selected flow object
    bool HasBreakpoint(TControl* Control) const;
    RunControls* Runs() const { return FRuns; }
    LocalsPane* Locals() const { return FLocals; }
    ProblemsPane* Problems() const { return FProblems; }

    QPlainTextEdit* Output() const;
    Inspector* PropertyInspector() const { return FInspector; }
    QListWidget* Palette() const { return FPalette; }
    QAction* Action(const QString& Name) const;
    // The status bar's current message.
    QString StatusText() const;
    // Where things are on the screen, one per line, for scripts that drive the
    // window with real input: "palette <caption> X Y", "action <name> X Y" (centres)
    // and "panel <name> X Y" (top-left corner), in screen coordinates.
    QStringList ScreenLayout() const;

protected:
    void closeEvent(QCloseEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    friend class RunControls;
    void BuildActions();
    void BuildPalette();
    void ShowDocument(TForm* Form, const QString& FileName);
    // Replaces the document by the one in Text (undo and redo); the selection follows by name.
    void Restore(const QString& Text);
    void Rebaseline();
    void UpdateTitle();
    void UpdateSelectionFrame();
    void AddRecent(const QString& FileName);
    void RebuildRecentMenu();
    void Status(const QString& Text);
    void OutputLine(const QString& Line);
    void FlushOutput();
    // Edits of the document on or off (off while a run is on).
    void SetEditing(bool On);

    TForm* FDocument = nullptr;
    QString FFileName;
    DocumentView* FView = nullptr;
    QListWidget* FPalette = nullptr;
    Inspector* FInspector = nullptr;
    OutputPane* FOutput = nullptr;
    LocalsPane* FLocals = nullptr;
    ProblemsPane* FProblems = nullptr;
    bool FCloseAfterRun = false;
    QComboBox* FLinkKindBox = nullptr;
    SnapshotUndo* FUndo = nullptr;
    QMenu* FRecentMenu = nullptr;
    QMenu* FExamplesMenu = nullptr;
    QPointer<TControl> FSelected;
    TWorkFlowOBJ::LinkKind FLinkKind = TWorkFlowOBJ::lkNext;
    RunControls* FRuns = nullptr;
};

}  // namespace studio
