// The fields editor, opened from a dataset's DefineFields action and driven
// through its controls, with the file dialogs scripted: the field table and its
// controls, loading, saving schemas, creating data files, and handing a chosen
// file back to the dataset.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>

#include "EditorsFixture.h"
#include "editors/UStdFdEditor.h"
#include "filedata/UTarvelDataSet.h"
#include "recordstore/IFileDataSet.h"
#include "tests/filedata/FileDataSupport.h"

using namespace edtest;
using testsupport::FieldSpec;
using testsupport::MakeDataFile;

namespace {

// The common form in which the tests compare field definitions, whichever side they come from: the
// dialog's own table (Table), a schema file (SchemaFields) or a data file (ReadDataFile). The
// defaulted equality compares name, size and both flags, so a mismatch in one of them fails the
// comparison. CanNull has the opposite sense to the engine's notNull, and the readers below invert
// it.
struct Field {
    QString Name;
    qint64 Size;
    bool Key;
    bool CanNull;
    bool operator==(const Field&) const = default;
};

// GoogleTest finds this by argument-dependent lookup when an expectation fails, so it has to stay
// in the namespace of Field. A required key prints as {Code 6 key not-null}.
void PrintTo(const Field& F, std::ostream* Os) {
    *Os << '{' << F.Name.toStdString() << ' ' << F.Size << (F.Key ? " key" : "") << (F.CanNull ? " null" : " not-null")
        << '}';
}

// Reads the dialog's definitions, not its list box. Items gives the visible names, and the tests
// check both because the two have to stay in step when fields are added, moved or removed.
std::vector<Field> Table(const TfFdEditor* D) {
    std::vector<Field> out;
    for (const auto& r : D->FieldTable()) out.push_back({r.Name, r.Size, r.IsKey, r.CanNull});
    return out;
}

QStringList Items(const TListBox* L) { return L->getItems()->getStrings(); }

// The user types Text into an empty edit, key by key: the edit's length limit holds.
void TypeKeys(TEdit* Edit, const QString& Text) {
    auto* w = qobject_cast<QLineEdit*>(Edit->Handle());
    // insert() puts text at the cursor and keeps what is already there, so the edit is emptied
    // first.
    w->clear();
    w->insert(Text);
}

// The user clicks item Index of a list.
void Pick(TListBox* List, int Index) {
    auto* w = qobject_cast<QListWidget*>(List->Handle());
    // Qt reports a row change only when the current row differs, so picking the row that is
    // already current raises no new selection. A test that needs a fresh selection has to pick
    // another row first.
    w->setCurrentRow(Index);
}

// Defines one field through the controls and adds it.
void AddField(TfFdEditor* D, const QString& Name, const QString& Size, bool Key = false, bool NotNull = false) {
    TypeKeys(D->Edit1, Name);
    Type(D->Edit2, Size);
    // A click toggles the box, so it is clicked only when its state differs from the wanted one.
    if (D->CheckBox1->getChecked() != Key) Click(D->CheckBox1);
    // This must follow the key box, because clicking that box also moves the NULL option. With Key
    // true and NotNull false, the click selects item 1 and this line puts it back to 0, giving a
    // key that may be empty.
    Choose(D->RadioGroup1, NotNull ? 1 : 0);
    Click(D->Button2);
}

// The fields of a schema file, read by the record store.
std::vector<Field> SchemaFields(const QString& File) {
    // A fresh engine reads the file back, so the result shows what was written and not what the
    // dialog still holds in memory.
    auto engine = rs::CreateFileDataSet();
    engine->LoadSchemaFile(File.toStdString());
    std::vector<Field> out;
    for (int i = 0; i < engine->GetFieldCount(); ++i) {
        const rs::FieldDef d = engine->GetFieldDef(i);
        // The engine stores notNull while Field stores CanNull, hence the negation.
        out.push_back({QString::fromStdString(d.name), d.size, d.isKey, !d.notNull});
    }
    return out;
}

// A data file's fields and records, read by the record store.
struct DataFileContent {
    std::vector<Field> Fields;
    // One entry per record, each with its values as text in the order of Fields.
    std::vector<QStringList> Records;
};
DataFileContent ReadDataFile(const QString& File) {
    auto engine = rs::CreateFileDataSet();
    engine->PutAccessFile(File.toStdString());
    // Set before Open, so that the file under test is opened for reading and the check itself does
    // not edit it.
    engine->PutDataReadOnly(true);
    engine->Open();
    // A failed Open is noticed here through IsActive. Throwing with the engine's own message fails
    // the test with the reason, where going on would compare empty lists.
    if (!engine->IsActive())
        throw std::runtime_error("cannot open " + File.toStdString() + ": " + engine->GetLastError());
    DataFileContent c;
    for (int i = 0; i < engine->GetFieldCount(); ++i) {
        const rs::FieldDef d = engine->GetFieldDef(i);
        c.Fields.push_back({QString::fromStdString(d.name), d.size, d.isKey, !d.notNull});
    }
    engine->First();
    // The loop is driven by the record count, so First before it and Next at the end of each pass
    // keep the cursor in step. A file without records gives an empty Records.
    for (std::int64_t r = 0; r < engine->GetRecordCount(); ++r) {
        QStringList values;
        for (const Field& f : c.Fields)
            values << QString::fromStdString(engine->GetFieldValue(f.Name.toStdString()).AsString());
        c.Records.push_back(values);
        engine->Next();
    }
    engine->Close();
    return c;
}

// Searches the service's log of what was asked, so it can also prove that a dialog was not shown.
bool Asked(const fw::ScriptedDialogService& S, const char* Kind) {
    return std::any_of(S.Asks().begin(), S.Asks().end(), [&](const fw::DialogAsk& a) { return a.Kind == Kind; });
}
// Gives the text of the first error shown, or an empty string when there was none. Tests use the
// empty result to mean that no error appeared.
QString ErrorText(const fw::ScriptedDialogService& S) {
    for (const fw::DialogAsk& a : S.Asks())
        if (a.Kind == "ShowError") return a.Text;
    return {};
}

// Each test gets its own fixture object, and so a new empty folder and a new dataset. Tests can
// therefore reuse names such as cars.XDB without seeing each other's files.
class FieldsEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureRegistered();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // its folder.
        ASSERT_TRUE(dir.isValid());
    }

    // Runs the dataset's DefineFields action; Script drives the dialog it
    // opens, Answers are the answers to what the dialog asks in turn.
    fw::ScriptedDialogService& Define(fw::ScriptedDialogs& Dialogs, std::function<void(TfFdEditor*)> Script,
                                      std::function<void(fw::ScriptedDialogService&)> Answers = {}) {
        // The editor is the first dialog to appear, so its handler is queued before the answers
        // for the file dialogs and messages that the editor raises in turn.
        AnswerDialog(*Dialogs, [Script](TForm* F) {
            auto* d = qobject_cast<TfFdEditor*>(F);
            // A failed ASSERT returns from this lambda, so Script never runs on a form of another
            // class.
            ASSERT_NE(d, nullptr) << "the dataset opened " << F->ClassName();
            Script(d);
        });
        // Answers may be left out, and calling an empty std::function would throw.
        if (Answers) Answers(*Dialogs);
        // Setting the property runs the dialog and the whole script before it returns, which is
        // why the checks below can look at the outcome at once. The property works as a trigger
        // and reads false again afterwards.
        ds.setDefineFields(true);
        EXPECT_FALSE(ds.getDefineFields());
        // An answer left over means that a dialog the test expected never came up.
        EXPECT_EQ(Dialogs->Pending(), 0) << "every scripted answer was used";
        EXPECT_EQ(Dialogs->Failures(), QStringList());
        return *Dialogs;
    }

    // Hidden files are included so that a leftover file with a dot name would also show up in the
    // comparison.
    QStringList FilesInDir() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir dir;
    // Declared after dir, so it is destroyed first and the dataset is gone before its folder is
    // deleted.
    TTarvelDataSet ds;
};

}  // namespace

