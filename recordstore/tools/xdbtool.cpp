// xdbtool: prints a data file's fields and records, or a schema file's fields.
// Data files are *.XDB, schema files *.SFD. It never creates or changes a file.
//
//   xdbtool [--fields] [--desc] [--filter LINE]... FILE
//
// Records are printed one per line, fields separated by tabs; a tab, a line
// break or a backslash inside a value is written as \t, \n or \\.

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "recordstore/IFileDataSet.h"

namespace {

// Runs one command line as one pass over a data set. main parses the options, then a schema file
// takes a short path that loads it and prints its fields, while a data file is opened, ordered and
// filtered before its records are counted and walked. Field names, texts and values pass through
// Escape, which keeps a record on one line with a fixed number of columns. Results go to standard
// output and messages to standard error; the exit status is 0 for success, 1 for a file that
// cannot be read and 2 for wrong usage.
std::string Escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\\')
            out += "\\\\";
        else
            out += c;
    }
    return out;
}

// Returns the exit status, so main can end with it directly.
int Usage() {
    std::cerr << "usage: xdbtool [--fields] [--desc] [--filter LINE]... FILE\n"
                 "  prints the fields and records of a data file (*.XDB) or the fields of a schema file (*.SFD)\n";
    return 2;
}

void PrintFields(rs::IFileDataSet& ds) {
    std::cout << "fields: " << ds.GetFieldCount() << "\n";
    for (int i = 0; i < ds.GetFieldCount(); ++i) {
        const rs::FieldDef f = ds.GetFieldDef(i);
        std::cout << "  " << (i + 1) << "\t" << Escape(f.name) << "\tsize " << f.size << (f.isKey ? "\tkey" : "")
                  << (f.notNull ? "\tnot-null" : "") << (f.flag ? "\tflag" : "");
        // All three texts are printed as soon as one is set, so their positions stay clear: only
        // the second set gives "" "x" "".
        if (!f.text1.empty() || !f.text2.empty() || !f.text3.empty())
            std::cout << "\ttexts \"" << Escape(f.text1) << "\" \"" << Escape(f.text2) << "\" \"" << Escape(f.text3)
                      << "\"";
        std::cout << "\n";
    }
}

}  // namespace

int main(int argc, char** argv) {
    bool fieldsOnly = false, descending = false;
    std::vector<std::string> filters;
    std::string file;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--fields")
            fieldsOnly = true;
        else if (a == "--desc")
            descending = true;
        else if (a == "--filter" && i + 1 < argc)
            filters.push_back(argv[++i]);
        else if (file.empty() && (a.empty() || a[0] != '-'))
            file = a;
        else
            return Usage();  // -h, --help, an unknown option or a second file
    }
    if (file.empty()) return Usage();

    // This runs outside the try block; the error_code overload reports a failed lookup as a
    // missing file instead of throwing.
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        std::cerr << "xdbtool: " << file << ": no such file\n";
        return 1;
    }
    try {
        auto ds = rs::CreateFileDataSet();
        // Only all-upper or all-lower extensions match; a file ending in ".Sfd" is opened as a
        // data file.
        const bool schema =
            file.size() >= 4 && (file.substr(file.size() - 4) == ".SFD" || file.substr(file.size() - 4) == ".sfd");
        if (schema) {
            ds->LoadSchemaFile(file);
            std::cout << "schema file: " << file << "\n";
            PrintFields(*ds);
            return 0;
        }
        ds->PutAccessUser("xdbtool");
        ds->PutAccessFile(file);
        ds->PutDataReadOnly(true);
        ds->Open();
        // A failed open can show as an inactive data set with a message, so it is tested here
        // besides the catch below.
        if (!ds->IsActive()) {
            std::cerr << "xdbtool: " << ds->GetLastError() << "\n";
            return 1;
        }
        ds->PutOrderDescending(descending);
        for (const std::string& line : filters) ds->AddFilterLine(line);
        if (!filters.empty()) ds->PutFiltered(true);
        std::cout << "data file: " << file << "\n";
        PrintFields(*ds);
        if (fieldsOnly) return 0;
        // Record numbers run from 1 to count inclusive, while field indexes start at 0. Order and
        // filters are set before this point, so the count is read with them in place.
        const std::int64_t count = ds->GetRecordCount();
        std::cout << "records: " << count << "\n";
        const int n = ds->GetFieldCount();
        // The tab goes before every column but the first, which leaves no trailing tab; the record
        // rows do the same, so header and values line up.
        for (int i = 0; i < n; ++i) std::cout << (i ? "\t" : "") << Escape(ds->GetFieldName(i));
        std::cout << "\n";
        for (std::int64_t r = 1; r <= count; ++r) {
            ds->MoveTo(r);
            for (int i = 0; i < n; ++i)
                std::cout << (i ? "\t" : "") << Escape(ds->GetFieldValue(ds->GetFieldName(i)).AsString());
            std::cout << "\n";
        }
    } catch (const std::exception& e) {
        std::cerr << "xdbtool: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
