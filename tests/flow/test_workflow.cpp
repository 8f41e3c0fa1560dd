// Flow objects: construction, the property writers and their side effects,
// removal notifications, the minimum size, stored forms and the editor opener.

#include <gtest/gtest.h>

#include <QMetaProperty>
#include <QPointer>

#include "FlowFixture.h"
#include "framework/stream/FormReader.h"
#include "framework/stream/FormWriter.h"

using namespace flowtest;
using namespace uwf;

namespace {

// Counts the repaints a node asks for.
class TCountingFlowOBJ : public TWorkFlowOBJ {
public:
    using TWorkFlowOBJ::TWorkFlowOBJ;
    // Public so that a test can set it back to 0 after the setup, which may itself ask for
    // repaints.
    int Invalidated = 0;
    // Counts the request and passes it on, so the node still behaves like an ordinary one.
    void Invalidate() override {
        ++Invalidated;
        TWorkFlowOBJ::Invalidate();
    }
};

// Reads through the meta-object, so a misspelled or unpublished name is reported by name. EXPECT
// is used because ASSERT cannot return from a function with a result; the invalid variant then
// makes the comparison fail as well.
QVariant Read(QObject* O, const char* Name) {
    const QMetaObject* mo = O->metaObject();
    const int i = mo->indexOfProperty(Name);
    EXPECT_GE(i, 0) << Name;
    return i < 0 ? QVariant() : mo->property(i).read(O);
}

}  // namespace

TEST(FlowObject, ConstructionDefaults) {
    Board b;
    auto* node = new TWorkFlowOBJ(b.Form.get());
    // The base class is built too, because its focus colour default differs from the node's: 0
    // against 16711808.
    auto* plain = new TWorkFlow(b.Form.get());
    struct Case {
        QObject* object;
        const char* property;
        QVariant value;
    };
    // Colours are wrapped as TColor, so that the variants compare as the property's own type and
    // not as a plain int.
    const std::vector<Case> cases = {
        {node, "Width", 100},
        {node, "Height", 70},
        {node, "_FlowEnable", true},
        {node, "_Pause", false},
        {node, "_DrawPicture", false},
        {node, "_Color", QVariant::fromValue(TColor(14802045))},
        {node, "_FocusColor", QVariant::fromValue(TColor(16711808))},
        {plain, "_FocusColor", QVariant::fromValue(TColor(0))},
        {node, "_Condition_state", false},
        {node, "_Run_Event", true},
        {node, "_DelayMSecs", 90},
        {node, "_ShowExcept_line", true},
        {node, "_ShowFinally_line", true},
        {node, "_Stop_flow_if_except", true},
        {node, "_GotoExceptFlow", false},
        {node, "_Line_Finally_Width", 1},
        {node, "_Line_Except_OffsetY", 0},
        {node, "_Line_True_Color", QVariant::fromValue(TColor(0))},
    };
    for (const Case& c : cases) EXPECT_EQ(Read(c.object, c.property), c.value) << c.property;
    EXPECT_EQ(node->get_WorkFlowType(), wfStart);
    EXPECT_EQ(node->get_Descrip()->Count(), 0);
    EXPECT_EQ(node->get_PDL()->Count(), 0);
    EXPECT_TRUE(node->get_Picture()->Empty());
    // Runs up to LinkKindCount, so a kind added to the enum before that value is covered without a
    // change here.
    for (int k = 0; k < TWorkFlowOBJ::LinkKindCount; ++k)
        EXPECT_EQ(node->Link(static_cast<TWorkFlowOBJ::LinkKind>(k)), nullptr);
    // The centre of the default size: 100 / 2 = 50 and 70 / 2 = 35. The anchors are therefore
    // computed during construction.
    EXPECT_EQ(node->AnchorPoints.Center, TPoint(50, 35));
}

