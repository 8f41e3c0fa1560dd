// The property inspector: a row per published property, each with an editor for its kind.
#include "studio/PropertyPane.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <utility>

#include "filedata/UTarvelDataSet.h"
#include "framework/app/Dialogs.h"
#include "framework/app/Forms.h"
#include "framework/core/Classes.h"
#include "framework/core/Component.h"
#include "framework/core/Events.h"
#include "framework/graphics/Colors.h"
#include "framework/stream/FormParser.h"

namespace studio {

namespace {

using fw::stream::PropertyKind;

// For example, It's, a line feed and ok become 'It''s'#10'ok'. An empty string becomes '' so that
// it still reads as a string.
QString Quote(const QString& S) {
    // Stored-form string: quoted runs with '' for a quote, control characters as #nn.
    QString out;
    // Whether a quoted run is open. A control character closes it first, and the next ordinary
    // character opens a new one.
    bool open = false;
    for (QChar c : S) {
        if (c.unicode() < 32) {
            if (open) out += u'\'';
            open = false;
            out += u'#' + QString::number(c.unicode());
        } else {
            if (!open) out += u'\'';
            open = true;
            out += c == u'\'' ? QStringLiteral("''") : QString(c);
        }
    }
    if (open) out += u'\'';
    return out.isEmpty() ? QStringLiteral("''") : out;
}

// The lines a and b give ('a' 'b'); an empty list gives ().
QString ListText(const QStringList& Lines) {
    QStringList quoted;
    for (const QString& l : Lines) quoted << Quote(l);
    return u'(' + quoted.join(u' ') + u')';
}

bool IsStringList(const QMetaProperty& Prop) {
    const QMetaObject* mo = Prop.metaType().metaObject();
    return mo && mo->inherits(&TStrings::staticMetaObject);
}

}  // namespace

QString Inspector::ValueText(const QObject* Object, const QMetaProperty& Prop) {
    const QVariant v = Prop.read(Object);
    switch (fw::stream::KindOf(Prop)) {
    case PropertyKind::Integer: return QString::number(v.toLongLong());
    // 17 significant digits are enough to read back the same double, at the price of longer text:
    // 0.1 shows as 0.10000000000000001.
    case PropertyKind::Float: return QString::number(v.toDouble(), 'g', 17);
    case PropertyKind::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case PropertyKind::String: return Quote(v.toString());
    case PropertyKind::Color: {
        const auto color = static_cast<TColor>(v.toInt());
        const QString ident = fw::ColorToIdent(color);
        // A color without an identifier is shown as its decimal number, the form ColorEditor
        // passes to Apply.
        return ident.isEmpty() ? QString::number(color) : ident;
    }
    case PropertyKind::Enum: {
        const qlonglong value = fw::stream::EnumValue(v);
        const char* key = Prop.enumerator().valueToKey(static_cast<int>(value));
        // A value that matches no key of the enumeration is shown as a number instead of being
        // lost.
        return key ? QString::fromLatin1(key) : QString::number(value);
    }
    case PropertyKind::StringList: return ListText(v.toStringList());
    case PropertyKind::Variant:
        // The type held at the moment decides the form, so the same property may show as True,
        // 'text' or a list. An unset variant shows as empty text.
        switch (v.typeId()) {
        case QMetaType::UnknownType: return QString();
        case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        case QMetaType::QString: return Quote(v.toString());
        case QMetaType::QStringList: return ListText(v.toStringList());
        default: return v.toString();
        }
    case PropertyKind::Reference: {
        auto* c = qvariant_cast<QObject*>(v);
        if (!c) {
            // A pointer of a derived type: read its address through the meta type.
            const void* p = v.constData() ? *static_cast<void* const*>(v.constData()) : nullptr;
            // constData() points to the stored pointer, hence the extra dereference above. Going
            // from void* to QObject* adjusts no address, so this holds only for classes whose
            // QObject base lies at the start of the object.
            c = static_cast<QObject*>(const_cast<void*>(p));
        }
        auto* component = qobject_cast<TComponent*>(c);
        // Null and objects that are not components both give empty text, which matches the blank
        // entry of ChoicesEditor.
        return component ? component->getName() : QString();
    }
    case PropertyKind::Event: {
        const fw::EventTypeInfo* info = fw::FindEventType(Prop.metaType().id());
        return info ? QString::fromLatin1(info->NameOf(v)) : QString();
    }
    case PropertyKind::Persistent:
        // Of the persistent kinds only string lists have a text form. A missing list reads as an
        // empty one, and other objects give nothing; InspectedRows leaves those out.
        if (IsStringList(Prop)) {
            auto* list = qobject_cast<TStrings*>(qvariant_cast<QObject*>(v));
            if (!list && v.constData()) list = static_cast<TStrings*>(*static_cast<void* const*>(v.constData()));
            return list ? ListText(list->getStrings()) : QStringLiteral("()");
        }
        return QString();
    default: return QString();
    }
}

Inspector::Inspector(QWidget* Parent) : QTableWidget(0, 2, Parent) {
    setHorizontalHeaderLabels({tr("Property"), tr("Value")});
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->setVisible(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    // The table's own cell editing is off because the value column holds editor widgets that call
    // Apply themselves.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

// Finds a row by the text in its first column; -1 if the property is not shown.
int Inspector::RowOf(const QString& Property) const {
    for (int r = 0; r < rowCount(); ++r)
        if (item(r, 0) && item(r, 0)->text() == Property) return r;
    return -1;
}

// The one way an edit reaches the component: the editors and Edit all end here. The work is done
// by the FApply callback, which gets the text and returns an error, empty on success. Without a
// component or a callback nothing is tried, and EditRefused is not emitted.
QString Inspector::Apply(const QString& Property, const QString& Text) {
    if (!FComponent || !FApply) return tr("Nothing to edit");
    QString error;
    if (IsPasswordProperty(FComponent, Property)) {
        // A password takes its new value from the designer only: the component is
        // in the designer's hands while the inspector sets it.
        const bool was = FComponent->IsDesigning();
        FComponent->SetDesigning(true, false);
        error = FApply(FComponent, Property, Text);
        // Puts back the state read before the edit. FComponent is tested again because it may have
        // become null while the edit was applied.
        if (FComponent) FComponent->SetDesigning(was, false);
    } else {
        error = FApply(FComponent, Property, Text);
    }
    if (!error.isEmpty()) emit EditRefused(error);
    // Writers may change other properties too: show them all again once this edit's signal is over.
    QTimer::singleShot(0, this, [this] { Refresh(); });
    // The refresh is queued for a refused edit as well, and the caller gets the error at once,
    // before the refresh runs.
    return error;
}

QString Inspector::Edit(const QString& Property, const QString& Text) { return Apply(Property, Text); }

namespace {

// One line of the inspector. Inspect tells the name's row from the others by Prop.isValid().
struct Row {
    QString Name;
    QMetaProperty Prop;  // invalid for the component's name
};

// The rows the inspector shows: the name, then every stored, writable property it can edit.
std::vector<Row> InspectedRows(const QMetaObject* Mo) {
    std::vector<Row> rows;
    rows.push_back({QStringLiteral("Name"), QMetaProperty()});
    // Starts after QObject's own properties, so objectName is not offered.
    for (int i = QObject::staticMetaObject.propertyCount(); i < Mo->propertyCount(); ++i) {
        const QMetaProperty p = Mo->property(i);
        if (!p.isStored() || !p.isWritable()) continue;
        const PropertyKind kind = fw::stream::KindOf(p);
        // These kinds have no editor here. Persistent properties pass the next test only if they
        // are string lists.
        if (kind == PropertyKind::Unsupported || kind == PropertyKind::Collection || kind == PropertyKind::Binary)
            continue;
        if (kind == PropertyKind::Persistent && !IsStringList(p)) continue;
        // The component's name already has the first row, with an editor of its own.
        if (QLatin1String(p.name()) == QLatin1String("Name")) continue;
        rows.push_back({QString::fromLatin1(p.name()), p});
    }
    return rows;
}

// The names a reference property may take: the root and the components it owns of the property's class.
void AddReferenceChoices(QComboBox* Combo, TComponent* Component, TComponent* Root, const QMetaProperty& Prop) {
    // The class the property points to. If the meta type does not know it, there is nothing to
    // match against and no choices are added.
    const QMetaObject* target = Prop.metaType().metaObject();
    if (!Root || !target) return;
    if (Root->metaObject()->inherits(target)) Combo->addItem(Root->getName());
    // The component itself and components without a name are left out: a reference is written by
    // name, so an unnamed one could not be chosen.
    for (TComponent* c : Root->ComponentList())
        if (c != Component && c->metaObject()->inherits(target) && !c->getName().isEmpty())
            Combo->addItem(c->getName());
}

// The root form's event handlers that a stored form could bind to this event.
void AddHandlerChoices(QComboBox* Combo, TComponent* Root, const QMetaProperty& Prop) {
    const fw::EventTypeInfo* info = fw::FindEventType(Prop.metaType().id());
    if (!Root || !info) return;
    const QMetaObject* rm = Root->metaObject();
    // Starts at the first method TForm itself declares, which leaves out those of its base
    // classes.
    for (int m = TForm::staticMetaObject.methodOffset(); m < rm->methodCount(); ++m) {
        const QByteArray name = rm->method(m).name();
        // Bind serves as the test of whether the method fits the event. The findText check keeps a
        // name that occurs several times among the methods, such as an overload, to one entry.
        if (Combo->findText(QString::fromLatin1(name)) < 0 && info->Bind(Root, name))
            Combo->addItem(QString::fromLatin1(name));
    }
}

// A list of a large document's components is made when it first opens, so
// selecting an element does not list thousands of names each time.
class ChoicesCombo : public QComboBox {
public:
    std::function<void(QComboBox*)> Fill;
    void showPopup() override {
        if (Fill) {
            // Fill is emptied as it is taken, so the list is built on the first opening only and
            // later ones go straight to the popup.
            const auto fill = std::exchange(Fill, nullptr);
            const QString current = currentText();
            clear();
            addItem(QString());
            fill(this);
            // The current value stays selectable even if it is not among the choices, so opening
            // the list does not change what is shown.
            if (findText(current) < 0) addItem(current);
            setCurrentText(current);
        }
        QComboBox::showPopup();
    }
};
// With more components than this under the root, ChoicesEditor puts off listing references until
// the popup opens: 256 are listed at once, 257 are not.
constexpr qsizetype ListedAtOnce = 256;

// The field names of the dataset behind a bound control's DataSource, if any.
QStringList BoundFields(const TComponent* Component) {
    // Follows DataSource and then DataSet by property name, so it works for any component that has
    // them. A break anywhere in that chain gives an empty list, and TextEditor then falls back to
    // a plain line edit.
    QStringList fields;
    const QVariant source = Component->property("DataSource");
    auto* ds = source.isValid() ? source.value<QObject*>() : nullptr;
    const QVariant set = ds ? ds->property("DataSet") : QVariant();
    auto* dataset = qobject_cast<TTarvelDataSet*>(set.isValid() ? set.value<QObject*>() : nullptr);
    if (!dataset) return fields;
    try {
        for (int i = 0; i < dataset->FieldCount(); ++i) fields << dataset->FieldName(i);
    } catch (const std::exception&) {
        fields.clear();  // a closed dataset knows no fields
    }
    return fields;
}

// Text as a stored form gives a string.
QString StoredText(const QString& Text) {
    // Doubles the quotes and wraps the whole: it's becomes 'it''s'. Unlike Quote, it leaves
    // control characters as they are.
    QString out = Text;
    out.replace(u'\'', QStringLiteral("''"));
    return u'\'' + out + u'\'';
}

}  // namespace

// Rebuilds the whole table, so editors from an earlier call must not be kept. A null component
// leaves it empty.
void Inspector::Inspect(TComponent* Component, TComponent* Root) {
    FComponent = Component;
    FRoot = Root;
    clearContents();
    setRowCount(0);
    if (!Component) return;
    const std::vector<Row> rows = InspectedRows(Component->metaObject());
    setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const Row& row = rows[static_cast<size_t>(r)];
        setItem(r, 0, new QTableWidgetItem(row.Name));
        // The table takes ownership of the editor and deletes it when the row goes. The editors'
        // connections use the inspector as context and capture the editor only for its own
        // signals.
        setCellWidget(r, 1,
                      row.Prop.isValid() ? PropertyEditor(Component, Root, row.Name, row.Prop) : NameEditor(Component));
    }
    resizeColumnToContents(0);
}

QWidget* Inspector::NameEditor(TComponent* Component) {
    auto* edit = new QLineEdit(Component->getName());
    connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
        // editingFinished also comes when the field merely loses focus, so an unchanged name is
        // not applied. The name goes as plain text, without the quotes a string property has.
        if (FComponent && edit->text() != FComponent->getName()) Apply(QStringLiteral("Name"), edit->text());
    });
    return edit;
}

