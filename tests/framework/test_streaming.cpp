// Stored forms: reading, writing, round trips, references, Loaded() and errors.

#include <gtest/gtest.h>

#include <QMetaProperty>
#include <QPoint>
#include <QPointer>
#include <functional>
#include <limits>
#include <memory>

#include "framework/app/Forms.h"
#include "framework/app/Registration.h"
#include "framework/core/ClassRegistry.h"
#include "framework/core/Classes.h"
#include "framework/core/Component.h"
#include "framework/core/Events.h"
#include "framework/core/Filer.h"
#include "framework/graphics/Colors.h"
#include "framework/stream/FormParser.h"
#include "framework/stream/FormReader.h"
#include "framework/stream/FormWriter.h"

namespace tst {
// The namespace has no class to carry a meta-object, so this macro gives it one of its own.
// Without it the enum below could not be registered, and the Scope property of TThing would have
// no names such as asPublic to store.
Q_NAMESPACE
enum TScope { asPrivate, asProtected, asPublic };
Q_ENUM_NS(TScope)
}  // namespace tst

namespace {
// Shared record of the Loaded calls and event handlers that ran, in call order. Being a
// function-local static, it is built on first use. It outlives each test, so the fixture has to
// empty it before the next one compares its contents.
std::vector<QString>& Log() {
    static std::vector<QString> log;
    return log;
}
}  // namespace

// A font-like sub-object: its properties are stored as `Font.Name = ...`.
class TFontLike : public TPersistent {
    Q_OBJECT
    Q_PROPERTY(QString Name READ getName WRITE setName)
    Q_PROPERTY(int Height READ getHeight WRITE setHeight)
    Q_PROPERTY(TColor Color READ getColor WRITE setColor)
    Q_CLASSINFO("default:Name", "MS Sans Serif")
    Q_CLASSINFO("default:Height", "-11")
    Q_CLASSINFO("default:Color", "-16777208")  // clWindowText, given as a number

public:
    QString getName() const { return FName; }
    void setName(const QString& V) { FName = V; }
    int getHeight() const { return FHeight; }
    void setHeight(int V) { FHeight = V; }
    TColor getColor() const { return FColor; }
    void setColor(TColor V) { FColor = V; }
    // A source of the same class, or one derived from it, is copied through the published
    // properties, so a newly published property needs no extra line here. Other sources, and null,
    // for which qobject_cast gives null, go to the base class.
    void Assign(TPersistent* Source) override {
        if (auto* f = qobject_cast<TFontLike*>(Source)) {
            fw::AssignProperties(this, f);
            return;
        }
        TPersistent::Assign(Source);
    }

private:
    // These starting values have to agree with the "default:" entries above. A value equal to its
    // declared default is left out of the text, so on reading the property keeps what the
    // constructor gave it. If the two differed, a stored object would come back changed.
    QString FName = QStringLiteral("MS Sans Serif");
    int FHeight = -11;
    // The declared default is the same colour as a signed 32-bit number: 0xFF000000 is -16777216,
    // and adding 8 gives -16777208.
    TColor FColor = clWindowText;
};

// Item type of TThing's Items collection. Value declares no default, yet an unset Value is left
// out of the text: an item with just Weight changed to 2 is stored as the single line `Weight =
// 2`.
class TThingItem : public TCollectionItem {
    Q_OBJECT
    Q_PROPERTY(QString ItemName READ getItemName WRITE setItemName)
    Q_PROPERTY(int Weight READ getWeight WRITE setWeight)
    Q_PROPERTY(QVariant Value READ getValue WRITE setValue)
    Q_CLASSINFO("default:ItemName", "''")
    Q_CLASSINFO("default:Weight", "0")

public:
    QString getItemName() const { return FItemName; }
    void setItemName(const QString& V) { FItemName = V; }
    int getWeight() const { return FWeight; }
    void setWeight(int V) { FWeight = V; }
    QVariant getValue() const { return FValue; }
    void setValue(const QVariant& V) { FValue = V; }

private:
    // The empty name matches the default entry, which is spelt as two quotes. TThing spells the
    // same empty default for Caption as a string with nothing in it, so both spellings are
    // exercised.
    QString FItemName;
    int FWeight = 0;
    QVariant FValue;
};

class TThing : public TComponent {
    Q_OBJECT
public:
    // Published through Q_ENUM so that the text can hold the name, as in `Shape = shTriangle`,
    // instead of the number.
    enum TShape { shRect, shCircle, shTriangle };
    Q_ENUM(TShape)
    enum TStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4 };
    // The style values are separate bits, so a set is their OR: fsBold with fsUnderline is 1 + 4 =
    // 5, stored as `[fsBold, fsUnderline]`. The names come out in declaration order, whichever way
    // round the OR was written.
    Q_DECLARE_FLAGS(TStyles, TStyle)
    Q_FLAG(TStyles)

private:
    Q_PROPERTY(int Count READ getCount WRITE setCount)
    Q_PROPERTY(qlonglong Big READ getBig WRITE setBig)
    Q_PROPERTY(double Ratio READ getRatio WRITE setRatio)
    Q_PROPERTY(bool Enabled READ getEnabled WRITE setEnabled)
    Q_PROPERTY(QString Caption READ getCaption WRITE setCaption)
    Q_PROPERTY(TColor Color READ getColor WRITE setColor)
    Q_PROPERTY(TShape Shape READ getShape WRITE setShape)
    Q_PROPERTY(TStyles Style READ getStyle WRITE setStyle)
    Q_PROPERTY(tst::TScope Scope READ getScope WRITE setScope)
    Q_PROPERTY(QStringList Lines READ getLines WRITE setLines)
    Q_PROPERTY(QByteArray Data READ getData WRITE setData)
    Q_PROPERTY(QVariant Value READ getValue WRITE setValue)
    Q_PROPERTY(TFontLike* Font READ getFont WRITE setFont)
    Q_PROPERTY(TStringList* Notes READ getNotes WRITE setNotes)
    Q_PROPERTY(TCollection* Items READ getItems WRITE setItems)
    Q_PROPERTY(TThing* Link READ getLink WRITE setLink)
    Q_PROPERTY(TNotifyEvent OnClick READ getOnClick WRITE setOnClick)
    Q_PROPERTY(int Transient READ getTransient WRITE setTransient STORED false)
    Q_PROPERTY(bool _Run READ get_Run WRITE set_Run)
    Q_CLASSINFO("action:_Run", "")
    Q_CLASSINFO("default:_Run", "False")
    Q_CLASSINFO("default:Count", "0")
    Q_CLASSINFO("default:Ratio", "1")
    Q_CLASSINFO("default:Enabled", "True")
    Q_CLASSINFO("default:Caption", "")
    Q_CLASSINFO("default:Color", "clBtnFace")
    Q_CLASSINFO("default:Shape", "shRect")
    Q_CLASSINFO("default:Style", "[]")
    Q_CLASSINFO("default:Scope", "asPrivate")
    Q_CLASSINFO("default:Lines", "()")
    Q_CLASSINFO("default:Data", "{}")
    Q_CLASSINFO("default:Items", "<>")

