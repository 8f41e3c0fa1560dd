// Tables on the test server: how a name picks the server, tables created from
// schema files, values that must stay values, tables of other programs,
// connection faults, and change notices between processes.

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sys/wait.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <mutex>
#include <random>
#include <thread>

#include "../../recordstore/src/PgDataSet.h"
#include "TestSupport.h"
#include "recordstore/ServerTables.h"
#include "tests/support/ErrorOf.h"

using kvtest::ErrorOf;
using rstest::AddPerson;
using rstest::OpenPeople;
using rstest::ServerUri;
using rstest::TempDir;
using rstest::UniqueTableName;
using rstest::ViewCodes;

namespace {

// Runs SQL on the test server as its superuser; the first value of the result.
std::string AdminSql(const std::string& sql) {
    PGconn* c = PQconnectdb(("host=" + rstest::ServerSocketDir() + " dbname=rstest user=rs").c_str());
    std::string out;
    if (PQstatus(c) == CONNECTION_OK) {
        PGresult* r = PQexec(c, sql.c_str());
        const ExecStatusType st = PQresultStatus(r);
        if (st == PGRES_TUPLES_OK && PQntuples(r) > 0)
            out = PQgetvalue(r, 0, 0);
        else if (st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK)
            out = std::string("error: ") + PQresultErrorMessage(r);
        PQclear(r);
    } else {
        out = std::string("error: ") + PQerrorMessage(c);
    }
    PQfinish(c);
    return out;
}

}  // namespace

TEST(ServerNames, PickTheBackendAndNameTheTable) {
    struct Case {
        const char* name;
        bool server;
        const char* conninfo;  // nullptr: refused
        const char* table;
    };
    const Case cases[] = {
        {"postgresql://host/db?table=CAR", true, "postgresql://host/db", "CAR"},
        {"postgres://u@h:5433/db?sslmode=verify-full&table=CAR&connect_timeout=3", true,
         "postgres://u@h:5433/db?sslmode=verify-full&connect_timeout=3", "CAR"},
        {"PostgreSQL:///db?host=/tmp/x&table=%E8%BB%8A%20list", true, "postgresql:///db?host=/tmp/x", "車 list"},
        {"service=office table=CUSTOMER", true, "service=office", "CUSTOMER"},
        {"postgresql://host/db", true, nullptr, nullptr},         // no table
        {"postgresql://host/db?table=", true, nullptr, nullptr},  // empty table
        {"postgresql://host/db?table=rs_tables", true, nullptr, nullptr},
        {"postgresql://host/db?table=a%0Ab", true, nullptr, nullptr},  // a control character
        {"postgresql://host/db?table="
         "0123456789012345678901234567890123456789012345678901234567890",
         true, nullptr, nullptr},  // 61 bytes
        // A password would be stored in forms and shown in messages: refused.
        {"postgresql://u:secret@host/db?table=CAR", true, nullptr, nullptr},
        {"postgresql://host/db?password=secret&table=CAR", true, nullptr, nullptr},
        {"postgresql://host/db?table=CAR&PASSWORD=secret", true, nullptr, nullptr},
        {"service=office password=secret table=CAR", true, nullptr, nullptr},
        // Every spelling libpq reads as a password is one.
        {"postgresql://host/db?%70assword=secret&table=CAR", true, nullptr, nullptr},
        {"postgresql://host/db?pass%77ord=secret&table=CAR", true, nullptr, nullptr},
        {"postgresql://u:%73ecret@host/db?table=CAR", true, nullptr, nullptr},
        {"service=office password\t=secret table=CAR", true, nullptr, nullptr},
        {"service=office\npassword=secret table=CAR", true, nullptr, nullptr},
        {"service=office password = 'secret' table=CAR", true, nullptr, nullptr},
        {"service=office table=CAR password='a secret'", true, nullptr, nullptr},
        {"postgresql://u:secret@host/secret?table=secret", true, nullptr, nullptr},  // repeated elsewhere
        // A document never lowers the protection of the connection.
        {"postgresql://host/db?sslmode=disable&table=CAR", true, nullptr, nullptr},
        {"service=office sslmode=prefer table=CAR", true, nullptr, nullptr},
        {"postgresql://host/db?sslmode=%61llow&table=CAR", true, nullptr, nullptr},
        // What libpq cannot read is refused, and its quoting of the name left out.
        {"postgresql://host/db?pass%zzword=secret&table=CAR", true, nullptr, nullptr},
        {"service=office password='secret table=CAR", true, nullptr, nullptr},
        {"postgresql://u@host/db?table=password", true, "postgresql://u@host/db", "password"},
        {"people.XDB", false, nullptr, nullptr},
        {"/data/postgresql/people.XDB", false, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rs::IsServerDataName(c.name), c.server);
        if (!c.server) continue;
        if (!c.conninfo) {
            try {
                rs::ParseServerDataName(c.name);
                ADD_FAILURE() << "accepted";
            } catch (const rs::Error& e) {
                EXPECT_EQ(std::string(e.what()).find("secret"), std::string::npos) << e.what();
            }
            EXPECT_EQ(rs::RedactedDataName(c.name).find("secret"), std::string::npos) << rs::RedactedDataName(c.name);
            continue;
        }
        const rs::ServerDataName n = rs::ParseServerDataName(c.name);
        EXPECT_EQ(n.conninfo, c.conninfo);
        EXPECT_EQ(n.table, c.table);
        EXPECT_EQ(rs::RedactedDataName(c.name), "\"" + std::string(c.name) + "\"");  // shown as given
    }
    // A name with a password is shown rebuilt without it; file names as they are.
    EXPECT_EQ(rs::RedactedDataName("service=office password=secret table=CAR"),
              "\"service='office' table=CAR (password left out)\"");
    EXPECT_EQ(rs::RedactedDataName("people.XDB"), "\"people.XDB\"");
}

