// Reading stored forms: creating the components, setting properties, resolving references.
#include "framework/stream/FormReader.h"

#include <QHash>
#include <QPointer>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "framework/core/ClassRegistry.h"
#include "framework/core/Classes.h"
#include "framework/core/Component.h"
#include "framework/core/Events.h"
#include "framework/core/Filer.h"
#include "framework/stream/FormParser.h"

namespace fw {
namespace {

using namespace stream;

// Builds live components from a parsed form, or sets property lines on an existing object. A
// Reader walks the tree: it creates and names each component, gives it a parent where it takes
// one, sets its properties and then reads its children. References and events are only noted on
// the way and set at the end, when the components they may name exist. The text is parsed whole
// beforehand, so a syntax error leaves an existing object untouched. If a form fails later, the
// components it added are destroyed, while single property lines already set stay set.
[[noreturn]] void Fail(const QString& What, Position Pos) { throw EReadError(What, Pos.Line, Pos.Column); }

QString ClassOf(const QObject* Obj) { return QString::fromLatin1(Obj->metaObject()->className()); }

// Collects the readers of an object's extra stored values.
class ReadingFiler : public TFiler {
public:
    // Names are kept in lower case to match Find, and a second definition of a name replaces the
    // first. An entry without a read function is left out, so its name counts as unknown in the
    // text.
    void DefineProperty(const QString& Name, const std::function<void(const QVariant&)>& ReadFn,
                        const std::function<QVariant()>&, bool) override {
        if (ReadFn) FReaders.insert(Name.toLower(), ReadFn);
    }
    // The result points into the hash, so it holds only until the hash is changed or the filer
    // goes.
    const std::function<void(const QVariant&)>* Find(const QString& Name) const {
        auto it = FReaders.constFind(Name.toLower());
        return it == FReaders.constEnd() ? nullptr : &it.value();
    }

private:
    QHash<QString, std::function<void(const QVariant&)>> FReaders;
};

// A reference or an event, set once the whole form has been read.
struct Fixup {
    // Goes null if the object is destroyed before the references are set; ResolveFixups then skips
    // the entry.
    QPointer<QObject> Obj;
    QMetaProperty Prop;
    QString Name;
    Position Pos;
    bool IsEvent;
};

// Serves one read: the list of created components and the caches are not cleared for another. The
// root may be null only for ReadLines.
class Reader {
public:
    explicit Reader(TComponent* Root) : FRoot(Root) {}

    // Reads a parsed form into the root; on any error destroys what it created
    // and restores the root's name and state before passing the error on.
    // Each object's property lines are freed once set, so that the components
    // made next reuse that memory.
    void ReadRoot(Object& Tree) {
        const QString oldName = FRoot->getName();
        const bool wasReading = FRoot->IsReading(), wasLoading = FRoot->IsLoading();
        const auto& owned = FRoot->ComponentList();
        const std::unordered_set<TComponent*> before(owned.begin(), owned.end());
        FRoot->SetState(csReading, true);
        FRoot->SetState(csLoading, true);
        FFromForm = true;
        try {
            // The count includes the root, which is not among its own components: a root with two
            // children, one of which has a child, counts 4 and reserves room for 3.
            FRoot->ReserveComponents(CountObjects(Tree) - 1);
            if (!Tree.Name.isEmpty()) SetName(FRoot, Tree.Name, Tree.NamePos);
            ApplyProperties(FRoot, Tree.Properties);
            for (Object& child : Tree.Children) ReadObject(child, FRoot);
            ResolveFixups();
            // Reading ends for all created components before the first Loaded runs, so a Loaded
            // that looks at another of them does not find it still being read.
            for (const auto& c : FCreated)
                if (c) c->SetState(csReading, false);
            FRoot->SetState(csReading, false);
            // In creation order, so a component comes before those nested in it, and the root
            // follows last. Loaded may destroy components, this one included, so the guarded
            // pointer is tested before and after the call.
            for (const auto& c : FCreated) {
                if (!c) continue;
                c->Loaded();
                if (c) c->SetState(csLoading, false);
            }
            FRoot->Loaded();
            FRoot->SetState(csLoading, false);
        } catch (...) {
            // Newest first; a destructor may take others with it, so look again each time.
            for (;;) {
                const auto& list = FRoot->ComponentList();
                // Finds whatever the root has gained, including components that a setter added and
                // FCreated does not know. The loop relies on a destructor taking its component out
                // of the root's list.
                auto it = std::find_if(list.rbegin(), list.rend(), [&](TComponent* c) { return !before.count(c); });
                if (it == list.rend()) break;
                delete *it;
            }
            // Entries destroyed above are null by now, and deleting null does nothing.
            for (const auto& c : FCreated) delete c.data();  // any that left the root
            // An error from restoring the name is dropped, so that the bare throw below passes on
            // the one that stopped the read.
            try {
                FRoot->setName(oldName);
            } catch (const Exception&) {}
            FRoot->SetState(csReading, wasReading);
            FRoot->SetState(csLoading, wasLoading);
            throw;
        }
    }

