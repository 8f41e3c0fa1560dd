#pragma once
// The data components of the Tarvel suite, registered for stored forms.

namespace tarvel {

/// Registers the dataset, the data source, the bound edit, label and grid, the
/// navigator and its buttons by class name, and the event types they publish.
/// Safe to call more than once.
void RegisterDataClasses();

}  // namespace tarvel
