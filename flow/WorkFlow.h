#pragma once
// Flow nodes. TWorkFlow is a node as a picture: its flowchart symbol, colours,
// text, picture and the enable and pause flags. TWorkFlowOBJ is the node that
// does something: five outgoing links (Next, True, False, Except, Finally) with
// the look of each link line, six operation slots, an operation group, a
// condition variable, the settings that steer its run, and five events. Its run
// is in FlowEngine.cpp; its painting in FlowObjectPaint.cpp.

#include <QString>
#include <array>
#include <memory>
#include <optional>

#include "flow/ATomGraphicControls.h"
#include "flow/UwfTypes.h"
#include "framework/core/Classes.h"
#include "framework/graphics/Graphics.h"

class TOperationsGroup;
class TVisualOperation;
class TVariable;
class TWorkFlowOBJ;
Q_MOC_INCLUDE("flow/Operations.h")
Q_MOC_INCLUDE("flow/Variable.h")

/// A flow node as a picture: its flowchart symbol (_WorkFlowType), colours, text,
/// picture and the enable and pause flags. Running a plain TWorkFlow does nothing.
class TWorkFlow : public ATomGraphicControls {
    Q_OBJECT
    Q_PROPERTY(TFont* Font READ getFont WRITE setFont)
    Q_PROPERTY(TPicture* _Picture READ get_Picture WRITE set_Picture)
    Q_PROPERTY(bool _FlowEnable READ get_FlowEnable WRITE set_FlowEnable)
    Q_CLASSINFO("default:_FlowEnable", "True")
    Q_PROPERTY(bool _Pause READ get_Pause WRITE set_Pause)
    Q_CLASSINFO("default:_Pause", "False")
    Q_PROPERTY(bool _DrawPicture READ get_DrawPicture WRITE set_DrawPicture)
    Q_CLASSINFO("default:_DrawPicture", "False")
    Q_PROPERTY(TStrings* _Descrip READ get_Descrip WRITE set_Descrip)
    Q_PROPERTY(TStrings* _PDL READ get_PDL WRITE set_PDL)
    Q_PROPERTY(TColor _Color READ get_Color WRITE set_Color)
    Q_CLASSINFO("default:_Color", "14802045")
    Q_PROPERTY(uwf::TWorkFlowStyle _WorkFlowType READ get_WorkFlowType WRITE set_WorkFlowType)
    Q_PROPERTY(TColor _FocusColor READ get_FocusColor WRITE set_FocusColor)
    Q_CLASSINFO("default:_FocusColor", "0")
    Q_PROPERTY(bool Visible READ getVisible WRITE setVisible)
    Q_CLASSINFO("default:Visible", "True")

public:
    /// Creates a node owned by AOwner, a wfStart symbol in the default colour.
    Q_INVOKABLE explicit TWorkFlow(TComponent* AOwner = nullptr);
    ~TWorkFlow() override;

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    TPicture* get_Picture() const { return FPicture.get(); }
    // Copies the content of Value into the node's own picture, so the caller keeps its object. The
    // node is repainted on each call, even for the same picture.
    void set_Picture(TPicture* Value);
    bool get_FlowEnable() const { return FFlowEnable; }
    // Repaints the node, but only when the flag really changes; set_Pause works the same way.
    void set_FlowEnable(bool Value);
    bool get_Pause() const { return FPause; }
    void set_Pause(bool Value);
    bool get_DrawPicture() const { return FDrawPicture; }
    // Repaints the whole panel on each write, and nothing when the node is not on a package panel.
    void set_DrawPicture(bool Value);
    /// Never null: the reader creates the list when it is missing.
    TStrings* get_Descrip() const;
    // Copies the lines; null empties the list. If the text is the same nothing is touched, so no
    // change notice and no repaint follow.
    void set_Descrip(TStrings* Value);
    // Creates the list on the first call although the method is const, so callers can write to the
    // result of an untouched node without a null test.
    TStrings* get_PDL() const;
    // Copies the lines, and null empties them. No repaint follows, as this list has no change
    // handler, unlike the description.
    void set_PDL(TStrings* Value);
    TColor get_Color() const { return FColor; }
    void set_Color(TColor Value);
    uwf::TWorkFlowStyle get_WorkFlowType() const { return FWorkFlowType; }
    // Virtual because a change of style means more to TWorkFlowOBJ, which must also drop the links
    // that the new style does not allow. The _WorkFlowType property is written through this
    // method, so it reaches the override.
    virtual void set_WorkFlowType(uwf::TWorkFlowStyle Value);
    TColor get_FocusColor() const { return FFocusColor; }
    // Only stores the colour. A highlight already shown keeps the colour it was set with.
    void set_FocusColor(TColor Value);
    ///@}

