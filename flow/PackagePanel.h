#pragma once
// The package panel: the surface on which a process package is designed and
// run. It holds the flow objects, variables, operations and class boxes; carries
// the package title, the wording of the five link kinds, the trace and debug
// switches of flow runs and the package's standard members; collapses to its
// title bar and expands again (optionally behind a preview password); and keeps
// a hidden snapshot image of its own drawing for the editor's preview.

#include <QString>

#include "flow/UwfTypes.h"
#include "framework/controls/Controls.h"

class TImage;
class TVariable;
class TWorkFlowOBJ;
Q_MOC_INCLUDE("flow/Variable.h")
Q_MOC_INCLUDE("flow/WorkFlow.h")

// A windowed element that draws on the panel's own surface (a class box: its
// methods' trigger lines and its inheritance link), since its window cannot draw
// outside itself. The panel calls it after each paint of its own.
/// A windowed element that draws on the package panel's surface (see above).
class IPanelLineDrawer {
public:
    /// Draws the element's lines on its panel; called after each paint of the panel.
    virtual void DrawPanelLines() = 0;

protected:
    ~IPanelLineDrawer() = default;
};

/// The package panel: the container of flow objects, variables, operations and class
/// boxes. It draws the link lines, keeps a snapshot image of its drawing, collapses to
/// its title and expands again on a double click (asking for the preview password
/// when one is kept), and carries the settings every run on it follows (debug and
/// trace, the standard error process, the link wording).
class TPackagePanel : public TCustomControl {
    Q_OBJECT
    Q_PROPERTY(fw::controls::TAlign Align READ getAlign WRITE setAlign)
    Q_CLASSINFO("default:Align", "alNone")
    Q_PROPERTY(TFont* Font READ getFont WRITE setFont)
    Q_PROPERTY(QString _PreviewPassWord READ get_PreviewPassWord WRITE set_PreviewPassWord)
    Q_CLASSINFO("password:_PreviewPassWord", "")
    Q_PROPERTY(uwf::TwfPanelAchieveStyle _AchieveStyle READ get_AchieveStyle WRITE set_AchieveStyle)
    Q_CLASSINFO("default:_AchieveStyle", "AsNormal")
    Q_PROPERTY(TWorkFlowOBJ* _STD_Error_Process READ get_STD_Error_Process WRITE set_STD_Error_Process)
    Q_PROPERTY(TWorkFlowOBJ* _STD_Start_WorkFlowOBJ READ get_STD_Start_WorkFlowOBJ WRITE set_STD_Start_WorkFlowOBJ)
    Q_PROPERTY(TVariable* _STD_ErrorCode_Variable READ get_STD_ErrorCode_Variable WRITE set_STD_ErrorCode_Variable)
    Q_PROPERTY(TVariable* _STD_ErrorMsg_Variable READ get_STD_ErrorMsg_Variable WRITE set_STD_ErrorMsg_Variable)
    Q_PROPERTY(QString _DescNext READ get_DescNext WRITE set_DescNext)
    Q_PROPERTY(QString _DescTrue READ get_DescTrue WRITE set_DescTrue)
    Q_PROPERTY(QString _DescFalse READ get_DescFalse WRITE set_DescFalse)
    Q_PROPERTY(QString _DescExcept READ get_DescExcept WRITE set_DescExcept)
    Q_PROPERTY(QString _DescFinally READ get_DescFinally WRITE set_DescFinally)
    Q_PROPERTY(bool _ShowProcessFlow READ get_ShowProcessFlow WRITE set_ShowProcessFlow)
    Q_CLASSINFO("default:_ShowProcessFlow", "True")
    Q_PROPERTY(int _ShowProcessPanelHeight READ get_ShowProcessPanelHeight WRITE set_ShowProcessPanelHeight)
    Q_PROPERTY(QString _Title READ get_Title WRITE set_Title)
    Q_PROPERTY(TColor _Title_Color READ get_Title_Color WRITE set_Title_Color)
    Q_CLASSINFO("default:_Title_Color", "15310221")
    Q_PROPERTY(bool _DebugProcessFlow READ get_DebugProcessFlow WRITE set_DebugProcessFlow)
    Q_CLASSINFO("default:_DebugProcessFlow", "False")
    Q_PROPERTY(bool _TraceProcessFlow READ get_TraceProcessFlow WRITE set_TraceProcessFlow)
    Q_CLASSINFO("default:_TraceProcessFlow", "False")
    Q_PROPERTY(bool _ShowProcessFlowText READ get_ShowProcessFlowText WRITE set_ShowProcessFlowText)
    Q_CLASSINFO("default:_ShowProcessFlowText", "True")

public:
    /// Creates an empty panel owned by AOwner.
    Q_INVOKABLE explicit TPackagePanel(TComponent* AOwner = nullptr);
    ~TPackagePanel() override;

