// Typing into a bound edit, Enter moving the focus, and a stored form holding
// a dataset, a data source, an edit and a label.

#include <QTest>

#include "framework/app/Dialogs.h"
#include "framework/core/ClassRegistry.h"
#include "framework/stream/FormReader.h"
#include "framework/stream/FormWriter.h"
#include "tests/datacontrols/DataControlsFixture.h"

namespace {

using dctest::DataControlsTest;

// Checks bound edits from two sides: by sending keys to a shown form and watching the engine's
// state, and by reading forms from text and looking at what opens and shows. The typing tests
// share three edits on the fixture's first record (1, Ann, Oslo) and depend on the form being
// active, since key events and focus go through real windows. The stored-form tests build a
// separate component tree from text around the same data file. They cover a dataset placed before,
// between and after the components that refer to it, then events bound to handlers by name.
class TypingTest : public DataControlsTest {
protected:
    // The base SetUp must run first, because AddEdit needs the form and the data source it makes.
    // The edits are created and stacked in the order name, id, city, which is the order the Enter
    // test expects the focus to follow.
    void SetUp() override {
        DataControlsTest::SetUp();
        form->SetBounds(0, 0, 300, 200);
        name = AddEdit("EdName", "Name");
        name->SetBounds(0, 0, 100, 20);
        id = AddEdit("EdID", "ID");
        id->SetBounds(0, 30, 100, 20);
        city = AddEdit("EdCity", "City");
        city->SetBounds(0, 60, 100, 20);
        form->Show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form->Handle()));
    }
    // Focuses Edit, moves to the end of its text and presses the key.
    void Type(TTarvelDBEdit* Edit, Qt::Key Key, char Ch = 0) {
        Edit->SetFocus();
        // End drops any selection that came with the focus, so a character is appended rather than
        // replacing the text: "1" and '9' give "19".
        QTest::keyClick(Edit->Handle(), Qt::Key_End);
        // A non-zero Ch wins and Key is then ignored; Key is sent just for keys without a
        // character, such as Backspace and Return.
        if (Ch)
            QTest::keyClick(Edit->Handle(), Ch);
        else
            QTest::keyClick(Edit->Handle(), Key);
    }
    // Looks at the fixture's three edits and gives null when none of them has the focus, so an
    // edit added by a test is not found here.
    TTarvelDBEdit* Focused() const {
        for (TTarvelDBEdit* e : {name, id, city})
            if (e->Focused()) return e;
        return nullptr;
    }

    TTarvelDBEdit *name = nullptr, *id = nullptr, *city = nullptr;
};

TEST_F(TypingTest, TypingStartsAnEditExceptOnAKeyField) {
    // The key field takes the character in its own text, but the record stays in Browse, as a key
    // is not changed by editing.
    Type(id, Qt::Key_9, '9');
    EXPECT_EQ(Engine().GetState(), "Browse");
    EXPECT_EQ(id->getText(), "19");

    Type(name, Qt::Key_X, 'x');
    EXPECT_EQ(Engine().GetState(), "Edit");
    EXPECT_EQ(name->getText(), "Annx");  // the key lands in the edit, after the edit began
    // The edit is already under way, so this second change joins it: "Oslo" loses its last letter
    // and both fields go out in one post.
    Type(city, Qt::Key_Backspace);
    EXPECT_EQ(Engine().GetState(), "Edit");
    // EdID still shows "19" at this point. The write-back skips key fields while editing, so the
    // post stores the name and the city and leaves the ID alone.
    EXPECT_TRUE(Engine().Post());
    EXPECT_EQ(Engine().GetFieldValue("Name").toString(), "Annx");
    EXPECT_EQ(Engine().GetFieldValue("City").toString(), "Osl");
}

TEST_F(TypingTest, ASwallowedKeyStillStartsAnEdit) {
    // Clearing the key keeps the character out of the text, yet the state still becomes Edit:
    // starting the edit does not depend on what the handler leaves in the key.
    name->OnKeyPress.Code = [](TObject*, QChar& key) { key = QChar(); };
    Type(name, Qt::Key_Z, 'z');
    EXPECT_EQ(Engine().GetState(), "Edit");
    EXPECT_EQ(name->getText(), "Ann");
}