    /// A run's highlight is shown over the node's own look and leaves its
    /// settings alone: the colour the node is drawn in (the focus colour while
    /// highlighted, else _Color) and whether its picture is drawn (not while the
    /// highlight hides it).
    TColor ShownColor() const { return FHighlightColor.value_or(FColor); }
    /// Whether the picture is drawn: _DrawPicture, unless a run's highlight hides it.
    bool PictureShown() const { return FDrawPicture && !FPictureHidden; }
    /// Whether a run's highlight shows the node now.
    bool Highlighted() const { return FHighlighted; }
    /// Shows the node in Value for a run's highlight, or (nullopt) in its own colour again; repaints on a change.
    void SetHighlightColor(std::optional<TColor> Value);
    /// Hides the picture for a run's highlight (true) or shows it again; repaints the panel on a change.
    void SetPictureHidden(bool Value);
    /// Ends a run's highlight: the node's own colour and picture are shown again.
    void ClearHighlight();

    /// The node as a flow object, null for a plain node: what a run asks of every
    /// node it moves to, answered without a cast.
    TWorkFlowOBJ* AsFlowObject() const { return FFlowObject; }

    /// A plain node does nothing when run.
    virtual void RunFlow(bool FollowLinks);
    /// Resumes a paused or stepped run; a plain node has no run to resume.
    virtual void ContinueFlow();

    /// Repaints the container if it is a package panel.
    void RepaintContainer();

    /// Minimum size: 50 x 50 for wfNode, 30 x 30 for every other style.
    void Resize() override;
    void Paint() override;

protected:
    /// True when the lines of Value, joined as one text, differ from List's.
    static bool LinesDiffer(const TStrings* List, const TStrings* Value);

    /// The colour a run's highlight shows the node in (_FocusColor).
    TColor FFocusColor = 0;
    /// This node as a flow object (set by TWorkFlowOBJ's constructor), else null.
    TWorkFlowOBJ* FFlowObject = nullptr;

private:
    std::unique_ptr<TPicture> FPicture;
    bool FFlowEnable = true;
    bool FPause = false;
    bool FDrawPicture = false;
    std::unique_ptr<TStringList> FDescrip;
    mutable std::unique_ptr<TStringList> FPDL;
    TColor FColor = 14802045;
    uwf::TWorkFlowStyle FWorkFlowType = uwf::wfStart;
    std::optional<TColor> FHighlightColor;
    bool FPictureHidden = false;
    bool FHighlighted = false;  // either of the two: asked at every step of a run
};

