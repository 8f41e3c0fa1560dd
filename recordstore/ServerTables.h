// Tables on a database server: which access file names pick the server, and
// change notification. Other users' saves arrive as notices on the engine's
// connection, so a view can follow them without asking the server again and again.
#pragma once

#include <string>
#include <string_view>

#include "recordstore/IFileDataSet.h"

namespace rs {

/// True when an access file name names a table on a server rather than a data
/// file: a connection URI ("postgresql://..." or "postgres://...") or a
/// "service=..." connection string, each with a "table=NAME" parameter.
bool IsServerDataName(std::string_view name);

/// An access file name as a message, log or window title may show it: quoted,
/// and, for a server data name holding a password in any spelling libpq
/// reads, rebuilt without it. (Such a name is refused when opened.)
std::string RedactedDataName(const std::string& name);

/// The socket on which notices arrive (for a QSocketNotifier or poll), or -1
/// for an engine that receives none (a data file, or a closed engine).
int ChangeNotificationSocket(IFileDataSet& engine);

/// Waits up to timeoutMs for a notice of a save by another user that the view
/// does not hold yet; true when one arrived (GetPendingCount and
/// ProcessPending then take it in). False at once for an engine that receives
/// no notices.
bool WaitForChanges(IFileDataSet& engine, int timeoutMs);

}  // namespace rs
