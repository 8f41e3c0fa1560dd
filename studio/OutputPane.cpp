// The output pane: lines shown in batches, the oldest dropped past its limit.
#include "studio/OutputPane.h"

#include <QTextBlock>
#include <QTextCursor>

namespace studio {

namespace {
const QString NotePrefix = QStringLiteral("-- ");
const QString NoteSuffix = QStringLiteral(" earlier lines were dropped");

// The number of dropped lines the first block's note gives, or -1 when there is no note.
qint64 NoteCount(const QTextDocument* Document) {
    const QString first = Document->firstBlock().text();
    if (!first.startsWith(NotePrefix) || !first.endsWith(NoteSuffix)) return -1;
    bool ok = false;
    const qint64 n = first.mid(NotePrefix.size(), first.size() - NotePrefix.size() - NoteSuffix.size()).toLongLong(&ok);
    return ok ? n : -1;
}
}  // namespace

OutputPane::OutputPane(QWidget* Parent) : QPlainTextEdit(Parent) {
    setObjectName(QStringLiteral("Output"));
    setReadOnly(true);
    // Without this the document keeps every appended and dropped line for its undo.
    setUndoRedoEnabled(false);
    setPlaceholderText(tr("The output of runs: each visited flow object, each error, the variables at the end."));
}

qint64 OutputPane::Dropped() const { return std::max<qint64>(0, NoteCount(document())); }

void OutputPane::Append(const QString& Line) {
    FPending << Line;
    // A run far ahead of the flushes keeps only what the next batch shows.
    if (FPending.size() >= qsizetype{4} * MaxBatch) {
        FPending.erase(FPending.begin(), FPending.end() - MaxBatch);
        FPendingSkipped += qsizetype{3} * MaxBatch;
    }
}

void OutputPane::Flush() {
    if (FPending.isEmpty()) return;
    if (FPending.size() > MaxBatch) {
        FPendingSkipped += FPending.size() - MaxBatch;
        FPending.erase(FPending.begin(), FPending.end() - MaxBatch);
    }
    if (FPendingSkipped > 0) FPending.prepend(QStringLiteral("-- %1 lines skipped").arg(FPendingSkipped));
    FPendingSkipped = 0;
    appendPlainText(FPending.join(u'\n'));
    FPending.clear();
    QTextDocument* doc = document();
    qint64 dropped = NoteCount(doc);
    const bool noted = dropped >= 0;
    dropped = std::max<qint64>(0, dropped);
    const int lines = doc->blockCount() - (noted ? 1 : 0);
    const int excess = lines - MaxLines;
    if (excess <= 0 && dropped == 0) return;
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    if (excess > 0) {
        // The oldest lines after the note go.
        QTextBlock from = noted ? doc->firstBlock().next() : doc->firstBlock();
        cursor.setPosition(from.position());
        cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, excess);
        cursor.removeSelectedText();
        dropped += excess;
    }
    const QString note = NotePrefix + QString::number(dropped) + NoteSuffix;
    cursor.setPosition(0);
    if (noted) {
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursor.insertText(note);
    } else {
        cursor.insertText(note + u'\n');
    }
    cursor.endEditBlock();
}

}  // namespace studio