/// The flow object: a node that does its work when run (its operations, or else its
/// events), handles an error through its Except branch and the panel's standard error
/// process, always runs its Finally branch, and goes on along its Next link (a
/// decision along True or False). Links and link-line looks are its properties.
class TWorkFlowOBJ : public TWorkFlow {
    Q_OBJECT
    Q_PROPERTY(TColor _Line_Next_Color READ get_Line_Next_Color WRITE set_Line_Next_Color)
    Q_CLASSINFO("default:_Line_Next_Color", "0")
    Q_PROPERTY(TColor _Line_True_Color READ get_Line_True_Color WRITE set_Line_True_Color)
    Q_CLASSINFO("default:_Line_True_Color", "0")
    Q_PROPERTY(TColor _Line_False_Color READ get_Line_False_Color WRITE set_Line_False_Color)
    Q_CLASSINFO("default:_Line_False_Color", "0")
    Q_PROPERTY(TColor _Line_Except_Color READ get_Line_Except_Color WRITE set_Line_Except_Color)
    Q_CLASSINFO("default:_Line_Except_Color", "0")
    Q_PROPERTY(TColor _Line_Finally_Color READ get_Line_Finally_Color WRITE set_Line_Finally_Color)
    Q_CLASSINFO("default:_Line_Finally_Color", "0")
    Q_PROPERTY(int _Line_Next_Width READ get_Line_Next_Width WRITE set_Line_Next_Width)
    Q_CLASSINFO("default:_Line_Next_Width", "1")
    Q_PROPERTY(int _Line_True_Width READ get_Line_True_Width WRITE set_Line_True_Width)
    Q_CLASSINFO("default:_Line_True_Width", "1")
    Q_PROPERTY(int _Line_False_Width READ get_Line_False_Width WRITE set_Line_False_Width)
    Q_CLASSINFO("default:_Line_False_Width", "1")
    Q_PROPERTY(int _Line_Except_Width READ get_Line_Except_Width WRITE set_Line_Except_Width)
    Q_CLASSINFO("default:_Line_Except_Width", "1")
    Q_PROPERTY(int _Line_Finally_Width READ get_Line_Finally_Width WRITE set_Line_Finally_Width)
    Q_CLASSINFO("default:_Line_Finally_Width", "1")
    Q_PROPERTY(int _Line_Next_OffsetX READ get_Line_Next_OffsetX WRITE set_Line_Next_OffsetX)
    Q_CLASSINFO("default:_Line_Next_OffsetX", "0")
    Q_PROPERTY(int _Line_True_OffsetX READ get_Line_True_OffsetX WRITE set_Line_True_OffsetX)
    Q_CLASSINFO("default:_Line_True_OffsetX", "0")
    Q_PROPERTY(int _Line_False_OffsetX READ get_Line_False_OffsetX WRITE set_Line_False_OffsetX)
    Q_CLASSINFO("default:_Line_False_OffsetX", "0")
    Q_PROPERTY(int _Line_Except_OffsetX READ get_Line_Except_OffsetX WRITE set_Line_Except_OffsetX)
    Q_CLASSINFO("default:_Line_Except_OffsetX", "0")
    Q_PROPERTY(int _Line_Finally_OffsetX READ get_Line_Finally_OffsetX WRITE set_Line_Finally_OffsetX)
    Q_CLASSINFO("default:_Line_Finally_OffsetX", "0")
    Q_PROPERTY(int _Line_Next_OffsetY READ get_Line_Next_OffsetY WRITE set_Line_Next_OffsetY)
    Q_CLASSINFO("default:_Line_Next_OffsetY", "0")
    Q_PROPERTY(int _Line_True_OffsetY READ get_Line_True_OffsetY WRITE set_Line_True_OffsetY)
    Q_CLASSINFO("default:_Line_True_OffsetY", "0")
    Q_PROPERTY(int _Line_False_OffsetY READ get_Line_False_OffsetY WRITE set_Line_False_OffsetY)
    Q_CLASSINFO("default:_Line_False_OffsetY", "0")
    Q_PROPERTY(int _Line_Except_OffsetY READ get_Line_Except_OffsetY WRITE set_Line_Except_OffsetY)
    Q_CLASSINFO("default:_Line_Except_OffsetY", "0")
    Q_PROPERTY(int _Line_Finally_OffsetY READ get_Line_Finally_OffsetY WRITE set_Line_Finally_OffsetY)
    Q_CLASSINFO("default:_Line_Finally_OffsetY", "0")
    Q_PROPERTY(bool _Line_Next_Oblique READ get_Line_Next_Oblique WRITE set_Line_Next_Oblique)
    Q_CLASSINFO("default:_Line_Next_Oblique", "False")
    Q_PROPERTY(bool _Line_True_Oblique READ get_Line_True_Oblique WRITE set_Line_True_Oblique)
    Q_CLASSINFO("default:_Line_True_Oblique", "False")
    Q_PROPERTY(bool _Line_False_Oblique READ get_Line_False_Oblique WRITE set_Line_False_Oblique)
    Q_CLASSINFO("default:_Line_False_Oblique", "False")
    Q_PROPERTY(bool _Line_Except_Oblique READ get_Line_Except_Oblique WRITE set_Line_Except_Oblique)
    Q_CLASSINFO("default:_Line_Except_Oblique", "False")
    Q_PROPERTY(bool _Line_Finally_Oblique READ get_Line_Finally_Oblique WRITE set_Line_Finally_Oblique)
    Q_CLASSINFO("default:_Line_Finally_Oblique", "False")
    Q_PROPERTY(fw::graphics::TPenStyle _Line_Next_Style READ get_Line_Next_Style WRITE set_Line_Next_Style)
    Q_CLASSINFO("default:_Line_Next_Style", "psSolid")
    Q_PROPERTY(fw::graphics::TPenStyle _Line_True_Style READ get_Line_True_Style WRITE set_Line_True_Style)
    Q_CLASSINFO("default:_Line_True_Style", "psSolid")
    Q_PROPERTY(fw::graphics::TPenStyle _Line_False_Style READ get_Line_False_Style WRITE set_Line_False_Style)
    Q_CLASSINFO("default:_Line_False_Style", "psSolid")
    Q_PROPERTY(fw::graphics::TPenStyle _Line_Except_Style READ get_Line_Except_Style WRITE set_Line_Except_Style)
    Q_CLASSINFO("default:_Line_Except_Style", "psSolid")
    Q_PROPERTY(fw::graphics::TPenStyle _Line_Finally_Style READ get_Line_Finally_Style WRITE set_Line_Finally_Style)
    Q_CLASSINFO("default:_Line_Finally_Style", "psSolid")
    Q_PROPERTY(bool _Condition_state READ get_Condition_state WRITE set_Condition_state)
    Q_CLASSINFO("default:_Condition_state", "False")
    Q_PROPERTY(bool _Run_Event READ get_Run_Event WRITE set_Run_Event)
    Q_CLASSINFO("default:_Run_Event", "True")
    Q_PROPERTY(TWorkFlow* _workflow_Prev READ get_workflow_Prev WRITE set_workflow_Prev)
    Q_PROPERTY(TWorkFlow* _workflow_Next READ get_workflow_Next WRITE set_workflow_Next)
    Q_PROPERTY(TWorkFlow* _workflow_True READ get_workflow_True WRITE set_workflow_True)
    Q_PROPERTY(TWorkFlow* _workflow_False READ get_workflow_False WRITE set_workflow_False)
    Q_PROPERTY(TWorkFlow* _workflow_Except READ get_workflow_Except WRITE set_workflow_Except)
    Q_PROPERTY(TWorkFlow* _workflow_Finally READ get_workflow_Finally WRITE set_workflow_Finally)
    Q_PROPERTY(int _DelayMSecs READ get_DelayMSecs WRITE set_DelayMSecs)
    Q_CLASSINFO("default:_DelayMSecs", "90")
    Q_PROPERTY(bool _ShowExcept_line READ get_ShowExcept_line WRITE set_ShowExcept_line)
    Q_CLASSINFO("default:_ShowExcept_line", "True")
    Q_PROPERTY(bool _ShowFinally_line READ get_ShowFinally_line WRITE set_ShowFinally_line)
    Q_CLASSINFO("default:_ShowFinally_line", "True")
    Q_PROPERTY(bool _Stop_flow_if_except READ get_Stop_flow_if_except WRITE set_Stop_flow_if_except)
    Q_CLASSINFO("default:_Stop_flow_if_except", "True")
    Q_PROPERTY(TOperationsGroup* _OperationsGroup READ get_OperationsGroup WRITE set_OperationsGroup)
    Q_PROPERTY(TVisualOperation* _Operation_Before READ get_Operation_Before WRITE set_Operation_Before)
    Q_PROPERTY(TVisualOperation* _Operation_After READ get_Operation_After WRITE set_Operation_After)
    Q_PROPERTY(TVisualOperation* _Operation_Focus READ get_Operation_Focus WRITE set_Operation_Focus)
    Q_PROPERTY(TVisualOperation* _Operation_Except READ get_Operation_Except WRITE set_Operation_Except)
    Q_PROPERTY(TVisualOperation* _Operation_Finally READ get_Operation_Finally WRITE set_Operation_Finally)
    Q_PROPERTY(TVisualOperation* _Condition_Operation READ get_Condition_Operation WRITE set_Condition_Operation)
    Q_PROPERTY(TVariable* _Condition_Variable READ get_Condition_Variable WRITE set_Condition_Variable)
    Q_PROPERTY(bool _GotoExceptFlow READ get_GotoExceptFlow WRITE set_GotoExceptFlow)
    Q_CLASSINFO("default:_GotoExceptFlow", "False")
    Q_PROPERTY(TWorkFlowEvent OnBeforeFocus READ getOnBeforeFocus WRITE setOnBeforeFocus)
    Q_PROPERTY(TWorkFlowEvent OnFocus READ getOnFocus WRITE setOnFocus)
    Q_PROPERTY(TWorkFlowEvent OnExcept READ getOnExcept WRITE setOnExcept)
    Q_PROPERTY(TWorkFlowEvent OnFinally READ getOnFinally WRITE setOnFinally)
    Q_PROPERTY(TWorkFlowEvent OnAfterFocus READ getOnAfterFocus WRITE setOnAfterFocus)
    Q_CLASSINFO("default:_FocusColor", "16711808")

public:
    /// The five link kinds, in the order of their line properties.
    enum LinkKind { lkNext, lkTrue, lkFalse, lkExcept, lkFinally };
    /// The number of link kinds.
    static constexpr int LinkKindCount = 5;

