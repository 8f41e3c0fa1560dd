// Painting of class boxes and their rows, through the canvas trace.

#include <QTimer>

#include "ClassModelFixture.h"
#include "framework/graphics/Canvas.h"

using classtest::Board;

namespace {

// Expected calls are built through the trace entry's own ToString, so the tests compare in
// whatever format TraceStrings gives and need no hand-written strings.
QString Call(const char* Op, std::initializer_list<int> Args) {
    TCanvasTraceEntry e;
    e.Op = QLatin1String(Op);
    e.Args = Args;
    return e.ToString();
}
QString Text(int X, int Y, const QString& S) {
    TCanvasTraceEntry e;
    e.Op = QStringLiteral("TextOut");
    e.Args = {X, Y};
    e.Text = S;
    return e.ToString();
}

// Paints until settled, then once more with Canvas traced; the calls of that paint.
QStringList TracedPaint(TVisualClass* C, TCanvas* Canvas) {
    // Settling comes first, so the traced paint already uses the final sizes. Clearing after
    // enabling matters when a test calls this repeatedly on one canvas: only the last paint is
    // returned.
    Board::Paint(C);
    Canvas->SetTraceEnabled(true);
    Canvas->ClearTrace();
    C->PaintSurface();
    return Canvas->TraceStrings();
}

// Returns the first match, or null when the text was not drawn. The pointer leads into the
// canvas's own trace, so it must be used before that trace is cleared or grows.
const TCanvasTraceEntry* FindText(const TCanvas* Canvas, const QString& Text) {
    for (const TCanvasTraceEntry& e : Canvas->Trace())
        if (e.Op == QLatin1String("TextOut") && e.Text == Text) return &e;
    return nullptr;
}

struct PaintBoard : Board {
    // The base Board is built before this initializer runs, so the box can be added to it here.
    TVisualClass* Car = Class(QStringLiteral("VisualClass1"), QStringLiteral("汽車"), 8, 72);
    PaintBoard() {
        Properties(Car, {QStringLiteral("車號"), QStringLiteral("左前輪")});
        // Only the first property is a key, which gives the colour test one key row and one plain
        // row to compare.
        Car->PropertyByIndex(0)->set_KeyProperty(true);
        Methods(Car, {QStringLiteral("靜止")});
        Car->set_Property_Color(clGreen);
    }
    // The text height is measured, not fixed, so the expected layout holds for whatever font the
    // machine supplies.
    int Th() { return Car->Canvas()->TextHeight(Car->Title()); }
};

}  // namespace

TEST(ClassPaint, LaysOutRowsAndDrawsFrameTitleAndSeparators) {
    PaintBoard b;
    const QStringList calls = TracedPaint(b.Car, b.Car->Canvas());
    const int th = b.Th();
    const int tw = b.Car->Canvas()->TextWidth(b.Car->Title());
    const int w = b.Car->getWidth();
    // With th = 16 the property rows start at 24 and take 21 each, so they end at 66; the method
    // area starts 3 below, at 16 + 11 + 42 = 69. The box height is then 69 + 23 + 3 = 95.
    const int methodTop = th + 11 + (th + 5) * 2;
    EXPECT_EQ(b.Car->LayoutMetrics(), (TVisualClass::Metrics{th + 5, th + 7, th + 8, methodTop}));
    EXPECT_EQ(b.Car->getHeight(), methodTop + (th + 7) + 3);
    for (int i = 0; i < 2; ++i) {
        TVisualProperty* p = b.Car->PropertyByIndex(i);
        EXPECT_EQ(p->BoundsRect(), TRect(3, th + 8 + i * (th + 5), 3 + p->getWidth(), th + 8 + (i + 1) * (th + 5)));
        // Rows start 3 from the left edge, so this leaves at least 3 free on the right.
        EXPECT_LE(p->getWidth() + 6, w);
    }
    TVisualMethod* m = b.Car->MethodByIndex(0);
    EXPECT_EQ(m->getTop(), methodTop);
    EXPECT_EQ(m->getHeight(), th + 7);
    EXPECT_EQ(m->getLeft(), 3);
    // The whole list is compared, so an extra or reordered call fails too. The first separator
    // lies just above the first property row and stops 1 short of each side; the second lies 2
    // above the methods and spans the full width.
    EXPECT_EQ(calls, (QStringList{Call("Rectangle", {0, 0, w, b.Car->getHeight()}),
                                  Text(w / 2 - tw / 2, 5, QStringLiteral("汽車")), Call("MoveTo", {1, th + 7}),
                                  Call("LineTo", {w - 1, th + 7}), Call("MoveTo", {0, methodTop - 2}),
                                  Call("LineTo", {w, methodTop - 2})}));
    // Entry 0 is the frame and entry 1 the title, as the order checked above guarantees.
    EXPECT_EQ(b.Car->Canvas()->Trace()[0].BrushColor, 0xC0DCC0);
    EXPECT_EQ(b.Car->Canvas()->Trace()[1].FontColor, clBlack);
}

