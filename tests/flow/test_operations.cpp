// Operations: construction, the assignment operation's writers and messages,
// the event operation's triggers, their precedence and exclusivity and the
// nesting limit, running a group, decisions taken from an operation, removal
// notifications and the stored form.

#include <gtest/gtest.h>

#include <QPointer>

#include "FlowFixture.h"
#include "framework/app/Dialogs.h"
#include "framework/core/ClassRegistry.h"
#include "framework/stream/FormReader.h"
#include "framework/stream/FormWriter.h"

using namespace flowtest;
using namespace uwf;

namespace {

// A graphic control with an invokable RunMethod, as the class model's methods have.
class TFakeMethod : public TGraphicControl {
    Q_OBJECT
public:
    // Q_INVOKABLE puts the constructor into Qt's meta-object. The stored-form test needs more than
    // a C++ `new`: there the reader builds one of these from its class name in the text.
    Q_INVOKABLE explicit TFakeMethod(TComponent* AOwner = nullptr) : TGraphicControl(AOwner) {}
    // Goes up by one for each call, so a test can tell one firing from none or from two.
    int Runs = 0;
    // Being invokable, it can be called by name through the meta-object, so a caller needs no
    // knowledge of this class.
    Q_INVOKABLE void RunMethod() { ++Runs; }
};

// The form owns the variable, so a test need not delete it; the tests that do want the removal
// itself. Count 0 gives a variable that is no array. The count is written before the index, so
// that the index goes into an array that already has its size.
TVariable* NewVariable(Board& B, const QString& Name, int Count, int Index) {
    auto* v = new TVariable(B.Form.get());
    v->setName(Name);
    v->SetParent(B.Panel);
    v->set_ArrayCount(Count);
    v->set_Value_Index(Index);
    return v;
}

// T needs a constructor taking its owner. The form owns the result and the panel is merely its
// visual parent, so the returned pointer lives as long as the form unless a test deletes it first.
template <class T>
T* NewOperation(Board& B, const QString& Name) {
    auto* op = new T(B.Form.get());
    op->setName(Name);
    op->SetParent(B.Panel);
    return op;
}

}  // namespace

// The operations are built without owner or parent, so the values read here come from their
// constructors alone. No Board is made, hence the explicit EnsureApp before the first control.
TEST(Operations, Construction) {
    EnsureApp();
    TVisualOperation plain;
    TProgOperation prog;
    TEventOperation event;
    TOperationsGroup group;
    EXPECT_EQ(plain.BoundsRect(), Bounds(0, 0, 140, 50));
    EXPECT_EQ(prog.BoundsRect(), Bounds(0, 0, 140, 30));
    EXPECT_EQ(event.BoundsRect(), Bounds(0, 0, 82, 35));
    EXPECT_EQ(group.BoundsRect(), Bounds(0, 0, 100, 40));
    EXPECT_TRUE(plain.getVisible() && prog.getVisible() && event.getVisible());
    // An invalid QVariant means "no value yet", which differs from the two default values below:
    // those are valid and hold 0.
    EXPECT_FALSE(plain.get_Calc_Value().isValid());
    EXPECT_EQ(prog.get_Var_Def_Value(), QVariant(0));
    EXPECT_EQ(prog.get_Exp_Def_Value(), QVariant(0));
    // -1 stands for "no index", because 0 is already the first element of an array.
    EXPECT_EQ(prog.get_VariableIndex(), -1);
    EXPECT_EQ(prog.get_ExpressionIndex(), -1);
    EXPECT_EQ(event.get_Desc(), "NewEvent");
    EXPECT_EQ(event.get_EventScope(), asPrivate);
    // ASSERT rather than EXPECT, since the next line goes through the pointer.
    ASSERT_NE(event.get_Picture(), nullptr);
    EXPECT_TRUE(event.get_Picture()->Empty());
    EXPECT_EQ(group.get_Operations()->Count(), 0);
}

