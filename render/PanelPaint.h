#pragma once
// The package panel's own drawing: its silver board (plain, or an interface
// card with a connector tab and eight contacts) and its title bar.

#include <QPoint>
#include <QString>
#include <vector>

#include "framework/graphics/Canvas.h"
#include "render/FlowKinds.h"

namespace render {

/// Title bar colour of a panel at construction.
constexpr TColor DefaultTitleColor = 15310221;

/// What the package panel's paint reads from the panel.
struct PanelParams {
    ///@{
    /// Fields of this drawing description, named after the element properties or the
    /// parts of the drawing they stand for; the defaults are those of a new element.
    int Width = 300;
    int Height = 230;
    uwf::TwfPanelAchieveStyle AchieveStyle = uwf::AsNormal;
    bool ShowProcessFlow = true;
    QString Title;
    TColor TitleColor = DefaultTitleColor;
    ///@}
    /// The panel's font; null keeps the canvas font.
    TFont* Font = nullptr;
};

/// The title as shown: "◇ " when expanded or "◆ " when collapsed, then the title
/// with the style's prefix, or "New NameSpace" for an empty title.
QString PanelTitleText(const PanelParams& Params);

/// The outline of an interface card: a board with a connector tab from x = 10 to 80.
std::vector<QPoint> InterfaceCardPoints(int W, int H);

/// Paints the board (only while expanded) and the title bar. The canvas font
/// stays the panel's font, and the brush colour is what it was before.
void PaintPackagePanel(TCanvas* Canvas, const PanelParams& Params);

}  // namespace render
