/*
 * Drives the drawing routines for panels, variables, operations and events directly, without
 * creating a form or a panel. Most tests fill a parameter struct, paint it onto a TracedCanvas and
 * compare the recorded calls with strings built by Call, Text and Points. Whole lists are
 * compared, so the order of drawing counts as well as the coordinates. Where a routine hands
 * something back, such as a width, a value or anchor points, the test checks that result beside
 * the trace. Text-dependent positions are worked out from the canvas used for the paint, so the
 * expectations hold for whatever font is in use.
 */
#include <gtest/gtest.h>

#include "framework/core/Exception.h"
#include "render/OperationPaint.h"
#include "render/PanelPaint.h"
#include "render/VariablePaint.h"
#include "tests/render/RenderTestSupport.h"

using namespace render;
using namespace rendertest;
using namespace uwf;

// ---- package panel ----

TEST(PanelPaint, TitleText) {
    struct Row {
        TwfPanelAchieveStyle Style;
        bool Show;
        const char* Title;
        QString Expected;
    };
    // The diamond is hollow while ShowProcessFlow is on and filled while it is off. An empty title
    // becomes "New NameSpace", and the card style puts "Package Main Frame : " between the diamond
    // and the title.
    const Row Rows[] = {
        {AsNormal, true, "", QStringLiteral("◇   New NameSpace")},
        {AsNormal, false, "", QStringLiteral("◆   New NameSpace")},
        {AsNormal, true, "Orders", QStringLiteral("◇   Orders")},
        {AsInterFaceCard, true, "", QStringLiteral("◇ Package Main Frame : New NameSpace")},
        {AsInterFaceCard, false, "Billing", QStringLiteral("◆ Package Main Frame : Billing")},
    };
    for (const Row& R : Rows) {
        PanelParams P;
        P.AchieveStyle = R.Style;
        P.ShowProcessFlow = R.Show;
        P.Title = QString::fromUtf8(R.Title);
        EXPECT_EQ(PanelTitleText(P), R.Expected);
    }
}

TEST(PanelPaint, BoardAndTitleBarPerStyleAndState) {
    // The card's body ends at y 215; a tab from x 10 to x 80 hangs below it down to y 229.
    const std::vector<QPoint> Card{{0, 0}, {299, 0}, {299, 215}, {80, 215}, {80, 229}, {10, 229}, {10, 215}, {0, 215}};
    struct Row {
        TwfPanelAchieveStyle Style;
        bool Show;
        QStringList Board;  // with the brush colour of each call
    };
    QStringList CardBoard{Points("Polygon", Card) + "@silver"};
    // Eight yellow marks, each 5 wide and 7 apart, lie inside the tab: the first spans x 17 to 22,
    // the last x 66 to 71.
    for (int I = 1; I <= 8; ++I) CardBoard << Call("Rectangle", {10 + 7 * I, 215, 15 + 7 * I, 228}) + "@yellow";
    const Row Rows[] = {
        {AsNormal, true, {Call("Rectangle", {0, 0, 300, 230}) + "@silver"}},
        {AsNormal, false, {}},
        {AsInterFaceCard, true, CardBoard},
        {AsInterFaceCard, false, {}},
    };
    TFont Font;
    Font.setHeight(-15);
    for (const Row& R : Rows) {
        TracedCanvas C;
        // White is none of the colours the panel paints with, so the check after the paint shows
        // that the caller's brush colour was put back.
        C->Brush()->setColor(clWhite);
        PanelParams P;
        P.AchieveStyle = R.Style;
        P.ShowProcessFlow = R.Show;
        P.TitleColor = 0x00123456;
        P.Font = &Font;
        PaintPackagePanel(C.get(), P);

        QStringList Drawn;
        for (const TCanvasTraceEntry& E : C.Canvas.Trace()) {
            // Each call is tagged with the brush colour it was drawn with. A colour outside the
            // three expected ones becomes "@other" and fails the comparison.
            const QString Brush = E.BrushColor == clSilver     ? "@silver"
                                  : E.BrushColor == clYellow   ? "@yellow"
                                  : E.BrushColor == 0x00123456 ? "@title"
                                                               : "@other";
            Drawn << E.ToString() + Brush;
        }
        const QString Title = PanelTitleText(P);
        const int TH = C.Th(Title);
        // With ShowProcessFlow off the board list is empty, so the title bar and its text must be
        // the only calls. With it on they come last, on top of the board.
        QStringList Expected = R.Board;
        Expected << Call("Rectangle", {2, 2, 298, TH + 8}) + "@title" << Text(4, 5, Title) + "@title";
        EXPECT_EQ(Drawn, Expected) << int(R.Style) << R.Show;
        EXPECT_EQ(C->Brush()->getColor(), clWhite);
        EXPECT_TRUE(*C->Font() == Font);  // the link labels are written in the panel's font
    }
}

