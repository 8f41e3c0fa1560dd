// The data grid: its properties, in-place editors, columns and rows.
#include "datacontrols/TarvelDBGrid.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <algorithm>

#include "datacontrols/TarvelDBGrid_p.h"
#include "framework/graphics/Canvas.h"

using namespace tarvel::grid;

namespace {
// Text made of nothing but whitespace counts as blank, so a column title of spaces is replaced by
// the field name.
bool IsBlank(const QString& S) { return S.trimmed().isEmpty(); }
}  // namespace

TTarvelDBGridPrivate::TTarvelDBGridPrivate(TTarvelDBGrid& Grid)
    : q(Grid),
      FEdit(std::make_unique<TEdit>(nullptr)),
      FPickList(std::make_unique<TComboBox>(nullptr)),
      FEllipsis(std::make_unique<TButton>(nullptr)) {}

TTarvelDBGridPrivate::~TTarvelDBGridPrivate() = default;

// Lets queued paint and timer work run in the middle of a grid operation. The hold covers the
// whole processEvents call because it lives until the method returns. User input is excluded, so
// keys and clicks stay queued and cannot start a second operation inside the running one.
void TTarvelDBGridPrivate::ProcessPendingMessages() {
    TTarvelDataSource* source = q.getDataSource();
    TTarvelDataSet::ChangeHold hold(source ? source->getDataSet() : nullptr);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

TTarvelDBGrid::TTarvelDBGrid(TComponent* AOwner)
    : TScrollBox(AOwner),
      d(std::make_unique<TTarvelDBGridPrivate>(*this)),
      FColumns(std::make_unique<TGridColumns>(this)) {
    SetBounds(getLeft(), getTop(), 460, 310);
    setColor(clSilver);
    d->FEdit->setVisible(false);
    d->FPickList->setVisible(false);
    d->FEllipsis->setVisible(false);
    d->FEllipsis->setCaption(QStringLiteral("..."));
    d->FEllipsis->getFont()->setName(QStringLiteral("MS Sans Serif"));
    d->FEllipsis->getFont()->setStyle(TFontStyles());
    d->FEllipsis->getFont()->setSize(4);
}

TTarvelDBGrid::~TTarvelDBGrid() {
    // The focus cell is a plain pointer into the columns' cells, so it is dropped before anything
    // below can destroy those cells.
    d->FFocusCell = nullptr;
    // Leaving the data source comes before the editors and columns go, so that no broadcast
    // reaches a half-destroyed grid. The pointer is already null here when the source was
    // destroyed first, because Notification clears it.
    if (FDataSource) FDataSource->UnregisterControl(this);
    FDataSource = nullptr;
    // The editors first (one may sit in a cell), then the columns with their cells.
    d->FEdit.reset();
    d->FPickList.reset();
    d->FEllipsis.reset();
    FColumns.reset();
}

// Gives null when there is no data source or the source has no dataset, so callers test the result
// before using it.
brindle::IFileDataSet* TTarvelDBGrid::Engine() const {
    if (!FDataSource || !FDataSource->getDataSet()) return nullptr;
    return FDataSource->getDataSet()->Engine();
}

TEdit* TTarvelDBGrid::InplaceEdit() const { return d->FEdit.get(); }

TComboBox* TTarvelDBGrid::PickListBox() const { return d->FPickList.get(); }

// ---------------------------------------------------------------- properties

void TTarvelDBGrid::setDataSource(TTarvelDataSource* Value) {
    if (!IsLoading() && !IsReading() && FDataSource && Value != FDataSource) {
        // A build still marked as running would make BuildColumns below return at once, and the
        // new source would get neither registration nor columns.
        d->FBuilding = false;
        FDataSource->UnregisterControl(this);
        // Columns are dropped only at design time. At run time they stay, and since BuildColumns
        // creates columns only for an empty collection, the existing ones are filled from the new
        // source by their field names.
        if (IsDesigning()) FColumns->Clear();
    }
    if (FDataSource && FDataSource != Value) RemoveFreeNotification(FDataSource);
    FDataSource = Value;
    if (FDataSource) {
        // The grid does not own the source. This request makes its destruction arrive in
        // Notification, which clears the pointer.
        FreeNotification(FDataSource);
        d->BuildColumns();
    }
}

void TTarvelDBGrid::setColumns(TGridColumns* Value) {
    // The grid keeps its own collection object and never adopts Value. Null and the grid's own
    // collection are ignored.
    if (Value && Value != FColumns.get()) FColumns->Assign(Value);
}

void TTarvelDBGrid::setUseIntervalColor(bool Value) {
    FUseIntervalColor = Value;
    for (int r = 0; r < RowCount(); ++r) d->RepaintRow(r);
    Invalidate();
}

void TTarvelDBGrid::setPopUpMenu(TPopupMenu* Value) {
    if (FPopUpMenu && FPopUpMenu != Value) RemoveFreeNotification(FPopUpMenu);
    FPopUpMenu = Value;
    if (!Value) return;
    FreeNotification(Value);
    // Only the menu's top-level items that exist at this moment are bound. The assignment replaces
    // a click handler such an item already had, and items in submenus keep theirs.
    TMenuItem* root = Value->Items();
    for (int i = 0; i < root->Count(); ++i)
        root->Items(i)->OnClick = TNotifyEvent::Bind(this, &TTarvelDBGrid::MenuItemClick);
    // The in-place editors cover the cell that hosts them, so they get the same menu as the grid.
    if (d->FEdit) d->FEdit->setPopupMenu(Value);
    if (d->FPickList) d->FPickList->setPopupMenu(Value);
    if (d->FEllipsis) d->FEllipsis->setPopupMenu(Value);
}

// Passes the click on to the host. A sender that is not a menu item is reported with an empty
// caption.
void TTarvelDBGrid::MenuItemClick(TObject* Sender) {
    if (!OnGridPopUpMenuClick.Assigned()) return;
    auto* item = qobject_cast<TMenuItem*>(Sender);
    OnGridPopUpMenuClick(Sender, item ? item->getCaption() : QString());
}

void TTarvelDBGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // The base handling can run a host handler that destroys the grid, so the guard is tested
    // before any member is touched again.
    QPointer<TTarvelDBGrid> self(this);
    TScrollBox::MouseDown(Button, Shift, X, Y);
    if (!self || Button != mbRight || !FPopUpMenu) return;
    // The menu opens where the user clicked, in true screen coordinates.
    const QPoint screen = ClientToScreen(QPoint(X, Y));
    FPopUpMenu->SetPopupComponent(this);
    FPopUpMenu->Popup(screen.x(), screen.y());
}

