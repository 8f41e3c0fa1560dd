#pragma once
// TGridCell: one square of a data grid, a small panel window of its own. A
// column owns one title cell and one data cell per shown row. A data cell shows
// one field of one record, paints itself with the column's and the grid's
// colours, and is where editing happens: activated, it hosts the grid's in-place
// editor (edit, pick-list box or edit with an ellipsis button). Its keys and
// clicks go to the grid, which moves the focus between cells and the dataset
// between records, starts editing, posts at the end of a row and asks whether to
// save when the focus leaves a row being edited.

#include <QString>
#include <cstdint>

#include "framework/stdctrls/ExtCtrls.h"

class TColumnItem;
class TTarvelDBGrid;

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
    /// A data cell's keys and clicks go to its grid: typing starts editing the
    /// record in the in-place editor, Enter moves on, Up and Down move the
    /// focus and the dataset, a click focuses the cell's record.
    void KeyPress(QChar& Key) override;
    void KeyDown(int& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    void PaintTitle();
    void PaintData();
    /// The in-place editor's text for this cell's edit style.
    QString EditorText() const;

    /// What an opened in-place editor is wired with.
    struct EditorHooks {
        TKeyEvent KeyDown;
        TKeyPressEvent Press;
        int MaxLength = 0;
        bool TakeFocus = false;  // only while the grid's parent is showing
    };
    /// The field's size for a bound column, 0 (no limit) otherwise.
    int EditorMaxLength(TTarvelDBGrid* Grid) const;
    EditorHooks MakeEditorHooks(TTarvelDBGrid* Grid, int MaxLength);
    void OpenInplaceEdit(TEdit* Edit, int Left, int Width, const EditorHooks& Hooks);
    void OpenPickList(TComboBox* Box, const EditorHooks& Hooks);
    /// The button at the right end, the edit in the rest of the cell.
    void OpenEllipsisEdit(TEdit* Edit, TButton* Button, const EditorHooks& Hooks);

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
