// The application, dialog and standard control tests run on the shared entry,
// with the application object initialised before the first test.
#include "framework/app/Forms.h"
#include "tests/support/QtTestMain.h"

namespace {
const bool Started = kvtest::AtStart([] { fw::Application()->Initialize(); });
}  // namespace