public:
    // Q_INVOKABLE puts the constructor into the meta-object, so an instance can be made without
    // naming the type in code. The collection receives a factory for TThingItem, which is why the
    // tests may cast the result of Add() straight to that type.
    Q_INVOKABLE explicit TThing(TComponent* AOwner = nullptr)
        : TComponent(AOwner), FItems(TCollection::FactoryOf<TThingItem>(), this) {}

    // An action: set to True it runs once, and it always reads false.
    int Runs = 0;
    bool get_Run() const { return false; }
    void set_Run(bool V) { Runs += V ? 1 : 0; }

    int getCount() const { return FCount; }
    // The check comes before the assignment, so a refused value leaves the old count in place. The
    // malformed-form test relies on the throw: `Count = -1` has to surface as a read error that
    // carries the position of the value.
    void setCount(int V) {
        if (V < 0) throw fw::Exception(QStringLiteral("Count cannot be negative"));
        FCount = V;
    }
    qlonglong getBig() const { return FBig; }
    void setBig(qlonglong V) { FBig = V; }
    double getRatio() const { return FRatio; }
    void setRatio(double V) { FRatio = V; }
    bool getEnabled() const { return FEnabled; }
    void setEnabled(bool V) { FEnabled = V; }
    QString getCaption() const { return FCaption; }
    void setCaption(const QString& V) { FCaption = V; }
    TColor getColor() const { return FColor; }
    void setColor(TColor V) { FColor = V; }
    TShape getShape() const { return FShape; }
    void setShape(TShape V) { FShape = V; }
    TStyles getStyle() const { return FStyle; }
    void setStyle(TStyles V) { FStyle = V; }
    tst::TScope getScope() const { return FScope; }
    void setScope(tst::TScope V) { FScope = V; }
    QStringList getLines() const { return FLines; }
    void setLines(const QStringList& V) { FLines = V; }
    QByteArray getData() const { return FData; }
    void setData(const QByteArray& V) { FData = V; }
    QVariant getValue() const { return FValue; }
    void setValue(const QVariant& V) { FValue = V; }
    // Hands out the address of the embedded member, so a change made through the pointer changes
    // this object directly. The cast is needed because the getter is const while the property type
    // is a non-const pointer. The caller must not delete the result, which lives as long as this
    // object.
    TFontLike* getFont() const { return const_cast<TFontLike*>(&FFont); }
    // Copies the contents of V and keeps no pointer to it, so two things never share one font. The
    // setters for Notes and Items work the same way.
    void setFont(TFontLike* V) { FFont.Assign(V); }
    TStringList* getNotes() const { return const_cast<TStringList*>(&FNotes); }
    void setNotes(TStringList* V) { FNotes.Assign(V); }
    TCollection* getItems() const { return const_cast<TCollection*>(&FItems); }
    void setItems(TCollection* V) { FItems.Assign(V); }
    TThing* getLink() const { return FLink; }
    // Unlike the sub-object setters, this one stores the pointer itself. The linked component
    // belongs to its owner and not to this object.
    void setLink(TThing* V) { FLink = V; }
    TNotifyEvent getOnClick() const { return FOnClick; }
    void setOnClick(const TNotifyEvent& V) { FOnClick = V; }
    int getTransient() const { return FTransient; }
    void setTransient(int V) { FTransient = V; }
    int Extra = 0;

    // FLink is a plain pointer and does not become null by itself. When the removal of the linked
    // component is reported here, the link is cleared so that it does not point to a dead object.
    // The base class is told first.
    void Notification(TComponent* AComponent, TOperation Operation) override {
        TComponent::Notification(AComponent, Operation);
        if (Operation == TOperation::opRemove && AComponent == FLink) FLink = nullptr;
    }

    // Extra is a plain field without a Q_PROPERTY, so it is stored through this pair of functions:
    // the first takes a value that was read, the second supplies the value to write. The last
    // argument says whether there is anything to write. Zero is skipped, which loses nothing
    // because a new object starts with zero.
    void DefineProperties(fw::TFiler& Filer) override {
        Filer.DefineProperty(
            QStringLiteral("Extra"), [this](const QVariant& V) { Extra = V.toInt(); },
            [this] { return QVariant(Extra); }, Extra != 0);
    }

    // Records the state in which the call arrives, so the entry is put together before the base
    // class runs. A resolved link shows as the other component's name, and the flags follow in a
    // fixed order, for example `Loaded ThingA link=ThingB loading`. Tests compare these strings
    // exactly.
    void Loaded() override {
        QString entry = QStringLiteral("Loaded ") + getName();
        if (FLink) entry += QStringLiteral(" link=") + FLink->getName();
        if (IsReading()) entry += QStringLiteral(" reading");
        if (IsLoading()) entry += QStringLiteral(" loading");
        Log().push_back(entry);
        TComponent::Loaded();
    }

