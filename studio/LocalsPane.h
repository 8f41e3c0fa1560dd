#pragma once
// The Locals pane: every variable of the document with its current index and
// value, the flow object a run is at, the nesting of its runs (sub-flows) and
// the last error a flow object caught. While a run is paused the values can be
// edited, and the run goes on with them.

#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;
class QListWidget;
class QTableWidget;
class TComponent;
class TVariable;

namespace studio {

class LocalsPane : public QWidget {
    Q_OBJECT
public:
    explicit LocalsPane(QWidget* Parent = nullptr);

    // Shows the variables of Document and the run's state; Editable while paused.
    void Show(TComponent* Document, const QString& Current, const QStringList& Stack, const QString& LastError,
              bool Editable);
    // "name [index] = value" per variable, as shown.
    QStringList Rows() const;
    QString Current() const;
    QStringList Stack() const;
    QString LastError() const;
    // Edits a variable's current value as the user would in its row; the reason when refused.
    QString Edit(const QString& Variable, const QString& Value);

private:
    void CellEdited(int Row, int Column);

    QLabel* FCurrent;
    QTableWidget* FTable;
    QListWidget* FStack;
    QLabel* FError;
    QList<QPointer<TVariable>> FVariables;
    bool FEditable = false;
    bool FFilling = false;
};

}  // namespace studio