// Pins the properties the form has when it opens for a dataset with no files set. Later tests rely
// on several of them, such as the *.XDB mask, the limit of 20 characters and the NULL option being
// item 0.
TEST_F(FieldsEditorTest, TheStoredFormAsDesigned) {
    fw::ScriptedDialogs dialogs;
    Define(dialogs, [](TfFdEditor* d) {
        EXPECT_EQ(d->getCaption(), "Fields Editor ( TarvelDB Suit  V.1.2.1 )");
        EXPECT_EQ(d->ClientWidth(), 715);
        EXPECT_EQ(d->ClientHeight(), 355);
        EXPECT_EQ(d->getBorderStyle(), bsDialog);
        EXPECT_EQ(d->getPosition(), poDesktopCenter);
        EXPECT_EQ(d->GroupBox1->getAlign(), alLeft);
        EXPECT_EQ(d->GroupBox1->getWidth(), 181);
        EXPECT_EQ(d->GroupBox1->getCaption(), "Directories");
        // The browser controls form a chain: the drive box points to the directory list, and the
        // directory list to the file list. This is what lets the other tests call setDirectory and
        // then pick straight from FileListBox1.
        EXPECT_EQ(d->DriveComboBox1->getDirList(), d->DirectoryListBox1);
        EXPECT_EQ(d->DirectoryListBox1->getFileList(), d->FileListBox1);
        EXPECT_EQ(d->GroupBox2->getAlign(), alBottom);
        EXPECT_EQ(Items(d->fdList), QStringList());
        EXPECT_EQ(d->RadioGroup2->getItems()->getStrings(), QStringList({"Data File", "Schema File"}));
        EXPECT_EQ(d->RadioGroup2->getItemIndex(), 0);
        EXPECT_EQ(d->RadioGroup2->getColumns(), 2);
        EXPECT_EQ(d->FileListBox1->getMask(), "*.XDB");
        EXPECT_EQ(d->Button8->getCaption(), "Use Selected File To DataSet");
        EXPECT_EQ(d->Panel1->getAlign(), alClient);
        EXPECT_EQ(d->Panel1->getBevelOuter(), bvNone);
        EXPECT_EQ(d->GroupBox3->getWidth(), 221);
        EXPECT_EQ(d->GroupBox3->getCaption(), "Fields List");
        EXPECT_EQ(d->Panel2->getColor(), 15310221u);
        EXPECT_EQ(d->Panel2->getBevelOuter(), bvLowered);
        EXPECT_EQ(d->Panel2->getAlignment(), taLeftJustify);
        // The caption has no leading space when the dialog opens. After fields are added, removed
        // or loaded it reads " Field Count : 3", with a space, and the tests compare both forms
        // exactly.
        EXPECT_EQ(d->Panel2->getCaption(), "Field Count : 0");
        EXPECT_EQ(d->SpeedButton1->getNumGlyphs(), 2);
        EXPECT_FALSE(d->SpeedButton1->getGlyph()->Empty());
        const std::pair<TButton*, const char*> captions[] = {{d->Button1, "Load Data File"},
                                                             {d->Button4, "Load Schema File"},
                                                             {d->Button5, "Remove"},
                                                             {d->Button7, "Save Schema"},
                                                             {d->Button6, "Create *.XDB / Data File "},
                                                             {d->Button9, "<-- Update Field Properties"},
                                                             {d->Button2, "<-- Add New Field "},
                                                             {d->Button3, "Close"}};
        for (const auto& [button, caption] : captions) EXPECT_EQ(button->getCaption(), caption);
        EXPECT_EQ(d->Label1->getCaption(), "Field Properties");
        EXPECT_EQ(d->Label1->getFont()->getColor(), clMaroon);
        EXPECT_EQ(d->Label4->getCaption(), "( 20 characters )");
        EXPECT_EQ(d->Edit1->getMaxLength(), 20);
        EXPECT_EQ(d->ComboBox1->getItems()->getStrings(), QStringList({"VARCHAR"}));
        EXPECT_EQ(d->ComboBox1->getText(), "VARCHAR");
        EXPECT_EQ(d->Edit2->getText(), "1");
        EXPECT_EQ(d->UpDown1->getAssociate(), d->Edit2);
        EXPECT_EQ(d->UpDown1->getMin(), 1);
        // This bounds the up-down control but not the text typed beside it: another test enters
        // 4000 and gets a field of size 4000.
        EXPECT_EQ(d->UpDown1->getMax(), 2048);
        EXPECT_EQ(d->UpDown1->getPosition(), 1);
        EXPECT_EQ(d->RadioGroup1->getItems()->getStrings(), QStringList({"NULL", "NOT NULL"}));
        EXPECT_EQ(d->RadioGroup1->getItemIndex(), 0);
        EXPECT_FALSE(d->CheckBox1->getChecked());
        // Opened for a dataset without files, every editing button is on.
        for (TControl* c : std::initializer_list<TControl*>{d->SpeedButton1, d->SpeedButton2, d->Button1, d->Button2,
                                                            d->Button4, d->Button5})
            EXPECT_TRUE(c->getEnabled()) << c->getName().toStdString();
    });
}

