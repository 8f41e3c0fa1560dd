#pragma once
// Boolean conversion of variant values, by the framework's variant rules.

#include <QVariant>

namespace uwf {

/// A Boolean or a number converts directly (zero is false). A text converts when
/// it is "true" or "false" in any letter case, or a number. Anything else (an
/// empty value, an array, a text that is neither) raises fw::EVariantError.
bool VariantToBoolean(const QVariant& Value);

}  // namespace uwf
