#pragma once
// TGridCell: one square of a data grid, a small panel window of its own. A
// column owns one title cell and one data cell per shown row. A data cell shows
// one field of one record, paints itself with the column's and the grid's
// colours, and is where editing happens: activated, it hosts the grid's in-place
// editor (edit, pick-list box or edit with an ellipsis button). Its key and mouse
// handlers move the focus between cells and the dataset between records, start
// editing, post at the end of a row and ask whether to save when the focus
// leaves a row being edited.

#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>

#include "framework/stdctrls/ExtCtrls.h"

class TColumnItem;
class TTarvelDBGrid;
class TTarvelDataSource;
namespace brindle {
class IFileDataSet;
}

/// One cell of a data grid (see above): a title cell or a data cell showing one field of one record.
class TGridCell : public TPanel {
    Q_OBJECT
    Q_PROPERTY(bool IsTitleCell READ getIsTitleCell WRITE setIsTitleCell)
    Q_PROPERTY(bool IsModify READ getIsModify WRITE setIsModify)
    Q_PROPERTY(int Col READ getCol WRITE setCol)
    Q_PROPERTY(int Row READ getRow WRITE setRow)

public:
    /// Creates a cell owned by AOwner; the grid's columns create and place them.
    Q_INVOKABLE explicit TGridCell(TComponent* AOwner = nullptr);
    ~TGridCell() override;

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    bool getIsTitleCell() const { return FIsTitleCell; }
    /// A title cell is no tab stop and has no enter and exit callbacks.
    void setIsTitleCell(bool Value);
    bool getIsModify() const { return FIsModify; }
    void setIsModify(bool Value) { FIsModify = Value; }
    int getCol() const { return FCol; }
    void setCol(int Value) { FCol = Value; }
    int getRow() const { return FRow; }
    void setRow(int Value) { FRow = Value; }
    ///@}

    /// The column the cell belongs to.
    TColumnItem* Column() const { return FColumn; }
    /// Sets the column (the column does, when it creates the cell).
    void SetColumn(TColumnItem* Value) { FColumn = Value; }
    /// The grid of the column, null without one.
    TTarvelDBGrid* Grid() const;
    /// The text the cell shows.
    const QString& CellText() const { return FCellText; }
    /// The record number the data cell shows, -1 for none.
    std::int64_t RecNo() const { return FRecNo; }
    /// Sets the record number the cell shows.
    void SetRecNo(std::int64_t Value) { FRecNo = Value; }
    /// The record number within the filtered view, -1 for none.
    std::int64_t FilteredRecNo() const { return FFilteredRecNo; }
    /// Sets the record number within the filtered view.
    void SetFilteredRecNo(std::int64_t Value) { FFilteredRecNo = Value; }

    /// Sets the text (CellGetValue fires every time); repaints when it changed.
    void SetCellText(const QString& Text);
    /// No record, no text.
    void ClearCell();
    /// Makes this data cell the editing cell: positions the dataset on its record
    /// (quietly, or with the bound edits and labels following) and opens the
    /// in-place editor in it.
    void ActivateCell(bool Quiet);
    /// Takes the in-place editor's text into a modified cell.
    void CommitEditor();
    /// Takes the in-place editor's text, without starting an edit.
    void TakeEditorText();
    /// The pick-list box's change and the ellipsis button's click.
    void OnCellPicked(TObject* Sender);
    /// The ellipsis button's click: fires the column's CellBtnPressed.
    void OnCellButton(TObject* Sender);