// Clears the grid's plain pointers to components that are being destroyed. The editors are tested
// for null as well, because the destructor releases them before the columns.
void TTarvelDBGrid::Notification(TComponent* AComponent, TOperation Operation) {
    TScrollBox::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove || !AComponent) return;
    if (AComponent == FDataSource) FDataSource = nullptr;
    if (AComponent == FPopUpMenu) {
        FPopUpMenu = nullptr;
        if (d->FEdit) d->FEdit->setPopupMenu(nullptr);
        if (d->FPickList) d->FPickList->setPopupMenu(nullptr);
        if (d->FEllipsis) d->FEllipsis->setPopupMenu(nullptr);
    }
    for (TWinControl* editor :
         {static_cast<TWinControl*>(d->FEdit.get()), static_cast<TWinControl*>(d->FPickList.get()),
          static_cast<TWinControl*>(d->FEllipsis.get())}) {
        // An editor is owned by the grid but parented to a cell. When that cell goes, the editor
        // is taken out first so that it is not left with a dead parent and can be hosted by
        // another cell later.
        if (editor && editor->Parent() && static_cast<TComponent*>(editor->Parent()) == AComponent) {
            editor->setVisible(false);
            editor->SetParent(nullptr);
        }
    }
}

// ---------------------------------------------------------------- editors

void TTarvelDBGridPrivate::HideEditors() {
    // The mildest of three ways to close the editors: they keep their parent cell and their
    // handlers. DetachEditors also takes them out of the cell, and ReleaseEditors removes the
    // handlers too.
    if (FEllipsis && FEllipsis->getVisible()) FEllipsis->setVisible(false);
    if (FEdit && FEdit->getVisible()) FEdit->setVisible(false);
    if (FPickList && FPickList->getVisible()) FPickList->setVisible(false);
}

// Takes hosted editors out of their cell but leaves their event handlers in place. An editor
// without a parent is skipped.
void TTarvelDBGridPrivate::DetachEditors() {
    for (TWinControl* editor : {static_cast<TWinControl*>(FEdit.get()), static_cast<TWinControl*>(FPickList.get()),
                                static_cast<TWinControl*>(FEllipsis.get())}) {
        if (!editor || !editor->Parent()) continue;
        editor->setVisible(false);
        editor->SetParent(nullptr);
    }
}

