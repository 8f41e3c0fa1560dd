// The dataset over real data files: activation and its deferral while a form is
// read, the "Explorer" rule, filter lines, the forwarded properties, the field
// accessor list, engine errors and the fields editor action.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <utility>

#include "filedata/UTarvelDataSet.h"
#include "filedata/WarpField.h"
#include "tests/filedata/FileDataSupport.h"

using testsupport::MakeDataFile;
using testsupport::ScopedRecording;

namespace {

// Gives each test its own directory and a fresh People.XDB with three records, so a test may
// change the file without affecting the others.
class DataSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running without a usable directory.
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath("People.XDB");
        // ID is the required key. The ages 31, 27 and 45 matter: the filter tests below are built
        // so that exactly one record passes.
        MakeDataFile(file, {{"ID", 10, true, true}, {"Name", 30}, {"Age", 5}},
                     {{"1", "Ann", "31"}, {"2", "Bob", "27"}, {"3", "Cy", "45"}});
    }

    // The calls among Calls that are named in Names, in order.
    static std::vector<std::string> Only(const std::vector<std::string>& Calls, const std::vector<std::string>& Names) {
        // Matches by prefix, since rfind(n, 0) can only find n at position 0. "SetProc" therefore
        // selects "SetProcedureDefinitions", and "SaveToFile" matches whatever path follows. A
        // call that fits two names is listed twice, so the names should not be prefixes of each
        // other.
        std::vector<std::string> out;
        for (const std::string& c : Calls)
            for (const std::string& n : Names)
                if (c.rfind(n, 0) == 0) out.push_back(c);
        return out;
    }

    // Deletes itself and its files with the fixture, after the datasets local to a test body are
    // gone.
    QTemporaryDir dir;
    QString file;
};

TEST_F(DataSetTest, OpensAndBuildsOneAccessorPerField) {
    TTarvelDataSet ds;
    ds.setAccessFile(file);
    ds.setActive(true);
    ASSERT_TRUE(ds.getActive());
    EXPECT_EQ(ds.FieldCount(), 3);
    EXPECT_EQ(ds.RecordCount(), 3);
    EXPECT_EQ(ds.FieldName(1), "Name");
    EXPECT_TRUE(ds.IsKeyField("ID"));
    EXPECT_EQ(ds.FieldSize("Name"), 30);
    // "name" and "AGE" differ in case from the file's "Name" and "Age", which shows that the
    // lookup ignores case.
    for (const char* name : {"ID", "name", "AGE"}) {
        TWarpField* f = ds.FieldByName(name);
        ASSERT_NE(f, nullptr) << name;
        EXPECT_EQ(f->FieldName().compare(QString(name), Qt::CaseInsensitive), 0);
        EXPECT_EQ(f->DataSet(), &ds);
    }
    // An unknown name gives null here and no exception; compare FieldSize, which throws for one.
    EXPECT_EQ(ds.FieldByName("Missing"), nullptr);
    // Nothing has moved the position since opening, so this reads the first record, ID 1.
    EXPECT_EQ(ds.FieldByName("Name")->getAsString(), "Ann");
}

TEST_F(DataSetTest, DeactivationUnlinksAccessorsThatThenReadEmpty) {
    TTarvelDataSet ds;
    ds.setAccessFile(file);
    ds.setActive(true);
    // The pointer is kept across the deactivation on purpose: form code may hold accessors, so
    // they have to stay readable after the dataset closes.
    TWarpField* age = ds.FieldByName("Age");
    ASSERT_NE(age, nullptr);
    EXPECT_EQ(age->getAsInteger(), 31);

    ds.setActive(false);
    EXPECT_FALSE(ds.getActive());
    EXPECT_FALSE(ds.Engine()->IsActive());
    EXPECT_EQ(ds.FieldByName("Age"), nullptr);
    // The accessor object survives but has lost its dataset, and from then on each getter returns
    // the empty value of its type: "", 0, 0.0 or false.
    EXPECT_EQ(age->DataSet(), nullptr);
    EXPECT_EQ(age->getAsString(), "");
    EXPECT_EQ(age->getAsInteger(), 0);
    EXPECT_EQ(age->getAsFloat(), 0.0);
    EXPECT_FALSE(age->getAsBoolean());

    // Opening again links the accessors anew.
    ds.setActive(true);
    // Asks for the accessor by name again, because a pointer from before the closing need not be
    // the one that is linked now.
    ASSERT_NE(ds.FieldByName("Age"), nullptr);
    EXPECT_EQ(ds.FieldByName("Age")->getAsInteger(), 31);
}

