#pragma once
// The palette's other components: every registered component a form can hold
// besides the Kestrova elements, the framework's controls and the Tarvel data
// components. Controls go onto the current panel like elements; the non-visual
// components (a dataset, a data source) belong to the form alone, and the view
// shows each as a small labelled icon that selects it for the inspector.

#include <QList>
#include <QPoint>
#include <QPointer>
#include <vector>

#include "studio/Document.h"

class QIcon;
class QWidget;
class TComponent;
class TForm;
class TWinControl;

namespace studio {

// The framework's controls, then the Tarvel components.
const std::vector<PaletteEntry>& ComponentEntries();
// Whether the entry's class is a control (else a non-visual component).
bool IsVisualEntry(const PaletteEntry& Entry);

// Adds the component with a unique name: a control onto Parent with its
// top-left corner at Pos (clamped into Parent), a non-visual one to the form.
TComponent* AddComponent(TForm* Document, TWinControl* Parent, const PaletteEntry& Entry, const QPoint& Pos);

// The palette's picture of an entry.
QIcon ComponentIcon(const PaletteEntry& Entry);
// Where a palette item's entry is: below ComponentBase an element of
// PaletteEntries, from it on ComponentEntries()[Role - ComponentBase].
constexpr int ComponentBase = 1000;

// The non-visual components of Document, in ownership order.
QList<TComponent*> NonVisualComponents(TComponent* Document);

}  // namespace studio
