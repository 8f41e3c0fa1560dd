// Running class methods: each trigger target, errors, loops, the highlight,
// and the rule of one target at a time.

#include <QTimer>
#include <vector>

#include "ClassModelFixture.h"

using classtest::Board;

namespace {

using Log = std::vector<QString>;

// An operation that logs its tag when executed and then runs Action.
class TLoggingOperation : public TEventOperation {
public:
    // Into is borrowed and must outlive the operation, since Execute writes to it each time.
    TLoggingOperation(TComponent* Owner, Log* Into) : TEventOperation(Owner), FLog(Into) {}
    std::function<void()> Action;
    void Execute() override {
        // Logged before Action runs, so the entry remains even when Action throws. The check that
        // follows is needed because calling an empty std::function throws.
        FLog->push_back(getName());
        if (Action) Action();
    }

private:
    Log* FLog;
};

struct MethodBoard : Board {
    // Shared by the handlers and operations of a test, so their entries show the order in which
    // they ran.
    Log Record;
    TVisualClass* Class1 = Class(QStringLiteral("VisualClass1"), QStringLiteral("汽車"));

    // Adds a method to Class1. The delay is set even when it is 0, so a run does not wait or
    // process events unless a test asks for it.
    TMethodOBJ* Method(const QString& Name, int Delay = 0) {
        TMethodOBJ* m = Class1->AddMethod();
        m->set_MethodName(Name);
        m->set_DelayMSecs(Delay);
        return m;
    }
    // OnRunMethod logs the method name and leaves Message.
    void Logging(TMethodOBJ* M, const QString& Message = QString()) {
        // Message is copied into the handler, as the argument may be a temporary that is gone by
        // the time the method runs. The board and M are held as plain pointers and must outlive
        // the handler.
        M->OnRunMethod.Code = [this, M, Message](TObject* Sender, QString& Msg) {
            EXPECT_EQ(Sender, M);
            Record.push_back(M->get_MethodName());
            Msg = Message;
        };
    }
};

}  // namespace

TEST(RunMethod, EachTargetRunsAndOnlyTheFirstThatApplies) {
    MethodBoard b;
    auto* flow = new TWorkFlowOBJ(b.Form.get());
    flow->setName(QStringLiteral("Flow1"));
    flow->SetParent(b.Panel);
    flow->OnFocus.Code = [&](TObject*, bool) { b.Record.push_back(QStringLiteral("flow")); };
    auto* op = new TLoggingOperation(b.Form.get(), &b.Record);
    op->setName(QStringLiteral("Event1"));
    op->SetParent(b.Panel);
    TMethodOBJ* target = b.Method(QStringLiteral("target"));
    b.Logging(target, QStringLiteral("done"));
    TMethodOBJ* m = b.Method(QStringLiteral("m"));
    b.Logging(m, QStringLiteral("own"));

    struct Case {
        std::function<void()> Set;
        Log Expected;
    };
    // The steps build on each other: all act on the same m, and each new target takes the place of
    // the one before. An expected log with a single entry also shows that m's own handler, logged
    // as "m", stayed silent once a target was set.
    const Case cases[] = {
        {[&] {}, {QStringLiteral("m")}},
        {[&] { m->set_TriggerMethod(target); }, {QStringLiteral("target")}},
        {[&] { m->set_TriggerEvent(op); }, {QStringLiteral("Event1")}},
        {[&] { m->set_TriggerFlow(flow); }, {QStringLiteral("flow")}},
    };
    for (const Case& c : cases) {
        c.Set();
        b.Record.clear();
        m->RunMethod();
        EXPECT_EQ(b.Record, c.Expected);
    }
    // The text a handler leaves is kept by the method that ran it, here the target rather than the
    // one that triggered it.
    EXPECT_EQ(target->LastMessage(), QStringLiteral("done"));
    b.Record.clear();
    // With the flow gone no earlier target comes back, so m falls back on its own handler.
    m->set_TriggerFlow(nullptr);
    m->RunMethod();
    EXPECT_EQ(m->LastMessage(), QStringLiteral("own"));
}

TEST(RunMethod, OneTargetAtATimeAndTheLinkedCount) {
    MethodBoard b;
    auto* flow = new TWorkFlowOBJ(b.Form.get());
    flow->setName(QStringLiteral("Flow1"));
    auto* op = new TLoggingOperation(b.Form.get(), &b.Record);
    op->setName(QStringLiteral("Event1"));
    TMethodOBJ* m = b.Method(QStringLiteral("m"));
    TMethodOBJ* other = b.Method(QStringLiteral("other"));

    m->set_TriggerFlow(flow);
    // The count covers methods that point to a flow or an event. Swapping one for the other keeps
    // it at 1, and a method as target brings it to 0.
    EXPECT_EQ(b.Class1->LinkedMethodCount(), 1);
    m->set_TriggerEvent(op);
    EXPECT_EQ(m->get_TriggerFlow(), nullptr);
    EXPECT_EQ(m->get_TriggerEvent(), op);
    EXPECT_EQ(b.Class1->LinkedMethodCount(), 1);
    m->set_TriggerMethod(other);
    EXPECT_EQ(m->get_TriggerEvent(), nullptr);
    EXPECT_EQ(b.Class1->LinkedMethodCount(), 0);
    // A method cannot trigger itself; the attempt is ignored and the former target stays.
    m->set_TriggerMethod(m);
    EXPECT_EQ(m->get_TriggerMethod(), other);

    other->set_TriggerEvent(op);
    EXPECT_EQ(b.Class1->LinkedMethodCount(), 1);
    // Deleting a target clears the pointer held by the method and lowers the count, so a later run
    // does not reach a destroyed object. The same holds for a method target below.
    delete op;
    EXPECT_EQ(other->get_TriggerEvent(), nullptr);
    EXPECT_EQ(b.Class1->LinkedMethodCount(), 0);
    delete other;
    EXPECT_EQ(m->get_TriggerMethod(), nullptr);
}