TEST_F(DataSetTest, LocateMovesToTheRecordByKeyOrByOtherFields) {
    TTarvelDataSet ds;
    EXPECT_FALSE(ds.Locate(QStringLiteral("ID"), QStringLiteral("3")));  // closed
    ds.setAccessFile(file);
    ds.setActive(true);
    ASSERT_TRUE(ds.getActive());
    TWarpField* name = ds.FieldByName(QStringLiteral("Name"));
    EXPECT_TRUE(ds.Locate(QStringLiteral("ID"), QStringLiteral("3")));
    EXPECT_EQ(name->getAsString(), QStringLiteral("Cy"));
    // Several fields are separated by semicolons, with blanks allowed, and the values follow in
    // the same order. The number 27 matches the age that was stored as the text "27".
    EXPECT_TRUE(ds.Locate(QStringLiteral("Name; Age"), QVariantList{QStringLiteral("Bob"), 27}));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ID"))->getAsString(), QStringLiteral("2"));
    EXPECT_FALSE(ds.Locate(QStringLiteral("ID"), QStringLiteral("9")));
    // The failed search for ID 9 left the position on Bob, where the search before it had put it.
    EXPECT_EQ(name->getAsString(), QStringLiteral("Bob"));
}

TEST_F(DataSetTest, OpenThatFailsLeavesItInactiveWithoutError) {
    // The name has the usual ending but the content is plain text, so the failure comes from
    // reading the file, not from finding it.
    const QString notData = dir.filePath("notes.XDB");
    QFile f(notData);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("just some text, not a data file\n");
    f.close();

    TTarvelDataSet ds;
    ds.setAccessFile(notData);
    // A file that cannot be opened does not throw. Callers have to check getActive and can take
    // the reason from GetLastError.
    EXPECT_NO_THROW(ds.setActive(true));
    EXPECT_FALSE(ds.getActive());
    EXPECT_EQ(ds.FieldByName("ID"), nullptr);
    EXPECT_FALSE(ds.Engine()->GetLastError().isEmpty());
}

TEST_F(DataSetTest, ActivationAndDeactivationCallTheEngineInOrder) {
    // Must come before the dataset, whose constructor already creates the engine and sets the two
    // options expected below.
    ScopedRecording rec;
    TTarvelDataSet ds;
    EXPECT_EQ(rec.Calls(), (std::vector<std::string>{"PutInitialOption1(false)", "PutInitialOption2(false)"}));

    ds.setAccessFile(file);
    ds.setAccessUser("Explorer");
    ds.getFilterCommand()->Add("Age > 30");
    ds.getFilterCommand()->Add("Name <> 'Cy'");
    // Leaves the setter calls above out of the list compared next.
    size_t mark = rec.Mark();
    ds.setActive(true);
    // Saving happens because the user is exactly "Explorer", and it comes before the filter is
    // built. The filter is switched off and emptied, gets its lines in their order and is switched
    // on last, so it never runs half built.
    EXPECT_EQ(Only(rec.Calls(mark), {"Open", "SetProc", "SaveToFile", "PutFiltered", "ClearFilter", "AddFilterLine"}),
              (std::vector<std::string>{"Open", "SetProcedureDefinitions", "SaveToFile(" + file.toStdString() + ")",
                                        "PutFiltered(false)", "ClearFilter", "AddFilterLine(Age > 30)",
                                        "AddFilterLine(Name <> 'Cy')", "PutFiltered(true)"}));
    // Both lines hold for Ann only.
    EXPECT_EQ(ds.RecordCount(), 1);
    // Ann is 31 and not Cy. Bob fails the first line with 27, while Cy passes it with 45 and fails
    // the second.
    EXPECT_EQ(ds.FieldByName("Name")->getAsString(), "Ann");

    mark = rec.Mark();
    ds.setActive(false);
    // Compared without Only, so any further logged call during closing would fail the test.
    EXPECT_EQ(rec.Calls(mark), (std::vector<std::string>{"Close", "PutFiltered(false)", "ClearFilter"}));
}

