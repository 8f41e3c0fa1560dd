#pragma once
// Registering the class-model classes, so stored forms can name them.

namespace uwf {
/// Registers the class-model classes for stored forms.
void RegisterClassModelClasses();
}  // namespace uwf
