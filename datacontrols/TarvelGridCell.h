#pragma once
// TGridCell: one square of a data grid, a small panel window of its own. A
// column owns one title cell and one data cell per shown row. A data cell shows
// one field of one record, paints itself with the column's and the grid's
// colours, and is where editing happens: activated, it hosts the grid's in-place
// editor (edit, pick-list box or edit with an ellipsis button). Its key and mouse
// handlers move the focus between cells and the dataset between records, start
// editing, post at the end of a row and ask whether to save when the focus
// leaves a row being edited.

#include <QString>
#include <cstdint>

#include "framework/ExtCtrls.h"

class TColumnItem;
class TTarvelDBGrid;

class TGridCell : public TPanel {
    Q_OBJECT
    Q_PROPERTY(bool IsTitleCell READ getIsTitleCell WRITE setIsTitleCell)
    Q_PROPERTY(bool IsModify READ getIsModify WRITE setIsModify)
    Q_PROPERTY(int Col READ getCol WRITE setCol)
    Q_PROPERTY(int Row READ getRow WRITE setRow)

public:
    Q_INVOKABLE explicit TGridCell(TComponent* AOwner = nullptr);
    ~TGridCell() override;

    bool getIsTitleCell() const { return FIsTitleCell; }
    // A title cell is no tab stop and has no enter and exit callbacks.
    void setIsTitleCell(bool Value);
    bool getIsModify() const { return FIsModify; }
    void setIsModify(bool Value) { FIsModify = Value; }
    int getCol() const { return FCol; }
    void setCol(int Value) { FCol = Value; }
    int getRow() const { return FRow; }
    void setRow(int Value) { FRow = Value; }

    TColumnItem* Column() const { return FColumn; }
    void SetColumn(TColumnItem* Value) { FColumn = Value; }
    // The grid of the column, null without one.
    TTarvelDBGrid* Grid() const;
    const QString& CellText() const { return FCellText; }
    std::int64_t RecNo() const { return FRecNo; }
    void SetRecNo(std::int64_t Value) { FRecNo = Value; }
    std::int64_t FilteredRecNo() const { return FFilteredRecNo; }
    void SetFilteredRecNo(std::int64_t Value) { FFilteredRecNo = Value; }

    // Sets the text (CellGetValue fires every time); repaints when it changed.
    void SetCellText(const QString& Text);
    // No record, no text.
    void ClearCell();
    // Makes this data cell the editing cell: positions the dataset on its record
    // (quietly, or with the bound edits and labels following) and opens the
    // in-place editor in it.
    void ActivateCell(bool Quiet);
    // Takes the in-place editor's text into a modified cell.
    void CommitEditor();
    // The pick-list box's change and the ellipsis button's click.
    void OnCellPicked(TObject* Sender);
    void OnCellButton(TObject* Sender);

    void Paint() override;
    void KeyPress(QChar& Key) override;
    void KeyDown(int& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    void PaintTitle();
    void PaintData();
    // The in-place editor's text for this cell's edit style.
    QString EditorText() const;
    // While editing: asks whether to save the focused row; Yes posts, No cancels.
    void AskToSave();
    // Asks the engine to apply the writes of other users that are pending.
    void ProcessPendingAll();

    bool FIsTitleCell = false;
    bool FIsModify = false;
    int FCol = 0;
    int FRow = 0;
    TColumnItem* FColumn = nullptr;
    QString FCellText;
    std::int64_t FRecNo = -1;
    std::int64_t FFilteredRecNo = -1;
};

namespace tarvel {
// The question asked when the focus leaves a row being edited.
extern const char* const kAskToSaveText;
// The message shown when the record was changed by another user.
QString ConcurrentChangeText();
}  // namespace tarvel
