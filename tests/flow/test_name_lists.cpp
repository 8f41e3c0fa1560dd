// The editors' name lists, the lookup of an owned component by name and the
// typed lookups that turn a chosen name back into a component.

#include <gtest/gtest.h>

#include "FlowFixture.h"

using namespace flowtest;
using namespace uwf;

namespace {

// Classes one and two steps below the listed ones.
class TMyFlowOBJ : public TWorkFlowOBJ {
    Q_OBJECT
public:
    using TWorkFlowOBJ::TWorkFlowOBJ;
};
// Two steps below TWorkFlowOBJ. The name list leaves it out although it takes TMyFlowOBJ, while
// the typed lookups still accept it.
class TMyFlowOBJ2 : public TMyFlowOBJ {
    Q_OBJECT
public:
    using TMyFlowOBJ::TMyFlowOBJ;
};
class TMyProgOperation : public TProgOperation {
    Q_OBJECT
public:
    using TProgOperation::TProgOperation;
};
// Two steps below TProgOperation, to show the same limit for the operation list.
class TMyProgOperation2 : public TMyProgOperation {
    Q_OBJECT
public:
    using TMyProgOperation::TMyProgOperation;
};
// One step below TVariable, and already outside the variable list, which is stricter than the
// other two.
class TMyVariable : public TVariable {
    Q_OBJECT
public:
    using TVariable::TVariable;
};

// Runs one list function on a list that already has a line. "left over" is missing from every
// expected result, so a function that appended without clearing first would fail.
QStringList Listed(const std::function<void(TStrings*)>& Fill) {
    TStringList list;
    list.Add("left over");
    Fill(&list);
    return list.getStrings();
}

// A form holding one component of every kind, in this order.
struct Mixed {
    Board B;
    // The order of these calls is the ownership order that the expected lists follow. Flow2 and
    // Var2 come last so that a list has to pass over other kinds and still keep its order.
    Mixed() {
        add<TWorkFlowOBJ>("Flow1");
        add<TWorkFlow>("Node1");
        add<TVariable>("Var1");
        add<TMyFlowOBJ>("MyFlow1");
        add<TMyFlowOBJ2>("MyFlow2");
        add<TVisualOperation>("Plain1");
        add<TProgOperation>("Prog1");
        add<TOperationsGroup>("Group1");
        add<TEventOperation>("Event1");
        add<TMyProgOperation>("MyProg1");
        add<TMyProgOperation2>("MyProg2");
        add<TMyVariable>("MyVar1");
        add<TVariable>("Var2");
        add<TWorkFlowOBJ>("Flow2");
    }
    template <class T>
    void add(const QString& Name) {
        // The form is the owner, which is what the lists and lookups search. No parent is set, so
        // being placed on the panel plays no part in them.
        auto* c = new T(B.Form.get());
        c->setName(Name);
    }
    TComponent* Form() const { return B.Form.get(); }
};

}  // namespace

TEST(NameLists, EachListOffersItsKindInOwnershipOrderAfterAnEmptyLine) {
    Mixed m;
    // The panel of the board comes first in ownership order and is in no list.
    EXPECT_EQ(Listed([&](TStrings* l) { ListFlowObjectNames("", m.Form(), l); }),
              QStringList({"", "Flow1", "MyFlow1", "Flow2"}));
    // The first argument names an object to leave out, so that MyFlow1 is not offered itself.
    EXPECT_EQ(Listed([&](TStrings* l) { ListFlowObjectNames("MyFlow1", m.Form(), l); }),
              QStringList({"", "Flow1", "Flow2"}));
    // "flow1" differs from "Flow1" in letter case and therefore leaves nothing out, unlike
    // FindOwnedComponent, which ignores case.
    EXPECT_EQ(Listed([&](TStrings* l) { ListFlowObjectNames("flow1", m.Form(), l); }),  // compared exactly
              QStringList({"", "Flow1", "MyFlow1", "Flow2"}));
    // Left out are Plain1, whose class is the base TVisualOperation, Group1, which is no operation
    // here, and MyProg2, two steps below TProgOperation.
    EXPECT_EQ(Listed([&](TStrings* l) { ListOperationNames(m.Form(), l); }),
              QStringList({"", "Prog1", "Event1", "MyProg1"}));
    // MyVar1 is missing: a class derived from TVariable is not listed, not even one step below.
    EXPECT_EQ(Listed([&](TStrings* l) { ListVariableNames(m.Form(), l); }), QStringList({"", "Var1", "Var2"}));
}

TEST(NameLists, NothingToOfferLeavesTheEmptyLineAlone) {
    Board b;
    // The form of a bare board, with no component of a listed kind, and no owner at all must give
    // the same result. The casts give both elements the one type the braced list needs.
    for (TComponent* owner : {static_cast<TComponent*>(b.Form.get()), static_cast<TComponent*>(nullptr)}) {
        EXPECT_EQ(Listed([&](TStrings* l) { ListFlowObjectNames("", owner, l); }), QStringList({""}));
        EXPECT_EQ(Listed([&](TStrings* l) { ListOperationNames(owner, l); }), QStringList({""}));
        EXPECT_EQ(Listed([&](TStrings* l) { ListVariableNames(owner, l); }), QStringList({""}));
    }
}

TEST(NameLists, FindOwnedComponentAndTheTypedLookups) {
    Mixed m;
    EXPECT_EQ(FindOwnedComponent(nullptr, "Flow1"), nullptr);
    EXPECT_EQ(FindOwnedComponent(m.Form(), ""), nullptr);
    EXPECT_EQ(FindOwnedComponent(m.Form(), "nobody"), nullptr);
    // Found despite the different letter case, and it is the same component that FindComponent
    // gives for the exact spelling.
    EXPECT_EQ(FindOwnedComponent(m.Form(), "fLoW1"), m.Form()->FindComponent("Flow1"));
    struct Case {
        const char* name;
        bool node, object, operation, variable;
    };
    // The typed lookups go by class at greater depth than the lists: MyFlow2 and MyProg2 are
    // accepted here. Node1 is a node but no flow object, and Group1 fits none of the four. The
    // empty name finds nothing, so the last row passes null to each lookup and expects null back.
    for (const Case& c : {Case{"Flow1", true, true, false, false}, Case{"Node1", true, false, false, false},
                          Case{"MyFlow2", true, true, false, false}, Case{"Plain1", false, false, true, false},
                          Case{"MyProg2", false, false, true, false}, Case{"Group1", false, false, false, false},
                          Case{"Var1", false, false, false, true}, Case{"MyVar1", false, false, false, true},
                          Case{"", false, false, false, false}}) {
        SCOPED_TRACE(c.name);
        TComponent* found = FindOwnedComponent(m.Form(), c.name);
        EXPECT_EQ(AsFlowNode(found) != nullptr, c.node);
        EXPECT_EQ(AsFlowObject(found) != nullptr, c.object);
        EXPECT_EQ(AsOperation(found) != nullptr, c.operation);
        EXPECT_EQ(AsVariable(found) != nullptr, c.variable);
    }
}

#include "test_name_lists.moc"
