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
class MemberEditor;
class Recovery;
class RunControls;
class Selection;
class SnapshotUndo;
struct BoundsChange;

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

    // The palette's other components (ComponentEntries: framework controls and
    // Tarvel components): a control goes onto Parent (the current panel, else the
    // form), a non-visual component to the form, shown as an icon in the view.
    TComponent* AddComponentFromPalette(int Entry, TWinControl* Parent = nullptr, QPoint Pos = QPoint(-1, -1));
    // A palette item's entry (its Qt::UserRole), added as a click or a drop adds it.
    void AddPaletteItem(int Role, TWinControl* Panel = nullptr, QPoint Pos = QPoint(-1, -1));
    // Shows a component that is not an element (a dataset, a data source) in the inspector.
    void InspectComponent(TComponent* Component);
    TComponent* InspectedComponent() const;

    // The selection: several elements at once, Selected() being the primary one
    // (the last clicked, which the inspector shows). Select(C) selects C alone.
    QList<TControl*> SelectedControls() const;
    void SetSelection(const QList<TControl*>& Controls, TControl* Primary = nullptr);
    void ToggleSelected(TControl* Control);
    // Selects every element of the current panel.
    void SelectAll();
    // Frames the selected controls again (after they moved).
    void UpdateSelectionFrames();

    // Clipboard: the selected elements as stored-form text (the links between
    // them kept), on the system clipboard. Paste adds the text's elements to the
    // current panel with fresh names, offset from where they were, selects them
    // and answers them (empty when the text holds none; the reason in the status bar).
    QString CopySelection();
    void CutSelection();
    QList<TControl*> Paste();
    QList<TControl*> PasteText(const QString& Text);
    QList<TControl*> DuplicateSelection();

    // Class-box members in place: the editor over a member's row, and the edit
    // it applies (Type: the data type's ordinal, -1 to keep it; for properties only).
    MemberEditor* OpenMemberEditor(TControl* Member);
    QString EditMember(TControl* Member, const QString& Name, int Type = -1);

    // Zoom: 1 edits the document itself; below 1 the view shows a picture of it
    // to find one's way (a click there goes back to 1 at that point).
    double Zoom() const;
    void SetZoom(double Zoom);
    void StepZoom(int Steps);
    void ZoomToFit();

    // Export: the whole document (or the current panel) as a PNG, SVG or PDF file,
    // by the file's suffix; Export asks for the file.
    bool ExportTo(const QString& FileName, bool PanelOnly = false);
    bool Export(bool PanelOnly);

    // Layout: moves the selected elements by (Dx, Dy) as one undo step; aligns
    // them to the primary one's edge or centre; spreads them evenly between the
    // outermost two; the snap grid (0: off) that moves and drops land on.
    enum class AlignEdge { Left, Right, Top, Bottom, HorizontalCentre, VerticalCentre };
    void MoveSelection(int Dx, int Dy);
    void AlignSelection(AlignEdge Edge);
    void DistributeSelection(Qt::Orientation Orientation);
    int SnapGrid() const { return FSnapGrid; }
    void SetSnapGrid(int Size);
    QPoint Snapped(const QPoint& Pos) const;

    // Recovery: the unsaved document is kept every minute; after a studio ended
    // badly, OfferRecovery asks whether to restore what it kept (true when restored).
    bool OfferRecovery();
    void Autosave();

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
    // The menus, tool bars and keys, in the order they appear.
    void BuildActions();
    void BuildPalette();
    void BuildFileMenu();
    // The Edit menu; returns the link mode action, which the edit bar shows too.
    QAction* BuildEditMenu();
    void BuildEditingActions(QMenu* Edit);
    void BuildNudgeActions();
    void BuildViewMenu();
    void BuildArrangeMenu();
    void BuildEditBar(QAction* LinkMode);
    void BuildRunMenu();
    void BuildHelpMenu();
    void StartRecovery();
    void ShowDocument(TForm* Form, const QString& FileName);
    // Replaces the document by the one in Text (undo and redo); the selection follows by name.
    void Restore(const QString& Text);
    // Sets named elements to their bounds (undo and redo of a move) and selects them.
    void Place(const QList<BoundsChange>& Changes);
    // Records the move of Moving from the bounds Before as one undo step.
    void CommitMove(const QString& Label, const QList<TControl*>& Moving, const QList<QRect>& Before);
    void Rebaseline();
    void UpdateTitle();
    void UpdateSelectionFrame();
    // Where the view is scrolled to, kept over a document's replacement.
    struct ViewPlace {
        QPoint Scroll;
    };
    ViewPlace SaveViewPlace() const;
    void RestoreViewPlace(const ViewPlace& Place);
    // The icons of the non-visual components along the view's bottom edge.
    void UpdateComponentIcons();
    // The snap grid's dots over the panels.
    void UpdateGrid();
    // Sets a property without recording the step.
    QString ApplyProperty(TComponent* Component, const QString& Property, const QString& Text);
    // The inspector's edit: of the primary element and every other selected one that has the property.
    QString SetPropertyOfSelection(TComponent* Component, const QString& Property, const QString& Text);
    // What the view lays over the document after it changed: its size, the
    // non-visual components' icons, the snap grid.
    void UpdateViewParts();
    // Shows the current values again, at the same scroll position.
    void RefreshInspector();
    // Shows only the rows of the properties every selected element has.
    void ShowSharedProperties();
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
    bool FAwayInModal = false;  // a modal window took the activation from this one
    QComboBox* FLinkKindBox = nullptr;
    SnapshotUndo* FUndo = nullptr;
    QMenu* FRecentMenu = nullptr;
    QMenu* FExamplesMenu = nullptr;
    QPointer<TControl> FSelected;
    TWorkFlowOBJ::LinkKind FLinkKind = TWorkFlowOBJ::lkNext;
    RunControls* FRuns = nullptr;
    std::unique_ptr<Selection> FSelection;
    int FSnapGrid = 0;
    int FPasteCount = 0;
    QString FPasteSource;
    Recovery* FRecovery = nullptr;
    QPointer<TComponent> FInspectedOther;
};

}  // namespace studio