private:
    // As in TFontLike, each starting value must match its "default:" entry: 1.0 against "1", true
    // against "True", clBtnFace by name. Changing one side alone makes new objects write extra
    // lines or lose values on a round trip.
    int FCount = 0;
    qlonglong FBig = 0;
    double FRatio = 1.0;
    bool FEnabled = true;
    QString FCaption;
    TColor FColor = clBtnFace;
    TShape FShape = shRect;
    TStyles FStyle;
    tst::TScope FScope = tst::asPrivate;
    QStringList FLines;
    QByteArray FData;
    QVariant FValue;
    TFontLike FFont;
    TStringList FNotes;
    TCollection FItems;
    TThing* FLink = nullptr;
    TNotifyEvent FOnClick;
    // Declared STORED false, so it stays out of the text. The round-trip test sets it to 9 and
    // expects 0 in the copy.
    int FTransient = 0;
};
// Makes `fsBold | fsUnderline` yield a TStyles. Without it the OR of two plain enum values is an
// int, which setStyle does not accept. It has to stand outside the class, after the flags type is
// complete.
Q_DECLARE_OPERATORS_FOR_FLAGS(TThing::TStyles)

// A control-like component: it has a parent, and its block nests in the parent's.
class TBox : public TComponent {
    Q_OBJECT
    Q_PROPERTY(int Left READ getLeft WRITE setLeft)
    Q_CLASSINFO("default:Left", "0")

public:
    // The argument is the owner, which is separate from the parent set below. The tests give every
    // box the form as its owner, even when its parent is another box.
    Q_INVOKABLE explicit TBox(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
    int getLeft() const { return FLeft; }
    void setLeft(int V) { FLeft = V; }
    bool HasParent() const override { return true; }
    TComponent* GetParentComponent() const override { return FParent; }
    // Stores the parent and does nothing else: ownership stays as it was, and no list of children
    // is kept here. Nesting in the text is derived from GetParentComponent.
    void SetParentComponent(TComponent* Value) override { FParent = Value; }

private:
    int FLeft = 0;
    // A guarded pointer, which turns null when the parent is destroyed. Boxes share one owner with
    // their parents, so a parent may go before its child.
    QPointer<TComponent> FParent;
};

// The root of the stored forms here: a form class with two event handlers.
class TTestForm : public TForm {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TTestForm(TComponent* AOwner = nullptr) : TForm(AOwner) {}

    Q_INVOKABLE FW_EVENT_HANDLER void ThingClick(TObject* Sender) {
        Log().push_back(QStringLiteral("ThingClick ") + qobject_cast<TComponent*>(Sender)->getName());
    }
    Q_INVOKABLE FW_EVENT_HANDLER void FormShow(TObject*) { Log().push_back(QStringLiteral("FormShow")); }
    // Methods a stored form cannot name: one not marked as a handler, one whose
    // parameter is not the event's type.
    Q_INVOKABLE void PlainClick(TObject*) { Log().push_back(QStringLiteral("PlainClick")); }
    Q_INVOKABLE FW_EVENT_HANDLER void ComponentClick(TComponent*) { Log().push_back(QStringLiteral("ComponentClick")); }

