#pragma once

namespace uwf {

/// Registers the flow-side component classes and event types for stored forms.
/// Safe to call more than once.
void RegisterFlowClasses();

}  // namespace uwf
