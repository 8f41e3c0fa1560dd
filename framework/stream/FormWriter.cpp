// Writing stored forms: the component blocks and the text of each property value.
#include "framework/stream/FormWriter.h"

#include <QHash>
#include <QLocale>
#include <QMetaEnum>
#include <QSet>
#include <cmath>
#include <optional>

#include "framework/core/Classes.h"
#include "framework/core/Component.h"
#include "framework/core/Events.h"
#include "framework/core/Filer.h"
#include "framework/graphics/Colors.h"
#include "framework/stream/FormParser.h"

namespace fw {
namespace {

using namespace stream;

// Turns a component tree into form text. WriteForm hands the root to a Writer, which recursively
// emits a block for a component, its properties and then its children, appending to one string.
// Property values go through Format, which picks the text by property kind, and are left out when
// that text equals the declared stream default. Extra values that an object offers through
// DefineProperties follow its properties and are written by their runtime type. Anything a form
// can't hold raises an exception, and the text gathered so far is dropped.
constexpr int StringLineLength = 64;
constexpr int BinaryLineLength = 64;

QString Spaces(int N) { return QString(N, u' '); }

// A string as one or more complete string tokens, each holding StringLineLength
// characters of the string (a surrogate pair is not split); a form joins them with '+'.
QStringList QuoteLines(const QString& S) {
    // The loop keeps two states: whether a quote is open in the current line, and how many
    // characters of the source that line holds. Added quotes and # codes don't count towards the
    // length.
    QStringList lines;
    QString line;
    int chars = 0;
    bool open = false;
    auto close = [&] {
        if (open) line += u'\'';
        open = false;
    };
    const qsizetype n = S.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = S[i];
        const bool pair = c.isHighSurrogate() && i + 1 < n && S[i + 1].isLowSurrogate();
        // Control characters and lone surrogates can't stand inside quotes, so the quote is closed
        // and the code is written in decimal. An a, a line feed and a b come out as 'a'#10'b'.
        if (c.unicode() < 32 || (c.isSurrogate() && !pair)) {
            close();
            line += u'#' + QString::number(c.unicode());
        } else {
            if (!open) line += u'\'';
            open = true;
            // A quote within the text is doubled, so it's becomes 'it''s'.
            if (c == u'\'') line += u'\'';
            line += c;
            if (pair) {
                // Takes the low half together with the high half, so a break can't fall between
                // them. The pair counts as two, which means a line may reach 65.
                line += S[++i];
                ++chars;
            }
        }
        // Breaks only when more text follows, so exactly 64 characters give one line and 65 give
        // lines of 64 and 1, with no empty piece at the end.
        if (++chars >= StringLineLength && i + 1 < n) {
            close();
            lines << line;
            line.clear();
            chars = 0;
        }
    }
    // The line can be empty here only for an empty string, which still needs a token. No quote is
    // open in that case, so close() adds nothing.
    if (line.isEmpty()) line = QStringLiteral("''");
    close();
    lines << line;
    return lines;
}

// Parts of a multi-line value each start on a new line at Indent.
QString JoinStringLines(const QStringList& Lines, int Indent) {
    // A single piece stays on the property's own line. Longer values begin with a line break,
    // which Line() and WriteProperties look for.
    if (Lines.size() == 1) return Lines.front();
    QString out;
    const QString ind = Spaces(Indent);
    for (qsizetype i = 0; i < Lines.size(); ++i) {
        out += u'\n' + ind + Lines[i];
        if (i + 1 < Lines.size()) out += QStringLiteral(" +");
    }
    return out;
}

QString FormatFloat(double D) {
    // Infinity and NaN have no number text in a form, so writing stops here.
    if (!std::isfinite(D)) throw Exception(QStringLiteral("A stored form cannot hold the number %1").arg(D));
    // The shortest precision gives the fewest digits that still convert back to the same double,
    // so 0.1 is written as 0.1.
    QString s = QString::number(D, 'g', QLocale::FloatingPointShortest);
    // Keeps a whole number recognisable as floating point: 3 is written as 3.0, while 1e+20 is
    // left alone. Without this, a QVariant holding a double would be stored like an integer and
    // lose its type on reading.
    if (!s.contains(u'.') && !s.contains(u'e')) s += QStringLiteral(".0");
    return s;
}

// Items are separated by line breaks alone. The " +" appears only between pieces of one long
// string, so a line without it ends the item.
QString FormatList(const QStringList& List, int Indent) {
    if (List.isEmpty()) return QStringLiteral("()");
    QString out = QStringLiteral("(");
    const QString ind = Spaces(Indent);
    for (const QString& s : List) {
        const QStringList lines = QuoteLines(s);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            out += u'\n' + ind + lines[i];
            if (i + 1 < lines.size()) out += QStringLiteral(" +");
        }
    }
    return out + u')';
}

