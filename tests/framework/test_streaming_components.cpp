// The pieces stored forms are made of: component names and notifications,
// string lists and collections.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "framework/controls/Controls.h"
#include "framework/core/ClassRegistry.h"
#include "framework/core/Classes.h"
#include "framework/core/Component.h"

namespace {
// One log shared by the whole process, built on first use. Entries outlive the test that wrote
// them, so a test clears the log right before the step it wants to observe.
std::vector<QString>& Log() {
    static std::vector<QString> log;
    return log;
}
QString Op(TOperation Operation) {
    return Operation == TOperation::opInsert ? QStringLiteral("insert") : QStringLiteral("remove");
}
}  // namespace

// Logs every notification it receives.
class TListener : public TComponent {
    Q_OBJECT
public:
    // The base constructor joins AOwner before the body sets the name, so the owner takes the
    // component in while it is still unnamed. A clashing name therefore throws from setName, not
    // from the join.
    explicit TListener(TComponent* AOwner = nullptr, const QString& Name = QString()) : TComponent(AOwner) {
        setName(Name);
    }
    // Logs before calling the base, so whatever the base call sets off appears after this line.
    // AComponent's name is read at that moment, which means a component being destroyed must still
    // have its name when it announces its removal.
    void Notification(TComponent* AComponent, TOperation Operation) override {
        Log().push_back(getName() + u' ' + Op(Operation) + u' ' + AComponent->getName());
        TComponent::Notification(AComponent, Operation);
    }
};

// Overrides Notification out of public reach.
class TGuardedListener : public TComponent {
    Q_OBJECT
public:
    using TComponent::TComponent;

protected:
    // The override is protected, yet a call through a TComponent pointer still reaches it, since
    // access is checked against the static type. Detection of listeners has to count this class
    // too.
    void Notification(TComponent* AComponent, TOperation Operation) override {
        TComponent::Notification(AComponent, Operation);
    }
};

// Has no Notification of its own; it inherits the one in TListener and must still count as a
// listener.
class TListenerChild : public TListener {
    Q_OBJECT
public:
    using TListener::TListener;
};

// A control that logs what it hears.
class TListeningControl : public TControl {
    Q_OBJECT
public:
    TListeningControl(TComponent* AOwner, const QString& Name) : TControl(AOwner) { setName(Name); }
    void Notification(TComponent* AComponent, TOperation Operation) override {
        Log().push_back(getName() + u' ' + Op(Operation) + u' ' + AComponent->getName());
        TControl::Notification(AComponent, Operation);
    }
};

// Keeps the base Notification, so an instance made through the registry is passed over by
// broadcasts until it owns something.
class TPlain : public TComponent {
    Q_OBJECT
public:
    using TComponent::TComponent;
};

class TNamedItem : public TCollectionItem {
    Q_OBJECT
    Q_PROPERTY(QString Text READ getText WRITE setText)
    Q_PROPERTY(int Size READ getSize WRITE setSize)

public:
    QString getText() const { return FText; }
    // FText is stored before Changed runs because the collection's Update reads the text back.
    // Passing false reports this one item, not the whole collection. There is no comparison with
    // the old value, so setting the same text again reports again.
    void setText(const QString& V) {
        FText = V;
        Changed(false);
    }
    int getSize() const { return FSize; }
    // Unlike setText, this does not call Changed, so a new size leaves no entry in Updates.
    void setSize(int V) { FSize = V; }

private:
    QString FText;
    int FSize = 0;
};

// Records every Update call: the item's text, or "*" for the whole collection.
class TRecordingCollection : public TCollection {
    Q_OBJECT
public:
    // The factory handed to the base makes every item a TNamedItem. The unchecked casts in Item
    // and Update rest on that.
    explicit TRecordingCollection(TPersistent* Owner = nullptr) : TCollection(FactoryOf<TNamedItem>(), Owner) {}
    std::vector<QString> Updates;
    TNamedItem* Item(int I) const { return static_cast<TNamedItem*>(Items(I)); }

protected:
    // A null Item means the collection as a whole changed, as after Add or at the end of an update
    // block; otherwise only that item did.
    void Update(TCollectionItem* Item) override {
        Updates.push_back(Item ? static_cast<TNamedItem*>(Item)->getText() : QStringLiteral("*"));
    }
};

