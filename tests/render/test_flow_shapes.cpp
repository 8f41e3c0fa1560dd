/*
 * Pins down how a flow symbol is drawn: its outline, its fill for the run state, its caption and
 * the size it asks for. The tests draw on a TracedCanvas and compare the recorded calls with
 * expected ones built by the same helpers. DrawFlowSymbol is tested alone for outlines, while
 * PaintFlowShape is tested for the whole paint, whose returned size the caller is expected to feed
 * back into the next paint. Text positions are computed from the canvas's own text measurements,
 * so the expectations hold for whatever font is in use.
 */
#include <gtest/gtest.h>

#include "render/FlowShapes.h"
#include "tests/render/RenderTestSupport.h"

using namespace render;
using namespace rendertest;
using namespace uwf;

namespace {

// Filters the trace down to outline operations, so that text or other calls can't disturb the
// comparison of shapes.
QStringList Geometry(const TracedCanvas& C) {
    return C.Calls({"Polygon", "PolyBezier", "Rectangle", "RoundRect", "Ellipse", "MoveTo", "LineTo"});
}

// Every symbol's outline in a 100 x 70 element (W/2 = 50, H/2 = 35, curve step (70 - 31) div 7 = 5).
struct SymbolCase {
    TWorkFlowStyle Style;
    QStringList Outline;
};

// Outlines start 15 pixels inside the element. The far edge is 84 and 54 (W - 16, H - 16) for some
// symbols and 85 and 55 (W - 15, H - 15) for others, so the two must not be mixed up when a row is
// edited. The document wave divides 15 to 85 into ten steps of 7 and swings around y 53: down by
// up to 8, then up by up to 4. The paper's second wave is the same one 70 - 31 = 39 higher, for
// example 53 - 39 = 14.
const std::vector<SymbolCase>& SymbolCases() {
    static const std::vector<SymbolCase> Cases{
        {wfStart, {Call("RoundRect", {20, 20, 80, 50, 8, 8})}},
        {wfEnd, {Call("RoundRect", {20, 20, 80, 50, 8, 8})}},
        {wfDecision, {Points("Polygon", {{50, 15}, {85, 35}, {50, 55}, {15, 35}})}},
        {wfNode, {Call("Ellipse", {30, 23, 70, 47})}},
        {wfInput, {Points("Polygon", {{15, 25}, {84, 15}, {84, 54}, {15, 54}})}},
        {wfIO, {Points("Polygon", {{23, 15}, {84, 15}, {76, 54}, {15, 54}})}},
        {wfDocument,
         {Points("Polygon", {{15, 53},
                             {22, 59},
                             {29, 61},
                             {36, 61},
                             {43, 59},
                             {50, 53},
                             {57, 50},
                             {64, 49},
                             {71, 49},
                             {78, 50},
                             {85, 53},
                             {85, 15},
                             {15, 15}})}},
        {wfPrepare, {Points("Polygon", {{30, 15}, {15, 35}, {30, 55}, {70, 55}, {85, 35}, {70, 15}})}},
        {wfPaper, {Points("Polygon", {{15, 53}, {22, 59}, {29, 61}, {36, 61}, {43, 59}, {50, 53}, {57, 50}, {64, 49},
                                      {71, 49}, {78, 50}, {85, 53}, {85, 15}, {85, 14}, {78, 11}, {71, 10}, {64, 10},
                                      {57, 11}, {50, 14}, {43, 20}, {36, 22}, {29, 22}, {22, 20}, {15, 14}})}},
        {wfCard, {Points("Polygon", {{23, 15}, {15, 23}, {15, 54}, {84, 54}, {84, 15}})}},
        {wfStorage,
         {Points("Polygon", {{25, 15},
                             {19, 20},
                             {18, 25},
                             {16, 30},
                             {16, 35},
                             {18, 40},
                             {19, 45},
                             {25, 54},
                             {84, 54},
                             {90, 49},
                             {91, 44},
                             {93, 39},
                             {93, 34},
                             {91, 29},
                             {90, 24},
                             {84, 15}}),
          Points("PolyBezier", {{84, 15}, {69, 15}, {69, 54}, {84, 54}})}},
        {wfSort,
         {Points("Polygon", {{50, 15}, {15, 35}, {50, 54}, {84, 35}}), Call("MoveTo", {15, 35}),
          Call("LineTo", {84, 35})}},
        {wfOnLineStorage,
         {Points("Polygon", {{15, 15},
                             {21, 20},
                             {22, 25},
                             {24, 30},
                             {24, 35},
                             {22, 40},
                             {21, 45},
                             {15, 54},
                             {74, 54},
                             {80, 49},
                             {81, 44},
                             {83, 39},
                             {83, 34},
                             {81, 29},
                             {80, 24},
                             {74, 15}})}},
        {wfOffLineStorage,
         {Points("Polygon", {{15, 15}, {84, 15}, {50, 54}, {15, 15}}), Call("MoveTo", {23, 23}),
          Call("LineTo", {76, 23})}},
        {wfDiskStorage,
         {Points("Polygon", {{15, 15}, {84, 15}, {84, 54}, {15, 54}}), Call("Ellipse", {33, 25, 67, 45})}},
        {wfTape, {Call("Ellipse", {15, 15, 84, 54}), Call("MoveTo", {50, 54}), Call("LineTo", {84, 54})}},
        {wfDisplay,
         {Points("Polygon", {{84, 54},
                             {91, 49},
                             {91, 44},
                             {93, 39},
                             {93, 34},
                             {91, 29},
                             {91, 24},
                             {84, 15},
                             {15, 25},
                             {10, 35},
                             {15, 44}})}},
        {wfJumper, {Points("Polygon", {{15, 15}, {15, 54}, {50, 70}, {84, 54}, {84, 15}})}},
        {wfManual, {Points("Polygon", {{15, 15}, {84, 15}, {76, 54}, {23, 54}})}},
        {wfMemory,
         {Call("Rectangle", {15, 15, 84, 54}), Call("MoveTo", {15, 23}), Call("LineTo", {84, 23}),
          Call("MoveTo", {26, 15}), Call("LineTo", {26, 54})}},
        {wfProcess, {Call("Rectangle", {15, 15, 84, 54})}},
        {wfPrevDefinedProcess,
         {Call("Rectangle", {15, 15, 84, 54}), Call("MoveTo", {20, 15}), Call("LineTo", {20, 54}),
          Call("MoveTo", {79, 15}), Call("LineTo", {79, 54})}},
        {wfVariant, {}},
    };
    return Cases;
}

}  // namespace

