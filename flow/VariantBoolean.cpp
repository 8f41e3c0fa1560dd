// Boolean conversion of variants and texts by the framework's variant rules.
#include "flow/VariantBoolean.h"

#include <QLocale>
#include <QMetaType>
#include <QString>

#include "framework/core/Exception.h"

namespace uwf {
namespace {

// Converts a variant to a Boolean, or raises fw::EVariantError when it has no Boolean reading.
// VariantToBoolean chooses by the stored type: numbers are compared with zero, and texts go to
// TextToBoolean, which reports failure through its return value. Failed texts and unsupported
// types both end here, where the message shows the value or, failing that, its type.
[[noreturn]] void RaiseNotBoolean(const QVariant& Value) {
    QString shown;
    if (!Value.isValid())
        shown = QStringLiteral("an empty value");
    else if (Value.canConvert<QString>() && Value.metaType().id() != QMetaType::QVariantList)
        shown = QStringLiteral("'%1'").arg(Value.toString());
    else
        shown = QStringLiteral("a value of type %1").arg(QString::fromLatin1(Value.metaType().name()));
    throw fw::EVariantError(QStringLiteral("Could not convert %1 to Boolean").arg(shown));
}

bool TextToBoolean(const QString& Text, bool& Result) {
    const QString t = Text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
        Result = true;
        return true;
    }
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        Result = false;
        return true;
    }
    bool ok = false;
    // The C locale comes first, so "0.5" reads the same on every system. The system locale is the
    // second try: where the comma is the decimal sign, "0,5" gives 0.5 and so true.
    double d = QLocale::c().toDouble(t, &ok);
    if (!ok) d = QLocale::system().toDouble(t, &ok);
    // Result is left untouched on failure, so callers must test the return value first. An empty
    // text ends here.
    if (!ok) return false;
    Result = d != 0.0;
    return true;
}

}  // namespace

bool VariantToBoolean(const QVariant& Value) {
    switch (Value.metaType().id()) {
    case QMetaType::Bool: return Value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar: return Value.toLongLong() != 0 || Value.toULongLong() != 0;
    case QMetaType::Double:
    case QMetaType::Float: return Value.toDouble() != 0.0;
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QChar: {
        bool result = false;
        if (TextToBoolean(Value.toString(), result)) return result;
        break;
    }
    default: break;
    }
    // Needs no return after it, because RaiseNotBoolean is [[noreturn]]. An invalid variant
    // arrives through the default case.
    RaiseNotBoolean(Value);
}

}  // namespace uwf
