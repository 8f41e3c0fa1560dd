// The control hierarchy: painting of graphic children, z-order, bounds and
// Resize, mouse dispatch, drag and drop, focus and tab order, keys, alignment.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include "framework/app/Forms.h"
#include "framework/controls/Controls.h"
#include "framework/controls/WidgetHost_p.h"

namespace {

// Handlers append to this one list, so its order is the order in which events fired.
// ControlsTest::SetUp clears it; a test that checks several sequences clears it again between
// them, and the plain TEST at the end of the file has to clear it itself.
QStringList Log;

// Lists of text compared as one line, so failures read well.
std::string J(const QStringList& L) { return L.join(QStringLiteral(" | ")).toStdString(); }

// The cast is unchecked, so O must be a TComponent or null. Null is a normal case: a drag that
// ends without a target logs as "EndDrag(nil,0,0)".
QString Name(TObject* O) { return O ? static_cast<TComponent*>(O)->getName() : QStringLiteral("nil"); }

// A graphic control that fills itself (and tries to paint far outside its bounds).
class TBox : public TGraphicControl {
public:
    // Runs SetBoundsRect while Resizes is already initialised and the TBox overrides are in force,
    // so a Resize during construction counts too. The resize test therefore zeroes the counter
    // before each case.
    TBox(TComponent* Owner, TWinControl* Parent, const QString& Name, TRect R, TColor Fill)
        : TGraphicControl(Owner), Fill(Fill) {
        setName(Name);
        SetBoundsRect(R);
        SetParent(Parent);
    }
    void Paint() override {
        Canvas()->Brush()->setColor(Fill);
        // The rectangle reaches 1000 pixels past the origin on every side, so if the clipping to
        // the control's bounds failed, the fill would cover siblings and form, and the white
        // probes in the z-order test would turn red or blue.
        Canvas()->FillRect(Rect(-1000, -1000, 1000, 1000));
    }
    void Resize() override {
        ++Resizes;
        TGraphicControl::Resize();
    }
    TColor Fill;
    int Resizes = 0;
};

// A custom control that counts its paints.
class TPad : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    void Paint() override {
        // Counts runs of Paint, not times the pad is shown, which lets a test tell a redraw from a
        // surface that is merely displayed again.
        ++Paints;
        Canvas()->Brush()->setColor(clYellow);
        Canvas()->FillRect(ClientRect());
    }
    int Paints = 0;
};

// A windowed control whose look Qt draws.
class TLineEditControl : public TWinControl {
public:
    using TWinControl::TWinControl;
    // The static_cast relies on CreateWidget below, which builds the handle on a QLineEdit. Change
    // the widget type there and this cast must change with it.
    QLineEdit* Edit() { return static_cast<QLineEdit*>(Handle()); }

protected:
    QWidget* CreateWidget(QWidget* ParentWidget) override { return new fw::WidgetHost<QLineEdit>(this, ParentWidget); }
};

// T needs a constructor that takes just the owner. The caller gets a plain pointer and normally
// leaves deletion to Owner; with a null Owner, as for Panel in the parenting test, the test
// deletes the control or its parent does.
template <class T>
T* Make(TComponent* Owner, TWinControl* Parent, const QString& Name, TRect R) {
    auto* c = new T(Owner);
    c->setName(Name);
    c->SetBoundsRect(R);
    c->SetParent(Parent);
    return c;
}

// Replaces the four mouse handlers of C with ones that log its name, the button number and the
// position in C's own coordinates. A press at form point (15,12) on a box at (10,10) reads
// "MouseDown(0,5,2)"; a press that carries ssDouble gets ",double" appended.
void LogMouse(TControl* C) {
    C->OnMouseDown.Code = [](TObject* S, TMouseButton B, TShiftState Sh, int X, int Y) {
        Log << QStringLiteral("%1.MouseDown(%2,%3,%4%5)")
                   .arg(Name(S))
                   .arg(B)
                   .arg(X)
                   .arg(Y)
                   .arg(Sh.testFlag(ssDouble) ? ",double" : "");
    };
    C->OnMouseUp.Code = [](TObject* S, TMouseButton B, TShiftState, int X, int Y) {
        Log << QStringLiteral("%1.MouseUp(%2,%3,%4)").arg(Name(S)).arg(B).arg(X).arg(Y);
    };
    C->OnClick.Code = [](TObject* S) { Log << Name(S) + QStringLiteral(".Click"); };
    C->OnDblClick.Code = [](TObject* S) { Log << Name(S) + QStringLiteral(".DblClick"); };
}

