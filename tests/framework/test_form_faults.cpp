// Reading a form whose components raise: from a constructor, a property writer,
// a notification or Loaded(). The form is refused with that error and leaves
// nothing behind (the sanitizer build also checks that nothing is used after
// being freed, freed twice or leaked).

#include <gtest/gtest.h>

#include <stdexcept>

#include "framework/core/ClassRegistry.h"
#include "framework/core/Component.h"
#include "framework/stream/FormReader.h"

namespace {

// Where TFaulty raises.
enum class Fault {
    None,
    Constructor,       // its constructor, once its owner holds it
    Writer,            // the writer of Value, with the framework's error
    WriterOtherError,  // the same with an error from outside the framework
    InsertNotice,      // on hearing that another component joined the owner
    EveryNotice,       // on hearing of any other component, joining or leaving
    Loaded,            // in Loaded()
};

Fault& Planned() {
    static Fault fault = Fault::None;
    return fault;
}

// Components alive, by class, to see that a refused form leaves none.
int& FaultyAlive() {
    static int n = 0;
    return n;
}
int& TailAlive() {
    static int n = 0;
    return n;
}

}  // namespace

class TFaulty : public TComponent {
    Q_OBJECT
    Q_PROPERTY(int Value READ getValue WRITE setValue)

public:
    Q_INVOKABLE explicit TFaulty(TComponent* AOwner = nullptr) : TComponent(AOwner) {
        if (Planned() == Fault::Constructor) throw fw::Exception(QStringLiteral("constructor refused"));
        ++FaultyAlive();
    }
    ~TFaulty() override { --FaultyAlive(); }

    int getValue() const { return FValue; }
    void setValue(int V) {
        if (Planned() == Fault::Writer) throw fw::Exception(QStringLiteral("writer refused"));
        if (Planned() == Fault::WriterOtherError) throw std::runtime_error("writer failed");
        FValue = V;
    }

    void Notification(TComponent* AComponent, TOperation Operation) override {
        TComponent::Notification(AComponent, Operation);
        if (AComponent == this) return;
        if (Planned() == Fault::EveryNotice || (Planned() == Fault::InsertNotice && Operation == TOperation::opInsert))
            throw fw::Exception(QStringLiteral("notification refused"));
    }

    void Loaded() override {
        TComponent::Loaded();
        if (Planned() == Fault::Loaded) throw fw::Exception(QStringLiteral("Loaded refused"));
    }

private:
    int FValue = 0;
};

// A plain component read after the faulty one.
class TTail : public TComponent {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TTail(TComponent* AOwner = nullptr) : TComponent(AOwner) { ++TailAlive(); }
    ~TTail() override { --TailAlive(); }
};

namespace {

class FormFaultTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { fw::RegisterClasses<TFaulty, TTail>(); }
    void TearDown() override { Planned() = Fault::None; }
};

const char* const kForm = R"(object Root: TComponent
  object Faulty: TFaulty
    Value = 7
  end
  object Tail: TTail
  end
  object Tail2: TTail
  end
end
)";

TEST_F(FormFaultTest, AComponentThatRaisesAnywhereRefusesTheFormAndLeavesNothing) {
    struct Case {
        Fault Where;
        const char* Message;  // the whole message of the error passed on
    };
    const Case cases[] = {
        {Fault::Constructor, "constructor refused"},
        {Fault::Writer, "Line 3, column 13: Error setting 'Value': writer refused"},
        {Fault::WriterOtherError, "writer failed"},
        {Fault::InsertNotice, "notification refused"},
        {Fault::EveryNotice, "notification refused"},
        {Fault::Loaded, "Loaded refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Message);
        Planned() = c.Where;
        {
            TComponent root;
            root.setName(QStringLiteral("Keep"));
            auto* existing = new TComponent(&root);
            existing->setName(QStringLiteral("Existing"));
            try {
                fw::ReadForm(&root, QString::fromLatin1(kForm));
                ADD_FAILURE() << "the form was read";
            } catch (const std::exception& e) {
                EXPECT_STREQ(e.what(), c.Message);
            }
            EXPECT_EQ(root.ComponentCount(), 1);
            EXPECT_EQ(root.FindComponent(QStringLiteral("Existing")), existing);
            EXPECT_EQ(root.getName(), QStringLiteral("Keep"));
            EXPECT_EQ(root.ComponentState() & (fw::csReading | fw::csLoading), 0);
            EXPECT_EQ(FaultyAlive(), 0);
            EXPECT_EQ(TailAlive(), 0);
            Planned() = Fault::None;  // the root's own end raises nothing
        }
    }
}

TEST_F(FormFaultTest, AComponentRefusedByItsOwnersListenersIsNotKept) {
    TComponent owner;
    auto* faulty = new TFaulty(&owner);
    Planned() = Fault::InsertNotice;
    // The root of a form joins its owner before it is read.
    EXPECT_THROW(fw::ReadComponent(QStringLiteral("object Root: TTail\nend\n"), &owner), fw::Exception);
    EXPECT_THROW(new TTail(&owner), fw::Exception);
    EXPECT_EQ(TailAlive(), 0);
    ASSERT_EQ(owner.ComponentCount(), 1);
    EXPECT_EQ(owner.Components(0), faulty);

    // A listener that raises on every notice cannot stop a component from leaving.
    Planned() = Fault::None;
    auto* tail = new TTail(&owner);
    Planned() = Fault::EveryNotice;
    EXPECT_THROW(owner.RemoveComponent(tail), fw::Exception);
    EXPECT_EQ(tail->getOwner(), nullptr);
    EXPECT_EQ(owner.ComponentCount(), 1);
    delete tail;
    Planned() = Fault::None;
}

}  // namespace

#include "test_form_faults.moc"