namespace {

// The initializer runs the registration during static initialization, so Create can find these
// classes by name once the tests run.
const bool registered = [] {
    fw::RegisterClasses<TListener, TGuardedListener, TListenerChild, TPlain>();
    return true;
}();

// Builds the component through the registry, as a form reader would by class name. The lookup
// result is dereferenced without a check, so ClassName must be one of the classes registered
// above.
TComponent* Create(const char* ClassName, TComponent* Owner) {
    return (*fw::FindClassFactory(QLatin1String(ClassName)))(Owner);
}

// ---------------------------------------------------------------- components

TEST(ComponentNames, FollowTheNamingRules) {
    struct Case {
        const char* Name;
        bool Accepted;
    };
    const std::vector<Case> cases = {
        {"Edit1", true}, {"_x9", true},  {"", true},    {"1abc", false},
        {"a b", false},  {"a.b", false}, {"男", false}, {"BUTTON1", false},  // taken by Button1, case ignored
    };
    for (const Case& c : cases) {
        // Each case gets a new form, so no rename carries over. The form is declared first and
        // thus destroyed last: the two stack components leave it before it would free what it
        // still owns.
        TComponent form;
        TComponent button(&form);
        button.setName(QStringLiteral("Button1"));
        TComponent other(&form);
        other.setName(QStringLiteral("Other"));
        if (c.Accepted) {
            EXPECT_NO_THROW(other.setName(QString::fromUtf8(c.Name))) << c.Name;
            EXPECT_EQ(other.getName(), QString::fromUtf8(c.Name));
            EXPECT_EQ(form.FindComponent(QStringLiteral("Other")), nullptr) << "the old name is gone";
            // The empty name is accepted but is no key for a lookup, so it is skipped. The others
            // are looked up in upper case, "Edit1" as "EDIT1", to show that the search ignores
            // case.
            if (*c.Name) {
                EXPECT_EQ(form.FindComponent(QString::fromUtf8(c.Name).toUpper()), &other);
            }
        } else {
            EXPECT_THROW(other.setName(QString::fromUtf8(c.Name)), fw::EComponentError) << c.Name;
            EXPECT_EQ(other.getName(), QStringLiteral("Other"));
            EXPECT_EQ(form.FindComponent(QStringLiteral("other")), &other);
        }
    }
    // A component may change the letter case of its own name; unnamed siblings do not clash.
    TComponent form;
    TComponent button(&form), unnamed1(&form), unnamed2(&form);
    button.setName(QStringLiteral("Button1"));
    // The new name equals the old one when case is ignored, so the check for duplicates must leave
    // out the component being renamed.
    EXPECT_NO_THROW(button.setName(QStringLiteral("BUTTON1")));
    EXPECT_EQ(form.FindComponent(QStringLiteral("button1")), &button);
    // Joining an owner that already has the name is refused too.
    TComponent stray;
    // Without an owner there are no siblings to clash with, so the name is accepted here and the
    // conflict only shows on joining the form.
    stray.setName(QStringLiteral("button1"));
    EXPECT_THROW(form.InsertComponent(&stray), fw::EComponentError);
    EXPECT_EQ(stray.getOwner(), nullptr);
}

TEST(ComponentNotifications, ReachTheOwnerThenEveryOwnedComponentLastFirst) {
    // Members are initialized in declaration order, so L1 joins F before L2, and broadcasts name
    // L2 first. F and G own the listeners behind the raw pointers. L3 sits under a separate owner
    // and hears of F's components only if it asks.
    struct Fixture {
        TListener F{nullptr, QStringLiteral("F")};
        TListener* L1 = new TListener(&F, QStringLiteral("L1"));
        TListener* L2 = new TListener(&F, QStringLiteral("L2"));
        TListener G{nullptr, QStringLiteral("G")};
        TListener* L3 = new TListener(&G, QStringLiteral("L3"));
    };
    struct Case {
        const char* Label;
        std::function<void(Fixture&)> Act;
        std::vector<QString> Expected;
    };
    auto makeX = [] {
        auto* x = new TComponent();
        x->setName(QStringLiteral("X"));
        return x;
    };
    auto makeX2 = [] {
        auto* y = new TComponent();
        y->setName(QStringLiteral("Y"));
        return y;
    };
    const std::vector<Case> cases = {
        {"insert", [&](Fixture& f) { f.F.InsertComponent(makeX()); }, {"F insert X", "L2 insert X", "L1 insert X"}},
        {"remove",
         [](Fixture& f) {
             // RemoveComponent detaches L1 without destroying it, so F will no longer free it. The
             // unique_ptr does so when the lambda ends, after the removal. L1 is still told of its
             // own removal.
             std::unique_ptr<TComponent> gone(f.L1);
             f.F.RemoveComponent(f.L1);
         },
         {"F remove L1", "L2 remove L1", "L1 remove L1"}},
        {"destroy an owned component",
         [&](Fixture& f) {
             TComponent* x = makeX();
             f.F.InsertComponent(x);
             Log().clear();
             delete x;
         },
         {"F remove X", "L2 remove X", "L1 remove X"}},
        {"free notification across owners",
         [&](Fixture& f) {
             TComponent* x = makeX();
             f.F.InsertComponent(x);
             // L3 belongs to G, so only this request lets it hear of x. Its line comes first: free
             // notifications go out before x leaves its owner.
             f.L3->FreeNotification(x);
             Log().clear();
             delete x;
         },
         {"L3 remove X", "F remove X", "L2 remove X", "L1 remove X"}},
        {"a component that skips broadcasts still passes them to what it owns",
         [&](Fixture& f) {
             // Q joins F after L2, so the broadcast comes to it before L2. Q logs nothing itself,
             // but L4 beneath it does, which puts L4 between F and L2.
             TComponent* quiet = Create("TPlain", &f.F);
             quiet->setName(QStringLiteral("Q"));
             new TListener(quiet, QStringLiteral("L4"));
             Log().clear();
             f.F.InsertComponent(makeX());
         },
         {"F insert X", "L4 insert X", "L2 insert X", "L1 insert X"}},
        {"controls hear of removals only, so adding to a form of many controls stays linear",
         [&](Fixture& f) {
             // C joins last and so would be told right after F. It is missing from the insert
             // lines although it overrides Notification, and takes that place in the remove lines.
             new TListeningControl(&f.F, QStringLiteral("C"));
             Log().clear();
             TComponent* x = makeX();
             f.F.InsertComponent(x);
             delete x;
         },
         {"F insert X", "L2 insert X", "L1 insert X", "F remove X", "C remove X", "L2 remove X", "L1 remove X"}},
        {"a component can hear of removals only",
         [&](Fixture& f) {
             // With inserts switched off, L1 misses X; switched on again, it hears of Y. The
             // removal of X reaches it either way. Y stays with F, which frees it along with the
             // fixture.
             f.L1->SetInsertNotifications(false);
             TComponent* x = makeX();
             f.F.InsertComponent(x);
             f.L1->SetInsertNotifications(true);
             f.F.InsertComponent(makeX2());
             delete x;
         },
         {"F insert X", "L2 insert X", "F insert Y", "L2 insert Y", "L1 insert Y", "F remove X", "L2 remove X",
          "L1 remove X"}},
        {"destroying the owner tells only those that asked",
         [](Fixture& f) {
             // F and L2 stay silent while F destroys its components; L3 alone is told, and only
             // about L1. The fixture's L1 and L2 pointers dangle afterwards and must not be used.
             f.L3->FreeNotification(f.L1);
             f.F.DestroyComponents();
         },
         {"L3 remove L1"}},
    };
    for (const Case& c : cases) {
        Fixture f;
        // Drops whatever building the fixture logged. The comparison below runs while the fixture
        // is still alive, so its teardown does not count either.
        Log().clear();
        c.Act(f);
        EXPECT_EQ(Log(), c.Expected) << c.Label;
    }
}

TEST(ComponentNotifications, RegisteredClassesThatKeepTheBaseNotificationSkipBroadcasts) {
    const std::vector<std::pair<const char*, bool>> cases = {
        {"TListener", true}, {"TGuardedListener", true}, {"TListenerChild", true}, {"TPlain", false}};
    for (const auto& [name, listens] : cases) {
        TComponent form;
        TComponent* c = Create(name, &form);
        EXPECT_EQ(c->IsNotificationListener(), listens) << name;
        // Owning a child turns even TPlain into a listener, because a broadcast has to pass
        // through it to reach that child. The new component is freed by c, and c by the form.
        new TComponent(c);
        EXPECT_TRUE(c->IsNotificationListener()) << name << " owning a component";
    }
}

// ---------------------------------------------------------------- string lists

TEST(StringList, EditsAndSearches) {
    TStringList list;
    list.Add(QStringLiteral("one"));
    list.Add(QStringLiteral("three"));
    list.Insert(1, QStringLiteral("two"));
    // The list's own address merely serves as a handy object pointer to store and find again.
    list.AddObject(QStringLiteral("four"), &list);
    EXPECT_EQ(list.getStrings(), (QStringList{"one", "two", "three", "four"}));
    EXPECT_EQ(list.IndexOf(QStringLiteral("THREE")), 2);
    EXPECT_EQ(list.IndexOf(QStringLiteral("five")), -1);
    EXPECT_EQ(list.IndexOfObject(&list), 3);
    // The string is taken out and put back at index 3, so "four" and its object slip from index 3
    // to 2.
    list.Move(0, 3);
    EXPECT_EQ(list.getStrings(), (QStringList{"two", "three", "four", "one"}));
    EXPECT_EQ(list.Objects(2), &list) << "the object moves with its string";
    list.Exchange(0, 1);
    list.Delete(3);
    EXPECT_EQ(list.getStrings(), (QStringList{"three", "two", "four"}));
    list.SetValue(QStringLiteral("Key"), QStringLiteral("v1"));
    // Names match without regard to case, so this replaces the line written as "Key" instead of
    // adding a fifth one.
    list.SetValue(QStringLiteral("key"), QStringLiteral("v2"));
    EXPECT_EQ(list.Values(QStringLiteral("KEY")), QStringLiteral("v2"));
    EXPECT_EQ(list.Names(3), QStringLiteral("key")) << "the line takes the name as last given";
    // A null value removes the whole line, taking the count from 4 back to 3.
    list.SetValue(QStringLiteral("Key"), QString());
    EXPECT_EQ(list.Count(), 3);

    // These are the nearest invalid indexes on either side of a list of three.
    for (int bad : {-1, 3}) {
        EXPECT_THROW(list.Strings(bad), fw::ERangeError);
        EXPECT_THROW(list.Delete(bad), fw::ERangeError);
    }
    EXPECT_THROW(list.Insert(5, QStringLiteral("x")), fw::ERangeError);
}

TEST(StringList, TextAndCommaTextForms) {
    struct Case {
        QStringList Strings;
        QString Text;
        QString CommaText;
    };
    // In Text every string ends with a line feed, the last included, so the empty third string
    // shows as one extra "\n". CommaText quotes strings holding spaces, commas or quotes, doubles
    // inner quotes, and writes an empty string as "" so that it survives the way back.
    const std::vector<Case> cases = {
        {{}, QString(), QString()},
        {{"a", "b c", ""}, QStringLiteral("a\nb c\n\n"), QStringLiteral("a,\"b c\",\"\"")},
        {{"say \"hi\"", "x,y"}, QStringLiteral("say \"hi\"\nx,y\n"), QStringLiteral("\"say \"\"hi\"\"\",\"x,y\"")},
    };
    for (const Case& c : cases) {
        TStringList list;
        list.setStrings(c.Strings);
        EXPECT_EQ(list.getText(), c.Text);
        EXPECT_EQ(list.getCommaText(), c.CommaText);
        TStringList back;
        back.setText(c.Text);
        EXPECT_EQ(back.getStrings(), c.Strings) << c.Text.toStdString();
        back.setCommaText(c.CommaText);
        EXPECT_EQ(back.getStrings(), c.Strings) << c.CommaText.toStdString();
    }
    TStringList list;
    // All three line endings, CR LF, LF and CR, split lines, and CR LF counts as one break.
    list.setText(QStringLiteral("x\r\ny\rz"));
    EXPECT_EQ(list.getStrings(), (QStringList{"x", "y", "z"}));
    // Leading spaces are skipped and a run of spaces separates only once, but the comma at the end
    // opens a last, empty item.
    list.setCommaText(QStringLiteral(" a  b,c ,"));
    EXPECT_EQ(list.getStrings(), (QStringList{"a", "b", "c", ""}));
}

TEST(StringList, OnChangeFiresOncePerChangeOrUpdateBlock) {
    TStringList list;
    TStringList other;
    other.setStrings({"p", "q"});
    int changes = 0;
    TNotifyEvent onChange;
    onChange.Code = [&](TObject* Sender) {
        EXPECT_EQ(Sender, &list);
        ++changes;
    };
    list.setOnChange(onChange);
    // The steps share one list and run in order, each starting from what the last one left. The
    // update block turns x, y, z into y, z, 1 with two edits but a single event.
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"add", [&] { list.Add(QStringLiteral("a")); }},
        {"setStrings",
         [&] {
             list.setStrings({"x", "y", "z"});
         }},
        {"update block",
         [&] {
             list.BeginUpdate();
             list.Add(QStringLiteral("1"));
             list.Delete(0);
             list.EndUpdate();
         }},
        {"assign", [&] { list.Assign(&other); }},
        {"text", [&] { list.setText(QStringLiteral("m\nn")); }},
    };
    for (const auto& [label, step] : steps) {
        changes = 0;
        step();
        EXPECT_EQ(changes, 1) << label;
    }
    EXPECT_EQ(list.getStrings(), (QStringList{"m", "n"}));
    changes = 0;
    list.BeginUpdate();
    list.EndUpdate();
    EXPECT_EQ(changes, 0) << "an empty update block changes nothing";
}

