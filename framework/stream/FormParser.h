#pragma once
// Stored form text: the tokenizer and parser that turn the text into a tree of
// objects, properties and values, and the property kinds that the reader and
// the writer share. Used by FormReader and FormWriter; the tree is plain data,
// so a malformed text is refused before any component is created.

#include <QByteArray>
#include <QMetaProperty>
#include <QString>
#include <QVariant>
#include <vector>

/// The stored-form text as a tree of objects, properties and values.
namespace fw::stream {

/// A place in the stored form's text, 1-based.
struct Position {
    ///@{
    /// The line and the column.
    int Line = 1;
    int Column = 1;
    ///@}
};

/// The kinds of stored values, by their written form.
enum class ValueKind {
    Integer,     // 12, -3, $FF
    Float,       // 1.5, -2.0E3
    String,      // 'text'#13#10'more' + 'continued'
    Ident,       // True, clRed, asPrivate, Button1, Form1.Button1, FormClick
    Set,         // [a, b]
    List,        // ('a' 'b')
    Collection,  // < item ... end >
    Binary,      // { 0A1B }
};

struct Property;

/// One item of a collection value: where it starts and its properties.
struct Item {
    ///@{
    /// Where the item starts, and its properties in stored order.
    Position Pos;
    std::vector<Property> Properties;
    ///@}
};

/// One value: its kind, where it starts, and the member that holds it for its kind.
struct Value {
    ///@{
    /// The kind, the place, and the value: Int for Integer, Float for Float, Text for
    /// String and Ident, Bytes for Binary, Elements for Set and List, Items for Collection.
    ValueKind Kind = ValueKind::Integer;
    Position Pos;
    qlonglong Int = 0;
    double Float = 0;
    QString Text;                 // String and Ident
    QByteArray Bytes;             // Binary
    std::vector<Value> Elements;  // Set (idents) and List members
    std::vector<Item> Items;      // Collection items
    ///@}
};

/// One property line: its dotted path, where it starts, and its value.
struct Property {
    ///@{
    /// The path ("Left", "Font.Height"), the place, and the value.
    QString Path;  // "Left", "Font.Height"
    Position Pos;
    Value Val;
    ///@}
};

/// One object block: its name, class, places, properties and nested objects.
struct Object {
    ///@{
    /// The name (may be empty), the class name, the places of the block, the name and
    /// the class, the properties in stored order, and the nested objects.
    QString Name;  // may be empty: `object TClass`
    QString ClassName;
    Position Pos, NamePos, ClassPos;
    std::vector<Property> Properties;
    std::vector<Object> Children;
    ///@}
};

/// Deepest nesting of objects, collections and lists that a form may use.
constexpr int MaxNesting = 200;

/// Parses a whole stored form (one root object). Raises fw::EReadError with the
/// line and column of the first fault.
Object ParseForm(const QString& Text);
/// Parses property lines standing alone ("Left = 3", "Font.Name = 'x'").
std::vector<Property> ParseProperties(const QString& Text);
/// Parses one value standing alone (a declared stream default).
Value ParseValue(const QString& Text);

/// A short description of a value kind for messages ("an integer", "a string").
QString DescribeKind(ValueKind Kind);

/// How a published property is stored.
enum class PropertyKind {
    Unsupported,
    Integer,  // int, uint, qlonglong, qulonglong, short, ushort
    Float,    // double, float
    Bool,
    String,      // QString
    Color,       // TColor
    Enum,        // Q_ENUM / Q_ENUM_NS
    Set,         // Q_FLAG (QFlags)
    StringList,  // QStringList
    Binary,      // QByteArray
    Variant,     // QVariant: integer, float, boolean, string, string list or binary
    Reference,   // pointer to a TComponent subclass
    Event,       // an event type registered with fw::RegisterEventType
    Collection,  // pointer to a TCollection subclass
    Persistent,  // pointer to another QObject: its properties are stored as `Prop.Sub`
};

/// How a stored form reads and writes the property Prop.
PropertyKind KindOf(const QMetaProperty& Prop);
/// The value of a property as a plain number, for enumerations and sets.
qlonglong EnumValue(const QVariant& Value);
/// A property value of an enumeration or set type from a plain number.
QVariant EnumVariant(const QMetaProperty& Prop, qlonglong Value);

/// Converts a parsed value to the value of a property of kind Integer to Variant
/// (not Reference, Event, Collection or Persistent). Raises fw::EReadError at the
/// value's position when the value has the wrong kind or is out of range.
QVariant ToPropertyValue(const Value& V, const QMetaProperty& Prop, PropertyKind Kind);
/// Converts a parsed value to the value of an extra stored value (see fw::TFiler):
/// qlonglong, double, bool, QString, QStringList or QByteArray.
QVariant ToFilerValue(const Value& V);

}  // namespace fw::stream