TEST(FlowObject, LinksFollowTheStyleAndSetBackLinks) {
    using K = TWorkFlowOBJ::LinkKind;
    struct Case {
        TWorkFlowStyle style;
        K kind;
        bool allowed;
    };
    // A decision branches through True and False only, while a process has Next, Except and
    // Finally but no branches.
    const std::vector<Case> cases = {
        {wfProcess, K::lkNext, true},      {wfProcess, K::lkExcept, true}, {wfProcess, K::lkFinally, true},
        {wfProcess, K::lkTrue, false},     {wfProcess, K::lkFalse, false}, {wfDecision, K::lkTrue, true},
        {wfDecision, K::lkFalse, true},    {wfDecision, K::lkNext, false}, {wfDecision, K::lkExcept, false},
        {wfDecision, K::lkFinally, false},
    };
    // Indexed by the link kind, so the names must stay in the order of the LinkKind values.
    const char* setters[] = {"_workflow_Next", "_workflow_True", "_workflow_False", "_workflow_Except",
                             "_workflow_Finally"};
    for (const Case& c : cases) {
        Board b;
        auto* a = b.Node("A", c.style);
        auto* t = b.Node("T");
        // The properties are declared with the base type, so the variant has to hold a TWorkFlow
        // pointer even though the target is a TWorkFlowOBJ.
        a->setProperty(setters[c.kind], QVariant::fromValue<TWorkFlow*>(t));
        EXPECT_EQ(a->Link(c.kind) == t, c.allowed) << c.style << " " << setters[c.kind];
        // A refused link must leave both ends alone. A back link without its forward link would
        // show up here.
        EXPECT_EQ(t->get_workflow_Prev() == a, c.allowed) << c.style << " " << setters[c.kind];
    }
}

TEST(FlowObject, LinkWriterRules) {
    Board b;
    auto* a = b.Node("A");
    auto* t1 = b.Node("T1");
    auto* t2 = b.Node("T2");
    auto* plain = new TWorkFlow(b.Form.get());
    plain->setName("Plain");

    a->set_workflow_Next(a);  // to itself
    EXPECT_EQ(a->get_workflow_Next(), nullptr);
    auto* u1 = b.Node("");
    auto* u2 = b.Node("");
    // The two are distinct objects, yet the link is refused: the writer recognises a node by its
    // name, so nodes have to be named before they are linked.
    u1->set_workflow_Next(u2);  // two unnamed nodes
    EXPECT_EQ(u1->get_workflow_Next(), nullptr);

    // The back link is set only by linking. Moving the link to T2 leaves A in T1's back link, so
    // after the move both targets point back to A; clearing then removes only T2's.
    a->set_workflow_Next(t1);
    a->set_workflow_Next(t2);  // moved: the old target keeps its back link
    EXPECT_EQ(t1->get_workflow_Prev(), a);
    EXPECT_EQ(t2->get_workflow_Prev(), a);
    a->set_workflow_Next(nullptr);  // cleared: the old target's back link goes
    EXPECT_EQ(t2->get_workflow_Prev(), nullptr);

    // The target may be of the base class, so the link writer cannot assume that a back link
    // exists.
    a->set_workflow_Finally(plain);  // a plain node has no back link, but can be linked
    EXPECT_EQ(a->get_workflow_Finally(), plain);

    // T1 still has A from the moved link, so the ignored write is visible: A stays. Null is
    // accepted and clears it.
    t1->set_workflow_Prev(t1);  // back link: same name ignored
    EXPECT_EQ(t1->get_workflow_Prev(), a);
    t1->set_workflow_Prev(nullptr);
    EXPECT_EQ(t1->get_workflow_Prev(), nullptr);
}

TEST(FlowObject, ChangingTheStyleDropsTheLinksItDoesNotAllow) {
    Board b;
    auto* a = b.Node("A");
    auto* next = b.Node("N");
    auto* except = b.Node("E");
    a->set_workflow_Next(next);
    a->set_workflow_Except(except);
    // Dropping the link here differs from writing null to it: the target's back link is not
    // cleared. Except also stays, although a decision would not accept it through its writer.
    a->set_WorkFlowType(wfDecision);
    EXPECT_EQ(a->get_workflow_Next(), nullptr);
    EXPECT_EQ(next->get_workflow_Prev(), a);      // the former target keeps its back link
    EXPECT_EQ(a->get_workflow_Except(), except);  // nothing else is touched

    a->set_workflow_True(next);
    // The check runs even when the style is the same, but True is allowed on a decision and
    // therefore stays.
    a->set_WorkFlowType(wfDecision);  // unchanged style: still checked
    EXPECT_EQ(a->get_workflow_True(), next);
    // Leaving the decision style takes the branch away again.
    a->set_WorkFlowType(wfIO);
    EXPECT_EQ(a->get_workflow_True(), nullptr);
}