// The line length counts hex digits, two per byte, so a full line holds 32 bytes: 40 bytes give
// lines of 64 and 16 digits.
QString FormatBinary(const QByteArray& Data, int Indent) {
    if (Data.isEmpty()) return QStringLiteral("{}");
    const QByteArray hex = Data.toHex().toUpper();
    QString out = QStringLiteral("{");
    const QString ind = Spaces(Indent);
    for (qsizetype i = 0; i < hex.size(); i += BinaryLineLength)
        out += u'\n' + ind + QString::fromLatin1(hex.mid(i, BinaryLineLength));
    return out + u'}';
}

// Values of extra stored values and of QVariant properties, by their own type.
QString FormatPlain(const QVariant& V, int Indent) {
    switch (V.typeId()) {
    case QMetaType::Bool: return V.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::LongLong: return QString::number(V.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULongLong: return QString::number(V.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float: return FormatFloat(V.toDouble());
    case QMetaType::QString: return JoinStringLines(QuoteLines(V.toString()), Indent);
    case QMetaType::QStringList: return FormatList(V.toStringList(), Indent);
    case QMetaType::QByteArray: return FormatBinary(V.toByteArray(), Indent);
    default: break;
    }
    // An invalid variant ends up here too, so a WriteFn that returns one makes the write fail.
    throw Exception(QStringLiteral("A stored form cannot hold a value of type %1").arg(QLatin1String(V.typeName())));
}

// Continuation lines of a value start at Indent.
QString Format(const QVariant& V, const QMetaProperty& Prop, PropertyKind Kind, int Indent) {
    switch (Kind) {
    case PropertyKind::Integer:
        // The unsigned 64-bit type needs its own conversion, since values from 2^63 up would
        // otherwise not print as themselves.
        return Prop.metaType().id() == QMetaType::ULongLong ? QString::number(V.toULongLong())
                                                            : QString::number(V.toLongLong());
    case PropertyKind::Float: return FormatFloat(V.toDouble());
    case PropertyKind::Bool: return V.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case PropertyKind::String: return JoinStringLines(QuoteLines(V.toString()), Indent);
    case PropertyKind::Color: {
        const auto color = static_cast<TColor>(V.toInt());
        const QString ident = ColorToIdent(color);
        // A colour without an identifier is written as its number, which ColorValue accepts as
        // well.
        return ident.isEmpty() ? QString::number(color) : ident;
    }
    case PropertyKind::Enum: {
        const qlonglong value = EnumValue(V);
        const char* key = Prop.enumerator().valueToKey(static_cast<int>(value));
        return key ? QString::fromLatin1(key) : QString::number(value);
    }
    case PropertyKind::Set: {
        const QMetaEnum e = Prop.enumerator();
        const auto bits = static_cast<quint32>(EnumValue(V));
        QStringList members;
        for (int i = 0; i < e.keyCount(); ++i) {
            const auto bit = static_cast<quint32>(e.value(i));
            // Picks out members that are exactly one bit: 4 & 3 is 0, so 4 qualifies, but 6 & 5 is
            // 4, so a combined member of 6 is skipped, as is a member of 0. A value of 6 is thus
            // written through its members 2 and 4, in declaration order.
            const bool single = bit != 0 && (bit & (bit - 1)) == 0;
            if (single && (bits & bit) == bit) members << QString::fromLatin1(e.key(i));
        }
        return u'[' + members.join(QStringLiteral(", ")) + u']';
    }
    case PropertyKind::StringList: return FormatList(V.toStringList(), Indent);
    case PropertyKind::Binary: return FormatBinary(V.toByteArray(), Indent);
    case PropertyKind::Variant: return FormatPlain(V, Indent);
    default: break;
    }
    throw Exception(QStringLiteral("Property '%1' cannot be written as a plain value").arg(QLatin1String(Prop.name())));
}

QString DescribeProperty(const QMetaObject* Meta, const QMetaProperty& Prop) {
    return QStringLiteral("%1.%2").arg(QLatin1String(Meta->className()), QLatin1String(Prop.name()));
}

// The canonical text of a property's declared stream default, or nullopt.
std::optional<QString> DefaultText(const QMetaObject* Meta, const QMetaProperty& Prop, PropertyKind Kind) {
    // Shared by all writers for the life of the program. An absent default is cached too, so the
    // lookup isn't repeated; an invalid declaration throws before the insert and is reported again
    // at the next attempt. The class is part of the key because a derived class can redeclare the
    // default of an inherited property.
    static QHash<QPair<const QMetaObject*, int>, std::optional<QString>> cache;
    const auto key = qMakePair(Meta, Prop.propertyIndex());
    auto it = cache.constFind(key);
    if (it != cache.constEnd()) return it.value();

    std::optional<QString> result;
    const int info = Meta->indexOfClassInfo(QByteArray("default:") + Prop.name());
    if (info >= 0) {
        const QString declared = QString::fromUtf8(Meta->classInfo(info).value());
        if (Kind == PropertyKind::Collection) {
            if (declared.trimmed() != QLatin1String("<>"))
                throw Exception(QStringLiteral("Stream default of %1 must be <>").arg(DescribeProperty(Meta, Prop)));
            result = QStringLiteral("<>");
        } else {
            try {
                // Parsing the declaration and formatting it again gives the same spelling that a
                // current value gets, so the two can be compared as text. A default declared as 3
                // on a double property becomes 3.0 and matches a value of 3.0.
                result = Format(ToPropertyValue(ParseValue(declared), Prop, Kind), Prop, Kind, 0);
            } catch (const EReadError& e) {
                // For strings, a declaration that doesn't read as a quoted string is taken
                // literally, so Hello without quotes means the text Hello. For other kinds it is
                // an error in the class declaration.
                if (Kind != PropertyKind::String)
                    throw Exception(QStringLiteral("Stream default '%1' of %2 is not valid: %3")
                                        .arg(declared, DescribeProperty(Meta, Prop), e.Message()));
                result = JoinStringLines(QuoteLines(declared), 0);
            }
        }
    }
    cache.insert(key, result);
    return result;
}

// Passed to DefineProperties to collect what an object wants stored. The read callbacks are
// ignored, and the write callbacks are kept and called later by WriteProperties, while the object
// still exists.
class WritingFiler : public TFiler {
public:
    struct Entry {
        QString Name;
        std::function<QVariant()> WriteFn;
    };
    void DefineProperty(const QString& Name, const std::function<void(const QVariant&)>&,
                        const std::function<QVariant()>& WriteFn, bool HasData) override {
        // An entry without data or without a write callback leaves no line in the form.
        if (HasData && WriteFn) Entries.push_back(Entry{Name, WriteFn});
    }
    std::vector<Entry> Entries;
};

// Holds the state of one write: the output, the components already written and a lazily built
// parent index. Run() moves the output away, so a Writer serves a single call.
class Writer {
public:
    explicit Writer(TComponent* Root) : FRoot(Root) {}

    QString Run() {
        WriteObject(FRoot, 0);
        return std::move(FOut);
    }

private:
    void WriteObject(TComponent* C, int Indent) {
        // Marked before its children are visited, so a component reachable by two routes is
        // written once and a loop in the child lists ends.
        FWritten.insert(C);
        const bool wasWriting = C->HasState(csWriting);
        C->SetState(csWriting, true);
        // Puts csWriting back to its earlier value on leaving the block, also when a property
        // further down throws. A component that was already in that state keeps it.
        struct Restore {
            TComponent* C;
            bool Was;
            ~Restore() { C->SetState(csWriting, Was); }
        } restore{C, wasWriting};

        FOut += Spaces(Indent) + QStringLiteral("object ");
        if (!C->getName().isEmpty()) FOut += C->getName() + QStringLiteral(": ");
        FOut += QLatin1String(C->ClassName()) + u'\n';
        // Properties come before child blocks, which is the order in which the reader applies
        // them.
        WriteProperties(C, QString(), Indent + 2, 0);
        for (TComponent* child : ChildrenOf(C))
            if (child && !FWritten.contains(child)) WriteObject(child, Indent + 2);
        FOut += Spaces(Indent) + QStringLiteral("end\n");
    }

    // Finds children in three ways: by ownership for the root, from the component's own
    // GetChildren, and failing that from the parent index. WriteObject filters out null entries
    // and components already written.
    std::vector<TComponent*> ChildrenOf(TComponent* C) {
        std::vector<TComponent*> out;
        // The root's blocks are every owned component that has no other parent, in
        // ownership order: a form's own child list holds only its controls, and
        // its non-visual components must be written too.
        if (C == FRoot) {
            for (TComponent* c : FRoot->ComponentList()) {
                TComponent* parent = c->HasParent() ? c->GetParentComponent() : nullptr;
                if (!parent || parent == FRoot) out.push_back(c);
            }
            return out;
        }
        C->GetChildren([&out](TComponent* child) { out.push_back(child); }, FRoot);
        if (!out.empty()) return out;
        // Some components know their parent but report no children themselves. The index covers
        // them by grouping the root's owned components by parent in one pass, so later lookups
        // need no further scan. It is a snapshot, so parents must not change while the form is
        // being written.
        if (!FByParentBuilt) {
            FByParentBuilt = true;
            for (TComponent* c : FRoot->ComponentList()) {
                TComponent* parent = c->HasParent() ? c->GetParentComponent() : nullptr;
                if (parent && parent != FRoot) FByParent[parent].push_back(c);
            }
        }
        return FByParent.value(C);
    }

    // Text starting with a line break gets " =" without a trailing space, because the value begins
    // on the next line.
    void Line(int Indent, const QString& Name, const QString& Text) {
        FOut += Spaces(Indent) + Name + (Text.startsWith(u'\n') ? QStringLiteral(" =") : QStringLiteral(" = ")) + Text +
                u'\n';
    }

    // A bare name is enough for the root and for components it owns. One owned by another named
    // component is qualified, as in Data.Table for Table owned by Data, since the root's own name
    // lookup wouldn't find it.
    QString ReferenceName(TComponent* Target) const {
        if (Target == FRoot || Target->getOwner() == FRoot || !Target->getOwner() ||
            Target->getOwner()->getName().isEmpty())
            return Target->getName();
        return Target->getOwner()->getName() + u'.' + Target->getName();
    }

    // Writes one object's properties, with Prefix carrying the path to a sub-object: a Font with a
    // Name gives the line Font.Name, not a block of its own. It is used for components,
    // sub-objects and collection items alike.
    void WriteProperties(QObject* Obj, const QString& Prefix, int Indent, int Depth) {
        // Stops sub-objects that refer to each other in a circle. Depth grows with each sub-object
        // and collection level and starts at 0 again for each component.
        if (Depth > MaxNesting) throw Exception(QStringLiteral("Sub-objects nested too deeply to be written"));
        const QMetaObject* mo = Obj->metaObject();
        // Starts behind the properties that QObject itself declares, so objectName isn't written;
        // the component's name stands in the block header.
        for (int i = QObject::staticMetaObject.propertyCount(); i < mo->propertyCount(); ++i) {
            const QMetaProperty p = mo->property(i);
            if (!p.isStored() || !p.isReadable()) continue;
            const PropertyKind kind = KindOf(p);
            const QString name = Prefix + QLatin1String(p.name());
            switch (kind) {
            case PropertyKind::Persistent: {
                QObject* sub = p.read(Obj).value<QObject*>();
                // A property that returns its own object is skipped here, as it would only repeat
                // the same lines down to the depth limit.
                if (sub && sub != Obj) WriteProperties(sub, name + u'.', Indent, Depth + 1);
                continue;
            }
            case PropertyKind::Collection: {
                auto* coll = qobject_cast<TCollection*>(p.read(Obj).value<QObject*>());
                if (!coll) continue;
                // The declared default of a collection can only be <>, so its presence is enough
                // to leave out an empty one. Without a declaration, the empty collection is
                // written as <>.
                if (coll->Count() == 0 && DefaultText(mo, p, kind)) continue;
                WriteCollection(coll, name, Indent, Depth);
                continue;
            }
            case PropertyKind::Reference: {
                auto* target = qobject_cast<TComponent*>(p.read(Obj).value<QObject*>());
                const QString ref = target ? ReferenceName(target) : QString();
                // A null reference or an unnamed target yields no name, and the line is left out.
                if (!ref.isEmpty()) Line(Indent, name, ref);
                continue;
            }
            case PropertyKind::Event: {
                // The lookup can't fail here: KindOf reported an event because the same lookup
                // succeeded.
                const QByteArray handler = FindEventType(p.metaType().id())->NameOf(p.read(Obj));
                if (!handler.isEmpty()) Line(Indent, name, QString::fromUtf8(handler));
                continue;
            }
            case PropertyKind::Unsupported:
                // A stored property of such a type stops the write instead of being dropped
                // silently. Declaring it STORED false keeps it out, as the test above skips it
                // first.
                throw Exception(QStringLiteral("Property %1 has type %2, which a stored form cannot hold")
                                    .arg(DescribeProperty(mo, p), QLatin1String(p.typeName())));
            default: break;
            }
            const QVariant value = p.read(Obj);
            if (kind == PropertyKind::Variant && !value.isValid()) continue;
            // Formatted at indent 0 first, because DefaultText uses that indent and the comparison
            // is by text. Only a multi-line value that differs from the default is formatted again
            // at its real indent.
            QString text = Format(value, p, kind, 0);
            const auto def = DefaultText(mo, p, kind);
            if (def && *def == text) continue;
            if (text.contains(u'\n')) text = Format(value, p, kind, Indent + 2);
            Line(Indent, name, text);
        }
        if (auto* persistent = qobject_cast<TPersistent*>(Obj)) {
            WritingFiler filer;
            persistent->DefineProperties(filer);
            // Extra values have no default to compare with, so each collected entry is written.
            // Those of a sub-object carry its prefix, just like its properties.
            for (const auto& e : filer.Entries) Line(Indent, Prefix + e.Name, FormatPlain(e.WriteFn(), Indent + 2));
        }
    }

    void WriteCollection(TCollection* Coll, const QString& Name, int Indent, int Depth) {
        if (Coll->Count() == 0) {
            Line(Indent, Name, QStringLiteral("<>"));
            return;
        }
        FOut += Spaces(Indent) + Name + QStringLiteral(" = <\n");
        const QString ind = Spaces(Indent + 2);
        for (TCollectionItem* item : Coll->ItemList()) {
            FOut += ind + QStringLiteral("item\n");
            // The prefix starts empty again because names inside an item are relative to that
            // item, not to the collection's owner.
            WriteProperties(item, QString(), Indent + 4, Depth + 1);
            FOut += ind + QStringLiteral("end\n");
        }
        FOut.chop(1);  // the closing '>' follows the last 'end'
        FOut += QStringLiteral(">\n");
    }

    TComponent* FRoot;
    QString FOut;
    QSet<const TComponent*> FWritten;
    // Needed beside the map itself: an index that was built and found empty must not be built
    // again at each lookup.
    bool FByParentBuilt = false;
    QHash<TComponent*, std::vector<TComponent*>> FByParent;
};

}  // namespace

// Changes nothing lasting on the components apart from what their own getters do, since csWriting
// is restored. The caller gets the complete text or an exception, never part of a form.
QString WriteForm(TComponent* Root) {
    if (!Root) throw Exception(QStringLiteral("Cannot write a form without a root component"));
    return Writer(Root).Run();
}

}  // namespace fw