TEST(ProgOperation, BindingAVariableTakesItsCurrentIndex) {
    Board b;
    auto* op = NewOperation<TProgOperation>(b, "Assign1");
    struct Case {
        int count;
        int index;
        int expected;
    };
    // A variable without elements gives -1 even though its own index reads 0. One with three
    // elements standing at 2 gives 2, and one with two elements standing at 0 gives 0, so an index
    // of 0 is not mistaken for none.
    for (const Case& c : {Case{0, 0, -1}, Case{3, 2, 2}, Case{2, 0, 0}}) {
        TVariable* v = NewVariable(b, "V", c.count, c.index);
        op->set_Variable(v);
        op->set_Expression(v);
        EXPECT_EQ(op->get_VariableIndex(), c.expected) << c.count;
        EXPECT_EQ(op->get_ExpressionIndex(), c.expected) << c.count;
        op->set_Variable(nullptr);
        op->set_Expression(nullptr);
        EXPECT_EQ(op->get_VariableIndex(), -1);
        EXPECT_EQ(op->get_ExpressionIndex(), -1);
        // Both references were set to null above, so nothing points at v any more, and its name
        // "V" is free for the next pass.
        delete v;
    }
}

TEST(ProgOperation, IndexWritersRefuseIndexesBeyondTheVariable) {
    Board b;
    auto* op = NewOperation<TProgOperation>(b, "Assign1");
    TVariable* v = NewVariable(b, "V", 2, 0);
    // One row for each half of the assignment: the property to write, the message expected on
    // refusal, and the setter that binds a variable to that half, kept as a member pointer so that
    // both run through the same steps.
    struct Side {
        const char* property;
        const char* message;
        void (TProgOperation::*bind)(TVariable*);
    };
    for (const Side& s :
         {Side{"_VariableIndex", "Error !! _VariableIndex Out Of Range!!", &TProgOperation::set_Variable},
          Side{"_ExpressionIndex", "Error !! _ExpressionIndex Out Of Range!!", &TProgOperation::set_Expression}}) {
        SCOPED_TRACE(s.property);
        // Without a variable every index is taken.
        op->setProperty(s.property, 7);
        EXPECT_EQ(op->property(s.property).toInt(), 7);
        (op->*s.bind)(v);
        struct Write {
            int value;
            int after;
            bool refused;
        };
        // The writes build on each other, so their order matters. The variable has two elements: 1
        // is taken; 2 equals the count and is refused, leaving 1; -5 is taken, as nothing is
        // refused below zero; 9 is refused and leaves -5.
        for (const Write& w : {Write{1, 1, false}, Write{2, 1, true}, Write{-5, -5, false}, Write{9, -5, true}}) {
            // A new script for each write starts with an empty list of asks, so the count checked
            // below belongs to this write alone.
            fw::ScriptedDialogs dialogs;
            op->setProperty(s.property, w.value);
            EXPECT_EQ(op->property(s.property).toInt(), w.after) << w.value;
            // Stops the test when the count is wrong, because Asks()[0] is read next.
            ASSERT_EQ(dialogs->Asks().size(), w.refused ? 1u : 0u) << w.value;
            if (w.refused) {
                EXPECT_EQ(dialogs->Asks()[0].Kind, "ShowMessage");
                EXPECT_EQ(dialogs->Asks()[0].Text, s.message);
            }
        }
    }
}