    void Loaded() override {
        Log().push_back(QStringLiteral("Loaded form") + (IsReading() ? QStringLiteral(" reading") : QString()));
        TForm::Loaded();
    }
};

// A root that is not a form: its handlers are not for stored forms.
class TPlainRoot : public TComponent {
    Q_OBJECT

public:
    using TComponent::TComponent;
    Q_INVOKABLE FW_EVENT_HANDLER void ThingClick(TObject*) { Log().push_back(QStringLiteral("plain ThingClick")); }
};

// Classes whose published properties cannot be written.
class TBadDefault : public TComponent {
    Q_OBJECT
    Q_PROPERTY(int Count READ getCount WRITE setCount)
    Q_CLASSINFO("default:Count", "many")

public:
    using TComponent::TComponent;
    // The value itself is an ordinary 0. What cannot be used is the declared default "many", which
    // is not an integer, so the writer has nothing to compare the value with and must refuse.
    int getCount() const { return 0; }
    void setCount(int) {}
};

// QPoint is not among the kinds of value that can be stored. Writing has to end in an error that
// names `TOddType.Where` and must not drop the property silently.
class TOddType : public TComponent {
    Q_OBJECT
    Q_PROPERTY(QPoint Where READ getWhere WRITE setWhere)

public:
    using TComponent::TComponent;
    QPoint getWhere() const { return {}; }
    void setWhere(QPoint) {}
};

namespace {

const bool registered = [] {
    fw::RegisterFrameworkClasses();
    fw::RegisterClasses<TThing, TBox, TTestForm>();
    return true;
}();

// Compares the stored state of two objects property by property: references by
// name, sub-objects and collection items recursively, events by handler name.
void ExpectSameState(QObject* A, QObject* B, const QString& Where) {
    // An ASSERT leaves just this function, and a recursive caller carries on with its next
    // property. Here it prevents a null object from being used further down.
    ASSERT_TRUE(A && B) << Where.toStdString();
    ASSERT_EQ(A->metaObject(), B->metaObject()) << Where.toStdString();
    const QMetaObject* mo = A->metaObject();
    // Starts after QObject's own properties, so objectName is not compared. The index then runs
    // through inherited and own properties alike.
    for (int i = QObject::staticMetaObject.propertyCount(); i < mo->propertyCount(); ++i) {
        const QMetaProperty p = mo->property(i);
        if (!p.isStored()) continue;
        const std::string where = (Where + u'.' + QLatin1String(p.name())).toStdString();
        const QVariant va = p.read(A), vb = p.read(B);
        switch (fw::stream::KindOf(p)) {
        // The two objects live in different forms, so their pointers differ even when the state is
        // the same. Comparing names without descending also keeps the check finite: ThingA and
        // ThingB link to each other.
        case fw::stream::PropertyKind::Reference: {
            auto* ca = qobject_cast<TComponent*>(va.value<QObject*>());
            auto* cb = qobject_cast<TComponent*>(vb.value<QObject*>());
            ASSERT_EQ(ca == nullptr, cb == nullptr) << where;
            if (ca) {
                EXPECT_EQ(ca->getName(), cb->getName()) << where;
            }
            break;
        }
        case fw::stream::PropertyKind::Persistent:
            ExpectSameState(va.value<QObject*>(), vb.value<QObject*>(), Where + u'.' + QLatin1String(p.name()));
            break;
        case fw::stream::PropertyKind::Collection: {
            auto* ca = qobject_cast<TCollection*>(va.value<QObject*>());
            auto* cb = qobject_cast<TCollection*>(vb.value<QObject*>());
            // Must be an ASSERT: the loop below indexes both collections with the count of the
            // first one.
            ASSERT_EQ(ca->Count(), cb->Count()) << where;
            for (int k = 0; k < ca->Count(); ++k)
                ExpectSameState(ca->Items(k), cb->Items(k), Where + QStringLiteral(".item%1").arg(k));
            break;
        }
        case fw::stream::PropertyKind::Event:
            // The bound object differs by design, since each form binds to its own handlers. The
            // handler name is what the text stores.
            EXPECT_EQ(va.value<TNotifyEvent>().Name, vb.value<TNotifyEvent>().Name) << where;
            break;
        default:
            EXPECT_EQ(va, vb) << where << ": " << va.toString().toStdString() << " vs " << vb.toString().toStdString();
        }
    }
}

// A form using every value kind, with values away from their defaults.
void BuildRichForm(TTestForm& Form) {
    Form.setName(QStringLiteral("Form1"));
    Form.setCaption(QStringLiteral("Main"));
    Form.setOnShow(TNotifyEvent::Bind(&Form, &TTestForm::FormShow, "FormShow"));

    auto* a = new TThing(&Form);
    a->setName(QStringLiteral("ThingA"));
    a->setCount(42);
    // 2 to the power 40 is 1099511627776, too large for 32 bits, so a reader or writer that went
    // through int would be noticed.
    a->setBig(1LL << 40);
    // 0.1 has no exact binary form. The comparison later is exact, so enough digits have to be
    // written to get the same double back.
    a->setRatio(0.1);
    a->setEnabled(false);
    // Combines a quote, control characters, characters beyond ASCII, one that needs two UTF-16
    // units, and enough length to make the writer split the string over several lines.
    a->setCaption(QStringLiteral("it's\ttabbed\r\n我們 😀 ") + QString(70, u'x') + QStringLiteral(" end"));
    a->setColor(0x123456);
    a->setShape(TThing::shCircle);
    a->setStyle(TThing::fsBold | TThing::fsUnderline);
    a->setScope(tst::asPublic);
    // Includes an empty entry, which must keep its place in the list, and one of 80 characters,
    // longer than the 64 the writer puts in one piece.
    a->setLines({QStringLiteral("one"), QStringLiteral("it's"), QString(), QString(80, u'y')});
    QByteArray data;
    // The cast keeps the low byte of the product: for i = 37 it is 259 - 256 = 3. As 7 shares no
    // factor with 256, the hundred bytes are all different and include values above 127.
    for (int i = 0; i < 100; ++i) data.append(static_cast<char>(i * 7));
    a->setData(data);
    a->setValue(QStringLiteral("男"));
    a->getFont()->setName(QStringLiteral("DejaVu Sans"));
    a->getFont()->setHeight(-13);
    a->getNotes()->setStrings({QStringLiteral("x"), QStringLiteral("y")});
    auto* item = static_cast<TThingItem*>(a->getItems()->Add());
    item->setItemName(QStringLiteral("first"));
    item->setWeight(3);
    item->setValue(2.5);
    // This item changes Value alone, so its name and weight stay at their defaults and have to
    // come back from the constructor.
    item = static_cast<TThingItem*>(a->getItems()->Add());
    item->setValue(true);
    a->setOnClick(TNotifyEvent::Bind(&Form, &TTestForm::ThingClick, "ThingClick"));
    a->Extra = 5;
    a->setTransient(9);

    auto* b = new TThing(&Form);
    b->setName(QStringLiteral("ThingB"));
    b->setColor(clRed);
    b->setValue(-7);
    // A negative value with a small exponent, to cover the sign and the exponent in the text.
    b->setRatio(-2.5e-12);
    b->setLink(a);
    a->setLink(b);  // a reference to a component stored after it

    auto* outer = new TBox(&Form);
    outer->setName(QStringLiteral("Outer"));
    outer->SetParentComponent(&Form);
    // Owned by the form but parented to Outer. Its block must therefore appear inside Outer's
    // block, while the form still counts it among its own components.
    auto* inner = new TBox(&Form);
    inner->setName(QStringLiteral("Inner"));
    inner->SetParentComponent(outer);
    inner->setLeft(-4);
}

// The property lines of the block of the component called Name (not of nested blocks).
QStringList BlockLines(const QString& Text, const QString& Name) {
    const QStringList lines = Text.split(u'\n');
    QStringList out;
    // Stays at -1 until the header line is found, then holds the header's indentation. If the
    // component does not occur, the result is empty.
    int indent = -1;
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        // Counts the leading spaces. trimmed() cuts both ends, so this is right for lines without
        // trailing spaces.
        const int lead = static_cast<int>(line.size() - line.trimmed().size());
        if (indent < 0) {
            // The colon ends the name, so looking for T does not stop at ThingA.
            if (trimmed.startsWith(QStringLiteral("object ") + Name + u':')) indent = lead;
            continue;
        }
        if (lead == indent && trimmed == QLatin1String("end")) break;
        // Properties stand two columns deeper than their header. With the header at column 2, a
        // property line starts at 4, and the continuation lines of a long value, at 6, are passed
        // over.
        if (lead == indent + 2 && !trimmed.startsWith(QLatin1String("object "))) out << trimmed;
    }
    return out;
}

class StoredFormTest : public ::testing::Test {
protected:
    // The log is shared by the whole program, so entries of an earlier test would otherwise show
    // up in the exact comparisons.
    void SetUp() override { Log().clear(); }
};

TEST_F(StoredFormTest, EveryValueKindSurvivesARoundTrip) {
    TTestForm form;
    BuildRichForm(form);
    const QString text = fw::WriteForm(&form);

    TTestForm copy;
    fw::ReadForm(&copy, text);
    EXPECT_EQ(copy.getName(), form.getName());
    ExpectSameState(&form, &copy, QStringLiteral("Form1"));
    ASSERT_EQ(copy.ComponentCount(), form.ComponentCount());
    for (TComponent* c : form.ComponentList()) {
        // Twins are matched by name and not by index, because writing nests blocks under their
        // parents and the reading order need not be the building order.
        TComponent* twin = copy.FindComponent(c->getName());
        ASSERT_NE(twin, nullptr) << c->getName().toStdString();
        ExpectSameState(c, twin, c->getName());
    }
    auto* a = static_cast<TThing*>(copy.FindComponent(QStringLiteral("ThingA")));
    EXPECT_EQ(a->Extra, 5);
    EXPECT_EQ(a->getTransient(), 0) << "a property that is not stored is not written";
    EXPECT_EQ(static_cast<TBox*>(copy.FindComponent(QStringLiteral("Inner")))->GetParentComponent(),
              copy.FindComponent(QStringLiteral("Outer")));

    // Events are bound to the new root's handlers.
    a->getOnClick()(a);
    copy.getOnShow()(&copy);
    // The handler must belong to the copy. A binding to the source form would have the same name
    // and would pass the comparison by name above.
    EXPECT_EQ(a->getOnClick().Data, &copy);
    EXPECT_EQ(Log(),
              (std::vector<QString>{QStringLiteral("Loaded ThingA link=ThingB loading"),
                                    QStringLiteral("Loaded ThingB link=ThingA loading"), QStringLiteral("Loaded form"),
                                    QStringLiteral("ThingClick ThingA"), QStringLiteral("FormShow")}));

    // Catches what the property comparison does not see, such as the order of components or a
    // value that is written differently the second time.
    EXPECT_EQ(fw::WriteForm(&copy), text) << "writing what was read gives the same text";
}

TEST_F(StoredFormTest, WriterFollowsTheTextForm) {
    using Setter = std::function<void(TThing*)>;
    struct Case {
        const char* Label;
        Setter Set;
        QString Expected;
    };
    // Each expected piece is searched for in the whole text, so line breaks and indentation count.
    // The 100-character caption is split into 64 + 36. The colour 0x123456 has no name and appears
    // as decimal 1193046. Extra must follow `Big = 0`, the one published line a thing with default
    // values has.
    const std::vector<Case> cases = {
        {"quote doubled", [](TThing* t) { t->setCaption(QStringLiteral("it's")); },
         QStringLiteral("Caption = 'it''s'")},
        {"control codes", [](TThing* t) { t->setCaption(QStringLiteral("a\r\nb")); },
         QStringLiteral("Caption = 'a'#13#10'b'")},
        {"UTF-8 text", [](TThing* t) { t->setCaption(QStringLiteral("男")); }, QStringLiteral("Caption = '男'")},
        {"long string split", [](TThing* t) { t->setCaption(QString(100, u'z')); },
         QStringLiteral("Caption =\n    '") + QString(64, u'z') + QStringLiteral("' +\n    '") + QString(36, u'z') +
             u'\''},
        {"named colour", [](TThing* t) { t->setColor(clRed); }, QStringLiteral("Color = clRed")},
        {"unnamed colour", [](TThing* t) { t->setColor(0x123456); }, QStringLiteral("Color = 1193046")},
        {"set", [](TThing* t) { t->setStyle(TThing::fsUnderline | TThing::fsBold); },
         QStringLiteral("Style = [fsBold, fsUnderline]")},
        {"whole float", [](TThing* t) { t->setRatio(2.0); }, QStringLiteral("Ratio = 2.0")},
        {"namespace enum", [](TThing* t) { t->setScope(tst::asPublic); }, QStringLiteral("Scope = asPublic")},
        {"sub-object", [](TThing* t) { t->getFont()->setHeight(-13); }, QStringLiteral("Font.Height = -13")},
        {"string list",
         [](TThing* t) {
             t->getNotes()->setStrings({QStringLiteral("a"), QStringLiteral("b")});
         },
         QStringLiteral("Notes.Strings = (\n    'a'\n    'b')")},
        {"binary", [](TThing* t) { t->setData(QByteArray("\x01\xAB", 2)); }, QStringLiteral("Data = {\n    01AB}")},
        {"collection", [](TThing* t) { static_cast<TThingItem*>(t->getItems()->Add())->setWeight(2); },
         QStringLiteral("Items = <\n    item\n      Weight = 2\n    end>")},
        {"extra value after published ones", [](TThing* t) { t->Extra = 3; }, QStringLiteral("Big = 0\n  Extra = 3\n")},
    };
    for (const Case& c : cases) {
        TTestForm form;
        auto* thing = new TThing(&form);
        thing->setName(QStringLiteral("T"));
        c.Set(thing);
        // The thing is written as the root and not inside the form. Its properties are therefore
        // indented by two spaces, as the expected pieces assume.
        const QString text = fw::WriteForm(thing);
        EXPECT_TRUE(text.contains(c.Expected)) << c.Label << "\n" << text.toStdString();
        TTestForm back;
        // The result can be ignored because the new component is owned by `back`, where the next
        // line finds it by name. This second half proves that the expected spelling can also be
        // read.
        fw::ReadComponent(text, &back);
        ExpectSameState(thing, back.FindComponent(QStringLiteral("T")), QString::fromLatin1(c.Label));
    }
}

TEST_F(StoredFormTest, ValuesEqualToTheirDefaultsAreNotWritten) {
    TTestForm form;
    form.setName(QStringLiteral("Form1"));
    auto* thing = new TThing(&form);
    thing->setName(QStringLiteral("T"));
    // Every stored property of a new TThing is at its default, except Big, which
    // declares none; the defaults are spelt in every accepted way (a number for a
    // named colour, an unquoted or empty string, an integer for a float).
    EXPECT_EQ(BlockLines(fw::WriteForm(&form), QStringLiteral("T")), QStringList{QStringLiteral("Big = 0")});

    // One changed value inside the font brings out that line alone, not the whole font. Enabled is
    // changed after it but is written before it, because the lines follow the order of the
    // properties.
    thing->getFont()->setColor(clRed);
    thing->setEnabled(false);
    EXPECT_EQ(BlockLines(fw::WriteForm(&form), QStringLiteral("T")),
              (QStringList{QStringLiteral("Big = 0"), QStringLiteral("Enabled = False"),
                           QStringLiteral("Font.Color = clRed")}));
}

TEST_F(StoredFormTest, PropertiesThatCannotBeWrittenAreRefused) {
    struct Case {
        // Takes the owner and returns the new component, which the form then frees. The classes
        // are created directly, so they need no registration.
        std::function<TComponent*(TComponent*)> Make;
        const char* Fragment;
    };
    const std::vector<Case> cases = {
        {[](TComponent* o) { return new TBadDefault(o); }, "TBadDefault.Count"},
        {[](TComponent* o) { return new TOddType(o); }, "TOddType.Where"},
    };
    for (const Case& c : cases) {
        TTestForm form;
        c.Make(&form);
        try {
            fw::WriteForm(&form);
            // Reached when writing did not throw. It records a failure without leaving the loop,
            // so the remaining case still runs.
            ADD_FAILURE() << "no error for " << c.Fragment;
        } catch (const fw::Exception& e) {
            EXPECT_TRUE(e.Message().contains(QLatin1String(c.Fragment))) << e.what();
        }
    }
}

TEST_F(StoredFormTest, ReadsEveryValueSpelling) {
    struct Case {
        QString Line;
        QString Path;
        QVariant Expected;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("Count = $FF"), QStringLiteral("Count"), 255},
        {QStringLiteral("Big = -$10"), QStringLiteral("Big"), -16},
        {QStringLiteral("Big = -9223372036854775808"), QStringLiteral("Big"), std::numeric_limits<qlonglong>::min()},
        {QStringLiteral("Ratio = 2"), QStringLiteral("Ratio"), 2.0},
        {QStringLiteral("Ratio = -1.5E2"), QStringLiteral("Ratio"), -150.0},
        {QStringLiteral("Enabled = false"), QStringLiteral("Enabled"), false},
        {QStringLiteral("Caption = 'a''b'"), QStringLiteral("Caption"), QStringLiteral("a'b")},
        {QStringLiteral("Caption = 'x'#13#10'y'"), QStringLiteral("Caption"), QStringLiteral("x\r\ny")},
        {QStringLiteral("Caption = #25105'們'#$1F600"), QStringLiteral("Caption"), QStringLiteral("我們😀")},
        {QStringLiteral("Caption = 'ab' +\n  'cd' +\n  #33"), QStringLiteral("Caption"), QStringLiteral("abcd!")},
        {QStringLiteral("Caption = ''"), QStringLiteral("Caption"), QString()},
        {QStringLiteral("Color = clRed"), QStringLiteral("Color"), QVariant::fromValue(clRed)},
        {QStringLiteral("Color = clbtnface"), QStringLiteral("Color"), QVariant::fromValue(clBtnFace)},
        {QStringLiteral("Color = $00FF00"), QStringLiteral("Color"), QVariant::fromValue(clLime)},
        {QStringLiteral("Color = $FF000005"), QStringLiteral("Color"), QVariant::fromValue(clWindow)},
        {QStringLiteral("Shape = shTriangle"), QStringLiteral("Shape"), QVariant::fromValue(TThing::shTriangle)},
        {QStringLiteral("Shape = 2"), QStringLiteral("Shape"), QVariant::fromValue(TThing::shTriangle)},
        {QStringLiteral("Style = [fsItalic, fsBold]"), QStringLiteral("Style"),
         QVariant::fromValue(TThing::TStyles(TThing::fsItalic | TThing::fsBold))},
        {QStringLiteral("Style = []"), QStringLiteral("Style"), QVariant::fromValue(TThing::TStyles())},
        {QStringLiteral("Scope = asProtected"), QStringLiteral("Scope"), QVariant::fromValue(tst::asProtected)},
        {QStringLiteral("Lines = ('a' 'b'#9)"), QStringLiteral("Lines"),
         QStringList{QStringLiteral("a"), QStringLiteral("b\t")}},
        {QStringLiteral("Data = {0aFF\n  10}"), QStringLiteral("Data"), QByteArray("\x0a\xff\x10", 3)},
        {QStringLiteral("Value = 12"), QStringLiteral("Value"), 12},
        {QStringLiteral("Value = '男'"), QStringLiteral("Value"), QStringLiteral("男")},
        {QStringLiteral("Value = True"), QStringLiteral("Value"), true},
        {QStringLiteral("Font.Height = -13"), QStringLiteral("Font.Height"), -13},
        {QStringLiteral("font.name = 'Sans'"), QStringLiteral("Font.Name"), QStringLiteral("Sans")},
        {QStringLiteral("Notes.Strings = ('x')"), QStringLiteral("Notes.Strings"), QStringList{QStringLiteral("x")}},
    };
    for (const Case& c : cases) {
        TTestForm form;
        auto* thing = new TThing(&form);
        fw::ReadProperties(thing, c.Line, &form);
        QObject* target = thing;
        const QStringList path = c.Path.split(u'.');
        for (qsizetype i = 0; i + 1 < path.size(); ++i) target = target->property(path[i].toLatin1()).value<QObject*>();
        EXPECT_EQ(target->property(path.last().toLatin1()), c.Expected) << c.Line.toStdString();
    }
}