TEST(StringList, SortedListKeepsOrder) {
    TStringList list;
    list.setStrings({"pear", "Apple", "fig"});
    list.setSorted(true);
    EXPECT_EQ(list.getStrings(), (QStringList{"Apple", "fig", "pear"}));
    EXPECT_EQ(list.Add(QStringLiteral("banana")), 1);
    EXPECT_EQ(list.IndexOf(QStringLiteral("PEAR")), 3);
    // A caller's choice of position could break the order, so Insert is refused on a sorted list
    // and the count stays at 4; Add picks the place itself.
    EXPECT_THROW(list.Insert(0, QStringLiteral("zebra")), fw::Exception);
    EXPECT_EQ(list.Count(), 4);
}

TEST(StringList, FilesRoundTripAndMissingFilesAreReported) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("lines.txt"));
    TStringList list;
    // The first line is not ASCII, so the round trip also shows that saving and loading agree on
    // the encoding.
    list.setStrings({"第一行", "second"});
    list.SaveToFile(path);
    TStringList back;
    back.LoadFromFile(path);
    EXPECT_EQ(back.getStrings(), list.getStrings());
    EXPECT_THROW(back.LoadFromFile(dir.filePath(QStringLiteral("missing.txt"))), fw::Exception);
    EXPECT_EQ(back.getStrings(), list.getStrings()) << "a failed load keeps the lines";
    EXPECT_THROW(list.SaveToFile(dir.filePath(QStringLiteral("no/such/dir.txt"))), fw::Exception);
}

