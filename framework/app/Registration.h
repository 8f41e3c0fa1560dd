#pragma once
// The framework's component classes and event types, registered for stored forms.

namespace fw {

/// Registers every framework component class by its class name and the event
/// types their published events use; also installs the popup menu handler.
/// Safe to call more than once. TApplication::Initialize calls it.
void RegisterFrameworkClasses();

}  // namespace fw