    // Sets property lines on any object, then resolves their references.
    void ReadLines(QObject* Obj, const std::vector<Property>& Props) {
        // Nothing is undone on an error. FFromForm is false on this path, so action properties do
        // act.
        ApplyProperties(Obj, Props);
        ResolveFixups();
    }

private:
    static int CountObjects(const Object& O) {
        int count = 1;
        for (const Object& child : O.Children) count += CountObjects(child);
        return count;
    }

    // Turns a refusal by setName into a read error at the name's place in the text.
    void SetName(TComponent* C, const QString& Name, Position Pos) {
        try {
            C->setName(Name);
        } catch (const Exception& e) {
            Fail(e.Message(), Pos);
        }
    }

    // Creates one component and everything nested in it. The root is passed as owner at every
    // level; Enclosing only serves as the parent, for components that have one.
    void ReadObject(Object& O, TComponent* Enclosing) {
        const ComponentFactory* factory = FindClassFactory(O.ClassName);
        if (!factory) Fail(QStringLiteral("Unknown class '%1'").arg(O.ClassName), O.ClassPos);
        TComponent* c = (*factory)(FRoot);
        if (!c) Fail(QStringLiteral("Class '%1' could not be created").arg(O.ClassName), O.ClassPos);
        // Noted before a later step can fail, so that the clean-up finds the component even if it
        // is not yet in the root's list.
        FCreated.emplace_back(c);
        if (!c->getOwner()) FRoot->InsertComponent(c);
        // Set before the name, the parent and the properties, so that their setters can tell that
        // a form is being read.
        c->SetState(csReading, true);
        c->SetState(csLoading, true);
        if (!O.Name.isEmpty()) SetName(c, O.Name, O.NamePos);
        if (Enclosing && c->HasParent()) {
            try {
                c->SetParentComponent(Enclosing);
            } catch (const EReadError&) {
                throw;
            } catch (const Exception& e) {
                Fail(e.Message(), O.Pos);
            }
        }
        ApplyProperties(c, O.Properties);
        // Swapping with an empty vector gives the memory back, which clear would not. Fixups and
        // lookup keys hold their own text, so they do not depend on these lines.
        std::vector<Property>().swap(O.Properties);
        for (Object& child : O.Children) ReadObject(child, c);
    }

    void ApplyProperties(QObject* Obj, const std::vector<Property>& Props) {
        for (const Property& p : Props) SetProperty(Obj, p);
    }

    // A published property of a class by name (letter case ignored, an exact
    // match first) and its kind; looked up once per class and name.
    struct FoundProperty {
        // Stays -1 for a name that the class does not have; that outcome is cached too.
        int Index = -1;
        PropertyKind Kind = PropertyKind::Unsupported;
    };
    // The reference stays valid while entries are added, since unordered_map does not move its
    // elements. Each spelling gets its own entry, so Left and left are each looked up once.
    const FoundProperty& Lookup(const QMetaObject* Meta, QStringView Name) {
        auto it = FLookups.find(LookupView{Meta, Name});
        if (it != FLookups.end()) return it->second;
        FoundProperty found;
        const int first = QObject::staticMetaObject.propertyCount();  // objectName is not ours
        int index = Meta->indexOfProperty(Name.toLatin1().constData());
        // An index below first means no match or a property of QObject itself. Both lead to the
        // search that ignores letter case, which starts behind QObject's own properties.
        if (index < first) {
            index = -1;
            for (int i = first; i < Meta->propertyCount() && index < 0; ++i)
                if (Name.compare(QLatin1String(Meta->property(i).name()), Qt::CaseInsensitive) == 0) index = i;
        }
        if (index >= first) {
            found.Index = index;
            found.Kind = KindOf(Meta->property(index));
        }
        // The key needs its own copy of the name, because the view points into a property line
        // that may be freed before the cache.
        return FLookups.emplace(LookupKey{Meta, Name.toString()}, found).first->second;
    }