TEST_F(StoredFormTest, ReferencesResolveAfterTheWholeFormThenLoadedRunsInCreationOrder) {
    TTestForm form;
    // ThingA names a component that does not exist yet at that point, and does so in lower case.
    // ThingB uses the name qualified by the root. Both forms must resolve, which for the first is
    // possible only once ThingB has been created.
    fw::ReadForm(&form, QStringLiteral("object Form1: TTestForm\n"
                                       "  object ThingA: TThing\n"
                                       "    Link = thingb\n"
                                       "  end\n"
                                       "  object ThingB: TThing\n"
                                       "    Link = Form1.ThingA\n"
                                       "  end\n"
                                       "  object ThingC: TThing\n"
                                       "  end\n"
                                       "end\n"));
    // Each Loaded sees its reference resolved, reading over and loading still on;
    // the root comes last.
    EXPECT_EQ(Log(), (std::vector<QString>{QStringLiteral("Loaded ThingA link=ThingB loading"),
                                           QStringLiteral("Loaded ThingB link=ThingA loading"),
                                           QStringLiteral("Loaded ThingC loading"), QStringLiteral("Loaded form")}));
    // Both flags are masked together: once ReadForm returns, neither may remain on a component or,
    // as checked next, on the root.
    for (TComponent* c : form.ComponentList()) EXPECT_EQ(c->ComponentState() & (fw::csReading | fw::csLoading), 0);
    EXPECT_EQ(form.ComponentState() & (fw::csReading | fw::csLoading), 0);
}