TEST_F(DataSetTest, OtherUsersDoNotSave) {
    ScopedRecording rec;
    TTarvelDataSet ds;
    ds.setAccessFile(file);
    ds.setAccessUser("explorer");  // the comparison is exact
    ds.setActive(true);
    ASSERT_TRUE(ds.getActive());
    EXPECT_TRUE(Only(rec.Calls(), {"SaveToFile"}).empty());
    // Without filter lines the opening must neither switch the filter nor add to it.
    EXPECT_TRUE(Only(rec.Calls(), {"PutFiltered", "AddFilterLine"}).empty());
}

TEST_F(DataSetTest, ForwardedProperties) {
    TTarvelDataSet ds;
    ds.setAccessFile(file);

    // DataReadOnly is taken only while closed.
    ds.setDataReadOnly(true);
    EXPECT_TRUE(ds.getDataReadOnly());
    EXPECT_TRUE(ds.Engine()->GetDataReadOnly());
    ds.setActive(true);
    // Setting it on an open dataset is ignored without an error, and both the dataset and the
    // engine keep the old value.
    ds.setDataReadOnly(false);
    EXPECT_TRUE(ds.getDataReadOnly());
    EXPECT_TRUE(ds.Engine()->GetDataReadOnly());

    // OrderByDesc asks the engine each time.
    EXPECT_FALSE(ds.getOrderByDesc());
    // Changed directly on the engine, so a value cached in the dataset would show up as stale in
    // the next check.
    ds.Engine()->PutOrderDescending(true);
    EXPECT_TRUE(ds.getOrderByDesc());
    // Descending order puts ID 3 first, so First lands on Cy.
    ds.Engine()->First();
    EXPECT_EQ(ds.FieldByName("Name")->getAsString(), "Cy");
    ds.setOrderByDesc(false);
    EXPECT_FALSE(ds.Engine()->GetOrderDescending());

    EXPECT_FALSE(ds.getDefineFields());
    // Only true starts the fields editor; writing false has to be harmless.
    EXPECT_NO_THROW(ds.setDefineFields(false));
    EXPECT_FALSE(ds.getDefineFields());

    ds.setAccessUser("Ann");
    EXPECT_EQ(ds.Engine()->GetAccessUser(), "Ann");
}

TEST_F(DataSetTest, FilterCommandIsCopiedInOneUpdate) {
    TTarvelDataSet ds;
    TStringList lines;
    lines.Add("Age < 40");
    lines.Add("Name = 'B*'");
    int changes = 0;
    // Counts the change notices. Replacing the list with two lines has to raise one notice, not
    // one per line.
    ds.getFilterCommand()->setOnChange(TNotifyEvent{nullptr, {}, [&](TObject*) { ++changes; }});
    ds.setFilterCommand(&lines);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(ds.getFilterCommand()->getStrings(), lines.getStrings());
    // The dataset copies the lines into its own list, so the caller's list may go away afterwards.
    EXPECT_NE(ds.getFilterCommand(), &lines);

    ds.setAccessFile(file);
    ds.setActive(true);
    // Bob is under 40 and matches the pattern B*. Ann is also under 40 but fails on the name, and
    // Cy fails on both.
    EXPECT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(ds.FieldByName("Name")->getAsString(), "Bob");
    ds.setActive(false);
    // Closing clears the engine's filter; the lines stay for the next open.
    EXPECT_FALSE(ds.Engine()->GetFiltered());
    EXPECT_EQ(ds.getFilterCommand()->Count(), 2);
}