// ---------------------------------------------------------------- collections

TEST(Collection, OwnsOrdersAndReportsItsItems) {
    TComponent owner;
    TRecordingCollection coll(&owner);
    EXPECT_EQ(coll.GetOwner(), &owner);
    coll.Add();
    coll.Item(0)->setText(QStringLiteral("a"));
    static_cast<TNamedItem*>(coll.Insert(0))->setText(QStringLiteral("b"));
    static_cast<TNamedItem*>(coll.Add())->setText(QStringLiteral("c"));
    // Each Add or Insert reports "*", and each setText then reports its item. Insert(0) puts "b"
    // ahead of "a", which gives the order b, a, c below.
    EXPECT_EQ(coll.Updates, (std::vector<QString>{"*", "a", "*", "b", "*", "c"}));
    auto texts = [&] {
        QStringList out;
        for (TCollectionItem* item : coll.ItemList()) out << static_cast<TNamedItem*>(item)->getText();
        return out;
    };
    EXPECT_EQ(texts(), (QStringList{"b", "a", "c"}));
    EXPECT_EQ(coll.Item(2)->getIndex(), 2);
    EXPECT_EQ(coll.Item(0)->Collection(), &coll);
    EXPECT_EQ(coll.Item(0)->GetDisplayName(), QStringLiteral("TNamedItem"));
    EXPECT_EQ(coll.Item(0)->GetOwnerPersistent(), &coll);

    coll.Item(0)->setIndex(2);  // moves "b" to the end
    EXPECT_EQ(texts(), (QStringList{"a", "c", "b"}));
    // An ID identifies an item apart from its position, so FindItemID finds it wherever it now
    // stands.
    const int idOfC = coll.Item(1)->ID();
    EXPECT_EQ(coll.FindItemID(idOfC), coll.Item(1));
    EXPECT_NE(coll.Item(0)->ID(), coll.Item(2)->ID());

    delete coll.Item(0);  // an item deleted directly leaves its collection
    EXPECT_EQ(texts(), (QStringList{"c", "b"}));
    coll.Delete(1);
    EXPECT_EQ(texts(), (QStringList{"c"}));
    EXPECT_THROW(coll.Items(1), fw::ERangeError);
    EXPECT_THROW(coll.Delete(-1), fw::ERangeError);
    EXPECT_THROW(coll.Insert(3), fw::ERangeError);

    coll.Updates.clear();
    // The count goes from 1 to 2, 0 and 1 inside the block, and nothing is reported until
    // EndUpdate.
    coll.BeginUpdate();
    coll.Add();
    coll.Clear();
    coll.Add();
    EXPECT_TRUE(coll.Updates.empty());
    coll.EndUpdate();
    EXPECT_EQ(coll.Updates, (std::vector<QString>{"*"})) << "one update for the whole block";
    EXPECT_EQ(coll.Count(), 1);
}

