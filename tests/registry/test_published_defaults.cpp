// Every registered class of the framework and the suites: a fresh instance holds
// the stream defaults its class declares, so a form of fresh components is
// written without those properties and reads back to the same text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMetaClassInfo>
#include <QMetaProperty>
#include <QTemporaryDir>
#include <memory>
#include <optional>

#include "classmodel/UVisualClass.h"
#include "datacontrols/TarvelRegistration.h"
#include "editors/EditorsRegistration.h"
#include "framework/app/Dialogs.h"
#include "framework/app/Forms.h"
#include "framework/app/Registration.h"
#include "framework/core/ClassRegistry.h"
#include "framework/core/Classes.h"
#include "framework/core/Exception.h"
#include "framework/stream/FormParser.h"
#include "framework/stream/FormReader.h"
#include "framework/stream/FormWriter.h"

namespace {

using fw::stream::PropertyKind;

std::vector<QString> RegisteredNames() {
    fw::RegisterFrameworkClasses();
    uwf::RegisterClassModelClasses();  // the flow classes too
    tarvel::RegisterDataClasses();
    return fw::RegisteredClassNames();
}

// The declared stream default of a property (the most derived declaration).
std::optional<QString> DeclaredDefault(const QMetaObject* Meta, const char* Property) {
    const int i = Meta->indexOfClassInfo(QByteArray("default:") + Property);
    if (i < 0) return std::nullopt;
    return QString::fromUtf8(Meta->classInfo(i).value());
}

// The declared text as the property's value, read as a stored form reads it; a
// string default that is no quoted string stands for itself.
QVariant DeclaredValue(const QMetaProperty& Prop, PropertyKind Kind, const QString& Text) {
    if (Kind == PropertyKind::String) {
        try {
            const fw::stream::Value v = fw::stream::ParseValue(Text);
            if (v.Kind == fw::stream::ValueKind::String) return v.Text;
        } catch (const fw::Exception&) {}
        return Text;
    }
    return fw::stream::ToPropertyValue(fw::stream::ParseValue(Text), Prop, Kind);
}

QString Show(const QVariant& V, PropertyKind Kind) {
    if (Kind == PropertyKind::Enum || Kind == PropertyKind::Set) return QString::number(fw::stream::EnumValue(V));
    if (Kind == PropertyKind::StringList) return V.toStringList().join(u'|');
    if (Kind == PropertyKind::Binary) return QString::fromLatin1(V.toByteArray().toHex());
    return V.toString();
}

bool SameValue(const QVariant& Actual, const QVariant& Declared, PropertyKind Kind) {
    switch (Kind) {
    case PropertyKind::Enum:
    case PropertyKind::Set: return fw::stream::EnumValue(Actual) == fw::stream::EnumValue(Declared);
    case PropertyKind::Float: return Actual.toDouble() == Declared.toDouble();
    case PropertyKind::Color:
    case PropertyKind::Integer: return Actual.toLongLong() == Declared.toLongLong();
    case PropertyKind::StringList: return Actual.toStringList() == Declared.toStringList();
    default: return Actual == Declared;
    }
}

// Class members exist only inside a class box being built: created alone they
// refuse, as they should.
bool CreatedOnlyInAClassBox(const QString& ClassName) {
    static const QStringList members = {QStringLiteral("TMethodOBJ"), QStringLiteral("TPropertyOBJ"),
                                        QStringLiteral("TVisualMethod"), QStringLiteral("TVisualProperty")};
    return members.contains(ClassName);
}

// Fresh values that disagree with the declared default today. Each is checked
// to disagree still, so the list shrinks as they are settled: the file controls
// fill themselves from the file system when created, and a new class box is
// named "New Class" while its declared default is the empty name.
const QStringList& KnownDisagreements() {
    static const QStringList known = {QStringLiteral("TDirectoryListBox.ItemIndex"),
                                      QStringLiteral("TDriveComboBox.ItemIndex"), QStringLiteral("TDriveComboBox.Text"),
                                      QStringLiteral("TVisualClass._Class_Name")};
    return known;
}

class PublishedDefaults : public ::testing::TestWithParam<QString> {
protected:
    void SetUp() override {
        // Components that touch data files find none and leave none behind.
        ASSERT_TRUE(FWork.isValid());
        FOldDir = QDir::currentPath();
        QDir::setCurrent(FWork.path());
    }
    void TearDown() override { QDir::setCurrent(FOldDir); }

private:
    QTemporaryDir FWork;
    QString FOldDir;
};

TEST_P(PublishedDefaults, FreshInstanceHoldsEveryDeclaredDefault) {
    const QString className = GetParam();
    if (CreatedOnlyInAClassBox(className)) GTEST_SKIP() << "created only inside a class box";
    const fw::ComponentFactory* factory = fw::FindClassFactory(className);
    ASSERT_NE(factory, nullptr);
    TForm root(nullptr);
    TComponent* fresh = (*factory)(&root);
    ASSERT_NE(fresh, nullptr);
    const QMetaObject* meta = fresh->metaObject();
    int checked = 0;
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty prop = meta->property(i);
        const auto text = DeclaredDefault(meta, prop.name());
        if (!text) continue;
        ++checked;
        const QString where = className + u'.' + QLatin1String(prop.name());
        const PropertyKind kind = fw::stream::KindOf(prop);
        if (kind == PropertyKind::Collection) {
            auto* items = prop.read(fresh).value<TCollection*>();
            const int count = items ? items->Count() : 0;
            EXPECT_EQ(count, 0) << where.toStdString() << " declares " << text->toStdString();
            continue;
        }
        QVariant declared;
        try {
            declared = DeclaredValue(prop, kind, *text);
        } catch (const fw::Exception& e) {
            ADD_FAILURE() << where.toStdString() << ": default " << text->toStdString()
                          << " does not read: " << e.what();
            continue;
        }
        const QVariant actual = prop.read(fresh);
        if (KnownDisagreements().contains(where)) {
            EXPECT_FALSE(SameValue(actual, declared, kind))
                << where.toStdString() << " agrees now: drop it from the list";
            continue;
        }
        EXPECT_TRUE(SameValue(actual, declared, kind))
            << where.toStdString() << " starts as " << Show(actual, kind).toStdString() << " but declares "
            << text->toStdString();
    }
    RecordProperty("DefaultsChecked", checked);
}