// ---- variable ----

namespace {

// Builds a 120 x 40 variable with three items, the last one without a description. ArrayCount 0
// stands for a single value. Index is passed on unchecked, so callers can also try values outside
// the items.
VariableParams Variable(int ArrayCount, int Index) {
    VariableParams P;
    P.Width = 120;
    P.Height = 40;
    P.Color = 0x0080FFFF;
    P.Name = "Gender";
    P.ArrayCount = ArrayCount;
    P.ValueIndex = Index;
    P.Items = {{"first", "男"}, {"second", "女"}, {"", "x"}};
    return P;
}

}  // namespace

// The index 2 given here must have no effect: with ArrayCount 0 the routine shows item 0 and
// returns an empty index caption.
TEST(VariablePaint, SingleValueShowsTitleAndItemZero) {
    TracedCanvas C;
    C->Brush()->setColor(clWhite);
    VariableParams P = Variable(0, 2);
    const VariablePaintResult R = PaintVariable(C.get(), P);
    EXPECT_EQ(R.IndexCaption, QString());
    EXPECT_EQ(R.Value, QStringLiteral("男"));
    const int TH = C.Th();
    EXPECT_EQ(C.Calls(), (QStringList{Call("RoundRect", {0, 0, 120, 40, 8, 8}), Text(3, 2, "Gender"),
                                      Text(4, TH + 4, QStringLiteral("男"))}));
    const std::vector<TCanvasTraceEntry> Trace = C.Canvas.Trace();
    // The variable's own colour fills the rounded box only.
    EXPECT_EQ(Trace[0].BrushColor, 0x0080FFFF);
    EXPECT_EQ(Trace[1].BrushColor, clWhite);  // texts on the restored brush
}

TEST(VariablePaint, ArrayShowsIndexCaptionCountAndCurrentItem) {
    TracedCanvas C;
    VariableParams P = Variable(2, 1);
    // Drops the third item so that the items match the ArrayCount of 2.
    P.Items.resize(2);
    P.Desc = "Sex";
    const VariablePaintResult R = PaintVariable(C.get(), P);
    EXPECT_EQ(R.IndexCaption, QStringLiteral("[ 1 ]"));
    EXPECT_EQ(R.Value, QStringLiteral("女"));
    const int TH = C.Th();
    // The index caption and the count are both right-aligned, ending 3 pixels before the right
    // edge at 120. They are drawn ahead of the title and the value.
    EXPECT_EQ(C.Calls({"TextOut"}),
              (QStringList{Text(120 - C.Tw("[ 1 ]") - 3, 2, "[ 1 ]"), Text(120 - C.Tw("2") - 3, 40 - TH - 3, "2"),
                           Text(3, 2, "Sex - second"), Text(4, TH + 4, QStringLiteral("女"))}));
}

TEST(VariablePaint, AtTheFallbackWidthTheTitleStopsShortOfTheIndexCaption) {
    TracedCanvas C;
    VariableParams P = Variable(2, 1);
    P.Width = 78;
    P.Desc = QStringLiteral("駕駛人性別");
    PaintVariable(C.get(), P);
    const int captionLeft = 78 - C.Tw("[ 1 ]") - 3;
    // Guards the test itself: if the font were narrow enough for the title to fit, the checks
    // below would say nothing about clipping.
    ASSERT_GT(3 + C.Tw(QStringLiteral("駕駛人性別 - second")), captionLeft) << "the title is too long to fit";
    const std::vector<TCanvasTraceEntry> Rects = C.Entries("TextRect");
    ASSERT_EQ(Rects.size(), 1u) << C.Calls().join(u' ').toStdString();
    EXPECT_EQ(Rects[0].Text, QStringLiteral("駕駛人性別 - second"));
    // The first four numbers are the clipping rectangle, the last two the text's start. The
    // rectangle ends 2 pixels before the index caption, so a long title is cut off rather than
    // written over it.
    EXPECT_EQ(Rects[0].Args, (std::vector<int>{3, 2, captionLeft - 2, 2 + C.Th(), 3, 2}));
    // The title must not also be written unclipped.
    for (const TCanvasTraceEntry& E : C.Entries("TextOut")) EXPECT_NE(E.Text, QStringLiteral("駕駛人性別 - second"));
}

