// The package panel's board (plain or an interface card) and its title bar.
#include "render/PanelPaint.h"

using namespace uwf;

namespace render {

// Draws the package panel's board and then the title bar over it, putting the brush back to its
// earlier colour after each. The board appears only in the expanded state, the title bar in both.
// The finished title text is measured in the panel's font, so the bar's height follows that font.
QString PanelTitleText(const PanelParams& P) {
    const QString Name = P.Title.isEmpty() ? QStringLiteral("New NameSpace") : P.Title;
    const QString Title = P.AchieveStyle == AsInterFaceCard ? QStringLiteral("Package Main Frame : ") + Name
                                                            : QStringLiteral("  ") + Name;
    return (P.ShowProcessFlow ? QStringLiteral("◇ ") : QStringLiteral("◆ ")) + Title;
}

std::vector<QPoint> InterfaceCardPoints(int W, int H) {
    return {{0, 0}, {W - 1, 0}, {W - 1, H - 15}, {80, H - 15}, {80, H - 1}, {10, H - 1}, {10, H - 15}, {0, H - 15}};
}

void PaintPackagePanel(TCanvas* Canvas, const PanelParams& P) {
    if (!Canvas) return;
    const int W = P.Width;
    const int H = P.Height;
    TBrush* Brush = Canvas->Brush();
    const TColor OldBrush = Brush->getColor();

    if (P.ShowProcessFlow) {
        Brush->setColor(clSilver);
        if (P.AchieveStyle == AsInterFaceCard) {
            Canvas->Polygon(InterfaceCardPoints(W, H));
            Brush->setColor(clYellow);
            // Contacts are 5 wide at a step of 7: the first spans 17 to 22, the eighth 66 to 71,
            // inside the tab's 10 to 80.
            for (int I = 1; I <= 8; ++I) Canvas->Rectangle(10 + 7 * I, H - 15, 15 + 7 * I, H - 2);
        } else {
            Canvas->Rectangle(0, 0, W, H);
        }
    }
    Brush->setColor(OldBrush);

    const QString Title = PanelTitleText(P);
    if (P.Font) Canvas->SetFont(P.Font);
    const int TH = Canvas->TextHeight(Title);
    Brush->setColor(P.TitleColor);
    Canvas->Rectangle(2, 2, W - 2, TH + 8);
    Canvas->TextOut(4, 5, Title);
    Brush->setColor(OldBrush);
}

}  // namespace render
