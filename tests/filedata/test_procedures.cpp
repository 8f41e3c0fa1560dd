// Data procedure definitions: display names, copying, and triggers that the
// engine runs through OnExecuteProc during the record life cycle.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "filedata/Brindle_TLB.h"
#include "filedata/UTarvelDataSet.h"
#include "filedata/WarpField.h"
#include "tests/filedata/FileDataSupport.h"

using namespace brindle;
using testsupport::MakeDataFile;

namespace {

// The first tests work on free-standing parameter and procedure lists, without a dataset, and
// check how setters and Assign() affect the display text. The trigger tests then place items in
// the list of a real dataset and move a record through insert, edit and post. At each such moment
// the engine looks for items marked as triggers with the matching timing and calls their
// OnExecuteProc with the item, the access user and an abort flag. A handler can stop the operation
// by setting the flag or by throwing, and the tests check the state the record is left in.
TEST(ProcParamItem, DisplayNameFollowsKindAndDescription) {
    struct Case {
        TProcParamIOType type;
        QString descrip;
        QString display;
    };
    const std::vector<Case> cases = {
        {pmInput, "", "< Input > Param : NewProcParam"},
        {pmResult, "", "( Result ) Param : NewProcParam"},
        {pmInput, "Amount", "< Input > Param : Amount"},
        {pmResult, "Total", "( Result ) Param : Total"},
    };
    TDbProcParams params(nullptr);
    // A new item counts as an input and shows "NewProcParam" in place of the empty description.
    EXPECT_EQ(params.Add()->getDisplayName(), "< Input > Param : NewProcParam");
    for (const Case& c : cases) {
        TDbProcParamItem* p = params.Add();
        p->setInOutType(c.type);
        p->setDescrip(c.descrip);
        EXPECT_EQ(p->getDisplayName(), c.display);
        p->setValue("v");  // the value is not shown
        EXPECT_EQ(p->getDisplayName(), c.display);
    }
    // The display text can be set; it is what the item shows until the next writer.
    TDbProcParamItem* p = params.Items(1);
    p->setDisplayName("custom");
    EXPECT_EQ(p->getDisplayName(), "custom");
}

TEST(ProcParamItem, CopyTakesTheValuesButNotTheDisplayText) {
    TDbProcParams params(nullptr);
    TDbProcParamItem* src = params.Add();
    src->setDescrip("Rate");
    src->setValue("0.5");
    src->setInOutType(pmResult);
    TDbProcParamItem* dst = params.Add();
    dst->Assign(src);
    EXPECT_EQ(dst->getDescrip(), "Rate");
    EXPECT_EQ(dst->getValue(), "0.5");
    EXPECT_EQ(dst->getInOutType(), pmResult);
    // The copied kind is pmResult and the description is "Rate", yet the text is still that of a
    // new item: Assign() takes the values without rebuilding the display text.
    EXPECT_EQ(dst->getDisplayName(), "< Input > Param : NewProcParam");

    TStringList notAParam;
    // Assigning from an object of an unrelated class is refused with a conversion error.
    EXPECT_THROW(dst->Assign(&notAParam), fw::EConvertError);
}

TEST(ProcItem, DisplayNameFollowsTriggerTimingAndDescription) {
    TDbMethods methods(nullptr);
    TDbProcItem* item = methods.Add();
    EXPECT_EQ(item->getDisplayName(), "DB Procedure : NewProcedure( )");
    item->setProcDescrip("Audit");
    EXPECT_EQ(item->getDisplayName(), "DB Procedure : Audit( )");
    // The timing is stored all the same and shows up once the item becomes a trigger.
    item->setTriggerTime(trgAfterPost);  // a procedure shows no timing
    EXPECT_EQ(item->getDisplayName(), "DB Procedure : Audit( )");
    item->setProcDescrip("");
    // With the description empty again, the fallback name changes with the kind, from
    // "NewProcedure" to "NewTrigger".
    item->setBeATrigger(true);

    const std::vector<std::pair<TCallTriggerTiming, QString>> timings = {
        {trgDisabled, "[ *Disabled* ] : "},      {trgBeforeInsert, "[ BeforeInsert ] : "},
        {trgAfterInsert, "[ AfterInsert  ] : "}, {trgBeforeEdit, "[ BeforeEdit   ] : "},
        {trgAfterEdit, "[ AfterEdit    ] : "},   {trgBeforeDelete, "[ BeforeDelete ] : "},
        {trgAfterDelete, "[ AfterDelete  ] : "}, {trgBeforePost, "[ BeforePost   ] : "},
        {trgAfterPost, "[ AfterPost    ] : "},
    };
    for (const auto& [timing, text] : timings) {
        item->setTriggerTime(timing);
        EXPECT_EQ(item->getDisplayName(), "DB Trigger - " + text + "NewTrigger( )");
        // The timing names are padded to 12 characters so that the descriptions line up: 2 for the
        // opening bracket, 12, 2 for the closing one and 3 for the colon make 19. "*Disabled*" has
        // 10 and is not padded, which gives 17.
        EXPECT_EQ(text.size(), timing == trgDisabled ? 17 : 19);
    }
    // The loop ended on trgAfterPost, so that timing is the one expected in the text below.
    item->setProcDescrip("Check");
    EXPECT_EQ(item->getDisplayName(), "DB Trigger - [ AfterPost    ] : Check( )");
}

TEST(ProcItem, CopyReplacesTheParametersAndTakesTheEvent) {
    TDbMethods methods(nullptr);
    TDbProcItem* src = methods.Add();
    src->setProcDescrip("Src");
    src->setBeATrigger(true);
    src->setTriggerTime(trgBeforePost);
    for (const char* d : {"a", "b", "c"}) src->getProcParams()->Add()->setDescrip(d);
    int runs = 0;
    src->setOnExecuteProc(TDbProcItemEvent{nullptr, "Run", [&](TDbProcItem*, QString, bool&) { ++runs; }});

    TDbProcItem* dst = methods.Add();
    // The target starts with more parameters than the source, so leftovers would show if the copy
    // only overwrote the first three.
    for (int i = 0; i < 5; ++i) dst->getProcParams()->Add()->setDescrip("old");
    dst->Assign(src);
    EXPECT_EQ(dst->getProcDescrip(), "Src");
    EXPECT_TRUE(dst->getBeATrigger());
    EXPECT_EQ(dst->getTriggerTime(), trgBeforePost);
    // Unlike a parameter, a copied procedure item shows the text that fits its new values.
    EXPECT_EQ(dst->getDisplayName(), "DB Trigger - [ BeforePost   ] : Src( )");
    ASSERT_EQ(dst->getProcParams()->Count(), 3);
    EXPECT_EQ(dst->getProcParams()->Items(2)->getDescrip(), "c");
    // The parameters are separate objects, so changing one in the copy leaves the source alone.
    EXPECT_NE(dst->getProcParams()->Items(0), src->getProcParams()->Items(0));
    EXPECT_EQ(dst->getOnExecuteProc().Name, "Run");
    bool abort = false;
    // Running the copy calls the handler set on the source, because the event is copied with the
    // item.
    dst->Execute("user", abort);
    EXPECT_EQ(runs, 1);

    // The whole list copies item by item.
    TDbMethods copy(nullptr);
    copy.Assign(&methods);
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy.Items(1)->getProcParams()->Count(), 3);
    EXPECT_EQ(copy.GetCount(), 2);
    // The item's name, read through GetItem(), is its description.
    EXPECT_EQ(copy.GetItem(0).GetName(), "Src");
}

