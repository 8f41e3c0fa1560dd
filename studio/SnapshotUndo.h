#pragma once
// Undo and redo of document edits by snapshots: each step keeps the document's
// stored form before and after one edit, so undo and redo restore exactly what
// was there, references and links included. The baseline is the stored form as
// last recorded; an edit becomes a step when the document's text differs from it.
// A move is a small step of its own: the moved elements' bounds before and
// after, set again by name; the baseline then waits for them (Pending) and is
// brought up to date only when a whole-form step or a reader needs it.

#include <QList>
#include <QObject>
#include <QRect>
#include <QString>
#include <functional>

class QUndoStack;

namespace studio {

// The bounds of one element of the document, named.
struct BoundsChange {
    QString Name;
    QRect Bounds;
    bool operator==(const BoundsChange&) const = default;
};

class SnapshotUndo : public QObject {
    Q_OBJECT
public:
    // Restore replaces the document by the one a stored-form text gives.
    using Restorer = std::function<void(const QString& Text)>;
    // Place sets the named elements of the shown document to their bounds.
    using Placer = std::function<void(const QList<BoundsChange>& Changes)>;
    // Patch gives the stored form of Text's document with the changes made.
    using Patcher = std::function<QString(const QString& Text, const QList<BoundsChange>& Changes)>;
    SnapshotUndo(Restorer Restore, Placer Place, Patcher Patch, QObject* Parent = nullptr);

    QUndoStack* Stack() const { return FStack; }
    // A new or opened document: no steps, clean, with Text as the baseline.
    void Reset(const QString& Text);
    void Rebaseline(const QString& Text) {
        FBaseline = Text;
        FPending.clear();
    }
    // The stored form as last recorded, moves included.
    const QString& Baseline();
    // Records one step from the baseline to Now; false when they are the same.
    bool Record(const QString& Label, const QString& Now);
    // Records a move already made: the elements' bounds Before and After
    // (the same names in the same order); false when nothing moved.
    bool RecordMove(const QString& Label, const QList<BoundsChange>& Before, const QList<BoundsChange>& After);
    // The moves made since the baseline's text was written.
    const QList<BoundsChange>& Pending() const { return FPending; }
    // True while a step restores the document (its changes are not edits).
    bool Restoring() const { return FRestoring; }

private:
    friend class SnapshotCommand;
    friend class MoveCommand;
    void Restore(const QString& Text);
    void Place(const QList<BoundsChange>& Changes);

    Restorer FRestore;
    Placer FPlace;
    Patcher FPatch;
    QUndoStack* FStack;
    QString FBaseline;
    QList<BoundsChange> FPending;
    bool FRestoring = false;
};

}  // namespace studio
