#pragma once
// Writing stored forms.
//
// Structure: the root's block holds its properties, then the blocks of its
// owned components that have no parent component (or whose parent is the root),
// in ownership order; each component's block holds the blocks that its
// GetChildren(Proc, Root) yields or, when that yields nothing, the root's
// components whose GetParentComponent() is that component. A component is
// written once.
//
// Properties are written in Q_PROPERTY order, base class first; `Name` only in
// the object header. A property is skipped when it is not STORED, when it is a
// null pointer (component reference, sub-object, collection), when it is an
// unassigned event or one bound in code without a handler name, when it is a
// QVariant holding nothing, and when its value equals its stream default.
// Properties of a sub-object (a pointer to a QObject that is not a component or
// a collection, such as a font or a string list) are written as `Font.Name =
// ...` lines, compared with the defaults of the sub-object's own class. Extra
// stored values (TPersistent::DefineProperties) follow the published properties
// of the same object.
//
// Stream defaults are declared per property on the class (or any base class; the
// most derived declaration wins):
//
//     Q_CLASSINFO("default:Left", "0")
//     Q_CLASSINFO("default:Color", "clBtnFace")      // or "-16777201"
//     Q_CLASSINFO("default:Caption", "")             // or "''"
//     Q_CLASSINFO("default:Scope", "asPrivate")
//     Q_CLASSINFO("default:Style", "[]")
//     Q_CLASSINFO("default:Items", "<>")             // an empty collection
//
// The comparison: the declared text is read as a stored value of the property's
// kind, exactly as a form would give it, and written back in the writer's own
// form; the property is written when the text the writer makes of its current
// value differs. So "12632256" and "clSilver" are the same colour default, "1"
// and "1.0" the same float default. For a string property, a declared text that
// does not read as a quoted string stands for itself ("" is the empty string,
// "abc" the string abc). A property without a declared default is always
// written. A default that does not read as its property's kind raises
// fw::Exception naming the class and property. A published property of a type
// that stored forms cannot hold (see fw::stream::PropertyKind) raises
// fw::Exception unless it is declared STORED false.
//
// Text form: two spaces of indentation per level; strings single-quoted with
// '' for a quote, control characters (and unpaired surrogates) as #nn codes,
// other text as UTF-8; strings longer than 64 characters are split into
// quoted parts joined by `+` at line ends; binary data is upper-case hex, 64
// digits per line; floats use the shortest text that reads back exactly and
// always show a '.' or an exponent.

#include <QString>

class TComponent;

namespace fw {

/// The stored form of Root and everything it owns, as text that fw::ReadForm reads back.
QString WriteForm(TComponent* Root);

}  // namespace fw