TEST(VariablePaint, TitleAndCurrentItemRules) {
    struct Row {
        const char* Desc;
        int ArrayCount, Index;
        const char* Title;
        const char* Value;
    };
    // The item's description is added only for an array whose Desc is set and whose current item
    // has a description. An index outside the items, such as 7 or -1, falls back to item 0 for
    // both title and value.
    const Row Rows[] = {
        {"", 0, 0, "Gender", "男"},          {"Sex", 0, 1, "Sex", "男"},
        {"", 3, 1, "Gender", "女"},          {"Sex", 3, 2, "Sex", "x"},           // current item without description
        {"Sex", 3, 0, "Sex - first", "男"},  {"Sex", 3, 7, "Sex - first", "男"},  // no such item: item 0
        {"Sex", 3, -1, "Sex - first", "男"},
    };
    for (const Row& R : Rows) {
        VariableParams P = Variable(R.ArrayCount, R.Index);
        P.Desc = QString::fromUtf8(R.Desc);
        EXPECT_EQ(VariableTitle(P), QString::fromUtf8(R.Title)) << R.Desc << R.ArrayCount << R.Index;
        // A null canvas is allowed here: the value is still worked out and returned.
        EXPECT_EQ(PaintVariable(nullptr, P).Value, QString::fromUtf8(R.Value));
    }
    // Without items the value is empty, yet the index caption still comes from ValueIndex.
    VariableParams Empty = Variable(2, 1);
    Empty.Items.clear();
    EXPECT_EQ(PaintVariable(nullptr, Empty).Value, QString());
    EXPECT_EQ(PaintVariable(nullptr, Empty).IndexCaption, QStringLiteral("[ 1 ]"));
}

// ---- operations ----

TEST(VariantText, ShortestDecimalBooleansEmptyAndArrays) {
    // Whole doubles lose their decimals (3.0 gives "3"), booleans are capitalised, and an invalid
    // variant gives an empty string. List elements follow the same rules, joined by a comma and a
    // space inside brackets. 2^40 checks that integers beyond 32 bits are written in full.
    const std::pair<QVariant, QString> Rows[] = {
        {QVariant(0), "0"},
        {QVariant(-42), "-42"},
        {QVariant(qint64(1) << 40), "1099511627776"},
        {QVariant(2.5), "2.5"},
        {QVariant(3.0), "3"},
        {QVariant(0.1), "0.1"},
        {QVariant(true), "True"},
        {QVariant(false), "False"},
        {QVariant(), ""},
        {QVariant(QString("abc")), "abc"},
        {QVariant(QVariantList{1, 2.5, "a", true}), "[1, 2.5, a, True]"},
        {QVariant(QVariantList{}), "[]"},
    };
    for (const auto& [Value, Text] : Rows) EXPECT_EQ(VariantText(Value), Text) << Text.toStdString();
}

TEST(OperationPaint, CaptionOnSilverAboveASilverBox) {
    TracedCanvas C;
    OperationParams P{140, 50, "Compute", nullptr};
    PaintVisualOperation(C.get(), P);
    const int TH = C.Th();
    EXPECT_EQ(C.Calls(), (QStringList{Text(2, 2, "Compute"), Call("Rectangle", {0, TH + 1, 140, 50})}));
    for (const TCanvasTraceEntry& E : C.Canvas.Trace()) {
        // Pen and brush are both silver, so the box shows no separate outline.
        EXPECT_EQ(E.PenColor, clSilver);
        EXPECT_EQ(E.BrushColor, clSilver);
    }
    EXPECT_EQ(ElementCaption("", "ProgOperation1"), QStringLiteral("ProgOperation1"));
    EXPECT_EQ(ElementCaption("desc", "ProgOperation1"), QStringLiteral("desc"));
}

