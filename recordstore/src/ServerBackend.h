// The server backend is a plugin library beside the record store's own, opened
// the first time an access file names a table on a server. A program that only
// works with data files never loads the server's client library (nor the TLS
// and Kerberos libraries that come with it).
#pragma once

#include <memory>
#include <string>

#include "recordstore/IFileDataSet.h"

namespace rs {

// What the plugin gives: its entry point RS_SERVER_BACKEND_ENTRY returns it.
struct ServerBackend {
    int version;  // kServerBackendVersion of the build that made the plugin
    std::unique_ptr<IFileDataSet> (*create)();
    int (*notificationSocket)(IFileDataSet& engine);
    bool (*waitForChanges)(IFileDataSet& engine, int timeoutMs);
    std::string (*redactedDataName)(const std::string& name);
    std::size_t (*viewHeapBytes)(const IFileDataSet& engine);  // 0 for an engine not of this backend
};
constexpr int kServerBackendVersion = 2;
#define RS_SERVER_BACKEND_ENTRY "rs_server_backend"

// Opens the plugin file Path (once; later calls answer the same backend).
// Throws rs::Error saying what is missing when it cannot be opened or is not a
// backend of this build.
const ServerBackend& OpenServerBackend(const std::string& path);

// The installed backend (the plugin beside this library), opened on first use.
const ServerBackend& InstalledServerBackend();

// The installed backend when it has been opened, else null; never opens it.
const ServerBackend* OpenedServerBackend();

}  // namespace rs
