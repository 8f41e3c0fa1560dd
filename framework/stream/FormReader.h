#pragma once
// Reading stored forms.
//
// Order of work for each object block: the component is created through the
// factory registered under its class name, owned by the root, with csReading
// and csLoading set; its Name is set; when the block is nested in another
// component's block and the component HasParent(), SetParentComponent(that
// component) is called; its properties are set in stored order (a name that is
// not a published property is offered to the object's DefineProperties); then
// its child blocks are read. When the whole form has been read, component
// references are resolved by name (FindComponent on the root, letter case
// ignored; the root's own name and `RootName.Component` also resolve) through
// the property writers, events are bound to the root's handlers by name,
// csReading is cleared, and Loaded() runs on every component read, in creation
// order, and on the root last.
//
// A malformed form raises fw::EReadError ("Line 3, column 12: ...") and leaves
// nothing half-built: every component created while reading (including any that
// those components created with the root as owner) is destroyed and the root's
// name and state flags are restored. Properties of the root itself that were
// set before the fault keep their new values, as do collections and sub-objects
// of the root that were being read. The same holds when a component raises from
// its constructor, a property writer, a notification or Loaded(): the form is
// refused with that error (a property writer's as a read error at the value).
//
// An action property, declared with Q_CLASSINFO("action:<Prop>", "") on its
// class, is a command that always reads false (open an editor, run a step): a
// form's value for it is checked and then ignored, so reading a document never
// acts. Property lines set by hand (ReadProperties) do act.

#include <QString>

class QObject;
class TComponent;

namespace fw {

/// Reads Text into the existing Root, whose class name must be the one in the
/// form's header. Root's name is set from the header.
void ReadForm(TComponent* Root, const QString& Text);

/// Creates the root by the class name in the header (a class registered with
/// fw::RegisterClass), owned by Owner, and reads the form into it.
TComponent* ReadComponent(const QString& Text, TComponent* Owner = nullptr);

/// Sets properties of any object from property lines ("Left = 3\nFont.Name = 'x'").
/// References resolve against Root (when given) and events bind to Root's handlers.
void ReadProperties(QObject* Object, const QString& Lines, TComponent* Root = nullptr);

}  // namespace fw
