// The demonstration's main form: its stored form reads into the components and
// bounds the program relies on, and the window shows and renders.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>

#include "demo/Unit1.h"
#include "flow/FlowRegistration.h"

namespace {

TEST(DemoForm, ReadsEveryComponentWithItsBoundsAndCaption) {
    TForm1 form;
    struct Expected {
        const char* Name;
        const char* Class;
        const char* Parent;
        TRect Bounds;
        const char* Caption;
    };
    const Expected expected[] = {
        {"PackagePanel1", "TPackagePanel", "Form1", Bounds(12, 8, 629, 421), nullptr},
        {"GroupBox1", "TGroupBox", "PackagePanel1", Bounds(428, 28, 197, 229), "資料測試 ( 概念車)"},
        {"Edit1", "TEdit", "GroupBox1", Bounds(24, 24, 121, 21), ""},
        {"Button1", "TButton", "GroupBox1", Bounds(48, 48, 117, 25), "取得駕駛人性別"},
        {"Edit2", "TEdit", "GroupBox1", Bounds(28, 96, 121, 21), ""},
        {"Button2", "TButton", "GroupBox1", Bounds(60, 124, 75, 25), "左前輪數量"},
        {"Edit3", "TEdit", "GroupBox1", Bounds(28, 160, 121, 21), ""},
        {"Button3", "TButton", "GroupBox1", Bounds(56, 188, 97, 25), "導航衛星數量"},
    };
    EXPECT_EQ(form.getName(), QStringLiteral("Form1"));
    EXPECT_EQ(form.BoundsRect(), Bounds(192, 107, 696, 480));
    EXPECT_EQ(form.getCaption(), QStringLiteral("Form1"));
    EXPECT_EQ(form.getColor(), clBtnFace);
    EXPECT_EQ(form.getFont()->getName(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(form.getFont()->getHeight(), -11);
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.Name);
        auto* c = qobject_cast<TControl*>(form.FindComponent(QString::fromLatin1(e.Name)));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->getOwner(), &form);
        EXPECT_STREQ(c->ClassName(), e.Class);
        ASSERT_NE(c->Parent(), nullptr);
        EXPECT_EQ(c->Parent()->getName(), QString::fromLatin1(e.Parent));
        EXPECT_EQ(c->BoundsRect(), e.Bounds);
        if (e.Caption) {
            EXPECT_EQ(c->getCaption(), QString::fromUtf8(e.Caption));
        }
    }
    for (TButton* b : {form.Button1, form.Button2, form.Button3}) {
        EXPECT_EQ(b->getOnClick().Data, &form);
        EXPECT_EQ(b->getOnClick().Name, b->getName().toLatin1() + "Click");
    }
}

TEST(DemoForm, ShowsAs696By480WindowCalledForm1AndRenders) {
    TForm1 form;
    form.Show();
    QWidget* window = form.Handle();
    EXPECT_TRUE(window->isWindow());
    EXPECT_EQ(window->size(), QSize(696, 480));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Form1"));
    EXPECT_EQ(form.GroupBox1->Handle()->mapTo(window, QPoint(0, 0)), QPoint(12 + 428, 8 + 28));

    const QImage image = form.RenderToImage();
    ASSERT_EQ(image.size(), QSize(696, 480));
    // The captions are drawn: dark text pixels inside Button1.
    const QRect button(12 + 428 + 48, 8 + 28 + 48, 117, 25);
    int dark = 0;
    for (int y = button.top() + 4; y < button.bottom() - 4; ++y)
        for (int x = button.left() + 4; x < button.right() - 4; ++x) dark += qGray(image.pixel(x, y)) < 100;
    EXPECT_GT(dark, 20);
    EXPECT_TRUE(image.save(QDir::current().filePath(QStringLiteral("demo_form.png"))));
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fw::Application()->Initialize();
    uwf::RegisterFlowClasses();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