TEST_F(TypingTest, NoEditWhileInsertingOrReadOnly) {
    Engine().Append();
    Type(name, Qt::Key_Q, 'q');
    EXPECT_EQ(Engine().GetState(), "Insert");
    // Leaves Insert so that the Browse check below tells something about the unbound edit and not
    // about the append.
    Engine().Cancel();

    // This edit has the data source but a blank field name, so typing changes its text without
    // touching the record.
    TTarvelDBEdit* unbound = AddEdit("EdFree", "");
    unbound->SetBounds(120, 0, 100, 20);
    Type(unbound, Qt::Key_A, 'a');
    EXPECT_EQ(Engine().GetState(), "Browse");
    EXPECT_EQ(unbound->getText(), "a");
}

TEST_F(TypingTest, AnEngineErrorWhileTypingReachesTheErrorHandler) {
    // The dataset lives on the stack while its data source belongs to the form, so the dataset
    // goes first and the data source has to forget it.
    TTarvelDataSet ro(nullptr);
    ro.setAccessFile(file);
    ro.setDataReadOnly(true);
    ro.setActive(true);
    auto* roSource = new TTarvelDataSource(form.get());
    roSource->setDataSet(&ro);
    name->setDataSource(roSource);
    QStringList reported;
    // The handler holds a reference to the local list, so it must be replaced before the test
    // returns; the forwarding handler set after the key press does that.
    fw::SetUnhandledExceptionHandler([&](const std::exception& e) { reported << QString::fromUtf8(e.what()); });
    const QString before = name->getText();
    QChar key = 'k';
    // Called directly rather than through a key event, so the test can see what the edit leaves in
    // the key passed by reference.
    name->KeyPress(key);
    fw::SetUnhandledExceptionHandler([](const std::exception& e) { fw::Application()->HandleException(e); });
    EXPECT_TRUE(key.isNull()) << "a key that started nothing does not land in the edit";
    EXPECT_EQ(reported.size(), 1) << "the user is told why";
    EXPECT_EQ(ro.Engine()->GetState(), "Browse");
    EXPECT_EQ(name->getText(), before);
    name->setDataSource(source);
}

TEST_F(TypingTest, EnterMovesTheFocusOnAndWrapsAtTheEnd) {
    Type(name, Qt::Key_Return);
    EXPECT_EQ(Focused(), id);
    // With id disabled, Enter on name has to skip one place and land on city.
    id->setEnabled(false);
    Type(name, Qt::Key_Return);
    EXPECT_EQ(Focused(), city) << "a control that cannot take the focus is passed over";
    Type(city, Qt::Key_Return);
    EXPECT_EQ(Focused(), name) << "the last control gives the focus to the first";
    // Return went to the edits three times, and none of them began an edit or altered the text.
    EXPECT_EQ(Engine().GetState(), "Browse");
    EXPECT_EQ(name->getText(), "Ann");
}

// ---- stored form

const char* const kForm = R"(object Form1: TForm
  Left = 10
  Top = 10
  Caption = 'People'
  object EdName: TTarvelDBEdit
    Left = 8
    Top = 8
    Width = 120
    Height = 21
    DataSource = DataSource1
    DataField = 'Name'
  end
  object LbCity: TTarvelDBText
    Left = 8
    Top = 40
    DataSource = DataSource1
    DataField = 'City'
  end
  object DataSet1: TTarvelDataSet
    Active = True
    AccessFile = '%1'
    DataReadOnly = False
    FilterCommand.Strings = (
      'ID > 1')
    DBMethods = <
      item
        TriggerTime = trgBeforePost
        BeATrigger = True
        ProcDescrip = 'Check'
        ProcParams = <
          item
            Descrip = 'Limit'
            Value = '10'
            InOutType = pmResult
          end>
      end>
    OrderByDesc = False
    DefineFields = False
  end
  object DataSource1: TTarvelDataSource
    DataSet = DataSet1
  end
end
)";