TEST(RunMethod, ErrorsBecomeTheLastMessageAndTheCallerGoesOn) {
    MethodBoard b;
    auto* op = new TLoggingOperation(b.Form.get(), &b.Record);
    op->setName(QStringLiteral("Event1"));
    op->Action = [] { throw fw::EConvertError(QStringLiteral("'x' is not a number")); };
    TMethodOBJ* m = b.Method(QStringLiteral("m"));
    m->set_TriggerEvent(op);
    // The exception ends in RunMethod, and its text becomes the message of the method that was
    // run, whether a target or its own handler threw it.
    EXPECT_NO_THROW(m->RunMethod());
    EXPECT_EQ(m->LastMessage(), QStringLiteral("'x' is not a number"));

    TMethodOBJ* handler = b.Method(QStringLiteral("handler"));
    handler->OnRunMethod.Code = [](TObject*, QString&) { throw fw::Exception(QStringLiteral("refused")); };
    EXPECT_NO_THROW(handler->RunMethod());
    EXPECT_EQ(handler->LastMessage(), QStringLiteral("refused"));
}

TEST(RunMethod, MethodsTriggeringEachOtherStopAtTheNestingLimit) {
    MethodBoard b;
    TMethodOBJ* a = b.Method(QStringLiteral("a"));
    TMethodOBJ* c = b.Method(QStringLiteral("c"));
    a->set_TriggerMethod(c);
    c->set_TriggerMethod(a);
    EXPECT_NO_THROW(a->RunMethod());
    // The runs alternate a, c, a, c, and the one beyond the limit gets the message. With a limit
    // of 2 the third run is refused, which is a; with 3 it is the fourth, which is c.
    const QString message = (uwf::MaxMethodNesting % 2 == 0 ? a : c)->LastMessage();
    EXPECT_TRUE(message.contains(QStringLiteral("nested"))) << message.toStdString();
    // Runs after the loop start from the top again.
    c->set_TriggerMethod(nullptr);
    b.Logging(c, QStringLiteral("ok"));
    // Works only if the nesting count went back down as the refused chain unwound; otherwise this
    // run could be refused as well.
    a->RunMethod();
    EXPECT_EQ(c->LastMessage(), QStringLiteral("ok"));
}

TEST(RunMethod, TheRowShowsItsHighlightOnlyWhileADelayedRunWaits) {
    MethodBoard b;
    TMethodOBJ* m = b.Method(QStringLiteral("m"), 5);
    m->set_MethodScope(uwf::asProtected);
    bool seenHighlighted = false;
    TColor seenColour = clBlack;
    // A timer of 0 fires as soon as events are processed, which during this run happens in the 5
    // ms wait. It therefore sees the state in the middle of the run.
    QTimer::singleShot(0, [&] {
        seenHighlighted = m->Highlighted();
        seenColour = m->HighlightColor();
    });
    m->RunMethod();
    EXPECT_TRUE(seenHighlighted);
    EXPECT_EQ(seenColour, 0xFF0080);
    // The highlight has to be gone by the time RunMethod returns, and the colour with it.
    EXPECT_FALSE(m->Highlighted());
    EXPECT_EQ(m->HighlightColor(), 0xFFFF80);

    TMethodOBJ* quick = b.Method(QStringLiteral("quick"), 0);
    bool ran = false;
    quick->OnRunMethod.Code = [&](TObject*, QString&) { ran = true; };
    bool timerFired = false;
    QTimer::singleShot(0, [&] { timerFired = true; });
    quick->RunMethod();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(timerFired);  // no wait, so no messages were processed
    // Lets the pending timer fire while timerFired still exists; left over, it could write to a
    // dead local in a later event loop.
    QCoreApplication::processEvents();
}

TEST(RunMethod, IsInvokableThroughTheMetaObjectAndRunsTheOverride) {
    MethodBoard b;
    TMethodOBJ* m = b.Method(QStringLiteral("m"));
    b.Logging(m, QStringLiteral("invoked"));
    TVisualMethod* base = m;
    // Called by name through a base pointer, and with a direct connection, so the method has
    // finished when the message is checked. The call returns false if the name is not known to the
    // meta-object.
    ASSERT_TRUE(QMetaObject::invokeMethod(base, "RunMethod", Qt::DirectConnection));
    EXPECT_EQ(m->LastMessage(), QStringLiteral("invoked"));
}

TEST(RunMethod, AnEventOperationRunsAClassMethodAsItsTrigger) {
    MethodBoard b;
    TMethodOBJ* m = b.Method(QStringLiteral("m"));
    b.Logging(m, QStringLiteral("from the event"));
    // A plain operation, because TLoggingOperation replaces Execute and would not reach the
    // trigger.
    auto* op = new TEventOperation(b.Form.get());
    op->setName(QStringLiteral("Event1"));
    op->set_TriggerMethod(m);
    op->Execute();
    EXPECT_EQ(b.Record, (Log{QStringLiteral("m")}));
    EXPECT_EQ(m->LastMessage(), QStringLiteral("from the event"));
}