// Logs the drag notifications of C; a control without Accepts has no drag-over handler.
void LogDrag(TControl* C, std::function<bool(TObject* Source)> Accepts) {
    if (Accepts)
        C->OnDragOver.Code = [Accepts](TObject* S, TObject* Src, int X, int Y, TDragState St, bool& Accept) {
            // Indexed by the numeric value of TDragState, so the texts must stay in the order of
            // that enum's values: 0 enter, 1 leave, 2 move.
            static const char* states[] = {"enter", "leave", "move"};
            Log << QStringLiteral("%1.DragOver(%2,%3,%4,%5)").arg(Name(S), Name(Src)).arg(X).arg(Y).arg(states[St]);
            Accept = Accepts(Src);
        };
    C->OnDragDrop.Code = [](TObject* S, TObject* Src, int X, int Y) {
        Log << QStringLiteral("%1.DragDrop(%2,%3,%4)").arg(Name(S), Name(Src)).arg(X).arg(Y);
    };
    C->OnEndDrag.Code = [](TObject* S, TObject* Target, int X, int Y) {
        Log << QStringLiteral("%1.EndDrag(%2,%3,%4)").arg(Name(S), Name(Target)).arg(X).arg(Y);
    };
}

// Gives each test a fresh visible form named Form1. Controls made with Form as owner are not
// deleted by the tests unless the deletion itself is being tested.
class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log.clear();
        Form = std::make_unique<TWinControl>();
        Form->setName(QStringLiteral("Form1"));
        Form->setColor(clWhite);
        // The 200 by 150 size is built into later expectations: the huge pad's surface size, the
        // aligned rectangles and the probe points that must miss every control.
        Form->SetBounds(100, 80, 200, 150);
        Form->Show();
    }
    // The drag state is reached through free functions in fw and not through the form, so a test
    // that stops halfway could leave a drag running for the next one. TearDown runs before the
    // fixture's members are destroyed, so the controls taking part still exist here.
    void TearDown() override { fw::CancelDrag(); }

    QWidget* W() { return Form->Handle(); }
    // The fw drag functions take screen positions, while the tests are written in control
    // coordinates.
    QPoint Screen(TControl* C, int X, int Y) { return C->ClientToScreen(QPoint(X, Y)); }

    std::unique_ptr<TWinControl> Form;
};

// B1 covers x 10 to 69 and y 10 to 49, B2 covers x 40 to 99 and y 30 to 69. Point (65,45) lies in
// both and shows the later B2; (95,65) lies in B2 alone, and (100,70) is one pixel past its
// corner, so it stays white.
TEST_F(ControlsTest, GraphicChildrenPaintInZOrderClippedToTheirBounds) {
    auto* b1 = new TBox(Form.get(), Form.get(), "B1", Bounds(10, 10, 60, 40), clRed);
    auto* b2 = new TBox(Form.get(), Form.get(), "B2", Bounds(40, 30, 60, 40), clBlue);
    struct Probe {
        int X, Y;
    };
    auto colours = [&](std::initializer_list<Probe> Points) {
        // Renders once per call and reads every point from that one image, so a call after a
        // z-order or visibility change sees the new state.
        const QImage img = Form->RenderToImage();
        std::vector<TColor> out;
        for (Probe p : Points) out.push_back(fw::FromQColor(img.pixelColor(p.X, p.Y)));
        return out;
    };
    const auto probes = {Probe{15, 15}, Probe{65, 45}, Probe{95, 65}, Probe{100, 70}, Probe{5, 5}, Probe{150, 120}};
    EXPECT_EQ(colours(probes), (std::vector<TColor>{clRed, clBlue, clBlue, clWhite, clWhite, clWhite}));
    b1->BringToFront();
    EXPECT_EQ(colours({Probe{65, 45}}), std::vector<TColor>{clRed});
    b1->SendToBack();
    b2->Hide();
    EXPECT_EQ(colours({Probe{65, 45}, Probe{95, 65}}), (std::vector<TColor>{clRed, clWhite}));
    // Drawing outside a paint lands on the parent's surface at the control's place.
    b2->Show();
    // Brings the form's surface up to date with b2 visible again, so the direct drawing below has
    // blue pixels around it to be compared with.
    Form->Repaint();
    b2->Canvas()->Brush()->setColor(clLime);
    // The right and bottom edges are exclusive: this fills b2's pixels 0 and 1, which are form
    // columns 40 and 41, so (42,30) must still be blue.
    b2->Canvas()->FillRect(Rect(0, 0, 2, 2));
    EXPECT_EQ(Form->Canvas()->Pixels(40, 30), clLime);
    EXPECT_EQ(Form->Canvas()->Pixels(42, 30), clBlue);
}