TEST(FlowSymbols, EveryStyleDrawsItsOutline) {
    // Ties the table to the number of styles: if WorkFlowStyleCount grows and no row is added
    // here, the test stops at this point.
    ASSERT_EQ(SymbolCases().size(), static_cast<std::size_t>(WorkFlowStyleCount));
    for (const SymbolCase& Case : SymbolCases()) {
        TracedCanvas C;
        // The colour is arbitrary, since Geometry() compares coordinates and not brushes.
        DrawFlowSymbol(C.get(), Case.Style, 100, 70, 0x123456);
        EXPECT_EQ(Geometry(C), Case.Outline)
            << DefaultFlowLabel(Case.Style).toStdString() << " style " << int(Case.Style);
    }
}

TEST(FlowSymbols, DocumentWaveAndPaperEchoFollowTheArguments) {
    // f = (126 - 15) div 10 = 11; Round(0.7 * 10) = 7, Round(0.7 * 6) = Round(4.2) = 4.
    const std::vector<QPoint> Doc = DocumentShapePoints(15, 80, 126, 83, 10, 6);
    // The first half swings down from y 80 by 7, 10, 10 and 7, the second half up by 4, 6, 6 and
    // 4. The last wave point takes the separate end height 83, and its x is 126 itself, not 15 +
    // 10 * 11 = 125.
    const std::vector<QPoint> Expected{{15, 80}, {26, 87},  {37, 90},  {48, 90},  {59, 87},  {70, 80}, {81, 76},
                                       {92, 74}, {103, 74}, {114, 76}, {126, 83}, {126, 15}, {15, 15}};
    EXPECT_EQ(Doc, Expected);
    // The paper repeats the first eleven vertices backwards, H - 31 higher.
    const std::vector<QPoint> Paper = PaperShapePoints(15, 80, 126, 83, 10, 6, 100);
    ASSERT_EQ(Paper.size(), 23u);
    // The twelve shared points are the eleven wave points and the right-hand corner (126, 15). The
    // document's last corner (15, 15) is not part of the paper.
    EXPECT_TRUE(std::equal(Expected.begin(), Expected.begin() + 12, Paper.begin()));
    // Shift is 100 - 31 = 69, so the point after the corner is (126, 83 - 69) = (126, 14).
    for (int I = 0; I < 11; ++I) EXPECT_EQ(Paper[12 + I], Expected[10 - I] - QPoint(0, 69)) << I;
}