TEST(OperationPaint, AssignmentSides) {
    struct Row {
        AssignmentSide Side;
        QString Text;
    };
    // A side with its flag set shows the variable's name, followed by "[n]" for an index of 0 or
    // more, or by the variable's own index caption for -1. With the flag clear, name and index are
    // ignored and the default value is shown as text.
    const Row Rows[] = {
        {{true, "Speed", "[ 1 ]", -1, 0}, "Speed[ 1 ]"}, {{true, "Speed", "", -1, 0}, "Speed"},
        {{true, "Speed", "[ 1 ]", 2, 0}, "Speed[2]"},    {{true, "Speed", "[ 1 ]", 0, 0}, "Speed[0]"},
        {{false, "Speed", "[ 1 ]", 2, 2.5}, "2.5"},      {{false, "", "", -1, true}, "True"},
        {{false, "", "", -1, QVariant()}, ""},
    };
    for (const Row& R : Rows) EXPECT_EQ(AssignmentSideText(R.Side), R.Text) << R.Text.toStdString();
}

TEST(OperationPaint, AssignmentLineIsCentredBelowTheCaption) {
    struct Row {
        AssignmentSide Target, Source;
        QString Line;
    };
    const Row Rows[] = {
        {{false, "", "", -1, 0}, {false, "", "", -1, 0}, "00;"},
        {{true, "Wheels", "[ 3 ]", -1, 0}, {true, "Count", "", 1, 0}, "Wheels[ 3 ]Count[1];"},
    };
    for (const Row& R : Rows) {
        TracedCanvas C;
        PaintProgOperation(C.get(), {140, 30, "Assign", nullptr}, R.Target, R.Source);
        const int TH = C.Th();
        // The line is centred on x 70, half the width, and between the box's top at TH + 1 and its
        // bottom at 30. With TH = 15 that gives 46 / 2 - 7 = 16.
        EXPECT_EQ(C.Calls({"TextOut"}),
                  (QStringList{Text(2, 2, "Assign"), Text(70 - C.Tw(R.Line) / 2, (TH + 31) / 2 - TH / 2, R.Line)}));
    }
}

TEST(OperationPaint, GroupRowsShowDescriptionsOrTheNames) {
    TracedCanvas C;
    // Two colours that differ from the silver used by PaintVisualOperation, so a change made by
    // the group would show in the trace.
    C->Pen()->setColor(clNavy);
    C->Brush()->setColor(clLime);
    const QStringList Names{"Op1", "Missing", "Op2"};
    // An empty answer makes the row fall back to the name, which happens here for both "Missing"
    // and "Op2".
    auto DescOf = [](const QString& Name) { return Name == "Op1" ? QStringLiteral("First step") : QString(); };
    PaintOperationsGroup(C.get(), {100, 40, "Group", nullptr}, Names, DescOf);
    const int TH = C.Th();
    // Rows follow each other at a distance of TH and are not cut at the box's bottom: with TH = 16
    // the third starts at y 51, below the height of 40.
    EXPECT_EQ(C.Calls(),
              (QStringList{Text(2, 2, "Group"), Call("Rectangle", {0, TH + 1, 100, 40}), Text(2, TH + 3, "First step"),
                           Text(2, 2 * TH + 3, "Missing"), Text(2, 3 * TH + 3, "Op2")}));
    for (const TCanvasTraceEntry& E : C.Canvas.Trace()) {  // the group sets neither pen nor brush
        EXPECT_EQ(E.PenColor, clNavy);
        EXPECT_EQ(E.BrushColor, clLime);
    }
}

TEST(EventOperationPaint, ScopeColouredCaptionBoxHangingFrameAndEventMark) {
    struct Row {
        TArgumentScope Scope;
        TColor Colour;
    };
    for (const Row& R : {Row{asPrivate, 8454143}, Row{asProtected, 16777088}, Row{asPublic, 8454016}}) {
        TracedCanvas C;
        EventOperationParams P;
        P.Left = 100;
        P.Top = 50;
        P.Width = 82;
        P.Height = 35;
        P.Desc = "Go";
        P.Name = "EventOperation1";
        P.Scope = R.Scope;
        // Drawing uses the element's own coordinates, while the anchors add Left and Top: 100 + 82
        // / 2 = 141 across, and 50 + 35 / 2 = 67 down with the half pixel dropped.
        const EventOperationResult Result = PaintEventOperation(C.get(), P);
        EXPECT_EQ(EventScopeColor(R.Scope), R.Colour);
        const int TH = C.Th(), TW = C.Tw("Go"), H = TH / 2;
        const QString Mark = "< EVENT >";
        // The caption box leaves 15 pixels on each side (15 to 82 - 15 = 67). The frame starts at
        // its left edge, runs round the bottom and returns to its right edge, leaving the top open
        // behind the caption.
        EXPECT_EQ(C.Calls(), (QStringList{Call("Rectangle", {15, 1, 67, TH + 4}), Text(41 - TW / 2, 2, "Go"),
                                          Points("Polyline", {{15, H}, {1, H}, {1, 34}, {81, 34}, {81, H}, {67, H}}),
                                          Text(41 - C.Tw(Mark) / 2, 35 - TH - 2, Mark)}));
        const std::vector<TCanvasTraceEntry> Trace = C.Canvas.Trace();
        EXPECT_EQ(Trace[0].BrushColor, R.Colour);
        EXPECT_EQ(Trace[3].BrushColor, clSilver);
        EXPECT_EQ(Result.Width, 82);
        EXPECT_EQ(Result.Height, 35);
        // Anchor points on the bounds, in the panel's coordinates.
        EXPECT_EQ(Result.AnchorPoints, (Anchors{{141, 50}, {141, 85}, {100, 67}, {182, 67}, {141, 67}}));
    }
}

