// Class instances over real data files in a temporary folder, and reading
// property values through them.

#include <QFile>
#include <QFileInfo>
#include <string>
#include <vector>

#include "ClassModelFixture.h"
#include "filedata/UTarvelDataSet.h"
#include "framework/stream/FormReader.h"
#include "recordstore/IFileDataSet.h"

using classtest::Board;
using classtest::TempFolder;

namespace {

// A snapshot of a data file as text. Each record holds one string per entry of Fields, at the same
// position, so tests can compare fields and records by index.
struct FileContents {
    std::vector<rs::FieldDef> Fields;
    std::vector<std::vector<std::string>> Records;
};

// What the data file holds, read through its own engine.
FileContents ReadFile(const QString& Path) {
    FileContents out;
    auto engine = rs::CreateFileDataSet();
    engine->PutAccessFile(Path.toStdString());
    engine->Open();
    // A file that does not open gives an empty snapshot, so the failure shows up in the caller's
    // comparison of names or records.
    if (!engine->IsActive()) return out;
    for (int i = 0; i < engine->GetFieldCount(); ++i) out.Fields.push_back(engine->GetFieldDef(i));
    // A record number of 0 or less means there is no current record, so an empty file ends the
    // loop before anything is read.
    for (engine->First(); engine->GetRecNo() > 0; engine->Next()) {
        std::vector<std::string> record;
        for (const rs::FieldDef& f : out.Fields) record.push_back(engine->GetFieldValue(f.name).AsString());
        out.Records.push_back(record);
        // Checked after the record is stored, so the last one is kept and the loop never has to
        // step past the end.
        if (engine->IsLastRecord()) break;
    }
    engine->Close();
    return out;
}

std::vector<std::string> FieldNames(const FileContents& C) {
    std::vector<std::string> names;
    for (const rs::FieldDef& f : C.Fields) names.push_back(f.name);
    return names;
}

// Writes Value into Field of the first record of the file.
void SetFirstRecord(const QString& Path, const std::string& Field, const std::string& Value) {
    auto engine = rs::CreateFileDataSet();
    engine->PutAccessFile(Path.toStdString());
    engine->Open();
    // ASSERT_TRUE leaves only this helper. The calling test runs on and then fails on the value it
    // reads.
    ASSERT_TRUE(engine->IsActive());
    engine->First();
    // The record is put into edit state before the value is set, and Post stores it. Closing comes
    // last, when the change has been written.
    engine->Edit();
    engine->SetFieldValue(Field, Value);
    ASSERT_TRUE(engine->Post());
    engine->Close();
}

QVariant Read(TVisualClass* C, const QString& Name) {
    // Starts out invalid, so this helper cannot show whether a value was left untouched. Tests
    // that need to know that pass in their own QVariant holding 42.
    QVariant value;
    TVisualProperty::ReadPropertyValue(C->FindProperty(Name), value);
    return value;
}

// "汽車" (CAR): properties A, B (private) and K (key).
struct CarBoard : Board {
    // Members are built in order after the Board base, so the folder exists before the class box
    // does. It is destroyed before the base.
    TempFolder Folder;
    TVisualClass* Car = Class(QStringLiteral("VisualClass1"), QStringLiteral("汽車"));
    CarBoard() {
        // The description names the data file, here CAR.XDB. Without this line it would be the
        // class name, which fills an empty description when the class is named.
        Car->set_Class_Desc(QStringLiteral("CAR"));
        Properties(Car, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("K")});
        Car->PropertyByIndex(1)->set_PropertyScope(uwf::asPrivate);
        // Making K a key also turns its CanNull off, which is why the file's field is expected to
        // be notNull.
        Car->PropertyByIndex(2)->set_KeyProperty(true);
    }
};

}  // namespace