TEST_F(ControlsTest, AHugeControlsSurfaceHoldsOnlyThePartThatCanBeShown) {
    // A pad far larger than the form, scrolled so that (1000, 500) of it is at
    // the form's top left, with a red box there.
    auto* pad = new TPad(Form.get());
    pad->SetParent(Form.get());
    pad->SetBounds(-1000, -500, 5000, 5000);
    new TBox(Form.get(), pad, "B", Bounds(1010, 510, 20, 20), clRed);
    // Paints the surface directly, so its size and origin can be checked before the form is
    // rendered. The pad is 5000 by 5000, yet the surface is no larger than the form's 200 by 150.
    pad->PaintSurface();
    EXPECT_EQ(pad->Surface().size(), QSize(200, 150));
    EXPECT_EQ(pad->SurfaceOrigin(), QPoint(1000, 500));
    EXPECT_EQ(pad->Canvas()->Pixels(1015, 515), clRed) << "the canvas draws in client coordinates";
    QImage shown = Form->RenderToImage();
    EXPECT_EQ(fw::FromQColor(shown.pixelColor(15, 15)), clRed);
    EXPECT_EQ(fw::FromQColor(shown.pixelColor(5, 5)), clYellow);
    EXPECT_EQ(fw::FromQColor(shown.pixelColor(35, 35)), clYellow);

    // Scrolled on, the surface follows what is shown.
    pad->SetBounds(-1005, -505, 5000, 5000);
    // Rendering comes before the origin check because it is what brings the surface up to date
    // with the move. The box now covers form pixels 5 to 24, so (10,10) is red and (30,30) yellow.
    shown = Form->RenderToImage();
    EXPECT_EQ(pad->SurfaceOrigin(), QPoint(1005, 505));
    EXPECT_EQ(fw::FromQColor(shown.pixelColor(10, 10)), clRed);
    EXPECT_EQ(fw::FromQColor(shown.pixelColor(30, 30)), clYellow);
}

// The list runs from back to front with graphic controls ahead of windowed ones, whatever the
// creation order: W1, G1, W2, G2 becomes G1 G2 W1 W2. BringToFront and SendToBack move a control
// within its own group, so G1 brought to front still stays behind W1.
TEST_F(ControlsTest, GraphicControlsStayBelowWindowedSiblings) {
    auto* w1 = Make<TWinControl>(Form.get(), Form.get(), "W1", Bounds(0, 0, 10, 10));
    auto* g1 = new TBox(Form.get(), Form.get(), "G1", Bounds(0, 0, 10, 10), clRed);
    Make<TWinControl>(Form.get(), Form.get(), "W2", Bounds(0, 0, 10, 10));
    auto* g2 = new TBox(Form.get(), Form.get(), "G2", Bounds(0, 0, 10, 10), clRed);
    auto order = [&] {
        QStringList names;
        for (TControl* c : Form->ControlList()) names << c->getName();
        return names.join(' ');
    };
    EXPECT_EQ(order(), "G1 G2 W1 W2");
    g1->BringToFront();
    EXPECT_EQ(order(), "G2 G1 W1 W2");
    w1->BringToFront();
    EXPECT_EQ(order(), "G2 G1 W2 W1");
    w1->SendToBack();
    g1->SendToBack();
    EXPECT_EQ(order(), "G1 G2 W1 W2");
    EXPECT_EQ(Form->ControlAtPos(QPoint(5, 5)), g2) << "topmost graphic control";
    EXPECT_EQ(Form->ControlAtPos(QPoint(5, 5), false, true)->getName(), "W2") << "windows cover graphic controls";
    // Four controls have indexes 0 to 3, so 4 is the first one out of range.
    EXPECT_THROW(Form->Controls(4), fw::ERangeError);
}

TEST_F(ControlsTest, ResizeFollowsEveryBoundsChangeExceptWhileReading) {
    auto* b = new TBox(Form.get(), Form.get(), "B", Bounds(1, 2, 3, 4), clRed);
    struct Case {
        const char* What;
        std::function<void()> Change;
        int Resizes;
    };
    // The cases run in order on the same box, each starting from the bounds the one before left
    // behind. "Same bounds" therefore depends on the constructor's values, and moving or dropping
    // a case can change the result of the next.
    const Case cases[] = {
        {"same bounds", [&] { b->SetBounds(1, 2, 3, 4); }, 0},
        {"pure move", [&] { b->setLeft(7); }, 1},
        {"size", [&] { b->setWidth(30); }, 1},
        {"all four", [&] { b->SetBounds(0, 0, 1, 1); }, 1},
        {"negative size clamps", [&] { b->SetBounds(0, 0, -5, 1); }, 1},
        {"while reading",
         [&] {
             // In this state new bounds are stored but Resize is not called. The checks after the
             // loop confirm that (9,9,9,9) did take effect.
             b->SetState(fw::csReading, true);
             b->SetBounds(9, 9, 9, 9);
             b->SetState(fw::csReading, false);
         },
         0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.What);
        b->Resizes = 0;
        k.Change();
        EXPECT_EQ(b->Resizes, k.Resizes);
    }
    EXPECT_EQ(b->BoundsRect(), Bounds(9, 9, 9, 9));
    EXPECT_EQ(b->getWidth(), 9);
}