    void Paint() override;
    /// Typing into a data cell starts editing its record in the in-place editor; Enter moves on.
    void KeyPress(QChar& Key) override;
    void KeyDown(int& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    void PaintTitle();
    void PaintData();
    /// The in-place editor's text for this cell's edit style.
    QString EditorText() const;
    /// While editing: asks whether to save the focused row; Yes posts, No cancels.
    void AskToSave();
    /// Asks the engine to apply the writes of other users that are pending.
    void ProcessPendingAll();
    /// Asks whether to save the row being edited; Yes writes Focus's modified text
    /// and posts, No cancels.
    static void SaveOrCancel(brindle::IFileDataSet* Engine, const QPointer<TGridCell>& Focus);

    /// What an opened in-place editor is wired with.
    struct EditorHooks {
        TKeyEvent KeyDown;
        TKeyPressEvent Press;
        int MaxLength = 0;
        bool TakeFocus = false;  // only while the grid's parent is showing
    };
    /// Puts the dataset on this cell's record; false when the cell went away meanwhile.
    bool PositionOnRecord(TTarvelDBGrid* Grid, bool Quiet);
    /// The field's size for a bound column, 0 (no limit) otherwise.
    int EditorMaxLength(TTarvelDBGrid* Grid) const;
    EditorHooks MakeEditorHooks(TTarvelDBGrid* Grid, int MaxLength);
    void OpenInplaceEdit(TEdit* Edit, int Left, int Width, const EditorHooks& Hooks);
    void OpenPickList(TComboBox* Box, const EditorHooks& Hooks);
    /// The button at the right end, the edit in the rest of the cell.
    void OpenEllipsisEdit(TEdit* Edit, TButton* Button, const EditorHooks& Hooks);

    /// Enter: to the next cell of the row; from the last column to the next row's
    /// first cell, posting a record being edited.
    void EnterKey(TTarvelDBGrid* Grid, brindle::IFileDataSet* Engine);
    void EnterWhileBrowsing(TTarvelDBGrid* Grid, bool Wrap, int NextCol, int NextRow);
    void EnterWhileEditing(TTarvelDBGrid* Grid, brindle::IFileDataSet* Engine, bool Wrap, int NextCol, int NextRow);
    /// Row wrap callback, then the focus on Row of this column, scrolled to the
    /// first column; false when the cell went away in the callback.
    bool WrapFocusToRow(TTarvelDBGrid* Grid, int Row);
    /// After a quiet move of the dataset: every bound control shows the record.
    static void FollowQuietMove(TTarvelDBGrid* Grid);
    /// Target's editor opened with a quiet move of the dataset, the controls
    /// following; a failure leaves the dataset on the record they show.
    static void MoveQuietlyTo(TTarvelDBGrid* Grid, TGridCell* Target);
    bool IsKeyFieldOutsideInsert(brindle::IFileDataSet* Engine) const;
    /// The checks of a key or a pick-list choice that would change the cell: a
    /// read-only grid or dataset, a key field, and while browsing another user's
    /// change. True when the record is being inserted or edited afterwards (the
    /// edit started here when browsing); Key is swallowed when it was acted on.
    bool StartCellEdit(TTarvelDBGrid* Grid, brindle::IFileDataSet* Engine, QChar& Key);
    /// A typed key starts an edit of the record unless another user changed it.
    bool StartEditFromBrowse(TTarvelDBGrid* Grid, brindle::IFileDataSet* Engine, QChar& Key);
    /// A typed character at the end of the editor of this cell's style; swallowed.
    void AppendToEditor(TTarvelDBGrid* Grid, QChar& Key);
    /// Tells about the other user's change and shows the latest data, key swallowed.
    void ShowLatestAfterConcurrentChange(TTarvelDBGrid* Grid, brindle::IFileDataSet* Engine, QChar& Key);

    /// Up or down from the window's first or last row: the dataset moves one
    /// record and the focus stays on the row. False when the move ended the key's work.
    bool ScrollPastEdge(TTarvelDBGrid* Grid, brindle::IFileDataSet* Engine, TTarvelDataSource* Source, bool Up);
    /// Up or down within the window: asks to save, then focuses the row above or below.
    bool StepFocusRow(TTarvelDBGrid* Grid, TTarvelDataSource* Source, bool Up);
    /// Runs Prompt (the save question: Yes posts, No cancels), which may lay the
    /// window out anew; afterwards the window is put back where it stood and the
    /// row showing the record Row showed before is returned (Row when none does).
    /// -1 when the grid went away.
    static int KeepAimedRow(TTarvelDBGrid* Grid, int Row, const std::function<void()>& Prompt);
    /// After a move: the grids anchor, pending writes apply, the navigators follow.
    /// Self may be gone by then, so this uses only Grid.
    static void SettleAfterMove(TTarvelDBGrid* Grid, const QPointer<TGridCell>& Self);

    /// A click away from a row being edited takes the focused editor's text and,
    /// for another row, asks to save. The row that shows the clicked record
    /// afterwards, -1 when the click's work ended.
    int ConfirmLeavingEditedRow(TTarvelDBGrid* Grid);
    /// The rest of a click: this cell takes the focus and the dataset its record.
    void FocusByClick(TTarvelDBGrid* Grid, int Previous);
    /// Moves the dataset to the clicked record; false when the cell went away.
    bool MoveToCellRecord(TTarvelDBGrid* Grid);

    bool FIsTitleCell = false;
    bool FIsModify = false;
    bool FChoicePending = false;  // the pick-list box reported the user's choice
    int FCol = 0;
    int FRow = 0;
    TColumnItem* FColumn = nullptr;
    QString FCellText;
    std::int64_t FRecNo = -1;
    std::int64_t FFilteredRecNo = -1;
};

namespace tarvel {
/// The question asked when the focus leaves a row being edited.
extern const char* const kAskToSaveText;
/// The message shown when the record was changed by another user.
QString ConcurrentChangeText();
}  // namespace tarvel
