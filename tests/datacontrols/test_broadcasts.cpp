// The data source's broadcasts to bound edits and labels in every dataset
// state, the write-back before a post, registration and the lifetimes of the
// data source, its dataset and its controls.

#include <QStringList>

#include "datacontrols/TarvelDBGrid.h"

#include "filedata/TarvelVariant.h"
#include "tests/datacontrols/DataControlsFixture.h"

namespace {

using dctest::DataControlsTest;

// An edit of a class derived from the bound edit: the data source ignores it.
class TMyDBEdit : public TTarvelDBEdit {
    Q_OBJECT
public:
    using TTarvelDBEdit::TTarvelDBEdit;
};

// A label and a grid of classes derived from the data-aware ones: ignored too.
class TMyDBText : public TTarvelDBText {
    Q_OBJECT
public:
    using TTarvelDBText::TTarvelDBText;
};
class TMyDBGrid : public TTarvelDBGrid {
    Q_OBJECT
public:
    using TTarvelDBGrid::TTarvelDBGrid;
};

TEST_F(DataControlsTest, ControlsShowTheCurrentRecordAndFollowMoves) {
    TTarvelDBEdit* name = AddEdit("EdName", "Name");
    TTarvelDBText* city = AddLabel("LbCity", "");
    city->setCaption("stale");
    // The edit's field writer loads at once; the label waits for a broadcast.
    city->setDataField("City");
    EXPECT_EQ(name->getText(), "Ann");
    EXPECT_EQ(city->getCaption(), "stale");
    source->RefreshControls();
    EXPECT_EQ(city->getCaption(), "Oslo");

    Engine().Next();  // the record-changed callback refreshes
    EXPECT_EQ(name->getText(), "Bob");
    EXPECT_EQ(city->getCaption(), "Rome");
    Engine().Last();
    EXPECT_EQ(name->getText(), "Cy");
}

TEST_F(DataControlsTest, BroadcastsInEveryState) {
    TTarvelDBEdit* name = AddEdit("EdName", "Name");
    TTarvelDBText* city = AddLabel("LbCity", "City");
    TTarvelDBEdit* blank = AddEdit("EdBlank", "  ");
    TTarvelDBText* blankLabel = AddLabel("LbBlank", "");
    auto* sub = new TMyDBEdit(form.get());
    sub->setName("EdSub");
    sub->setDataSource(source);
    sub->setDataField("Name");
    source->RefreshControls();
    blank->setText("mine");
    blankLabel->setCaption("mine too");
    sub->setText("untouched");
    EXPECT_EQ(source->ControlCount(), 5);

    auto shown = [&] {
        return QStringList{name->getText(), city->getCaption(), blank->getText(), blankLabel->getCaption(),
                           sub->getText()};
    };
    EXPECT_EQ(shown(), (QStringList{"Ann", "Oslo", "mine", "mine too", "untouched"}));

    // "Edit": nothing is touched, neither by a full refresh nor by the edits-and-labels one.
    Engine().Edit();
    name->setText("typed");
    source->RefreshControls();
    source->RefreshEditsAndLabels();
    EXPECT_EQ(shown(), (QStringList{"typed", "Oslo", "mine", "mine too", "untouched"}));
    Engine().Cancel();  // back to "Browse": the record-changed callback restores the values
    EXPECT_EQ(shown(), (QStringList{"Ann", "Oslo", "mine", "mine too", "untouched"}));

    // "Insert": a full refresh blanks edits and labels, blank-field ones included.
    Engine().Append();
    EXPECT_EQ(shown(), (QStringList{"", "", "", "", "untouched"}));
    // The edits-and-labels refresh shows the current record's values even while
    // inserting (a grid row moves the reads to a stored record this way).
    Engine().MoveTo(2);
    source->RefreshEditsAndLabels();
    EXPECT_EQ(shown(), (QStringList{"Bob", "Rome", "", "", "untouched"}));
    source->RefreshControls();
    EXPECT_EQ(shown(), (QStringList{"", "", "", "", "untouched"}));
    Engine().Cancel();

    // Closed: edits empty, labels show their own name, blank-field ones too.
    dataSet->setActive(false);
    EXPECT_EQ(shown(), (QStringList{"", "LbCity", "", "LbBlank", "untouched"}));
}

TEST_F(DataControlsTest, DerivedLabelsAndGridsAreSkippedByEveryBroadcast) {
    dataSet->setAccessUser("Tester");  // a grid builds its columns for a named user only
    auto* label = new TMyDBText(form.get());
    label->setDataSource(source);
    label->setDataField("Name");
    label->setCaption("untouched");
    auto addGrid = [&](TTarvelDBGrid* Grid) {
        Grid->SetParent(form.get());
        Grid->setDataSource(source);  // builds the columns and registers, as every grid does
        EXPECT_EQ(Grid->getColumns()->Count(), 3);
        return Grid;
    };
    TTarvelDBGrid* plain = addGrid(new TTarvelDBGrid(form.get()));
    TTarvelDBGrid* derived = addGrid(new TMyDBGrid(form.get()));
    auto shown = [](TTarvelDBGrid* Grid) {
        QStringList names;
        for (int r = 0; r < Grid->RowCount(); ++r) names << Grid->CellAt(1, r)->CellText();
        return names;
    };

    Engine().Next();
    EXPECT_EQ(shown(plain), (QStringList{"Ann", "Bob", "Cy"}));
    EXPECT_EQ(shown(derived), QStringList(10, QString())) << "the derived grid is never refilled";
    Engine().Append();
    EXPECT_EQ(plain->RowCount(), 4) << "a new record's row";
    EXPECT_EQ(derived->RowCount(), 10);
    Engine().Cancel();
    dataSet->setActive(false);
    EXPECT_EQ(label->getCaption(), "untouched");
    EXPECT_EQ(derived->RowCount(), 10);
}

TEST_F(DataControlsTest, GetEventsFireAroundTheShownValueOnly) {
    TTarvelDBEdit* name = AddEdit("EdName", "Name");
    QStringList log;
    name->OnBeforeGetData.Code = [&](TObject* s, QString v) {
        log << "before:" + v + ":" + static_cast<TTarvelDBEdit*>(s)->getText();
    };
    name->OnAfterGetData.Code = [&](TObject* s, QString v) {
        log << "after:" + v + ":" + static_cast<TTarvelDBEdit*>(s)->getText();
    };
    name->setDataField("City");  // loads without events
    EXPECT_EQ(name->getText(), "Oslo");
    EXPECT_TRUE(log.isEmpty());

    Engine().Next();
    EXPECT_EQ(log, (QStringList{"before:Rome:Oslo", "after:Rome:Rome"}));
    log.clear();
    Engine().Append();          // blanked: no event
    dataSet->setActive(false);  // emptied: no event
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(name->getText(), "");
}

TEST_F(DataControlsTest, InsertWritesNonBlankEditsThroughTheBeforeSetEvent) {
    TTarvelDBEdit* id = AddEdit("EdID", "ID");
    TTarvelDBEdit* name = AddEdit("EdName", "Name");
    TTarvelDBEdit* city = AddEdit("EdCity", "City");
    QStringList log;
    name->OnBeforeSetData.Code = [&](TObject*, QString oldValue, QString& newValue) {
        log << "before:[" + oldValue + "]:" + newValue;
        newValue = newValue.toUpper();
    };
    name->OnAfterSetData.Code = [&](TObject*, QString v) { log << "after:" + v; };
    city->OnBeforeSetData.Code = [&](TObject*, QString, QString&) { log << "city"; };

    Engine().Append();
    id->setText("4");
    name->setText("dee");
    city->setText("   ");  // blank: written nowhere, no event
    EXPECT_TRUE(Engine().Post());
    EXPECT_EQ(log, (QStringList{"before:[]:dee", "after:DEE"}));
    // The post's record-changed callback shows the stored record.
    EXPECT_EQ(Engine().GetRecordCount(), 4);
    EXPECT_EQ(Engine().GetFieldValue("Name").toString(), "DEE");
    EXPECT_TRUE(Engine().GetFieldValue("City").toString().isEmpty());
    EXPECT_EQ(name->getText(), "DEE");
}

TEST_F(DataControlsTest, EditWritesEveryEditButNeverAKeyField) {
    TTarvelDBEdit* id = AddEdit("EdID", "ID");
    TTarvelDBEdit* name = AddEdit("EdName", "Name");
    TTarvelDBEdit* city = AddEdit("EdCity", "City");
    QStringList log;
    name->OnBeforeSetData.Code = [&](TObject* s, QString oldValue, QString& newValue) {
        log << oldValue + "->" + newValue;
        newValue = "Replaced";
        EXPECT_EQ(s, name);
    };
    name->OnAfterSetData.Code = [&](TObject*, QString v) { log << "after:" + v + ":" + name->getText(); };

    Engine().Edit();
    id->setText("99");  // a key field: never written while editing
    name->setText("Anna");
    city->setText("");  // written empty: clears the field
    EXPECT_TRUE(Engine().Post());
    EXPECT_EQ(log, (QStringList{"Ann->Anna", "after:Replaced:Anna"}));
    EXPECT_EQ(Engine().GetFieldValue("ID").toString(), "1");
    EXPECT_EQ(Engine().GetFieldValue("Name").toString(), "Replaced");
    EXPECT_EQ(Engine().GetFieldValue("City").toString(), "");
    EXPECT_EQ(id->getText(), "1");
}

TEST_F(DataControlsTest, RegistrationKeepsOneEntryInOrder) {
    TTarvelDBText* a = AddLabel("LbA", "Name");
    TTarvelDBEdit* b = AddEdit("EdB", "City");
    source->RegisterControl(a);
    source->RegisterControl(nullptr);
    source->UnregisterControl(nullptr);
    ASSERT_EQ(source->ControlCount(), 2);
    EXPECT_EQ(source->Control(0), a);
    EXPECT_EQ(source->ControlName(1), "EdB");
    EXPECT_THROW(source->Control(2), fw::ERangeError);

    // Moving a control to another data source moves its registration.
    auto* other = new TTarvelDataSource(form.get());
    b->setDataSource(other);
    EXPECT_EQ(source->ControlCount(), 1);
    EXPECT_EQ(other->ControlCount(), 1);
    b->setDataSource(nullptr);
    EXPECT_EQ(other->ControlCount(), 0);
}

TEST_F(DataControlsTest, ASecondDataSourceTakesTheDatasetOver) {
    TTarvelDBEdit* first = AddEdit("EdFirst", "Name");
    auto* second = new TTarvelDataSource(form.get());
    second->setName("DataSource2");
    TTarvelDBEdit* other = AddEdit("EdOther", "Name", second);
    EXPECT_EQ(other->getText(), "");  // no dataset yet: nothing to load

    second->setDataSet(dataSet);  // an open dataset: the new data source refreshes
    EXPECT_EQ(dataSet->DataSource(), second);
    EXPECT_EQ(other->getText(), "Ann");
    Engine().Next();
    EXPECT_EQ(other->getText(), "Bob");
    EXPECT_EQ(first->getText(), "Ann");  // the first one no longer hears the dataset

    // The first letting go does not cut the second off.
    source->setDataSet(nullptr);
    EXPECT_EQ(dataSet->DataSource(), second);
    Engine().Next();
    EXPECT_EQ(other->getText(), "Cy");
}

TEST_F(DataControlsTest, AssigningAnOpenDatasetRefreshes) {
    auto* fresh = new TTarvelDataSource(form.get());
    TTarvelDBText* label = AddLabel("LbName", "Name", fresh);
    EXPECT_EQ(label->getCaption(), "");
    fresh->setDataSet(dataSet);
    EXPECT_EQ(label->getCaption(), "Ann");
}

TEST_F(DataControlsTest, DestroyedControlsLeaveTheList) {
    TTarvelDBEdit* edit = AddEdit("EdName", "Name");
    TTarvelDBText* label = AddLabel("LbName", "Name");
    auto* sub = new TMyDBEdit(form.get());
    sub->setDataSource(source);
    EXPECT_EQ(source->ControlCount(), 3);
    delete edit;
    delete sub;
    EXPECT_EQ(source->ControlCount(), 1);
    Engine().Next();  // a broadcast after the deletions touches only the label
    EXPECT_EQ(label->getCaption(), "Bob");
    delete label;
    EXPECT_EQ(source->ControlCount(), 0);
}

TEST_F(DataControlsTest, DestroyedDataSourceAndDatasetAreForgotten) {
    TTarvelDBEdit* edit = AddEdit("EdName", "Name");
    TTarvelDBText* label = AddLabel("LbName", "Name");
    delete source;
    EXPECT_EQ(edit->getDataSource(), nullptr);
    EXPECT_EQ(label->getDataSource(), nullptr);
    EXPECT_EQ(dataSet->DataSource(), nullptr);
    Engine().Next();  // the dataset calls no one
    EXPECT_EQ(edit->getText(), "Ann");

    // A dataset owned elsewhere that goes: the data source forgets it too.
    auto other = std::make_unique<TTarvelDataSet>(nullptr);
    auto* source2 = new TTarvelDataSource(form.get());
    source2->setDataSet(other.get());
    edit->setDataSource(source2);
    other.reset();
    EXPECT_EQ(source2->getDataSet(), nullptr);
    source2->RefreshControls();  // no dataset: nothing happens
    EXPECT_EQ(edit->getText(), "Ann");
    QChar key = 'x';
    edit->KeyPress(key);  // typing only edits the control's own text
    EXPECT_EQ(Engine().GetState(), "Browse");
}

TEST_F(DataControlsTest, AHandlerThatFreesTheDataSourceEndsTheBroadcast) {
    TTarvelDBEdit* first = AddEdit("EdFirst", "Name");
    TTarvelDBEdit* second = AddEdit("EdSecond", "City");
    auto freeSource = [&] {
        delete source;
        source = nullptr;
    };
    first->OnBeforeGetData.Code = [&](TObject*, QString) { freeSource(); };
    second->setText("kept");
    Engine().Next();  // the record-changed broadcast
    EXPECT_EQ(first->getText(), "Bob");
    EXPECT_EQ(second->getText(), "kept") << "no control is visited after the data source went";
    EXPECT_EQ(first->getDataSource(), nullptr);

    // The same in the write-back before a post, between the two passes.
    first->OnBeforeGetData.Clear();
    source = new TTarvelDataSource(form.get());
    source->setDataSet(dataSet);
    first->setDataSource(source);
    second->setDataSource(source);
    first->OnBeforeSetData.Code = [&](TObject*, QString, QString&) { freeSource(); };
    Engine().Edit();
    first->setText("Bea");
    second->setText("Bern");
    EXPECT_TRUE(Engine().Post());
    EXPECT_EQ(tarvel::VarToStr(Engine().GetFieldValue("Name")), "Bea");
    EXPECT_EQ(tarvel::VarToStr(Engine().GetFieldValue("City")), "Rome") << "the second edit was not written";
}

TEST_F(DataControlsTest, FormTeardownInAnyOrderIsClean) {
    // Controls before the data source before the dataset in ownership order, and the reverse.
    auto reversed = std::make_unique<TForm>(nullptr);
    auto* edit = new TTarvelDBEdit(reversed.get());
    auto* label = new TTarvelDBText(reversed.get());
    auto* src = new TTarvelDataSource(reversed.get());
    auto* ds = new TTarvelDataSet(reversed.get());
    ds->setAccessFile(file);
    ds->setActive(true);
    src->setDataSet(ds);
    edit->setDataSource(src);
    label->setDataSource(src);
    edit->setDataField("Name");
    EXPECT_EQ(edit->getText(), "Ann");
    reversed.reset();
    // And the fixture's form, whose dataset and data source come before its controls.
    AddEdit("EdName", "Name");
    TTarvelDBText* city = AddLabel("LbCity", "City");
    source->RefreshControls();
    EXPECT_EQ(city->getCaption(), "Oslo");
    form.reset();
}

TEST_F(DataControlsTest, AnEngineErrorInABroadcastPropagatesWithItsMessage) {
    TTarvelDBText* good = AddLabel("LbName", "Name");
    TTarvelDBEdit* bad = AddEdit("EdBad", "");
    TTarvelDBText* later = AddLabel("LbCity", "City");
    // The edit's field writer asks the engine at once.
    EXPECT_THROW(bad->setDataField("NoSuchField"), brindle::EEngineError);
    EXPECT_EQ(bad->getDataField(), "NoSuchField");
    later->setCaption("old");
    EXPECT_THROW(source->RefreshControls(), brindle::EEngineError);
    EXPECT_EQ(good->getCaption(), "Ann");
    EXPECT_EQ(later->getCaption(), "old");
    try {
        Engine().Next();
        FAIL() << "no error";
    } catch (const fw::Exception& e) {
        EXPECT_TRUE(e.Message().contains("NoSuchField")) << e.Message().toStdString();
    }
    // Controls visited before the failing one show the new record, the rest keep theirs.
    EXPECT_EQ(good->getCaption(), "Bob");
    EXPECT_EQ(later->getCaption(), "old");
    EXPECT_EQ(bad->getText(), "");
    // The engine moved all the same and stays usable.
    EXPECT_EQ(Engine().GetFieldValue("Name").toString(), "Bob");
    bad->setDataField("City");
    Engine().Next();
    EXPECT_EQ(later->getCaption(), "Lima");
}

TEST_F(DataControlsTest, ClosingUnderBoundControlsEmptiesThem) {
    TTarvelDBEdit* edit = AddEdit("EdName", "Name");
    TTarvelDBText* label = AddLabel("LbName", "Name");
    dataSet->setActive(false);
    EXPECT_EQ(edit->getText(), "");
    EXPECT_EQ(label->getCaption(), "LbName");
    edit->setDataField("City");  // a closed dataset loads nothing
    EXPECT_EQ(edit->getText(), "");
    dataSet->setActive(true);
    EXPECT_EQ(edit->getText(), "Oslo");
    EXPECT_EQ(label->getCaption(), "Ann");
}

}  // namespace

#include "test_broadcasts.moc"