TEST(FlowObject, LineAttributeWriters) {
    const char* kinds[] = {"Next", "True", "False", "Except", "Finally"};
    // The five kinds share one set of rules. The property names are built from the kind, so each
    // rule is tried on every line.
    for (const char* k : kinds) {
        Board b;
        auto* a = b.Node<TCountingFlowOBJ>("A");
        const QByteArray color = QByteArray("_Line_") + k + "_Color";
        a->setProperty(color, QVariant::fromValue(clRed));
        // Red was stored first, so the refusal is visible: the colour is still red and not aqua.
        a->setProperty(color, QVariant::fromValue(clAqua));  // aqua is refused
        EXPECT_EQ(a->property(color).value<TColor>(), clRed) << k;

        const QByteArray width = QByteArray("_Line_") + k + "_Width";
        // Set to 0 here because creating the node and the colour writes may have counted repaints
        // already.
        a->Invalidated = 0;
        a->setProperty(width, 1);  // unchanged: no repaint
        EXPECT_EQ(a->Invalidated, 0) << k;
        a->setProperty(width, -4);  // no bound is applied
        EXPECT_EQ(a->property(width).toInt(), -4) << k;
        // Only a lower bound is checked: a changed width must repaint, but the number of requests
        // is left open.
        EXPECT_GT(a->Invalidated, 0) << k;

        // The oblique flag fires the node's resize.
        int resized = 0;
        a->OnResize.Code = [&](TObject*) { ++resized; };
        // The expected count is exactly one, so a writer that resized twice for a single change
        // would fail.
        a->setProperty(QByteArray("_Line_") + k + "_Oblique", true);
        EXPECT_EQ(resized, 1) << k;
    }
}

TEST(FlowObject, OperationAndConditionWriters) {
    Board b;
    auto* p = b.Node("P");
    auto* d = b.Node("D", wfDecision);
    auto* op = b.Operation("Op");
    op->set_Desc("compute it");
    auto* group = new TOperationsGroup(b.Form.get());
    auto* var = new TVariable(b.Form.get());

    p->set_OperationsGroup(group);
    // The order matters: the focus operation can be added to a group, but writing the group
    // removes the focus operation. Code that wants both has to set the group first.
    p->set_Operation_Focus(op);  // keeps the group
    EXPECT_EQ(p->get_OperationsGroup(), group);
    EXPECT_EQ(p->get_Operation_Focus(), op);
    EXPECT_EQ(p->get_Descrip()->getStrings(), QStringList{"compute it"});
    // Cleared first, so that the next write really changes the group.
    p->set_OperationsGroup(nullptr);
    p->set_OperationsGroup(group);  // setting the group clears the focus operation
    EXPECT_EQ(p->get_Operation_Focus(), nullptr);

    // A decision takes no group or focus operation; other nodes take no condition.
    d->set_OperationsGroup(group);
    // The operation was accepted by the process node above, so it is the decision style that
    // causes the refusal.
    d->set_Operation_Focus(op);
    EXPECT_EQ(d->get_OperationsGroup(), nullptr);
    EXPECT_EQ(d->get_Operation_Focus(), nullptr);
    // The mirror case: a process node ignores both condition writers.
    p->set_Condition_Operation(op);
    p->set_Condition_Variable(var);
    EXPECT_EQ(p->get_Condition_Operation(), nullptr);
    EXPECT_EQ(p->get_Condition_Variable(), nullptr);

    d->set_Condition_Variable(var);
    // A decision has one condition at a time, either a variable or an operation. Whichever is
    // written last clears the other.
    d->set_Condition_Operation(op);  // clears the variable, takes the operation's text
    EXPECT_EQ(d->get_Condition_Variable(), nullptr);
    EXPECT_EQ(d->get_Descrip()->getStrings(), QStringList{"compute it"});
    d->set_Condition_Variable(var);  // and the reverse
    EXPECT_EQ(d->get_Condition_Operation(), nullptr);

    // _Condition_state only on a decision; _GotoExceptFlow never on one.
    p->set_Condition_state(true);
    d->set_Condition_state(true);
    EXPECT_FALSE(p->get_Condition_state());
    EXPECT_TRUE(d->get_Condition_state());
    // Written to both nodes, so the test shows that the style decides: the process keeps the flag
    // and the decision stays false.
    p->set_GotoExceptFlow(true);
    d->set_GotoExceptFlow(true);
    EXPECT_TRUE(p->get_GotoExceptFlow());
    EXPECT_FALSE(d->get_GotoExceptFlow());
}