TEST(ClassInstance, CreatesTheFileWithOwnNonPrivateFieldsAndAFirstRecord) {
    CarBoard b;
    b.Car->set_WorkWithInstance(true);
    ASSERT_NE(b.Car->Instance(), nullptr);
    EXPECT_TRUE(b.Car->Instance()->get_Active());
    EXPECT_EQ(b.Car->Instance()->get_ReferenceClass(), b.Car);
    const FileContents file = ReadFile(b.Folder.Path(QStringLiteral("CAR.XDB")));
    // B is private and gets no field, so K is property 2 of the class but field 1 of the file.
    ASSERT_EQ(FieldNames(file), (std::vector<std::string>{"A", "K"}));
    EXPECT_FALSE(file.Fields[0].isKey);
    EXPECT_TRUE(file.Fields[1].isKey);
    EXPECT_TRUE(file.Fields[1].notNull);
    // No size was set on A, so this is the 5 that a new property starts with.
    EXPECT_EQ(file.Fields[0].size, 5);
    // The new file gets one record with a star in each field, the key included.
    EXPECT_EQ(file.Records, (std::vector<std::vector<std::string>>{{"*", "*"}}));
    EXPECT_EQ(Read(b.Car, QStringLiteral("A")), QVariant(QStringLiteral("*")));

    // Opened again, an existing file with records gets no new record.
    b.Car->set_WorkWithInstance(false);
    EXPECT_EQ(b.Car->Instance(), nullptr);
    b.Car->set_WorkWithInstance(true);
    // Were a first record added at every opening, the count would be 2 here.
    EXPECT_EQ(ReadFile(b.Folder.Path(QStringLiteral("CAR.XDB"))).Records.size(), 1u);
}

TEST(ClassInstance, AChildFileHoldsItsOwnFieldsAndTheInheritedKeys) {
    CarBoard b;
    // No description is set, so the file checked below carries the class name.
    TVisualClass* conceptCar = b.Class(QStringLiteral("VisualClass2"), QStringLiteral("概念車"), 250);
    conceptCar->set_InheritClass(b.Car);
    Board::Properties(conceptCar, {QStringLiteral("導航衛星數量")});
    conceptCar->set_WorkWithInstance(true);
    // The inherited key K comes before the class's own field. A is neither a key nor the child's
    // own, so its value stays in the parent's file.
    EXPECT_EQ(FieldNames(ReadFile(b.Folder.Path(QStringLiteral("概念車.XDB")))),
              (std::vector<std::string>{"K", "導航衛星數量"}));
}

TEST(ClassInstance, ValuesAreReadFromTheClassThatOwnsThemTwoLevelsUp) {
    CarBoard b;
    b.Car->set_WorkWithInstance(true);
    // Written through a separate engine while the class's instance is on. "left" differs from the
    // star of a new record, so reading it back proves that the value comes from this file.
    SetFirstRecord(b.Folder.Path(QStringLiteral("CAR.XDB")), "A", "left");
    TVisualClass* conceptCar = b.Class(QStringLiteral("VisualClass2"), QStringLiteral("概念車"), 250);
    conceptCar->set_InheritClass(b.Car);
    TVisualClass* sports = b.Class(QStringLiteral("VisualClass3"), QStringLiteral("跑車"), 450);
    sports->set_InheritClass(conceptCar);
    Board::Properties(sports, {QStringLiteral("own")});
    sports->set_WorkWithInstance(true);

    // A is not a key, so the file of sports has no field for it. The read has to go through
    // conceptCar up to Car.
    EXPECT_EQ(Read(sports, QStringLiteral("A")), QVariant(QStringLiteral("left")));
    EXPECT_EQ(sports->FindProperty(QStringLiteral("A"))->CurrentValue(), QVariant(QStringLiteral("left")));
    EXPECT_EQ(Read(sports, QStringLiteral("own")), QVariant(QStringLiteral("*")));
    // The middle class has no instance: its inherited property reads through all the same.
    QVariant value(42);
    TVisualProperty::ReadPropertyValue(TVisualClass::FindProperty(conceptCar, QStringLiteral("A")), value);
    EXPECT_EQ(value, QVariant(QStringLiteral("left")));
    // An own property of a class without an instance leaves the caller's value as it was.
    TVisualClass* loose = b.Class(QStringLiteral("VisualClass4"), QStringLiteral("loose"), 450, 200);
    Board::Properties(loose, {QStringLiteral("mine")});
    QVariant kept(42);
    TVisualProperty::ReadPropertyValue(loose->FindProperty(QStringLiteral("mine")), kept);
    EXPECT_EQ(kept, QVariant(42));
    // An inherited property whose parent lost it reads as an empty text.
    conceptCar->FindProperty(QStringLiteral("A"))->SetPropertyNameDirect(QStringLiteral("gone"));
    EXPECT_EQ(Read(conceptCar, QStringLiteral("gone")), QVariant(QString()));
    EXPECT_EQ(sports->FindProperty(QStringLiteral("no such property")), nullptr);
}