// A class marks such a property with a class info entry whose key is "password:" followed by the
// property's name. The lookup includes base classes, so derived components inherit the mark.
bool Inspector::IsPasswordProperty(const TComponent* Component, const QString& Property) {
    const QByteArray key = QByteArrayLiteral("password:") + Property.toLatin1();
    return Component && Component->metaObject()->indexOfClassInfo(key.constData()) >= 0;
}

QWidget* Inspector::PropertyEditor(TComponent* Component, TComponent* Root, const QString& Name,
                                   const QMetaProperty& Prop) {
    // Must come before ValueText, or the stored value would be read into text and shown in an
    // ordinary editor.
    if (IsPasswordProperty(Component, Name)) return PasswordEditor(Component, Name, Prop);
    const QString text = ValueText(Component, Prop);
    switch (fw::stream::KindOf(Prop)) {
    case PropertyKind::Bool: return BoolEditor(Name, text);
    case PropertyKind::Enum: return EnumEditor(Name, Prop, text);
    case PropertyKind::Color: return ColorEditor(Component, Name, Prop, text);
    case PropertyKind::Reference:
    case PropertyKind::Event: return ChoicesEditor(Component, Root, Name, Prop, text);
    // Numbers, strings, variants and string lists are all edited as stored-form text.
    default: return TextEditor(Component, Name, Prop, text);
    }
}