TEST_F(StoredFormTest, BlocksNestInTheirParentsAndEveryComponentIsOwnedByTheRoot) {
    TTestForm form;
    // Plain stands inside Inner in the text, but a TThing does not take a parent. The position of
    // its block is thus lost, and writing moves it up to the level directly below the root.
    fw::ReadForm(&form, QStringLiteral("object Form1: TTestForm\n"
                                       "  object Outer: TBox\n"
                                       "    object Inner: TBox\n"
                                       "      Left = 2\n"
                                       "      object Plain: TThing\n"
                                       "      end\n"
                                       "    end\n"
                                       "  end\n"
                                       "end\n"));
    // All three belong to the form, however deep their blocks were. The lookups by name that
    // follow depend on this.
    ASSERT_EQ(form.ComponentCount(), 3);
    auto* outer = static_cast<TBox*>(form.FindComponent(QStringLiteral("Outer")));
    auto* inner = static_cast<TBox*>(form.FindComponent(QStringLiteral("Inner")));
    EXPECT_EQ(outer->GetParentComponent(), &form);
    EXPECT_EQ(inner->GetParentComponent(), outer);
    EXPECT_EQ(inner->getLeft(), 2);

    // A component without a parent is written under the root; controls nest.
    const QString text = fw::WriteForm(&form);
    EXPECT_TRUE(text.contains(
        QStringLiteral("\n  object Outer: TBox\n    object Inner: TBox\n      Left = 2\n    end\n  end\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\n  object Plain: TThing\n"))) << text.toStdString();
}

