#pragma once
// A variable as a rounded box: its title, its current value and, for an array,
// the current index at the top right and the count at the bottom right.

#include <QString>
#include <vector>

#include "framework/graphics/Canvas.h"

namespace render {

/// Fill colour of a public variable (the colour at construction).
constexpr TColor DefaultVariableColor = 8454016;

/// One value of a variable as its paint shows it.
struct VariableItemText {
    ///@{
    /// Fields of this drawing description, named after the element properties or the
    /// parts of the drawing they stand for; the defaults are those of a new element.
    QString Desc;
    QString Value;
    ///@}
};

/// What a variable's paint reads from the variable.
struct VariableParams {
    ///@{
    /// Fields of this drawing description, named after the element properties or the
    /// parts of the drawing they stand for; the defaults are those of a new element.
    int Width = 78;
    int Height = 32;
    TColor Color = DefaultVariableColor;
    QString Name;
    QString Desc;
    int ArrayCount = 0;
    int ValueIndex = 0;
    ///@}
    /// The value items (description and value of each).
    std::vector<VariableItemText> Items;
    /// The variable's font; null keeps the canvas font.
    TFont* Font = nullptr;
};

/// "[ i ]" for an array variable, empty otherwise.
QString VariableIndexCaption(int ArrayCount, int ValueIndex);

/// The item shown: item 0 of a single value, the item at ValueIndex of an array.
/// An index that designates no item falls back to item 0; null when there are no items.
const VariableItemText* CurrentVariableItem(const VariableParams& Params);

/// The title: the description (with the current item's description for an
/// array), or the name when the description is empty.
QString VariableTitle(const VariableParams& Params);

/// What the paint hands back to the variable: its index caption and the value it showed.
struct VariablePaintResult {
    ///@{
    /// Fields of this drawing description, named after the element properties or the
    /// parts of the drawing they stand for; the defaults are those of a new element.
    QString IndexCaption;
    QString Value;
    ///@}
};

/// Paints a variable (its box, name, index caption and current value) and returns what it showed.
VariablePaintResult PaintVariable(TCanvas* Canvas, const VariableParams& Params);

}  // namespace render