// Opening the dialog over a dataset's file, painting it and using its browser
// sends nothing to Qt's message log.
TEST_F(FieldsEditorTest, OpeningAndBrowsingLogsNoQtMessages) {
    // qInstallMessageHandler takes a plain function pointer, so the handler cannot capture the
    // local list. The static pointer is its way to reach it.
    static QStringList* logged = nullptr;
    QStringList messages;
    logged = &messages;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType Type, const QMessageLogContext&, const QString& Text) {
            // Debug output is ignored; warnings, information and errors are collected and fail the
            // test.
            if (Type != QtDebugMsg && logged) *logged << Text;
        });
    const QString data = dir.filePath("cars.XDB");
    MakeDataFile(data, {{"Code", 6, true, true}, {"Name", 30}}, {});
    ds.setAccessFile(data);
    fw::ScriptedDialogs dialogs;
    Define(dialogs, [&](TfFdEditor* d) {
        // Lets the pending show and paint events run while the handler is installed, so that their
        // messages are caught too.
        QApplication::processEvents();
        d->RenderToImage();
        d->DirectoryListBox1->setDirectory(dir.path());
        Choose(d->RadioGroup2, 1);
        // Switching back restores the data file mask, so cars.XDB is again item 0 for the pick
        // that follows.
        Choose(d->RadioGroup2, 0);
        Pick(d->FileListBox1, 0);
        Pick(d->fdList, 1);
        QApplication::processEvents();
        Click(d->Button3);
    });
    // The earlier handler is put back before the pointer is cleared and before messages goes out
    // of scope, so no later message can reach a list that no longer exists.
    qInstallMessageHandler(previous);
    logged = nullptr;
    EXPECT_EQ(messages, QStringList());
}

TEST_F(FieldsEditorTest, KeyFlagChoosesNotNullAndSelectingAFieldShowsItsOwnOption) {
    fw::ScriptedDialogs dialogs;
    Define(dialogs, [](TfFdEditor* d) {
        // Ticking the key box selects NOT NULL and unticking it goes back to NULL. This is only a
        // default, as the first field added below shows by overriding it.
        Click(d->CheckBox1);
        EXPECT_EQ(d->RadioGroup1->getItemIndex(), 1) << "a key field defaults to NOT NULL";
        Click(d->CheckBox1);
        EXPECT_EQ(d->RadioGroup1->getItemIndex(), 0);

        AddField(d, "Code", "6", true, false);  // a key that may be empty: accepted as entered
        EXPECT_FALSE(d->CheckBox1->getChecked()) << "adding clears the key flag";
        EXPECT_EQ(d->RadioGroup1->getItemIndex(), 0);
        AddField(d, "Plate", "8", true, true);
        AddField(d, "Name", "20");
        EXPECT_EQ(Table(d),
                  (std::vector<Field>{{"Code", 6, true, true}, {"Plate", 8, true, false}, {"Name", 20, false, true}}));
        EXPECT_EQ(d->Panel2->getCaption(), " Field Count : 3");

        struct Case {
            int Index;
            const char* Name;
            const char* Size;
            bool Key;
            // The expected item of RadioGroup1: 0 for NULL, 1 for NOT NULL.
            int Option;
        };
        // The order makes the flags change between picks. Code is the telling case: showing it
        // ticks the key box, which by itself would select NOT NULL, yet the field's own NULL
        // option has to appear. Plate comes after Name, so its key flag and NOT NULL cannot be
        // left over from the previous field.
        for (const Case c :
             {Case{0, "Code", "6", true, 0}, Case{2, "Name", "20", false, 0}, Case{1, "Plate", "8", true, 1}}) {
            Pick(d->fdList, c.Index);
            EXPECT_EQ(d->Edit1->getText(), c.Name);
            EXPECT_EQ(d->Edit2->getText(), c.Size);
            EXPECT_EQ(d->CheckBox1->getChecked(), c.Key) << c.Name;
            EXPECT_EQ(d->RadioGroup1->getItemIndex(), c.Option) << c.Name;
            EXPECT_TRUE(d->Button5->getEnabled());
        }
    });
}