TEST(FlowSymbols, TapeThickensOnlyItsBaseLine) {
    TracedCanvas C;
    DrawFlowSymbol(C.get(), wfTape, 100, 70, clWhite);
    const std::vector<TCanvasTraceEntry> Trace = C.Canvas.Trace();
    // The three entries are the ellipse, the move and the base line. The pen must be back at width
    // 1 afterwards, or whatever is drawn next would come out thick.
    ASSERT_EQ(Trace.size(), 3u);
    EXPECT_EQ(Trace[0].PenWidth, 1);
    EXPECT_EQ(Trace[2].PenWidth, 3);
    EXPECT_EQ(C->Pen()->getWidth(), 1);
}

TEST(FlowSymbols, DiskStorageInnerEllipseIsAquaThenBrushTakesTheNodeColour) {
    for (TBrushStyle Style : {bsSolid, bsDiagCross, bsBDiagonal}) {
        TracedCanvas C;
        C->Brush()->setStyle(Style);
        // Red is neither the inner colour nor the node colour, so a brush that was left alone
        // would show up in both checks below.
        C->Brush()->setColor(clRed);
        DrawFlowSymbol(C.get(), wfDiskStorage, 100, 70, 0x00ABCDEF);
        const std::vector<TCanvasTraceEntry> Ellipse = C.Entries("Ellipse");
        ASSERT_EQ(Ellipse.size(), 1u);
        EXPECT_EQ(Ellipse[0].BrushColor, clAqua);
        EXPECT_EQ(C->Brush()->getColor(), 0x00ABCDEF);
        // Only the colour changes; a hatch set for the run state has to survive the symbol.
        EXPECT_EQ(C->Brush()->getStyle(), Style);
    }
}

TEST(FlowSymbols, FillFollowsTheRunState) {
    constexpr TColor Own = 0x00445566;
    struct Row {
        TWorkFlowStyle Style;
        bool Enable, Pause;
        SymbolFill Fill;
    };
    // A disabled element is hatched diagonally crossed whether or not it is paused, so the pause
    // matters only while the element is enabled. wfNode swaps the normal and the disabled colour
    // for aqua, but takes green like the others when paused.
    const Row Rows[] = {
        {wfProcess, true, false, {bsSolid, Own}},        {wfNode, true, false, {bsSolid, clAqua}},
        {wfProcess, true, true, {bsBDiagonal, clGreen}}, {wfNode, true, true, {bsBDiagonal, clGreen}},
        {wfProcess, false, false, {bsDiagCross, clRed}}, {wfDecision, false, true, {bsDiagCross, clRed}},
        {wfNode, false, false, {bsDiagCross, clAqua}},   {wfNode, false, true, {bsDiagCross, clAqua}},
    };
    for (const Row& R : Rows) {
        // Through the paint: the outline and the caption carry the brush of the state.
        TracedCanvas C;
        ShapeParams P;
        P.Style = R.Style;
        P.FlowEnable = R.Enable;
        P.Pause = R.Pause;
        P.Color = Own;
        P.Descrip = {QStringLiteral("x")};
        PaintFlowShape(C.get(), P);
        const std::vector<TCanvasTraceEntry> Trace = C.Canvas.Trace();
        ASSERT_GE(Trace.size(), 2u);
        for (const TCanvasTraceEntry& E : Trace) {
            // The caption is checked along with the outline, because its entry must carry the same
            // brush.
            EXPECT_EQ((SymbolFill{E.BrushStyle, E.BrushColor}), R.Fill)
                << E.ToString().toStdString() << " style " << int(R.Style) << " enable " << R.Enable;
            EXPECT_EQ(E.PenMode, pmCopy);
        }
    }
}

TEST(FlowSymbols, HatchedFillLetsThePanelShowThrough) {
    TracedCanvas C(100, 70);
    // This grey equals clSilver, which is what the pixel count below looks for.
    C.Image.fill(QColor(192, 192, 192));
    ShapeParams P;
    P.Style = wfProcess;
    P.FlowEnable = false;
    // A blank line keeps the default label from being written, so no glyph pixels fall into the
    // sampled area.
    P.Descrip = {QStringLiteral(" ")};
    PaintFlowShape(C.get(), P);
    int Red = 0, Silver = 0, Other = 0;
    // The sampled area, x 20 to 79 and y 20 to 49, lies inside the outline from (15, 15) to (84,
    // 54), so the black border is not counted.
    for (int Y = 20; Y < 50; ++Y)
        for (int X = 20; X < 80; ++X) {
            // The conditional yields one of the three counters itself, and the increment applies
            // to that one.
            const TColor Pixel = C->Pixels(X, Y);
            (Pixel == clRed ? Red : Pixel == clSilver ? Silver : Other)++;
        }
    EXPECT_GT(Red, 0);
    EXPECT_GT(Silver, Red);
    // A blended pixel would land here too, so the hatch has to be drawn without smoothing.
    EXPECT_EQ(Other, 0);
}