    /// The kept preview password: a password hash, or the scrambled text of an
    /// older stored form; empty when no password is set.
    const QString& get_PreviewPassWord() const { return FPreviewPassWord; }
    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    void set_PreviewPassWord(const QString& Value);
    uwf::TwfPanelAchieveStyle get_AchieveStyle() const { return FAchieveStyle; }
    void set_AchieveStyle(uwf::TwfPanelAchieveStyle Value);
    ///@}

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    TWorkFlowOBJ* get_STD_Error_Process() const { return FSTDErrorProcess; }
    void set_STD_Error_Process(TWorkFlowOBJ* Value);
    TWorkFlowOBJ* get_STD_Start_WorkFlowOBJ() const { return FSTDStartWorkFlowOBJ; }
    void set_STD_Start_WorkFlowOBJ(TWorkFlowOBJ* Value);
    TVariable* get_STD_ErrorCode_Variable() const { return FSTDErrorCodeVariable; }
    void set_STD_ErrorCode_Variable(TVariable* Value);
    TVariable* get_STD_ErrorMsg_Variable() const { return FSTDErrorMsgVariable; }
    void set_STD_ErrorMsg_Variable(TVariable* Value);
    ///@}

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    const QString& get_DescNext() const { return FDescNext; }
    void set_DescNext(const QString& Value) { SetLinkLabel(FDescNext, Value, QStringLiteral("NEXT")); }
    const QString& get_DescTrue() const { return FDescTrue; }
    void set_DescTrue(const QString& Value) { SetLinkLabel(FDescTrue, Value, QStringLiteral("TRUE")); }
    const QString& get_DescFalse() const { return FDescFalse; }
    void set_DescFalse(const QString& Value) { SetLinkLabel(FDescFalse, Value, QStringLiteral("FALSE")); }
    const QString& get_DescExcept() const { return FDescExcept; }
    void set_DescExcept(const QString& Value) { SetLinkLabel(FDescExcept, Value, QStringLiteral("EXCEPT")); }
    const QString& get_DescFinally() const { return FDescFinally; }
    void set_DescFinally(const QString& Value) { SetLinkLabel(FDescFinally, Value, QStringLiteral("FINALLY")); }
    ///@}

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    bool get_ShowProcessFlow() const { return FShowProcessFlow; }
    void set_ShowProcessFlow(bool Value);
    /// The expanded height, remembered while collapsed.
    int get_ShowProcessPanelHeight() const { return FShowProcessPanelHeight; }
    void set_ShowProcessPanelHeight(int Value) { FShowProcessPanelHeight = Value; }
    const QString& get_Title() const { return FTitle; }
    void set_Title(const QString& Value);
    TColor get_Title_Color() const { return FTitleColor; }
    void set_Title_Color(TColor Value);
    bool get_DebugProcessFlow() const { return FDebugProcessFlow; }
    void set_DebugProcessFlow(bool Value);
    bool get_TraceProcessFlow() const { return FTraceProcessFlow; }
    void set_TraceProcessFlow(bool Value);
    bool get_ShowProcessFlowText() const { return FShowProcessFlowText; }
    void set_ShowProcessFlowText(bool Value);
    ///@}

    /// True while a flow object on the panel is in the middle of its work (set and
    /// cleared by the flow engine; nothing refuses a run because of it).
    bool FlowRunning() const { return FFlowRunning; }
    /// Set by the flow engine around a flow object's work.
    void SetFlowRunning(bool Value) { FFlowRunning = Value; }

    /// The hidden copy of the panel's drawing, owned by the panel. A paint only
    /// marks the copy stale (copying a large panel's whole surface at every paint
    /// would double its cost); asking for the image brings it up to date.
    TImage* SnapshotImage();
    /// Copies the panel's surface into the snapshot image.
    void RefreshSnapshot();
    /// The panel was drawn anew: the snapshot no longer shows it.
    void MarkSnapshotStale();
    /// An element on the panel changed its bounds: the panel redraws at once and
    /// refreshes its snapshot. While a form is read this only marks the panel for
    /// its next paint, so reading N elements paints once instead of N times.
    void ElementResized(const TControl* Element);
    /// Shows the panel editor with this panel as the edited one.
    void OpenPanelEditor();

    /// The rubber-band rectangle of a run-time drag over the panel, in its client
    /// coordinates: the rectangle of the latest drag step, never reset. The
    /// elements on the panel and its class boxes set and draw it through the panel.
    const TRect& DragRect() const { return FDragRect; }
    /// Sets the rectangle without drawing it (a drag starts from the element's bounds).
    void SetDragRect(const TRect& Value) { FDragRect = Value; }
    /// Draws DragRect() on the panel's canvas with a dotted pen in XOR mode, so
    /// drawing the same rectangle twice leaves the surface as it was. The pen is
    /// white while it draws (XOR with black would change nothing); its colour,
    /// style and mode are put back afterwards.
    void DrawDragRect();
    /// One drag step: erases the rectangle drawn last (draws it again), takes Value and draws it.
    void MoveDragRect(const TRect& Value);

    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Paint() override;
    /// Repaints the whole panel: its link lines follow the elements.
    void Resize() override;
    void Loaded() override;
    /// At run time, collapses the panel to its title or expands it again.
    void DblClick() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) override;
    /// Drops a dragged element at the drag rectangle's place and refreshes the snapshot.
    void DragDrop(TObject* Source, int X, int Y) override;

private:
    void SetLinkLabel(QString& Field, const QString& Value, const QString& Default);
    /// Expands to the remembered height, asking for the preview password first
    /// when one is kept.
    void Expand();

    QString FPreviewPassWord;
    uwf::TwfPanelAchieveStyle FAchieveStyle = uwf::AsNormal;
    TWorkFlowOBJ* FSTDErrorProcess = nullptr;
    TWorkFlowOBJ* FSTDStartWorkFlowOBJ = nullptr;
    TVariable* FSTDErrorCodeVariable = nullptr;
    TVariable* FSTDErrorMsgVariable = nullptr;
    QString FDescNext;
    QString FDescTrue;
    QString FDescFalse;
    QString FDescExcept;
    QString FDescFinally;
    bool FShowProcessFlow = true;
    int FShowProcessPanelHeight = 0;
    QString FTitle;
    TColor FTitleColor = 15310221;
    bool FDebugProcessFlow = false;
    bool FTraceProcessFlow = false;
    bool FShowProcessFlowText = true;
    bool FFlowRunning = false;
    TImage* FSnapshotImage = nullptr;
    bool FSnapshotStale = false;
    TRect FDragRect;
};
