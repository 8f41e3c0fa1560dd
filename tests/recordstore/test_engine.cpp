// The engine's record life cycle: states and callbacks, navigation, the pending
// insert, filters and order, constraints, triggers and re-entrant callbacks.

#include <gtest/gtest.h>

#include <functional>

#include "TestSupport.h"
#include "tests/support/ErrorOf.h"

using kvtest::ErrorOf;
using rstest::AddPerson;
using rstest::OpenPeople;
using rstest::Recorder;
using rstest::TempDir;
using rstest::ViewCodes;

namespace {

// Every test runs on a data file and on a table of the test server.
class Engine : public ::testing::TestWithParam<rstest::Backend> {
protected:
    // Runs after the fixture's members are built, so dir exists before the data file's path is
    // made from it. OpenPeople reports a failed open with EXPECT, which records the failure but
    // lets the test body run on.
    void SetUp() override { ds = OpenPeople(Name("people")); }
    // On the server backend two calls with the same name give two different tables, because
    // UniqueTableName counts up. A test that opens the same data twice has to keep the returned
    // string.
    std::string Name(const std::string& name) { return rstest::DataName(GetParam(), dir, name); }
    // Five records written out of key order.
    void AddFive() {
        // This order becomes the physical order C, A, E, B, D, while the view sorts by Code. City
        // stays unset, so these records have an empty city.
        for (const char* code : {"C", "A", "E", "B", "D"}) AddPerson(*ds, code, std::string("name ") + code);
    }
    // Declared before ds so that it is destroyed after it: the data set is released first, then
    // the folder with the data file is removed.
    TempDir dir;
    std::unique_ptr<rs::IFileDataSet> ds;
    // Attach ties the recorder to one data set. A test that puts a new object into ds must attach
    // after that, since the new object has no handlers.
    Recorder rec;
};

// BackendName supplies the last part of each test's name, File or Server, so a failure shows which
// backend it came from.
INSTANTIATE_TEST_SUITE_P(Backends, Engine, ::testing::Values(rstest::Backend::File, rstest::Backend::Server),
                         rstest::BackendName);

}  // namespace

// Take empties the recorder, so each comparison covers just the events since the previous Take.
// Comparing whole lists pins the order and also fails on an extra event.
TEST_P(Engine, StatesAndCallbacksFollowTheRecordLifeCycle) {
    rec.Attach(*ds);
    EXPECT_EQ(ds->GetState(), "Browse");

    // The table is empty, so the record callback of the insert reports position 0.
    ds->Append();
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"state:Insert", "record:0"}));
    ds->SetFieldValue("Code", "K1");
    ds->SetFieldValue("Name", "Ann");
    EXPECT_TRUE(rec.Take().empty());
    EXPECT_TRUE(ds->Post());
    // The values are collected while the state is still Insert, which lets a handler write into
    // the record before it is stored. The view is announced before the record, so position 1
    // already refers to the new view.
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"collect:Insert", "state:Browse", "view", "record:1"}));

    ds->Edit();
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"state:Edit"}));
    ds->Edit();  // already editing: nothing happens
    EXPECT_TRUE(rec.Take().empty());
    ds->SetFieldValue("Name", "Bob");
    EXPECT_TRUE(ds->Post());
    // The record kept its place in the view, so no view reset.
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"collect:Edit", "state:Browse", "record:1"}));
    EXPECT_EQ(ds->GetFieldValue("Name").AsString(), "Bob");

    ds->Edit();
    ds->SetFieldValue("Name", "Carl");
    // Drops the state:Edit event so that the next list holds the events of Cancel alone.
    rec.Take();
    ds->Cancel();
    // Cancel is a passing state: handlers see it first and then Browse, which lets them tell a
    // cancelled record from a posted one.
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"state:Cancel", "state:Browse", "record:1"}));
    EXPECT_EQ(ds->GetFieldValue("Name").AsString(), "Bob");
    ds->Cancel();  // in Browse: nothing happens
    EXPECT_TRUE(rec.Take().empty());

    // Here the view holds one record, and both record events report 1: a pending insert leaves the
    // view position as it was instead of taking a number of its own.
    ds->Append();
    ds->Cancel();
    EXPECT_EQ(rec.Take(),
              (std::vector<std::string>{"state:Insert", "record:1", "state:Cancel", "state:Browse", "record:1"}));
    EXPECT_EQ(ds->GetRecordCount(), 1);

    // Deleting the last remaining record resets the view first, so the record callback already
    // reports 0. After that a field reads as empty instead of failing.
    ds->Delete();
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"view", "record:0"}));
    EXPECT_EQ(ds->GetRecordCount(), 0);
    EXPECT_TRUE(ds->GetFieldValue("Name").IsEmpty());

    // Closing changes the state to InActive without a state callback, so a listener does not hear
    // of it from the engine.
    ds->Close();
    EXPECT_EQ(ds->GetState(), "InActive");
    EXPECT_TRUE(rec.Take().empty());
}

