#pragma once
// Icons of the palette, drawn by the elements' own painting: the flowchart symbol
// of each flow style through render's shape code, the other elements as they
// paint themselves on a package panel.

#include <QIcon>

#include "studio/Document.h"

namespace studio {

QIcon PaletteIcon(const PaletteEntry& Entry);
// The icon's picture, before scaling (for tests).
QImage PaletteImage(const PaletteEntry& Entry);

}  // namespace studio