TEST(EngineState, TextsAndStatesMapOneToOne) {
    using brindle::TEngineState;
    // Unknown is left out because it has no text of its own; it is checked at the end.
    const std::pair<TEngineState, QString> cases[] = {
        {TEngineState::InActive, "InActive"}, {TEngineState::Browse, "Browse"}, {TEngineState::Insert, "Insert"},
        {TEngineState::Edit, "Edit"},         {TEngineState::Cancel, "Cancel"},
    };
    for (const auto& [state, text] : cases) {
        EXPECT_EQ(brindle::StateText(state), text);
        // The QString and std::string overloads are both run, so they cannot drift apart.
        EXPECT_EQ(brindle::StateFromText(text), state) << text.toStdString();
        EXPECT_EQ(brindle::StateFromText(text.toStdString()), state) << text.toStdString();
    }
    // Whole texts only, case and blanks included.
    for (const char* other : {"", "browse", "Browse ", "Inactive", "Editing", "Ins"}) {
        EXPECT_EQ(brindle::StateFromText(QString::fromLatin1(other)), TEngineState::Unknown) << other;
        EXPECT_EQ(brindle::StateFromText(std::string(other)), TEngineState::Unknown) << other;
    }
    // Unknown gives the empty text, and the loop above has shown the empty text giving Unknown, so
    // this pair maps both ways too.
    EXPECT_EQ(brindle::StateText(TEngineState::Unknown), QString());
}

TEST_F(DataSetTest, EngineStateFollowsTheStateText) {
    TTarvelDataSet ds;
    ds.setAccessFile(file);
    using brindle::TEngineState;
    // Reads the enum and the text side by side, so each step checks that they agree.
    auto both = [&] { return std::pair{ds.Engine()->State(), ds.Engine()->GetState()}; };
    EXPECT_EQ(both(), std::pair(TEngineState::InActive, QString("InActive")));
    ds.setActive(true);
    EXPECT_EQ(both(), std::pair(TEngineState::Browse, QString("Browse")));
    ds.Engine()->Append();
    EXPECT_EQ(both(), std::pair(TEngineState::Insert, QString("Insert")));
    // Drops the unfinished insert, so that Edit starts on an existing record.
    ds.Engine()->Cancel();
    ds.Engine()->Edit();
    EXPECT_EQ(both(), std::pair(TEngineState::Edit, QString("Edit")));
    ds.Engine()->Cancel();
    EXPECT_EQ(both(), std::pair(TEngineState::Browse, QString("Browse")));
}

TEST_F(DataSetTest, EngineErrorsBecomeFrameworkErrorsWithTheEngineMessage) {
    TTarvelDataSet ds;
    ds.setAccessFile(file);
    ds.setActive(true);

    // A filter line naming no field is refused by the engine while opening.
    TTarvelDataSet bad;
    // A second dataset takes the bad filter, which keeps ds open and untouched for the duplicate
    // key check.
    bad.setAccessFile(file);
    bad.getFilterCommand()->Add("Nope = 1");
    // Written as try and catch because the message is checked as well as the type. FAIL covers the
    // case where nothing is thrown.
    try {
        // Unlike a file that cannot be opened, a refused filter line does reach the caller as an
        // exception.
        bad.setActive(true);
        FAIL() << "no error";
    } catch (const brindle::EEngineError& e) {
        EXPECT_TRUE(e.Message().contains("Nope")) << e.Message().toStdString();
    }

    ds.Append();
    ds.FieldByName("ID")->setAsString("2");  // the key of Bob
    ds.FieldByName("Name")->setAsString("Dup");
    try {
        ds.Post();
        FAIL() << "no error";
    } catch (const fw::Exception& e) {
        EXPECT_TRUE(e.Message().contains("duplicate key")) << e.Message().toStdString();
    }
    // The refused record is still pending and can be abandoned.
    EXPECT_EQ(ds.Engine()->GetState(), "Insert");
    ds.Engine()->Cancel();
    // Still the three original records: the refused one was not stored.
    EXPECT_EQ(ds.RecordCount(), 3);
    EXPECT_THROW(ds.FieldSize("Missing"), brindle::EEngineError);
}

