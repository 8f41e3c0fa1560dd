#pragma once
// Shared by the control sources of the framework only.

#include <exception>
#include <optional>
#include <vector>

#include "framework/Controls.h"

namespace fw {

/// Shown top-level windowed controls, for finding the control under a screen point.
std::vector<TWinControl*>& TopLevels();
/// The Qt cursor of a cursor value; none for crDefault.
std::optional<Qt::CursorShape> QtCursorShape(TCursor Cursor);
/// Records where the last mouse event happened (screen coordinates).
void NoteMousePos(const QPoint& ScreenPos);

/// Runs Fn, handing an escaping error to fw::HandleException: Qt event delivery
/// must not unwind through Qt.
template <class F>
void Guarded(F&& Fn) {
    try {
        Fn();
    } catch (const std::exception& e) {
        HandleException(e);
    }
}

}  // namespace fw