// Leaves the dataset closed after SetUp, so that a test can add its definitions before or after
// opening.
class TriggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        MakeDataFile(dir.filePath("T.XDB"), {{"K", 5, true, true}, {"V", 10}}, {{"1", "a"}});
        ds.setAccessFile(dir.filePath("T.XDB"));
        ds.setAccessUser("Clerk");
    }
    // The item belongs to the dataset's own list; the returned pointer is for further settings and
    // must not be deleted.
    TDbProcItem* AddTrigger(TCallTriggerTiming Timing, std::function<void(TDbProcItem*, QString, bool&)> Fn) {
        TDbProcItem* item = ds.getDBMethods()->Add();
        item->setBeATrigger(true);
        item->setTriggerTime(Timing);
        item->setOnExecuteProc(TDbProcItemEvent{nullptr, {}, std::move(Fn)});
        return item;
    }

    // Declared before the dataset so that it is destroyed after it: the files stay in place until
    // the dataset is gone.
    QTemporaryDir dir;
    TTarvelDataSet ds;
};

TEST_F(TriggerTest, ABeforePostTriggerAbortsThePost) {
    QStringList seen;
    AddTrigger(trgBeforePost, [&](TDbProcItem* sender, QString user, bool& abort) {
        seen << user + ":" + sender->getDisplayName();
        // The flag is set from the pending record's value, so the same handler refuses "bad" and
        // lets "good" pass.
        abort = ds.FieldByName("V")->getAsString() == "bad";
    });
    // A procedure (not a trigger) at the same moment never runs.
    TDbProcItem* proc = ds.getDBMethods()->Add();
    proc->setTriggerTime(trgBeforePost);
    proc->setOnExecuteProc(TDbProcItemEvent{nullptr, {}, [&](TDbProcItem*, QString, bool&) { seen << "proc"; }});
    ds.setActive(true);

    ds.Append();
    ds.FieldByName("K")->setAsString("2");
    ds.FieldByName("V")->setAsString("bad");
    // An abort makes Post() return false without an error, and the record stays in insert state
    // with its values. It can be corrected and posted again without a second Append().
    EXPECT_FALSE(ds.Post());
    EXPECT_EQ(ds.Engine()->GetState(), "Insert");
    ds.FieldByName("V")->setAsString("good");
    EXPECT_TRUE(ds.Post());
    EXPECT_EQ(ds.RecordCount(), 2);
    // There is one entry for the refused post and one for the accepted one, and no "proc" between
    // them.
    EXPECT_EQ(seen, QStringList({"Clerk:DB Trigger - [ BeforePost   ] : NewTrigger( )",
                                 "Clerk:DB Trigger - [ BeforePost   ] : NewTrigger( )"}));
}

