#pragma once
// Undo and redo of document edits by snapshots: each step keeps the document's
// stored form before and after one edit, so undo and redo restore exactly what
// was there, references and links included. The baseline is the stored form as
// last recorded; an edit becomes a step when the document's text differs from it.

#include <QObject>
#include <QString>
#include <functional>

class QUndoStack;

namespace studio {

class SnapshotUndo : public QObject {
    Q_OBJECT
public:
    // Restore replaces the document by the one a stored-form text gives.
    using Restorer = std::function<void(const QString& Text)>;
    SnapshotUndo(Restorer Restore, QObject* Parent = nullptr);

    QUndoStack* Stack() const { return FStack; }
    // A new or opened document: no steps, clean, with Text as the baseline.
    void Reset(const QString& Text);
    void Rebaseline(const QString& Text) { FBaseline = Text; }
    const QString& Baseline() const { return FBaseline; }
    // Records one step from the baseline to Now; false when they are the same.
    bool Record(const QString& Label, const QString& Now);
    // True while a step restores the document (its changes are not edits).
    bool Restoring() const { return FRestoring; }

private:
    friend class SnapshotCommand;
    void Restore(const QString& Text);

    Restorer FRestore;
    QUndoStack* FStack;
    QString FBaseline;
    bool FRestoring = false;
};

}  // namespace studio