TEST_F(StoredFormTest, ReadComponentCreatesTheRootByItsClassName) {
    TTestForm owner;
    // Declared after `owner`, so it is destroyed first, while its owner still exists.
    std::unique_ptr<TComponent> root(
        fw::ReadComponent(QStringLiteral("object Made: TThing\n  Count = 3\n  Link = Made\nend\n"), &owner));
    ASSERT_TRUE(root->IsExactly<TThing>());
    auto* thing = static_cast<TThing*>(root.get());
    EXPECT_EQ(thing->getOwner(), &owner);
    EXPECT_EQ(thing->getName(), QStringLiteral("Made"));
    EXPECT_EQ(thing->getCount(), 3);
    EXPECT_EQ(thing->getLink(), thing) << "the root's own name resolves to the root";

    // A failed read leaves no root behind.
    EXPECT_THROW(fw::ReadComponent(QStringLiteral("object Other: TThing\n  Count = x\nend\n"), &owner), fw::EReadError);
    // The count is 1 for the component Made alone. Other had been started when its Count failed,
    // and it must be gone again.
    EXPECT_EQ(owner.ComponentCount(), 1);
    EXPECT_THROW(fw::ReadComponent(QStringLiteral("object X: TUnknownRoot\nend\n"), &owner), fw::EReadError);
}

TEST_F(StoredFormTest, ActionPropertiesActWhenSetByHandNeverWhenAFormIsRead) {
    TTestForm form;
    const QString text = QStringLiteral("object Form1: TTestForm\n  object A: TThing\n    _Run = True\n  end\nend\n");
    fw::ReadForm(&form, text);
    auto* a = static_cast<TThing*>(form.FindComponent(QStringLiteral("A")));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Runs, 0);
    fw::ReadProperties(a, QStringLiteral("_Run = True"), &form);
    EXPECT_EQ(a->Runs, 1);
    // The value is still checked.
    TTestForm other;
    EXPECT_THROW(fw::ReadForm(&other, QString(text).replace(QStringLiteral("True"), QStringLiteral("3"))),
                 fw::EReadError);
}

TEST_F(StoredFormTest, OnlyAFormsMarkedHandlersBind) {
    TTestForm form;
    auto* thing = new TThing(&form);
    fw::ReadProperties(thing, QStringLiteral("OnClick = ThingClick"), &form);
    thing->setName(QStringLiteral("T"));
    thing->getOnClick()(thing);
    EXPECT_EQ(Log(), std::vector<QString>{QStringLiteral("ThingClick T")});

    // A root that is not a form offers no handlers, marked or not.
    TPlainRoot plain;
    auto* other = new TThing(&plain);
    EXPECT_THROW(fw::ReadProperties(other, QStringLiteral("OnClick = ThingClick"), &plain), fw::EReadError);
    EXPECT_FALSE(other->getOnClick().Assigned());
}

// ---------------------------------------------------------------- malformed forms

QString Form(const QString& Body) {
    return QStringLiteral("object Form1: TTestForm\n") + Body + QStringLiteral("end\n");
}

// Builds Depth blocks, each inside the one before and indented two more spaces. The `end` lines
// are added from the innermost outwards, so each lines up with its header.
QString DeepForm(int Depth) {
    QString text;
    for (int i = 0; i < Depth; ++i) text += QString(2 * i, u' ') + QStringLiteral("object B%1: TBox\n").arg(i);
    for (int i = Depth - 1; i >= 0; --i) text += QString(2 * i, u' ') + QStringLiteral("end\n");
    return text;
}