TEST_F(DataControlsTest, AStoredFormOpensItsDataFileAndShowsTheFirstRecord) {
    // The dataset is read after the controls; the data source follows it.
    std::unique_ptr<TComponent> read(fw::ReadComponent(QString::fromLatin1(kForm).arg(file)));
    // The pointers found from here on belong to the tree that read owns and are valid only as long
    // as it is.
    auto* f = qobject_cast<TForm*>(read.get());
    ASSERT_NE(f, nullptr);
    auto* ds = qobject_cast<TTarvelDataSet*>(f->FindComponent("DataSet1"));
    auto* edit = qobject_cast<TTarvelDBEdit*>(f->FindComponent("EdName"));
    auto* label = qobject_cast<TTarvelDBText*>(f->FindComponent("LbCity"));
    ASSERT_TRUE(ds && edit && label);
    EXPECT_TRUE(ds->getActive());
    // Reading puts the opening off until the dataset's properties are in; nothing may be left
    // waiting once the form is returned.
    EXPECT_FALSE(ds->ActivationPending());
    // The filter leaves Bob and Cy; the first of them shows.
    EXPECT_EQ(ds->RecordCount(), 2);
    EXPECT_EQ(edit->getText(), "Bob");
    EXPECT_EQ(label->getCaption(), "Rome");
    // The field is called City in the file, so this also checks that the lookup ignores case.
    ASSERT_NE(ds->FieldByName("city"), nullptr);
    EXPECT_EQ(ds->FieldByName("city")->getAsString(), "Rome");
    ASSERT_EQ(ds->getDBMethods()->Count(), 1);
    TDbProcItem* item = ds->getDBMethods()->Items(0);
    // The blanks after BeforePost are part of the expected text. The parentheses stay empty
    // although the item has a parameter, which is described by its own display name below.
    EXPECT_EQ(item->getDisplayName(), "DB Trigger - [ BeforePost   ] : Check( )");
    ASSERT_EQ(item->getProcParams()->Count(), 1);
    EXPECT_EQ(item->getProcParams()->Items(0)->getDisplayName(), "( Result ) Param : Limit");
}

TEST_F(DataControlsTest, AStoredFormWritesBackWhatItRead) {
    std::unique_ptr<TComponent> read(fw::ReadComponent(QString::fromLatin1(kForm).arg(file)));
    const QString text = fw::WriteForm(read.get());
    // Each fragment is searched for by itself, so neither the order of the properties nor their
    // indentation is checked.
    for (const char* line : {"DataSource = DataSource1", "DataField = 'Name'", "Active = True", "'ID > 1'",
                             "InOutType = pmResult", "DataSet = DataSet1"})
        EXPECT_TRUE(text.contains(QLatin1String(line))) << line << "\n" << text.toStdString();
    // The written text carries the real file path, so this second form opens the same data file
    // while the first one still has it open.
    std::unique_ptr<TComponent> again(fw::ReadComponent(text));
    auto* ds = qobject_cast<TTarvelDataSet*>(again->FindComponent("DataSet1"));
    auto* label = qobject_cast<TTarvelDBText*>(again->FindComponent("LbCity"));
    ASSERT_TRUE(ds && label);
    EXPECT_TRUE(ds->getActive());
    EXPECT_EQ(ds->getDBMethods()->Count(), 1);
    // One step from the first record shows that the filter survived the round trip: filtered, it
    // goes from Bob to Cy in Lima, while unfiltered it would go from Ann to Bob in Rome.
    ds->Engine()->Next();
    EXPECT_EQ(label->getCaption(), "Lima");
}

// No component follows the dataset to set off its opening, so it has to open when the whole form
// has been read, and the label read before it must still be filled.
TEST_F(DataControlsTest, ADatasetLastInItsFormStillOpens) {
    const QString text = QStringLiteral(
                             "object Form1: TForm\n"
                             "  object DataSource1: TTarvelDataSource\n    DataSet = DataSet1\n  end\n"
                             "  object LbName: TTarvelDBText\n    DataSource = DataSource1\n"
                             "    DataField = 'Name'\n  end\n"
                             "  object DataSet1: TTarvelDataSet\n    Active = True\n    AccessFile = '%1'\n  end\n"
                             "end\n")
                             .arg(file);
    std::unique_ptr<TComponent> read(fw::ReadComponent(text));
    auto* ds = qobject_cast<TTarvelDataSet*>(read->FindComponent("DataSet1"));
    auto* label = qobject_cast<TTarvelDBText*>(read->FindComponent("LbName"));
    ASSERT_TRUE(ds && label);
    EXPECT_TRUE(ds->getActive());
    EXPECT_EQ(label->getCaption(), "Ann");
}