TEST_F(TriggerTest, AnErrorRaisedInATriggerLeavesThePostAndKeepsItsType) {
    AddTrigger(trgBeforeInsert, [](TDbProcItem*, QString, bool&) { fw::Abort(); });
    AddTrigger(trgAfterEdit, [](TDbProcItem*, QString, bool&) { throw fw::EConvertError("not a number"); });
    ds.setActive(true);
    EXPECT_THROW(ds.Append(), fw::EAbort);
    // An error before the insert leaves no half-made record behind: the dataset is back to
    // browsing.
    EXPECT_EQ(ds.Engine()->GetState(), "Browse");
    try {
        // The handler's error has to come through the engine as the same class, or the catch below
        // would miss it.
        ds.Engine()->Edit();
        FAIL() << "no error";
    } catch (const fw::EConvertError& e) {
        EXPECT_EQ(e.Message(), "not a number");
    }
    EXPECT_EQ(ds.RecordCount(), 1);
}

TEST_F(TriggerTest, DefinitionsChangedAfterOpeningAreSeenAtTheNextMoment) {
    ds.setActive(true);
    int runs = 0;
    // The dataset is already open, so the trigger can only run if the engine looks at the list at
    // each moment and not just once on opening.
    AddTrigger(trgAfterInsert, [&](TDbProcItem*, QString, bool&) { ++runs; });
    ds.Append();
    EXPECT_EQ(runs, 1);
    ds.Engine()->Cancel();
}

}  // namespace