// A fake server on a TCP port of this machine that declines TLS: what the
// client sends it after the refusal is kept.
class DecliningServer {
public:
    DecliningServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(fd_, 4) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            throw std::runtime_error("no TCP port for the fake server");
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~DecliningServer() {
        ::shutdown(fd_, SHUT_RDWR);
        thread_.join();
        ::close(fd_);
    }
    int Port() const { return port_; }
    // Bytes received after the TLS request was declined, over all connections.
    std::string AfterRefusal() {
        std::lock_guard<std::mutex> lock(mutex_);
        return after_;
    }
    int Connections() {
        std::lock_guard<std::mutex> lock(mutex_);
        return connections_;
    }

private:
    void Serve() {
        for (;;) {
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                ++connections_;
            }
            timeval tv{2, 0};
            ::setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
            char buf[512];
            const ssize_t n = ::recv(c, buf, 8, MSG_WAITALL);  // the SSLRequest
            if (n == 8 && ::send(c, "N", 1, 0) == 1) {
                const ssize_t more = ::recv(c, buf, sizeof buf, 0);
                std::lock_guard<std::mutex> lock(mutex_);
                if (more > 0) after_.append(buf, static_cast<std::size_t>(more));
            }
            ::close(c);
        }
    }
    int fd_ = -1, port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::string after_;
    int connections_ = 0;
};

TEST(ServerNames, ANetworkConnectionRequiresVerifiedTlsUnlessTheUserLowersIt) {
    DecliningServer server;
    const std::string name = "postgresql://127.0.0.1:" + std::to_string(server.Port()) +
                             "/rstest?user=rs_login_name&connect_timeout=3&table=T";
    ::unsetenv("PGSSLMODE");
    {
        auto ds = rs::CreateFileDataSet();
        ds->PutAccessFile(name);
        rstest::AddPeopleFields(*ds);
        ds->Open();
        EXPECT_FALSE(ds->IsActive());
        EXPECT_NE(ds->GetLastError().find("verify-full"), std::string::npos) << ds->GetLastError();
    }
    // Declined TLS ends the attempt: the login (and a password after it) never travels.
    EXPECT_EQ(server.AfterRefusal(), "");
    EXPECT_EQ(server.Connections(), 1);  // settling the options connects nowhere

    // The user's own environment may lower it; then the login goes out as the user chose.
    ::setenv("PGSSLMODE", "prefer", 1);
    auto ds = rs::CreateFileDataSet();
    ds->PutAccessFile(name);
    rstest::AddPeopleFields(*ds);
    ds->Open();
    ::unsetenv("PGSSLMODE");
    EXPECT_FALSE(ds->IsActive());
    EXPECT_NE(server.AfterRefusal().find("rs_login_name"), std::string::npos);
}