TEST(ClassPaint, RowsDrawTheirLabelsInTheClassColoursAndKeysInLightBlue) {
    PaintBoard b;
    Board::Paint(b.Car);
    TVisualProperty* key = b.Car->PropertyByIndex(0);
    TVisualProperty* plain = b.Car->PropertyByIndex(1);
    TVisualMethod* method = b.Car->MethodByIndex(0);
    // Each row draws on a canvas of its own, so tracing has to be on for all three before the box
    // is painted once.
    for (TControl* row : {static_cast<TControl*>(key), static_cast<TControl*>(plain), static_cast<TControl*>(method)}) {
        TCanvas* canvas = qobject_cast<TGraphicControl*>(row)->Canvas();
        canvas->SetTraceEnabled(true);
        canvas->ClearTrace();
    }
    b.Car->PaintSurface();
    const struct {
        TGraphicControl* Row;
        QString Label;
        TColor Colour;
    } cases[] = {
        {key, QStringLiteral("※◎車號:String"), 16744576},
        {plain, QStringLiteral("  ◎左前輪:String"), clGreen},
        {method, QStringLiteral("◇靜止 ( )"), clBlack},
    };
    for (const auto& c : cases) {
        const TCanvasTraceEntry* e = FindText(c.Row->Canvas(), c.Label);
        // Stops the test here, since the checks below dereference the entry.
        ASSERT_NE(e, nullptr) << c.Label.toStdString();
        EXPECT_EQ(e->Args, (std::vector<int>{3, 3}));
        EXPECT_EQ(e->FontColor, c.Colour);
        EXPECT_EQ(e->BrushColor, 0xC0DCC0);
        // The label starts at 3, so the extra 6 leaves 3 on either side of it.
        EXPECT_EQ(c.Row->getWidth(), c.Row->Canvas()->TextWidth(c.Label) + 6);
    }
    EXPECT_EQ(plain->getHint(), QStringLiteral("  ◎左前輪:String"));
}

TEST(ClassPaint, HiddenListsShrinkTheBoxAndDropTheirSeparators) {
    PaintBoard b;
    const int th = b.Th();
    b.Car->set_ShowMethods(false);
    QStringList calls = TracedPaint(b.Car, b.Car->Canvas());
    // The height ends 3 below the last property row: with th = 16 that is 24 + 42 + 3 = 69. Only
    // the separator under the title remains.
    EXPECT_EQ(b.Car->getHeight(), th + 8 + (th + 5) * 2 + 3);
    EXPECT_EQ(calls.filter(QStringLiteral("MoveTo")).size(), 1);

    b.Car->set_ShowProperties(false);
    calls = TracedPaint(b.Car, b.Car->Canvas());
    // With both lists hidden the title strip is all there is, without the closing 3: 24 for th =
    // 16.
    EXPECT_EQ(b.Car->getHeight(), th + 8);
    EXPECT_TRUE(calls.filter(QStringLiteral("MoveTo")).isEmpty());

    b.Car->set_ShowMethods(true);
    TracedPaint(b.Car, b.Car->Canvas());
    // This is the earlier method area formula with no property rows: th + 11 + 0.
    EXPECT_EQ(b.Car->LayoutMetrics().MethodAreaTop, th + 11);
    EXPECT_EQ(b.Car->getHeight(), th + 11 + th + 7 + 3);
}

