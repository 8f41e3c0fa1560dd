#pragma once
// TTarvelDBGrid: the records of its data source's dataset as a table of cell
// windows: one column per field, a title row, and a window of at most ten data
// rows around the current record (eleven while a new record's row is shown).
// There is no scroll bar over the file: the window moves with the current
// record (navigator, arrow keys, the engine's callbacks), and every broadcast of
// the data source re-reads the shown rows from the engine, so a refill costs the
// same whatever the file holds. Cells are edited in place; key fields are
// coloured; a popup menu reports the chosen item to the host.

#include <QString>
#include <cstdint>
#include <memory>

#include "datacontrols/DataControl.h"
#include "datacontrols/TarvelDataSource.h"
#include "datacontrols/TarvelGridCell.h"
#include "datacontrols/TarvelGridColumns.h"
#include "framework/stdctrls/ExtCtrls.h"
#include "framework/stdctrls/Menus.h"
#include "framework/stdctrls/StdCtrls.h"

class TTarvelDBGridPrivate;

/// Sender (the menu item clicked), MenuCaption (its caption).
using TGridPopUpMenuClickEvent = fw::Event<TObject*, QString>;

/// The data grid (see above): a title row and a window of at most ten rows around
/// the current record, edited in place.
class TTarvelDBGrid : public TScrollBox, public IDataControl {
    Q_OBJECT
    // Align, Font, Color, TabStop and TabOrder come from the scroll box; the grid
    // is silver unless told otherwise.
    Q_CLASSINFO("default:Color", "clSilver")
    Q_CLASSINFO("default:ParentColor", "False")
    Q_PROPERTY(TTarvelDataSource* DataSource READ getDataSource WRITE setDataSource)
    Q_PROPERTY(TGridColumns* Columns READ getColumns WRITE setColumns)
    Q_PROPERTY(bool UseIntervalColor READ getUseIntervalColor WRITE setUseIntervalColor)
    Q_PROPERTY(bool IsReadOnly READ getIsReadOnly WRITE setIsReadOnly)
    Q_PROPERTY(TColor RecordFocusColor READ getRecordFocusColor WRITE setRecordFocusColor)
    Q_PROPERTY(TColor KeyFieldColor READ getKeyFieldColor WRITE setKeyFieldColor)
    Q_PROPERTY(TPopupMenu* PopUpMenu READ getPopUpMenu WRITE setPopUpMenu)
    Q_PROPERTY(TGridPopUpMenuClickEvent OnGridPopUpMenuClick READ getOnGridPopUpMenuClick WRITE setOnGridPopUpMenuClick)

public:
    /// The most data rows shown (one more while a new record's row is shown).
    static constexpr int kWindowRows = 10;
    ///@{
    /// The grid's colours: the current record's row, the key fields' cells, and the
    /// tint of every other row when UseIntervalColor is on.
    static constexpr TColor kRecordFocusColor = 15305571;  // $00E98B63, a mid blue
    static constexpr TColor kKeyFieldColor = 7923673;      // $0078E7D9, a yellow green
    static constexpr TColor kIntervalColor = 14808540;     // $00E1F5DC, a pale green
    ///@}

    /// Creates an empty grid owned by AOwner (no columns until it has a data source).
    Q_INVOKABLE explicit TTarvelDBGrid(TComponent* AOwner = nullptr);
    ~TTarvelDBGrid() override;

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    TTarvelDataSource* getDataSource() const { return FDataSource; }
    /// Leaves the previous data source and builds the columns from the new one.
    void setDataSource(TTarvelDataSource* Value);
    TGridColumns* getColumns() const { return FColumns.get(); }
    void setColumns(TGridColumns* Value);
    bool getUseIntervalColor() const { return FUseIntervalColor; }
    void setUseIntervalColor(bool Value);
    bool getIsReadOnly() const { return FIsReadOnly; }
    void setIsReadOnly(bool Value) { FIsReadOnly = Value; }
    TColor getRecordFocusColor() const { return FRecordFocusColor; }
    void setRecordFocusColor(TColor Value) { FRecordFocusColor = Value; }
    TColor getKeyFieldColor() const { return FKeyFieldColor; }
    void setKeyFieldColor(TColor Value) { FKeyFieldColor = Value; }
    TPopupMenu* getPopUpMenu() const { return FPopUpMenu; }
    /// Binds the menu's top-level items to the grid's menu handler.
    void setPopUpMenu(TPopupMenu* Value);
    TGridPopUpMenuClickEvent getOnGridPopUpMenuClick() const { return OnGridPopUpMenuClick; }
    void setOnGridPopUpMenuClick(const TGridPopUpMenuClickEvent& E) { OnGridPopUpMenuClick = E; }
    ///@}