QWidget* Inspector::PasswordEditor(const TComponent* Component, const QString& Name, const QMetaProperty& Prop) {
    // Typed unseen; what is kept (a hash) is not shown. Blanks clear it.
    auto* edit = new QLineEdit;
    edit->setEchoMode(QLineEdit::Password);
    // Tells only whether a value is set, never the value itself.
    edit->setPlaceholderText(Prop.read(Component).toString().isEmpty() ? tr("(none)") : tr("(set)"));
    connect(edit, &QLineEdit::editingFinished, this, [this, Name, edit] {
        // Passing through the field without typing must not overwrite the stored value.
        if (edit->text().isEmpty()) return;
        const QString text = StoredText(edit->text());
        // Cleared after the text is copied and before it is applied. If editingFinished comes
        // again, on losing focus after Return, it finds an empty field and applies nothing.
        edit->clear();
        Apply(Name, text);
    });
    return edit;
}

QWidget* Inspector::BoolEditor(const QString& Name, const QString& Text) {
    auto* box = new QCheckBox;
    // Set before the connection is made, as toggled also fires for changes from code and would
    // apply the value just read.
    box->setChecked(Text == QLatin1String("True"));
    connect(box, &QCheckBox::toggled, this,
            [this, Name](bool On) { Apply(Name, On ? QStringLiteral("True") : QStringLiteral("False")); });
    return box;
}