    /// How one link line is drawn.
    struct TLinkLine {
        /// Pen colour of the line.
        TColor Color = clBlack;
        /// Pen width in pixels.
        int Width = 1;
        /// Horizontal offset of the line's route.
        int OffsetX = 0;
        /// Vertical offset of the line's route.
        int OffsetY = 0;
        /// True: a slanted line instead of a right-angled route.
        bool Oblique = false;
        /// Pen style of the line.
        TPenStyle Style = psSolid;
    };

    /// Creates a flow object owned by AOwner, with no links and black solid link lines.
    Q_INVOKABLE explicit TWorkFlowOBJ(TComponent* AOwner = nullptr);
    // Empties the references without deleting their targets, then asks the panel for a repaint,
    // unless the panel is itself being destroyed.
    ~TWorkFlowOBJ() override;

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    TColor get_Line_Next_Color() const { return FLines[lkNext].Color; }
    // Writing clAqua keeps the old colour, and no error tells the caller.
    void set_Line_Next_Color(TColor Value) { SetLineColor(lkNext, Value); }
    TColor get_Line_True_Color() const { return FLines[lkTrue].Color; }
    void set_Line_True_Color(TColor Value) { SetLineColor(lkTrue, Value); }
    TColor get_Line_False_Color() const { return FLines[lkFalse].Color; }
    void set_Line_False_Color(TColor Value) { SetLineColor(lkFalse, Value); }
    TColor get_Line_Except_Color() const { return FLines[lkExcept].Color; }
    void set_Line_Except_Color(TColor Value) { SetLineColor(lkExcept, Value); }
    TColor get_Line_Finally_Color() const { return FLines[lkFinally].Color; }
    void set_Line_Finally_Color(TColor Value) { SetLineColor(lkFinally, Value); }
    int get_Line_Next_Width() const { return FLines[lkNext].Width; }
    // The width is stored as given, with no range applied; an equal value causes no repaint.
    void set_Line_Next_Width(int Value) { SetLineWidth(lkNext, Value); }
    int get_Line_True_Width() const { return FLines[lkTrue].Width; }
    void set_Line_True_Width(int Value) { SetLineWidth(lkTrue, Value); }
    int get_Line_False_Width() const { return FLines[lkFalse].Width; }
    void set_Line_False_Width(int Value) { SetLineWidth(lkFalse, Value); }
    int get_Line_Except_Width() const { return FLines[lkExcept].Width; }
    void set_Line_Except_Width(int Value) { SetLineWidth(lkExcept, Value); }
    int get_Line_Finally_Width() const { return FLines[lkFinally].Width; }
    void set_Line_Finally_Width(int Value) { SetLineWidth(lkFinally, Value); }
    int get_Line_Next_OffsetX() const { return FLines[lkNext].OffsetX; }
    // Offsets are stored as given and may be negative. Both offset setters repaint only when the
    // value changes.
    void set_Line_Next_OffsetX(int Value) { SetLineOffsetX(lkNext, Value); }
    int get_Line_True_OffsetX() const { return FLines[lkTrue].OffsetX; }
    void set_Line_True_OffsetX(int Value) { SetLineOffsetX(lkTrue, Value); }
    int get_Line_False_OffsetX() const { return FLines[lkFalse].OffsetX; }
    void set_Line_False_OffsetX(int Value) { SetLineOffsetX(lkFalse, Value); }
    int get_Line_Except_OffsetX() const { return FLines[lkExcept].OffsetX; }
    void set_Line_Except_OffsetX(int Value) { SetLineOffsetX(lkExcept, Value); }
    int get_Line_Finally_OffsetX() const { return FLines[lkFinally].OffsetX; }
    void set_Line_Finally_OffsetX(int Value) { SetLineOffsetX(lkFinally, Value); }
    int get_Line_Next_OffsetY() const { return FLines[lkNext].OffsetY; }
    void set_Line_Next_OffsetY(int Value) { SetLineOffsetY(lkNext, Value); }
    int get_Line_True_OffsetY() const { return FLines[lkTrue].OffsetY; }
    void set_Line_True_OffsetY(int Value) { SetLineOffsetY(lkTrue, Value); }
    int get_Line_False_OffsetY() const { return FLines[lkFalse].OffsetY; }
    void set_Line_False_OffsetY(int Value) { SetLineOffsetY(lkFalse, Value); }
    int get_Line_Except_OffsetY() const { return FLines[lkExcept].OffsetY; }
    void set_Line_Except_OffsetY(int Value) { SetLineOffsetY(lkExcept, Value); }
    int get_Line_Finally_OffsetY() const { return FLines[lkFinally].OffsetY; }
    void set_Line_Finally_OffsetY(int Value) { SetLineOffsetY(lkFinally, Value); }
    bool get_Line_Next_Oblique() const { return FLines[lkNext].Oblique; }
    // Ends in a resize of the node, not in a plain repaint as for the other line settings.
    void set_Line_Next_Oblique(bool Value) { SetLineOblique(lkNext, Value); }
    bool get_Line_True_Oblique() const { return FLines[lkTrue].Oblique; }
    void set_Line_True_Oblique(bool Value) { SetLineOblique(lkTrue, Value); }
    bool get_Line_False_Oblique() const { return FLines[lkFalse].Oblique; }
    void set_Line_False_Oblique(bool Value) { SetLineOblique(lkFalse, Value); }
    bool get_Line_Except_Oblique() const { return FLines[lkExcept].Oblique; }
    void set_Line_Except_Oblique(bool Value) { SetLineOblique(lkExcept, Value); }
    bool get_Line_Finally_Oblique() const { return FLines[lkFinally].Oblique; }
    void set_Line_Finally_Oblique(bool Value) { SetLineOblique(lkFinally, Value); }
    TPenStyle get_Line_Next_Style() const { return FLines[lkNext].Style; }
    void set_Line_Next_Style(TPenStyle Value) { SetLineStyle(lkNext, Value); }
    TPenStyle get_Line_True_Style() const { return FLines[lkTrue].Style; }
    void set_Line_True_Style(TPenStyle Value) { SetLineStyle(lkTrue, Value); }
    TPenStyle get_Line_False_Style() const { return FLines[lkFalse].Style; }
    void set_Line_False_Style(TPenStyle Value) { SetLineStyle(lkFalse, Value); }
    TPenStyle get_Line_Except_Style() const { return FLines[lkExcept].Style; }
    void set_Line_Except_Style(TPenStyle Value) { SetLineStyle(lkExcept, Value); }
    TPenStyle get_Line_Finally_Style() const { return FLines[lkFinally].Style; }
    void set_Line_Finally_Style(TPenStyle Value) { SetLineStyle(lkFinally, Value); }
    ///@}
    /// How the link line of Kind is drawn.
    const TLinkLine& LinkLine(LinkKind Kind) const { return FLines[Kind]; }

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    bool get_Condition_state() const { return FConditionState; }
    // Ignored unless the node is a decision node. On a new node, whose style is wfStart, a write
    // of true is lost if it comes before the style is set.
    void set_Condition_state(bool Value);
    bool get_Run_Event() const { return FRunEvent; }
    void set_Run_Event(bool Value);
    ///@}

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    TWorkFlow* get_workflow_Prev() const { return FPrev; }
    // Records only the back link and does not touch the links of Value; SetLink calls it on the
    // target of a new link. A Value with this node's own name is refused, and null clears the back
    // link.
    void set_workflow_Prev(TWorkFlow* Value);
    TWorkFlow* get_workflow_Next() const { return FLinks[lkNext]; }
    // On a decision node this leaves Next null, whatever Value is.
    void set_workflow_Next(TWorkFlow* Value) { SetLink(lkNext, Value); }
    TWorkFlow* get_workflow_True() const { return FLinks[lkTrue]; }
    // Works only once the style is wfDecision; in another style the True slot is set to null. The
    // same holds for False.
    void set_workflow_True(TWorkFlow* Value) { SetLink(lkTrue, Value); }
    TWorkFlow* get_workflow_False() const { return FLinks[lkFalse]; }
    void set_workflow_False(TWorkFlow* Value) { SetLink(lkFalse, Value); }
    TWorkFlow* get_workflow_Except() const { return FLinks[lkExcept]; }
    // Refused on a decision node in the same way as Next, and the same goes for Finally. A change
    // of style to wfDecision, however, drops only Next.
    void set_workflow_Except(TWorkFlow* Value) { SetLink(lkExcept, Value); }
    TWorkFlow* get_workflow_Finally() const { return FLinks[lkFinally]; }
    void set_workflow_Finally(TWorkFlow* Value) { SetLink(lkFinally, Value); }
    ///@}
    /// The node linked by Kind, or null.
    TWorkFlow* Link(LinkKind Kind) const { return FLinks[Kind]; }

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    int get_DelayMSecs() const { return FDelayMSecs; }
    // Takes effect at the next highlight; nothing is repainted. No range is applied to the value.
    void set_DelayMSecs(int Value);
    bool get_ShowExcept_line() const { return FShowExceptLine; }
    // Concerns the drawing only: the Except link itself stays in place when its line is switched
    // off. The setter for the Finally line works alike.
    void set_ShowExcept_line(bool Value);
    bool get_ShowFinally_line() const { return FShowFinallyLine; }
    void set_ShowFinally_line(bool Value);
    bool get_Stop_flow_if_except() const { return FStopFlowIfExcept; }
    void set_Stop_flow_if_except(bool Value);
    ///@}

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    TOperationsGroup* get_OperationsGroup() const { return FOperationsGroup; }
    // Ignored on a decision node. A group that is not null empties _Operation_Focus, but an
    // operation set afterwards leaves the group in place, so both can be present.
    void set_OperationsGroup(TOperationsGroup* Value);
    TVisualOperation* get_Operation_Before() const { return FOperationBefore; }
    // Accepted in any node style, and null empties the slot. The node's description is not changed
    // by it.
    void set_Operation_Before(TVisualOperation* Value);
    TVisualOperation* get_Operation_After() const { return FOperationAfter; }
    void set_Operation_After(TVisualOperation* Value);
    TVisualOperation* get_Operation_Focus() const { return FOperationFocus; }
    // Ignored on a decision node. An operation that is not null also empties both condition slots
    // and, except while a form is being read, replaces the node's description with its own.
    void set_Operation_Focus(TVisualOperation* Value);
    TVisualOperation* get_Operation_Except() const { return FOperationExcept; }
    void set_Operation_Except(TVisualOperation* Value);
    TVisualOperation* get_Operation_Finally() const { return FOperationFinally; }
    void set_Operation_Finally(TVisualOperation* Value);
    TVisualOperation* get_Condition_Operation() const { return FConditionOperation; }
    // Accepted only on a decision node. An operation that is not null empties _Condition_Variable
    // and replaces the description, except while a form is being read.
    void set_Condition_Operation(TVisualOperation* Value);
    TVariable* get_Condition_Variable() const { return FConditionVariable; }
    // Accepted only on a decision node. A variable that is not null empties _Condition_Operation,
    // so at most one source of the condition is set at a time.
    void set_Condition_Variable(TVariable* Value);
    bool get_GotoExceptFlow() const { return FGotoExceptFlow; }
    // On a decision node the stored value is false, whatever is written.
    void set_GotoExceptFlow(bool Value);
    ///@}

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    TWorkFlowEvent getOnBeforeFocus() const { return OnBeforeFocus; }
    void setOnBeforeFocus(const TWorkFlowEvent& Value) { OnBeforeFocus = Value; }
    TWorkFlowEvent getOnFocus() const { return OnFocus; }
    void setOnFocus(const TWorkFlowEvent& Value) { OnFocus = Value; }
    TWorkFlowEvent getOnExcept() const { return OnExcept; }
    void setOnExcept(const TWorkFlowEvent& Value) { OnExcept = Value; }
    TWorkFlowEvent getOnFinally() const { return OnFinally; }
    void setOnFinally(const TWorkFlowEvent& Value) { OnFinally = Value; }
    TWorkFlowEvent getOnAfterFocus() const { return OnAfterFocus; }
    void setOnAfterFocus(const TWorkFlowEvent& Value) { OnAfterFocus = Value; }
    ///@}

