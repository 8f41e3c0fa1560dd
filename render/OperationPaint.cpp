// Operations drawn as captioned boxes, one look per kind.
#include "render/OperationPaint.h"

#include <QLocale>

using namespace uwf;

namespace render {

namespace {

// Paints operation boxes on a canvas the caller supplies and turns variant values into the text
// shown in them. The assignment paint builds on the plain operation's paint, while the group and
// event paints draw their own boxes. Rows and boxes are placed by the height of one fixed sample
// string, so they follow the font and not the caption. Without a canvas nothing is drawn, yet the
// event paint still returns a size and anchor points for the caller to apply.
const QString SampleText = QStringLiteral("TEST");

}  // namespace

// Lists recurse item by item, and an invalid item leaves an empty slot: 1, an invalid value and a
// nested list holding true give "[1, , [True]]".
QString VariantText(const QVariant& Value) {
    if (!Value.isValid() || Value.isNull()) return QString();
    switch (Value.typeId()) {
    case QMetaType::Bool: return Value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float: return QString::number(Value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QVariantList: {
        QStringList Parts;
        for (const QVariant& Item : Value.toList()) Parts << VariantText(Item);
        return QLatin1Char('[') + Parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    case QMetaType::QStringList:
        return QLatin1Char('[') + Value.toStringList().join(QStringLiteral(", ")) + QLatin1Char(']');
    default: return Value.toString();
    }
}

QString ElementCaption(const QString& Desc, const QString& Name) { return Desc.isEmpty() ? Name : Desc; }

// Pen and brush stay silver on return, and PaintProgOperation writes its statement with them still
// set.
void PaintVisualOperation(TCanvas* Canvas, const OperationParams& P) {
    if (!Canvas) return;
    Canvas->Pen()->setColor(clSilver);
    Canvas->Brush()->setColor(clSilver);
    if (P.Font) Canvas->SetFont(P.Font);
    const int TH = Canvas->TextHeight(SampleText);
    Canvas->TextOut(2, 2, P.Caption);
    Canvas->Rectangle(0, TH + 1, P.Width, P.Height);
}

QString AssignmentSideText(const AssignmentSide& Side) {
    if (!Side.Bound) return VariantText(Side.DefaultValue);
    return Side.VariableTitle + (Side.Index < 0 ? Side.IndexCaption : QStringLiteral("[%1]").arg(Side.Index));
}

void PaintProgOperation(TCanvas* Canvas, const OperationParams& P, const AssignmentSide& Target,
                        const AssignmentSide& Source) {
    if (!Canvas) return;
    PaintVisualOperation(Canvas, P);
    if (P.Font) Canvas->SetFont(P.Font);
    const int TH = Canvas->TextHeight(SampleText);
    const QString Line = AssignmentSideText(Target) + AssignmentSideText(Source) + QLatin1Char(';');
    const int TW = Canvas->TextWidth(Line);
    // Centres the line in the box below the caption: with TH 13 and Height 50 the top is 64 / 2 -
    // 6 = 26.
    Canvas->TextOut(P.Width / 2 - TW / 2, (TH + P.Height + 1) / 2 - TH / 2, Line);
}

void PaintOperationsGroup(TCanvas* Canvas, const OperationParams& P, const QStringList& Operations,
                          const std::function<QString(const QString&)>& DescOf) {
    if (!Canvas) return;
    if (P.Font) Canvas->SetFont(P.Font);
    const int TH = Canvas->TextHeight(SampleText);
    Canvas->TextOut(2, 2, P.Caption);
    Canvas->Rectangle(0, TH + 1, P.Width, P.Height);
    for (int A = 0; A < Operations.size(); ++A) {
        // Without a lookup function each row falls back to the operation's name.
        const QString Desc = DescOf ? DescOf(Operations[A]) : QString();
        Canvas->TextOut(2, TH * A + TH + 3, Desc.isEmpty() ? Operations[A] : Desc);
    }
}

TColor EventScopeColor(TArgumentScope Scope) {
    switch (Scope) {
    case asPrivate: return 8454143;
    case asProtected: return 16777088;
    case asPublic: return 8454016;
    }
    return 8454143;
}

EventOperationResult PaintEventOperation(TCanvas* Canvas, const EventOperationParams& P) {
    int W = P.Width;
    int H = P.Height;
    if (Canvas) {
        if (P.Font) Canvas->SetFont(P.Font);
        // A description made only of blanks counts as empty here, unlike in ElementCaption.
        const QString Caption = P.Desc.trimmed().isEmpty() ? P.Name : P.Desc;
        const int TW = Canvas->TextWidth(Caption);
        const int TH = Canvas->TextHeight(SampleText);
        if (P.Picture && !P.Picture->Empty()) {
            Canvas->StretchDraw(TRect(15, 15, W - 16, H - 16), P.Picture);
            // The picture was drawn at the size passed in; the returned size leaves 15 pixels on
            // each side, so a 32 by 32 picture gives 62 by 62.
            W = P.Picture->getWidth() + 30;
            H = P.Picture->getHeight() + 30;
        } else {
            // The width only grows: a caption 60 wide turns 82 into 92, while a width of 90 or
            // more stays.
            if (W < TW + 30) W = TW + 32;
            Canvas->Brush()->setColor(EventScopeColor(P.Scope));
            Canvas->Rectangle(15, 1, W - 15, TH + 4);
            Canvas->TextOut(W / 2 - TW / 2, 2, Caption);
            const int Hang = TH / 2;
            // An open line from the caption box's left side round the bottom to its right side, so
            // no stroke crosses the caption.
            Canvas->Polyline({{15, Hang}, {1, Hang}, {1, H - 1}, {W - 1, H - 1}, {W - 1, Hang}, {W - 15, Hang}});
            Canvas->Brush()->setColor(clSilver);
            const QString Mark = QStringLiteral("< EVENT >");
            Canvas->TextOut(W / 2 - Canvas->TextWidth(Mark) / 2, H - TH - 2, Mark);
        }
    }
    return {W, H, EdgeAnchorsForBounds(P.Left, P.Top, W, H)};
}

}  // namespace render