// Each case brings the engine into a state with setUp, runs an operation that must throw, and
// checks that the message fits and the state is unchanged.
TEST_P(Engine, MisuseIsRefusedWithAClearMessage) {
    AddPerson(*ds, "A", "Ann");
    struct Case {
        const char* what;
        std::function<void()> setUp, op;
        std::string expected;
    };
    auto none = [] {};
    // The expected texts are fragments, looked up inside the whole message. Index 3 is the first
    // one out of range, since the people table has three fields numbered 0 to 2. The schema file
    // is missing because nothing creates x.SFD in the folder.
    const Case cases[] = {
        {"post while browsing", none, [&] { ds->Post(); }, "Post: there is no record to post (state is \"Browse\")"},
        {"set while browsing", none, [&] { ds->SetFieldValue("Name", "x"); },
         "SetFieldValue(\"Name\"): the record is not being inserted or edited"},
        {"append twice", [&] { ds->Append(); }, [&] { ds->Append(); }, "Append: a record is already being inserted"},
        {"edit while inserting", [&] { ds->Append(); }, [&] { ds->Edit(); }, "Edit: a new record is being inserted"},
        {"delete while editing", [&] { ds->Edit(); }, [&] { ds->Delete(); }, "Delete: post or cancel"},
        {"resume while browsing", none, [&] { ds->ResumeInsert(); }, "ResumeInsert: no record is being inserted"},
        {"unknown field read", none, [&] { ds->GetFieldValue("Nope"); }, "unknown field \"Nope\""},
        {"unknown field write", [&] { ds->Append(); }, [&] { ds->SetFieldValue("Nope", 1); }, "unknown field \"Nope\""},
        {"unknown field size", none, [&] { ds->GetFieldSize("Nope"); }, "unknown field \"Nope\""},
        {"field index", none, [&] { ds->GetFieldName(3); }, "field index 3 is out of range"},
        {"move when closed", [&] { ds->Close(); }, [&] { ds->Next(); }, "Next: the engine is not open"},
        {"count when closed", [&] { ds->Close(); }, [&] { ds->GetRecordCount(); }, "the engine is not open"},
        {"missing schema", none, [&] { ds->LoadSchemaFile(dir.File("x.SFD")); }, "cannot read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Two cases leave the engine closed, and others leave an insert or edit pending. Opening
        // and then cancelling brings each case back to Browse, and Cancel does nothing when
        // nothing is pending.
        if (!ds->IsActive()) ds->Open();
        ds->Cancel();
        c.setUp();
        const std::string state = ds->GetState();
        // The streamed message is evaluated only when the check fails, so op runs a second time
        // only then.
        EXPECT_NE(ErrorOf(c.op).find(c.expected), std::string::npos) << ErrorOf(c.op);
        EXPECT_EQ(ds->GetState(), state);
    }
    // Asking whether a field exists answers false for an unknown name, where reading, writing or
    // sizing it throws.
    EXPECT_FALSE(ds->FieldExists("Nope"));
    EXPECT_TRUE(ds->FieldExists("name"));  // names compare without letter case
}

TEST_P(Engine, LoudMovesAnnounceQuietStepsDoNot) {
    AddFive();
    // Attached after AddFive so that the events of those five posts are not recorded.
    rec.Attach(*ds);
    EXPECT_EQ(ViewCodes(*ds), (std::vector<std::string>{"A", "B", "C", "D", "E"}));  // key order
    EXPECT_TRUE(rec.Take().empty());                                                 // MoveTo is quiet

    ds->First();
    ds->Next();
    ds->Next();
    ds->Prior();
    ds->Last();
    ds->Next();  // stays on the last record, still announced
    EXPECT_EQ(rec.Take(),
              (std::vector<std::string>{"record:1", "record:2", "record:3", "record:2", "record:5", "record:5"}));
    EXPECT_TRUE(ds->IsLastRecord());
    EXPECT_FALSE(ds->IsFirstRecord());

    // From row 2, StepNext goes to 3, and the three StepPrior calls go to 2, 1 and 1 again.
    ds->MoveTo(2);
    EXPECT_EQ(ds->GetFieldValue("Code").AsString(), "B");
    ds->StepNext();
    EXPECT_EQ(ds->GetRecNo(), 3);
    ds->StepPrior();
    ds->StepPrior();
    ds->StepPrior();  // clamps at the first record
    EXPECT_EQ(ds->GetRecNo(), 1);
    EXPECT_TRUE(ds->IsFirstRecord());
    // PutRecNo is quiet like MoveTo and the Step calls; the empty Take further down covers all of
    // these moves together.
    ds->PutRecNo(99);  // clamps at the last record
    EXPECT_EQ(ds->GetRecNo(), 5);
    ds->MoveTo(-3);
    EXPECT_EQ(ds->GetRecNo(), 1);
    EXPECT_TRUE(rec.Take().empty());

    // Physical numbers are the write order, independent of the view order.
    ds->MoveTo(1);
    // The two numbers are compared by their difference, so the test does not depend on where
    // physical numbering starts. A is row 1 of the view and C is row 3.
    const std::int64_t physA = ds->GetPhysicalRecNo();
    ds->MoveTo(3);
    EXPECT_EQ(ds->GetPhysicalRecNo(), physA - 1);  // C was written just before A
    EXPECT_EQ(ds->GetRecordCount(), 5);
}

TEST_P(Engine, EmptyViewHasNoCurrentRecord) {
    EXPECT_EQ(ds->GetRecNo(), 0);
    EXPECT_EQ(ds->GetRecordCount(), 0);
    // An empty view counts as being at its first and its last record at once, so a loop that runs
    // until the last record ends immediately.
    EXPECT_TRUE(ds->IsFirstRecord());
    EXPECT_TRUE(ds->IsLastRecord());
    EXPECT_TRUE(ds->GetFieldValue("Code").IsEmpty());
    EXPECT_EQ(ds->GetPhysicalRecNo(), 0);
    // Moving in an empty view is no error and stays at 0, whereas Edit and Delete need a record
    // and throw.
    ds->Next();
    EXPECT_EQ(ds->GetRecNo(), 0);
    EXPECT_NE(ErrorOf([&] { ds->Edit(); }).find("no current record"), std::string::npos);
    EXPECT_NE(ErrorOf([&] { ds->Delete(); }).find("no current record"), std::string::npos);
}

TEST_P(Engine, PendingInsertSurvivesNavigationAndResumes) {
    AddFive();
    ds->MoveTo(3);
    // The pending record lives apart from the view. Moves change which row is read, but the state
    // stays Insert and the typed values are kept.
    ds->Append();
    ds->SetFieldValue("Code", "BB");
    ds->SetFieldValue("Name", "new one");
    // A grid reads the rows around while the insert is pending.
    ds->MoveTo(1);
    EXPECT_EQ(ds->GetFieldValue("Code").AsString(), "A");
    ds->StepNext();
    EXPECT_EQ(ds->GetFieldValue("Name").AsString(), "name B");
    EXPECT_EQ(ds->GetState(), "Insert");
    EXPECT_EQ(ds->GetRecordCount(), 5);  // the pending record is not counted
    // Points reads back at the pending record. Its physical number is 0 because it has not been
    // written yet.
    ds->ResumeInsert();
    EXPECT_EQ(ds->GetFieldValue("Code").AsString(), "BB");
    EXPECT_EQ(ds->GetPhysicalRecNo(), 0);
    // Values set after moving away still go to the pending record.
    ds->MoveTo(5);
    // Writes and reads go to different records here: Oslo goes into the pending BB, while the read
    // on the next line comes from row 5, record E, whose city is empty.
    ds->SetFieldValue("City", "Oslo");
    EXPECT_EQ(ds->GetFieldValue("City").AsString(), "");
    // Post stores the pending record although row 5 is being read, then makes the posted record
    // current. BB sorts after B, which gives row 3.
    EXPECT_TRUE(ds->Post());
    EXPECT_EQ(ds->GetRecNo(), 3);  // A, B, BB, ...
    EXPECT_EQ(ds->GetFieldValue("City").AsString(), "Oslo");
    EXPECT_EQ(ViewCodes(*ds), (std::vector<std::string>{"A", "B", "BB", "C", "D", "E"}));
}

TEST_P(Engine, PendingEditSurvivesNavigationAndPostsTheEditedRecord) {
    AddFive();
    ds->MoveTo(2);
    ds->Edit();
    ds->SetFieldValue("Name", "changed");
    ds->MoveTo(4);
    EXPECT_EQ(ds->GetFieldValue("Name").AsString(), "name D");
    // Despite its name, ResumeInsert also returns to a pending edit, and it moves the position
    // back to the edited row.
    ds->ResumeInsert();
    EXPECT_EQ(ds->GetRecNo(), 2);
    EXPECT_EQ(ds->GetFieldValue("Name").AsString(), "changed");
    // Moves away again before posting, to show that Post writes to the row where Edit began and
    // not to the row being read.
    ds->MoveTo(5);
    EXPECT_TRUE(ds->Post());
    EXPECT_EQ(ds->GetRecNo(), 2);
    EXPECT_EQ(ds->GetFieldValue("Name").AsString(), "changed");
    ds->MoveTo(4);
    EXPECT_EQ(ds->GetFieldValue("Name").AsString(), "name D");
    // Changing the key moves the record to its new place.
    ds->MoveTo(1);
    ds->Edit();
    ds->SetFieldValue("Code", "Z");
    // Z sorts after E, so the record goes from row 1 to row 5 and the other four move up by one.
    ds->Post();
    EXPECT_EQ(ds->GetRecNo(), 5);
    EXPECT_EQ(ViewCodes(*ds), (std::vector<std::string>{"B", "C", "D", "E", "Z"}));
}

TEST_P(Engine, FiltersAndOrderShapeTheView) {
    ds->Close();
    // Replaces the fixture's people table with one that has a quantity field. Name and Qty may be
    // empty here, which the filter cases need.
    ds = rs::CreateFileDataSet();
    ds->PutAccessFile(Name("items"));
    ASSERT_TRUE(ds->AddField("Code", 6, true, false, false, nullptr, "", "", ""));
    ASSERT_TRUE(ds->AddField("Name", 20, false, true, false, nullptr, "", "", ""));
    ASSERT_TRUE(ds->AddField("Qty", 6, false, true, false, nullptr, "", "", ""));
    ds->Open();
    ASSERT_TRUE(ds->IsActive()) << ds->GetLastError();
    // An empty string in name or qty means that the field is left unset.
    struct Row {
        const char *code, *name, *qty;
    };
    // The rows cover the edge cases of the filter: a lower-case name, a literal star, a negative
    // fraction, a quantity that is no number, and missing values.
    for (Row r : {Row{"a1", "Apple", "10"}, Row{"b2", "Banana", "9"}, Row{"c3", "apricot", "100"},
                  Row{"d4", "Cherry", "n/a"}, Row{"e5", "", "-2.5"}, Row{"f6", "A*pple", ""}}) {
        ds->Append();
        ds->SetFieldValue("Code", r.code);
        if (*r.name) ds->SetFieldValue("Name", r.name);
        if (*r.qty) ds->SetFieldValue("Qty", r.qty);
        ds->Post();
    }
    struct Case {
        std::vector<std::string> lines;
        std::vector<std::string> codes;
    };
    // A bare number compares as a number: of 10, 9, 100 and -2.5, only 10 and 100 exceed 9. Even
    // Qty <> 10 leaves out d4 and f6, whose quantities are not numbers. Against the quoted '9' the
    // comparison is by text, where only "n/a" sorts higher.
    const Case cases[] = {
        {{"Name = 'Apple'"}, {"a1"}},
        {{"Name = 'A*'"}, {"a1", "f6"}},  // case counts: not "apricot"
        {{"Name = '?pple'"}, {"a1"}},
        {{"Name = 'A\\*pple'"}, {"f6"}},
        {{"Name <> 'A*'"}, {"b2", "c3", "d4", "e5"}},  // the empty name too
        {{"Name = ''"}, {"e5"}},
        {{"Name < 'B'"}, {"a1", "e5", "f6"}},  // byte order: "" < "A*pple" < "Apple" < "B"
        {{"Qty > 9"}, {"a1", "c3"}},           // numeric, not text order
        {{"Qty <= 9"}, {"b2", "e5"}},          // "n/a" and the empty quantity never match
        {{"Qty <> 10"}, {"b2", "c3", "e5"}},
        {{"Qty > '9'"}, {"d4"}},               // quoted: text order
        {{"Qty > 0", "Name = 'a*'"}, {"c3"}},  // every line must hold
        {{"[Code] >= 'c3'", "Code < 'e'"}, {"c3", "d4"}},
    };
    rec.Attach(*ds);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines[0]);
        // The filter is switched off while its lines are replaced, and the events of that are
        // dropped, so what is recorded afterwards comes from switching it on.
        ds->PutFiltered(false);
        ds->ClearFilter();
        for (const std::string& l : c.lines) ds->AddFilterLine(l);
        rec.Take();
        ds->PutFiltered(true);
        const auto events = rec.Take();
        // Applying a filter gives one view event and one record event. ASSERT stops the test on
        // another count, because the next lines index into the list.
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0], "view");
        // A starts-with check: the position after the colon differs from case to case.
        EXPECT_EQ(events[1].rfind("record:", 0), 0u);
        EXPECT_EQ(ViewCodes(*ds), c.codes);
    }

    // Descending order reverses the filtered view and keeps the current record.
    ds->PutFiltered(false);
    ds->ClearFilter();
    // Passes a1, b2 and c3 with quantities 10, 9 and 100, so row 2 is b2.
    ds->AddFilterLine("Qty > 0");
    ds->PutFiltered(true);
    ds->MoveTo(2);  // b2
    ds->PutOrderDescending(true);
    EXPECT_EQ(ViewCodes(*ds), (std::vector<std::string>{"c3", "b2", "a1"}));
    EXPECT_EQ(ds->GetFieldValue("Code").AsString(), "b2");

    // An invalid line is refused and the filter stays as it was.
    EXPECT_NE(ErrorOf([&] { ds->AddFilterLine("Qty >> 1"); }).find("column 6"), std::string::npos);
    EXPECT_EQ(ViewCodes(*ds), (std::vector<std::string>{"c3", "b2", "a1"}));

    // A posted record joins the filtered view only when it passes the filter.
    ds->Append();
    ds->SetFieldValue("Code", "b3");
    ds->SetFieldValue("Qty", "5");
    ds->Post();
    EXPECT_EQ(ds->GetFieldValue("Code").AsString(), "b3");
    EXPECT_EQ(ViewCodes(*ds), (std::vector<std::string>{"c3", "b3", "b2", "a1"}));
    // Quantity 0 fails Qty > 0, so b4 is stored but stays out of the view. Switching the filter
    // off shows it: six rows plus b3 and b4 make 8.
    ds->Append();
    ds->SetFieldValue("Code", "b4");
    ds->SetFieldValue("Qty", "0");
    ds->Post();
    EXPECT_EQ(ViewCodes(*ds), (std::vector<std::string>{"c3", "b3", "b2", "a1"}));
    ds->PutFiltered(false);
    EXPECT_EQ(ds->GetRecordCount(), 8);
}

