// Values between the record store and the framework: engine values to variants and back.
#include "filedata/TarvelVariant.h"

#include <cstdint>
#include <limits>

#include "framework/core/Exception.h"
#include "recordstore/Error.h"

namespace tarvel {

QVariant ToVariant(const rs::Value& Value) {
    switch (Value.GetType()) {
    case rs::Value::Type::Empty: return QVariant();
    case rs::Value::Type::Integer: return QVariant::fromValue(static_cast<qlonglong>(Value.AsInteger()));
    case rs::Value::Type::Double: return QVariant(Value.AsDouble());
    case rs::Value::Type::Boolean: return QVariant(Value.AsBoolean());
    case rs::Value::Type::Text: return QVariant(QString::fromStdString(Value.AsString()));
    }
    // A type the switch does not list comes out as an invalid variant, the same as an empty value.
    return QVariant();
}

rs::Value ToEngineValue(const QVariant& Value) {
    if (!Value.isValid() || Value.isNull()) return rs::Value();
    switch (Value.metaType().id()) {
    case QMetaType::Bool: return rs::Value(Value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long: return rs::Value(static_cast<std::int64_t>(Value.toLongLong()));
    case QMetaType::ULongLong:
    case QMetaType::ULong: {
        const qulonglong u = Value.toULongLong();
        // The engine's integers are signed: 9223372036854775807 still fits, but
        // 9223372036854775808 would turn negative in the cast.
        if (u > static_cast<qulonglong>(std::numeric_limits<std::int64_t>::max()))
            throw fw::EVariantError(QStringLiteral("The value %1 is too large for a field").arg(u));
        return rs::Value(static_cast<std::int64_t>(u));
    }
    case QMetaType::Double:
    case QMetaType::Float: return rs::Value(Value.toDouble());
    case QMetaType::QString: return rs::Value(Value.toString().toStdString());
    default: break;
    }
    // Other types with a text form, a QDate for one, are stored as that text and come back as
    // text.
    if (Value.canConvert<QString>()) return rs::Value(Value.toString().toStdString());
    throw fw::EVariantError(
        QStringLiteral("A value of type %1 cannot be stored in a field").arg(QString::fromLatin1(Value.typeName())));
}

namespace {
// Reads Value through the engine's conversion rules, reporting a failure as EConvertError.
template <class F>
auto Convert(const QVariant& Value, F&& Fn) {
    const rs::Value v = [&] {
        try {
            return ToEngineValue(Value);
        } catch (const fw::EVariantError& e) {
            // Changed here so that callers of the VarTo functions have one error type to catch.
            throw fw::EConvertError(e.Message());
        }
    }();
    try {
        return Fn(v);
    } catch (const rs::Error& e) {
        throw fw::EConvertError(QString::fromUtf8(e.what()));
    }
}
}  // namespace

QString VarToStr(const QVariant& Value) {
    return Convert(Value, [](const rs::Value& v) { return QString::fromStdString(v.AsString()); });
}

int VarToInteger(const QVariant& Value) {
    const std::int64_t i = Convert(Value, [](const rs::Value& v) { return v.AsInteger(); });
    // Checked on the 64-bit result before narrowing: 2147483648 raises instead of wrapping to
    // -2147483648.
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
        throw fw::EConvertError(QStringLiteral("The value %1 is out of the range of an integer").arg(i));
    return static_cast<int>(i);
}

double VarToFloat(const QVariant& Value) {
    return Convert(Value, [](const rs::Value& v) { return v.AsDouble(); });
}

bool VarToBoolean(const QVariant& Value) {
    return Convert(Value, [](const rs::Value& v) { return v.AsBoolean(); });
}

}  // namespace tarvel
