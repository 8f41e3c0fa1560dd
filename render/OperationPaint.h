#pragma once
// Operations as captioned boxes: the plain operation, the assignment with its
// statement line, the operations group with one row per operation name, and
// the event operation with its scope-coloured caption box and hanging frame.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "framework/graphics/Canvas.h"
#include "render/FlowKinds.h"
#include "render/LinkLines.h"

namespace render {

/// A variant value as text: integers and floats in their shortest decimal form,
/// Booleans "True"/"False", empty as "", arrays as "[a, b]".
QString VariantText(const QVariant& Value);

/// The caption of an element: its description, or its name when that is empty.
QString ElementCaption(const QString& Desc, const QString& Name);

/// What every operation's paint reads: its size and caption.
struct OperationParams {
    ///@{
    /// Fields of this drawing description, named after the element properties or the
    /// parts of the drawing they stand for; the defaults are those of a new element.
    int Width = 140;
    int Height = 50;
    QString Caption;
    ///@}
    /// The operation's font; null keeps the canvas font.
    TFont* Font = nullptr;
};

/// The caption on silver above a silver box.
void PaintVisualOperation(TCanvas* Canvas, const OperationParams& Params);

/// One side of an assignment.
struct AssignmentSide {
    ///@{
    /// Fields of this drawing description, named after the element properties or the
    /// parts of the drawing they stand for; the defaults are those of a new element.
    bool Bound = false;     // a variable is named
    QString VariableTitle;  // its description, or its name when that is empty
    QString IndexCaption;   // its index caption ("[ i ]" for an array)
    int Index = -1;         // the operation's index into it; below 0 means its current value
    QVariant DefaultValue;  // shown when no variable is named
    ///@}
};

/// "Var[ 1 ]", "Var[2]", or the default value as text.
QString AssignmentSideText(const AssignmentSide& Side);

/// The operation paint, then the statement target + source + ";" centred below the caption.
void PaintProgOperation(TCanvas* Canvas, const OperationParams& Params, const AssignmentSide& Target,
                        const AssignmentSide& Source);

/// The caption, a box under it with the canvas pen and brush as they are, and one
/// row per entry: the description DescOf gives for that name, else the name.
void PaintOperationsGroup(TCanvas* Canvas, const OperationParams& Params, const QStringList& Operations,
                          const std::function<QString(const QString&)>& DescOf);

/// The colour of an event's caption box by its scope.
TColor EventScopeColor(uwf::TArgumentScope Scope);

/// What an event operation's paint reads from the operation.
struct EventOperationParams {
    ///@{
    /// Fields of this drawing description, named after the element properties or the
    /// parts of the drawing they stand for; the defaults are those of a new element.
    int Left = 0;
    int Top = 0;
    int Width = 82;
    int Height = 35;
    QString Desc;
    QString Name;
    uwf::TArgumentScope Scope = uwf::asPrivate;
    const TPicture* Picture = nullptr;
    TFont* Font = nullptr;
    ///@}
};

/// The size the event operation must take and its anchor points (on its edges).
struct EventOperationResult {
    ///@{
    /// Fields of this drawing description, named after the element properties or the
    /// parts of the drawing they stand for; the defaults are those of a new element.
    int Width = 0;
    int Height = 0;
    Anchors AnchorPoints;
    ///@}
};

/// With a picture: the picture, and the size becomes the picture's plus 30 each
/// way. Without: the caption box in the scope colour, the frame hanging from it
/// and "< EVENT >" at the bottom, the width grown to fit the caption.
EventOperationResult PaintEventOperation(TCanvas* Canvas, const EventOperationParams& Params);

}  // namespace render
