#pragma once
// Shared by the editor dialog tests: a form with a package panel and the
// elements on it, and the user's hand on a dialog's controls
// (clicks, selections and typing go through the controls' widgets, so the
// framework's own paths run, errors included).

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QRadioButton>
#include <QString>
#include <functional>
#include <memory>
#include <ostream>

#include "editors/EditorSupport.h"
#include "editors/EditorsRegistration.h"
#include "flow/EditingTargets.h"
#include "framework/app/Dialogs.h"
#include "framework/stdctrls/Buttons.h"
#include "framework/stdctrls/ComCtrls.h"
#include "framework/stdctrls/ExtCtrls.h"
#include "framework/stdctrls/StdCtrls.h"
#include "tests/support/PanelFixture.h"

inline void PrintTo(const QString& S, std::ostream* Os) { *Os << '"' << S.toStdString() << '"'; }
inline void PrintTo(const QStringList& L, std::ostream* Os) {
    *Os << '(';
    for (const QString& s : L) *Os << '"' << s.toStdString() << "\" ";
    *Os << ')';
}

// An operation class of the model's own, as the operation lists offer them.
class TEdTestOperation : public TVisualOperation {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TEdTestOperation(TComponent* AOwner = nullptr) : TVisualOperation(AOwner) {}
};

namespace edtest {

inline void EnsureRegistered() {
    fw::RegisterFrameworkClasses();
    uwfed::RegisterEditors();
}

// A form holding one package panel with the editors installed.
struct Board : kvtest::PanelBoard {
    Board() { EnsureRegistered(); }

    template <class T = TWorkFlowOBJ>
    T* Node(const QString& Name, uwf::TWorkFlowStyle Style = uwf::wfProcess, int Left = 10, int Top = 40) {
        auto* node = Add<T>(Name);
        node->setLeft(Left);
        node->setTop(Top);
        node->set_WorkFlowType(Style);
        return node;
    }
    template <class T = TEdTestOperation>
    T* Operation(const QString& Name, const QString& Desc = {}) {
        auto* op = Add<T>(Name);
        if (!Desc.isEmpty()) op->set_Desc(Desc);
        return op;
    }
    TVariable* Variable(const QString& Name) { return Add<TVariable>(Name); }
};

// Runs Script on the dialog the scripted service is asked to show modally,
// then answers the close of the dialog with the form's own modal result (or
// mrCancel when the script left none, as closing the window would).
inline void AnswerDialog(fw::ScriptedDialogService& Dialogs, std::function<void(TForm*)> Script) {
    Dialogs.AnswerModal([Script = std::move(Script)](TForm* F) {
        Script(F);
        return F->getModalResult() == mrNone ? mrCancel : F->getModalResult();
    });
}

template <class T>
T* Ctl(TForm* Form, const char* Name) {
    auto* c = qobject_cast<T*>(Form->FindComponent(QString::fromLatin1(Name)));
    if (!c) throw std::logic_error(std::string("the dialog has no ") + Name + " of the expected class");
    return c;
}

// A left click on a push button, check box or the like, as the user makes it.
inline void Click(TWinControl* Control) {
    auto* b = qobject_cast<QAbstractButton*>(Control->Handle());
    if (!b) throw std::logic_error("not a button");
    b->click();
}
// A click on a windowless (speed) button; errors go where a user's click sends them.
inline void Click(TGraphicControl* Control) {
    fw::CallGuarded([Control] { Control->Click(); });
}
// The user picks the entry Text of a combo box; false when it is not offered.
inline bool Choose(TComboBox* Combo, const QString& Text) {
    auto* w = qobject_cast<QComboBox*>(Combo->Handle());
    const int i = w->findText(Text, Qt::MatchExactly);
    if (i < 0) return false;
    w->setCurrentIndex(i);
    emit w->activated(i);
    return true;
}
// The user clicks item Index of a radio group.
inline void Choose(TRadioGroup* Group, int Index) {
    Group->Handle();
    Group->Buttons().at(static_cast<size_t>(Index))->click();
}
// The user types over the text of an edit.
inline void Type(TEdit* Edit, const QString& Text) { Edit->setText(Text); }

}  // namespace edtest
