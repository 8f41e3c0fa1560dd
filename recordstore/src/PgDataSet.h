// The server backend of the record store, and how an engine picks its backend
// by the access file's name.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "recordstore/IFileDataSet.h"
#include "recordstore/ServerTables.h"

namespace rs {

// The engine over a data file (SQLite), and its view's heap bytes.
std::unique_ptr<IFileDataSet> CreateSqliteFileDataSet();
std::size_t SqliteViewHeapBytes(const IFileDataSet& engine);

// The engine over a table of a database server, and its view's heap bytes.
std::unique_ptr<IFileDataSet> CreateServerDataSet();
std::size_t ServerViewHeapBytes(const IFileDataSet& engine);

// Splits a server data name into the connection string (without the table)
// and the table name. Throws rs::Error when it has no usable table name.
struct ServerDataName {
    std::string conninfo, table;
};
ServerDataName ParseServerDataName(const std::string& name);
// The split alone, judging neither part: the table, if the name gives one.
std::optional<std::string> SplitServerDataName(const std::string& name, std::string& conninfo);
// The name as it may be shown: as given, or rebuilt from what libpq reads in it
// without its password (RedactedDataName asks the backend for this).
std::string RedactedServerDataName(const std::string& name);

int ServerNotificationSocket(IFileDataSet& engine);
bool ServerWaitForChanges(IFileDataSet& engine, int timeoutMs);

}  // namespace rs