TEST(FlowObject, DescripRepaintsOnlyWhenTheTextChanges) {
    Board b;
    auto* a = b.Node<TCountingFlowOBJ>("A");
    TStringList lines;
    lines.setStrings({"one", "two"});
    // Requests made while the node was being set up must not count.
    a->Invalidated = 0;
    a->set_Descrip(&lines);
    EXPECT_EQ(a->Invalidated, 1);
    TStringList same;
    same.setStrings({"one", "two"});
    // A different list object with the same lines: the writer has to compare the text, not the
    // pointer.
    a->set_Descrip(&same);
    EXPECT_EQ(a->Invalidated, 1);
    EXPECT_EQ(a->get_Descrip()->getStrings(), QStringList({"one", "two"}));
    a->set_PDL(&lines);  // the design text is kept without a repaint
    EXPECT_EQ(a->Invalidated, 1);
    EXPECT_EQ(a->get_PDL()->getStrings(), QStringList({"one", "two"}));
}

TEST(FlowObject, MinimumSize) {
    for (TWorkFlowStyle style : {wfProcess, wfNode}) {
        Board b;
        auto* a = b.Node("A", style);
        // Asks for 20 by 20, below both limits. Width and height are raised to the minimum, 50 for
        // wfNode and 30 for wfProcess.
        a->SetBounds(10, 10, 20, 20);
        const int minimum = style == wfNode ? 50 : 30;
        EXPECT_EQ(a->getWidth(), minimum);
        EXPECT_EQ(a->getHeight(), minimum);
    }
}

// Each node keeps plain pointers to other components. When one is deleted, every place that holds
// it must be set to null, or the next run would follow a dangling pointer.
TEST(FlowObject, RemovedComponentsAreDroppedFromEveryReference) {
    Board b;
    auto* a = b.Node("A");
    auto* c = b.Node("C");
    auto* d = b.Node("D", wfDecision);
    auto* target = b.Node("T");
    auto* op = b.Operation("Op");
    auto* var = new TVariable(b.Form.get());
    a->set_Operation_Before(op);
    c->set_Operation_Before(op);
    // The same operation sits in two slots of one node and in a second node, so clearing just the
    // first match is not enough.
    a->set_Operation_Finally(op);
    a->set_workflow_Next(target);
    a->set_workflow_Except(target);
    a->set_Pause(true);
    // A paused run remembers where to go on. That pointer is no published link and has to be
    // dropped separately.
    a->RunFlow(true);  // paused: resumes at T
    ASSERT_EQ(a->ResumeTarget(), target);
    d->set_Condition_Variable(var);

    // Deleted directly while the form still lives, which makes the form's other components hear of
    // the removal.
    delete op;
    delete target;
    delete var;

    EXPECT_EQ(a->get_Operation_Before(), nullptr);
    EXPECT_EQ(c->get_Operation_Before(), nullptr);
    EXPECT_EQ(a->get_Operation_Finally(), nullptr);
    EXPECT_EQ(a->get_workflow_Next(), nullptr);
    EXPECT_EQ(a->get_workflow_Except(), nullptr);
    EXPECT_EQ(a->ResumeTarget(), nullptr);
    EXPECT_EQ(d->get_Condition_Variable(), nullptr);
    // Runs with all references gone: the former resume target and operations must not be touched.
    EXPECT_NO_THROW(a->RunFlow(true));
}

