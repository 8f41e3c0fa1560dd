#include "studio/Problems.h"

#include <QMetaProperty>
#include <QRegularExpression>
#include <QSet>
#include <functional>

#include "flow/Operations.h"
#include "flow/PackagePanel.h"
#include "flow/Variable.h"
#include "flow/WorkFlow.h"
#include "framework/FormParser.h"
#include "studio/Document.h"
#include "studio/PropertyPane.h"

namespace studio {

namespace {

using Node = TWorkFlowOBJ;

bool IsDecision(const Node* N) { return N->get_WorkFlowType() == uwf::wfDecision; }

// The flow objects a run goes on with after N (not its sub-flows).
QList<Node*> Continuations(const Node* N) {
    QList<Node*> list;
    const TWorkFlowOBJ::LinkKind kinds[] = {TWorkFlowOBJ::lkNext, TWorkFlowOBJ::lkTrue, TWorkFlowOBJ::lkFalse};
    for (auto k : kinds)
        if (auto* t = qobject_cast<Node*>(N->Link(k))) list << t;
    return list;
}

// Whether a run can end at N: it has no link to go on with.
bool Ends(const Node* N) {
    if (IsDecision(N)) return !N->Link(TWorkFlowOBJ::lkTrue) || !N->Link(TWorkFlowOBJ::lkFalse);
    return !qobject_cast<Node*>(N->Link(TWorkFlowOBJ::lkNext));
}

QSet<const Node*> Reach(const QList<Node*>& From, bool SubFlows) {
    QSet<const Node*> seen;
    QList<Node*> todo = From;
    while (!todo.isEmpty()) {
        Node* n = todo.takeLast();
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
    QSet<const TComponent*> used;
    for (TComponent* c : Document->ComponentList()) {
        const QMetaObject* mo = c->metaObject();
        const bool flowObject = qobject_cast<Node*>(c) != nullptr;
        for (int i = 0; i < mo->propertyCount(); ++i) {
            const QMetaProperty prop = mo->property(i);
            if (fw::stream::KindOf(prop) != fw::stream::PropertyKind::Reference) continue;
            if (qstrcmp(prop.name(), "_workflow_Prev") == 0) continue;  // a back link a run leaves
            auto* target = qobject_cast<TComponent*>(prop.read(c).value<QObject*>());
            if (!target || target == c) continue;
            used.insert(target);
            auto* flow = qobject_cast<Node*>(target);
            // Something other than a link starts this flow (a trigger, a panel's standard member).
            if (flow && !flowObject) TriggeredFlows << flow;
        }
    }
    return used;
}

bool RunsSteps(const Node* N) {
    for (const char* event : {"OnBeforeFocus", "OnFocus", "OnAfterFocus", "OnExcept", "OnFinally"}) {
        const int i = N->metaObject()->indexOfProperty(event);
        if (i >= 0 && Inspector::ValueText(N, N->metaObject()->property(i)) == QLatin1String("RunPDL")) return true;
    }
    return false;
}

// The variable names a flow object's RunPDL steps use.
QStringList StepVariables(const Node* N) {
    static const QRegularExpression step(QStringLiteral(R"(^(next|prior|first|inc|set)\s+(\w+))"),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList names;
    for (const QString& line : N->get_PDL()->getStrings()) {
        const QRegularExpressionMatch m = step.match(line.trimmed());
        if (m.hasMatch()) names << m.captured(2);
    }
    return names;
}

}  // namespace

QList<Problem> FindProblems(TComponent* Document) {
    QList<Problem> problems;
    if (!Document) return problems;
    const QList<Node*> nodes = FlowObjects(Document);
    QList<Node*> triggered;
    QSet<const TComponent*> used = Referenced(Document, triggered);

    // Where runs start.
    QList<Node*> roots;
    if (Node* start = StartObject(Document, QString(), nullptr)) roots << start;
    for (Node* n : nodes)
        if (n->get_WorkFlowType() == uwf::wfStart) roots << n;
    roots << triggered;

    const QSet<const Node*> reachable = Reach(roots, true);
    for (Node* n : nodes)
        if (!reachable.contains(n))
            problems << Problem{QStringLiteral("unreachable"), n->getName(),
                                QStringLiteral("%1: no run reaches this flow object").arg(n->getName())};

    for (Node* n : nodes) {
        if (!IsDecision(n)) continue;
        const bool t = n->Link(TWorkFlowOBJ::lkTrue), f = n->Link(TWorkFlowOBJ::lkFalse);
        if (t && f) continue;
        const QString what = !t && !f ? QStringLiteral("True and False links")
                             : !t     ? QStringLiteral("True link")
                                      : QStringLiteral("False link");
        problems << Problem{QStringLiteral("decision"), n->getName(),
                            QStringLiteral("%1: the decision has no %2").arg(n->getName(), what)};
    }

    // Cycles of Next links: each flow object has at most one, so each cycle is
    // found once by walking the chains.
    QSet<const Node*> onLoop;
    {
        QSet<const Node*> done;
        for (Node* n : nodes) {
            QList<Node*> path;
            Node* at = n;
            while (at && !done.contains(at) && !path.contains(at)) {
                path << at;
                at = IsDecision(at) ? nullptr : qobject_cast<Node*>(at->Link(TWorkFlowOBJ::lkNext));
            }
            if (at && path.contains(at) && !done.contains(at)) {
                const QList<Node*> cycle = path.mid(path.indexOf(at));
                bool pauses = false;
                QStringList names;
                for (Node* c : cycle) {
                    pauses = pauses || c->get_Pause();
                    names << c->getName();
                }
                if (!pauses) {
                    for (Node* c : cycle) onLoop.insert(c);
                    problems << Problem{QStringLiteral("loop"), cycle.first()->getName(),
                                        QStringLiteral("%1: endless loop %2 \u2192 %1, with no decision on it")
                                            .arg(cycle.first()->getName(), names.join(QStringLiteral(" \u2192 ")))};
                }
            }
            for (Node* p : path) done.insert(p);
        }
    }

    // Flows that never end: every path from where they start comes back.
    {
        QList<Node*> heads = roots;
        for (Node* n : nodes)
            for (auto k : {TWorkFlowOBJ::lkExcept, TWorkFlowOBJ::lkFinally})
                if (auto* t = qobject_cast<Node*>(n->Link(k))) heads << t;
        QSet<const Node*> covered;
        for (Node* h : heads) {
            if (covered.contains(h)) continue;
            const QSet<const Node*> flow = Reach({h}, false);
            bool ends = false, looped = false;
            for (const Node* n : flow) {
                ends = ends || Ends(n);
                looped = looped || onLoop.contains(n);
            }
            if (ends) continue;
            covered.unite(flow);
            if (looped) continue;  // its endless loop is listed already
            problems << Problem{
                QStringLiteral("no end"), h->getName(),
                QStringLiteral("%1: the flow from here has no end; every path comes back").arg(h->getName())};
        }
    }

    // Names that mean components: a group's operations, RunPDL steps' variables.
    for (TComponent* c : Document->ComponentList()) {
        if (auto* group = qobject_cast<TOperationsGroup*>(c)) {
            for (const QString& raw : group->get_Operations()->getStrings()) {
                const QString name = raw.trimmed();
                if (name.isEmpty()) continue;
                auto* op = qobject_cast<TVisualOperation*>(Document->FindComponent(name));
                if (op)
                    used.insert(op);
                else
                    problems << Problem{QStringLiteral("missing"), group->getName(),
                                        QStringLiteral("%1: no operation named '%2'").arg(group->getName(), name)};
            }
        } else if (auto* n = qobject_cast<Node*>(c); n && RunsSteps(n)) {
            for (const QString& name : StepVariables(n)) {
                auto* v = qobject_cast<TVariable*>(Document->FindComponent(name));
                if (v)
                    used.insert(v);
                else
                    problems << Problem{QStringLiteral("missing"), n->getName(),
                                        QStringLiteral("%1: a step names the variable '%2', which does not exist")
                                            .arg(n->getName(), name)};
            }
        }
    }

    for (TComponent* c : Document->ComponentList()) {
        const bool operation = qobject_cast<TVisualOperation*>(c) || qobject_cast<TOperationsGroup*>(c);
        const bool variable = qobject_cast<TVariable*>(c) != nullptr;
        if ((operation || variable) && !used.contains(c))
            problems << Problem{
                QStringLiteral("unused"), c->getName(),
                operation ? QStringLiteral("%1: no flow object or operation uses this operation").arg(c->getName())
                          : QStringLiteral("%1: nothing uses this variable").arg(c->getName())};
    }
    return problems;
}

}  // namespace studio