    bool FindProperty(const QObject* Obj, QStringView Name, QMetaProperty& Out, PropertyKind& Kind) {
        const QMetaObject* mo = Obj->metaObject();
        const FoundProperty& found = Lookup(mo, Name);
        if (found.Index < 0) return false;
        Out = mo->property(found.Index);
        Kind = found.Kind;
        return true;
    }

    // Asks an object for its extra stored values once and keeps the answer for its later lines. An
    // object that is not a TPersistent has none.
    const std::function<void(const QVariant&)>* DefinedReader(QObject* Obj, const QString& Name) {
        auto* persistent = qobject_cast<TPersistent*>(Obj);
        if (!persistent) return nullptr;
        auto& filer = FDefined[Obj];
        if (!filer) {
            filer = std::make_unique<ReadingFiler>();
            persistent->DefineProperties(*filer);
        }
        return filer->Find(Name);
    }

    void SetProperty(QObject* Obj, const Property& P) {
        const QStringView path(P.Path);
        QObject* target = Obj;
        QMetaProperty mp;
        PropertyKind kind = PropertyKind::Unsupported;
        qsizetype start = 0;
        // Walks the path up to its last part. For Font.Height the dot is at 4: the loop steps into
        // Font and sets start to 5, finds no further dot, and Height remains as the name to set.
        // Without a dot the whole path is that name.
        for (qsizetype dot = path.indexOf(u'.'); dot >= 0; start = dot + 1, dot = path.indexOf(u'.', start)) {
            const QString segment = path.mid(start, dot - start).toString();
            if (!FindProperty(target, segment, mp, kind))
                Fail(QStringLiteral("Unknown property '%1' of %2").arg(segment, ClassOf(target)), P.Pos);
            // A component reference cannot be stepped into either, so a path cannot reach another
            // component's properties through one.
            if (kind != PropertyKind::Persistent)
                Fail(QStringLiteral("Property '%1' of %2 has no properties of its own").arg(segment, ClassOf(target)),
                     P.Pos);
            QObject* sub = mp.read(target).value<QObject*>();
            if (!sub) Fail(QStringLiteral("Property '%1' of %2 holds no object").arg(segment, ClassOf(target)), P.Pos);
            target = sub;
        }
        const QStringView last = path.mid(start);
        // A published property wins over an extra stored value of the same name. An extra value
        // has no property type to convert to, so the written form alone decides what its reader
        // gets.
        if (!FindProperty(target, last, mp, kind)) {
            const auto* reader = DefinedReader(target, last.toString());
            if (!reader)
                Fail(QStringLiteral("Unknown property '%1' of %2").arg(last.toString(), ClassOf(target)), P.Pos);
            const QVariant value = ToFilerValue(P.Val);
            Guard(P.Val.Pos, last.toString(), [&] { (*reader)(value); });
            return;
        }
        SetValue(target, mp, kind, P.Val);
    }