    /// Fires when an item of the grid's popup menu is clicked, with its caption.
    TGridPopUpMenuClickEvent OnGridPopUpMenuClick;
    /// Enter moved the focus from the last column to the next row while browsing.
    TNotifyEvent OnRowWrap;
    /// Enter left the last column while inserting or editing, just before the post.
    TNotifyEvent OnRowPost;

    ///@{
    /// The window state as applications may read it: the focused cell, the row
    /// being edited (-1 for none), the record shown in the top row (-1: the next
    /// refill chooses it), the edge and relocation marks of the next refill.
    TGridCell* FocusCell() const;
    int EditRow() const;
    std::int64_t TopRecNo() const;
    /// The next refill shows Value in the top row (-1: it chooses the window).
    void SetTopRecNo(std::int64_t Value);
    bool EdgeScroll() const;
    bool EdgeTop() const;
    bool RelocateFocus() const;
    ///@}

    /// The in-place edit (owned by the grid, hosted by one cell at a time).
    TEdit* InplaceEdit() const;
    /// The pick-list box the cells of a pick-list column open.
    TComboBox* PickListBox() const;

    /// The engine of the data source's dataset, or null.
    brindle::IFileDataSet* Engine() const;

    /// The number of data rows shown.
    int RowCount() const;
    /// The window row showing the current record, -1 when none does.
    int LocateCurrentRow();
    /// Scrolls the grid back to its first column.
    void ScrollToFirstColumn();
    /// The data cell of column Col at Row, or null.
    TGridCell* CellAt(int Col, int Row) const;
    /// The record number row R shows (filtered or not), -1 when none.
    std::int64_t RowRecNo(int R) const;
    /// The cell hosting the in-place editor, null when the editors are closed.
    TGridCell* EditorCell() const;

    /// The popup menu items' click handler.
    void MenuItemClick(TObject* Sender);

    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

    ///@{
    /// The grid's reactions to its data source's broadcasts (IDataControl): a full
    /// record refresh refills the window; the window part of the state broadcast
    /// builds the columns, shows or gives back a new record's row and ends cell
    /// edits; moves re-anchor the window; the typed-cells pass of a write-back
    /// writes the editing row's cells; following the record moves the focus row
    /// to it; the rows kept as an edit starts are shown again, in the cells'
    /// pass, when it is abandoned. The grid is served as exactly this class.
    const QMetaObject& DataControlClass() const override { return staticMetaObject; }
    void ShowRecord(const TRecordRefresh& Refresh) override;
    void ShowState(brindle::IFileDataSet* Engine, TStateRefresh Part) override;
    void PrepareForMove(const TWindowMove& Move) override;
    void WriteBack(brindle::IFileDataSet* Engine, bool Editing, TControlPass Pass) override;
    bool FollowRecord(TFollowRecord Why) override;
    void KeepShown(bool Keep) override;
    void ShowKeptAgain(TControlPass Pass) override;
    ///@}

private:
    friend class TTarvelDBGridPrivate;
    // The window state, the rows and the editors (TarvelDBGrid_p.h).
    std::unique_ptr<TTarvelDBGridPrivate> d;

    TTarvelDataSource* FDataSource = nullptr;
    std::unique_ptr<TGridColumns> FColumns;
    bool FUseIntervalColor = false;
    bool FIsReadOnly = false;
    TColor FRecordFocusColor = kRecordFocusColor;
    TColor FKeyFieldColor = kKeyFieldColor;
    TPopupMenu* FPopUpMenu = nullptr;
};