TEST(ClassInstance, BadFilesGiveEmptyValuesAndNoError) {
    {
        // No description: no file.
        Board b;
        TempFolder folder;
        TVisualClass* c = b.Class(QStringLiteral("VisualClass1"));
        c->set_Class_Name(QStringLiteral("x"));
        Board::Properties(c, {QStringLiteral("A")});
        // Naming the class has just filled the description, and setting an empty one is ignored,
        // so a single space is used to get a blank description.
        c->set_Class_Desc(QStringLiteral(" "));
        c->set_WorkWithInstance(true);
        EXPECT_TRUE(QDir(folder.Dir.path()).entryList(QDir::Files).isEmpty());
        // With the instance turned on the result is an empty text, whereas a class that never had
        // one leaves the caller's value alone.
        EXPECT_EQ(Read(c, QStringLiteral("A")), QVariant(QString()));
    }
    {
        // An existing file without the class's fields.
        CarBoard b;
        {
            // The inner block destroys the engine before the class opens the same file.
            auto engine = rs::CreateFileDataSet();
            engine->AddField("Other", 5, false, true, false, nullptr, "", "", "");
            engine->PutAccessFile(b.Folder.Path(QStringLiteral("CAR.XDB")).toStdString());
            engine->Open();
            engine->Close();
        }
        b.Car->set_WorkWithInstance(true);
        // An existing file keeps its structure: neither A nor K is added to it.
        EXPECT_EQ(FieldNames(ReadFile(b.Folder.Path(QStringLiteral("CAR.XDB")))), (std::vector<std::string>{"Other"}));
        EXPECT_EQ(Read(b.Car, QStringLiteral("A")), QVariant(QString()));
    }
    {
        // A file that cannot be created (its folder does not exist; permissions
        // would not stop a test run as root).
        CarBoard b;
        b.Car->set_Class_Desc(QStringLiteral("no_such_folder/CAR"));
        b.Car->set_WorkWithInstance(true);
        // The instance counts as active even though its data set did not open, so code that needs
        // data must ask the data set.
        EXPECT_TRUE(b.Car->Instance()->get_Active());
        EXPECT_FALSE(b.Car->Instance()->DataSet()->getActive());
        EXPECT_EQ(Read(b.Car, QStringLiteral("A")), QVariant(QString()));
        // Folders are listed too, so this also shows that the missing folder was not created on
        // the way.
        EXPECT_TRUE(QDir(b.Folder.Dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    }
}

TEST(ClassInstance, AFileTheProgramsGateRefusesIsReportedNotTakenForAFailedOpen) {
    // A program that opens others' documents refuses some data files; the
    // refusal reaches whoever turned the instance on, while a file that merely
    // fails to open still leaves the instance without data (above).
    QStringList asked;
    // The gate is shared by the whole program, so the one in place before is kept for putting
    // back.
    auto previous = tarvel::SetDataFileGate([&asked](const QString& Name) {
        // Noted before the throw, so refused names are recorded as well.
        asked << Name;
        if (Name.endsWith(QLatin1String("/CAR.XDB"))) throw fw::Exception(QStringLiteral("not that file"));
    });
    // Puts the old gate back however the test ends, including an early return from a failed
    // ASSERT. It refers to previous and must therefore be declared after it. The board is declared
    // later still, so it is destroyed while the test's gate is in place.
    struct Restore {
        tarvel::DataFileGate& Previous;
        ~Restore() { tarvel::SetDataFileGate(std::move(Previous)); }
    } restore{previous};
    CarBoard b;
    try {
        b.Car->set_WorkWithInstance(true);
        ADD_FAILURE() << "the refusal was swallowed";
    } catch (const fw::Exception& e) {
        // The refusal keeps its text and gains the name of the class box in front, which tells the
        // user which box asked for the file.
        EXPECT_EQ(e.Message(), QStringLiteral("Class box VisualClass1: not that file"));
    }
    // One question with the full path: the gate is not asked twice for one opening.
    EXPECT_EQ(asked, QStringList{b.Folder.Path(QStringLiteral("CAR.XDB"))});
    // The flag falls back to false, so the same box can be turned on again below.
    EXPECT_FALSE(b.Car->get_WorkWithInstance());
    EXPECT_FALSE(b.Car->Instance() && b.Car->Instance()->get_Active());
    // The gate is asked before the file is created, so a refusal leaves nothing on disk.
    EXPECT_FALSE(QFile::exists(b.Folder.Path(QStringLiteral("CAR.XDB"))));
    // A file it allows opens as without a gate.
    b.Car->set_Class_Desc(QStringLiteral("TRUCK"));
    b.Car->set_WorkWithInstance(true);
    EXPECT_TRUE(b.Car->Instance()->get_Active());
    EXPECT_TRUE(b.Car->Instance()->DataSet()->getActive());
    EXPECT_TRUE(QFile::exists(b.Folder.Path(QStringLiteral("TRUCK.XDB"))));
}

TEST(ClassInstance, AFormBeingReadOpensTheFileOnceTheMembersAreIn) {
    TempFolder folder;
    Board b;
    // The form text brings its own panel, so the board's is removed first.
    delete b.Panel;
    // _WorkWithInstance stands before the member objects in the text, so opening the file as soon
    // as it is read would create one without fields. The members are also stored out of order: 左前輪
    // has number 1 and 車號 number 0, and the file's fields are expected in number order.
    fw::ReadForm(b.Form.get(), QStringLiteral(R"(object Form1: TForm
  object PackagePanel1: TPackagePanel
    object VisualClass1: TVisualClass
      Left = 8
      Top = 72
      _Class_Name = '汽車'
      _Class_Desc = 'CAR'
      _WorkWithInstance = True
      _ChildClasses = <>
      _PropertyCount = 2
      object VisualClass1Prop1: TPropertyOBJ
        _PropertyName = '左前輪'
        _DataType = vdtString
        _DataSize = 5
        _WorkWithVariableOBJ = False
        _InheritClassName = ''
        _InheritPropertyID = -1
        _PropertyNo = 1
      end
      object VisualClass1Prop2: TPropertyOBJ
        _PropertyName = '車號'
        _DataType = vdtString
        _DataSize = 5
        _KeyProperty = True
        _CanNull = False
        _WorkWithVariableOBJ = False
        _InheritClassName = ''
        _InheritPropertyID = -1
        _PropertyNo = 0
      end
    end
  end
end
)"));
    auto* c = qobject_cast<TVisualClass*>(b.Form->FindComponent(QStringLiteral("VisualClass1")));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(FieldNames(ReadFile(folder.Path(QStringLiteral("CAR.XDB")))),
              (std::vector<std::string>{"車號", "左前輪"}));
    EXPECT_EQ(Read(c, QStringLiteral("左前輪")), QVariant(QStringLiteral("*")));
}
