// The demonstration's main form: its stored form reads into the components and
// bounds the program relies on, and the window shows and renders.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "classmodel/UVisualClass.h"
#include "demo/Unit1.h"
#include "recordstore/IFileDataSet.h"
#include "tests/support/QtTestMain.h"

namespace {

// The folder the run started in; the tests themselves run in a temporary one,
// where the form creates its classes' data files.
QDir OutputDir;
// Held by pointer so that the folder exists only between the two hooks below. Resetting it runs
// QTemporaryDir's destructor, which deletes the folder and the data files in it.
std::unique_ptr<QTemporaryDir> WorkFolder;

const bool Started = kvtest::AtStart(
    [] {
        fw::Application()->Initialize();
        uwf::RegisterClassModelClasses();
        // Must be read before setCurrent below, since afterwards the starting folder could no
        // longer be found from the current directory.
        OutputDir = QDir::current();
        WorkFolder = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(WorkFolder->isValid() && QDir::setCurrent(WorkFolder->path())) << "no work folder";
    },
    [] {
        // Step out of the work folder first. Removing it while it is current would leave the
        // process in a folder that no longer exists, and some platforms refuse the removal.
        QDir::setCurrent(OutputDir.path());
        WorkFolder.reset();
    });

// Each table row is looked up by name on the form and compared with the live control. Bounds takes
// left, top, width and height, relative to the parent: GroupBox1 at (428, 28) is measured from
// PackagePanel1, not from the form.
TEST(DemoForm, ReadsEveryComponentWithItsBoundsAndCaption) {
    TForm1 form;
    struct Expected {
        const char* Name;
        const char* Class;
        const char* Parent;
        TRect Bounds;
        // A null caption skips the check, while "" demands an empty one.
        const char* Caption;
    };
    const Expected expected[] = {
        {"PackagePanel1", "TPackagePanel", "Form1", Bounds(12, 8, 629, 421), nullptr},
        {"Variable1", "TVariable", "PackagePanel1", Bounds(5, 28, 133, 32), nullptr},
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
        // The cast gives null both for a name that is not found and for a component that is not a
        // TControl, so the assertion below covers either case.
        auto* c = qobject_cast<TControl*>(form.FindComponent(QString::fromLatin1(e.Name)));
        ASSERT_NE(c, nullptr);
        // Owner and parent differ here: nested controls still belong to the form, and only Parent
        // follows the visual nesting.
        EXPECT_EQ(c->getOwner(), &form);
        EXPECT_STREQ(c->ClassName(), e.Class);
        ASSERT_NE(c->Parent(), nullptr);
        EXPECT_EQ(c->Parent()->getName(), QString::fromLatin1(e.Parent));
        EXPECT_EQ(c->BoundsRect(), e.Bounds);
        if (e.Caption) {
            EXPECT_EQ(c->getCaption(), QString::fromUtf8(e.Caption));
        }
    }
    EXPECT_EQ(form.Variable1, form.FindComponent("Variable1"));
    auto* gender = qobject_cast<TVisualProperty*>(form.FindComponent("VisualClass1Prop5"));
    ASSERT_NE(gender, nullptr);
    EXPECT_EQ(gender->get_VariableOBJ(), form.Variable1);
    for (TButton* b : {form.Button1, form.Button2, form.Button3}) {
        // A click handler is a pair of object and method name, so Button1 must hold this form and
        // "Button1Click".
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
    // The group box's origin is the sum of the two offsets, (440, 36). It holds only while neither
    // the form nor the panel adds a border of its own.
    EXPECT_EQ(form.GroupBox1->Handle()->mapTo(window, QPoint(0, 0)), QPoint(12 + 428, 8 + 28));

    const QImage image = form.RenderToImage();
    // Fatal, because the pixel loop below reads fixed coordinates that must lie inside the image.
    ASSERT_EQ(image.size(), QSize(696, 480));
    // The captions are drawn: dark text pixels inside Button1.
    const QRect button(12 + 428 + 48, 8 + 28 + 48, 117, 25);
    // The 4-pixel inset keeps the button's edges out of the count. QRect's bottom() is top +
    // height - 1, so y runs from 88 to 103 and x from 492 to 599, and more than 20 of those 1728
    // pixels must be darker than grey level 100.
    int dark = 0;
    for (int y = button.top() + 4; y < button.bottom() - 4; ++y)
        for (int x = button.left() + 4; x < button.right() - 4; ++x) dark += qGray(image.pixel(x, y)) < 100;
    EXPECT_GT(dark, 20);
    // Saved by full path into the starting folder, because the current one is deleted at the end
    // of the run.
    EXPECT_TRUE(image.save(OutputDir.filePath(QStringLiteral("demo_form.png"))));
}

// Reads the names through a data set of its own, in stored order, which the callers compare as
// well. A relative Path resolves against the current directory, so the test must already have
// switched to its folder.
std::vector<std::string> FieldsOf(const QString& Path) {
    auto engine = rs::CreateFileDataSet();
    engine->PutAccessFile(Path.toStdString());
    engine->Open();
    std::vector<std::string> names;
    for (int i = 0; i < engine->GetFieldCount(); ++i) names.push_back(engine->GetFieldName(i));
    engine->Close();
    return names;
}

// The value goes in between Edit and Post, and a refused Post fails the test. A failed ASSERT
// returns from this helper only; the calling test carries on.
void SetFirstRecord(const QString& Path, const std::string& Field, const std::string& Value) {
    auto engine = rs::CreateFileDataSet();
    engine->PutAccessFile(Path.toStdString());
    engine->Open();
    ASSERT_TRUE(engine->IsActive());
    engine->First();
    engine->Edit();
    engine->SetFieldValue(Field, Value);
    ASSERT_TRUE(engine->Post());
    engine->Close();
}

// Properties come first, then methods, each in index order, so the expected lists also pin the
// order of the members.
QStringList Labels(TVisualClass* C) {
    QStringList out;
    for (int i = 0; i < C->PropertyCount(); ++i) out << C->PropertyByIndex(i)->Label();
    for (int i = 0; i < C->MethodCount(); ++i) out << C->MethodByIndex(i)->Label();
    return out;
}

TEST(DemoForm, TheTwoClassesAsStoredTheSecondInheritingFromTheFirst) {
    QTemporaryDir folder;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder.path());
    TForm1 form;
    EXPECT_EQ(form.VisualClass1->BoundsRect(), Bounds(8, 72, 189, 215));
    EXPECT_EQ(form.VisualClass2->BoundsRect(), Bounds(204, 64, 195, 251));
    EXPECT_EQ(form.VisualClass2->get_InheritClass(), form.VisualClass1);
    EXPECT_EQ(form.VisualClass2->Title(), QStringLiteral("概念車 < Inherited : 汽車 > "));
    EXPECT_EQ(form.VisualClass1->get_ChildClasses()->Items(0)->getComponentName(), QStringLiteral("VisualClass2"));
    EXPECT_EQ(Labels(form.VisualClass1),
              (QStringList{QStringLiteral("※◎車號:String"), QStringLiteral("  ◎左前輪:String"),
                           QStringLiteral("  ◎右前輪:String"), QStringLiteral("  ◎左後輪:String"),
                           QStringLiteral("  ◎右後輪:String"), QStringLiteral("  ◎駕駛人性別:Type( 駕駛人性別 )"),
                           QStringLiteral("◇靜止 ( )"), QStringLiteral("◇行駛 ( )"), QStringLiteral("◇轉彎 ( )"),
                           QStringLiteral("◇煞車 ( )")}));
    // Inherited members carry the 汽車:: prefix. The rows marked ※ come first, so the class's own
    // 概念車序號 stands ahead of the inherited wheels, while its unmarked 導航衛星數量 follows the last
    // inherited property.
    EXPECT_EQ(Labels(form.VisualClass2),
              (QStringList{QStringLiteral("※◎汽車::車號:String"), QStringLiteral("※◎概念車序號:String"),
                           QStringLiteral("  ◎汽車::左前輪:String"), QStringLiteral("  ◎汽車::右前輪:String"),
                           QStringLiteral("  ◎汽車::左後輪:String"), QStringLiteral("  ◎汽車::右後輪:String"),
                           QStringLiteral("  ◎汽車::駕駛人性別:Type( 駕駛人性別 )"),
                           QStringLiteral("  ◎導航衛星數量:Integer"), QStringLiteral("◇汽車::靜止 ( )"),
                           QStringLiteral("◇汽車::行駛 ( )"), QStringLiteral("◇汽車::轉彎 ( )"),
                           QStringLiteral("◇汽車::煞車 ( )")}));
    // Reached even after a failed check, since EXPECT does not return. It has to run before
    // folder's destructor removes the directory.
    QDir::setCurrent(previous);
}

TEST(DemoForm, ButtonsShowValuesFromDataFilesCreatedOnTheFirstRun) {
    QTemporaryDir folder;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder.path());
    {
        // The inner scope destroys this form before the files are edited below, so the second form
        // starts from the changed records.
        TForm1 form;
        EXPECT_EQ(FieldsOf(QStringLiteral("CAR.XDB")),
                  (std::vector<std::string>{"車號", "左前輪", "右前輪", "左後輪", "右後輪", "駕駛人性別"}));
        // Of the inherited fields only 車號 is repeated here; the wheels and the driver's gender are
        // stored in CAR.XDB alone.
        EXPECT_EQ(FieldsOf(QStringLiteral("概念車.XDB")),
                  (std::vector<std::string>{"車號", "概念車序號", "導航衛星數量"}));
        for (TButton* b : {form.Button1, form.Button2, form.Button3}) b->Click();
        EXPECT_EQ(form.Edit1->getText(), QStringLiteral("*"));
        EXPECT_EQ(form.Edit2->getText(), QStringLiteral("*"));
        EXPECT_EQ(form.Edit3->getText(), QStringLiteral("*"));
    }
    // One value per button, spread over both files: Edit1 and Edit2 must show values from CAR.XDB,
    // Edit3 one from the second class's file.
    SetFirstRecord(QStringLiteral("CAR.XDB"), "駕駛人性別", "女");
    SetFirstRecord(QStringLiteral("CAR.XDB"), "左前輪", "1");
    SetFirstRecord(QStringLiteral("概念車.XDB"), "導航衛星數量", "24");
    {
        TForm1 form;
        for (TButton* b : {form.Button1, form.Button2, form.Button3}) b->Click();
        EXPECT_EQ(form.Edit1->getText(), QStringLiteral("女"));
        EXPECT_EQ(form.Edit2->getText(), QStringLiteral("1"));
        EXPECT_EQ(form.Edit3->getText(), QStringLiteral("24"));
        // Without its instance the second class answers nothing.
        form.Edit1->setText(QStringLiteral("kept"));
        // The marker text shows that the click leaves Edit1 alone instead of clearing it, although
        // CAR.XDB still holds 女.
        form.VisualClass2->set_WorkWithInstance(false);
        form.Button1->Click();
        EXPECT_EQ(form.Edit1->getText(), QStringLiteral("kept"));
    }
    QDir::setCurrent(previous);
}

}  // namespace