    void SetValue(QObject* Target, const QMetaProperty& Prop, PropertyKind kind, const Value& V) {
        const QLatin1StringView name(Prop.name());
        switch (kind) {
        case PropertyKind::Reference:
        case PropertyKind::Event:
            if (V.Kind != ValueKind::Ident)
                Fail(QStringLiteral("Expected %1 for property '%2' but found %3")
                         .arg(kind == PropertyKind::Event ? QStringLiteral("a handler name")
                                                          : QStringLiteral("a component name"),
                              name, DescribeKind(V.Kind)),
                     V.Pos);
            // Write would find this too, but only once the references are resolved at the end.
            if (!Prop.isWritable()) Fail(QStringLiteral("Property '%1' is read-only").arg(name), V.Pos);
            FFixups.push_back(Fixup{Target, Prop, V.Text, V.Pos, kind == PropertyKind::Event});
            return;
        case PropertyKind::Collection: {
            if (V.Kind != ValueKind::Collection)
                Fail(QStringLiteral("Expected a collection for property '%1' but found %2")
                         .arg(name, DescribeKind(V.Kind)),
                     V.Pos);
            // The collection that the target already holds is filled in place; the property itself
            // is not written.
            auto* coll = qobject_cast<TCollection*>(Prop.read(Target).value<QObject*>());
            if (!coll)
                Fail(QStringLiteral("Property '%1' of %2 holds no collection").arg(name, ClassOf(Target)), V.Pos);
            coll->BeginUpdate();
            try {
                // Stored items replace those already there, so an empty <> leaves the collection
                // empty.
                coll->Clear();
                for (const Item& item : V.Items) {
                    TCollectionItem* added = nullptr;
                    Guard(item.Pos, name, [&] { added = coll->Add(); });
                    ApplyProperties(added, item.Properties);
                }
            } catch (...) {
                coll->EndUpdate();
                throw;
            }
            // Stands outside the try block: if EndUpdate throws here, the handler above must not
            // call it a second time.
            Guard(V.Pos, name, [&] { coll->EndUpdate(); });
            return;
        }
        case PropertyKind::Persistent:
            Fail(QStringLiteral("Property '%1' of %2 holds an object: give its properties as %1.Name")
                     .arg(name, ClassOf(Target)),
                 V.Pos);
        case PropertyKind::Unsupported:
            Fail(QStringLiteral("Property '%1' of %2 has a type that stored forms cannot hold")
                     .arg(name, ClassOf(Target)),
                 V.Pos);
        default: break;
        }
        // Converted before the action test, so an unfit value is an error even for an action that
        // is then skipped.
        const QVariant value = ToPropertyValue(V, Prop, kind);
        // An action property (a command dressed as a property, which always reads
        // false) acts when set by hand, never while a document is read.
        if (FFromForm && IsAction(Target, Prop)) return;
        Write(Target, Prop, value, V.Pos);
    }

    // The mark is a class info entry named after the property, such as action:Run for a property
    // Run. Entries of base classes count, and the entry's value is not looked at.
    static bool IsAction(const QObject* Target, const QMetaProperty& Prop) {
        const QByteArray key = QByteArrayLiteral("action:") + Prop.name();
        return Target->metaObject()->indexOfClassInfo(key.constData()) >= 0;
    }

    // Runs a property writer or reader: its errors become read errors at Pos.
    template <class Name, class Fn>
    static void Guard(Position Pos, const Name& PropName, Fn&& Body) {
        // An EReadError keeps its own place, which may lie deeper in the text. Another framework
        // exception gets Pos and the property name, and exceptions of other types pass through
        // unchanged.
        try {
            Body();
        } catch (const EReadError&) {
            throw;
        } catch (const Exception& e) {
            Fail(QStringLiteral("Error setting '%1': %2").arg(PropName, e.Message()), Pos);
        }
    }

    static void Write(QObject* Target, const QMetaProperty& Prop, const QVariant& Value, Position Pos) {
        const QLatin1StringView name(Prop.name());
        if (!Prop.isWritable()) Fail(QStringLiteral("Property '%1' is read-only").arg(name), Pos);
        // QMetaProperty::write returns false for a value it cannot convert, while a setter may
        // throw, so both ways of failing are covered.
        bool ok = false;
        Guard(Pos, name, [&] { ok = Prop.write(Target, Value); });
        if (!ok) Fail(QStringLiteral("Property '%1' does not take this value").arg(name), Pos);
    }

    // Tries the name among the root's components, then as the root's own name, then without a
    // leading root name: with the root Form1, the name Form1.Button1 has its dot at 5, the part
    // before it matches, and Button1 is looked up. A root without a name allows only the first
    // way.
    TComponent* FindReference(const QString& Name) const {
        if (TComponent* c = FRoot->FindComponent(Name)) return c;
        const QString& rootName = FRoot->getName();
        if (!rootName.isEmpty()) {
            if (Name.compare(rootName, Qt::CaseInsensitive) == 0) return FRoot;
            const auto dot = Name.indexOf(u'.');
            if (dot > 0 && QStringView(Name).left(dot).compare(rootName, Qt::CaseInsensitive) == 0)
                return FRoot->FindComponent(Name.mid(dot + 1));
        }
        return nullptr;
    }