// The two variables hold different texts, so a copy in either direction would show up in the
// checks after the execution.
TEST(ProgOperation, ExecutingChangesNothingAndRemovalClearsTheVariables) {
    Board b;
    auto* op = NewOperation<TProgOperation>(b, "Assign1");
    TVariable* target = NewVariable(b, "Target", 0, 0);
    TVariable* source = NewVariable(b, "Source", 0, 0);
    target->set_Value("t");
    source->set_Value("s");
    op->set_Variable(target);
    op->set_Expression(source);
    // _Execute works like a push button: writing true runs the operation, and the property reads
    // false again afterwards.
    op->setProperty("_Execute", true);
    EXPECT_FALSE(op->property("_Execute").toBool());
    EXPECT_EQ(target->get_Value(), "t");
    EXPECT_EQ(source->get_Value(), "s");
    // One of the two goes first, to show that a removal clears the reference to the removed
    // variable and leaves the other one standing.
    delete target;
    EXPECT_EQ(op->get_Variable(), nullptr);
    EXPECT_EQ(op->get_Expression(), source);
    // A variable of another form is watched too.
    TForm other;
    // Its owner is the other form, so the operation cannot rely on its own form to tell it of the
    // removal.
    auto* foreign = new TVariable(&other);
    op->set_Variable(foreign);
    delete foreign;
    EXPECT_EQ(op->get_Variable(), nullptr);
    delete source;
    EXPECT_EQ(op->get_Expression(), nullptr);
}

TEST(ProgOperation, StoredFormKeepsItsIndexesAndDefaultValues) {
    Board b;
    TVariable* v = NewVariable(b, "V", 3, 2);
    TVariable* w = NewVariable(b, "W", 0, 0);
    auto* op = NewOperation<TProgOperation>(b, "Assign1");
    // Binding takes the variable's current index, 2, and the next line then sets 0. The other way
    // round, the binding would overwrite the 0 and the test could not tell a stored index from a
    // current one.
    op->set_Variable(v);
    op->set_VariableIndex(0);
    op->set_Expression(w);
    op->set_Var_Def_Value(QStringLiteral("x"));
    op->set_Exp_Def_Value(2.5);
    const QString text = fw::WriteForm(b.Form.get());
    TForm copy;
    fw::ReadForm(&copy, text);
    auto* read = qobject_cast<TProgOperation*>(copy.FindComponent("Assign1"));
    // qobject_cast gives null both for a missing component and for one of another class, so this
    // covers both before the pointer is used.
    ASSERT_NE(read, nullptr);
    // Compared with the copy's own component: the reference has to lead to the variable of the
    // form just read, not to the one it was written from.
    EXPECT_EQ(read->get_Variable(), copy.FindComponent("V"));
    EXPECT_EQ(read->get_VariableIndex(), 0);  // the stored index, not the variable's current 2
    EXPECT_EQ(read->get_Expression(), copy.FindComponent("W"));
    EXPECT_EQ(read->get_ExpressionIndex(), -1);
    EXPECT_EQ(read->get_Var_Def_Value(), QVariant(QStringLiteral("x")));
    EXPECT_EQ(read->get_Exp_Def_Value().toDouble(), 2.5);
}

// Each trigger setter clears the other two kinds, so the last one written wins. The steps go from
// flow to method to event and back to flow, and after each the trigger given up must read null.
TEST(EventOperation, OneTriggerAtATimeAndNeverItself) {
    Board b;
    auto* op = NewOperation<TEventOperation>(b, "Event1");
    auto* other = NewOperation<TEventOperation>(b, "Event2");
    auto* flow = b.Node("A");
    auto* method = new TFakeMethod(b.Form.get());
    op->set_TriggerFlow(flow);
    op->set_TriggerMethod(method);
    EXPECT_EQ(op->get_TriggerFlow(), nullptr);
    EXPECT_EQ(op->get_TriggerMethod(), method);
    op->set_TriggerEvent(other);
    EXPECT_EQ(op->get_TriggerMethod(), nullptr);
    EXPECT_EQ(op->get_TriggerEvent(), other);
    op->set_TriggerEvent(op);  // itself: ignored
    EXPECT_EQ(op->get_TriggerEvent(), other);
    op->set_TriggerFlow(flow);
    EXPECT_EQ(op->get_TriggerEvent(), nullptr);
    EXPECT_EQ(op->get_TriggerFlow(), flow);
    // Only a method takes the method's place.
    EXPECT_THROW(op->set_TriggerMethod(b.Node("NotAMethod")), fw::Exception);
    // The refused write must leave the flow in place, so the check of the new method has to come
    // before the old trigger is cleared.
    EXPECT_EQ(op->get_TriggerFlow(), flow);
}