TEST_F(FieldsEditorTest, SizesAndNamesAsTheControlsGiveThem) {
    fw::ScriptedDialogs dialogs;
    Define(dialogs, [](TfFdEditor* d) {
        // Pairs of typed text and the size stored for it. Spaces around a number are ignored, text
        // that is not a whole number ("abc", an empty edit, "3x") becomes 5, and 4000 is taken
        // although the up-down control ends at 2048.
        const std::pair<const char*, qint64> sizes[] = {{"12", 12}, {" 7 ", 7}, {"abc", 5},
                                                        {"", 5},    {"3x", 5},  {"4000", 4000}};
        // The names are built from the expected size, so F5 is added three times. Adding accepts
        // duplicates; they are refused when a data file is to be created.
        for (const auto& [text, size] : sizes) AddField(d, QStringLiteral("F%1").arg(size), text);
        std::vector<qint64> got;
        for (const Field& f : Table(d)) got.push_back(f.Size);
        EXPECT_EQ(got, (std::vector<qint64>{12, 7, 5, 5, 5, 4000}));

        // Of the 26 letters the edit keeps the first 20, A to T, and both the list and the table
        // receive that shortened name.
        TypeKeys(d->Edit1, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
        EXPECT_EQ(d->Edit1->getText(), "ABCDEFGHIJKLMNOPQRST") << "a name longer than 20 cannot be typed";
        Click(d->Button2);
        EXPECT_EQ(Items(d->fdList).last(), "ABCDEFGHIJKLMNOPQRST");
        EXPECT_EQ(Table(d).back().Name, "ABCDEFGHIJKLMNOPQRST");
    });
}

TEST_F(FieldsEditorTest, UpdateFindsTheFieldByTheNameItWasSelectedWith) {
    fw::ScriptedDialogs dialogs;
    Define(dialogs, [](TfFdEditor* d) {
        AddField(d, "Code", "6");
        AddField(d, "Name", "20");
        // Selecting makes the editor remember "Code" as the name to look for. Typing another name
        // afterwards changes what will be stored, not which field is looked up.
        Pick(d->fdList, 0);
        TypeKeys(d->Edit1, "CarCode");
        Type(d->Edit2, "9");
        Click(d->CheckBox1);
        Click(d->Button9);
        EXPECT_EQ(Items(d->fdList), QStringList({"CarCode", "Name"}));
        // The last flag is false because ticking the key box also moved the option to NOT NULL
        // before the update.
        EXPECT_EQ(Table(d)[0], (Field{"CarCode", 9, true, false}));

        // Still remembering "Code", a second update finds nothing to change.
        TypeKeys(d->Edit1, "Other");
        // The list now holds "CarCode", so the remembered "Code" matches nothing and "Other" is
        // not stored.
        Click(d->Button9);
        EXPECT_EQ(Items(d->fdList), QStringList({"CarCode", "Name"}));
        // Selected anew, it is found under its new name (letter case ignored).
        Pick(d->fdList, 1);
        // The pick of row 1 just before makes this a real change of row, which renews the
        // remembered name.
        Pick(d->fdList, 0);
        // The remembered name is kept in the hint of Edit1. Overwriting it in capitals shows that
        // "CARCODE" still finds "CarCode".
        d->Edit1->setHint("CARCODE");
        Type(d->Edit2, "11");
        Click(d->Button9);
        EXPECT_EQ(Table(d)[0].Size, 11);
        // An empty name updates nothing.
        TypeKeys(d->Edit1, "  ");
        // The hint still matches a field here, so it is the blank name alone that stops the
        // update. Two spaces count as empty.
        Click(d->Button9);
        EXPECT_EQ(Items(d->fdList), QStringList({"CarCode", "Name"}));
    });
}

TEST_F(FieldsEditorTest, RemovingTheSecondOfThreeFieldsKeepsTheOthersInOrder) {
    const QString schema = dir.filePath("cars.SFD");
    fw::ScriptedDialogs dialogs;
    Define(
        dialogs,
        [](TfFdEditor* d) {
            AddField(d, "Code", "6", true, true);
            AddField(d, "Color", "10");
            AddField(d, "Name", "20");
            // The middle field is removed so that an error in shifting the later entries would
            // show up in the names or the table.
            Pick(d->fdList, 1);
            Click(d->Button5);
            EXPECT_EQ(Items(d->fdList), QStringList({"Code", "Name"}));
            EXPECT_EQ(Table(d), (std::vector<Field>{{"Code", 6, true, false}, {"Name", 20, false, true}}));
            EXPECT_EQ(d->Panel2->getCaption(), " Field Count : 2");
            // Removal leaves no field selected, so the Remove button goes off until another field
            // is picked.
            EXPECT_FALSE(d->Button5->getEnabled());
            Click(d->Button7);
        },
        [&](fw::ScriptedDialogService& s) { s.AnswerFile(dir.filePath("cars")); });
    // Entry 0 of the log is the editor's own ShowModal, so the first dialog that the editor raises
    // is entry 1.
    EXPECT_EQ(dialogs->Asks()[1].Kind, "SaveDialog");
    EXPECT_EQ(dialogs->Asks()[1].Text, "Schema Data File(*.SFD)|*.SFD");
    // The scripted answer was "cars" without an extension, yet the file is found as cars.SFD, so
    // saving adds the extension.
    EXPECT_EQ(SchemaFields(schema), (std::vector<Field>{{"Code", 6, true, false}, {"Name", 20, false, true}}));
}

TEST_F(FieldsEditorTest, MovingFieldsUpAndDownMovesTheirDefinitions) {
    fw::ScriptedDialogs dialogs;
    Define(dialogs, [](TfFdEditor* d) {
        AddField(d, "A", "1");
        AddField(d, "B", "2");
        AddField(d, "C", "3");
        Pick(d->fdList, 2);
        // The selection travels with the field: C goes from index 2 to 1 and stays selected, so a
        // repeated click keeps moving the same field.
        Click(d->SpeedButton1);
        EXPECT_EQ(Items(d->fdList), QStringList({"A", "C", "B"}));
        EXPECT_EQ(d->fdList->getItemIndex(), 1);
        Click(d->SpeedButton1);
        Click(d->SpeedButton1);  // at the top: nothing moves
        EXPECT_EQ(Items(d->fdList), QStringList({"C", "A", "B"}));
        EXPECT_EQ(d->fdList->getItemIndex(), 0);
        Click(d->SpeedButton2);
        Click(d->SpeedButton2);
        // C went from 0 to 1 to 2 with the two clicks before; at the last index this one changes
        // neither the order nor the selection.
        Click(d->SpeedButton2);  // at the bottom: nothing moves
        EXPECT_EQ(Items(d->fdList), QStringList({"A", "B", "C"}));
        EXPECT_EQ(d->fdList->getItemIndex(), 2);
        std::vector<qint64> sizes;
        for (const Field& f : Table(d)) sizes.push_back(f.Size);
        // The sizes 1, 2 and 3 mark A, B and C, so this shows that the definitions moved along
        // with the names in the list.
        EXPECT_EQ(sizes, (std::vector<qint64>{1, 2, 3}));
    });
}

TEST_F(FieldsEditorTest, AnEmptyFieldListShowsNoFileDialog) {
    fw::ScriptedDialogs dialogs;
    Define(dialogs, [](TfFdEditor* d) {
        Click(d->Button7);
        Click(d->Button6);
    });
    // The one entry is the editor's own ShowModal. Saving a schema and creating a data file both
    // stop before asking for a file name when there are no fields.
    ASSERT_EQ(dialogs->Asks().size(), 1u);
    EXPECT_EQ(dialogs->Asks()[0].Kind, "ShowModal");
    EXPECT_EQ(FilesInDir(), QStringList());
}

TEST_F(FieldsEditorTest, ACreatedDataFileHoldsOneRecordOfStars) {
    fw::ScriptedDialogs dialogs;
    Define(
        dialogs,
        [](TfFdEditor* d) {
            AddField(d, "Code", "6", true, true);
            // A name outside ASCII checks that the text survives the way through the engine's
            // UTF-8 strings and back.
            AddField(d, "車種", "20");
            AddField(d, "Price", "9");
            Click(d->Button6);
            EXPECT_EQ(Items(d->fdList), QStringList({"Code", "車種", "Price"})) << "the list stays";
        },
        [&](fw::ScriptedDialogService& s) { s.AnswerFile(dir.filePath("cars")); });
    // Fatal, because the lines below index entries 1 and 2.
    ASSERT_GE(dialogs->Asks().size(), 3u);
    EXPECT_EQ(dialogs->Asks()[1].Kind, "SaveDialog");
    EXPECT_EQ(dialogs->Asks()[1].Text, "Data File(*.XDB)|*.XDB");
    EXPECT_EQ(dialogs->Asks()[2].Kind, "ShowMessage");
    EXPECT_EQ(dialogs->Asks()[2].Text, "Creating '*.XDB' file is success!!");
    EXPECT_EQ(FilesInDir(), QStringList({"cars.XDB"})) << "nothing else is left beside it";
    const DataFileContent c = ReadDataFile(dir.filePath("cars.XDB"));
    EXPECT_EQ(c.Fields,
              (std::vector<Field>{{"Code", 6, true, false}, {"車種", 20, false, true}, {"Price", 9, false, true}}));
    // One star per field, whatever the field's size.
    EXPECT_EQ(c.Records, (std::vector<QStringList>{{"*", "*", "*"}}));
}

// A file written from the dialog into the folder its browser shows is listed
// there at once, ready to be chosen.
TEST_F(FieldsEditorTest, AFileWrittenIntoTheBrowsedFolderIsListedAtOnce) {
    struct Case {
        const char* Name;
        int Kind;  // RadioGroup2
        // A pointer to member, because each round opens a new dialog and the button exists only
        // once that dialog does.
        TButton* TfFdEditor::*Button;
        const char* File;
    };
    for (const Case& c : {Case{"data file", 0, &TfFdEditor::Button6, "cars.XDB"},
                          Case{"schema file", 1, &TfFdEditor::Button7, "cars.SFD"}}) {
        fw::ScriptedDialogs dialogs;
        Define(
            dialogs,
            [&](TfFdEditor* d) {
                d->DirectoryListBox1->setDirectory(dir.path());
                Choose(d->RadioGroup2, c.Kind);
                AddField(d, "Code", "6", true, true);
                // In the second round cars.XDB from the first is already in the folder, but the
                // *.SFD mask hides it, so the list starts empty both times.
                EXPECT_EQ(Items(d->FileListBox1), QStringList()) << c.Name;
                Click(d->*c.Button);
                // No refresh or change of folder comes between the click and this check, so the
                // editor itself has to update the file list after writing.
                EXPECT_EQ(Items(d->FileListBox1), QStringList({c.File})) << c.Name;
                Pick(d->FileListBox1, 0);
                EXPECT_EQ(d->FileListBox1->getFileName(), dir.filePath(c.File)) << c.Name;
                Click(d->Button3);
            },
            [&](fw::ScriptedDialogService& s) { s.AnswerFile(dir.filePath("cars")); });
    }
}

TEST_F(FieldsEditorTest, DefinitionsTheEngineRefusesShowItsErrorAndLeaveNoFile) {
    struct Case {
        const char* Name;
        std::vector<std::pair<QString, QString>> Fields;  // name, size
        QString Target;                                   // empty: no file dialog is expected
    };
    // In the first three cases the definitions are refused before a file name is asked for, so
    // Target stays empty. The first also shows that names differing only in letter case, Code and
    // CODE, count as duplicates. The last has valid fields and fails only when the file is
    // written.
    const Case cases[] = {
        {"duplicate name", {{"Code", "6"}, {"CODE", "6"}}, {}},
        {"empty name", {{"Code", "6"}, {"", "6"}}, {}},
        {"size 0", {{"Code", "0"}}, {}},
        {"into a missing folder", {{"Code", "6"}}, dir.filePath("missing/cars.XDB")},
    };
    for (const Case& c : cases) {
        fw::ScriptedDialogs dialogs;
        // Filled inside the script, since the list can be read only while the dialog is open.
        QStringList listAfter;
        Define(
            dialogs,
            [&](TfFdEditor* d) {
                for (const auto& [name, size] : c.Fields) AddField(d, name, size);
                Click(d->Button6);
                listAfter = Items(d->fdList);
                EXPECT_EQ(d->getModalResult(), mrNone) << c.Name << ": the dialog stays open";
            },
            [&](fw::ScriptedDialogService& s) {
                if (!c.Target.isEmpty()) s.AnswerFile(c.Target);
            });
        EXPECT_FALSE(ErrorText(*dialogs).isEmpty()) << c.Name;
        // A file dialog has to appear exactly when a target was scripted, which proves that bad
        // definitions are caught before the user is asked where to save.
        EXPECT_EQ(Asked(*dialogs, "SaveDialog"), !c.Target.isEmpty()) << c.Name;
        EXPECT_FALSE(Asked(*dialogs, "ShowMessage")) << c.Name;
        EXPECT_EQ(listAfter.size(), static_cast<int>(c.Fields.size())) << c.Name << ": the list loses nothing";
        // The failed attempt may not leave a partly written file behind either.
        EXPECT_EQ(FilesInDir(), QStringList()) << c.Name;
    }
}

TEST_F(FieldsEditorTest, CreatingOverAnExistingFileAsksAndReplacesItWhole) {
    const QString file = dir.filePath("cars.XDB");
    struct Case {
        const char* Name;
        TModalResult Answer;
        bool Replaced;
    };
    for (const Case c : {Case{"No keeps the file", mrNo, false}, Case{"Yes replaces it", mrYes, true}}) {
        // Starts each round from the same old file, whatever the round before left there.
        QFile::remove(file);
        MakeDataFile(file, {{"Old", 10}}, {{"kept 1"}, {"kept 2"}});
        fw::ScriptedDialogs dialogs;
        Define(
            dialogs,
            [](TfFdEditor* d) {
                AddField(d, "Code", "6", true, true);
                AddField(d, "Name", "20");
                Click(d->Button6);
            },
            [&](fw::ScriptedDialogService& s) { s.AnswerFile(file).Answer(c.Answer); });
        ASSERT_GE(dialogs->Asks().size(), 3u) << c.Name;
        EXPECT_EQ(dialogs->Asks()[2].Kind, "MessageDlg") << c.Name;
        EXPECT_EQ(dialogs->Asks()[2].Text, fw::ReplaceQuestion(file)) << c.Name;
        // ShowMessage is the notice of success, so it may appear only when the file was really
        // replaced.
        EXPECT_EQ(Asked(*dialogs, "ShowMessage"), c.Replaced) << c.Name;
        const DataFileContent content = ReadDataFile(file);
        if (c.Replaced) {
            EXPECT_EQ(content.Fields, (std::vector<Field>{{"Code", 6, true, false}, {"Name", 20, false, true}}))
                << c.Name;
            // The old file held two records and the new one holds the single record of stars, so
            // nothing was carried over.
            EXPECT_EQ(content.Records, (std::vector<QStringList>{{"*", "*"}})) << c.Name;
        } else {
            EXPECT_EQ(content.Fields, (std::vector<Field>{{"Old", 10, false, true}})) << c.Name;
            EXPECT_EQ(content.Records, (std::vector<QStringList>{{"kept 1"}, {"kept 2"}})) << c.Name;
        }
        EXPECT_EQ(FilesInDir(), QStringList({"cars.XDB"})) << c.Name;
    }

    // A file some engine has open with changes in its log is not replaced under it.
    auto user = rs::CreateFileDataSet();
    // This part builds on the last round above, where Yes left a file with Code and Name and one
    // record of stars. Changing the order of the cases would break it.
    user->PutAccessFile(file.toStdString());
    user->Open();
    ASSERT_TRUE(user->IsActive());
    user->Edit();
    user->SetFieldValue("Name", "changed");
    user->Post();
    // Makes sure that the posted change really is in the write-ahead log beside the file; without
    // that the test would not reach the case it is meant for.
    ASSERT_GT(QFileInfo(file + "-wal").size(), 0);
    fw::ScriptedDialogs dialogs;
    Define(
        dialogs,
        [](TfFdEditor* d) {
            AddField(d, "Other", "3");
            Click(d->Button6);
        },
        [&](fw::ScriptedDialogService& s) { s.AnswerFile(file).Answer(mrYes); });
    EXPECT_TRUE(ErrorText(*dialogs).contains("in use")) << ErrorText(*dialogs).toStdString();
    // Closed before the file is read again, so that ReadDataFile does not run beside the engine
    // that made the change.
    user->Close();
    // Although the user answered Yes, the old fields remain and the posted change survives: Code
    // still holds its star and Name reads "changed".
    EXPECT_EQ(ReadDataFile(file).Records, (std::vector<QStringList>{{"*", "changed"}}));
}

TEST_F(FieldsEditorTest, LoadsTheFieldsOfADataFileOrASchemaFile) {
    const QString data = dir.filePath("cars.XDB");
    const QString schema = dir.filePath("cars.SFD");
    const std::string longName = "AVeryLongFieldNameOf26Chr";
    // The fourth value of a FieldSpec means NOT NULL, the opposite of CanNull in Field: Code is
    // written with true here and expected with false in dataTable. The single record is there to
    // show later that loading leaves the data alone.
    MakeDataFile(data, {{"Code", 6, true, true}, {"Name", 30}, {longName, 12}}, {{"A1", "x", "y"}});
    {
        auto engine = rs::CreateFileDataSet();
        // In the engine's AddField the fourth argument allows NULL, unlike in FieldSpec above.
        // Plate passes false and is expected as not-null, Owner passes true and is expected as
        // nullable.
        engine->AddField("Plate", 8, true, false, false, nullptr, "", "", "");
        engine->AddField("Owner", 40, false, true, false, nullptr, "", "", "");
        engine->SaveToFile(schema.toStdString());
    }
    // The list shows the long name whole, while the table below keeps its first 20 characters,
    // "AVeryLongFieldNameOf". The two expectations differ on purpose.
    const QStringList dataItems = {"Code", "Name", QString::fromStdString(longName)};
    const std::vector<Field> dataTable = {
        {"Code", 6, true, false}, {"Name", 30, false, true}, {"AVeryLongFieldNameOf", 12, false, true}};
    const std::vector<Field> schemaTable = {{"Plate", 8, true, false}, {"Owner", 40, false, true}};

    struct Case {
        const char* Name;
        // Starts the load inside the dialog, either by a button that opens a file dialog or by a
        // pick in the browser, which needs no scripted answer.
        std::function<void(TfFdEditor*)> Load;
        std::function<void(fw::ScriptedDialogService&)> Answers;
        bool Schema;
    };
    const Case cases[] = {
        {"Load Data File", [](TfFdEditor* d) { Click(d->Button1); },
         [&](fw::ScriptedDialogService& s) { s.AnswerFile(data); }, false},
        {"Load Schema File", [](TfFdEditor* d) { Click(d->Button4); },
         [&](fw::ScriptedDialogService& s) { s.AnswerFile(schema); }, true},
        {"data file in the browser",
         [&](TfFdEditor* d) {
             d->DirectoryListBox1->setDirectory(dir.path());
             // Both files are in this folder, but the starting mask *.XDB hides the schema, so
             // item 0 is cars.XDB.
             Pick(d->FileListBox1, 0);
         },
         {},
         false},
        {"schema file in the browser",
         [&](TfFdEditor* d) {
             d->DirectoryListBox1->setDirectory(dir.path());
             Choose(d->RadioGroup2, 1);
             EXPECT_EQ(d->FileListBox1->getMask(), "*.SFD");
             EXPECT_EQ(Items(d->FileListBox1), QStringList({"cars.SFD"}));
             Pick(d->FileListBox1, 0);
         },
         {},
         true},
    };
    for (const Case& c : cases) {
        fw::ScriptedDialogs dialogs;
        Define(
            dialogs,
            [&](TfFdEditor* d) {
                // A field already in the list shows that loading replaces the fields and does not
                // append to them.
                AddField(d, "Stale", "1");
                c.Load(d);
                EXPECT_EQ(Items(d->fdList), c.Schema ? QStringList({"Plate", "Owner"}) : dataItems) << c.Name;
                EXPECT_EQ(Table(d), c.Schema ? schemaTable : dataTable) << c.Name;
                EXPECT_EQ(d->Panel2->getCaption(), c.Schema ? " Field Count : 2" : " Field Count : 3") << c.Name;
            },
            c.Answers);
        EXPECT_EQ(ErrorText(*dialogs), QString()) << c.Name;
        if (!c.Schema) {
            EXPECT_EQ(ReadDataFile(data).Records.size(), 1u) << c.Name << ": loading changes no record";
        }
    }

    // A cancelled file dialog changes nothing; a file the engine refuses shows its error.
    QFile bad(dir.filePath("bad.XDB"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a data file");
    // Closed so that its bytes are on disk before the editor tries to open it.
    bad.close();
    fw::ScriptedDialogs dialogs;
    Define(
        dialogs,
        [](TfFdEditor* d) {
            AddField(d, "Kept", "4");
            Click(d->Button1);
            // The answers are used in order: the first click meets the cancelled dialog, this one
            // the file that is not a data file. The field "Kept" has to survive both.
            Click(d->Button1);
            EXPECT_EQ(Items(d->fdList), QStringList({"Kept"}));
        },
        [&](fw::ScriptedDialogService& s) { s.AnswerCancel().AnswerFile(bad.fileName()); });
    EXPECT_FALSE(ErrorText(*dialogs).isEmpty());
}

TEST_F(FieldsEditorTest, UseSelectedFileHandsItToTheDataSet) {
    const QString data = dir.filePath("cars.XDB");
    const QString schema = dir.filePath("cars.SFD");
    MakeDataFile(data, {{"Code", 6, true, true}, {"Name", 30}}, {});
    {
        auto engine = rs::CreateFileDataSet();
        engine->AddField("Plate", 8, true, false, false, nullptr, "", "", "");
        engine->SaveToFile(schema.toStdString());
    }
    struct Case {
        const char* Name;
        int Kind;  // RadioGroup2
        // The file names the dataset is expected to hold after the dialog closes.
        QString Access, Schema;
    };
    // Choosing one kind of file clears the other: the schema round starts with the data file set
    // and ends with an empty AccessFile. The data file round runs last because the check after the
    // loop expects the dataset to still hold that file.
    for (const Case& c : {Case{"schema file", 1, QString(), schema}, Case{"data file", 0, data, QString()}}) {
        // Reset in each round, because a dataset with both names set opens the editor with its
        // editing buttons off.
        ds.setSchemaFileName(QString());
        ds.setAccessFile(data);
        fw::ScriptedDialogs dialogs;
        Define(dialogs, [&](TfFdEditor* d) {
            EXPECT_EQ(Items(d->fdList), QStringList({"Code", "Name"})) << c.Name << ": the dataset's own fields";
            EXPECT_EQ(d->Panel2->getCaption(), "Field Count : 2");
            d->DirectoryListBox1->setDirectory(dir.path());
            Choose(d->RadioGroup2, c.Kind);
            Pick(d->FileListBox1, 0);
            Click(d->Button8);
            // The button closes the dialog with mrCancel, so the result alone does not tell a file
            // handed over from a plain cancel; the dataset's properties below do.
            EXPECT_EQ(d->getModalResult(), mrCancel) << c.Name << ": the dialog closed";
        });
        EXPECT_EQ(ds.getAccessFile(), c.Access) << c.Name;
        EXPECT_EQ(ds.getSchemaFileName(), c.Schema) << c.Name;
        // Handing over a file only sets its name and leaves the dataset closed.
        EXPECT_FALSE(ds.getActive());
    }

    // Without a selected file nothing is handed back.
    fw::ScriptedDialogs dialogs;
    Define(dialogs, [&](TfFdEditor* d) {
        Click(d->Button8);
        // With no file selected the button does nothing and the dialog stays open, so the script
        // has to close it with Button3.
        EXPECT_EQ(d->getModalResult(), mrNone);
        Click(d->Button3);
    });
    EXPECT_EQ(ds.getAccessFile(), data);
}

TEST_F(FieldsEditorTest, ADataSetWithBothFilesOpensTheEditorWithoutEditing) {
    const QString data = dir.filePath("cars.XDB");
    MakeDataFile(data, {{"Code", 6}}, {});
    ds.setAccessFile(data);
    // No such schema file is ever created, so the two names being set are enough to switch editing
    // off.
    ds.setSchemaFileName(dir.filePath("cars.SFD"));
    fw::ScriptedDialogs dialogs;
    Define(dialogs, [](TfFdEditor* d) {
        // These are the same six controls that the first test finds enabled for a dataset without
        // files.
        for (TControl* c : std::initializer_list<TControl*>{d->SpeedButton1, d->SpeedButton2, d->Button1, d->Button2,
                                                            d->Button4, d->Button5})
            EXPECT_FALSE(c->getEnabled()) << c->getName().toStdString();
        // Creating a data file stays possible even while the editing buttons are off.
        EXPECT_TRUE(d->Button6->getEnabled());
    });
}
