// crash_writer: the writer of the crash trials (scripts/crash-trials.sh).
//
//   crash_writer write DATA PREFIX [relaxed]   posts PREFIX-1, PREFIX-2, ... until killed,
//                                              printing each code once its post is acknowledged
//   crash_writer list DATA                     prints every stored code
//
// DATA is a data file or a server data name.

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "recordstore/IFileDataSet.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: crash_writer write DATA PREFIX [relaxed] | crash_writer list DATA\n");
        return 2;
    }
    const std::string command = argv[1], data = argv[2];
    auto ds = rs::CreateFileDataSet();
    ds->PutAccessFile(data);
    if (command == "list") {
        ds->PutDataReadOnly(true);
        ds->Open();
        if (!ds->IsActive()) {
            std::fprintf(stderr, "crash_writer: %s\n", ds->GetLastError().c_str());
            return 1;
        }
        const std::int64_t count = ds->GetRecordCount();
        for (std::int64_t r = 1; r <= count; ++r) {
            ds->MoveTo(r);
            std::printf("%s\n", ds->GetFieldValue("Code").AsString().c_str());
        }
        return 0;
    }
    if (command != "write" || argc < 4) return 2;
    const std::string prefix = argv[3];
    ds->AddField("Code", 24, true, false, false, nullptr, "", "", "");
    ds->AddField("Name", 60, false, true, false, nullptr, "", "", "");
    ds->PutInitialOption1(argc > 4 && std::strcmp(argv[4], "relaxed") == 0);
    for (long i = 1;; ++i) {
        const std::string code = prefix + "-" + std::to_string(i);
        // A lost connection or a busy file: try again until it is acknowledged (or refused as a duplicate,
        // when an unacknowledged post was saved after all).
        for (;;) {
            try {
                if (!ds->IsActive()) ds->Open();
                if (!ds->IsActive()) throw rs::Error(ds->GetLastError());
                if (ds->GetState() == "Browse") {
                    ds->Append();
                    ds->SetFieldValue("Code", code);
                    ds->SetFieldValue("Name", "a record written to be killed");
                }
                if (ds->Post()) {
                    std::printf("%s\n", code.c_str());
                    std::fflush(stdout);
                }
                break;
            } catch (const std::exception& e) {
                if (std::strstr(e.what(), "duplicate key")) {
                    ds->Cancel();
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
    }
}