TEST_F(ControlsTest, MouseGoesToTheGraphicChildUnderIt) {
    auto* b1 = new TBox(Form.get(), Form.get(), "B1", Bounds(10, 10, 60, 40), clRed);
    auto* b2 = new TBox(Form.get(), Form.get(), "B2", Bounds(40, 30, 60, 40), clBlue);
    LogMouse(Form.get());
    LogMouse(b1);
    LogMouse(b2);

    // All events go to the form's widget, since graphic controls have no window of their own.
    // Click is expected between MouseDown and MouseUp, not after it.
    QTest::mouseClick(W(), Qt::LeftButton, {}, QPoint(15, 12));
    QTest::mouseClick(W(), Qt::LeftButton, {}, QPoint(150, 120));
    // A double click: press and release, then the second press comes as a double click.
    QTest::mouseClick(W(), Qt::LeftButton, {}, QPoint(50, 35));
    // Point (50,35) lies in both boxes and goes to B2, the upper one, as (10,5). The second press
    // logs DblClick and then a MouseDown marked double, and no second Click follows.
    QTest::mouseDClick(W(), Qt::LeftButton, {}, QPoint(50, 35));
    QTest::mouseRelease(W(), Qt::LeftButton, {}, QPoint(50, 35));
    EXPECT_EQ(J(Log), J({"B1.MouseDown(0,5,2)", "B1.Click", "B1.MouseUp(0,5,2)",                   //
                         "Form1.MouseDown(0,150,120)", "Form1.Click", "Form1.MouseUp(0,150,120)",  //
                         "B2.MouseDown(0,10,5)", "B2.Click", "B2.MouseUp(0,10,5)",                 //
                         "B2.DblClick", "B2.MouseDown(0,10,5,double)", "B2.MouseUp(0,10,5)"}));

    // The pressed control keeps the mouse; released outside it is no click.
    Log.clear();
    // B1 receives the release although it happens far outside: form point (150,120) minus B1's
    // origin (10,10) gives (140,110).
    QTest::mousePress(W(), Qt::LeftButton, {}, QPoint(15, 12));
    QTest::mouseRelease(W(), Qt::LeftButton, {}, QPoint(150, 120));
    EXPECT_EQ(J(Log), J({"B1.MouseDown(0,5,2)", "B1.MouseUp(0,140,110)"}));

    // Disabled graphic controls let the mouse through to their parent.
    Log.clear();
    // With b1 disabled the form gets the event in its own coordinates, (15,12) instead of (5,2).
    // The right button logs as 1 and gives no Click.
    b1->setEnabled(false);
    QTest::mouseClick(W(), Qt::RightButton, {}, QPoint(15, 12));
    EXPECT_EQ(J(Log), J({"Form1.MouseDown(1,15,12)", "Form1.MouseUp(1,15,12)"}));
}

TEST_F(ControlsTest, RightClickShowsTheNearestPopupMenu) {
    auto* b = new TBox(Form.get(), Form.get(), "B", Bounds(10, 10, 20, 20), clRed);
    QStringList shown;
    // The handler captures the local list by reference, so it has to be taken out again before the
    // test returns; the last line does that.
    fw::SetPopupMenuHandler([&](TComponent* Menu, TControl* Sender, const QPoint& At) {
        shown << QStringLiteral("%1 for %2 at %3,%4").arg(Menu->getName(), Sender->getName()).arg(At.x()).arg(At.y());
        return true;
    });
    auto* menu = new TComponent(Form.get());
    menu->setName("Menu1");
    Form->setPopupMenu(menu);
    // The point lies on b, which has no menu of its own, so the search goes up to the form. The
    // handler is given Form1 as sender, and a screen position.
    QTest::mouseClick(W(), Qt::RightButton, {}, QPoint(15, 15));
    const QPoint at = Form->ClientToScreen(QPoint(15, 15));
    EXPECT_EQ(J(shown), J({QStringLiteral("Menu1 for Form1 at %1,%2").arg(at.x()).arg(at.y())}));
    EXPECT_TRUE(b->getPopupMenu() == nullptr);
    delete menu;
    EXPECT_EQ(Form->getPopupMenu(), nullptr) << "a destroyed menu is forgotten";
    fw::SetPopupMenuHandler(nullptr);
}