TEST(FlowObject, StoredFormRoundTrip) {
    Board b;
    b.Panel->setName("Panel1");
    auto* a = b.Node("A", wfProcess, 40, 50);
    // A comes before N in the form, so A's link names a component that the reader has not met yet.
    auto* n = b.Node("N", wfDecision, 200, 50);
    auto* op = b.Operation("Op");
    a->set_workflow_Next(n);
    a->set_Operation_Focus(op);
    // Differs from the default of 90, so it has to appear in the text. Properties left at their
    // defaults are expected to be missing.
    a->set_DelayMSecs(120);
    a->set_Line_Next_Color(clRed);
    a->set_Line_Next_Style(psDash);
    n->set_Condition_state(true);
    const QString text = fw::WriteForm(b.Form.get());
    // Values equal to their stream defaults are left out.
    EXPECT_TRUE(text.contains("_DelayMSecs = 120"));
    EXPECT_FALSE(text.contains("_Run_Event"));
    EXPECT_FALSE(text.contains("_Line_True_Width"));
    // Enum values are stored by name and links by the target's name, not by number or position.
    EXPECT_TRUE(text.contains("_Line_Next_Style = psDash"));
    EXPECT_TRUE(text.contains("_workflow_Next = N"));

    TForm copy;
    fw::ReadForm(&copy, text);
    auto* a2 = qobject_cast<TWorkFlowOBJ*>(copy.FindComponent("A"));
    auto* n2 = qobject_cast<TWorkFlowOBJ*>(copy.FindComponent("N"));
    ASSERT_TRUE(a2 && n2);
    EXPECT_EQ(a2->get_workflow_Next(), n2);
    // The back link must be in place after reading, just as it is after linking by hand.
    EXPECT_EQ(n2->get_workflow_Prev(), a2);
    EXPECT_EQ(a2->get_Operation_Focus(), copy.FindComponent("Op"));
    EXPECT_EQ(a2->get_DelayMSecs(), 120);
    EXPECT_EQ(a2->get_Line_Next_Color(), clRed);
    EXPECT_TRUE(n2->get_Condition_state());
    EXPECT_EQ(n2->get_WorkFlowType(), wfDecision);
    // The second text has to equal the first, so reading neither loses a value nor turns a default
    // into a stored one.
    EXPECT_EQ(fw::WriteForm(&copy), text);
}

TEST(FlowObject, TheEditorOpensForItsObjectAndIsAlwaysDestroyed) {
    // Opens the editor once with an answer waiting and once with none, where showing the dialog
    // raises. The form must be destroyed in both.
    for (bool fails : {false, true}) {
        Board b;
        auto* a = b.Node<TWorkFlowOBJ>("A");
        // Becomes null when the form is destroyed, so it can be checked after the opener has
        // returned or raised.
        QPointer<TForm> dialog;
        TComponent* edited = nullptr;
        // The lambda holds references to this round's locals, so the factory is cleared at the end
        // of the loop body.
        uwf::SetEditorFactory(uwf::EditorKind::FlowObject, [&](TComponent* Edited) {
            edited = Edited;
            auto form = std::make_unique<TForm>();
            form->setName("TWorkFlowOBJEdForm");
            dialog = form.get();
            return form;
        });
        fw::ScriptedDialogs dialogs;
        bool shown = false;
        if (!fails)
            dialogs->AnswerModal([&](TForm* F) {
                // Shows that the form displayed is the one the factory made. It has to be compared
                // now, since it no longer exists afterwards.
                shown = F == dialog;
                return mrOk;
            });
        int resized = 0;
        a->OnResize.Code = [&](TObject*) { ++resized; };
        // A right press at run time opens it (an empty script makes the modal show fail).
        if (fails)
            EXPECT_THROW(a->MouseDown(mbRight, {}, 5, 5), fw::Exception);
        else
            a->MouseDown(mbRight, {}, 5, 5);
        EXPECT_EQ(edited, a);
        EXPECT_EQ(shown, !fails);
        EXPECT_TRUE(dialog.isNull());
        // The node's resize fires once in both rounds, so it does not depend on the dialog ending
        // normally.
        EXPECT_EQ(resized, 1);
        uwf::SetEditorFactory(uwf::EditorKind::FlowObject, {});
    }
    // Not while designing.
    Board b;
    auto* a = b.Node("A");
    a->SetDesigning(true);
    bool created = false;
    // Only records that it was called. No form is needed, because no editor should be asked for
    // while designing.
    uwf::SetEditorFactory(uwf::EditorKind::FlowObject, [&](TComponent*) -> std::unique_ptr<TForm> {
        created = true;
        return nullptr;
    });
    a->MouseDown(mbRight, {}, 5, 5);
    EXPECT_FALSE(created);
    // Cleared here as well, because the lambda refers to a local flag.
    uwf::SetEditorFactory(uwf::EditorKind::FlowObject, {});
}
