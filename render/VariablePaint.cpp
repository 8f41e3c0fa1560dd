// A variable drawn as a rounded box with its title, value and array index.
#include "render/VariablePaint.h"

#include <algorithm>

namespace render {

// Draws a variable as a rounded box and reports the index caption and value that belong to it.
// Both are worked out before the canvas is checked, so a caller without a canvas still gets them.
// The current item supplies the value and, for an array, the second part of the title. The index
// caption is placed before the title because it limits the title's room.
QString VariableIndexCaption(int ArrayCount, int ValueIndex) {
    return ArrayCount > 0 ? QStringLiteral("[ %1 ]").arg(ValueIndex) : QString();
}

// The result points into P.Items, so it holds only while that vector exists unchanged.
const VariableItemText* CurrentVariableItem(const VariableParams& P) {
    if (P.Items.empty()) return nullptr;
    if (P.ArrayCount > 0 && P.ValueIndex >= 0 && static_cast<std::size_t>(P.ValueIndex) < P.Items.size())
        return &P.Items[static_cast<std::size_t>(P.ValueIndex)];
    return &P.Items.front();
}

QString VariableTitle(const VariableParams& P) {
    if (P.Desc.isEmpty()) return P.Name;
    if (P.ArrayCount <= 0) return P.Desc;
    const VariableItemText* Item = CurrentVariableItem(P);
    if (Item && !Item->Desc.isEmpty()) return P.Desc + QStringLiteral(" - ") + Item->Desc;
    return P.Desc;
}

VariablePaintResult PaintVariable(TCanvas* Canvas, const VariableParams& P) {
    VariablePaintResult Result;
    Result.IndexCaption = VariableIndexCaption(P.ArrayCount, P.ValueIndex);
    if (const VariableItemText* Item = CurrentVariableItem(P)) Result.Value = Item->Value;
    if (!Canvas) return Result;

    const int W = P.Width;
    const int H = P.Height;
    if (P.Font) Canvas->SetFont(P.Font);
    TBrush* Brush = Canvas->Brush();
    const TColor OldBrush = Brush->getColor();
    Brush->setColor(P.Color);
    Canvas->RoundRect(0, 0, W, H, 8, 8);
    Brush->setColor(OldBrush);

    const int TH = Canvas->TextHeight(QStringLiteral("TEST"));
    int TitleRight = W;  // the title is cut off here, short of the index caption
    if (P.ArrayCount > 0) {
        const int CaptionLeft = W - Canvas->TextWidth(Result.IndexCaption) - 3;
        Canvas->TextOut(CaptionLeft, 2, Result.IndexCaption);
        const QString Count = QString::number(P.ArrayCount);
        Canvas->TextOut(W - Canvas->TextWidth(Count) - 3, H - TH - 3, Count);
        // With W 78 and a caption 20 wide, the caption starts at 55 and the title must end by 53.
        TitleRight = CaptionLeft - 2;
    }
    const QString Title = VariableTitle(P);
    // The lower bound of 3 keeps the clip rectangle from turning inside out when the index caption
    // leaves no room.
    if (3 + Canvas->TextWidth(Title) > TitleRight)
        Canvas->TextRect(TRect(3, 2, std::max(3, TitleRight), 2 + TH), 3, 2, Title);
    else
        Canvas->TextOut(3, 2, Title);
    Canvas->TextOut(4, TH + 4, Result.Value);
    return Result;
}

}  // namespace render