TEST_F(DataSetTest, AddFieldAndSaveToFileCreateNewFiles) {
    TTarvelDataSet ds;
    // No file is set yet; the fields are only being defined. The fourth argument says whether null
    // is allowed, so Code is required and Title is optional.
    EXPECT_TRUE(ds.AddField("Code", 8, true, false, false, nullptr, "", "", ""));
    EXPECT_FALSE(ds.AddField("code", 8, false, true, false, nullptr, "", "", ""));  // duplicate name
    EXPECT_TRUE(ds.AddField("Title", 40, false, true, false, nullptr, "", "", ""));
    // The refused duplicate differed only in case and left the two good fields alone.
    EXPECT_EQ(ds.FieldCount(), 2);
    const QString schema = dir.filePath("Items.SFD");
    ds.SaveToFile(schema);

    TTarvelDataSet fromSchema;
    fromSchema.setSchemaFileName(schema);
    fromSchema.setAccessFile(dir.filePath("Items.XDB"));
    // Items.XDB does not exist yet. Opening creates it from the schema, which is why it has the
    // fields but no records.
    fromSchema.setActive(true);
    ASSERT_TRUE(fromSchema.getActive());
    EXPECT_EQ(fromSchema.FieldName(0), "Code");
    EXPECT_EQ(fromSchema.RecordCount(), 0);
    EXPECT_TRUE(fromSchema.ResetFields() == false);  // refused while open
    fromSchema.Append();
    fromSchema.FieldByName("Code")->setAsString("A1");
    // Title was never set, and Post accepts that because the field allows null.
    EXPECT_TRUE(fromSchema.Post());
    EXPECT_EQ(fromSchema.RecordCount(), 1);
}

// ---- deferred activation

TEST_F(DataSetTest, ActivationReadFromAFormWaitsForTheNextComponent) {
    TComponent form;
    // The loading state imitates a form that is still being read. During that time setActive(true)
    // is only remembered, since properties read later may still change what is to be opened.
    form.SetState(fw::csLoading, true);
    auto* ds = new TTarvelDataSet(&form);
    ds->SetState(fw::csLoading, true);
    ds->setAccessFile(file);
    ds->setActive(true);
    EXPECT_FALSE(ds->getActive());
    EXPECT_TRUE(ds->ActivationPending());

    // Adding another component to the form is what carries out the remembered activation, even
    // before Loaded.
    new TComponent(&form);  // inserted after the dataset
    EXPECT_TRUE(ds->getActive());
    ASSERT_NE(ds->FieldByName("name"), nullptr);
    EXPECT_EQ(ds->FieldByName("name")->getAsString(), "Ann");

    // Loaded arrives when the dataset is already open; it must leave it open and end the pending
    // state.
    ds->Loaded();
    EXPECT_FALSE(ds->ActivationPending());
    EXPECT_TRUE(ds->getActive());
}

TEST_F(DataSetTest, LastComponentOfAFormOpensWhenTheFormIsRead) {
    TComponent form;
    form.SetState(fw::csLoading, true);
    auto* ds = new TTarvelDataSet(&form);
    ds->SetState(fw::csLoading, true);
    ds->setAccessFile(file);
    ds->setActive(true);
    EXPECT_FALSE(ds->getActive());

    // No component follows this one, so the opening has to come from the Loaded calls. The
    // dataset's runs before the form's, and the result is checked after both.
    ds->Loaded();
    form.Loaded();
    EXPECT_TRUE(ds->getActive());
    EXPECT_FALSE(ds->ActivationPending());
    ASSERT_NE(ds->FieldByName("Age"), nullptr);
    EXPECT_EQ(ds->FieldByName("Age")->getAsInteger(), 31);
}

TEST_F(DataSetTest, DeactivationCancelsAPendingActivation) {
    TComponent form;
    form.SetState(fw::csLoading, true);
    auto* ds = new TTarvelDataSet(&form);
    ds->SetState(fw::csLoading, true);
    ds->setAccessFile(file);
    ds->setActive(true);
    ds->setActive(false);
    EXPECT_FALSE(ds->ActivationPending());
    // Both triggers are tried, a new component and then Loaded, and neither may revive the
    // cancelled activation.
    new TComponent(&form);
    ds->Loaded();
    EXPECT_FALSE(ds->getActive());
}

