#pragma once
// This file is not part of the public interface; it may change without notice.
// Shared by the control sources of the framework only.

#include <optional>
#include <vector>

#include "framework/controls/Controls.h"

namespace fw {

/// Shown top-level windowed controls, for finding the control under a screen point.
std::vector<TWinControl*>& TopLevels();
/// The Qt cursor of a cursor value; none for crDefault.
std::optional<Qt::CursorShape> QtCursorShape(TCursor Cursor);
/// Records where the last mouse event happened (screen coordinates).
void NoteMousePos(const QPoint& ScreenPos);

}  // namespace fw