TEST_F(ControlsTest, DragAndDropStartedFromCode) {
    auto* src = new TBox(Form.get(), Form.get(), "Src", Bounds(10, 10, 20, 20), clRed);
    auto* yes = new TBox(Form.get(), Form.get(), "Yes", Bounds(50, 10, 40, 40), clLime);
    auto* no = new TBox(Form.get(), Form.get(), "No", Bounds(100, 10, 40, 40), clBlue);
    LogDrag(src, [](TObject*) { return false; });
    LogDrag(yes, [src](TObject* S) { return S == src; });
    LogDrag(no, [](TObject*) { return false; });

    struct Case {
        const char* What;
        bool Immediate;
        // The earlier points go to DragMoveTo. The drop itself also logs a move at its point
        // before the DragDrop, so a case with two points shows three DragOver lines.
        std::vector<QPoint> Moves;  // form client points; the last one is the drop
        QStringList Expected;
    };
    const Case cases[] = {
        {"accepted",
         true,
         {{55, 15}, {60, 20}},
         {"Yes.DragOver(Src,5,5,enter)", "Yes.DragOver(Src,5,5,move)", "Yes.DragOver(Src,10,10,move)",
          "Yes.DragDrop(Src,10,10)", "Src.EndDrag(Yes,10,10)"}},
        {"refused",
         true,
         {{55, 15}, {105, 15}},
         {"Yes.DragOver(Src,5,5,enter)", "Yes.DragOver(Src,5,5,move)", "Yes.DragOver(Src,55,5,leave)",
          "No.DragOver(Src,5,5,enter)", "No.DragOver(Src,5,5,move)", "No.DragOver(Src,5,5,leave)",
          "Src.EndDrag(nil,0,0)"}},
        {"below the threshold nothing is dragged over",
         false,
         {{22, 22}, {55, 15}, {55, 15}},
         {"Yes.DragOver(Src,5,5,enter)", "Yes.DragOver(Src,5,5,move)", "Yes.DragOver(Src,5,5,move)",
          "Yes.DragDrop(Src,5,5)", "Src.EndDrag(Yes,5,5)"}},
        {"released before the threshold", false, {{21, 21}}, {"Src.EndDrag(nil,0,0)"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.What);
        Log.clear();
        // The drag starts where the mouse was last seen.
        QTest::mouseMove(W(), QPoint(20, 20));
        // With Immediate false the mouse must travel the threshold of 5 first. From (20,20), a
        // move to (22,22) logs nothing and (55,15) starts the dragging over; a release at (21,21)
        // gives just the EndDrag with no target.
        src->BeginDrag(k.Immediate, 5);
        EXPECT_TRUE(src->Dragging());
        // Writing i + 1 < size() avoids subtracting from an unsigned size. The loop stops before
        // the last point, which is kept for the drop.
        for (size_t i = 0; i + 1 < k.Moves.size(); ++i)
            fw::DragMoveTo(Screen(Form.get(), k.Moves[i].x(), k.Moves[i].y()));
        fw::DragDropAt(Screen(Form.get(), k.Moves.back().x(), k.Moves.back().y()));
        EXPECT_FALSE(src->Dragging());
        EXPECT_EQ(J(Log), J(k.Expected));
    }

    // Ended from code, and dropped where there is no control.
    Log.clear();
    src->BeginDrag(true);
    fw::DragMoveTo(Screen(Form.get(), 55, 15));
    // Passing true drops on the control last dragged over, so the log matches a drop with the
    // mouse at (55,15).
    src->EndDrag(true);
    src->BeginDrag(true);
    fw::DragDropAt(QPoint(-5000, -5000));
    EXPECT_EQ(J(Log), J({"Yes.DragOver(Src,5,5,enter)", "Yes.DragOver(Src,5,5,move)", "Yes.DragDrop(Src,5,5)",
                         "Src.EndDrag(Yes,5,5)", "Src.EndDrag(nil,0,0)"}));

    // A target destroyed while dragged over is forgotten; a destroyed source ends the drag silently.
    Log.clear();
    src->BeginDrag(true);
    fw::DragMoveTo(Screen(Form.get(), 105, 15));
    // No gets no "leave" after its deletion, and the drop at the same place finds no target. This
    // block deletes both no and src, so it has to stay at the end of the test.
    delete no;
    fw::DragDropAt(Screen(Form.get(), 105, 15));
    src->BeginDrag(true);
    fw::DragMoveTo(Screen(Form.get(), 55, 15));
    delete src;
    EXPECT_EQ(fw::DragSource(), nullptr);
    fw::DragDropAt(Screen(Form.get(), 55, 15));
    EXPECT_EQ(J(Log), J({"No.DragOver(Src,5,5,enter)", "No.DragOver(Src,5,5,move)", "Src.EndDrag(nil,0,0)",
                         "Yes.DragOver(Src,5,5,enter)", "Yes.DragOver(Src,5,5,move)"}));
}

TEST_F(ControlsTest, DragFollowsTheRealMouse) {
    auto* src = new TBox(Form.get(), Form.get(), "Src", Bounds(10, 10, 20, 20), clRed);
    auto* dst = Make<TPad>(Form.get(), Form.get(), "Dst", Bounds(100, 50, 60, 60));
    // The drag begins inside the press handler without the immediate flag, so Dragging() is true
    // at once while DragActive() waits until the mouse has moved far enough.
    src->OnMouseDown.Code = [src](TObject*, TMouseButton, TShiftState, int, int) { src->BeginDrag(false); };
    LogDrag(src, nullptr);
    LogDrag(dst, [](TObject*) { return true; });
    // One more than Qt's start distance, so the second move crosses the threshold whatever the
    // platform's setting; the first move, one pixel each way, stays below it.
    const int far = QApplication::startDragDistance() + 1;

    QTest::mousePress(W(), Qt::LeftButton, {}, QPoint(15, 15));
    EXPECT_TRUE(src->Dragging());
    QTest::mouseMove(W(), QPoint(16, 16));
    EXPECT_FALSE(fw::DragActive());
    QTest::mouseMove(W(), QPoint(15 + far, 15));
    EXPECT_TRUE(fw::DragActive());
    // Dst is a windowed control, so the events are sent to its own widget and the positions are
    // already in Dst's coordinates.
    QTest::mouseMove(dst->Handle(), QPoint(7, 8));
    QTest::mouseRelease(dst->Handle(), Qt::LeftButton, {}, QPoint(9, 8));
    EXPECT_FALSE(src->Dragging());
    EXPECT_EQ(J(Log), J({"Dst.DragOver(Src,7,8,enter)", "Dst.DragOver(Src,7,8,move)", "Dst.DragOver(Src,9,8,move)",
                         "Dst.DragDrop(Src,9,8)", "Src.EndDrag(Dst,9,8)"}));

    // Escape cancels.
    Log.clear();
    QTest::mousePress(W(), Qt::LeftButton, {}, QPoint(15, 15));
    QTest::mouseMove(dst->Handle(), QPoint(3, 3));
    // The key goes to the form, not to the control under the mouse. Dst is told of the cancel by a
    // leave at the last position, and the source gets EndDrag without a target.
    QTest::keyClick(W(), Qt::Key_Escape);
    EXPECT_FALSE(src->Dragging());
    EXPECT_EQ(J(Log), J({"Dst.DragOver(Src,3,3,enter)", "Dst.DragOver(Src,3,3,move)", "Dst.DragOver(Src,3,3,leave)",
                         "Src.EndDrag(nil,0,0)"}));
}

TEST_F(ControlsTest, TabMovesFocusInTabOrder) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(W()));
    W()->activateWindow();
    // Qt gives keyboard focus to widgets of the active window, so without activation the Enter and
    // Exit expectations would mean nothing; the ASSERT ends the test here instead.
    ASSERT_TRUE(QTest::qWaitForWindowActive(W()));
    auto* a = Make<TLineEditControl>(Form.get(), Form.get(), "A", Bounds(0, 0, 50, 20));
    auto* panel = Make<TWinControl>(Form.get(), Form.get(), "Panel", Bounds(0, 30, 100, 60));
    auto* b = Make<TLineEditControl>(Form.get(), panel, "B", Bounds(0, 0, 50, 20));
    auto* c = Make<TLineEditControl>(Form.get(), Form.get(), "C", Bounds(0, 100, 50, 20));
    auto* d = Make<TLineEditControl>(Form.get(), Form.get(), "D", Bounds(60, 100, 50, 20));
    for (TWinControl* w : {a, b, c, d}) {
        w->setTabStop(true);
        w->OnEnter.Code = [](TObject* S) { Log << Name(S) + ".Enter"; };
        w->OnExit.Code = [](TObject* S) { Log << Name(S) + ".Exit"; };
    }
    c->setTabOrder(0);  // C, A, Panel(B), D
    EXPECT_EQ(c->getTabOrder(), 0);
    EXPECT_EQ(a->getTabOrder(), 1);
    d->setEnabled(false);

    a->SetFocus();
    EXPECT_TRUE(a->Focused());
    // Sends the key to whichever widget has focus at that moment and returns the name of the
    // control that has it afterwards, or "?" if the focused widget belongs to none.
    auto tab = [&](bool Back) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Back ? Qt::ShiftModifier : Qt::NoModifier);
        TWinControl* now = fw::ControlOfWidget(QApplication::focusWidget());
        return now ? now->getName() : QStringLiteral("?");
    };
    EXPECT_EQ(tab(false), "B");
    EXPECT_EQ(tab(false), "C") << "the disabled D is skipped and the order wraps";
    EXPECT_EQ(tab(true), "B");
    EXPECT_EQ(J(Log), J({"A.Enter", "A.Exit", "B.Enter", "B.Exit", "C.Enter", "C.Exit", "B.Enter"}));

    // Stored tab orders are applied once the whole form is read: inserted one by
    // one as read, P's order 2 could not hold.
    TWinControl read;
    for (auto [name, order] : {std::pair{"P", 2}, std::pair{"Q", 1}, std::pair{"R", 0}}) {
        auto* w = new TWinControl(&read);
        // Set before setTabOrder, so the order is only remembered until read.Loaded() sorts the
        // children: P 2, Q 1, R 0 ends as R, Q, P.
        w->SetState(fw::csLoading, true);
        w->setName(name);
        w->SetParent(&read);
        w->setTabOrder(order);
    }
    read.Loaded();
    QStringList order;
    for (TWinControl* w : read.TabList()) order << w->getName();
    EXPECT_EQ(J(order), J({"R", "Q", "P"}));
}

