// The entry point of the server backend's plugin library.

#include "PgDataSet.h"
#include "ServerBackend.h"

// Gives the loader one function table, built once and never freed by callers. C linkage keeps the
// exported name unmangled, so a dlsym lookup by that plain name succeeds.
extern "C" __attribute__((visibility("default"))) const rs::ServerBackend* rs_server_backend() {
    static const rs::ServerBackend backend{rs::kServerBackendVersion,     &rs::CreateServerDataSet,
                                           &rs::ServerNotificationSocket, &rs::ServerWaitForChanges,
                                           &rs::RedactedServerDataName,   &rs::ServerViewHeapBytes};
    return &backend;
}
