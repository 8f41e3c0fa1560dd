// The root form of a studio document: the handlers its runs call, and its registration.
#include "studio/StudioForm.h"

#include <QRegularExpression>
#include <mutex>

#include "classmodel/UVisualClass.h"
#include "datacontrols/TarvelRegistration.h"
#include "flow/Variable.h"
#include "flow/WorkFlow.h"
#include "framework/app/Registration.h"
#include "framework/core/ClassRegistry.h"

TStudioForm::TStudioForm(TComponent* AOwner) : TForm(AOwner) {}

// Any sender that is not a TWorkFlow is ignored without an error. The flag is not used, and an
// exception from RunSteps passes on to the caller.
void TStudioForm::RunPDL(TObject* Sender, bool) {
    auto* node = qobject_cast<TWorkFlow*>(Sender);
    if (!node) return;
    RunSteps(this, node->get_PDL()->getStrings());
}

namespace {

// A null Form, an unknown name and a component of another class all end as a null pointer, so one
// error covers them. Line serves only the message.
TVariable* VariableOf(TComponent* Form, const QString& Name, const QString& Line) {
    auto* variable = qobject_cast<TVariable*>(Form ? Form->FindComponent(Name) : nullptr);
    if (!variable) throw fw::Exception(QStringLiteral("No variable '%1' for the step '%2'").arg(Name, Line));
    return variable;
}

}  // namespace

void TStudioForm::RunSteps(TComponent* Form, const QStringList& Steps) {
    static const QRegularExpression step(QStringLiteral(R"(^(\w+)\s*(.*)$)"));
    // One space after the equals sign is dropped and further ones are kept. 'set A =' matches with
    // an empty text and so clears A.
    static const QRegularExpression assignment(QStringLiteral(R"(^(\w+)\s*=\s?(.*)$)"));
    for (const QString& raw : Steps) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("//"))) continue;
        const QRegularExpressionMatch m = step.match(line);
        // A line that does not start with a word character leaves the verb empty and ends at the
        // unknown step error.
        const QString verb = m.hasMatch() ? m.captured(1).toLower() : QString();
        const QString rest = m.hasMatch() ? m.captured(2).trimmed() : QString();
        // Steps run in order and nothing is rolled back: what earlier lines changed stays changed
        // when a later one throws.
        if (verb == QLatin1String("fail")) throw fw::Exception(rest);
        if (verb == QLatin1String("next")) {
            VariableOf(Form, rest, line)->NextValue();
        } else if (verb == QLatin1String("prior")) {
            VariableOf(Form, rest, line)->PriorValue();
        } else if (verb == QLatin1String("first")) {
            VariableOf(Form, rest, line)->set_Value_Index(0);
        } else if (verb == QLatin1String("inc")) {
            TVariable* variable = VariableOf(Form, rest, line);
            const QString text = variable->get_Value().trimmed();
            bool ok = true;
            // Empty text skips the conversion and leaves ok true, so '' becomes 1 and '41' becomes
            // 42, while '4x' throws.
            const qlonglong value = text.isEmpty() ? 0 : text.toLongLong(&ok);
            if (!ok) throw fw::Exception(QStringLiteral("'%1' of %2 is not an integer").arg(text, variable->getName()));
            variable->set_Value(QString::number(value + 1));
        } else if (verb == QLatin1String("set")) {
            const QRegularExpressionMatch a = assignment.match(rest);
            if (!a.hasMatch())
                throw fw::Exception(QStringLiteral("A set step reads 'set NAME = TEXT': '%1'").arg(line));
            VariableOf(Form, a.captured(1), line)->set_Value(a.captured(2));
        } else {
            throw fw::Exception(QStringLiteral("Unknown step '%1'").arg(line));
        }
    }
}

namespace studio {

void RegisterStudioClasses() {
    static std::once_flag once;
    // Concurrent callers wait here until the registrations are done; if one of them throws, the
    // next call tries again.
    std::call_once(once, [] {
        fw::RegisterFrameworkClasses();
        uwf::RegisterClassModelClasses();
        tarvel::RegisterDataClasses();
        fw::RegisterClass<TStudioForm>();
    });
}

}  // namespace studio
