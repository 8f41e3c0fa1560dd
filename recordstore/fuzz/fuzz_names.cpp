// libFuzzer target for server data names: the split into connection and
// table, libpq's reading of the connection (percent decoding, quotes, blanks),
// the password rule and the redacted form for messages. Whatever the input,
// an accepted name holds no password and no lowered sslmode, and no message
// shows a password libpq would have read.

#include <libpq-fe.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "../src/PgDataSet.h"
#include "recordstore/Error.h"
#include "recordstore/ServerTables.h"

namespace {

// The password libpq reads in a connection string, if any.
std::string PasswordIn(const std::string& conninfo) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &error);
    PQfreemem(error);
    std::string out;
    for (PQconninfoOption* o = options; o && o->keyword; ++o)
        if (std::string(o->keyword) == "password" && o->val) out = o->val;
    if (options) PQconninfoFree(options);
    return out;
}

// The fixed words a message may hold whatever the name: the refusal, the
// note of the redacted form, libpq's keywords. A password that happens to
// be part of them tells nothing when found.
const std::string& FixedWords() {
    static const std::string words = [] {
        std::string w = " (password left out) (a server data name that libpq cannot read) ";
        try {
            rs::ParseServerDataName("postgresql://h/d?password=x&table=T");
        } catch (const rs::Error& e) {
            w += e.what();
        }
        char* error = nullptr;
        PQconninfoOption* options = PQconninfoParse("", &error);
        PQfreemem(error);
        for (PQconninfoOption* o = options; o && o->keyword; ++o) w += std::string(" ") + o->keyword + "=";
        if (options) PQconninfoFree(options);
        return w;
    }();
    return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096) return 0;
    const std::string name(reinterpret_cast<const char*>(data), size);
    if (name.find('\0') != std::string::npos) return 0;  // a C string cannot hold one
    const bool server = rs::IsServerDataName(name);
    // What the server backend shows of it (RedactedDataName hands a server name to it).
    const std::string shown = rs::RedactedServerDataName(name);
    if (!server) return 0;
    std::string conninfo;
    const auto table = rs::SplitServerDataName(name, conninfo);
    const std::string secret = PasswordIn(conninfo);
    // A password of a few characters may stand elsewhere in the name (the table, say) by chance, and
    // one holding quotes, blanks or brackets may be put together from the words around the values of
    // a redacted form.
    const bool telling = secret.size() >= 6 && secret.find_first_of("'\" ()=\\") == std::string::npos &&
                         !(table && table->find(secret) != std::string::npos) &&
                         FixedWords().find(secret) == std::string::npos;
    if (telling && shown.find(secret) != std::string::npos) std::abort();
    try {
        const rs::ServerDataName parsed = rs::ParseServerDataName(name);
        if (!PasswordIn(parsed.conninfo).empty() || !secret.empty()) std::abort();
        char* error = nullptr;
        PQconninfoOption* options = PQconninfoParse(parsed.conninfo.c_str(), &error);
        PQfreemem(error);
        if (!options) std::abort();  // accepted, but libpq cannot read it
        for (PQconninfoOption* o = options; o->keyword; ++o)
            if (std::string(o->keyword) == "sslmode" && o->val && std::string(o->val) != "verify-full") std::abort();
        PQconninfoFree(options);
    } catch (const rs::Error& e) {
        if (telling && std::string(e.what()).find(secret) != std::string::npos) std::abort();
    }
    return 0;
}
