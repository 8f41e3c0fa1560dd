#pragma once
// Editing a class box's members in place: a double click on a property or
// method row opens a small editor over the row (the name, and a property's
// data type); Return applies it through the member's own property writers as
// one undo step, Escape or leaving it closes it unchanged. A double-clicked row
// is selected, so Delete removes that member alone.

#include <QFrame>
#include <QPointer>

class QComboBox;
class QLineEdit;
class TControl;

namespace studio {

class MainWindow;

class MemberEditor : public QFrame {
    Q_OBJECT
public:
    MemberEditor(MainWindow* Window, TControl* Member, QWidget* Parent);
    QLineEdit* NameEdit() const { return FName; }
    // Null for a method.
    QComboBox* TypeBox() const { return FType; }
    // Applies the editor's values and closes it; the refusal, if any.
    QString Apply();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    MainWindow* FWindow;
    QPointer<TControl> FMember;
    QLineEdit* FName = nullptr;
    QComboBox* FType = nullptr;
};

// Whether Control is a property or method row of a class box.
bool IsClassMember(const TControl* Control);
// Text as a stored form writes a string: quoted, '' for a quote, #nn for control characters.
QString StoredString(const QString& Text);

}  // namespace studio
