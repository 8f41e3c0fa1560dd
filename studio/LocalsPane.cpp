// The Locals pane: the variables, where a run is and its nesting, and values edited while paused.
#include "studio/LocalsPane.h"

#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "flow/Variable.h"
#include "studio/Document.h"

namespace studio {

namespace {
// Shows a document's variables in a table, with the current node, the list of runs and the last
// error, and writes edited cells back to the variables. Show refills everything and keeps each
// row's variable at the same index in FVariables, where CellEdited finds it. The code's own writes
// raise cellChanged just as a user's edits do, so FFilling is set around them and CellEdited
// ignores them. Edit takes the user's path by setting a cell's text. These values are column
// numbers and must match the header labels and the texts array in Show.
enum Column { NameColumn, IndexColumn, ValueColumn };
}

LocalsPane::LocalsPane(QWidget* Parent) : QWidget(Parent) {
    setObjectName(QStringLiteral("Locals"));
    FCurrent = new QLabel;
    FCurrent->setObjectName(QStringLiteral("LocalsCurrent"));
    FTable = new QTableWidget(0, 3);
    FTable->setObjectName(QStringLiteral("LocalsTable"));
    FTable->setHorizontalHeaderLabels({tr("Variable"), tr("Index"), tr("Value")});
    FTable->horizontalHeader()->setStretchLastSection(true);
    FTable->setColumnWidth(NameColumn, 110);
    FTable->setColumnWidth(IndexColumn, 48);
    FTable->verticalHeader()->hide();
    FStack = new QListWidget;
    FStack->setObjectName(QStringLiteral("LocalsStack"));
    FStack->setMaximumHeight(90);
    FError = new QLabel;
    FError->setObjectName(QStringLiteral("LocalsError"));
    FError->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(FCurrent);
    layout->addWidget(FTable, 1);
    layout->addWidget(new QLabel(tr("Runs")));
    layout->addWidget(FStack);
    layout->addWidget(FError);
    connect(FTable, &QTableWidget::cellChanged, this, &LocalsPane::CellEdited);
    // Gives the pane its idle state: no document, no runs and nothing editable.
    Show(nullptr, QString(), {}, QString(), false);
}

void LocalsPane::Show(TComponent* Document, const QString& Current, const QStringList& Stack, const QString& LastError,
                      bool Editable) {
    FEditable = Editable;
    // Without this flag, filling an editable table would send every cell through CellEdited and
    // write the values back to their variables.
    FFilling = true;
    FVariables.clear();
    const QList<TVariable*> variables = Variables(Document);
    FTable->setRowCount(static_cast<int>(variables.size()));
    int row = 0;
    for (TVariable* v : variables) {
        FVariables << v;
        // An empty index cell marks a variable that is not an array.
        const QString index = v->get_ArrayCount() > 0 ? QString::number(v->get_Value_Index()) : QString();
        const QString texts[] = {v->getName(), index, v->get_Value()};
        for (int c = 0; c < 3; ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            // The name is never editable, and the index only for an array.
            if (Editable && (c == ValueColumn || (c == IndexColumn && v->get_ArrayCount() > 0)))
                flags |= Qt::ItemIsEditable;
            item->setFlags(flags);
            // The table owns the item and deletes the one it replaces, so rows kept from an
            // earlier call need no clearing.
            FTable->setItem(row, c, item);
        }
        ++row;
    }
    FFilling = false;
    FCurrent->setText(Current.isEmpty() ? tr("No run is paused") : tr("At: %1").arg(Current));
    FStack->clear();
    FStack->addItems(Stack);
    FError->setText(LastError.isEmpty() ? QString() : tr("Last error: %1").arg(LastError));
}

QStringList LocalsPane::Rows() const {
    QStringList rows;
    for (int r = 0; r < FTable->rowCount(); ++r) {
        const QString index = FTable->item(r, IndexColumn)->text();
        // Gives "Total [2] = 5" for an array at index 2 and "Total = 5" for a plain variable.
        rows << FTable->item(r, NameColumn)->text() +
                    (index.isEmpty() ? QString() : QStringLiteral(" [%1]").arg(index)) + QStringLiteral(" = ") +
                    FTable->item(r, ValueColumn)->text();
    }
    return rows;
}

QString LocalsPane::Current() const { return FCurrent->text(); }

QStringList LocalsPane::Stack() const {
    QStringList lines;
    for (int i = 0; i < FStack->count(); ++i) lines << FStack->item(i)->text();
    return lines;
}

QString LocalsPane::LastError() const { return FError->text(); }

// Returns an empty string once the text is in the cell, otherwise the reason it was not set. The
// name must match exactly, letter case included.
QString LocalsPane::Edit(const QString& Variable, const QString& Value) {
    for (int r = 0; r < FTable->rowCount(); ++r) {
        if (FTable->item(r, NameColumn)->text() != Variable) continue;
        QTableWidgetItem* item = FTable->item(r, ValueColumn);
        if (!(item->flags() & Qt::ItemIsEditable)) return tr("Values can be edited while a run is paused");
        // This raises cellChanged, so CellEdited has passed the value on before the return. Text
        // equal to the cell's own raises nothing.
        item->setText(Value);
        return QString();
    }
    return tr("No variable %1").arg(Variable);
}

void LocalsPane::CellEdited(int Row, int Column) {
    if (FFilling || !FEditable || Row < 0 || Row >= FVariables.size()) return;
    TVariable* v = FVariables[Row];
    if (!v) return;
    const QString text = FTable->item(Row, Column)->text();
    if (Column == ValueColumn) {
        v->set_Value(text);
    } else if (Column == IndexColumn) {
        bool ok = false;
        const int index = text.toInt(&ok);
        // With an ArrayCount of 3, the indexes 0 to 2 are taken; 3, -1 or text that is not a
        // number changes nothing, and the old index returns to the cell below.
        if (ok && index >= 0 && index < v->get_ArrayCount()) v->set_Value_Index(index);
    }
    // What the variable took (an index out of range is not taken).
    FFilling = true;
    // Both cells are read back whichever was edited, since a new index may bring another value.
    FTable->item(Row, IndexColumn)
        ->setText(v->get_ArrayCount() > 0 ? QString::number(v->get_Value_Index()) : QString());
    FTable->item(Row, ValueColumn)->setText(v->get_Value());
    FFilling = false;
}

}  // namespace studio