TEST_F(ControlsTest, KeysReachHandlersFirstAndCanBeChangedOrSwallowed) {
    auto* e = Make<TLineEditControl>(Form.get(), Form.get(), "E", Bounds(0, 0, 100, 20));
    QStringList downs;
    e->OnKeyDown.Code = [&](TObject*, int& Key, TShiftState Shift) {
        downs << QStringLiteral("%1%2").arg(Key).arg(Shift.testFlag(ssShift) ? "+shift" : "");
        // Setting the key to 0 swallows it before any character is made, so q is logged as 81 but
        // never reaches OnKeyPress or the edit.
        if (Key == 'Q') Key = 0;
    };
    e->OnKeyPress.Code = [](TObject*, QChar& Key) {
        if (Key == u'a') Key = u'b';
        // A null character drops the key at this later stage, which is why z still appears in
        // downs as 90. Of "xaqz" the edit keeps x and, for a, the replacement b.
        if (Key == u'z') Key = QChar();
    };
    QTest::keyClicks(e->Edit(), QStringLiteral("xaqz"));
    // QTest presses the modifier as a key of its own first, so VK_SHIFT is logged before VK_LEFT.
    QTest::keyClick(e->Edit(), Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(e->Edit()->text(), QStringLiteral("xb"));
    EXPECT_EQ(J(downs), J({"88", "65", "81", "90", QStringLiteral("%1+shift").arg(VK_SHIFT),
                           QStringLiteral("%1+shift").arg(VK_LEFT)}));
}

TEST_F(ControlsTest, CustomControlShowsDrawingOutsidePaintUntilRepainted) {
    auto* pad = Make<TPad>(Form.get(), Form.get(), "Pad", Bounds(20, 20, 80, 60));
    QImage img = pad->RenderToImage();
    EXPECT_EQ(pad->Paints, 1);
    EXPECT_EQ(fw::FromQColor(img.pixelColor(10, 10)), clYellow);

    TCanvas* c = pad->Canvas();
    // In XOR mode, white over yellow turns (255,255,0) into (0,0,255), which is blue. The clear
    // brush leaves the inside alone, so the probe at (5,10) has to sit on the rectangle's left
    // edge.
    c->Pen()->setMode(pmXor);
    c->Pen()->setColor(clWhite);
    c->Brush()->setStyle(bsClear);
    c->Rectangle(5, 5, 50, 40);
    img = pad->RenderToImage();
    EXPECT_EQ(pad->Paints, 1) << "shown without a repaint";
    EXPECT_EQ(fw::FromQColor(img.pixelColor(5, 10)), clBlue) << "yellow XOR white";

    // Repaint runs Paint at once and wipes the XOR outline. Invalidate below only marks the pad,
    // and the count rises from 2 to 3 at the next render.
    pad->Repaint();
    EXPECT_EQ(pad->Paints, 2);
    EXPECT_EQ(pad->Canvas()->Pixels(5, 10), clYellow);
    pad->Invalidate();
    EXPECT_EQ(pad->Paints, 2) << "invalidation is deferred";
    pad->RenderToImage();
    EXPECT_EQ(pad->Paints, 3);
}

TEST_F(ControlsTest, AlignedChildrenShareTheClientArea) {
    auto* top = Make<TPad>(Form.get(), Form.get(), "Top", Bounds(0, 0, 10, 20));
    auto* left = Make<TPad>(Form.get(), Form.get(), "Left", Bounds(0, 0, 30, 10));
    auto* client = Make<TPad>(Form.get(), Form.get(), "Client", Bounds(0, 0, 1, 1));
    auto* bottom = new TBox(Form.get(), Form.get(), "Bottom", Bounds(0, 0, 10, 15), clRed);
    // Each setAlign takes effect at once. Top takes 20 rows and Bottom 15, Left gets 30 columns of
    // the rows 20 to 135 between them, and Client fills what remains. Bottom is a graphic control
    // and takes its share like the windowed ones.
    top->setAlign(alTop);
    bottom->setAlign(alBottom);
    left->setAlign(alLeft);
    client->setAlign(alClient);
    EXPECT_EQ(top->BoundsRect(), Rect(0, 0, 200, 20));
    EXPECT_EQ(bottom->BoundsRect(), Rect(0, 135, 200, 150));
    EXPECT_EQ(left->BoundsRect(), Rect(0, 20, 30, 135));
    EXPECT_EQ(client->BoundsRect(), Rect(30, 20, 200, 135));
    // At 300 by 100 the client area ends at 100 - 15 = 85, so Client becomes 270 by 65. The Qt
    // widget's geometry is checked as well, since it has to follow the control's bounds.
    Form->SetBounds(0, 0, 300, 100);
    EXPECT_EQ(client->BoundsRect(), Rect(30, 20, 300, 85));
    EXPECT_EQ(client->Handle()->geometry(), QRect(30, 20, 270, 65));
    left->Hide();
    EXPECT_EQ(client->BoundsRect(), Rect(0, 20, 300, 85));
}

TEST_F(ControlsTest, FontsAndColoursFollowTheParentUntilSetOwnValue) {
    auto* panel = Make<TWinControl>(Form.get(), Form.get(), "Panel", Bounds(0, 0, 50, 50));
    auto* box = new TBox(Form.get(), panel, "Box", Bounds(0, 0, 5, 5), clRed);
    // Colour is inherited one level at a time: Box now follows Panel, and Panel keeps clWindow
    // until its own ParentColor is set, after which the form's clAqua reaches Box. The font needs
    // no such call here.
    box->setParentColor(true);
    Form->getFont()->setHeight(-20);
    Form->setColor(clAqua);
    EXPECT_EQ(box->getFont()->getHeight(), -20);
    EXPECT_EQ(box->getColor(), clWindow) << "Panel has its own colour";
    panel->setParentColor(true);
    EXPECT_EQ(box->getColor(), clAqua);
    EXPECT_EQ(panel->Handle()->font().pixelSize(), 20);
    // Changing the font directly switches ParentFont off, so the later -30 reaches Panel but not
    // Box.
    box->getFont()->setHeight(-9);
    EXPECT_FALSE(box->getParentFont());
    Form->getFont()->setHeight(-30);
    EXPECT_EQ(box->getFont()->getHeight(), -9);
    EXPECT_EQ(panel->getFont()->getHeight(), -30);
}

TEST_F(ControlsTest, ParentsDestroyTheirChildrenAndParentingIsChecked) {
    // Panel has no owner, so the test deletes it. Inner and Win are owned by the form but parented
    // to Panel; they must die with Panel and also disappear from the form's component list.
    auto* panel = Make<TWinControl>(nullptr, Form.get(), "Panel", Bounds(0, 0, 50, 50));
    QPointer<TControl> inner = new TBox(Form.get(), panel, "Inner", Bounds(0, 0, 5, 5), clRed);
    QPointer<TControl> win = Make<TPad>(Form.get(), panel, "Win", Bounds(0, 0, 5, 5));
    // Would make the form a child of its own child. The next check refuses a parent that is a
    // plain component, and the last one refuses a conversion to a control that is not an ancestor.
    EXPECT_THROW(Form->SetParent(panel), fw::EComponentError);
    EXPECT_THROW(panel->SetParentComponent(new TComponent(Form.get())), fw::EComponentError);
    EXPECT_EQ(win->ClientToParent(QPoint(1, 1), Form.get()), QPoint(1, 1));
    EXPECT_THROW(panel->ClientToParent(QPoint(), static_cast<TWinControl*>(win.data())), fw::EComponentError);
    delete panel;
    EXPECT_TRUE(inner.isNull());
    EXPECT_TRUE(win.isNull());
    EXPECT_EQ(Form->FindComponent("Inner"), nullptr);
    EXPECT_EQ(Form->ControlCount(), 0);
}

// A root whose handlers a stored form binds by name.
class HandlerRoot : public TForm {
    Q_OBJECT
public:
    // Q_INVOKABLE puts the method into the meta-object, where it can be found by name. Q_OBJECT in
    // a .cpp file also needs the .moc include at the end.
    Q_INVOKABLE FW_EVENT_HANDLER void BoxMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                                                   int Y) {
        Log << QStringLiteral("%1 %2 %3 %4,%5").arg(Name(Sender)).arg(Button).arg(Shift.toInt()).arg(X).arg(Y);
    }
    Q_INVOKABLE FW_EVENT_HANDLER void BoxDragOver(TObject*, TObject*, int X, int, TDragState, bool& Accept) {
        Accept = X > 0;
    }
    Q_INVOKABLE FW_EVENT_HANDLER void BoxKeyPress(TObject*, QChar& Key) { Key = Key.toUpper(); }
};