    /// Runs before the node's main work unless _Operation_Before is set.
    TWorkFlowEvent OnBeforeFocus;
    /// The node's main work, unless _OperationsGroup or _Operation_Focus is set.
    TWorkFlowEvent OnFocus;
    /// Handles an error of the work unless _Operation_Except is set; when assigned, the Except link is not followed.
    TWorkFlowEvent OnExcept;
    /// The Finally step unless _Operation_Finally is set; when assigned, the Finally link is not followed.
    TWorkFlowEvent OnFinally;
    /// Runs after the node's main work unless _Operation_After is set.
    TWorkFlowEvent OnAfterFocus;

    /// The node a paused or stepped run resumes at.
    TWorkFlow* ResumeTarget() const { return FResumeTarget; }
    /// The message of the last error caught during this node's run.
    const QString& LastErrorMsg() const { return FLastErrorMsg; }

    // Drops the links that do not fit even if the style is the same as before. Except and Finally
    // links stay in both cases. The former targets are not told, and the node is repainted in the
    // end.
    void set_WorkFlowType(uwf::TWorkFlowStyle Value) override;

    /// The engine (FlowEngine.cpp). RunFlow drives a run node by node; a node's own
    /// part of a run is RunStep, which descendants may extend.
    void RunFlow(bool FollowLinks) final;
    /// Resumes a paused or stepped run at ResumeTarget(), if any.
    void ContinueFlow() override;
    /// Decides a decision node's branch into _Condition_state.
    void EvaluateCondition();
    /// Highlights the node for _DelayMSecs; true when it hid the picture rather
    /// than recolouring the node.
    bool ShowFocus();

