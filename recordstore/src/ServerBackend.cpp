// Opening the server backend's plugin library the first time a name asks for a server.
#include "ServerBackend.h"

#include <dlfcn.h>

#include <map>
#include <mutex>

#include "recordstore/Error.h"

#ifndef RS_SERVER_BACKEND_FILE
#define RS_SERVER_BACKEND_FILE "librecordstore_pg.so"
#endif

namespace rs {
namespace {

std::mutex& Lock() {
    static std::mutex lock;
    return lock;
}

// Opened plugins by path; they stay loaded for the life of the process (the
// engines they create run their code).
std::map<std::string, const ServerBackend*>& Opened() {
    static std::map<std::string, const ServerBackend*> opened;
    return opened;
}

const ServerBackend* Installed = nullptr;

// The plugin's place: beside the library (or program) this code is part of.
std::string InstalledPath() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&InstalledServerBackend), &info) && info.dli_fname) {
        const std::string self = info.dli_fname;
        const std::size_t slash = self.rfind('/');
        if (slash != std::string::npos) return self.substr(0, slash + 1) + RS_SERVER_BACKEND_FILE;
    }
    return RS_SERVER_BACKEND_FILE;
}

}  // namespace

const ServerBackend& OpenServerBackend(const std::string& path) {
    const std::lock_guard<std::mutex> guard(Lock());
    if (const auto it = Opened().find(path); it != Opened().end()) return *it->second;
    const std::string missing = "Tables on a database server need the record store's PostgreSQL backend, ";
    void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = ::dlerror();
        throw Error(missing + "which is not installed (" + (why ? why : path) + ")");
    }
    using Entry = const ServerBackend* (*)();
    const auto entry = reinterpret_cast<Entry>(::dlsym(library, RS_SERVER_BACKEND_ENTRY));
    const ServerBackend* backend = entry ? entry() : nullptr;
    if (!backend || backend->version != kServerBackendVersion || !backend->create) {
        ::dlclose(library);
        throw Error(missing + "and " + path + " is not one of this version");
    }
    Opened().emplace(path, backend);
    return *backend;
}

const ServerBackend& InstalledServerBackend() {
    const ServerBackend& backend = OpenServerBackend(InstalledPath());
    const std::lock_guard<std::mutex> guard(Lock());
    Installed = &backend;
    return backend;
}

const ServerBackend* OpenedServerBackend() {
    const std::lock_guard<std::mutex> guard(Lock());
    return Installed;
}

}  // namespace rs