TEST(ControlEvents, StoredFormsBindHandlersByName) {
    Log.clear();
    HandlerRoot root;
    TControl box;
    box.setName("Box");
    // Looks up the event type by its meta-type, binds the named method of root to it and stores
    // the result in Event, then checks that the name can be read back. A failed ASSERT leaves only
    // this lambda, not the test.
    auto bind = [&](auto& Event, const char* Handler) {
        using E = std::decay_t<decltype(Event)>;
        const fw::EventTypeInfo* info = fw::FindEventType(QMetaType::fromType<E>().id());
        ASSERT_NE(info, nullptr);
        auto bound = info->Bind(&root, Handler);
        ASSERT_TRUE(bound.has_value());
        Event = bound->template value<E>();
        EXPECT_EQ(info->NameOf(*bound), QByteArray(Handler));
    };
    bind(box.OnMouseDown, "BoxMouseDown");
    bind(box.OnDragOver, "BoxDragOver");
    TKeyPressEvent keyPress;
    bind(keyPress, "BoxKeyPress");

    box.DispatchMouseDown(mbRight, ssCtrl, 3, 4, false);
    EXPECT_EQ(J(Log), J({QStringLiteral("Box 1 %1 3,4").arg(int(ssCtrl))}));
    bool accept = false;
    box.DragOver(nullptr, 5, 0, dsDragMove, accept);
    EXPECT_TRUE(accept);
    // accept is still true from the call before, so this passes only if the handler really writes
    // false through the reference.
    box.DragOver(nullptr, 0, 0, dsDragMove, accept);
    EXPECT_FALSE(accept);
    QChar key = u'q';
    keyPress(nullptr, key);
    EXPECT_EQ(key, u'Q');
}

}  // namespace

#include "test_controls.moc"