// ---- fields editor action

class FakeFieldsEditor : public tarvel::IFieldsEditor {
public:
    // Kept outside the editor, because the action receives the editor as a unique_ptr and the test
    // still reads the results after it is gone.
    struct Seen {
        std::vector<FieldRow> Rows;
        // Starts at -1 so that a count never set differs from a count of 0, which the open dataset
        // test expects.
        int FieldCount = -1;
        std::vector<bool> Enabled;
        QString Caption;
        int Shown = 0;
        int Cleared = 0;
    };
    // Holds S by reference, so it must outlive the editor. The file and the two flags are the
    // answers given as the user's choice.
    FakeFieldsEditor(Seen& S, QString File, bool Data, bool Schema)
        : s(S), file(std::move(File)), data(Data), schema(Schema) {}

    void ClearResult() override { ++s.Cleared; }
    void ClearFields() override { s.Rows.clear(); }
    void SetFieldCount(int Count) override { s.FieldCount = Count; }
    void AddField(const FieldRow& Row) override { s.Rows.push_back(Row); }
    // Keeps every call in order, as only the last setting counts for the user.
    void SetEditingEnabled(bool Enabled) override { s.Enabled.push_back(Enabled); }
    void SetCountCaption(const QString& Caption) override { s.Caption = Caption; }
    void ShowModal() override { ++s.Shown; }
    QString ChosenFile() const override { return file; }
    bool ChoseDataFile() const override { return data; }
    bool ChoseSchemaFile() const override { return schema; }

private:
    Seen& s;
    QString file;
    bool data, schema;
};

// Installs an editor factory for one scope and puts the earlier one back, so a fake editor does
// not leak into other tests.
class ScopedEditor {
public:
    explicit ScopedEditor(tarvel::FieldsEditorFactory F) : previous(tarvel::SetFieldsEditorFactory(std::move(F))) {}
    ~ScopedEditor() { tarvel::SetFieldsEditorFactory(std::move(previous)); }

private:
    tarvel::FieldsEditorFactory previous;
};

TEST_F(DataSetTest, DefineFieldsShowsTheDefinitionAndTakesTheChosenFile) {
    // Thirty characters long, to go beyond the 20 that the editor row shows.
    const QString longName = "AVeryLongFieldNameOfTwentyFive";
    const QString wide = dir.filePath("Wide.XDB");
    MakeDataFile(wide, {{longName.toStdString(), 12, true, true}, {"Note", 7}}, {});

    struct Case {
        QString schema;  // SchemaFileName beside the data file
        bool editingEnabled;
        QString chosen;
        bool data, schemaKind;
        QString accessAfter, schemaAfter;
    };
    const QString picked = dir.filePath("Picked.SFD");
    // Choosing nothing keeps the data file. Choosing a schema stores it and empties the data file,
    // while choosing a data file replaces the old one. In the second case a schema name is set,
    // though no such file was made, and editing is expected to be off.
    const std::vector<Case> cases = {
        {"", true, "", false, false, wide, ""},
        {dir.filePath("none.SFD"), false, picked, false, true, "", picked},
        {"", true, file, true, false, file, ""},
    };
    for (const Case& c : cases) {
        FakeFieldsEditor::Seen seen;
        // The factory refers to seen and c. Being declared after seen, the scope object removes
        // the factory before seen is destroyed.
        ScopedEditor scoped([&] { return std::make_unique<FakeFieldsEditor>(seen, c.chosen, c.data, c.schemaKind); });
        TTarvelDataSet ds;
        ds.setAccessFile(wide);
        ds.setSchemaFileName(c.schema);
        // Works as a button: setting true runs the editor at once, and the property reads false
        // again afterwards.
        ds.setDefineFields(true);
        EXPECT_FALSE(ds.getDefineFields());
        EXPECT_FALSE(ds.getActive());
        EXPECT_EQ(seen.Cleared, 1);
        EXPECT_EQ(seen.Shown, 1);
        EXPECT_EQ(seen.FieldCount, 2);
        ASSERT_EQ(seen.Rows.size(), 2u);
        // The row gets only the first 20 characters, "AVeryLongFieldNameOf".
        EXPECT_EQ(seen.Rows[0].Name, longName.left(20));
        EXPECT_EQ(seen.Rows[0].DataType, "VARCHAR");
        EXPECT_EQ(seen.Rows[0].Size, 12);
        EXPECT_TRUE(seen.Rows[0].IsKey);
        EXPECT_FALSE(seen.Rows[0].CanNull);
        EXPECT_TRUE(seen.Rows[1].CanNull);
        // Must be fatal, because back() on an empty vector is undefined.
        ASSERT_FALSE(seen.Enabled.empty());
        EXPECT_EQ(seen.Enabled.back(), c.editingEnabled);
        EXPECT_EQ(seen.Caption, "Field Count : 2");
        EXPECT_EQ(ds.getAccessFile(), c.accessAfter);
        EXPECT_EQ(ds.getSchemaFileName(), c.schemaAfter);
    }
}

