// The demonstration's main window as a user meets it, driven by window-level
// mouse events (as the platform delivers them): an idle window draws nothing,
// a click moves nothing, a double click cycles a class box's members, a right
// click on a child window is that window's own, a drag shows its rectangle, and
// the panel's snapshot is what the panel shows on screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QStyleHints>
#include <QTest>
#include <QWindow>

#include "demo/Unit1.h"
#include "flow/ATomGraphicControls.h"
#include "flow/EditingTargets.h"
#include "framework/graphics/Canvas.h"

namespace {

// Lets the event loop run for MSecs.
void Idle(int MSecs) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < MSecs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents();
    }
}

// The main form, shown and settled.
struct ShownDemo {
    TForm1 Form;
    ShownDemo() {
        Form.Show();
        Idle(300);
        // No blinking text cursor: what is shown changes only when something happens.
        if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
        Idle(50);
    }
    QWindow* Window() { return Form.Handle()->windowHandle(); }
    // A point of Control, in the window's coordinates.
    QPoint At(TControl* Control, QPoint P) { return Form.Handle()->mapFromGlobal(Control->ClientToScreen(P)); }
};

TEST(DemoInput, TheSettledWindowDrawsNothingWhileIdle) {
    ShownDemo d;
    std::vector<TCanvas*> canvases{d.Form.PackagePanel1->Canvas(), d.Form.VisualClass1->Canvas(),
                                   d.Form.VisualClass2->Canvas()};
    for (TCanvas* c : canvases) {
        c->SetTraceEnabled(true);
        c->ClearTrace();
    }
    Idle(500);
    for (TCanvas* c : canvases) EXPECT_EQ(c->TraceStrings(), QStringList());
}

TEST(DemoInput, AClickMovesNothingAndADoubleClickCyclesTheMembers) {
    ShownDemo d;
    TVisualClass* box = d.Form.VisualClass1;
    TVariable* var = d.Form.Variable1;
    const TRect boxBounds = box->BoundsRect();
    const TRect varBounds = var->BoundsRect();
    // Off-centre, where a move that centred the element under the pointer would
    // show; on the box's title (its member rows take their own clicks).
    const QPoint onBox = d.At(box, QPoint(20, 8));
    const QPoint onVar = d.At(var, QPoint(10, 8));

    QTest::mouseClick(d.Window(), Qt::LeftButton, {}, onBox);
    QTest::mouseClick(d.Window(), Qt::LeftButton, {}, onVar);
    Idle(50);
    EXPECT_EQ(box->BoundsRect(), boxBounds);
    EXPECT_EQ(var->BoundsRect(), varBounds);
    EXPECT_FALSE(fw::DragSource());

    // Both shown -> properties hidden -> both hidden ... back to both shown.
    const bool expected[][2] = {{false, true}, {false, false}, {true, false}, {true, true}};
    for (const auto& e : expected) {
        QTest::mouseDClick(d.Window(), Qt::LeftButton, {}, onBox);
        QTest::mouseRelease(d.Window(), Qt::LeftButton, {}, onBox);
        Idle(50);
        EXPECT_EQ(box->get_ShowProperties(), e[0]);
        EXPECT_EQ(box->get_ShowMethods(), e[1]);
        EXPECT_EQ(box->getLeft(), boxBounds.Left);
        EXPECT_EQ(box->getTop(), boxBounds.Top);
    }
    EXPECT_FALSE(fw::DragSource());
}

