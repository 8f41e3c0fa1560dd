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

SnapshotUndo::SnapshotUndo(Restorer Restore, QObject* Parent)
    : QObject(Parent), FRestore(std::move(Restore)), FStack(new QUndoStack(this)) {
    FStack->setUndoLimit(200);
}

void SnapshotUndo::Reset(const QString& Text) {
    FStack->clear();
    FBaseline = Text;
    FStack->setClean();
}

bool SnapshotUndo::Record(const QString& Label, const QString& Now) {
    if (FRestoring || Now == FBaseline) return false;
    FStack->push(new SnapshotCommand(this, Label, FBaseline, Now));
    FBaseline = Now;
    return true;
}

void SnapshotUndo::Restore(const QString& Text) {
    FRestoring = true;
    FRestore(Text);
    FRestoring = false;
}

}  // namespace studio