TEST(ClassPaint, KeepsTheBoxOnThePanelAndWidensForItsTitle) {
    PaintBoard b;
    struct Case {
        int Left, Top, WantLeft, WantTop;
    };
    // Negative positions come back to 1. The pair 600 and 599 pins the limit on the right: 600
    // sends the box to 5, while 599 stays.
    for (const Case& c : {Case{-5, -3, 1, 1}, Case{600, 10, 5, 10}, Case{599, 10, 599, 10}}) {
        b.Car->SetBounds(c.Left, c.Top, b.Car->getWidth(), b.Car->getHeight());
        Board::Paint(b.Car);
        EXPECT_EQ(b.Car->getLeft(), c.WantLeft);
        EXPECT_EQ(b.Car->getTop(), c.WantTop);
    }
    TVisualClass* narrow = b.Class(QStringLiteral("VisualClass2"), QStringLiteral("A rather long class title"));
    narrow->setWidth(20);
    narrow->PaintSurface();
    EXPECT_EQ(narrow->getWidth(), 20);  // taken once the paint is over
    QCoreApplication::sendPostedEvents();
    const int tw = narrow->Canvas()->TextWidth(narrow->Title());
    // The title is centred in the old width of 20, and its overhang is added on both sides. For a
    // text width of 150 it would start at 10 - 75 = -65, so the box grows by 2 * 66 + 8 to 160.
    EXPECT_EQ(narrow->getWidth(), 20 + 2 * (1 - (10 - tw / 2)) + 8);
}

TEST(ClassPaint, InheritedBoxesTitleTheirParentAndDrawTheLinkOnThePanel) {
    PaintBoard b;
    TVisualClass* conceptCar = b.Class(QStringLiteral("VisualClass2"), QStringLiteral("概念車"), 300, 64);
    conceptCar->set_InheritClass(b.Car);
    Board::Paint(conceptCar);
    conceptCar->Canvas()->SetTraceEnabled(true);
    conceptCar->Canvas()->ClearTrace();
    // The title goes to the box's own canvas but the link to the panel's, so both are traced
    // during the same paint.
    TCanvas* panel = b.Panel->Canvas();
    panel->SetTraceEnabled(true);
    panel->ClearTrace();
    conceptCar->PaintSurface();
    EXPECT_NE(FindText(conceptCar->Canvas(), QStringLiteral("概念車 < Inherited : 汽車 > ")), nullptr);
    const TCanvasTraceEntry* label = FindText(panel, QStringLiteral("Inherited"));
    ASSERT_NE(label, nullptr) << panel->TraceStrings().join(u' ').toStdString();
    bool redLine = false;
    for (const TCanvasTraceEntry& e : panel->Trace()) redLine |= e.Op == QLatin1String("LineTo") && e.PenColor == clRed;
    EXPECT_TRUE(redLine);
    EXPECT_EQ(panel->Brush()->getColor(), b.Panel->Canvas()->Brush()->getColor());
}

TEST(ClassPaint, MethodsWithAFlowTargetDrawTheirTriggerLine) {
    PaintBoard b;
    auto* flow = new TWorkFlowOBJ(b.Form.get());
    flow->setName(QStringLiteral("Flow1"));
    // The flow shares the panel with the class box; the end of the test shows that a box off the
    // panel draws no line there.
    flow->SetParent(b.Panel);
    flow->SetBounds(400, 300, 60, 40);
    auto* method = qobject_cast<TMethodOBJ*>(b.Car->MethodByIndex(0));
    method->set_TriggerFlow(flow);
    TCanvas* panel = b.Panel->Canvas();
    panel->SetTraceEnabled(true);
    panel->ClearTrace();
    b.Car->PaintSurface();
    EXPECT_NE(FindText(panel, QStringLiteral(" Trigger ")), nullptr) << panel->TraceStrings().join(u' ').toStdString();

    // With the oblique line set, the text looked for on the panel is the method's name instead of
    // the trigger label.
    method->set_ObliqueLine(true);
    panel->ClearTrace();
    b.Car->PaintSurface();
    EXPECT_NE(FindText(panel, QStringLiteral("靜止")), nullptr) << panel->TraceStrings().join(u' ').toStdString();

    // Off the panel nothing is drawn there.
    b.Car->SetParent(b.Form.get());
    // Clearing after the change of parent keeps anything drawn by the move itself out of the
    // check.
    panel->ClearTrace();
    b.Car->PaintSurface();
    EXPECT_TRUE(panel->Trace().empty());
}

