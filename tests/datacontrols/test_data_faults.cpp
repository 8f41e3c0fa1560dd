// Faults around the data components: stored forms whose dataset cannot open as
// they ask (refused, nothing left behind, the data file untouched), and a save
// whose refresh of the bound controls fails (reported saved, the error shown by
// the application's error handler).

#include <QDir>
#include <QFile>
#include <memory>

#include "framework/app/Dialogs.h"
#include "framework/stream/FormReader.h"
#include "tests/datacontrols/DataControlsFixture.h"

namespace {

using dctest::DataControlsTest;

TEST_F(DataControlsTest, AFormWhoseDatasetCannotOpenAsAskedIsRefusedAndLeavesNothing) {
    const QString dataSet = QStringLiteral(
        "  object DataSet1: TTarvelDataSet\n"
        "    Active = True\n"
        "    AccessFile = '%1'\n"
        "%2"
        "  end\n");
    const QString refusedFilter = QStringLiteral("    FilterCommand.Strings = (\n      'Nope = 1')\n");
    struct Case {
        QString Body;
        const char* Fragment;
    };
    const Case cases[] = {
        // The filter names a field the data file lacks; the dataset opens as the next component joins.
        {dataSet.arg(file, refusedFilter) + "  object DataSource1: TTarvelDataSource\n    DataSet = DataSet1\n  end\n",
         "Nope"},
        {dataSet.arg(file, refusedFilter) + "  object Edit1: TTarvelDBEdit\n    DataField = 'Name'\n  end\n"
                                            "  object Label1: TTarvelDBText\n  end\n",
         "Nope"},
        // A label names a field the data file lacks: the refresh once the form is read fails.
        {dataSet.arg(file, QString()) +
             "  object DataSource1: TTarvelDataSource\n    DataSet = DataSet1\n  end\n"
             "  object LbNope: TTarvelDBText\n    DataSource = DataSource1\n    DataField = 'Nope'\n  end\n",
         "Nope"},
    };
    QFile data(file);
    ASSERT_TRUE(data.open(QIODevice::ReadOnly));
    const QByteArray before = data.readAll();
    data.close();
    for (const Case& c : cases) {
        const QString text = QStringLiteral("object Form2: TForm\n") + c.Body + QStringLiteral("end\n");
        SCOPED_TRACE(text.toStdString());
        TComponent owner;
        try {
            delete fw::ReadComponent(text, &owner);
            ADD_FAILURE() << "the form was read";
        } catch (const fw::Exception& e) {
            EXPECT_TRUE(e.Message().contains(QLatin1String(c.Fragment))) << e.what();
        }
        EXPECT_EQ(owner.ComponentCount(), 0);
    }
    // The data file is as it was and opens as before.
    ASSERT_TRUE(data.open(QIODevice::ReadOnly));
    EXPECT_EQ(data.readAll(), before);
    TTarvelDataSet again;
    again.setAccessFile(file);
    again.setActive(true);
    ASSERT_TRUE(again.getActive());
    EXPECT_EQ(again.RecordCount(), 3);
}

TEST_F(DataControlsTest, ARefusedFormRemovesTheDataFileItsDatasetCreated) {
    const QString fresh = dir.filePath(QStringLiteral("Fresh.XDB"));
    // The dataset opens (creating its file) as the next component joins; the
    // fault comes later: at line 8, or once the whole form is read (a reference
    // to no component).
    const QString head = QStringLiteral(
                             "object Form2: TForm\n"
                             "  object DataSet1: TTarvelDataSet\n"
                             "    Active = True\n"
                             "    AccessFile = '%1'\n"
                             "  end\n"
                             "  object DataSource1: TTarvelDataSource\n"
                             "    DataSet = DataSet1\n")
                             .arg(fresh);
    for (const QString& tail : {QStringLiteral("    Nothing = 1\n  end\nend\n"),
                                QStringLiteral("  end\n  object Label1: TTarvelDBText\n    DataSource = Nobody\n"
                                               "  end\nend\n")}) {
        SCOPED_TRACE(tail.toStdString());
        TComponent owner;
        EXPECT_THROW(delete fw::ReadComponent(head + tail, &owner), fw::Exception);
        EXPECT_FALSE(QFile::exists(fresh));
        EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("Fresh*")}, QDir::Files).isEmpty());
    }
    // A form that reads keeps the file its dataset made.
    TComponent owner;
    std::unique_ptr<TComponent> form(fw::ReadComponent(head + QStringLiteral("  end\nend\n"), &owner));
    EXPECT_TRUE(QFile::exists(fresh));
    form.reset();
    EXPECT_TRUE(QFile::exists(fresh));
}

TEST_F(DataControlsTest, AnActivationWhoseFilterIsRefusedLeavesTheDatasetClosed) {
    auto* label = AddLabel("LbName", "Name");
    dataSet->setActive(false);
    dataSet->getFilterCommand()->Add("Nope = 1");
    EXPECT_THROW(dataSet->setActive(true), brindle::EEngineError);
    EXPECT_FALSE(dataSet->getActive());
    EXPECT_FALSE(Engine().IsActive());
    EXPECT_EQ(dataSet->FieldByName("Name"), nullptr);
    EXPECT_EQ(label->getCaption(), "LbName") << "the controls show a closed dataset, not unfiltered records";
}

TEST_F(DataControlsTest, ASaveWhoseRefreshFailsIsReportedSavedAndTheErrorGoesToTheHandler) {
    fw::ScriptedDialogs dialogs;
    auto* id = AddEdit("EdID", "ID");
    auto* name = AddEdit("EdName", "Name");
    auto* bad = AddLabel("LbNope", "Nope");  // a field the data file lacks

    // Through the dataset, with a new record.
    dataSet->Append();
    id->setText("4");
    name->setText("Dee");
    EXPECT_TRUE(dataSet->Post());
    EXPECT_EQ(dataSet->RecordCount(), 4);
    EXPECT_EQ(Engine().GetState(), "Browse");
    EXPECT_EQ(Engine().GetFieldValue("Name").toString(), "Dee");
    ASSERT_FALSE(dialogs->Asks().empty());
    for (const fw::DialogAsk& ask : dialogs->Asks()) {
        EXPECT_EQ(ask.Kind, "ShowError");
        EXPECT_TRUE(ask.Text.contains("Nope")) << ask.Text.toStdString();
    }

    // Through the engine (as the navigator's Post button does), with an edited record.
    const size_t shown = dialogs->Asks().size();
    Engine().Edit();
    name->setText("Dora");
    EXPECT_TRUE(Engine().Post());
    EXPECT_EQ(Engine().GetFieldValue("Name").toString(), "Dora");
    EXPECT_GT(dialogs->Asks().size(), shown);

    // Outside a save the refresh's error still reaches the caller.
    const size_t shownBefore = dialogs->Asks().size();
    EXPECT_THROW(Engine().First(), fw::Exception);

    // A save refused before the record is written still raises, and shows nothing.
    dataSet->Append();
    id->setText("4");
    name->setText("Twin");
    EXPECT_THROW(dataSet->Post(), fw::Exception);
    EXPECT_EQ(dialogs->Asks().size(), shownBefore);
    delete bad;
    Engine().Cancel();
    EXPECT_EQ(dataSet->RecordCount(), 4);
}

}  // namespace
