// The server backend is a plugin library that the engine opens the first time
// an access file names a table on a server.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "../../recordstore/src/ServerBackend.h"
#include "TestSupport.h"
#include "recordstore/ServerTables.h"
#include "tests/support/ErrorOf.h"

namespace {

bool PluginLoaded() {
    void* handle = ::dlopen(RS_SERVER_BACKEND_PATH, RTLD_NOW | RTLD_NOLOAD);
    if (handle) ::dlclose(handle);
    return handle != nullptr;
}

}  // namespace

TEST(ServerBackend, IsOpenedOnlyWhenAnAccessFileNamesAServer) {
    // ctest runs every test in a process of its own; run together with the
    // server tests, the plugin is open already.
    if (rs::OpenedServerBackend() || PluginLoaded()) GTEST_SKIP() << "the server backend was opened by another test";
    rstest::TempDir dir;
    auto file = rstest::OpenPeople(dir.File("people.XDB"));
    rstest::AddPerson(*file, "1", "Ann", "Rome");
    EXPECT_EQ(rs::ChangeNotificationSocket(*file), -1);
    EXPECT_FALSE(rs::WaitForChanges(*file, 0));
    EXPECT_EQ(rs::OpenedServerBackend(), nullptr);
    EXPECT_FALSE(PluginLoaded()) << "a data file opened the server backend";

    // No server listens there: the open fails, but through the server backend.
    auto server = rs::CreateFileDataSet();
    server->PutAccessFile("postgresql:///none?host=" + dir.Path() + "&table=people");
    rstest::AddPeopleFields(*server);
    const std::string error = kvtest::ErrorOf([&] { server->Open(); });
    EXPECT_EQ(error.find("not installed"), std::string::npos) << error;
    EXPECT_NE(rs::OpenedServerBackend(), nullptr);
    EXPECT_TRUE(PluginLoaded());
    EXPECT_EQ(rs::ChangeNotificationSocket(*file), -1);
}

TEST(ServerBackend, AMissingOrForeignPluginIsASayingError) {
    struct Case {
        const char* name;
        std::string path;
        const char* says;
    };
    rstest::TempDir dir;
    rstest::WriteAll(dir.File("empty.so"), "");
    const Case cases[] = {
        {"missing", dir.File("librecordstore_pg.so"), "which is not installed"},
        {"not a library", dir.File("empty.so"), "which is not installed"},
        // A library without the backend's entry point: the engine's own.
        {"no entry point", RS_LIBRARY_PATH, "is not one of this version"},
    };
    for (const Case& c : cases) {
        const std::string error = kvtest::ErrorOf<rs::Error>([&] { rs::OpenServerBackend(c.path); });
        EXPECT_NE(error.find("need the record store's PostgreSQL backend"), std::string::npos)
            << c.name << ": " << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
    }
    // The installed one opens, once.
    const rs::ServerBackend& backend = rs::OpenServerBackend(RS_SERVER_BACKEND_PATH);
    EXPECT_EQ(&backend, &rs::OpenServerBackend(RS_SERVER_BACKEND_PATH));
    EXPECT_EQ(backend.version, rs::kServerBackendVersion);
}