TEST(EventOperation, ExecuteFiresTheTriggerThatIsSet) {
    Board b;
    auto* op = NewOperation<TEventOperation>(b, "Event1");
    auto* next = NewOperation<TEventOperation>(b, "Event2");
    auto* flow = b.Node("A");
    b.RecordEvents(flow);
    auto* method = new TFakeMethod(b.Form.get());
    next->set_TriggerMethod(method);

    op->SetDesigning(true);  // also in the form designer
    op->set_TriggerFlow(flow);
    op->setProperty("_Execute", true);
    EXPECT_FALSE(op->property("_Execute").toBool());
    // These four entries are one full run of the node's events; the count at the end of the test
    // relies on them.
    EXPECT_EQ(b.Record, Log({"A.before", "A.focus", "A.after", "A.finally"}));
    // Setting the event drops the flow, so this run goes from op to next and from there to the
    // method, giving Runs 1. The method set directly on op below then gives 2.
    op->set_TriggerEvent(next);
    op->Execute();
    EXPECT_EQ(method->Runs, 1);
    op->set_TriggerMethod(method);
    op->Execute();
    EXPECT_EQ(method->Runs, 2);
    // A plain node as the flow does nothing.
    auto* plain = new TWorkFlow(b.Form.get());
    op->set_TriggerFlow(plain);
    op->Execute();
    // Still the four entries of the first run: neither the later triggers nor the plain node made
    // flow A run again.
    EXPECT_EQ(b.Record.size(), 4u);
}

TEST(EventOperation, RemovalClearsEveryTrigger) {
    Board b;
    auto* op = NewOperation<TEventOperation>(b, "Event1");
    struct Case {
        const char* name;
        // Called inside the loop, so each target is made just before it is bound and deleted, and
        // no pass sees the target of another.
        std::function<TComponent*()> make;
    };
    TForm other;
    for (const Case& c :
         {Case{"flow", [&] { return static_cast<TComponent*>(b.Node("A")); }},
          Case{"event", [&] { return static_cast<TComponent*>(NewOperation<TEventOperation>(b, "E")); }},
          Case{"method", [&] { return static_cast<TComponent*>(new TFakeMethod(b.Form.get())); }},
          Case{"flow of another form", [&] { return static_cast<TComponent*>(new TWorkFlowOBJ(&other)); }}}) {
        SCOPED_TRACE(c.name);
        TComponent* target = c.make();
        // The target decides which setter is called: the casts that do not fit give null and are
        // skipped. A TWorkFlowOBJ is also a TWorkFlow, so both flow cases come through here.
        if (auto* flow = qobject_cast<TWorkFlow*>(target)) op->set_TriggerFlow(flow);
        if (auto* event = qobject_cast<TEventOperation*>(target)) op->set_TriggerEvent(event);
        if (auto* method = qobject_cast<TFakeMethod*>(target)) op->set_TriggerMethod(method);
        delete target;
        EXPECT_EQ(op->get_TriggerFlow(), nullptr);
        EXPECT_EQ(op->get_TriggerEvent(), nullptr);
        EXPECT_EQ(op->get_TriggerMethod(), nullptr);
        // Would go through a dangling pointer if the removal had not reached the operation.
        op->Execute();  // nothing left to fire
    }
}