TEST_F(DataSetTest, DefineFieldsOnAnOpenDatasetShowsNoFields) {
    FakeFieldsEditor::Seen seen;
    ScopedEditor scoped([&] { return std::make_unique<FakeFieldsEditor>(seen, "", false, false); });
    TTarvelDataSet ds;
    ds.setAccessFile(file);
    // With the dataset open, the editor still appears but gets no fields, and the dataset stays
    // open with the same file.
    ds.setActive(true);
    ds.DefineFieldsAction();
    EXPECT_EQ(seen.FieldCount, 0);
    EXPECT_TRUE(seen.Rows.empty());
    EXPECT_EQ(seen.Caption, "Field Count : 0");
    EXPECT_EQ(seen.Shown, 1);
    EXPECT_TRUE(ds.getActive());
    EXPECT_EQ(ds.getAccessFile(), file);
}

TEST_F(DataSetTest, DefineFieldsThatCannotReadTheDefinitionShowsNothing) {
    const QString notData = dir.filePath("bad.XDB");
    QFile f(notData);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("garbage");
    f.close();
    FakeFieldsEditor::Seen seen;
    ScopedEditor scoped([&] { return std::make_unique<FakeFieldsEditor>(seen, "", false, false); });
    TTarvelDataSet ds;
    ds.setAccessFile(notData);
    ds.setSchemaFileName(notData);  // exists, but is no schema: the load fails
    EXPECT_NO_THROW(ds.setDefineFields(true));
    // The failure ends the action before the editor is shown, without an exception and without
    // changing the file name.
    EXPECT_EQ(seen.Shown, 0);
    EXPECT_EQ(ds.getAccessFile(), notData);
}

TEST_F(DataSetTest, DefineFieldsWithoutAnEditorIsAnError) {
    // With no factory there is no editor to create, and this case is reported by an exception,
    // unlike an unreadable definition.
    ScopedEditor scoped(nullptr);
    TTarvelDataSet ds;
    EXPECT_THROW(ds.setDefineFields(true), fw::Exception);
}

}  // namespace