    void ResolveFixups() {
        for (const Fixup& f : FFixups) {
            // Tested for each entry in turn, because a setter called for an earlier one may have
            // destroyed this object.
            if (!f.Obj) continue;
            const QString name = QString::fromLatin1(f.Prop.name());
            if (f.IsEvent) {
                const EventTypeInfo* info = FindEventType(f.Prop.metaType().id());
                // Handlers are bound to the root, so a line fails when there is no root or the
                // event type is not registered.
                std::optional<QVariant> bound = (info && FRoot) ? info->Bind(FRoot, f.Name.toUtf8()) : std::nullopt;
                if (!bound)
                    Fail(QStringLiteral("Handler '%1' for '%2' not found in %3")
                             .arg(f.Name, name, FRoot ? ClassOf(FRoot) : QStringLiteral("the form")),
                         f.Pos);
                Write(f.Obj, f.Prop, *bound, f.Pos);
                continue;
            }
            TComponent* target = FRoot ? FindReference(f.Name) : nullptr;
            if (!target) Fail(QStringLiteral("Unknown component '%1' for property '%2'").arg(f.Name, name), f.Pos);
            const QMetaObject* wanted = f.Prop.metaType().metaObject();
            if (!target->metaObject()->inherits(wanted))
                Fail(QStringLiteral("Component '%1' is a %2, property '%3' needs a %4")
                         .arg(f.Name, ClassOf(target), name, QString::fromLatin1(wanted->className())),
                     f.Pos);
            QObject* pointer = target;
            // The variant must have the property's own pointer type, so it is made from the bits
            // of the QObject pointer. This works because moc requires QObject to be the first
            // base, and the inherits test above has made sure of the class.
            Write(f.Obj, f.Prop, QVariant(f.Prop.metaType(), &pointer), f.Pos);
        }
        FFixups.clear();
    }

    TComponent* FRoot;
    bool FFromForm = false;  // reading a whole form, not property lines set by hand
    std::vector<QPointer<TComponent>> FCreated;
    std::vector<Fixup> FFixups;
    std::unordered_map<QObject*, std::unique_ptr<ReadingFiler>> FDefined;
    struct LookupKey {
        const QMetaObject* Meta;
        QString Name;
    };
    // Allows a lookup without building a QString first, together with the transparent hash and
    // comparison below.
    struct LookupView {
        const QMetaObject* Meta;
        QStringView Name;
    };
    struct LookupHash {
        using is_transparent = void;
        size_t operator()(const LookupView& K) const noexcept {
            return qHash(K.Name) ^ (std::hash<const void*>()(K.Meta) * 31);
        }
        // Both key forms must hash alike, or a stored entry would not be found through a view; the
        // owning key is therefore hashed as a view.
        size_t operator()(const LookupKey& K) const noexcept { return (*this)(LookupView{K.Meta, K.Name}); }
    };
    struct LookupEqual {
        using is_transparent = void;
        static LookupView View(const LookupKey& K) { return {K.Meta, K.Name}; }
        static LookupView View(const LookupView& K) { return K; }
        template <class A, class B>
        bool operator()(const A& X, const B& Y) const noexcept {
            const LookupView x = View(X), y = View(Y);
            return x.Meta == y.Meta && x.Name == y.Name;
        }
    };
    std::unordered_map<LookupKey, FoundProperty, LookupHash, LookupEqual> FLookups;
};

}  // namespace

void ReadForm(TComponent* Root, const QString& Text) {
    if (!Root) throw Exception(QStringLiteral("Cannot read a form without a root component"));
    Object tree = ParseForm(Text);
    // Tested before the reader touches the root. The class name must match exactly, letter case
    // included, unlike the keywords of the text.
    if (tree.ClassName != QLatin1String(Root->ClassName()))
        Fail(QStringLiteral("Expected class '%1' but found '%2'").arg(QLatin1String(Root->ClassName()), tree.ClassName),
             tree.ClassPos);
    Reader(Root).ReadRoot(tree);
}

TComponent* ReadComponent(const QString& Text, TComponent* Owner) {
    Object tree = ParseForm(Text);
    const ComponentFactory* factory = FindClassFactory(tree.ClassName);
    if (!factory) Fail(QStringLiteral("Unknown class '%1'").arg(tree.ClassName), tree.ClassPos);
    // Destroys the new root if reading it fails, after ReadRoot has removed what it created. On
    // success release keeps it alive for the caller.
    std::unique_ptr<TComponent> root((*factory)(Owner));
    if (!root) Fail(QStringLiteral("Class '%1' could not be created").arg(tree.ClassName), tree.ClassPos);
    Reader(root.get()).ReadRoot(tree);
    return root.release();
}

// Root may be null: lines that name a component or a handler then fail, while other properties can
// still be set.
void ReadProperties(QObject* Object, const QString& Lines, TComponent* Root) {
    if (!Object) throw Exception(QStringLiteral("Cannot read properties without an object"));
    Reader(Root).ReadLines(Object, ParseProperties(Lines));
}

}  // namespace fw
