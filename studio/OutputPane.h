#pragma once
// The output pane of runs. Lines are gathered and shown in batches (Flush), and
// the pane keeps at most MaxLines of them: older ones are dropped, and its first
// line then says how many were. A batch shows at most MaxBatch lines, the newest:
// a run that writes faster than that has the lines between batches skipped, with
// a line that says how many, so showing them never holds the window up long.

#include <QPlainTextEdit>
#include <QStringList>

namespace studio {

class OutputPane : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr int MaxLines = 10000;
    static constexpr int MaxBatch = 1000;

    explicit OutputPane(QWidget* Parent = nullptr);

    void Append(const QString& Line);
    // Shows the lines appended since the last flush.
    void Flush();
    // How many lines were dropped from the top since the pane was last cleared.
    qint64 Dropped() const;

private:
    QStringList FPending;
    qint64 FPendingSkipped = 0;
};

}  // namespace studio
