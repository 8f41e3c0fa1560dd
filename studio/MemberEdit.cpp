// Editing a class box's property or method row in place.
#include "studio/MemberEdit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include "classmodel/UVisualClass.h"
#include "studio/DocumentView.h"
#include "studio/MainWindow.h"

namespace studio {

namespace {
// Lets a member's name and data type be edited in a small frame laid over its row.
// OpenMemberEditor places the frame, Apply hands its values to EditMember, and EditMember writes
// them through ApplyProperty as stored text before one Commit. The type travels as an index, so
// this array, the type box's items and the values of get_DataType() must keep the same order.
const char* const TypeNames[] = {"vdtString", "vdtInteger", "vdtDouble", "vdtBoolean"};
}

// Both conditions are needed: the control must be of a member type and sit directly in a class
// box. Null gives false.
bool IsClassMember(const TControl* Control) {
    return Control && qobject_cast<TVisualClass*>(Control->Parent()) &&
           (qobject_cast<const TVisualProperty*>(Control) || qobject_cast<const TVisualMethod*>(Control));
}

// Walks the text once and opens or closes quotes only where needed. A quote inside is doubled, so
// it's becomes 'it''s', and a line feed between a and b gives 'a'#10'b'. Empty text gives a pair
// of quotes, so the result is never empty.
QString StoredString(const QString& Text) {
    QString out;
    bool quoted = false;
    for (const QChar c : Text) {
        if (c.unicode() < 32) {
            if (quoted) out += u'\'';
            quoted = false;
            out += u'#' + QString::number(c.unicode());
            continue;
        }
        if (!quoted) out += u'\'';
        quoted = true;
        out += c;
        if (c == u'\'') out += u'\'';
    }
    if (quoted) out += u'\'';
    return out.isEmpty() ? QStringLiteral("''") : out;
}

MemberEditor::MemberEditor(MainWindow* Window, TControl* Member, QWidget* Parent)
    : QFrame(Parent), FWindow(Window), FMember(Member) {
    setObjectName(QStringLiteral("MemberEditor"));
    setFrameShape(QFrame::Box);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(2);
    FName = new QLineEdit;
    FName->setObjectName(QStringLiteral("MemberName"));
    layout->addWidget(FName, 1);
    // Only a property gets a type box; for a method FType stays null, and Apply then passes -1.
    if (auto* p = qobject_cast<TVisualProperty*>(Member)) {
        FName->setText(p->get_PropertyName());
        FType = new QComboBox;
        FType->setObjectName(QStringLiteral("MemberType"));
        for (const char* t : {"String", "Integer", "Double", "Boolean"}) FType->addItem(QString::fromLatin1(t));
        FType->setCurrentIndex(static_cast<int>(p->get_DataType()));
        layout->addWidget(FType);
        FType->installEventFilter(this);
    } else if (auto* m = qobject_cast<TVisualMethod*>(Member)) {
        FName->setText(m->get_MethodName());
    }
    FName->selectAll();
    FName->installEventFilter(this);
    connect(FName, &QLineEdit::returnPressed, this, [this] { Apply(); });
}

QString MemberEditor::Apply() {
    QString refusal;
    // FMember turns null if the row is deleted while the editor is open; the editor then just
    // closes.
    if (FMember) refusal = FWindow->EditMember(FMember, FName->text(), FType ? FType->currentIndex() : -1);
    hide();
    // Deletion waits for the event loop, since Apply runs inside a signal or event of the editor's
    // own child.
    deleteLater();
    return refusal;
}

bool MemberEditor::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Escape) {
        hide();
        deleteLater();
        return true;
    }
    // A combo box has no returnPressed signal, so Return is caught here; the name field uses its
    // own signal.
    if (Event->type() == QEvent::KeyPress && Watched == FType &&
        (static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Return ||
         static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Enter)) {
        Apply();
        return true;
    }
    return QFrame::eventFilter(Watched, Event);
}

// ---- the main window's member editing --------------------------------------

MemberEditor* MainWindow::OpenMemberEditor(TControl* Member) {
    if (!IsClassMember(Member) || !FView->Holder()) return nullptr;
    // Leaves at most one editor open once the event loop has run.
    for (auto* old : FView->Holder()->findChildren<MemberEditor*>()) old->deleteLater();
    Select(Member);
    auto* editor = new MemberEditor(this, Member, FView->Holder());
    // The row lies inside a class box, so its position goes through screen coordinates to reach
    // the holder's.
    const QPoint at = FView->Holder()->mapFromGlobal(Member->ClientToScreen(QPoint(0, 0)));
    // The frame reaches 2 pixels past each side and is never narrower than 164: a row of 100 gives
    // 164, one of 200 gives 204.
    editor->setGeometry(
        QRect(at - QPoint(2, 2), QSize(std::max(Member->getWidth(), 160) + 4, editor->sizeHint().height())));
    editor->show();
    editor->raise();
    editor->NameEdit()->setFocus();
    return editor;
}

QString MainWindow::EditMember(TControl* Member, const QString& Name, int Type) {
    if (!IsClassMember(Member)) return tr("Not a class member");
    const bool property = qobject_cast<TVisualProperty*>(Member);
    QString refusal = ApplyProperty(Member, property ? QStringLiteral("_PropertyName") : QStringLiteral("_MethodName"),
                                    StoredString(Name.trimmed()));
    // The type is written only if the name was accepted; -1 leaves it alone, and 2 writes
    // vdtDouble.
    if (refusal.isEmpty() && property && Type >= 0 && Type < 4)
        refusal = ApplyProperty(Member, QStringLiteral("_DataType"), QString::fromLatin1(TypeNames[Type]));
    Commit(tr("Edit %1").arg(Member->getName()));
    return refusal;
}

}  // namespace studio