// Returns the editors to an unhosted state with their handlers cleared, so a later key press or
// click cannot call into a cell that has stopped editing.
void TTarvelDBGridPrivate::ReleaseEditors() {
    if (FEdit) {
        FEdit->setVisible(false);
        FEdit->SetParent(nullptr);
        FEdit->OnKeyPress.Clear();
        FEdit->OnKeyDown.Clear();
    }
    if (FPickList) {
        // The handlers go before the list is hidden and unparented, so neither step can fire them.
        FPickList->OnChange.Clear();
        FPickList->OnClick.Clear();
        FPickList->OnKeyPress.Clear();
        FPickList->OnKeyDown.Clear();
        FPickList->setVisible(false);
        FPickList->SetParent(nullptr);
    }
    if (FEllipsis) {
        FEllipsis->setVisible(false);
        FEllipsis->SetParent(nullptr);
        FEllipsis->OnClick.Clear();
    }
}

// Finds the cell through the parent of a visible edit or pick list. The ellipsis button is not
// consulted, so a cell showing just that button does not count as being edited.
TGridCell* TTarvelDBGrid::EditorCell() const {
    for (TWinControl* editor :
         {static_cast<TWinControl*>(d->FEdit.get()), static_cast<TWinControl*>(d->FPickList.get())}) {
        if (!editor || !editor->getVisible()) continue;
        if (auto* cell = dynamic_cast<TGridCell*>(editor->Parent()); cell && cell->Grid() == this) return cell;
    }
    return nullptr;
}

// Copies the editor's text into its cell if the cell is marked as modified. An editor that was
// opened but not typed into changes nothing.
void TTarvelDBGridPrivate::TakeOpenEditorText() {
    if (TGridCell* cell = q.EditorCell(); cell && cell->getIsModify()) cell->TakeEditorText();
}

// Clears the modified mark in every cell, not just in the edit row, since WriteBack uses these
// marks to decide what to store during an edit.
void TTarvelDBGridPrivate::EndCellEdits() {
    for (TCollectionItem* item : q.FColumns->ItemList()) {
        auto* column = static_cast<TColumnItem*>(item);
        for (int r = 0; r < column->CellCount(); ++r) column->CellAt(r)->setIsModify(false);
    }
    FEditRow = -1;
}

// ---------------------------------------------------------------- columns and rows

void TTarvelDBGridPrivate::BuildColumns() {
    // Opening the dataset below can lead back here through ShowState, which builds columns while
    // there are none. The flag stops that second entry.
    if (FBuilding || !q.FDataSource) return;
    FBuilding = true;
    struct Release {
        bool& Flag;
        ~Release() { Flag = false; }
    } release{FBuilding};
    QPointer<TTarvelDBGrid> self(&q);
    FEdgeTop = false;
    FEdgeBottom = false;
    // Registration comes before the checks that may return early. A grid whose dataset is not
    // ready yet still hears the broadcasts and can build its columns from ShowState later.
    q.FDataSource->RegisterControl(&q);

    TTarvelDataSet* dataSet = q.FDataSource->getDataSet();
    if (!dataSet || !dataSet->Engine()) return;
    // Opening needs an access user and either an access file or a schema file. Without them the
    // grid stays without new columns.
    if (dataSet->getAccessUser().isEmpty()) return;
    if (dataSet->getAccessFile().isEmpty() && dataSet->getSchemaFileName().isEmpty()) return;
    brindle::IFileDataSet* engine = dataSet->Engine();

    bool wasOpen = false;
    bool openedHere = false;
    if (engine->IsActive()) {
        wasOpen = true;
    } else if (!dataSet->getAccessFile().isEmpty() || !dataSet->getSchemaFileName().isEmpty()) {
        try {
            // A closed dataset is opened just to read its field list, and is closed again at the
            // end of the method.
            dataSet->setActive(true);
            openedHere = true;
        } catch (const std::exception&) {
            // A dataset that cannot be opened gives no columns.
        }
        if (!self) return;
    }
    if (!engine->IsActive()) return;

    // Existing columns are kept with their titles, colours and widths. Fields are turned into
    // columns only when the collection is empty.
    if (q.FColumns->Count() == 0) {
        TCanvas measure;
        const int fields = engine->GetFieldCount();
        for (int i = 0; i < fields; ++i) {
            const QString name = engine->GetFieldName(i);
            TColumnItem* column = q.FColumns->Add();
            if (engine->IsKeyField(name)) {
                column->setColumnColor(q.FKeyFieldColor);
                column->setUseColumnColor(true);
            }
            if (IsBlank(column->getTitle())) column->setTitle(name);
            column->setDataField(name);
            // A negative size is treated as zero, which makes the title decide the width.
            const std::int64_t size = std::max<std::int64_t>(0, engine->GetFieldSize(name));
            TGridCell* title = column->TitleCell();
            measure.SetFont(title->getFont());
            const int w = measure.TextWidth(column->getTitle());
            const std::int64_t a = measure.TextWidth(QStringLiteral("A"));
            // The width is computed in 64 bits and capped before it is narrowed to int. With an
            // "A" 8 pixels wide and a title of 60, a field of 5 characters gives 40, less than the
            // title, so the column gets 68. A field of 20 gives 160, which is used if the cap
            // allows it.
            const std::int64_t byField = std::min<std::int64_t>(a * size, kMaxColumnWidth);
            title->setWidth(byField < w ? w + 8 : static_cast<int>(byField));
            column->WidenColumn(title->getWidth());
        }
    }
    if (wasOpen) {
        // The full window is laid out first, and the refresh that follows lets SizeWindow shrink
        // it when the file holds fewer records.
        SetRowCount(TTarvelDBGrid::kWindowRows);
        q.FDataSource->RefreshControls();
    } else if (openedHere) {
        dataSet->setActive(false);
    }
}

