// libFuzzer target for data-file validation: the input is written as a data
// file and checked as a read-only open checks it (the first bytes, then the
// schema from sqlite_schema alone, the layout and the fields). Whatever the
// bytes, the check ends with fields or an rs::Error, and changes no byte of
// the file or leaves anything beside it.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "../src/DataFile.h"
#include "../src/Sqlite.h"

namespace {

std::string Folder() {
    static const std::string dir = [] {
        std::string tmpl = (std::filesystem::temp_directory_path() / "rs-fuzz-datafile-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) std::abort();
        return tmpl;
    }();
    return dir;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    const std::string file = Folder() + "/input.XDB";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    std::string why;
    if (rs::datafile::Probe(file, why) == rs::datafile::FileKind::DataFile) {
        try {
            (void)rs::datafile::ShorterThanItsHeader(file);
            rs::sql::Db db("file:" + file + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
            db.Exec("PRAGMA query_only = 1");
            int layout = 0;
            const auto fields = rs::datafile::CheckLayout(db, file, layout);
            if (layout < 1 || layout > rs::datafile::kLayoutVersion) std::abort();
            (void)fields;
        } catch (const rs::Error&) {
            // Refused: what a bad file gets.
        }
    }
    if (ReadAll(file) != bytes) std::abort();  // the check wrote to the file
    std::size_t entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(Folder())) entries += e.is_regular_file() ? 1 : 0;
    if (entries != 1) std::abort();  // something was made beside it
    return 0;
}