TEST_F(StoredFormTest, MalformedFormsAreRefusedWithTheirPositionAndLeaveNothingBehind) {
    struct Case {
        QString Text;
        int Line;
        int Column;
        const char* Fragment;
    };
    const QString thing = QStringLiteral("  object A: TThing\n");
    const std::vector<Case> cases = {
        {Form(QStringLiteral("  Caption 'x'\n")), 2, 11, "Expected '='"},
        {QStringLiteral("object Form1: TWrongForm\nend\n"), 1, 15, "Expected class 'TTestForm'"},
        {Form(QStringLiteral("  object A: TNoSuchClass\n  end\n")), 2, 13, "Unknown class 'TNoSuchClass'"},
        {Form(thing + QStringLiteral("    Colour = clRed\n  end\n")), 3, 5, "Unknown property 'Colour' of TThing"},
        {Form(thing + QStringLiteral("    Font.Weight = 3\n  end\n")), 3, 5, "Unknown property 'Weight' of TFontLike"},
        {Form(thing + QStringLiteral("    Count = 'ten'\n  end\n")), 3, 13, "Expected an integer for property 'Count'"},
        {Form(thing + QStringLiteral("    Style = fsBold\n  end\n")), 3, 13, "Expected a set"},
        {Form(thing + QStringLiteral("    Link = 'ThingB'\n  end\n")), 3, 12, "Expected a component name"},
        {Form(thing + QStringLiteral("    Shape = shHexagon\n  end\n")), 3, 13, "Unknown value 'shHexagon'"},
        {Form(thing + QStringLiteral("    Shape = 200\n  end\n")), 3, 13, "200 is no value of TShape"},
        // Control sizes and places are bounded.
        {Form(QStringLiteral("  Width = 100000\n")), 2, 11, "Width 100000 is larger than a control can be"},
        {Form(QStringLiteral("  Height = 32768\n")), 2, 12, "Height 32768 is larger"},
        {Form(QStringLiteral("  ClientWidth = 2147483647\n")), 2, 17, "ClientWidth 2147483647 is larger"},
        // 2^31 is read as a 32-bit integer would hold it, as stored forms expect.
        {Form(QStringLiteral("  Width = 2147483648\n")), 2, 11,
         "Width -2147483648 is smaller than a control can be (-32767)"},
        {Form(QStringLiteral("  Left = 2147483647\n")), 2, 10, "farther than a control can be placed"},
        {Form(thing + QStringLiteral("    Shape = 2147483647\n  end\n")), 3, 13, "is no value of TShape"},
        {Form(thing + QStringLiteral("    Shape = -1\n  end\n")), 3, 13, "is no value of TShape"},
        {Form(thing + QStringLiteral("    Color = clPlaid\n  end\n")), 3, 13, "Unknown colour 'clPlaid'"},
        {Form(thing + QStringLiteral("    Count = 99999999999\n  end\n")), 3, 13, "out of range"},
        {Form(thing + QStringLiteral("    Count = @\n  end\n")), 3, 13, "Unexpected character '@'"},
        {Form(thing + QStringLiteral("    Caption = 'abc\n  end\n")), 3, 15, "Unterminated string"},
        {Form(thing + QStringLiteral("    Data = {ABC}\n  end\n")), 3, 15, "Odd number of hex digits"},
        {Form(thing + QStringLiteral("    Items = <\n      item\n        Weight = 'heavy'\n      end>\n  end\n")), 5,
         18, "Expected an integer for property 'Weight'"},
        {Form(thing + QStringLiteral("    Count = -1\n  end\n")), 3, 13, "Count cannot be negative"},
        {Form(thing + QStringLiteral("    Link = Nobody\n  end\n")), 3, 12, "Unknown component 'Nobody'"},
        {Form(QStringLiteral("  object B: TBox\n  end\n") + thing + QStringLiteral("    Link = B\n  end\n")), 5, 12,
         "is a TBox"},
        {Form(thing + QStringLiteral("    OnClick = NoHandler\n  end\n")), 3, 15, "Handler 'NoHandler'"},
        // Only the form's marked handlers with the event's exact parameters bind.
        {Form(QStringLiteral("  OnShow = _q_reregisterTimers\n")), 2, 12, "Handler '_q_reregisterTimers'"},
        {Form(QStringLiteral("  OnShow = deleteLater\n")), 2, 12, "Handler 'deleteLater'"},
        {Form(QStringLiteral("  OnShow = destroyed\n")), 2, 12, "Handler 'destroyed'"},
        {Form(QStringLiteral("  OnShow = PlainClick\n")), 2, 12, "Handler 'PlainClick'"},
        {Form(QStringLiteral("  OnShow = ComponentClick\n")), 2, 12, "Handler 'ComponentClick'"},
        {Form(thing + QStringLiteral("  end\n  object a: TThing\n  end\n")), 4, 10, "already exists"},
        {Form(QStringLiteral("  object Existing: TThing\n  end\n")), 2, 10, "already exists"},
        {Form(QStringLiteral("  object A.B: TThing\n  end\n")), 2, 10, "Expected a component name"},
        {QStringLiteral("object Form1: TTestForm\nend\nend\n"), 3, 1, "Expected end of text"},
        {QStringLiteral("object Form1: TTestForm\n") + thing, 3, 1, "found end of text"},
        {DeepForm(fw::stream::MaxNesting + 5)
             .replace(QStringLiteral("object B0: TBox"), QStringLiteral("object Form1: TTestForm")),
         fw::stream::MaxNesting + 2, 2 * (fw::stream::MaxNesting + 1) + 1, "Nesting deeper"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text.left(200).toStdString());
        TTestForm form;
        form.setName(QStringLiteral("Keep"));
        form.setCaption(QStringLiteral("before"));
        auto* existing = new TThing(&form);
        existing->setName(QStringLiteral("Existing"));
        try {
            fw::ReadForm(&form, c.Text);
            ADD_FAILURE() << "no error";
        } catch (const fw::EReadError& e) {
            EXPECT_EQ(e.Line(), c.Line) << e.what();
            EXPECT_EQ(e.Column(), c.Column) << e.what();
            EXPECT_TRUE(e.Message().contains(QLatin1String(c.Fragment))) << e.what();
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Line %1, column %2: ").arg(c.Line).arg(c.Column)))
                << e.what();
        }
        EXPECT_EQ(form.ComponentCount(), 1);
        EXPECT_EQ(form.Components(0), existing);
        EXPECT_EQ(form.getName(), QStringLiteral("Keep"));
        EXPECT_EQ(form.ComponentState() & (fw::csReading | fw::csLoading), 0);
        EXPECT_TRUE(Log().empty()) << "Loaded ran for a form that failed";
    }
}

}  // namespace

#include "test_streaming.moc"