// A schema file that does not exist is no reading error, unlike a refused filter: the form comes
// back whole, with the dataset closed and without fields.
TEST_F(DataControlsTest, AFormNamingAMissingDataFileReadsButStaysClosed) {
    const QString text = QStringLiteral(
                             "object Form1: TForm\n"
                             "  object DataSet1: TTarvelDataSet\n    Active = True\n    SchemaFileName = '%1'\n  end\n"
                             "  object DataSource1: TTarvelDataSource\n    DataSet = DataSet1\n  end\n"
                             "  object LbName: TTarvelDBText\n    DataSource = DataSource1\n"
                             "    DataField = 'Name'\n  end\n"
                             "end\n")
                             .arg(dir.filePath("missing.SFD"));
    std::unique_ptr<TComponent> read(fw::ReadComponent(text));
    auto* ds = qobject_cast<TTarvelDataSet*>(read->FindComponent("DataSet1"));
    ASSERT_NE(ds, nullptr);
    EXPECT_FALSE(ds->getActive());
    EXPECT_EQ(ds->FieldByName("Name"), nullptr);
}

// A form class whose handlers a stored form binds by name.
class TPeopleForm : public TForm {
    Q_OBJECT
public:
    using TForm::TForm;
    // Invokable so that the stored name CheckPost can be resolved to it. Setting AbortNextStep
    // stops the post, and Refuse starts as true, so the first post is turned down until a test
    // clears it.
    Q_INVOKABLE FW_EVENT_HANDLER void CheckPost(TDbProcItem* Sender, QString CallUser, bool& AbortNextStep) {
        Log << Sender->getProcDescrip() + ":" + CallUser;
        AbortNextStep = Refuse;
    }
    // Changing NewValue changes what is stored: "  Anna  " reaches the record as "Anna".
    Q_INVOKABLE FW_EVENT_HANDLER void NameBeforeSet(TObject*, QString, QString& NewValue) {
        NewValue = NewValue.trimmed();
    }
    QStringList Log;
    bool Refuse = true;
};

TEST_F(DataControlsTest, StoredEventsBindToTheFormsHandlers) {
    // Must come before the read, since the reader creates the form from the class name in the
    // text.
    fw::RegisterClass<TPeopleForm>();
    const QString text = QStringLiteral(
                             "object PeopleForm: TPeopleForm\n"
                             "  object DataSet1: TTarvelDataSet\n    Active = True\n    AccessFile = '%1'\n"
                             "    AccessUser = 'Clerk'\n    DBMethods = <\n      item\n"
                             "        TriggerTime = trgBeforePost\n        BeATrigger = True\n"
                             "        ProcDescrip = 'Check'\n        OnExecuteProc = CheckPost\n      end>\n  end\n"
                             "  object DataSource1: TTarvelDataSource\n    DataSet = DataSet1\n  end\n"
                             "  object EdName: TTarvelDBEdit\n    DataSource = DataSource1\n    DataField = 'Name'\n"
                             "    OnBeforeSetData = NameBeforeSet\n  end\n"
                             "end\n")
                             .arg(file);
    std::unique_ptr<TComponent> read(fw::ReadComponent(text));
    auto* f = qobject_cast<TPeopleForm*>(read.get());
    ASSERT_NE(f, nullptr);
    auto* ds = qobject_cast<TTarvelDataSet*>(f->FindComponent("DataSet1"));
    auto* edit = qobject_cast<TTarvelDBEdit*>(f->FindComponent("EdName"));
    ASSERT_TRUE(ds && edit);
    EXPECT_EQ(edit->getText(), "Ann");

    ds->Engine()->Edit();
    edit->setText("  Anna  ");
    EXPECT_FALSE(ds->Post());  // the trigger refuses
    // The user name comes from the dataset's AccessUser, and the single entry shows that the
    // trigger ran once for the refused post.
    EXPECT_EQ(f->Log, QStringList{"Check:Clerk"});
    f->Refuse = false;
    // No new Edit call is needed: the refused post left the record in editing with the typed text
    // still in place.
    EXPECT_TRUE(ds->Post());
    EXPECT_EQ(ds->Engine()->GetFieldValue("Name").toString(), "Anna");
}

}  // namespace

#include "test_editing.moc"