TEST_P(Engine, ConstraintsNameTheFieldAndKeepTheRecord) {
    AddPerson(*ds, "A", "Ann");
    AddPerson(*ds, "B", "Bob");

    ds->Append();
    ds->SetFieldValue("Code", "A");
    ds->SetFieldValue("Name", "typed text");
    EXPECT_NE(ErrorOf([&] { ds->Post(); }).find("duplicate key: another record already has \"Code\" = 'A'"),
              std::string::npos);
    // A refused post leaves the record pending with the typed values, so the user can correct the
    // key and post again.
    EXPECT_EQ(ds->GetState(), "Insert");
    EXPECT_EQ(ds->GetFieldValue("Name").AsString(), "typed text");

    ds->SetFieldValue("Code", "C");
    // A value that was never filled and an empty string both count as empty for a required field.
    ds->SetFieldValue("Name", rs::Value());
    EXPECT_EQ(ErrorOf([&] { ds->Post(); }), "field \"Name\" must not be empty");
    ds->SetFieldValue("Name", "");
    EXPECT_EQ(ErrorOf([&] { ds->Post(); }), "field \"Name\" must not be empty");
    EXPECT_EQ(ds->GetState(), "Insert");

    // Sizes count characters, not bytes: City holds 10.
    EXPECT_NO_THROW(ds->SetFieldValue("City", "臺北市臺北市臺北市臺"));
    EXPECT_EQ(ErrorOf([&] { ds->SetFieldValue("City", "臺北市臺北市臺北市臺北"); }),
              "the value for field \"City\" is 11 characters long; the field holds at most 10");
    EXPECT_EQ(ds->GetFieldValue("City").AsString(), "臺北市臺北市臺北市臺");
    ds->SetFieldValue("Name", "Cid");
    EXPECT_TRUE(ds->Post());
    EXPECT_EQ(ds->GetRecordCount(), 3);

    // Changing a key onto another record's key is refused as well.
    ds->First();
    ds->Edit();
    ds->SetFieldValue("Code", "B");
    EXPECT_NE(ErrorOf([&] { ds->Post(); }).find("duplicate key"), std::string::npos);
    EXPECT_EQ(ds->GetState(), "Edit");
    ds->Cancel();

    // Read-only data: writes are refused, naming the field where there is one.
    ds->Edit();
    // Turned on in the middle of an edit: SetFieldValue and Post are refused and the state stays
    // Edit, but Cancel still works, so the user is not stuck in the record.
    ds->PutDataReadOnly(true);
    EXPECT_EQ(ErrorOf([&] { ds->SetFieldValue("Name", "x"); }),
              "field \"Name\" cannot be written: the data is read-only");
    EXPECT_EQ(ErrorOf([&] { ds->Post(); }), "Post: the data is read-only");
    EXPECT_EQ(ds->GetState(), "Edit");
    ds->Cancel();
    EXPECT_EQ(ErrorOf([&] { ds->Append(); }), "Append: the data is read-only");
    EXPECT_EQ(ErrorOf([&] { ds->Delete(); }), "Delete: the data is read-only");
    EXPECT_EQ(ds->GetRecordCount(), 3);
}