TEST(ServerTable, IsCreatedFromASchemaFileAndKeepsItsFields) {
    TempDir dir;
    const std::string schema = dir.File("people.SFD");
    {
        auto defs = rs::CreateFileDataSet();
        rstest::AddPeopleFields(*defs);
        defs->SaveToFile(schema);
    }
    const std::string uri = ServerUri(UniqueTableName("schema"));
    auto created = rs::CreateFileDataSet();
    created->PutAccessFile(uri);
    created->PutSchemaFile(schema);
    created->Open();
    ASSERT_TRUE(created->IsActive()) << created->GetLastError();
    AddPerson(*created, "B", "Bob");
    AddPerson(*created, "A", "Ann", "Oslo");

    // A second engine with other definitions is told; without any it gets the table's own fields.
    auto other = rs::CreateFileDataSet();
    other->PutAccessFile(uri);
    ASSERT_TRUE(other->AddField("Other", 3, false, true, false, nullptr, "", "", ""));
    other->Open();
    EXPECT_FALSE(other->IsActive());
    EXPECT_NE(other->GetLastError().find("holds other field definitions"), std::string::npos) << other->GetLastError();
    ASSERT_TRUE(other->ResetFields());
    other->Open();
    ASSERT_TRUE(other->IsActive()) << other->GetLastError();
    EXPECT_EQ(other->GetFieldCount(), 3);
    EXPECT_TRUE(other->IsKeyField("code"));
    EXPECT_EQ(ViewCodes(*other), (std::vector<std::string>{"A", "B"}));

    // Copies: the table as a data file, the fields as a schema file; onto itself nothing happens.
    other->SaveToFile(uri);
    EXPECT_THROW(other->SaveToFile(ServerUri(UniqueTableName("copy"))), rs::Error);
    other->SaveToFile(dir.File("copy.XDB"));
    other->SaveToFile(dir.File("copy.SFD"));
    auto copy = rs::CreateFileDataSet();
    copy->PutAccessFile(dir.File("copy.XDB"));
    copy->Open();
    ASSERT_TRUE(copy->IsActive()) << copy->GetLastError();
    EXPECT_EQ(ViewCodes(*copy), (std::vector<std::string>{"A", "B"}));
    copy->First();
    EXPECT_EQ(copy->GetFieldValue("City").AsString(), "Oslo");
    EXPECT_TRUE(copy->GetFieldValue("Name").AsString() == "Ann");
    EXPECT_EQ(rs::ParseSchemaText(rstest::ReadAll(dir.File("copy.SFD")), "copy.SFD").size(), 3u);
    rstest::WriteAll(dir.File("notes.XDB"), "my notes");
    EXPECT_THROW(other->SaveToFile(dir.File("notes.XDB")), rs::Error);
    EXPECT_EQ(rstest::ReadAll(dir.File("notes.XDB")), "my notes");

    // Read-only data reads and refuses every write, and never creates a table.
    auto viewer = rs::CreateFileDataSet();
    viewer->PutAccessFile(uri);
    viewer->PutDataReadOnly(true);
    viewer->Open();
    ASSERT_TRUE(viewer->IsActive()) << viewer->GetLastError();
    EXPECT_EQ(ViewCodes(*viewer), (std::vector<std::string>{"A", "B"}));
    EXPECT_NE(ErrorOf([&] { viewer->Append(); }).find("read-only"), std::string::npos);
    EXPECT_NE(ErrorOf([&] { viewer->Delete(); }).find("read-only"), std::string::npos);
    auto reader = rs::CreateFileDataSet();
    reader->PutAccessFile(ServerUri(UniqueTableName("absent")));
    rstest::AddPeopleFields(*reader);
    reader->PutDataReadOnly(true);
    reader->Open();
    EXPECT_FALSE(reader->IsActive());
    EXPECT_NE(reader->GetLastError().find("does not exist on the server"), std::string::npos) << reader->GetLastError();
}

