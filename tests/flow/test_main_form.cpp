// The demonstration's main window as its stored form describes it: the package
// panel with its settings, and on it the variable with its values and the group
// box with three edits and three buttons bound to the form's handlers.

#include <gtest/gtest.h>

#include <QFile>

#include "FlowFixture.h"
#include "classmodel/UVisualClass.h"
#include "framework/stdctrls/StdCtrls.h"
#include "framework/stream/FormReader.h"

using namespace flowtest;

// A stand-in for the demonstration's form class, with the handlers its stored form names.
class TForm1 : public TForm {
    Q_OBJECT
public:
    using TForm::TForm;
    int Clicks = 0;
    // Q_INVOKABLE enters the method in Qt's meta-object, where it can be found by the name that
    // the stored form gives for the button's event.
    Q_INVOKABLE FW_EVENT_HANDLER void Button1Click(TObject*) { ++Clicks; }
    Q_INVOKABLE FW_EVENT_HANDLER void Button2Click(TObject*) { ++Clicks; }
    Q_INVOKABLE FW_EVENT_HANDLER void Button3Click(TObject*) { ++Clicks; }
};

TEST(MainForm, ThePanelAndItsGroupBoxAsStored) {
    EnsureApp();
    // Comes before the form is read, because the stored text names the panel and variable classes
    // and they must be known by then.
    uwf::RegisterClassModelClasses();
    QFile file(QStringLiteral(KV_SOURCE_DIR "/demo/Unit1.dfm"));
    // Stops the test when the file cannot be opened, rather than reading a form from no data.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    TForm1 form;
    // Decoded as UTF-8 because the expected captions and values hold Chinese text.
    fw::ReadForm(&form, QString::fromUtf8(file.readAll()));

    EXPECT_EQ(form.getCaption(), "Form1");
    EXPECT_EQ(form.BoundsRect(), Bounds(192, 107, 696, 480));
    auto* panel = qobject_cast<TPackagePanel*>(form.FindComponent("PackagePanel1"));
    // A failed lookup or a wrong class gives null; ending the test here keeps the lines below from
    // using it.
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Parent(), &form);
    EXPECT_EQ(panel->BoundsRect(), Bounds(12, 8, 629, 421));
    // Agrees with the height of 421 in the bounds above, the panel's stored full height.
    EXPECT_EQ(panel->get_ShowProcessPanelHeight(), 421);
    EXPECT_EQ(panel->get_Title_Color(), 15310221);
    EXPECT_EQ(panel->get_DescNext(), "NEXT");
    EXPECT_EQ(panel->get_DescFinally(), "FINALLY");

    auto* variable = qobject_cast<TVariable*>(form.FindComponent("Variable1"));
    ASSERT_NE(variable, nullptr);
    EXPECT_EQ(variable->Parent(), panel);
    EXPECT_EQ(variable->BoundsRect(), Bounds(5, 28, 133, 32));
    EXPECT_EQ(variable->get_DataType(), uwf::vdtString);
    EXPECT_EQ(variable->get_VarScope(), uwf::asPrivate);
    EXPECT_EQ(variable->get_ArrayCount(), 2);
    EXPECT_EQ(variable->get_Color(), 8454143);
    EXPECT_EQ(variable->get_Desc(), "駕駛人性別");
    EXPECT_EQ(variable->get_Value_Index(), 0);
    // With index 0 the current value is the first of the two stored ones, the same text that item
    // 0 returns below.
    EXPECT_EQ(variable->get_Value(), "男");
    ASSERT_EQ(variable->ValueCount(), 2);
    EXPECT_EQ(variable->Values()->ValueItem(0)->GetDisplayName(), "NewVariable (性別一)");
    EXPECT_EQ(variable->Values()->ValueItem(0)->getValue(), "男");
    EXPECT_EQ(variable->Values()->ValueItem(1)->GetDisplayName(), "NewVariable (性別二)");
    EXPECT_EQ(variable->Values()->ValueItem(1)->getValue(), "女");

    auto* group = qobject_cast<TGroupBox*>(form.FindComponent("GroupBox1"));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->Parent(), panel);
    EXPECT_EQ(group->getCaption(), "資料測試 ( 概念車)");
    struct Child {
        const char* name;
        TRect bounds;
        const char* caption;
    };
    for (const Child& c :
         {Child{"Edit1", Bounds(24, 24, 121, 21), ""}, Child{"Button1", Bounds(48, 48, 117, 25), "取得駕駛人性別"},
          Child{"Edit2", Bounds(28, 96, 121, 21), ""}, Child{"Button2", Bounds(60, 124, 75, 25), "左前輪數量"},
          Child{"Edit3", Bounds(28, 160, 121, 21), ""}, Child{"Button3", Bounds(56, 188, 97, 25), "導航衛星數量"}}) {
        // The lookup goes through the form, although the control's parent is the group box: the
        // form owns the components, while the parent is where they are shown.
        auto* control = qobject_cast<TControl*>(form.FindComponent(c.name));
        ASSERT_NE(control, nullptr) << c.name;
        EXPECT_EQ(control->Parent(), group) << c.name;
        EXPECT_EQ(control->BoundsRect(), c.bounds) << c.name;
        EXPECT_EQ(control->getCaption(), QString::fromUtf8(c.caption)) << c.name;
        // Edits fail this cast and are passed over; a button runs the handler that reading the
        // form attached to it.
        if (auto* button = qobject_cast<TButton*>(control)) button->Click();
    }
    // Each handler adds one, so three buttons give 3; a button left without a handler would keep
    // the sum lower.
    EXPECT_EQ(form.Clicks, 3);
}

#include "test_main_form.moc"