TEST(Collection, AssignCopiesThePublishedPropertiesOfEachItem) {
    TRecordingCollection source, dest;
    for (int i = 0; i < 3; ++i) {
        auto* item = static_cast<TNamedItem*>(source.Add());
        item->setText(QStringLiteral("t%1").arg(i));
        item->setSize(i * 10);
    }
    // Gives dest an item of its own beforehand: Assign must replace it, ending with 3 items and
    // not 4.
    dest.Add();
    dest.Updates.clear();
    dest.Assign(&source);
    ASSERT_EQ(dest.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(dest.Item(i), source.Item(i));
        EXPECT_EQ(dest.Item(i)->getText(), source.Item(i)->getText());
        EXPECT_EQ(dest.Item(i)->getSize(), source.Item(i)->getSize());
    }
    // Copying Text goes through setText, which calls Changed for each item, yet Assign as a whole
    // must report just once.
    EXPECT_EQ(dest.Updates, (std::vector<QString>{"*"}));

    // A source of the wrong kind is refused before dest loses its items, so the three copies are
    // still there.
    TStringList notACollection;
    EXPECT_THROW(dest.Assign(&notACollection), fw::EConvertError);
    EXPECT_EQ(dest.Count(), 3);
}

}  // namespace

#include "test_streaming_components.moc"
