// Stored property values: each published property's kind, and parsed values converted to it.
#include <QMetaEnum>
#include <QStringList>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>

#include "framework/core/Classes.h"
#include "framework/core/Component.h"
#include "framework/core/Events.h"
#include "framework/core/Exception.h"
#include "framework/graphics/Colors.h"
#include "framework/stream/FormParser.h"

namespace fw::stream {
namespace {

// Converts parsed form values into the QVariants that Qt properties take, and classifies a
// property by its meta-type so that the matching conversion can be chosen. KindOf yields the kind,
// and ToPropertyValue dispatches on it to one converter per group of types, which checks the
// value's own kind and range before converting. ToFilerValue serves values that have no declared
// property type, so the value itself decides the result. EnumValue and EnumVariant move enum and
// set values between a QVariant's raw storage and a plain integer. A value that doesn't fit raises
// EReadError at that value's line and column.
[[noreturn]] void Fail(const QString& What, Position Pos) { throw EReadError(What, Pos.Line, Pos.Column); }

}  // namespace

// The order of the tests decides the kind. Colours and events are recognised by their exact
// registered type before the general enum, pointer and built-in tests can claim them.
PropertyKind KindOf(const QMetaProperty& Prop) {
    const QMetaType mt = Prop.metaType();
    if (mt == QMetaType::fromType<TColor>()) return PropertyKind::Color;
    if (FindEventType(mt.id())) return PropertyKind::Event;
    if (Prop.isFlagType()) return PropertyKind::Set;
    if (Prop.isEnumType()) return PropertyKind::Enum;
    if (mt.flags() & QMetaType::PointerToQObject) {
        const QMetaObject* pointee = mt.metaObject();
        // A pointer type whose pointee has no known meta-object can't be told apart as component,
        // collection or plain object, so it isn't streamed.
        if (!pointee) return PropertyKind::Unsupported;
        if (pointee->inherits(&TComponent::staticMetaObject)) return PropertyKind::Reference;
        if (pointee->inherits(&TCollection::staticMetaObject)) return PropertyKind::Collection;
        // Whatever QObject class is left after components and collections counts as a sub-object,
        // whose properties are streamed under a dotted name.
        return PropertyKind::Persistent;
    }
    switch (mt.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort: return PropertyKind::Integer;
    case QMetaType::Double:
    case QMetaType::Float: return PropertyKind::Float;
    case QMetaType::Bool: return PropertyKind::Bool;
    case QMetaType::QString: return PropertyKind::String;
    case QMetaType::QStringList: return PropertyKind::StringList;
    case QMetaType::QByteArray: return PropertyKind::Binary;
    case QMetaType::QVariant: return PropertyKind::Variant;
    default: return PropertyKind::Unsupported;
    }
}

// Reads the enum from the variant's raw bytes by storage size, so it doesn't depend on a
// registered conversion to integer. The reads are signed: a one-byte enum holding 0xFF yields -1,
// not 255. The memcpy avoids an access through a pointer of an unrelated type.
qlonglong EnumValue(const QVariant& Value) {
    const QMetaType mt = Value.metaType();
    const void* p = Value.constData();
    switch (mt.sizeOf()) {
    case 1: return *static_cast<const qint8*>(p);
    case 2: {
        qint16 v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    case 4: {
        qint32 v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    case 8: {
        qint64 v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    default: return Value.toLongLong();
    }
}

// Counterpart of EnumValue: default-constructs a variant of the property's own enum type and
// overwrites its bytes, so the variant carries exactly the type the property declares. Value is
// narrowed to the storage size without a check here, so callers must pass one that fits. A type of
// another size falls back to a plain int variant.
QVariant EnumVariant(const QMetaProperty& Prop, qlonglong Value) {
    QVariant out(Prop.metaType());
    void* p = out.data();
    switch (Prop.metaType().sizeOf()) {
    case 1: *static_cast<qint8*>(p) = static_cast<qint8>(Value); break;
    case 2: {
        const auto v = static_cast<qint16>(Value);
        std::memcpy(p, &v, sizeof v);
        break;
    }
    case 4: {
        const auto v = static_cast<qint32>(Value);
        std::memcpy(p, &v, sizeof v);
        break;
    }
    case 8: {
        const auto v = static_cast<qint64>(Value);
        std::memcpy(p, &v, sizeof v);
        break;
    }
    default: out = QVariant(static_cast<int>(Value)); break;
    }
    return out;
}

namespace {

// Never returns, so the converters below may use the value straight after their kind check without
// an else branch.
[[noreturn]] void WrongKind(const Value& V, const QMetaProperty& Prop, const QString& Expected) {
    Fail(QStringLiteral("Expected %1 for property '%2' but found %3")
             .arg(Expected, QString::fromLatin1(Prop.name()), DescribeKind(V.Kind)),
         V.Pos);
}

// An empty result means the value isn't a boolean word, which is distinct from a result holding
// false. Numbers are not accepted: 1 gives nullopt, while TRUE and true both give true.
std::optional<bool> BoolOf(const Value& V) {
    if (V.Kind != ValueKind::Ident) return std::nullopt;
    if (V.Text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    if (V.Text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    return std::nullopt;
}

// Values from -2^31 up to 2^32-1 fit a 32-bit field (hex values above 2^31 wrap).
bool Fits32(qlonglong V) { return V >= std::numeric_limits<qint32>::min() && V <= static_cast<qlonglong>(0xFFFFFFFFu); }

// Compares keys one by one because QMetaEnum's own keyToValue is case sensitive. The first
// matching key wins if two differ only in case.
std::optional<int> FindKey(const QMetaEnum& E, const QString& Key) {
    for (int i = 0; i < E.keyCount(); ++i)
        if (Key.compare(QLatin1String(E.key(i)), Qt::CaseInsensitive) == 0) return E.value(i);
    return std::nullopt;
}

// OnWrong is expected to throw, as the callers' lambdas do. If it returned, the Text of the wrong
// element would be appended like any other string.
QStringList StringsOf(const Value& V, const std::function<void(const Value&)>& OnWrong) {
    QStringList out;
    out.reserve(static_cast<qsizetype>(V.Elements.size()));
    for (const Value& e : V.Elements) {
        if (e.Kind != ValueKind::String) OnWrong(e);
        out << e.Text;
    }
    return out;
}

}  // namespace

namespace {

[[noreturn]] void OutOfRange(const QString& What, const Value& V, const QMetaProperty& Prop) {
    Fail(QStringLiteral("%1 %2 out of range for property '%3'").arg(What).arg(V.Int).arg(QLatin1String(Prop.name())),
         V.Pos);
}

// Each case checks the range before its cast, because a narrowing cast would silently change the
// number. The variant is built with the property's exact integer type.
QVariant IntegerValue(const Value& V, const QMetaProperty& Prop) {
    if (V.Kind != ValueKind::Integer) WrongKind(V, Prop, QStringLiteral("an integer"));
    const qlonglong i = V.Int;
    const QString integer = QStringLiteral("Integer");
    switch (Prop.metaType().id()) {
    case QMetaType::Int:
        if (!Fits32(i)) OutOfRange(integer, V, Prop);
        // Going through quint32 gives the wrap for the upper half of the range: 4294967295 becomes
        // 0xFFFFFFFF and then -1, while a stored -1 passes through unchanged.
        return QVariant(static_cast<int>(static_cast<quint32>(i)));
    // Unlike the signed case, a negative number is refused here rather than wrapped.
    case QMetaType::UInt:
        if (i < 0 || i > static_cast<qlonglong>(0xFFFFFFFFu)) OutOfRange(integer, V, Prop);
        return QVariant(static_cast<uint>(i));
    case QMetaType::Short:
        if (i < std::numeric_limits<short>::min() || i > std::numeric_limits<short>::max())
            OutOfRange(integer, V, Prop);
        return QVariant::fromValue(static_cast<short>(i));
    case QMetaType::UShort:
        if (i < 0 || i > std::numeric_limits<ushort>::max()) OutOfRange(integer, V, Prop);
        return QVariant::fromValue(static_cast<ushort>(i));
    case QMetaType::ULongLong:
        if (i < 0) OutOfRange(integer, V, Prop);
        return QVariant(static_cast<qulonglong>(i));
    // What remains is the 64-bit signed type, which holds whatever V.Int can hold, so there is no
    // range to check.
    default: return QVariant(i);
    }
}

// Accepts an integer too, so a value of 3 sets a floating-point property to 3.0. Integers beyond
// 2^53 may be rounded by the conversion to double.
QVariant FloatValue(const Value& V, const QMetaProperty& Prop) {
    double d = 0;
    if (V.Kind == ValueKind::Float)
        d = V.Float;
    else if (V.Kind == ValueKind::Integer)
        d = static_cast<double>(V.Int);
    else
        WrongKind(V, Prop, QStringLiteral("a number"));
    if (Prop.metaType().id() == QMetaType::Float) return QVariant(static_cast<float>(d));
    return QVariant(d);
}

// A colour may be stored as an identifier or as a number. The identifier is looked up first, and
// an unknown one is an error rather than a fallback to some default colour.
QVariant ColorValue(const Value& V, const QMetaProperty& Prop) {
    if (V.Kind == ValueKind::Ident) {
        const auto c = IdentToColor(V.Text);
        if (!c)
            Fail(QStringLiteral("Unknown colour '%1' for property '%2'").arg(V.Text, QLatin1String(Prop.name())),
                 V.Pos);
        return QVariant::fromValue(*c);
    }
    if (V.Kind != ValueKind::Integer) WrongKind(V, Prop, QStringLiteral("a colour"));
    if (!Fits32(V.Int)) OutOfRange(QStringLiteral("Colour"), V, Prop);
    // The same wrap as for int properties: 4294967295 and -1 yield the same 32-bit colour.
    return QVariant::fromValue(TColor(static_cast<std::int32_t>(static_cast<quint32>(V.Int))));
}

// Takes either a key, in any letter case, or a number. Both routes end in EnumVariant, so the
// property receives its own enum type.
QVariant EnumPropertyValue(const Value& V, const QMetaProperty& Prop) {
    const QMetaEnum e = Prop.enumerator();
    if (V.Kind == ValueKind::Integer) {
        // Only a value the enumeration names: any other would be no value of its type.
        if (!Fits32(V.Int) || !e.valueToKey(static_cast<int>(static_cast<quint32>(V.Int))))
            Fail(QStringLiteral("%1 is no value of %2 for property '%3'")
                     .arg(V.Int)
                     .arg(QLatin1String(e.name()), QLatin1String(Prop.name())),
                 V.Pos);
        return EnumVariant(Prop, V.Int);
    }
    if (V.Kind != ValueKind::Ident) WrongKind(V, Prop, QStringLiteral("a value of %1").arg(QLatin1String(e.name())));
    const auto value = FindKey(e, V.Text);
    if (!value)
        Fail(QStringLiteral("Unknown value '%1' of %2 for property '%3'")
                 .arg(V.Text, QLatin1String(e.name()), QLatin1String(Prop.name())),
             V.Pos);
    return EnumVariant(Prop, *value);
}

// The bits start from zero, so the stored set replaces the old value: [] clears it, and a member
// that isn't listed ends up off. Members with values 1 and 4 give 5, and naming one twice changes
// nothing because the bits are combined with OR.
QVariant SetValue(const Value& V, const QMetaProperty& Prop) {
    if (V.Kind != ValueKind::Set) WrongKind(V, Prop, QStringLiteral("a set"));
    const QMetaEnum e = Prop.enumerator();
    qlonglong bits = 0;
    for (const Value& m : V.Elements) {
        const auto value = FindKey(e, m.Text);
        if (!value)
            Fail(QStringLiteral("Unknown member '%1' of %2 for property '%3'")
                     .arg(m.Text, QLatin1String(e.name()), QLatin1String(Prop.name())),
                 m.Pos);
        // The cast to quint32 keeps a member that uses bit 31 from being sign-extended, which
        // would set the upper 32 bits of the total as well.
        bits |= static_cast<quint32>(*value);
    }
    return EnumVariant(Prop, bits);
}

// Narrows what ToFilerValue would accept: an identifier other than True or False is refused here,
// whereas ToFilerValue would turn it into text.
QVariant VariantValue(const Value& V, const QMetaProperty& Prop) {
    if (V.Kind == ValueKind::Ident && !BoolOf(V)) WrongKind(V, Prop, QStringLiteral("a value"));
    if (V.Kind == ValueKind::Set || V.Kind == ValueKind::Collection) WrongKind(V, Prop, QStringLiteral("a value"));
    // Lists are converted here instead of in ToFilerValue so that the error for a wrong element
    // can name the property.
    if (V.Kind == ValueKind::List)
        return QVariant(StringsOf(V, [&](const Value& e) { WrongKind(e, Prop, QStringLiteral("a string")); }));
    return ToFilerValue(V);
}

}  // namespace

// Kind must be KindOf(Prop), since the converters rely on it: the enum and set branches use
// Prop.enumerator(), for example.
QVariant ToPropertyValue(const Value& V, const QMetaProperty& Prop, PropertyKind Kind) {
    switch (Kind) {
    case PropertyKind::Integer: return IntegerValue(V, Prop);
    case PropertyKind::Float: return FloatValue(V, Prop);
    case PropertyKind::Bool: {
        const auto b = BoolOf(V);
        if (!b) WrongKind(V, Prop, QStringLiteral("True or False"));
        return QVariant(*b);
    }
    case PropertyKind::String:
        if (V.Kind != ValueKind::String) WrongKind(V, Prop, QStringLiteral("a string"));
        return QVariant(V.Text);
    case PropertyKind::Color: return ColorValue(V, Prop);
    case PropertyKind::Enum: return EnumPropertyValue(V, Prop);
    case PropertyKind::Set: return SetValue(V, Prop);
    case PropertyKind::StringList:
        if (V.Kind != ValueKind::List) WrongKind(V, Prop, QStringLiteral("a list of strings"));
        return QVariant(StringsOf(V, [&](const Value& e) { WrongKind(e, Prop, QStringLiteral("a string")); }));
    case PropertyKind::Binary:
        if (V.Kind != ValueKind::Binary) WrongKind(V, Prop, QStringLiteral("binary data"));
        return QVariant(V.Bytes);
    case PropertyKind::Variant: return VariantValue(V, Prop);
    // References, events, collections and sub-objects have no plain value and end in the error
    // below, as do unsupported types. A caller has to deal with those kinds before calling this.
    default: break;
    }
    Fail(QStringLiteral("Property '%1' has a type that stored forms cannot hold").arg(QLatin1String(Prop.name())),
         V.Pos);
}

// Without a property to consult, the variant's type follows from how the value is written: 5 gives
// an int, 5.0 a double and True a bool.
QVariant ToFilerValue(const Value& V) {
    switch (V.Kind) {
    case ValueKind::Integer:
        // Prefers int and widens only when needed: 2147483647 comes back as an int, 2147483648 as
        // a qlonglong.
        if (V.Int >= std::numeric_limits<int>::min() && V.Int <= std::numeric_limits<int>::max())
            return QVariant(static_cast<int>(V.Int));
        return QVariant(V.Int);
    case ValueKind::Float: return QVariant(V.Float);
    case ValueKind::String: return QVariant(V.Text);
    case ValueKind::Binary: return QVariant(V.Bytes);
    case ValueKind::Ident:
        if (const auto b = BoolOf(V)) return QVariant(*b);
        // Other identifiers become plain strings, so a consumer can't tell the identifier Foo from
        // the quoted string 'Foo'.
        return QVariant(V.Text);
    case ValueKind::List: {
        QStringList out;
        for (const Value& e : V.Elements) {
            if (e.Kind != ValueKind::String)
                Fail(QStringLiteral("Expected a string but found %1").arg(DescribeKind(e.Kind)), e.Pos);
            out << e.Text;
        }
        return QVariant(out);
    }
    case ValueKind::Set:
    case ValueKind::Collection: break;
    }
    Fail(QStringLiteral("Expected a value but found %1").arg(DescribeKind(V.Kind)), V.Pos);
}

}  // namespace fw::stream
