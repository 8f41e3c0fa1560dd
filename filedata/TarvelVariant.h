#pragma once
// Values between the record store and the framework. The engine's values
// (rs::Value: empty, integer, double, Boolean, text) become QVariants (invalid,
// qlonglong, double, bool, QString) and back; reading a variant as a given type
// follows the usual conversions: an empty value reads as "", 0, 0.0 and False,
// blank text as 0 and False, numeric text as its number (rounded to the nearest
// integer, halves away from zero), "True"/"False" in any letter case as a
// Boolean, and a Boolean as "True"/"False" or 1/0. A value that does not convert
// raises fw::EConvertError.

#include <QString>
#include <QVariant>

#include "recordstore/Value.h"

namespace tarvel {

/// The engine's value as a variant (empty, integer, double, Boolean or text).
QVariant ToVariant(const rs::Value& Value);
/// Raises fw::EVariantError for a variant that is no number, Boolean or text.
rs::Value ToEngineValue(const QVariant& Value);

///@{
/// The variant as text, integer, double or Boolean, with the usual conversions; a
/// value that does not convert raises fw::EConvertError.
QString VarToStr(const QVariant& Value);
int VarToInteger(const QVariant& Value);  // 32-bit; a value out of range raises EConvertError
double VarToFloat(const QVariant& Value);
bool VarToBoolean(const QVariant& Value);
///@}

}  // namespace tarvel