TEST(EventOperation, OperationsFiringEachOtherStopAtTheNestingLimit) {
    Board b;
    auto* first = NewOperation<TEventOperation>(b, "Event1");
    auto* second = NewOperation<TEventOperation>(b, "Event2");
    // The two form a ring, so without a limit Execute would call itself until the stack ran out.
    first->set_TriggerEvent(second);
    second->set_TriggerEvent(first);
    try {
        first->Execute();
        // Reached when Execute returns normally. ADD_FAILURE records the failure without throwing,
        // so the handler below does not swallow it.
        ADD_FAILURE() << "no error";
    } catch (const fw::Exception& e) {
        EXPECT_TRUE(e.Message().contains(QString::number(MaxEventNesting))) << e.Message().toStdString();
    }
    // The count is back to zero: a chain just below the limit runs.
    second->set_TriggerEvent(nullptr);
    // The chain is now first, then second, which fires nothing. Had the exception left the nesting
    // count raised, this run would fail as well.
    EXPECT_NO_THROW(first->Execute());

    // In a flow the limit is an error of the object's work like any other.
    second->set_TriggerEvent(first);
    auto* a = b.Node("A");
    auto* c = b.Node("C");
    b.RecordEvents(c);
    a->set_Operation_Focus(first);
    // With the stop switched off, the error is kept in LastErrorMsg and the flow goes on to C;
    // otherwise C's events could not serve as proof below.
    a->set_Stop_flow_if_except(false);
    Board::Chain({a, c});
    a->RunFlow(true);
    EXPECT_TRUE(a->LastErrorMsg().contains(QString::number(MaxEventNesting)));
    // Events are recorded for C alone, so its "before" comes first although A ran ahead of it.
    EXPECT_EQ(b.Record.front(), "C.before");

    // A flow that fires itself through its own work ends at a limit too.
    auto* lone = new TWorkFlowOBJ(b.Form.get());
    lone->set_Operation_Focus(first);
    // Replaces the trigger on second, so the ring now leads from lone to first and back to lone.
    // Either the flow or the event may reach its limit first, so the check below asks for some
    // message and not for a certain text.
    first->set_TriggerFlow(lone);
    lone->RunFlow(true);
    EXPECT_FALSE(lone->LastErrorMsg().isEmpty());
}

TEST(OperationsGroup, RunsTheNamedOperationsInOrder) {
    Board b;
    auto* first = b.Operation("first");
    auto* second = b.Operation("second");
    first->set_Calc_Value(1);
    second->set_Calc_Value(QStringLiteral("two"));
    NewVariable(b, "Var1", 0, 0);
    auto* group = NewOperation<TOperationsGroup>(b, "Group1");
    // A preset that the first case must find untouched; the later cases overwrite it, so that case
    // has to stay first.
    group->set_Calcvalue(QStringLiteral("before"));
    struct Case {
        QStringList lines;
        Log ran;
        QVariant value;
    };
    // The group's value is that of the last operation that ran. In the second row "missing" names
    // nothing and Var1 is no operation, so second and first run and the value is first's 1. In the
    // third the group's own name is skipped rather than run again, and second's "two" remains.
    const Case cases[] = {
        {{}, {}, QStringLiteral("before")},                                // empty list: unchanged
        {{"second", "missing", "FIRST", "Var1"}, {"second", "first"}, 1},  // names letter case aside
        {{"first", "Group1", "second", "nobody"}, {"first", "second"}, QStringLiteral("two")},
        {{"Var1", "missing"}, {}, QVariant()},  // nothing executed: empty
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.join(',').toStdString());
        b.Record.clear();
        TStringList lines;
        lines.setStrings(c.lines);
        group->set_Operations(&lines);
        group->RunOperations();
        EXPECT_EQ(b.Record, c.ran);
        EXPECT_EQ(group->get_Calcvalue(), c.value);
    }
    // An error ends the run at once.
    first->Action = [] { throw fw::Exception("boom"); };
    TStringList lines;
    lines.setStrings({"first", "second"});
    group->set_Operations(&lines);
    b.Record.clear();
    EXPECT_THROW(group->RunOperations(), fw::Exception);
    // "first" is logged although its action threw, so the fixture records the name before it runs
    // the action; "second" is missing because the run ended there.
    EXPECT_EQ(b.Record, Log({"first"}));
}