TEST(FlowCaption, DefaultLabelIsCentredAndWidensTheNodeByForty) {
    struct Row {
        TWorkFlowStyle Style;
        int W, H;
    };
    for (const Row& R : {Row{wfProcess, 100, 70}, Row{wfOffLineStorage, 30, 70}, Row{wfDocument, 31, 30}}) {
        TracedCanvas C;
        ShapeParams P;
        P.Style = R.Style;
        P.Width = R.W;
        P.Height = R.H;
        const ShapeSize Size = PaintFlowShape(C.get(), P);
        const QString Label = DefaultFlowLabel(R.Style);
        const int TW = C.Tw(Label), TH = C.Th(Label);
        // Equality is no reason to grow: a label exactly as wide as the node leaves the width
        // alone.
        const int W = R.W < TW ? TW + 40 : R.W;
        EXPECT_EQ(Size, (ShapeSize{W, R.H})) << Label.toStdString();
        // Both halves are divided separately, which is not the same as halving the difference: for
        // W = 100 and TW = 41 the text starts at 50 - 20 = 30, while 59 / 2 would give 29. In a
        // widened node the label starts at x 20.
        EXPECT_EQ(C.Calls({"TextOut"}), QStringList{Text(W / 2 - TW / 2, R.H / 2 - TH / 2, Label)});
    }
}

TEST(FlowCaption, DescriptionLinesShareTheLongestLinesXAndGrowTheNode) {
    // The third line is the second plus one character, so the choice of the longest line hangs on
    // a single character.
    const QStringList Lines{QStringLiteral("one"), QStringLiteral("a much longer second line of text"),
                            QStringLiteral("a much longer second line of text?"), QStringLiteral("four"),
                            QStringLiteral("5")};
    TracedCanvas C;
    ShapeParams P;
    P.Style = wfProcess;
    P.Width = 40;
    P.Height = 30;
    P.Descrip = Lines;
    const ShapeSize Size = PaintFlowShape(C.get(), P);
    const int TW = C.Tw(Lines[2]), TH = C.Th(Lines[2]);
    // Exactly as wide as the longest line, five lines high plus 4.
    EXPECT_EQ(Size, (ShapeSize{TW, 5 * TH + 4}));
    QStringList Expected;
    // After growth the block starts at x 0 and y 2. With a text height of 13, for example, the
    // node is 69 high and the first line is at 34 - 32 = 2. Shorter lines are not centred on their
    // own; they begin at the same x.
    for (int I = 0; I < Lines.size(); ++I)
        Expected << Text(Size.Width / 2 - TW / 2, Size.Height / 2 - (5 * TH) / 2 + I * TH, Lines[I]);
    EXPECT_EQ(C.Calls({"TextOut"}), Expected);
    // The outline is drawn at the grown width.
    EXPECT_EQ(C.Calls({"Rectangle"}), QStringList{Call("Rectangle", {15, 15, TW - 16, 30 - 16})});
}

TEST(FlowCaption, FirstOfEquallyLongLinesIsTheCaption) {
    // On a tie the earlier line wins, and an empty list gives an empty string instead of failing.
    EXPECT_EQ(LongestLine({"ab", "cd", "e"}), QStringLiteral("ab"));
    EXPECT_EQ(LongestLine({}), QString());
}

TEST(FlowCaption, NodeAndVariantHaveNoLabelAndNodeIsAtLeastFifty) {
    for (TWorkFlowStyle Style : {wfNode, wfVariant}) {
        TracedCanvas C;
        ShapeParams P;
        P.Style = Style;
        P.Width = 20;
        P.Height = 20;
        const ShapeSize Size = PaintFlowShape(C.get(), P);
        // Both start at 20 x 20, below either minimum, so the result shows the minimum itself.
        const int Min = Style == wfNode ? 50 : 30;
        EXPECT_EQ(Size, (ShapeSize{Min, Min}));
        for (const TCanvasTraceEntry& E : C.Entries("TextOut")) EXPECT_TRUE(E.Text.isEmpty());
        if (Style == wfVariant) {
            EXPECT_EQ(C.Calls().size(), 1);  // only the (empty) caption
        }
    }
}