    /// Opens the flow object editor on Node (nothing for null) and afterwards
    /// fires this node's Resize.
    void OpenFlowObjectEditor(TWorkFlowOBJ* Node);

    // On a removal, empties each reference that points to AComponent. Other notices go to the base
    // class only, and a null component is ignored.
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // At run time the right button opens the editor before the base class sees the click. The base
    // is skipped if the node was destroyed meanwhile.
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    /// At run time, runs the flow from this node (RunFlow(true)).
    void DblClick() override;
    void Paint() override;

protected:
    /// Runs this node's own part of a run (its work, error handling and Finally
    /// step) and chooses where the run goes on. Returns the node to continue
    /// with, or null when the run ends here.
    virtual TWorkFlow* RunStep(bool FollowLinks);

private:
    // The single way in for the public setters of the five outgoing links. It checks the style,
    // refuses a target with this node's name, sets or clears the back link and repaints the panel.
    void SetLink(LinkKind Kind, TWorkFlow* Value);
    void SetLineColor(LinkKind Kind, TColor Value);
    void SetLineWidth(LinkKind Kind, int Value);
    void SetLineOffsetX(LinkKind Kind, int Value);
    void SetLineOffsetY(LinkKind Kind, int Value);
    // The odd one among the line setters: it resizes the node and does not simply invalidate it.
    void SetLineOblique(LinkKind Kind, bool Value);
    void SetLineStyle(LinkKind Kind, TPenStyle Value);
    /// Asks a referenced component of another owner to tell this node when it goes.
    void Watch(TComponent* Target);
    // Reads the style stored at the moment of the call, so the same write can be taken or ignored
    // depending on whether the style was set before it.
    bool IsDecision() const { return get_WorkFlowType() == uwf::wfDecision; }
    // Needs an operation that is not null. Does nothing while a form is being read.
    void DescripFromOperation(TVisualOperation* Operation);