TEST(ClassPaint, ARunningMethodPaintsItsRowInTheTriggerColour) {
    PaintBoard b;
    auto* method = qobject_cast<TMethodOBJ*>(b.Car->MethodByIndex(0));
    method->set_DelayMSecs(5);
    Board::Paint(b.Car);
    TCanvas* canvas = method->Canvas();
    canvas->SetTraceEnabled(true);
    std::vector<TCanvasTraceEntry> during;
    // The timer fires only when events are processed, and during is checked right after RunMethod
    // returns, so this paint has to happen while the method is running.
    QTimer::singleShot(0, [&] {
        canvas->ClearTrace();
        b.Car->PaintSurface();
        // A copy is kept because the canvas trace is cleared again further down.
        during = canvas->Trace();
    });
    method->RunMethod();
    ASSERT_FALSE(during.empty());
    EXPECT_EQ(during[0].Op, QStringLiteral("FillRect"));
    EXPECT_EQ(during[0].BrushColor, 0xFF0080);
    canvas->ClearTrace();
    b.Car->PaintSurface();
    // The fill belongs to the running state only: once RunMethod has returned, a new paint must
    // not contain it.
    for (const TCanvasTraceEntry& e : canvas->Trace()) EXPECT_NE(e.Op, QStringLiteral("FillRect"));
}

TEST(ClassPaint, ThePanelsOwnPaintDrawsTheLinksOfItsClassBoxes) {
    PaintBoard b;
    TVisualClass* conceptCar = b.Class(QStringLiteral("VisualClass2"), QStringLiteral("概念車"), 300, 64);
    conceptCar->set_InheritClass(b.Car);
    TCanvas* panel = b.Panel->Canvas();
    panel->SetTraceEnabled(true);
    panel->ClearTrace();
    // Only the panel is painted here, not the child box, so the link must come from the panel's
    // own paint.
    b.Panel->PaintSurface();
    EXPECT_NE(FindText(panel, QStringLiteral("Inherited")), nullptr);
}

TEST(ClassPaint, AnInheritanceLinkHiddenUnderTheTwoBoxesDrawsNothing) {
    PaintBoard b;
    TVisualClass* conceptCar = b.Class(QStringLiteral("VisualClass2"), QStringLiteral("概念車"), 204, 64);
    conceptCar->set_InheritClass(b.Car);
    TCanvas* panel = b.Panel->Canvas();
    struct Case {
        const char* What;
        TRect Child;
        bool Drawn;
    };
    // Side by side as in the demonstration the link runs under the parent box
    // and ends on its outset: nothing of it would show but a speck.
    for (const Case& c :
         {Case{"side by side", Bounds(204, 64, 215, 251), false}, Case{"apart", Bounds(320, 64, 215, 251), true},
          Case{"below", Bounds(30, 320, 215, 60), true}}) {
        SCOPED_TRACE(c.What);
        // The parent spans 8 to 197 across and 72 to 287 down. The child at 204 leaves a gap of 7
        // and no visible link; at 320 the gap is 123, and below it is 33, and both show one.
        b.Car->SetBounds(8, 72, 189, 215);
        conceptCar->SetBoundsRect(c.Child);
        panel->SetTraceEnabled(true);
        panel->ClearTrace();
        // The link is drawn directly, without painting a box, so the trace holds nothing from
        // other drawing.
        conceptCar->DrawInheritanceLink(false);
        bool drawn = false;
        for (const TCanvasTraceEntry& e : panel->Trace())
            drawn |= e.Op == QLatin1String("LineTo") || e.Op == QLatin1String("TextOut");
        EXPECT_EQ(drawn, c.Drawn) << panel->TraceStrings().join(u' ').toStdString();
    }
}
