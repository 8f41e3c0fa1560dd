#pragma once
// The Problems pane: the problems of the document's design (Problems.h), checked
// again whenever the document changes; a click on one selects its component.

#include <QList>
#include <QListWidget>

#include "studio/Problems.h"

class TComponent;

namespace studio {

class ProblemsPane : public QListWidget {
    Q_OBJECT
public:
    explicit ProblemsPane(QWidget* Parent = nullptr);

    void Check(TComponent* Document);
    const QList<Problem>& Problems() const { return FProblems; }

signals:
    // The user chose a problem: its component should be selected.
    void ObjectChosen(const QString& Name);

private:
    QList<Problem> FProblems;
    bool FChecked = false;
};

}  // namespace studio