    /// Engine helpers (FlowEngine.cpp). A StepGuard tells a step whether its node
    /// still exists after a call-out: the node's destructor marks every guard on
    /// it. Evaluate answers false when the node was destroyed by its condition
    /// operation.
    class StepGuard;
    void MarkStepsGone() const;
    bool Evaluate(const StepGuard& Guard);
    void DoWork(const StepGuard& Guard, bool GoToTrueFlow);
    void DoExcept(const StepGuard& Guard, bool GoToTrueFlow);
    void DoFinally(bool GoToTrueFlow);
    TWorkFlow* MoveOn(const StepGuard& Guard);
    /// The steps of RunStep; each answers false when the run ends here (the node
    /// was destroyed, or the user said No to the trace question).
    bool AskTraceQuestion(const StepGuard& Guard, const TPackagePanel* Panel);
    bool RunEventWork(const StepGuard& Guard, const TPackagePanel* Panel, bool GoToTrueFlow, bool& ErrorFlag);
    bool RunExtraExceptStep(const StepGuard& Guard);

    // Indexed by LinkKind, like FLinks below, so one kind picks both the line's look and its
    // target.
    std::array<TLinkLine, LinkKindCount> FLines{};
    bool FConditionState = false;
    bool FRunEvent = true;
    // The back link, not owned. It holds one node even if several nodes link to this one.
    TWorkFlow* FPrev = nullptr;
    // The empty braces make each link null at the start; without them the pointers would be
    // undefined.
    std::array<TWorkFlow*, LinkKindCount> FLinks{};
    int FDelayMSecs = 90;
    bool FShowExceptLine = true;
    bool FShowFinallyLine = true;
    bool FStopFlowIfExcept = true;
    // May be set together with FOperationFocus, depending on which of the two was written last.
    TOperationsGroup* FOperationsGroup = nullptr;
    // The same operation may stand in several slots, so its removal is checked against each of
    // them.
    TVisualOperation* FOperationBefore = nullptr;
    TVisualOperation* FOperationAfter = nullptr;
    TVisualOperation* FOperationFocus = nullptr;
    TVisualOperation* FOperationExcept = nullptr;
    TVisualOperation* FOperationFinally = nullptr;
    // Its setter and that of FConditionVariable clear each other's field, and set_Operation_Focus
    // clears both.
    TVisualOperation* FConditionOperation = nullptr;
    TVariable* FConditionVariable = nullptr;
    bool FGotoExceptFlow = false;
    // Not a property, and not owned. It is emptied in Notification like the links, so a resume
    // cannot be sent to a removed node.
    TWorkFlow* FResumeTarget = nullptr;
    QString FLastErrorMsg;
};