TEST(ServerTable, ValuesAndFilterLiteralsStayValues) {
    TempDir dir;
    const std::string table = UniqueTableName("values");
    auto ds = rs::CreateFileDataSet();
    ds->PutAccessFile(ServerUri(table));
    ASSERT_TRUE(ds->AddField("Code", 6, true, false, false, nullptr, "", "", ""));
    ASSERT_TRUE(ds->AddField("Name", 200, false, true, false, nullptr, "", "", ""));
    ASSERT_TRUE(ds->AddField("City", 10, false, true, false, nullptr, "", "", ""));
    ds->Open();
    ASSERT_TRUE(ds->IsActive()) << ds->GetLastError();
    const std::string hostile = "x'); DROP TABLE \"" + table + "\"; --";
    AddPerson(*ds, "A", hostile);
    AddPerson(*ds, "B", "50%_off\\");
    AddPerson(*ds, "C", "500 off");
    // A NUL would be cut off by the server: refused, the record stays pending.
    ds->Append();
    ds->SetFieldValue("Code", "D");
    EXPECT_NE(ErrorOf([&] { ds->SetFieldValue("Name", std::string("a\0b", 3)); }).find("NUL"), std::string::npos);
    ds->Cancel();

    struct Case {
        std::string line;
        std::vector<std::string> codes;
    };
    const Case cases[] = {
        {"Name = '" + std::string("x''); DROP TABLE \"") + table + "\"; --'", {"A"}},
        {"Name = '50%_off\\\\'", {"B"}},  // "%" and "_" are no wildcards, "\\" is one backslash
        {"Name = '50%*'", {"B"}},         // "%" is no wildcard: not "500 off"
        {"Name = '5?%*'", {"B"}},
        {"Name = '5?0*'", {"C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ds->PutFiltered(false);
        ds->ClearFilter();
        ds->AddFilterLine(c.line);
        ds->PutFiltered(true);
        EXPECT_EQ(ViewCodes(*ds), c.codes);
    }
    ds->PutFiltered(false);
    ds->First();
    EXPECT_EQ(ds->GetFieldValue("Name").AsString(), hostile);
    EXPECT_EQ(ds->GetRecordCount(), 3);
}

TEST(ServerTable, TableOfAnotherProgramIsRefusedAndLeftAlone) {
    const std::string table = UniqueTableName("foreign");
    ASSERT_EQ(AdminSql("CREATE TABLE \"" + table + "\" (a text); INSERT INTO \"" + table + "\" VALUES ('mine')"), "");
    auto ds = rs::CreateFileDataSet();
    ds->PutAccessFile(ServerUri(table));
    rstest::AddPeopleFields(*ds);
    ds->Open();
    EXPECT_FALSE(ds->IsActive());
    EXPECT_NE(ds->GetLastError().find("of another program"), std::string::npos) << ds->GetLastError();
    EXPECT_EQ(AdminSql("SELECT a FROM \"" + table + "\""), "mine");
}

TEST(ServerFaults, RefusedConnectionsGiveAClearError) {
    TempDir empty;  // a socket folder where no server listens
    const std::string table = UniqueTableName("faults");
    const std::string names[] = {
        "postgresql:///rstest?host=" + empty.Path() + "&user=rs&table=" + table,
        "postgresql:///rstest?host=" + rstest::ServerSocketDir() + "&user=nobody_here&table=" + table,
        "postgresql:///no_such_db?host=" + rstest::ServerSocketDir() + "&user=rs&table=" + table,
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        auto ds = rs::CreateFileDataSet();
        ds->PutAccessFile(name);
        rstest::AddPeopleFields(*ds);
        ds->Open();
        EXPECT_FALSE(ds->IsActive());
        EXPECT_EQ(ds->GetLastError().rfind("cannot connect to the database server: ", 0), 0u) << ds->GetLastError();
        EXPECT_EQ(ds->GetState(), "InActive");
        EXPECT_EQ(ds->GetFieldCount(), 3);  // the definitions are kept for the next try
    }
}

TEST(ServerFaults, ConnectionLostDuringAnEditLosesNothing) {
    const std::string table = UniqueTableName("lost");
    const std::string app = "victim_" + table;
    const std::string uri = ServerUri(table) + "&application_name=" + app;
    auto ds = OpenPeople(uri);
    AddPerson(*ds, "A", "Ann");
    ds->Edit();
    ds->SetFieldValue("Name", "typed before loss");
    ASSERT_EQ(AdminSql("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE application_name = '" +
                       app + "'"),
              "1");
    const std::string error = ErrorOf([&] { ds->Post(); });
    EXPECT_NE(error.find("connection to the database server was lost"), std::string::npos) << error;
    EXPECT_EQ(ds->GetState(), "Edit");
    EXPECT_EQ(ds->GetFieldValue("Name").AsString(), "typed before loss");
    // The next step connects again: the edit is posted once.
    ASSERT_TRUE(ds->Post());
    auto other = OpenPeople(ServerUri(table));
    EXPECT_EQ(other->GetFieldValue("Name").AsString(), "typed before loss");
    EXPECT_EQ(other->GetRecordCount(), 1);

    // Reads connect again by themselves: they change nothing.
    AddPerson(*other, "B", "Bob");
    ASSERT_EQ(AdminSql("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE application_name = '" +
                       app + "'"),
              "1");
    EXPECT_EQ(ds->GetPendingCount(), 1);
    ds->ProcessPending();
    EXPECT_EQ(ViewCodes(*ds), (std::vector<std::string>{"A", "B"}));

    // The engine can be closed and opened again after a loss.
    ASSERT_EQ(AdminSql("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE application_name = '" +
                       app + "'"),
              "1");
    ds->Close();
    ds->Open();
    ASSERT_TRUE(ds->IsActive()) << ds->GetLastError();
    EXPECT_EQ(ViewCodes(*ds), (std::vector<std::string>{"A", "B"}));
}

// A server that stops answering: every call has a time limit, after which
// the post fails clearly and the record stays pending with what was typed.
TEST(ServerFaults, AServerThatStopsAnsweringFailsThePostInTime) {
    const std::string table = UniqueTableName("frozen");
    const std::string app = "frozen_" + table;
    // The session's statement limit is settable (here by the data name's options).
    const std::string uri = ServerUri(table) + "&application_name=" + app + "&options=-c%20statement_timeout%3D1000";
    auto ds = OpenPeople(uri);
    AddPerson(*ds, "A", "Ann");

    // A statement that waits (another user holds the table's counter row) ends at the limit.
    PGconn* holder = PQconnectdb(("host=" + rstest::ServerSocketDir() + " dbname=rstest user=rs").c_str());
    ASSERT_EQ(PQstatus(holder), CONNECTION_OK);
    PQclear(PQexec(holder, "BEGIN"));
    PQclear(PQexec(holder, ("SELECT * FROM rs_tables WHERE name = '" + table + "' FOR UPDATE").c_str()));
    ds->Append();
    ds->SetFieldValue("Code", "B");
    ds->SetFieldValue("Name", "typed while waiting");
    auto start = std::chrono::steady_clock::now();
    std::string error = ErrorOf([&] { ds->Post(); });
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_NE(error.find("did not finish within the time limit of 1000 ms"), std::string::npos) << error;
    EXPECT_EQ(ds->GetState(), "Insert");
    EXPECT_EQ(ds->GetFieldValue("Name").AsString(), "typed while waiting");
    PQclear(PQexec(holder, "ROLLBACK"));
    PQfinish(holder);

    // A server process that stops answering altogether: the client gives up on its own.
    const std::string pid = AdminSql("SELECT pid FROM pg_stat_activity WHERE application_name = '" + app + "' LIMIT 1");
    ASSERT_FALSE(pid.empty());
    ASSERT_EQ(::kill(std::stoi(pid), SIGSTOP), 0);
    start = std::chrono::steady_clock::now();
    error = ErrorOf([&] { ds->Post(); });
    const auto waited = std::chrono::steady_clock::now() - start;
    // It ends before it reads the post it was sent, which so stays unsaved.
    ::kill(std::stoi(pid), SIGTERM);
    ::kill(std::stoi(pid), SIGCONT);
    EXPECT_LT(waited, std::chrono::seconds(8));
    EXPECT_NE(error.find("did not answer within"), std::string::npos) << error;
    EXPECT_EQ(ds->GetState(), "Insert");
    EXPECT_EQ(ds->GetFieldValue("Name").AsString(), "typed while waiting");
    // The next step connects again and saves it.
    ASSERT_TRUE(ds->Post());
    EXPECT_EQ(ViewCodes(*ds), (std::vector<std::string>{"A", "B"}));
}

// Relaxed durability on the server keeps the promise of relaxed files: a
// killed server process loses nothing acknowledged, so commits are flushed.
TEST(ServerTable, RelaxedDurabilityStillFlushesEachCommit) {
    const std::string table = UniqueTableName("relaxed");
    auto ds = rs::CreateFileDataSet();
    ds->PutAccessFile(ServerUri(table));
    rstest::AddPeopleFields(*ds);
    ds->PutInitialOption1(true);
    ds->Open();
    ASSERT_TRUE(ds->IsActive()) << ds->GetLastError();
    // The writer's session setting, as the server sees it while it writes.
    ASSERT_EQ(AdminSql("CREATE TABLE \"" + table +
                       "_seen\" (v text); "
                       "CREATE FUNCTION \"" +
                       table +
                       "_f\"() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                       "INSERT INTO \"" +
                       table +
                       "_seen\" VALUES (current_setting('synchronous_commit')); "
                       "RETURN NEW; END $$; CREATE TRIGGER t AFTER INSERT ON \"" +
                       table + "\" FOR EACH ROW EXECUTE FUNCTION \"" + table + "_f\"()"),
              "");
    AddPerson(*ds, "A", "Ann");
    EXPECT_EQ(AdminSql("SELECT v FROM \"" + table + "_seen\""), "on");
}

// A save in one process reaches the other's view through a change notice.
TEST(ServerNotices, ASaveInAnotherProcessIsAnnounced) {
    const std::string uri = ServerUri(UniqueTableName("notice"));
    auto viewer = OpenPeople(uri, "viewer");
    AddPerson(*viewer, "A", "own");
    EXPECT_FALSE(rs::WaitForChanges(*viewer, 50));  // one's own saves are no news
    EXPECT_GE(rs::ChangeNotificationSocket(*viewer), 0);

    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(go[1]);
        try {
            auto writer = rs::CreateFileDataSet();
            writer->PutAccessFile(uri);
            writer->Open();
            if (!writer->IsActive()) ::_exit(3);
            char byte;
            if (::read(go[0], &byte, 1) != 1) ::_exit(4);
            writer->Append();
            writer->SetFieldValue("Code", "B");
            writer->SetFieldValue("Name", "from another process");
            ::_exit(writer->Post() ? 0 : 5);
        } catch (...) {
            ::_exit(6);
        }
    }
    ::close(go[0]);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(::write(go[1], "x", 1), 1);
    ::close(go[1]);
    EXPECT_TRUE(rs::WaitForChanges(*viewer, 10000));
    const auto waited = std::chrono::steady_clock::now() - start;
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "writer failed with " << status;
    EXPECT_LT(waited, std::chrono::seconds(10));
    EXPECT_EQ(viewer->GetPendingCount(), 1);
    viewer->ProcessPending();
    EXPECT_EQ(ViewCodes(*viewer), (std::vector<std::string>{"A", "B"}));
    EXPECT_FALSE(rs::WaitForChanges(*viewer, 0));  // taken in: nothing new

    // A data file receives no notices.
    TempDir dir;
    auto file = OpenPeople(dir.File("plain.XDB"));
    EXPECT_EQ(rs::ChangeNotificationSocket(*file), -1);
    EXPECT_FALSE(rs::WaitForChanges(*file, 0));
}

// Another user's saves reach a view by the records their notices name: a row
// put into the table behind the engine's back (no notice, no count) stays out
// of the view then, as it would stay out of a data file's view. A notice that
// names no record (a writer of an older version sends the count only) makes
// the view read again, and then that row is in it.
TEST(ServerNotices, AViewTakesInTheRecordsTheNoticesName) {
    struct Case {
        const char* name;
        const char* foreignNotice;  // nullptr: another engine saves
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"named", nullptr, {"A", "B", "C"}},
        {"countonly", "", {"A", "B", "BB", "C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string table = UniqueTableName(std::string("catchup_") + c.name);
        auto viewer = OpenPeople(ServerUri(table), "viewer");
        for (const char* code : {"A", "C"}) AddPerson(*viewer, code, "n");
        viewer->Last();
        // A row no engine wrote: key "BB" encoded as the engine encodes it.
        ASSERT_EQ(AdminSql("INSERT INTO \"" + table +
                           "\" (rs_key, rs_version, f1, f2) VALUES ('\\x42420001'::bytea, 0, 'BB', 'hidden')"),
                  "");
        if (c.foreignNotice) {
            ASSERT_EQ(AdminSql("INSERT INTO \"" + table +
                               "\" (rs_key, rs_version, f1, f2) VALUES ('\\x420001'::bytea, 3, 'B', 'old')"),
                      "");
            ASSERT_EQ(AdminSql("UPDATE rs_tables SET change_count = 3 WHERE name = '" + table + "'"), "");
            ASSERT_EQ(AdminSql("SELECT pg_notify('rs." + table + "', '3')"), "");
        } else {
            AddPerson(*OpenPeople(ServerUri(table), "writer"), "B", "other");
        }
        ASSERT_TRUE(rs::WaitForChanges(*viewer, 10000));
        EXPECT_EQ(viewer->GetPendingCount(), 1);
        viewer->ProcessPending();
        EXPECT_EQ(viewer->GetFieldValue("Code").AsString(), "C");  // stays on its record
        EXPECT_EQ(ViewCodes(*viewer), c.expected);
        // Key changes and deletes by another engine move and drop single records.
        auto writer = OpenPeople(ServerUri(table), "writer");
        writer->First();
        writer->Edit();
        writer->SetFieldValue("Code", "D");
        ASSERT_TRUE(writer->Post());
        writer->First();
        writer->Delete();
        ASSERT_TRUE(rs::WaitForChanges(*viewer, 10000));
        viewer->ProcessPending();
        std::vector<std::string> now = c.expected;
        now.erase(now.begin(), now.begin() + 2);  // "A" is "D" now, and the next one is gone
        now.push_back("D");
        EXPECT_EQ(ViewCodes(*viewer), now);
        EXPECT_EQ(viewer->GetFieldValue("Code").AsString(), "C");
    }
}

// An edit posted while another user's save has not been taken in yet: the
// view takes that save in first, then follows the edit. The record the other
// user saved takes its place beside the edited one (which the server already
// holds in its new version), and the edited record stays current at its own
// number, so a step back lands on the record before it.
TEST(ServerNotices, AnEditPostedBeforeAnotherUsersSaveIsTakenInKeepsTheOrder) {
    struct Case {
        bool descending;
        const char *other, *own, *before;  // `before`: the record before `own` in view order
    };
    for (const Case c : {Case{false, "C", "D", "C"}, Case{false, "D", "C", "B"}, Case{true, "E", "D", "E"},
                         Case{true, "C", "D", "E"}}) {
        SCOPED_TRACE(::testing::Message()
                     << "descending " << c.descending << ", other " << c.other << ", own " << c.own);
        const std::string uri = ServerUri(UniqueTableName("postbeside"));
        auto viewer = rstest::OpenPeopleView(uri, c.descending, false, "viewer");
        for (const char* code : {"A", "B", "C", "D", "E", "F"}) AddPerson(*viewer, code, "n");
        const std::vector<std::string> order = ViewCodes(*viewer);
        auto writer = OpenPeople(uri, "writer");
        ASSERT_TRUE(writer->Locate({"Code"}, {rs::Value(c.other)}));
        writer->Edit();
        writer->SetFieldValue("Name", "other");
        ASSERT_TRUE(writer->Post());

        ASSERT_TRUE(viewer->Locate({"Code"}, {rs::Value(c.own)}));
        viewer->Edit();
        viewer->SetFieldValue("Name", "own");
        ASSERT_TRUE(viewer->Post());
        EXPECT_EQ(viewer->GetFieldValue("Code").AsString(), c.own);
        const auto ownAt = std::find(order.begin(), order.end(), c.own) - order.begin();
        EXPECT_EQ(viewer->GetRecNo(), ownAt + 1);
        EXPECT_EQ(ViewCodes(*viewer), order);
        viewer->Prior();
        EXPECT_EQ(viewer->GetFieldValue("Code").AsString(), c.before);
        EXPECT_EQ(viewer->GetPendingCount(), 0);
    }
}

// A server view of several blocks of records holds no keys but one for each
// block: its own saves at one spot split a block, other users' saves and
// deletes land and leave at block edges and inside, and the view keeps the
// order a fresh read gives, in both orders and filtered.
TEST(ServerLargeView, KeepsItsOrderAcrossBlocks) {
    constexpr int kRows = 5000;
    struct Case {
        bool descending, filtered;
    };
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(::testing::Message() << "descending " << c.descending << ", filtered " << c.filtered);
        const std::string table = UniqueTableName("blocks");
        OpenPeople(ServerUri(table))->Close();
        ASSERT_EQ(AdminSql("INSERT INTO \"" + table +
                           "\" (rs_key, rs_version, f1, f2, f3) SELECT convert_to(k, 'UTF8') || '\\x0001'::bytea, 1, "
                           "k, 'n', CASE WHEN i % 3 = 0 THEN 'Oslo' ELSE 'Rome' END FROM (SELECT i, lpad((i * "
                           "10)::text, 5, '0') AS k FROM generate_series(0, " +
                           std::to_string(kRows - 1) + ") AS i) AS s"),
                  "");
        ASSERT_EQ(AdminSql("UPDATE rs_tables SET change_count = 1 WHERE name = '" + table + "'"), "");
        auto open = [&](const std::string& user) {
            return rstest::OpenPeopleView(ServerUri(table), c.descending, c.filtered, user);
        };
        // The codes in view order as the server has them now.
        auto stored = [&] {
            const std::string all =
                AdminSql("SELECT string_agg(f1, ',' ORDER BY rs_key" + std::string(c.descending ? " DESC" : "") +
                         ") FROM \"" + table + "\"" + (c.filtered ? " WHERE f3 = 'Oslo'" : ""));
            std::vector<std::string> out;
            std::size_t from = 0;
            while (from <= all.size()) {
                const std::size_t comma = std::min(all.find(',', from), all.size());
                out.push_back(all.substr(from, comma - from));
                from = comma + 1;
            }
            return out;
        };
        auto viewer = open("viewer");
        viewer->GetRecordCount();
        // The viewer's records at the blocks' edges, at both ends and at random
        // places equal those the server has there.
        std::mt19937 rng(3);
        auto check = [&](const char* what) {
            SCOPED_TRACE(what);
            const std::vector<std::string> expected = stored();
            const auto count = static_cast<std::int64_t>(expected.size());
            ASSERT_EQ(viewer->GetRecordCount(), count);
            std::vector<std::int64_t> at = {1, 2, count, count - 1};
            for (std::int64_t edge = 2048; edge < count; edge += 2048)
                for (std::int64_t d : {-1, 0, 1, 2}) at.push_back(edge + d);
            for (int i = 0; i < 30; ++i) at.push_back(static_cast<std::int64_t>(rng() % count) + 1);
            for (std::int64_t p : at) {
                if (p < 1 || p > count) continue;
                viewer->MoveTo(p);
                ASSERT_EQ(viewer->GetFieldValue("Code").AsString(), expected[static_cast<std::size_t>(p - 1)])
                    << "at " << p;
            }
        };
        // Own saves at one spot: in one order more than a block's worth, so it splits.
        const int ownSaves = c.descending || c.filtered ? 300 : 2100;
        for (int n = 0; n < ownSaves; ++n) {
            char code[8];
            std::snprintf(code, sizeof code, "%05d5", n % 700 * 10);
            if (n >= 700) code[5] = static_cast<char>('6' + n / 700);
            AddPerson(*viewer, code, "own", "Oslo");
        }
        check("own saves at one spot");
        // Others' saves, key changes and deletes everywhere, some at the edges.
        auto writer = open("writer");
        for (int op = 0; op < 150; ++op) {
            writer->MoveTo(static_cast<std::int64_t>(rng() % static_cast<unsigned>(writer->GetRecordCount())) + 1);
            char code[8];
            std::snprintf(code, sizeof code, "%05d", static_cast<int>(rng() % 5000) * 10 + 1 + op % 9);
            switch (op % 3) {
            case 0: AddPerson(*writer, code, "other", op % 2 ? "Oslo" : "Rome"); break;
            case 1:
                writer->Edit();
                writer->SetFieldValue("Code", code);
                writer->SetFieldValue("City", op % 2 ? "Oslo" : "Rome");
                try {
                    writer->Post();
                } catch (const rs::Error&) {
                    writer->Cancel();  // that key is taken
                }
                break;
            case 2: writer->Delete(); break;
            }
            if (op % 50 == 49) {
                viewer->ProcessPending();
                check("others' writes");
            }
        }
        // Own saves after others wrote, and own deletes emptying a stretch.
        AddPerson(*writer, "000001", "other", "Oslo");
        AddPerson(*viewer, "000002", "own", "Oslo");
        viewer->First();
        for (int i = 0; i < 40; ++i) viewer->Delete();
        check("own deletes at the start");
    }
}
