// Change notification for engines over a table on a database server: other
// users' saves arrive as notices on the engine's connection, so a view can
// follow them without asking the server again and again.
#pragma once

#include "recordstore/IFileDataSet.h"

namespace rs {

// The socket on which notices arrive (for a QSocketNotifier or poll), or -1
// for an engine that receives none (a data file, or a closed engine).
int ChangeNotificationSocket(IFileDataSet& engine);

// Waits up to timeoutMs for a notice of a save by another user that the view
// does not hold yet; true when one arrived (GetPendingCount and
// ProcessPending then take it in). False at once for an engine that receives
// no notices.
bool WaitForChanges(IFileDataSet& engine, int timeoutMs);

}  // namespace rs
