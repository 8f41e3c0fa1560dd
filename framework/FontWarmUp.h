#pragma once
// Start-up: loads the font configuration on a thread of its own while the
// program connects to the display and reads its forms, so the first text it
// measures or draws finds the configuration loaded instead of waiting for it.
// Where fonts do not come from fontconfig (the function is not in the process)
// it does nothing. Qt only.

#include <dlfcn.h>

#include <QtGlobal>

#include <thread>

namespace fw {

inline void WarmUpFontsInBackground() {
    if (qEnvironmentVariableIsSet("KV_NO_FONT_WARM_UP")) return;
    using Init = int (*)();
    // Qt's GUI library brings fontconfig into every program that shows a window.
    const auto init = reinterpret_cast<Init>(::dlsym(RTLD_DEFAULT, "FcInit"));
    if (!init) return;
    std::thread(init).detach();
}

}  // namespace fw
