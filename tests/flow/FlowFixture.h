#pragma once
// Shared by the flow tests: a form with a package panel, flow objects on it,
// and operations that record what ran.

#include <gtest/gtest.h>

#include <QString>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "flow/UwfBasicOBJ.h"
#include "framework/app/Forms.h"
#include "framework/app/Registration.h"
#include "tests/support/PanelFixture.h"

// Readable QString values in test failure messages.
inline void PrintTo(const QString& S, std::ostream* Os) { *Os << '"' << S.toStdString() << '"'; }
inline void PrintTo(const QStringList& L, std::ostream* Os) {
    *Os << '(';
    for (const QString& s : L) *Os << '"' << s.toStdString() << "\" ";
    *Os << ')';
}

namespace flowtest {

inline void EnsureApp() {
    fw::RegisterFrameworkClasses();
    uwf::RegisterFlowClasses();
}

using Log = std::vector<QString>;

// An operation that writes its tag into a log when executed, then runs Action.
class TRecordingOperation : public TVisualOperation {
public:
    TRecordingOperation(TComponent* Owner, Log* Into, QString Tag)
        : TVisualOperation(Owner), FLog(Into), FTag(std::move(Tag)) {}
    std::function<void()> Action;
    void Execute() override {
        FLog->push_back(FTag);
        if (Action) Action();
    }

private:
    Log* FLog;
    QString FTag;
};

// A form holding one package panel, and the log its recording operations write.
struct Board : kvtest::PanelBoard {
    Log Record;

    Board() { EnsureApp(); }

    template <class T = TWorkFlowOBJ>
    T* Node(const QString& Name, uwf::TWorkFlowStyle Style = uwf::wfProcess, int Left = 0, int Top = 0) {
        auto* node = Add<T>(Name);
        node->setLeft(Left);
        node->setTop(Top);
        node->set_WorkFlowType(Style);
        return node;
    }

    // Every event of Node writes "<name>.<event>" into Record.
    void RecordEvents(TWorkFlowOBJ* Node) {
        const QString n = Node->getName();
        auto bind = [this](TWorkFlowEvent& E, const QString& Tag) {
            E.Code = [this, Tag](TObject*, bool) { Record.push_back(Tag); };
        };
        bind(Node->OnBeforeFocus, n + QStringLiteral(".before"));
        bind(Node->OnFocus, n + QStringLiteral(".focus"));
        bind(Node->OnAfterFocus, n + QStringLiteral(".after"));
        bind(Node->OnExcept, n + QStringLiteral(".except"));
        bind(Node->OnFinally, n + QStringLiteral(".finally"));
    }

    // An operation recording Tag; its component name is Tag with '.' and '-' as '_'.
    TRecordingOperation* Operation(const QString& Tag, std::function<void()> Action = {}) {
        auto* op = new TRecordingOperation(Form.get(), &Record, Tag);
        op->setName(QString(Tag).replace(u'.', u'_').replace(u'-', u'_'));
        op->SetParent(Panel);
        op->Action = std::move(Action);
        return op;
    }

    // Links the nodes one after the other through their Next links.
    static void Chain(std::initializer_list<TWorkFlowOBJ*> Nodes) {
        TWorkFlowOBJ* prev = nullptr;
        for (TWorkFlowOBJ* n : Nodes) {
            if (prev) prev->set_workflow_Next(n);
            prev = n;
        }
    }
};

}  // namespace flowtest
