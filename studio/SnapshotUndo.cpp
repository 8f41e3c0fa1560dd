// Undo and redo of document edits by snapshots of the stored form.
#include "studio/SnapshotUndo.h"

#include <QUndoCommand>
#include <QUndoStack>

namespace studio {

// One undo step: the document's stored form before and after an edit.
class SnapshotCommand : public QUndoCommand {
public:
    SnapshotCommand(SnapshotUndo* Undo, const QString& Label, QString Before, QString After)
        : QUndoCommand(Label), FUndo(Undo), FBefore(std::move(Before)), FAfter(std::move(After)) {}
    void undo() override { FUndo->Restore(FBefore); }
    void redo() override {
        // The edit itself was made before the step was recorded.
        if (FFirst) {
            // QUndoStack::push calls redo at once, so that first call is used up here and the
            // document stays as the edit left it; later redos restore FAfter.
            FFirst = false;
            return;
        }
        FUndo->Restore(FAfter);
    }

private:
    SnapshotUndo* FUndo;
    QString FBefore;
    QString FAfter;
    bool FFirst = true;
};

// One move: the moved elements' bounds before and after it.
class MoveCommand : public QUndoCommand {
public:
    MoveCommand(SnapshotUndo* Undo, const QString& Label, QList<BoundsChange> Before, QList<BoundsChange> After)
        : QUndoCommand(Label), FUndo(Undo), FBefore(std::move(Before)), FAfter(std::move(After)) {}
    void undo() override { FUndo->Place(FBefore); }
    void redo() override {
        // Besides a needless placement, running Place on the push would queue After in FPending a
        // second time, since RecordMove appends it as well.
        if (FFirst) {
            FFirst = false;
            return;
        }
        FUndo->Place(FAfter);
    }

private:
    SnapshotUndo* FUndo;
    QList<BoundsChange> FBefore;
    QList<BoundsChange> FAfter;
    bool FFirst = true;
};

SnapshotUndo::SnapshotUndo(Restorer Restore, Placer Place, Patcher Patch, QObject* Parent)
    : QObject(Parent),
      FRestore(std::move(Restore)),
      FPlace(std::move(Place)),
      FPatch(std::move(Patch)),
      FStack(new QUndoStack(this)) {
    // Beyond 200 steps the stack drops the oldest one. Qt accepts a limit only while the stack is
    // empty, so it is set here.
    FStack->setUndoLimit(200);
}

void SnapshotUndo::Reset(const QString& Text) {
    FStack->clear();
    // This also drops pending moves, which belong to the former document and must not be patched
    // into Text.
    Rebaseline(Text);
    FStack->setClean();
}

const QString& SnapshotUndo::Baseline() {
    // The patch is worked out before Rebaseline empties FPending, so a second call returns the
    // text without patching again.
    if (!FPending.isEmpty()) Rebaseline(FPatch(FBaseline, FPending));
    return FBaseline;
}

bool SnapshotUndo::Record(const QString& Label, const QString& Now) {
    // The FRestoring test comes first, so changes made by an undo or redo never become steps.
    // Calling Baseline() also folds pending moves into FBaseline, which the next line reads
    // directly.
    if (FRestoring || Now == Baseline()) return false;
    FStack->push(new SnapshotCommand(this, Label, FBaseline, Now));
    FBaseline = Now;
    return true;
}

bool SnapshotUndo::RecordMove(const QString& Label, const QList<BoundsChange>& Before,
                              const QList<BoundsChange>& After) {
    if (FRestoring || Before == After) return false;
    FStack->push(new MoveCommand(this, Label, Before, After));
    FPending += After;
    return true;
}

void SnapshotUndo::Place(const QList<BoundsChange>& Changes) {
    FRestoring = true;
    FPlace(Changes);
    FRestoring = false;
    // An undone move is queued too: after a move from A to B and its undo, FPending holds B and
    // then A, so its order matters.
    FPending += Changes;
}

void SnapshotUndo::Restore(const QString& Text) {
    FRestoring = true;
    FRestore(Text);
    FRestoring = false;
}

}  // namespace studio