INSTANTIATE_TEST_SUITE_P(EveryRegisteredClass, PublishedDefaults, ::testing::ValuesIn(RegisteredNames()),
                         [](const ::testing::TestParamInfo<QString>& Info) { return Info.param.toStdString(); });

// Property lines of a written form for properties that declare a default, other
// than the known disagreements (fresh values that differ from it), as
// "Class.Property" texts: a fresh component holds its defaults, so none is due.
void CollectDefaultLines(const fw::stream::Object& Block, std::vector<std::string>& Out) {
    if (const QMetaObject* meta = fw::FindClassMeta(Block.ClassName)) {
        for (const fw::stream::Property& p : Block.Properties) {
            if (p.Path.contains(u'.')) continue;
            if (KnownDisagreements().contains(Block.ClassName + u'.' + p.Path)) continue;
            if (DeclaredDefault(meta, p.Path.toLatin1().constData()))
                Out.push_back((Block.ClassName + u'.' + p.Path).toStdString());
        }
    }
    for (const fw::stream::Object& child : Block.Children) CollectDefaultLines(child, Out);
}

TEST(PublishedDefaultsForm, FormOfFreshComponentsOmitsDefaultsAndReadsBackStably) {
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString oldDir = QDir::currentPath();
    QDir::setCurrent(work.path());
    QString written;
    int created = 0;
    {
        TForm root(nullptr);
        root.setName(QStringLiteral("TestRoot"));
        for (const QString& className : RegisteredNames()) {
            // A menu item is stored inside its menu only, a tab sheet inside its page control.
            if (CreatedOnlyInAClassBox(className) || className == QLatin1String("TMenuItem") ||
                className == QLatin1String("TTabSheet"))
                continue;
            ++created;
            TComponent* c = (*fw::FindClassFactory(className))(&root);
            c->setName(className.mid(1) + QStringLiteral("1"));
            // Controls sit on the form, as a stored form puts them.
            if (auto* control = qobject_cast<TControl*>(c)) control->SetParent(&root);
        }
        written = fw::WriteForm(&root);
    }
    std::vector<std::string> defaultLines;
    CollectDefaultLines(fw::stream::ParseForm(written), defaultLines);
    EXPECT_TRUE(defaultLines.empty()) << ::testing::PrintToString(defaultLines);
    // Read back, the form holds every component and writes the same text at
    // every further read. (The first read still settles a few values that a
    // fresh component has not yet: an auto-sized label's size, and a tab order
    // that moves past the navigator's buttons.)
    auto readAndWrite = [&created](const QString& Text) {
        TForm again(nullptr);
        fw::ReadForm(&again, Text);
        EXPECT_EQ(again.ComponentCount(), created);
        return fw::WriteForm(&again);
    };
    const QString once = readAndWrite(written);
    EXPECT_EQ(readAndWrite(once).toStdString(), once.toStdString());
    QDir::setCurrent(oldDir);
}

// A document that sets an action property (a command that always reads false)
// is read without running the command: no editor opens, no component is added.
TEST(ActionProperties, DoNothingWhenReadFromAForm) {
    RegisteredNames();
    uwfed::RegisterEditors();  // the editors the actions would open
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString oldDir = QDir::currentPath();
    QDir::setCurrent(work.path());
    fw::ScriptedDialogs dialogs;  // no answers: any dialog raises
    struct Case {
        const char* ClassName;
        const char* Property;
    };
    for (const Case& c :
         {Case{"TTarvelDataSet", "DefineFields"}, Case{"TVisualOperation", "_Execute"},
          Case{"TProgOperation", "_Execute"}, Case{"TEventOperation", "_Execute"}, Case{"TVariable", "_ShowEditor"},
          Case{"TVisualClass", "_AddProperty"}, Case{"TVisualClass", "_AddMethod"}}) {
        SCOPED_TRACE(std::string(c.ClassName) + "." + c.Property);
        const QMetaObject* meta = fw::FindClassMeta(QLatin1String(c.ClassName));
        ASSERT_NE(meta, nullptr);
        TForm root(nullptr);
        const QString text = QStringLiteral("object TestRoot: TForm\n  object Item1: %1\n    %2 = True\n  end\nend\n")
                                 .arg(QLatin1String(c.ClassName), QLatin1String(c.Property));
        EXPECT_NO_THROW(fw::ReadForm(&root, text));
        EXPECT_EQ(root.ComponentCount(), 1);
        EXPECT_TRUE(dialogs->Asks().empty());
    }
    QDir::setCurrent(oldDir);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
