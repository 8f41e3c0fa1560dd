// The Problems pane: checking the document again, and selecting a problem's component.
#include "studio/ProblemsPane.h"

namespace studio {

ProblemsPane::ProblemsPane(QWidget* Parent) : QListWidget(Parent) {
    setObjectName(QStringLiteral("Problems"));
    setWordWrap(true);
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* Item) {
        const int i = row(Item);
        // Rows match FProblems by index. The "No problems found" row has no entry there, so the
        // size test keeps it from emitting.
        if (i >= 0 && i < FProblems.size()) emit ObjectChosen(FProblems[i].Object);
    });
}

void ProblemsPane::Check(TComponent* Document) {
    QList<Problem> found = FindProblems(Document);
    bool same = found.size() == FProblems.size();
    for (qsizetype i = 0; same && i < found.size(); ++i) same = found[i].Text == FProblems[i].Text;
    // An unchanged list is left alone rather than rebuilt. FChecked lets the first check through:
    // with no problems, empty equals empty and the "No problems found" row would not appear.
    if (same && FChecked) return;
    FChecked = true;
    FProblems = std::move(found);
    clear();
    for (const Problem& p : FProblems) addItem(p.Text);
    if (FProblems.isEmpty()) addItem(tr("No problems found"));
    if (FProblems.isEmpty()) item(0)->setFlags(Qt::NoItemFlags);
}

}  // namespace studio