QWidget* Inspector::EnumEditor(const QString& Name, const QMetaProperty& Prop, const QString& Text) {
    auto* combo = new QComboBox;
    const QMetaEnum e = Prop.enumerator();
    for (int k = 0; k < e.keyCount(); ++k) combo->addItem(QString::fromLatin1(e.key(k)));
    combo->setCurrentText(Text);
    // activated comes from the user's choice only, so setting the current text in code does not
    // apply anything.
    connect(combo, &QComboBox::activated, this, [this, Name, combo](int) { Apply(Name, combo->currentText()); });
    return combo;
}

QWidget* Inspector::ColorEditor(const TComponent* Component, const QString& Name, const QMetaProperty& Prop,
                                const QString& Text) {
    auto* button = new QPushButton(Text);
    const TColor current = static_cast<TColor>(Prop.read(Component).toInt());
    button->setStyleSheet(
        QStringLiteral("text-align: left; border-left: 14px solid %1").arg(fw::ToQColor(current).name()));
    connect(button, &QPushButton::clicked, this, [this, Name, current] {
        TColor color = current;
        // Applied only if the dialog returns true. The color goes as a decimal number, and the
        // dialog starts from the color read when the button was built.
        if (fw::ColorDialog(color)) Apply(Name, QString::number(color));
    });
    return button;
}