// A dataset on a table of the test server takes in another user's save as soon
// as its notice arrives, from the event loop alone.
// Other users' saves to the data file (an insert, then an edit) reach an idle
// dataset through the file notification on the write-ahead log.
TEST_F(DataSetTest, FollowsAnotherUsersSaveToTheFileFromTheEventLoop) {
    // Qt allows one application object per process, so one is made only if none exists. It is
    // declared before the viewer and so outlives it.
    std::unique_ptr<QCoreApplication> app;
    int argc = 1;
    char name[] = "test_filedata";
    char* argv[] = {name, nullptr};
    if (!qApp) app = std::make_unique<QCoreApplication>(argc, argv);
    TTarvelDataSet viewer(nullptr);
    viewer.setAccessFile(file);
    viewer.setActive(true);
    ASSERT_TRUE(viewer.getActive());
    // A separate engine on the same file plays the other user, so the viewer's dataset is not
    // involved in the saves.
    auto other = rs::CreateFileDataSet();
    other->PutAccessFile(file.toStdString());
    other->Open();
    ASSERT_TRUE(other->IsActive()) << other->GetLastError();
    auto waitFor = [&](const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // WaitForMoreEvents blocks until an event comes. Without this timer a notice that never
        // arrives would hang the test, because the ten second deadline would not be looked at
        // again.
        QTimer wake;  // lets the loop look at the clock; it reads nothing
        wake.start(100);
        while (!done() && std::chrono::steady_clock::now() < deadline)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // Asked once more, so a change that came in with the last events still counts after the
        // deadline.
        return done();
    };
    other->Append();
    other->SetFieldValue("ID", "4");
    other->SetFieldValue("Name", "Dee");
    ASSERT_TRUE(other->Post());
    EXPECT_TRUE(waitFor([&] { return viewer.RecordCount() == 4; }));
    // Goes to Ann, the record the viewer has stood on since it opened, so the edit has to show in
    // the viewer's own field.
    other->First();
    other->Edit();
    other->SetFieldValue("Name", "Annie");
    ASSERT_TRUE(other->Post());
    TWarpField* nameField = viewer.FieldByName(QStringLiteral("Name"));
    EXPECT_TRUE(waitFor([&] { return nameField->getAsString() == QStringLiteral("Annie"); }));
}

TEST(ServerDataSetTest, FollowsAnotherUsersSaveFromTheEventLoop) {
    const QByteArray socketDir = qgetenv("RS_PG_SOCKET_DIR");
    // A missing setting fails the test instead of skipping it.
    ASSERT_FALSE(socketDir.isEmpty()) << "RS_PG_SOCKET_DIR is not set: run the tests with ctest";
    std::unique_ptr<QCoreApplication> app;
    int argc = 1;
    char name[] = "test_filedata";
    char* argv[] = {name, nullptr};
    if (!qApp) app = std::make_unique<QCoreApplication>(argc, argv);
    // The process id and a clock count make the table name unique to a run, so an earlier run's
    // rows cannot be in it. Each arg call fills the lowest placeholder left: directory, process
    // id, clock.
    const QString uri = QStringLiteral("postgresql:///rstest?host=%1&user=rs&table=tarvel_%2_%3")
                            .arg(QString::fromLocal8Bit(socketDir))
                            .arg(QCoreApplication::applicationPid())
                            .arg(std::chrono::steady_clock::now().time_since_epoch().count());

    TTarvelDataSet viewer(nullptr);
    // The table is new, so the viewer has to define the fields before it opens.
    ASSERT_TRUE(viewer.AddField("ID", 10, true, false, false, nullptr, "", "", ""));
    ASSERT_TRUE(viewer.AddField("Name", 30, false, true, false, nullptr, "", "", ""));
    viewer.setAccessFile(uri);
    viewer.setActive(true);
    ASSERT_TRUE(viewer.getActive()) << viewer.Engine()->GetLastError().toStdString();

    auto other = rs::CreateFileDataSet();
    // Defines no fields and therefore relies on the viewer having opened the table first.
    other->PutAccessFile(uri.toStdString());
    other->Open();
    ASSERT_TRUE(other->IsActive()) << other->GetLastError();
    other->Append();
    other->SetFieldValue("ID", "1");
    other->SetFieldValue("Name", "Ann");
    ASSERT_TRUE(other->Post());

    // Nothing asks the viewer's engine: the save arrives as a notice.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    QTimer wake;  // lets the loop look at the clock
    wake.start(100);
    // Ends with the first record or at the deadline, so a lost notice shows up as a wrong count
    // below and not as a hang.
    while (viewer.RecordCount() == 0 && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_EQ(viewer.RecordCount(), 1);
    // The viewer opened on an empty table, so this also shows that it moved onto the new record.
    EXPECT_EQ(viewer.FieldByName(QStringLiteral("Name"))->getAsString(), QStringLiteral("Ann"));
}