TEST(Operations, DecisionsFromARealOperationsValue) {
    struct Case {
        const char* name;
        QVariant value;
        const char* branch;  // null: the conversion error leaves the run
    };
    // The elements are {0, 1} and {1, 1}. The first alone is 0, so reaching the False branch
    // proves that this one was read.
    const QVariantList nested{QVariant(QVariantList{0, 1}), QVariant(QVariantList{1, 1})};
    for (const Case& c :
         {Case{"two-dimensional array: its first element", nested, "F"},
          Case{"text list", QStringList{"true", "false"}, "T"}, Case{"empty array", QVariantList{}, nullptr}}) {
        // A new board for each value, so no link or state left by an earlier run can decide the
        // branch.
        Board b;
        auto* d = b.Node("D", wfDecision);
        auto* t = b.Node("T");
        auto* f = b.Node("F");
        d->set_workflow_True(t);
        d->set_workflow_False(f);
        auto* op = NewOperation<TProgOperation>(b, "Cond");
        op->set_Calc_Value(c.value);
        d->set_Condition_Operation(op);
        if (!c.branch) {
            EXPECT_THROW(d->RunFlow(true), fw::EVariantError) << c.name;
            continue;
        }
        d->RunFlow(true);
        EXPECT_EQ(d->get_Condition_state(), QString(c.branch) == "T") << c.name;
        // The run sets the previous object of the node it goes to, so finding d there shows which
        // branch was taken and not just how the condition came out.
        EXPECT_EQ(qobject_cast<TWorkFlowOBJ*>(QString(c.branch) == "T" ? t : f)->get_workflow_Prev(), d) << c.name;
    }
}

// One flow object holds a variable, an operation and a group at the same time, and each is checked
// right after its own deletion.
TEST(Operations, RemovalClearsTheFlowObjectsReferences) {
    Board b;
    auto* d = b.Node("D", wfDecision);
    auto* v = NewVariable(b, "V", 0, 0);
    d->set_Condition_Variable(v);
    auto* op = NewOperation<TProgOperation>(b, "Op");
    auto* group = NewOperation<TOperationsGroup>(b, "Group1");
    d->set_Operation_Focus(op);
    d->set_OperationsGroup(group);
    delete v;
    EXPECT_EQ(d->get_Condition_Variable(), nullptr);
    delete op;
    EXPECT_EQ(d->get_Operation_Focus(), nullptr);
    delete group;
    EXPECT_EQ(d->get_OperationsGroup(), nullptr);
}

TEST(EventOperation, StoredFormKeepsTheTriggerScopeAndPicture) {
    Board b;
    auto* op = NewOperation<TEventOperation>(b, "Event1");
    auto* flow = b.Node("A");
    op->set_TriggerFlow(flow);
    op->set_EventScope(asPublic);
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    TPicture picture;
    picture.SetImage(image);
    op->set_Picture(&picture);
    // TFakeMethod exists in this test alone, so the class registry has to learn of it before
    // ReadForm meets its name in the text.
    fw::RegisterClasses<TFakeMethod>();
    auto* method = new TFakeMethod(b.Form.get());
    method->setName("Method1");
    // An operation holds one trigger at a time, so a second one is needed to store a method beside
    // the flow.
    NewOperation<TEventOperation>(b, "Event2")->set_TriggerMethod(method);
    const QString text = fw::WriteForm(b.Form.get());
    TForm copy;
    fw::ReadForm(&copy, text);
    auto* read = qobject_cast<TEventOperation*>(copy.FindComponent("Event1"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->get_TriggerFlow(), copy.FindComponent("A"));
    auto* second = qobject_cast<TEventOperation*>(copy.FindComponent("Event2"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->get_TriggerMethod(), copy.FindComponent("Method1"));
    EXPECT_EQ(read->get_EventScope(), asPublic);
    EXPECT_EQ(read->get_Picture()->getWidth(), 4);
    // Writing the copy must give the same text again, which also covers properties that have no
    // check of their own here.
    EXPECT_EQ(fw::WriteForm(&copy), text);
}

#include "test_operations.moc"