QWidget* Inspector::ChoicesEditor(TComponent* Component, TComponent* Root, const QString& Name,
                                  const QMetaProperty& Prop, const QString& Text) {
    auto* combo = new ChoicesCombo;
    combo->addItem(QString());
    const bool reference = fw::stream::KindOf(Prop) == PropertyKind::Reference;
    if (reference && Root && Root->ComponentList().size() > ListedAtOnce)
        combo->Fill = [c = QPointer<TComponent>(Component), r = QPointer<TComponent>(Root), Prop](QComboBox* C) {
            if (c && r) AddReferenceChoices(C, c, r, Prop);
        };
    else if (reference)
        AddReferenceChoices(combo, Component, Root, Prop);
    else
        AddHandlerChoices(combo, Root, Prop);
    // Keeps the present value in the list even if it is not a valid choice. When filling is put
    // off, it and the blank entry are all the list holds until the popup opens.
    if (combo->findText(Text) < 0) combo->addItem(Text);
    combo->setCurrentText(Text);
    connect(combo, &QComboBox::activated, this, [this, Name, combo](int) { Apply(Name, combo->currentText()); });
    return combo;
}

QWidget* Inspector::TextEditor(const TComponent* Component, const QString& Name, const QMetaProperty& Prop,
                               const QString& Text) {
    if (const QStringList fields = BoundFields(Component); Name == QLatin1String("DataField") && !fields.isEmpty()) {
        auto* combo = new QComboBox;
        combo->setEditable(true);
        combo->addItem(QString());
        combo->addItems(fields);
        // The combo shows the field name without quotes, unlike Text, which is in stored form;
        // StoredText adds the quotes again when a choice is applied.
        const QString plain = Prop.read(Component).toString();
        if (combo->findText(plain) < 0) combo->addItem(plain);
        combo->setCurrentText(plain);
        connect(combo, &QComboBox::activated, this,
                [this, Name, combo](int) { Apply(Name, StoredText(combo->currentText())); });
        return combo;
    }
    auto* edit = new QLineEdit(Text);
    connect(edit, &QLineEdit::editingFinished, this, [this, Name, edit, Text] {
        // Compared with the text the editor was built with, so leaving the field unchanged applies
        // nothing. The user types stored form here, quotes included for a string.
        if (edit->text() != Text) Apply(Name, edit->text());
    });
    return edit;
}

}  // namespace studio
