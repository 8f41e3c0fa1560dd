#include "studio/PropertyPane.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPushButton>
#include <QTimer>

#include "framework/Classes.h"
#include "framework/Colors.h"
#include "framework/Component.h"
#include "framework/Dialogs.h"
#include "framework/Events.h"
#include "framework/FormParser.h"
#include "framework/Forms.h"

namespace studio {

namespace {

using fw::stream::PropertyKind;

QString Quote(const QString& S) {
    // Stored-form string: quoted runs with '' for a quote, control characters as #nn.
    QString out;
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
    case PropertyKind::Float: return QString::number(v.toDouble(), 'g', 17);
    case PropertyKind::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case PropertyKind::String: return Quote(v.toString());
    case PropertyKind::Color: {
        const auto color = static_cast<TColor>(v.toInt());
        const QString ident = fw::ColorToIdent(color);
        return ident.isEmpty() ? QString::number(color) : ident;
    }
    case PropertyKind::Enum: {
        const qlonglong value = fw::stream::EnumValue(v);
        const char* key = Prop.enumerator().valueToKey(static_cast<int>(value));
        return key ? QString::fromLatin1(key) : QString::number(value);
    }
    case PropertyKind::StringList: return ListText(v.toStringList());
    case PropertyKind::Variant:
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
            c = static_cast<QObject*>(const_cast<void*>(p));
        }
        auto* component = qobject_cast<TComponent*>(c);
        return component ? component->getName() : QString();
    }
    case PropertyKind::Event: {
        const fw::EventTypeInfo* info = fw::FindEventType(Prop.metaType().id());
        return info ? QString::fromLatin1(info->NameOf(v)) : QString();
    }
    case PropertyKind::Persistent:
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
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

int Inspector::RowOf(const QString& Property) const {
    for (int r = 0; r < rowCount(); ++r)
        if (item(r, 0) && item(r, 0)->text() == Property) return r;
    return -1;
}

QString Inspector::Apply(const QString& Property, const QString& Text) {
    if (!FComponent || !FApply) return tr("Nothing to edit");
    const QString error = FApply(FComponent, Property, Text);
    if (!error.isEmpty()) emit EditRefused(error);
    // Writers may change other properties too: show them all again once this edit's signal is over.
    QTimer::singleShot(0, this, [this] { Refresh(); });
    return error;
}

QString Inspector::Edit(const QString& Property, const QString& Text) { return Apply(Property, Text); }

void Inspector::Inspect(TComponent* Component, TComponent* Root) {
    FComponent = Component;
    FRoot = Root;
    clearContents();
    setRowCount(0);
    if (!Component) return;
    const QMetaObject* mo = Component->metaObject();
    struct Row {
        QString Name;
        QMetaProperty Prop;
    };
    std::vector<Row> rows;
    rows.push_back({QStringLiteral("Name"), QMetaProperty()});
    for (int i = QObject::staticMetaObject.propertyCount(); i < mo->propertyCount(); ++i) {
        const QMetaProperty p = mo->property(i);
        if (!p.isStored() || !p.isWritable()) continue;
        const PropertyKind kind = fw::stream::KindOf(p);
        if (kind == PropertyKind::Unsupported || kind == PropertyKind::Collection || kind == PropertyKind::Binary) continue;
        if (kind == PropertyKind::Persistent && !IsStringList(p)) continue;
        if (QLatin1String(p.name()) == QLatin1String("Name")) continue;
        rows.push_back({QString::fromLatin1(p.name()), p});
    }
    setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const Row& row = rows[static_cast<size_t>(r)];
        setItem(r, 0, new QTableWidgetItem(row.Name));
        const QString name = row.Name;
        if (!row.Prop.isValid()) {
            auto* edit = new QLineEdit(Component->getName());
            connect(edit, &QLineEdit::editingFinished, this, [this, edit, name] {
                if (FComponent && edit->text() != FComponent->getName()) Apply(name, edit->text());
            });
            setCellWidget(r, 1, edit);
            continue;
        }
        const QMetaProperty prop = row.Prop;
        const QString text = ValueText(Component, prop);
        switch (fw::stream::KindOf(prop)) {
        case PropertyKind::Bool: {
            auto* box = new QCheckBox;
            box->setChecked(text == QLatin1String("True"));
            connect(box, &QCheckBox::toggled, this,
                    [this, name](bool On) { Apply(name, On ? QStringLiteral("True") : QStringLiteral("False")); });
            setCellWidget(r, 1, box);
            break;
        }
        case PropertyKind::Enum: {
            auto* combo = new QComboBox;
            const QMetaEnum e = prop.enumerator();
            for (int k = 0; k < e.keyCount(); ++k) combo->addItem(QString::fromLatin1(e.key(k)));
            combo->setCurrentText(text);
            connect(combo, &QComboBox::activated, this, [this, name, combo](int) { Apply(name, combo->currentText()); });
            setCellWidget(r, 1, combo);
            break;
        }
        case PropertyKind::Color: {
            auto* button = new QPushButton(text);
            const TColor current = static_cast<TColor>(prop.read(Component).toInt());
            button->setStyleSheet(QStringLiteral("text-align: left; border-left: 14px solid %1")
                                      .arg(fw::ToQColor(current).name()));
            connect(button, &QPushButton::clicked, this, [this, name, current] {
                TColor color = current;
                if (fw::ColorDialog(color)) Apply(name, QString::number(color));
            });
            setCellWidget(r, 1, button);
            break;
        }
        case PropertyKind::Reference:
        case PropertyKind::Event: {
            auto* combo = new QComboBox;
            combo->addItem(QString());
            if (fw::stream::KindOf(prop) == PropertyKind::Reference) {
                const QMetaObject* target = prop.metaType().metaObject();
                if (Root && target) {
                    if (Root->metaObject()->inherits(target)) combo->addItem(Root->getName());
                    for (TComponent* c : Root->ComponentList())
                        if (c != Component && c->metaObject()->inherits(target) && !c->getName().isEmpty())
                            combo->addItem(c->getName());
                }
            } else if (Root) {
                // The root's handlers whose parameters match the event's.
                const int count = static_cast<int>(QByteArray(prop.typeName()).count(',')) + 1;
                // Handlers are the root form class's own methods.
                const QMetaObject* rm = Root->metaObject();
                const int first = rm->inherits(&TForm::staticMetaObject) ? TForm::staticMetaObject.methodCount()
                                                                        : TComponent::staticMetaObject.methodCount();
                for (int m = first; m < rm->methodCount(); ++m) {
                    const QMetaMethod method = rm->method(m);
                    if (method.methodType() == QMetaMethod::Method && method.parameterCount() == count &&
                        combo->findText(QString::fromLatin1(method.name())) < 0)
                        combo->addItem(QString::fromLatin1(method.name()));
                }
            }
            if (combo->findText(text) < 0) combo->addItem(text);
            combo->setCurrentText(text);
            connect(combo, &QComboBox::activated, this, [this, name, combo](int) { Apply(name, combo->currentText()); });
            setCellWidget(r, 1, combo);
            break;
        }
        default: {
            auto* edit = new QLineEdit(text);
            connect(edit, &QLineEdit::editingFinished, this, [this, name, edit, text] {
                if (edit->text() != text) Apply(name, edit->text());
            });
            setCellWidget(r, 1, edit);
            break;
        }
        }
    }
    resizeColumnToContents(0);
}

}  // namespace studio