TEST(FlowCaption, EveryStyleSettlesAtItsSecondPaintWhateverTheStartingSize) {
    const QString Long(400, QLatin1Char('W'));
    // No lines and one empty line are separate cases. The 400 wide letters need far more width
    // than any of the starting sizes offers.
    const std::vector<QStringList> Descriptions{{}, {QString()}, {Long}, {"a", "b", "c", "d", "e", "f", "g"}};
    for (int S = 0; S < WorkFlowStyleCount; ++S)
        for (const ShapeSize Start : {ShapeSize{0, 0}, ShapeSize{1, 1}, ShapeSize{-5, -5}, ShapeSize{29, 200}})
            for (const QStringList& Descrip : Descriptions) {
                TracedCanvas C(200, 200);
                ShapeParams P;
                P.Style = static_cast<TWorkFlowStyle>(S);
                P.Width = Start.Width;
                P.Height = Start.Height;
                P.Descrip = Descrip;
                const ShapeSize First = PaintFlowShape(C.get(), P);
                // Zero and negative starting sizes have to be raised to the style's minimum as
                // well.
                EXPECT_GE(First.Width, MinimumFlowSize(P.Style));
                EXPECT_GE(First.Height, MinimumFlowSize(P.Style));
                P.Width = First.Width;
                P.Height = First.Height;
                // The returned size must be a fixed point. If a paint at the new size asked for
                // yet another one, an owner that resizes and repaints on a change would not come
                // to rest.
                EXPECT_EQ(PaintFlowShape(C.get(), P), First) << "style " << S << " lines " << Descrip.size();
            }
}

TEST(FlowPicture, PictureModeDrawsThePictureAndWritesTheDescriptionUnderTheNode) {
    TPicture Picture;
    QImage Image(20, 10, QImage::Format_RGB32);
    Image.fill(Qt::blue);
    Picture.SetImage(Image);
    TPicture Empty;

    struct Row {
        const TPicture* Picture;
        bool OnPanel;
    };
    // A null picture and an empty one behave alike, and a missing panel canvas costs the captions
    // but not the picture.
    for (const Row& R : {Row{&Picture, true}, Row{&Empty, true}, Row{&Picture, false}, Row{nullptr, true}}) {
        TracedCanvas C, Panel;
        ShapeParams P;
        P.Left = 40;
        P.Top = 30;
        P.Width = 10;  // below the minimum: picture mode keeps any size
        P.Height = 12;
        P.DrawPicture = true;
        P.Picture = R.Picture;
        P.Descrip = {QStringLiteral("first"), QStringLiteral("second")};
        P.PanelCanvas = R.OnPanel ? Panel.get() : nullptr;
        EXPECT_EQ(PaintFlowShape(C.get(), P), (ShapeSize{10, 12}));

        const bool Drawn = R.Picture && !R.Picture->Empty();
        // The picture rectangle uses the same insets as the outlines, W - 16 = -6 and H - 16 = -4.
        // At this size it is inverted, yet the call is still made.
        EXPECT_EQ(C.Calls({"StretchDraw"}), Drawn ? QStringList{Call("StretchDraw", {15, 15, -6, -4})} : QStringList{});
        EXPECT_TRUE(C.Calls({"TextOut", "Polygon", "Rectangle", "Ellipse", "RoundRect"}).isEmpty());
        // The line pitch comes from the height of a fixed word and not from the description
        // itself.
        const int TH = C.Th(QStringLiteral("FLOW"));
        const QStringList Captions{Text(55, 30 + 12 + 2, "first"), Text(55, 30 + 12 + TH + 2, "second")};
        // Captions are in panel coordinates: x is 40 + 15 = 55, the first y is 30 + 12 + 2 = 44,
        // and the second is one text height lower.
        EXPECT_EQ(Panel.Calls(), R.OnPanel ? Captions : QStringList{});
    }
}

TEST(FlowPicture, NothingWithoutACanvas) {
    ShapeParams P;
    P.Width = 3;
    // The size comes back as given. Width 3 is not raised to the minimum, since that happens while
    // painting, and 70 is the default height.
    EXPECT_EQ(PaintFlowShape(nullptr, P), (ShapeSize{3, 70}));
}