// The first column speaks for all of them, so rows must be added and removed across every column
// together, as AddRow and RemoveLastRow do.
int TTarvelDBGrid::RowCount() const { return FColumns->Count() == 0 ? 0 : FColumns->Items(0)->CellCount(); }

void TTarvelDBGridPrivate::SetRowCount(int N) {
    // An unchanged count leaves the cells as they are. Any real change clears every row, including
    // those that stay, so a refill has to follow: going from 4 rows to 10 empties all ten.
    if (N == q.RowCount()) return;
    while (q.RowCount() > N) RemoveLastRow();
    while (q.RowCount() < N) AddRow();
    for (TCollectionItem* item : q.FColumns->ItemList()) {
        auto* column = static_cast<TColumnItem*>(item);
        for (int r = 0; r < N && r < column->CellCount(); ++r) column->CellAt(r)->ClearCell();
    }
}

void TTarvelDBGridPrivate::AddRow() {
    for (TCollectionItem* item : q.FColumns->ItemList()) static_cast<TColumnItem*>(item)->AddCell();
}

void TTarvelDBGridPrivate::RemoveLastRow() {
    if (q.RowCount() == 0) return;
    for (TCollectionItem* item : q.FColumns->ItemList()) static_cast<TColumnItem*>(item)->RemoveLastCell();
}

void TTarvelDBGridPrivate::ClearFirstRow() {
    for (TCollectionItem* item : q.FColumns->ItemList())
        if (TGridCell* cell = static_cast<TColumnItem*>(item)->CellAt(0)) cell->ClearCell();
}

TGridCell* TTarvelDBGrid::CellAt(int Col, int Row) const { return FColumns->CellAt(Col, Row); }

// Reads the first column's cell, since FillRow gives the same number to all cells of a row. The
// unfiltered number wins, and the filtered one is used when that is negative.
std::int64_t TTarvelDBGrid::RowRecNo(int R) const {
    TGridCell* cell = CellAt(0, R);
    if (!cell) return -1;
    return cell->RecNo() >= 0 ? cell->RecNo() : cell->FilteredRecNo();
}

void TTarvelDBGridPrivate::RepaintRow(int R) {
    // Rows outside the window are ignored, so callers may pass -1 for "no previous row".
    if (R < 0 || R >= q.RowCount()) return;
    for (TCollectionItem* item : q.FColumns->ItemList())
        if (TGridCell* cell = static_cast<TColumnItem*>(item)->CellAt(R)) cell->Invalidate();
}

void TTarvelDBGrid::ScrollToFirstColumn() {
    TGridCell* first = CellAt(0, 0);
    if (!first) return;
    // Bringing the cell into view may still leave it left of the margin. The loop then scrolls
    // back one pixel at a time until the margin is clear or the position reaches zero.
    ScrollInView(first);
    while (first->getLeft() < kLeftMargin && HorzPosition() > 0) SetScrollPosition(HorzPosition() - 1, VertPosition());
}