TEST_P(Engine, AddFieldRefusalsGiveFalse) {
    // AddField needs a closed data set, and the fixture's ds is already open, so a second one is
    // made. Refusals come back as false with the reason in GetLastError, not as exceptions.
    auto e = rs::CreateFileDataSet();
    EXPECT_TRUE(e->AddField("A", 5, false, true, false, nullptr, "", "", ""));
    struct Case {
        std::string name;
        std::int64_t size;
        std::string reason;
    };
    // The first name clashes with the field "A" because names compare without letter case. The
    // sizes 0 and 1048577 lie just outside the allowed range at either end.
    const Case cases[] = {
        {"a", 5, "already exists"},
        {"  ", 5, "field name is empty"},
        {"B", 0, "must be between 1 and"},
        {"Line\nbreak", 5, "control character"},
        {"C", (1 << 20) + 1, "must be between 1 and"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(e->AddField(c.name, c.size, false, true, false, nullptr, "", "", ""));
        EXPECT_NE(e->GetLastError().find(c.reason), std::string::npos) << e->GetLastError();
    }
    EXPECT_EQ(e->GetFieldCount(), 1);
    // An open data set refuses both adding and resetting fields, even though "D" would be a valid
    // field.
    EXPECT_FALSE(ds->AddField("D", 5, false, true, false, nullptr, "", "", ""));  // open
    EXPECT_FALSE(ds->ResetFields());
    EXPECT_TRUE(e->ResetFields());
    EXPECT_EQ(e->GetFieldCount(), 0);
}

TEST_P(Engine, TriggersRunAtTheirMomentsAndBeforeTriggersAbort) {
    std::vector<std::string> calls;
    std::vector<rs::TriggerTiming> abortAt;
    rs::ProcedureList procs;
    // Indexed by the timing's number, which runs from 1 to 8; entry 0 is a filler.
    const char* names[] = {"",          "BeforeInsert", "AfterInsert", "BeforeEdit",
                           "AfterEdit", "BeforeDelete", "AfterDelete", "BeforePost",
                           "AfterPost"};
    for (int t = 1; t <= 8; ++t) {
        auto& item = procs.Add();
        item.trigger = true;
        item.timing = static_cast<rs::TriggerTiming>(t);
        // t is captured by value because the loop variable is gone when the trigger runs. The rest
        // is captured by reference, so changing abortAt later changes what the installed triggers
        // do.
        item.onExecute = [&, t](const std::string& user, bool& abort) {
            calls.push_back(std::string(names[t]) + ":" + user + ":" + ds->GetState());
            for (auto a : abortAt)
                if (a == static_cast<rs::TriggerTiming>(t)) abort = true;
        };
    }
    auto& procedure = procs.Add();  // a plain procedure is never run as a trigger
    procedure.timing = rs::TriggerTiming::BeforePost;
    procedure.onExecute = [&](const std::string&, bool&) { calls.push_back("procedure"); };
    // Marked as a trigger but given no timing, so no moment calls it.
    auto& disabled = procs.Add();
    disabled.trigger = true;
    disabled.onExecute = [&](const std::string&, bool&) { calls.push_back("disabled"); };
    ds->SetProcedureDefinitions(&procs);
    rec.Attach(*ds);

    ds->Append();
    ds->SetFieldValue("Code", "A");
    ds->SetFieldValue("Name", "Ann");
    ds->Post();
    ds->Edit();
    ds->Post();
    ds->Delete();
    // The Before triggers see the state before the change and the After triggers the state after
    // it, so an abort in BeforeInsert or BeforeEdit has no state to undo. Deleting has no state of
    // its own: both of its triggers see Browse. An edit posted without changes still runs its
    // triggers.
    EXPECT_EQ(calls, (std::vector<std::string>{"BeforeInsert:tester:Browse", "AfterInsert:tester:Insert",
                                               "BeforePost:tester:Insert", "AfterPost:tester:Browse",
                                               "BeforeEdit:tester:Browse", "AfterEdit:tester:Edit",
                                               "BeforePost:tester:Edit", "AfterPost:tester:Browse",
                                               "BeforeDelete:tester:Browse", "AfterDelete:tester:Browse"}));
    // Triggers run between the callbacks: collect values comes before BeforePost.
    auto events = rec.Take();
    EXPECT_EQ(events[0], "state:Insert");

    AddPerson(*ds, "K", "Kim");
    calls.clear();
    abortAt = {rs::TriggerTiming::BeforeInsert, rs::TriggerTiming::BeforeEdit, rs::TriggerTiming::BeforeDelete};
    rec.Take();
    // With K as the current record, each of the three calls is stopped by its Before trigger. It
    // returns quietly, without an exception.
    ds->Append();
    ds->Edit();
    ds->Delete();
    EXPECT_EQ(ds->GetState(), "Browse");
    EXPECT_EQ(ds->GetRecordCount(), 1);
    EXPECT_TRUE(rec.Take().empty());  // nothing happened, nothing announced

    abortAt = {rs::TriggerTiming::BeforePost};
    ds->Append();
    ds->SetFieldValue("Code", "L");
    ds->SetFieldValue("Name", "Lee");
    // An abort in BeforePost makes Post return false and leaves the record pending, unlike a
    // broken constraint, which throws.
    EXPECT_FALSE(ds->Post());
    EXPECT_EQ(ds->GetState(), "Insert");
    EXPECT_EQ(ds->GetFieldValue("Code").AsString(), "L");
    ds->Cancel();
    EXPECT_EQ(ds->GetRecordCount(), 1);

    // An after trigger's abort stops nothing.
    abortAt = {rs::TriggerTiming::AfterInsert, rs::TriggerTiming::AfterPost};
    // AddPerson asserts that Post returned true, so this also checks that the abort flag of
    // AfterPost does not change the result.
    AddPerson(*ds, "M", "Mia");
    EXPECT_EQ(ds->GetRecordCount(), 2);
    for (const auto& c : calls) EXPECT_TRUE(c != "procedure" && c != "disabled") << c;

    // A trigger may not post from inside the engine.
    abortAt.clear();
    procs.Add();
    // Added after SetProcedureDefinitions and without calling it again: the engine reads the list
    // it was given at the moment a trigger is due, so procs must stay alive while ds uses it.
    auto& nested = procs.Add();
    nested.trigger = true;
    nested.timing = rs::TriggerTiming::AfterEdit;
    nested.onExecute = [&](const std::string&, bool&) { ds->Post(); };
    // The error thrown in the trigger passes through Edit to its caller. AfterEdit runs once the
    // state has changed, so the engine is left in Edit.
    EXPECT_NE(ErrorOf([&] { ds->Edit(); }).find("cannot be called from inside an engine callback"), std::string::npos);
    EXPECT_EQ(ds->GetState(), "Edit");
}

TEST_P(Engine, CallbacksMayReadMoveQuietlyAndWriteValues) {
    AddFive();
    // A grid-like fill: on every record change walk the rows and come back.
    std::vector<std::string> seen;
    ds->SetRecordChangedHandler([&] {
        const std::int64_t here = ds->GetRecNo();
        std::string row;
        ds->MoveTo(1);
        // The step after the last row stays on that row, and MoveTo below restores the position
        // anyway.
        for (std::int64_t r = 1; r <= ds->GetRecordCount(); ++r, ds->StepNext())
            row += ds->GetFieldValue("Code").AsString();
        ds->MoveTo(here);
        seen.push_back(row + "@" + std::to_string(here) + ":" + ds->GetFieldValue("Code").AsString());
        // The walk has moved reads away from the pending record. Without this call the code after
        // Append would read a row of the view instead.
        if (ds->GetState() == "Insert") ds->ResumeInsert();
    });
    // Runs inside Post before the record is checked, so the required Code and Name can be supplied
    // here although the test sets neither.
    ds->SetCollectValuesHandler([&] {
        if (ds->GetState() == "Insert") {
            ds->SetFieldValue("Code", "F");
            ds->SetFieldValue("Name", "from the controls");
        }
    });
    ds->MoveTo(2);
    ds->Next();
    // The quiet MoveTo adds nothing to seen; Next goes from row 2 to row 3, and the handler has
    // read all five rows and come back to C.
    EXPECT_EQ(seen.back(), "ABCDE@3:C");
    ds->Append();
    EXPECT_EQ(ds->GetState(), "Insert");
    EXPECT_TRUE(ds->GetFieldValue("Code").IsEmpty());  // the fill resumed the insert
    EXPECT_TRUE(ds->Post());
    EXPECT_EQ(seen.back(), "ABCDEF@6:F");

    // Operations that change state are refused inside a callback.
    std::string inner;
    // ErrorOf catches the refusal inside the handler, so First completes as usual and the position
    // stays at 1.
    ds->SetRecordChangedHandler([&] { inner = ErrorOf([&] { ds->Next(); }); });
    ds->First();
    EXPECT_EQ(inner, "Next cannot be called from inside an engine callback or trigger; only reads and quiet moves can");
    EXPECT_EQ(ds->GetRecNo(), 1);

    // A handler may replace itself while it runs.
    int calls = 0;
    // Clearing the handler from within destroys the stored function while its call is still
    // running, so the engine has to keep the running one alive until it returns. The second Next
    // then finds no handler, and the count stays 1.
    ds->SetRecordChangedHandler([&] {
        ++calls;
        ds->SetRecordChangedHandler(nullptr);
    });
    ds->Next();
    ds->Next();
    EXPECT_EQ(calls, 1);
}

TEST_P(Engine, WithoutKeyFieldsTheViewKeepsTheWritingOrder) {
    ds->Close();
    ds = rs::CreateFileDataSet();
    ds->PutAccessFile(Name("log"));
    ASSERT_TRUE(ds->AddField("Text", 10, false, true, false, nullptr, "", "", ""));
    ds->Open();
    ASSERT_TRUE(ds->IsActive()) << ds->GetLastError();
    for (const char* t : {"c", "a", "b", "a"}) {
        ds->Append();
        ds->SetFieldValue("Text", t);
        ASSERT_TRUE(ds->Post());
    }
    EXPECT_EQ(ViewCodes(*ds, "Text"), (std::vector<std::string>{"c", "a", "b", "a"}));  // duplicates allowed
    ds->MoveTo(2);
    ds->Edit();
    ds->SetFieldValue("Text", "z");
    ASSERT_TRUE(ds->Post());
    EXPECT_EQ(ds->GetRecNo(), 2);  // an edit keeps its place
    ds->PutOrderDescending(true);
    // With no key, descending order is the writing order reversed: c, z, b, a becomes a, b, z, c.
    EXPECT_EQ(ViewCodes(*ds, "Text"), (std::vector<std::string>{"a", "b", "z", "c"}));
    ds->Append();
    ds->SetFieldValue("Text", "new");
    ASSERT_TRUE(ds->Post());
    EXPECT_EQ(ds->GetRecNo(), 1);  // the newest comes first in descending order
    // The view is now new, a, b, z, c, so row 3 is b.
    ds->MoveTo(3);
    ds->Delete();
    EXPECT_EQ(ViewCodes(*ds, "Text"), (std::vector<std::string>{"new", "a", "z", "c"}));
}

// Locate finds a record by its key (one index lookup) or by other fields (the
// first in view order), in either order and under a filter, also beyond the
// part of a large view read so far; a miss leaves the position alone.
TEST_P(Engine, LocateMovesToTheFirstRecordHoldingTheValues) {
    // Kept in a variable because the writer and each reader below must open the same file or
    // table.
    const std::string name = Name("locate");
    {
        auto w = OpenPeople(name);
        w->PutInitialOption1(true);
        char code[16];
        for (int i = 0; i < 600; ++i) {  // beyond the head a file's view reads first
            // Padding to four digits makes the byte order of the codes equal to their numeric
            // order, which the position formula at the end relies on.
            std::snprintf(code, sizeof code, "%04d", i);
            AddPerson(*w, code, i % 2 ? "odd" : "even", i % 3 == 0 ? "Oslo" : "Rome");
        }
    }
    struct Case {
        bool descending, filtered;
        std::vector<std::string> fields;
        std::vector<rs::Value> values;
        const char* found;  // nullptr: not found
    };
    // Odd numbers divisible by 3 run from 3 to 597, so the same search finds 0003 ascending and
    // 0597 descending. 556 leaves 1 when divided by 3, so its city is Rome and the filter hides
    // it. No record has an empty city, so the empty value finds nothing.
    const Case cases[] = {
        {false, false, {"Code"}, {"0555"}, "0555"},  // in the view's tail
        {false, false, {"Code"}, {"0300"}, "0300"},  // in neither its head nor its tail
        {true, false, {"code"}, {"0555"}, "0555"},
        {true, false, {"Code"}, {"0100"}, "0100"},
        {false, false, {"Name", "City"}, {"odd", "Oslo"}, "0003"},
        {true, false, {"City", "Name"}, {"Oslo", "odd"}, "0597"},
        {false, true, {"Code"}, {"0555"}, "0555"},    // 555 % 3 == 0
        {false, true, {"Code"}, {"0556"}, nullptr},   // filtered out
        {false, false, {"Code"}, {"0600"}, nullptr},  // no such record
        {false, false, {"City"}, {rs::Value()}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.fields[0] << " = " << c.values[0].AsString() << ", descending "
                                          << c.descending << ", filtered " << c.filtered);
        auto ds = rs::CreateFileDataSet();
        ds->PutAccessFile(name);
        rstest::AddPeopleFields(*ds);
        ds->PutOrderDescending(c.descending);
        if (c.filtered) {
            ds->AddFilterLine("City = 'Oslo'");
            ds->PutFiltered(true);
        }
        ds->Open();
        ASSERT_TRUE(ds->IsActive()) << ds->GetLastError();
        // A known starting row, to show that a miss does not move. In descending order row 3 is
        // 0597, so the case that looks for it finds the current record and must still announce it.
        ds->MoveTo(3);
        const std::string before = ds->GetFieldValue("Code").AsString();
        Recorder r;
        r.Attach(*ds);
        const bool found = ds->Locate(c.fields, c.values);
        EXPECT_EQ(found, c.found != nullptr);
        if (!c.found) {
            EXPECT_EQ(ds->GetFieldValue("Code").AsString(), before);
            EXPECT_TRUE(r.Take().empty());
            continue;
        }
        EXPECT_EQ(ds->GetFieldValue("Code").AsString(), c.found);
        const std::int64_t at = ds->GetRecNo();
        // A hit is a loud move: one record event, and no view event even when more of the view had
        // to be read.
        EXPECT_EQ(r.Take(), (std::vector<std::string>{"record:" + std::to_string(at)}));
        // The position is the record's place in the view.
        ds->MoveTo(at);
        EXPECT_EQ(ds->GetFieldValue("Code").AsString(), c.found);
        const std::int64_t count = ds->GetRecordCount();
        // Ascending, 0555 has 555 codes before it and is row 556; descending, row 1 is 0599, so
        // 0555 is row 45. Under the filter the multiples of 3 below 555 fill 185 rows, which puts
        // it at 186.
        EXPECT_EQ(at, c.filtered ? 186 : (c.descending ? 600 - std::stoi(c.found) : std::stoi(c.found) + 1));
        EXPECT_LE(at, count);
    }
    // An unknown field, unequal numbers of fields and values, and an empty field list are errors
    // of the caller, so they throw instead of returning false like a miss.
    EXPECT_THROW(ds->Locate({"Nope"}, {"x"}), rs::Error);
    EXPECT_THROW(ds->Locate({"Code", "Name"}, {"x"}), rs::Error);
    EXPECT_THROW(ds->Locate({}, {}), rs::Error);
}