TEST(EventOperationPaint, CaptionFallsBackToTheNameAndWidensTheFrame) {
    struct Row {
        const char* Desc;
        const char* Caption;
    };
    // A description of blanks counts as empty, but one with text keeps its outer spaces.
    for (const Row& R : {Row{"   ", "EventOperation1"}, Row{"", "EventOperation1"},
                         Row{" a long description of the event ", " a long description of the event "}}) {
        TracedCanvas C;
        EventOperationParams P;
        P.Desc = R.Desc;
        P.Name = "EventOperation1";
        const EventOperationResult Result = PaintEventOperation(C.get(), P);
        const int TW = C.Tw(R.Caption);
        // Makes sure each caption really is too wide for the starting width; otherwise no widening
        // would take place.
        ASSERT_GT(TW + 30, 82);
        // Growth starts when the width is below TW + 30 but goes to TW + 32, so the next paint
        // finds enough room. A TW of 100 gives 132, which is not below 130.
        EXPECT_EQ(Result.Width, TW + 32);
        // The caption is centred in the new width, so the routine widens before it draws.
        EXPECT_EQ(C.Calls({"TextOut"}).first(), Text(Result.Width / 2 - TW / 2, 2, R.Caption));
        EXPECT_EQ(C.Calls({"Rectangle"}), QStringList{Call("Rectangle", {15, 1, Result.Width - 15, C.Th() + 4})});
        // The next paint at the new width changes nothing.
        P.Width = Result.Width;
        EXPECT_EQ(PaintEventOperation(C.get(), P).Width, Result.Width);
    }
}

TEST(EventOperationPaint, PictureSetsTheSizeEveryPaint) {
    TPicture Picture;
    QImage Image(40, 20, QImage::Format_RGB32);
    Image.fill(Qt::darkGreen);
    Picture.SetImage(Image);
    for (const QSize Start : {QSize(82, 35), QSize(70, 50), QSize(5, 300)}) {
        TracedCanvas C;
        EventOperationParams P;
        P.Width = Start.width();
        P.Height = Start.height();
        P.Picture = &Picture;
        const EventOperationResult Result = PaintEventOperation(C.get(), P);
        // The picture is stretched into the size the event had on entry, with neither caption nor
        // frame. A starting width of 5 even gives a right edge of -11, left of the left edge, and
        // the call is still made.
        EXPECT_EQ(C.Calls(), QStringList{Call("StretchDraw", {15, 15, Start.width() - 16, Start.height() - 16})});
        // The returned size is the image plus 15 pixels on every side: 40 + 30 = 70 and 20 + 30 =
        // 50, whatever the starting size was.
        EXPECT_EQ(Result.Width, 70);
        EXPECT_EQ(Result.Height, 50);
        // The anchors already follow the returned size, not the one just drawn.
        EXPECT_EQ(Result.AnchorPoints.Right, QPoint(70, 25));
    }
}

TEST(EventOperationPaint, UndecodablePictureLeavesTheFrame) {
    TPicture Picture;
    EXPECT_THROW(Picture.setData(QByteArray("\x89PNG not really an image", 24)), fw::Exception);
    TracedCanvas C;
    EventOperationParams P;
    P.Desc = "Go";
    // The pointer is set although no image was loaded, so the routine has to look at the picture's
    // content before it gives up the frame.
    P.Picture = &Picture;
    const EventOperationResult Result = PaintEventOperation(C.get(), P);
    EXPECT_TRUE(C.Calls({"StretchDraw"}).isEmpty());
    EXPECT_EQ(C.Calls({"Polyline"}).size(), 1);
    EXPECT_EQ(Result.Width, 82);
}
