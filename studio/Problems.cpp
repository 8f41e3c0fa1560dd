// Finding the problems of a document's design without running it.
#include "studio/Problems.h"

#include <QMetaProperty>
#include <QRegularExpression>
#include <QSet>
#include <functional>

#include "flow/Operations.h"
#include "flow/PackagePanel.h"
#include "flow/Variable.h"
#include "flow/WorkFlow.h"
#include "framework/stream/FormParser.h"
#include "studio/Document.h"
#include "studio/PropertyPane.h"

namespace studio {

namespace {

using Node = TWorkFlowOBJ;

// Decisions leave by their True and False links, other flow objects by Next; Ends, Decisions and
// Loops all turn on this test.
bool IsDecision(const Node* N) { return N->get_WorkFlowType() == uwf::wfDecision; }

// The flow objects a run goes on with after N (not its sub-flows).
QList<Node*> Continuations(const Node* N) {
    // At most three entries. The cast drops a link that is null or leads to something other than a
    // flow object, so callers get no null from here.
    QList<Node*> list;
    const TWorkFlowOBJ::LinkKind kinds[] = {TWorkFlowOBJ::lkNext, TWorkFlowOBJ::lkTrue, TWorkFlowOBJ::lkFalse};
    for (auto k : kinds)
        if (auto* t = qobject_cast<Node*>(N->Link(k))) list << t;
    return list;
}

// Whether a run can end at N: it has no link to go on with.
bool Ends(const Node* N) {
    // A decision with only one of its links set counts as a possible end, so NoEnd stays quiet
    // about a flow that holds one; the decision rule lists the gap instead.
    if (IsDecision(N)) return !N->Link(TWorkFlowOBJ::lkTrue) || !N->Link(TWorkFlowOBJ::lkFalse);
    return !qobject_cast<Node*>(N->Link(TWorkFlowOBJ::lkNext));
}

// Everything reachable from From, the starting objects included. SubFlows also follows the Except
// and Finally links. Unreachable wants that, as a run can enter those flows, while NoEnd judges
// each of them as a flow of its own.
QSet<const Node*> Reach(const QList<Node*>& From, bool SubFlows) {
    QSet<const Node*> seen;
    QList<Node*> todo = From;
    while (!todo.isEmpty()) {
        Node* n = todo.takeLast();
        // An object may be queued several times and is dropped here on its second turn, which is
        // what ends the walk on a cycle. With A → B → A, starting at A: A and B are taken, the
        // second A is skipped, and the result is {A, B}.
        if (!n || seen.contains(n)) continue;
        seen.insert(n);
        todo << Continuations(n);
        if (SubFlows)
            for (auto k : {TWorkFlowOBJ::lkExcept, TWorkFlowOBJ::lkFinally})
                if (auto* t = qobject_cast<Node*>(n->Link(k))) todo << t;
    }
    return seen;
}

// Every component a published reference of another component points to.
QSet<const TComponent*> Referenced(TComponent* Document, QList<Node*>& TriggeredFlows) {
    // Fills two results in one pass: the returned set feeds the unused rule, and TriggeredFlows
    // becomes further roots for the reachability rules. TriggeredFlows may receive the same flow
    // more than once.
    QSet<const TComponent*> used;
    for (TComponent* c : Document->ComponentList()) {
        const QMetaObject* mo = c->metaObject();
        const bool flowObject = qobject_cast<Node*>(c) != nullptr;
        for (int i = 0; i < mo->propertyCount(); ++i) {
            const QMetaProperty prop = mo->property(i);
            if (fw::stream::KindOf(prop) != fw::stream::PropertyKind::Reference) continue;
            if (qstrcmp(prop.name(), "_workflow_Prev") == 0) continue;  // a back link a run leaves
            auto* target = qobject_cast<TComponent*>(prop.read(c).value<QObject*>());
            // A component that points to itself does not count as used.
            if (!target || target == c) continue;
            used.insert(target);
            auto* flow = qobject_cast<Node*>(target);
            // Something other than a link starts this flow (a trigger, a panel's standard member).
            if (flow && !flowObject) TriggeredFlows << flow;
        }
    }
    return used;
}

// True if at least one of the five events is bound to the handler RunPDL. An event the class does
// not publish has index -1 and is passed over.
bool RunsSteps(const Node* N) {
    for (const char* event : {"OnBeforeFocus", "OnFocus", "OnAfterFocus", "OnExcept", "OnFinally"}) {
        const int i = N->metaObject()->indexOfProperty(event);
        if (i >= 0 && Inspector::ValueText(N, N->metaObject()->property(i)) == QLatin1String("RunPDL")) return true;
    }
    return false;
}

// The variable names a flow object's RunPDL steps use.
QStringList StepVariables(const Node* N) {
    // Compiled once and anchored to the start of the trimmed line. For "  Inc Counter 5" the first
    // group is "Inc" and the second, the variable, is "Counter". A line that starts with another
    // word gives no name.
    static const QRegularExpression step(QStringLiteral(R"(^(next|prior|first|inc|set)\s+(\w+))"),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList names;
    for (const QString& line : N->get_PDL()->getStrings()) {
        const QRegularExpressionMatch m = step.match(line.trimmed());
        if (m.hasMatch()) names << m.captured(2);
    }
    return names;
}

// The checks of one document, rule by rule.
class Checker {
public:
    // FRoots may hold an object twice, for instance a wfStart object that is also the document's
    // start. Reach ignores the repeat, and NoEnd skips it through its covered set once a flow is
    // found endless.
    explicit Checker(TComponent* Document) : FDocument(Document), FNodes(FlowObjects(Document)) {
        QList<Node*> triggered;
        FUsed = Referenced(Document, triggered);
        // Where runs start.
        if (Node* start = StartObject(Document, QString(), nullptr)) FRoots << start;
        for (Node* n : FNodes)
            if (n->get_WorkFlowType() == uwf::wfStart) FRoots << n;
        FRoots << triggered;
    }

    // The order matters in two places: Loops fills FOnLoop before NoEnd reads it, and Names adds
    // to FUsed before Unused reads it. Otherwise the order only decides how the list is sorted.
    QList<Problem> Run() {
        Unreachable();
        Decisions();
        Loops();
        NoEnd();
        Names();
        Unused();
        return FProblems;
    }

private:
    void Add(const char* Rule, const QString& Object, const QString& Text) {
        FProblems << Problem{QString::fromLatin1(Rule), Object, Text};
    }

    void Unreachable() {
        const QSet<const Node*> reachable = Reach(FRoots, true);
        for (Node* n : FNodes)
            if (!reachable.contains(n))
                Add("unreachable", n->getName(),
                    QStringLiteral("%1: no run reaches this flow object").arg(n->getName()));
    }

    void Decisions() {
        for (Node* n : FNodes) {
            if (!IsDecision(n)) continue;
            const bool t = n->Link(TWorkFlowOBJ::lkTrue), f = n->Link(TWorkFlowOBJ::lkFalse);
            if (t && f) continue;
            // Reached only with at least one link missing, so the last case means that True is set
            // and False is not.
            const QString what = !t && !f ? QStringLiteral("True and False links")
                                 : !t     ? QStringLiteral("True link")
                                          : QStringLiteral("False link");
            Add("decision", n->getName(), QStringLiteral("%1: the decision has no %2").arg(n->getName(), what));
        }
    }

    // Cycles of Next links: each flow object has at most one, so each cycle is
    // found once by walking the chains.
    void Loops() {
        // Objects of chains already walked. A later walk that runs into one stops there, so no
        // cycle is listed twice and each object is walked once.
        QSet<const Node*> done;
        for (Node* n : FNodes) {
            QList<Node*> path;
            Node* at = n;
            while (at && !done.contains(at) && !path.contains(at)) {
                path << at;
                // A decision ends the walk, so a cycle that passes through one is not reported by
                // this rule.
                at = IsDecision(at) ? nullptr : qobject_cast<Node*>(at->Link(TWorkFlowOBJ::lkNext));
            }
            // The walk may enter the cycle from outside, so the lead-in is cut off. For A → B → C
            // → B the path is [A, B, C] and the walk stops at B, so Cycle gets [B, C]. If it
            // stopped at an object of an earlier walk, the path does not contain it and nothing is
            // reported.
            if (at && path.contains(at)) Cycle(path.mid(path.indexOf(at)));
            for (Node* p : path) done.insert(p);
        }
    }

    void Cycle(const QList<Node*>& Nodes) {
        QStringList names;
        for (Node* c : Nodes) {
            // Leaves before FOnLoop is filled, so NoEnd does not treat a pausing cycle as listed
            // and may still report its flow.
            if (c->get_Pause()) return;  // a run pauses on it
            names << c->getName();
        }
        for (Node* c : Nodes) FOnLoop.insert(c);
        // For the cycle B, C the text reads "B: endless loop B → C → B, with no decision on it".
        Add("loop", Nodes.first()->getName(),
            QStringLiteral("%1: endless loop %2 \u2192 %1, with no decision on it")
                .arg(Nodes.first()->getName(), names.join(QStringLiteral(" \u2192 "))));
    }

    // Flows that never end: every path from where they start comes back.
    void NoEnd() {
        // Besides the roots, each target of an Except or Finally link is the head of a flow that
        // is judged separately.
        QList<Node*> heads = FRoots;
        for (Node* n : FNodes)
            for (auto k : {TWorkFlowOBJ::lkExcept, TWorkFlowOBJ::lkFinally})
                if (auto* t = qobject_cast<Node*>(n->Link(k))) heads << t;
        // Takes in only flows without an end. Whatever is reachable from inside such a flow has no
        // end either, so a later head within it is skipped and would only repeat the report.
        QSet<const Node*> covered;
        for (Node* h : heads) {
            if (covered.contains(h)) continue;
            const QSet<const Node*> flow = Reach({h}, false);
            bool ends = false, looped = false;
            for (const Node* n : flow) {
                // One object where a run can stop is enough for the whole flow to pass, even if
                // other paths from the head come back.
                ends = ends || Ends(n);
                looped = looped || FOnLoop.contains(n);
            }
            if (ends) continue;
            covered.unite(flow);
            if (looped) continue;  // its endless loop is listed already
            Add("no end", h->getName(),
                QStringLiteral("%1: the flow from here has no end; every path comes back").arg(h->getName()));
        }
    }

    // Names that mean components: a group's operations, RunPDL steps' variables.
    void Names() {
        // Uses by name are not published references, so Referenced cannot see them. Each name
        // found is added to FUsed here, or Unused would report its component.
        for (TComponent* c : FDocument->ComponentList()) {
            if (auto* group = qobject_cast<TOperationsGroup*>(c)) {
                for (const QString& raw : group->get_Operations()->getStrings()) {
                    const QString name = raw.trimmed();
                    if (name.isEmpty()) continue;
                    // A component of that name but of another class fails the cast and counts as
                    // missing too.
                    if (auto* op = qobject_cast<TVisualOperation*>(FDocument->FindComponent(name)))
                        FUsed.insert(op);
                    else
                        Add("missing", group->getName(),
                            QStringLiteral("%1: no operation named '%2'").arg(group->getName(), name));
                }
            } else if (auto* n = qobject_cast<Node*>(c); n && RunsSteps(n)) {
                // Steps count only when an event runs them: variables named in the steps of an
                // object without RunPDL are neither checked nor marked as used.
                for (const QString& name : StepVariables(n)) {
                    if (auto* v = qobject_cast<TVariable*>(FDocument->FindComponent(name)))
                        FUsed.insert(v);
                    else
                        Add("missing", n->getName(),
                            QStringLiteral("%1: a step names the variable '%2', which does not exist")
                                .arg(n->getName(), name));
                }
            }
        }
    }

    void Unused() {
        for (TComponent* c : FDocument->ComponentList()) {
            // FUsed comes from all components of the document, so a use by an unreachable flow
            // object still counts as a use.
            if (FUsed.contains(c)) continue;
            if (qobject_cast<TVisualOperation*>(c) || qobject_cast<TOperationsGroup*>(c))
                Add("unused", c->getName(),
                    QStringLiteral("%1: no flow object or operation uses this operation").arg(c->getName()));
            else if (qobject_cast<TVariable*>(c))
                Add("unused", c->getName(), QStringLiteral("%1: nothing uses this variable").arg(c->getName()));
        }
    }

    // Not owned; the document must outlive the checker, which FindProblems creates and drops
    // within one call.
    TComponent* FDocument;
    QList<Node*> FNodes;
    QSet<const TComponent*> FUsed;
    QList<Node*> FRoots;
    // Objects on the cycles that Loops reported; NoEnd reads it to avoid listing the same flow
    // under a second rule.
    QSet<const Node*> FOnLoop;
    QList<Problem> FProblems;
};

}  // namespace

// A null document gives an empty list. Each call builds a new Checker, so nothing is carried over
// between checks.
QList<Problem> FindProblems(TComponent* Document) { return Document ? Checker(Document).Run() : QList<Problem>(); }

}  // namespace studio
