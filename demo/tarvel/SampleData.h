#pragma once
// The demonstration's sample data file: 25 customers with a key field and three
// text fields, created in the current folder on the first run.

#include <QString>

namespace tarveldemo {

// The data file the demonstration's form opens.
inline const char* SampleFileName() { return "CUSTOMER.XDB"; }

// Creates FileName with the 25 sample customers unless it exists already. The
// file is written under a temporary name and renamed when complete, so a failed
// run leaves no half-written file behind. A table on a server (a connection URI
// with "table=NAME") is created when missing and filled when it holds no
// records. Raises fw::Exception on failure.
void EnsureSampleData(const QString& FileName);

}  // namespace tarveldemo
