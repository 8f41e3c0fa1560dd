#pragma once
// Start-up: loads the font configuration on a thread of its own while the
// program connects to the display, so the first text it measures or draws finds
// the configuration loaded. A program calls WarmUpFontsInBackground first thing
// in main; TApplication::Initialize (after the application object exists, before
// any form) waits for the thread, so that Qt never loads the configuration a
// second time beside it. Where fonts do not come from fontconfig (the function
// is not in the process) nothing happens. Qt only.

#include <dlfcn.h>

#include <QtGlobal>
#include <thread>

namespace fw {

/// The thread that loads the font configuration (not joinable when none runs).
inline std::thread& FontWarmUpThread() {
    static std::thread thread;
    return thread;
}

/// Starts loading the font configuration on a thread; does nothing when
/// KV_NO_FONT_WARM_UP is set, when it already runs, or without fontconfig.
inline void WarmUpFontsInBackground() {
    if (qEnvironmentVariableIsSet("KV_NO_FONT_WARM_UP") || FontWarmUpThread().joinable()) return;
    using Init = int (*)();
    // Qt's GUI library brings fontconfig into every program that shows a window.
    const auto init = reinterpret_cast<Init>(::dlsym(RTLD_DEFAULT, "FcInit"));
    if (init) FontWarmUpThread() = std::thread(init);
}

/// Waits until the font configuration is loaded (returns at once when nothing loads it).
inline void WaitForFontWarmUp() {
    if (FontWarmUpThread().joinable()) FontWarmUpThread().join();
}

}  // namespace fw