TEST(DemoInput, ADragStartsPastTheDragDistanceAndShowsItsDottedRectangle) {
    ShownDemo d;
    TVariable* var = d.Form.Variable1;
    TPackagePanel* panel = d.Form.PackagePanel1;
    const TRect bounds = var->BoundsRect();
    const QPoint start = d.At(var, QPoint(10, 8));
    const int far = QGuiApplication::styleHints()->startDragDistance() + 1;

    QTest::mousePress(d.Window(), Qt::LeftButton, {}, start);
    QTest::mouseMove(d.Window(), start + QPoint(1, 1));
    EXPECT_FALSE(fw::DragActive());
    QTest::mouseMove(d.Window(), start + QPoint(far, 0));
    EXPECT_TRUE(fw::DragActive());
    // Over the panel's empty lower part.
    const QPoint over = d.At(panel, QPoint(300, 370));
    QTest::mouseMove(d.Window(), over);
    Idle(200);
    // A rectangle of the variable's size centred on the pointer, dotted on the panel as shown.
    const TRect r = panel->DragRect();
    EXPECT_EQ(r, TRect(300 - bounds.Width() / 2, 370 - bounds.Height() / 2, 300 + bounds.Width() / 2,
                       370 + bounds.Height() / 2));
    const QImage shown = panel->RenderToImage();
    const QRgb silver = QColor(192, 192, 192).rgb();
    for (int y : {r.Top, r.Bottom}) {
        int marked = 0, looked = 0;
        for (int x = r.Left + 2; x < r.Right - 2; ++x, ++looked)
            marked += (shown.pixel(x, y) & 0xFFFFFF) != (silver & 0xFFFFFF);
        EXPECT_GT(marked, looked / 4) << "the dotted edge at y " << y << " is seen";
        EXPECT_LT(marked, looked) << "dotted, not solid";
    }
    QTest::mouseRelease(d.Window(), Qt::LeftButton, {}, over);
    Idle(100);
    EXPECT_EQ(var->getLeft(), r.Left);
    EXPECT_EQ(var->getTop(), r.Top);
}

TEST(DemoInput, ARightClickOnAChildWindowDoesNotOpenThePanelEditor) {
    ShownDemo d;
    int opened = 0;
    uwf::SetEditorFactory(uwf::EditorKind::PackagePanel, [&](TComponent*) -> std::unique_ptr<TForm> {
        ++opened;
        return nullptr;
    });
    QTest::mouseClick(d.Window(), Qt::RightButton, {}, d.At(d.Form.VisualClass1, QPoint(20, 8)));
    QTest::mouseClick(d.Window(), Qt::RightButton, {}, d.At(d.Form.VisualClass2, QPoint(20, 8)));
    QTest::mouseClick(d.Window(), Qt::RightButton, {}, d.At(d.Form.GroupBox1, QPoint(10, 200)));
    EXPECT_EQ(opened, 0);
    // The panel's own surface does open it.
    QTest::mouseClick(d.Window(), Qt::RightButton, {}, d.At(d.Form.PackagePanel1, QPoint(300, 380)));
    EXPECT_EQ(opened, 1);
    uwf::SetEditorFactory(uwf::EditorKind::PackagePanel, {});
}

// Pixels of A and B that differ by more than a few levels, inside R.
int Differences(const QImage& A, const QImage& B, const QRect& R) {
    int n = 0;
    for (int y = R.top(); y <= R.bottom(); ++y)
        for (int x = R.left(); x <= R.right(); ++x) {
            const QColor a = A.pixelColor(x, y), b = B.pixelColor(x, y);
            n += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 24;
        }
    return n;
}

TEST(DemoInput, TheSnapshotIsThePanelAsShownAndAMovedBoxLeavesNoLineBehind) {
    ShownDemo d;
    TPackagePanel* panel = d.Form.PackagePanel1;
    panel->RefreshSnapshot();
    const QImage shot = panel->SnapshotImage()->getPicture()->Image().convertToFormat(QImage::Format_RGB32);
    const QImage shown = panel->RenderToImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.size(), shown.size());
    // The class boxes, the group box with its buttons and edits: all of it.
    EXPECT_EQ(Differences(shot, shown, QRect(1, 1, shot.width() - 1, shot.height() - 1)), 0);

    // Moved away, a box leaves nothing of its lines on the panel: what is
    // shown is what a fresh paint of the whole window gives.
    d.Form.VisualClass2->SetBounds(250, 300, d.Form.VisualClass2->getWidth(), d.Form.VisualClass2->getHeight());
    Idle(300);
    const QImage after = panel->RenderToImage().convertToFormat(QImage::Format_RGB32);
    panel->Repaint();
    Idle(100);
    const QImage fresh = panel->RenderToImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(Differences(after, fresh, QRect(0, 0, after.width(), after.height())), 0);
}

TEST(DemoInput, AClassBoxPushedAboveThePanelComesBackOnIt) {
    ShownDemo d;
    d.Form.VisualClass1->setTop(-20);
    Idle(200);
    EXPECT_EQ(d.Form.VisualClass1->getTop(), 1);
}

}  // namespace
