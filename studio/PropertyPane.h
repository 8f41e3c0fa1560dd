#pragma once
// The property inspector: the published properties of one component in stored
// order, each edited as a stored form gives it, so an edit goes through the same
// conversions and the same property writer as reading a form: enumerations as
// lists, Booleans as check boxes, colours with the colour dialog, component
// references and event handlers as lists of what the document offers, string
// lists as a stored list ('a' 'b'), other values as stored-form text.

#include <QPointer>
#include <QTableWidget>
#include <functional>

class TComponent;
class QMetaProperty;

namespace studio {

class Inspector : public QTableWidget {
    Q_OBJECT
public:
    // Apply sets one property from its stored-form text (or clears a reference
    // or event for an empty text); it answers an error message, empty on success.
    using Applier = std::function<QString(TComponent* Component, const QString& Property, const QString& Text)>;

    explicit Inspector(QWidget* Parent = nullptr);

    void SetApplier(Applier Apply) { FApply = std::move(Apply); }
    // Shows Component's properties (null empties the inspector); Root is the
    // document, whose components the reference lists offer.
    void Inspect(TComponent* Component, TComponent* Root);
    TComponent* Inspected() const { return FComponent; }
    // Shows the current values again.
    void Refresh() { Inspect(FComponent, FRoot); }

    // The row of a property, -1 when not shown.
    int RowOf(const QString& Property) const;
    // The stored-form text of a property's current value ("" for a null reference).
    static QString ValueText(const QObject* Object, const QMetaProperty& Prop);
    // Edits a property as the user would through its row's editor; answers the error, if any.
    QString Edit(const QString& Property, const QString& Text);
    // Whether the property is a password (Q_CLASSINFO("password:<Prop>", "")):
    // typed unseen, never shown, and set as the designer sets it.
    static bool IsPasswordProperty(const TComponent* Component, const QString& Property);

signals:
    // An edit was refused; Message says why.
    void EditRefused(const QString& Message);

private:
    QString Apply(const QString& Property, const QString& Text);
    // The editor of the name row, and of one property's row, by the property's kind.
    QWidget* NameEditor(TComponent* Component);
    QWidget* PropertyEditor(TComponent* Component, TComponent* Root, const QString& Name, const QMetaProperty& Prop);
    // The editors of the kinds; each applies what the user picks or types to Name.
    QWidget* PasswordEditor(const TComponent* Component, const QString& Name, const QMetaProperty& Prop);
    QWidget* BoolEditor(const QString& Name, const QString& Text);
    QWidget* EnumEditor(const QString& Name, const QMetaProperty& Prop, const QString& Text);
    QWidget* ColorEditor(const TComponent* Component, const QString& Name, const QMetaProperty& Prop,
                         const QString& Text);
    // A pick of the root's components (a reference) or of its handlers (an event).
    QWidget* ChoicesEditor(TComponent* Component, TComponent* Root, const QString& Name, const QMetaProperty& Prop,
                           const QString& Text);
    // A line of stored-form text; for a bound control's DataField, its dataset's fields to pick from.
    QWidget* TextEditor(const TComponent* Component, const QString& Name, const QMetaProperty& Prop,
                        const QString& Text);

    Applier FApply;
    QPointer<TComponent> FComponent;
    QPointer<TComponent> FRoot;
};

}  // namespace studio
