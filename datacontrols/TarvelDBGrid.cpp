// The data grid: its columns, and the window of rows around the current record it fills.
#include "datacontrols/TarvelDBGrid.h"

#include <QPointer>
#include <algorithm>

#include "filedata/TarvelVariant.h"
#include "framework/graphics/Canvas.h"

using namespace tarvel::grid;

namespace {
bool IsBlank(const QString& S) { return S.trimmed().isEmpty(); }
}  // namespace

TTarvelDBGrid::TTarvelDBGrid(TComponent* AOwner)
    : TScrollBox(AOwner),
      FColumns(std::make_unique<TGridColumns>(this)),
      FEdit(std::make_unique<TEdit>(nullptr)),
      FPickList(std::make_unique<TComboBox>(nullptr)),
      FEllipsis(std::make_unique<TButton>(nullptr)) {
    SetBounds(getLeft(), getTop(), 460, 310);
    setColor(clSilver);
    FEdit->setVisible(false);
    FPickList->setVisible(false);
    FEllipsis->setVisible(false);
    FEllipsis->setCaption(QStringLiteral("..."));
    FEllipsis->getFont()->setName(QStringLiteral("MS Sans Serif"));
    FEllipsis->getFont()->setStyle(TFontStyles());
    FEllipsis->getFont()->setSize(4);
}

TTarvelDBGrid::~TTarvelDBGrid() {
    FFocusCell = nullptr;
    if (FDataSource) FDataSource->UnregisterControl(this);
    FDataSource = nullptr;
    // The editors first (one may sit in a cell), then the columns with their cells.
    FEdit.reset();
    FPickList.reset();
    FEllipsis.reset();
    FColumns.reset();
}

brindle::IFileDataSet* TTarvelDBGrid::Engine() const {
    if (!FDataSource || !FDataSource->getDataSet()) return nullptr;
    return FDataSource->getDataSet()->Engine();
}

// ---------------------------------------------------------------- properties

void TTarvelDBGrid::setDataSource(TTarvelDataSource* Value) {
    if (!IsLoading() && !IsReading() && FDataSource && Value != FDataSource) {
        FBuilding = false;
        FDataSource->UnregisterControl(this);
        if (IsDesigning()) FColumns->Clear();
    }
    if (FDataSource && FDataSource != Value) RemoveFreeNotification(FDataSource);
    FDataSource = Value;
    if (FDataSource) {
        FreeNotification(FDataSource);
        BuildColumns();
    }
}

void TTarvelDBGrid::setColumns(TGridColumns* Value) {
    if (Value && Value != FColumns.get()) FColumns->Assign(Value);
}

void TTarvelDBGrid::setUseIntervalColor(bool Value) {
    FUseIntervalColor = Value;
    for (int r = 0; r < RowCount(); ++r) RepaintRow(r);
    Invalidate();
}

void TTarvelDBGrid::setPopUpMenu(TPopupMenu* Value) {
    if (FPopUpMenu && FPopUpMenu != Value) RemoveFreeNotification(FPopUpMenu);
    FPopUpMenu = Value;
    if (!Value) return;
    FreeNotification(Value);
    TMenuItem* root = Value->Items();
    for (int i = 0; i < root->Count(); ++i)
        root->Items(i)->OnClick = TNotifyEvent::Bind(this, &TTarvelDBGrid::MenuItemClick);
    if (FEdit) FEdit->setPopupMenu(Value);
    if (FPickList) FPickList->setPopupMenu(Value);
    if (FEllipsis) FEllipsis->setPopupMenu(Value);
}

void TTarvelDBGrid::MenuItemClick(TObject* Sender) {
    if (!OnGridPopUpMenuClick.Assigned()) return;
    auto* item = qobject_cast<TMenuItem*>(Sender);
    OnGridPopUpMenuClick(Sender, item ? item->getCaption() : QString());
}

void TTarvelDBGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    QPointer<TTarvelDBGrid> self(this);
    TScrollBox::MouseDown(Button, Shift, X, Y);
    if (!self || Button != mbRight || !FPopUpMenu) return;
    // The menu opens where the user clicked, in true screen coordinates.
    const QPoint screen = ClientToScreen(QPoint(X, Y));
    FPopUpMenu->SetPopupComponent(this);
    FPopUpMenu->Popup(screen.x(), screen.y());
}

void TTarvelDBGrid::Notification(TComponent* AComponent, TOperation Operation) {
    TScrollBox::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove || !AComponent) return;
    if (AComponent == FDataSource) FDataSource = nullptr;
    if (AComponent == FPopUpMenu) {
        FPopUpMenu = nullptr;
        if (FEdit) FEdit->setPopupMenu(nullptr);
        if (FPickList) FPickList->setPopupMenu(nullptr);
        if (FEllipsis) FEllipsis->setPopupMenu(nullptr);
    }
    for (TWinControl* editor : {static_cast<TWinControl*>(FEdit.get()), static_cast<TWinControl*>(FPickList.get()),
                                static_cast<TWinControl*>(FEllipsis.get())}) {
        if (editor && editor->Parent() && static_cast<TComponent*>(editor->Parent()) == AComponent) {
            editor->setVisible(false);
            editor->SetParent(nullptr);
        }
    }
}

// ---------------------------------------------------------------- editors

void TTarvelDBGrid::HideEditors() {
    if (FEllipsis && FEllipsis->getVisible()) FEllipsis->setVisible(false);
    if (FEdit && FEdit->getVisible()) FEdit->setVisible(false);
    if (FPickList && FPickList->getVisible()) FPickList->setVisible(false);
}

void TTarvelDBGrid::DetachEditors() {
    for (TWinControl* editor : {static_cast<TWinControl*>(FEdit.get()), static_cast<TWinControl*>(FPickList.get()),
                                static_cast<TWinControl*>(FEllipsis.get())}) {
        if (!editor || !editor->Parent()) continue;
        editor->setVisible(false);
        editor->SetParent(nullptr);
    }
}

void TTarvelDBGrid::ReleaseEditors() {
    if (FEdit) {
        FEdit->setVisible(false);
        FEdit->SetParent(nullptr);
        FEdit->OnKeyPress.Clear();
        FEdit->OnKeyDown.Clear();
    }
    if (FPickList) {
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

// ---------------------------------------------------------------- columns and rows

void TTarvelDBGrid::BuildColumns() {
    if (FBuilding || !FDataSource) return;
    FBuilding = true;
    struct Release {
        bool& Flag;
        ~Release() { Flag = false; }
    } release{FBuilding};
    QPointer<TTarvelDBGrid> self(this);
    FEdgeTop = false;
    FEdgeBottom = false;
    FDataSource->RegisterControl(this);

    TTarvelDataSet* dataSet = FDataSource->getDataSet();
    if (!dataSet || !dataSet->Engine()) return;
    if (dataSet->getAccessUser().isEmpty()) return;
    if (dataSet->getAccessFile().isEmpty() && dataSet->getSchemaFileName().isEmpty()) return;
    brindle::IFileDataSet* engine = dataSet->Engine();

    bool wasOpen = false;
    bool openedHere = false;
    if (engine->IsActive()) {
        wasOpen = true;
    } else if (!dataSet->getAccessFile().isEmpty() || !dataSet->getSchemaFileName().isEmpty()) {
        try {
            dataSet->setActive(true);
            openedHere = true;
        } catch (const std::exception&) {
            // A dataset that cannot be opened gives no columns.
        }
        if (!self) return;
    }
    if (!engine->IsActive()) return;

    if (FColumns->Count() == 0) {
        TCanvas measure;
        const int fields = engine->GetFieldCount();
        for (int i = 0; i < fields; ++i) {
            const QString name = engine->GetFieldName(i);
            TColumnItem* column = FColumns->Add();
            if (engine->IsKeyField(name)) {
                column->setColumnColor(FKeyFieldColor);
                column->setUseColumnColor(true);
            }
            if (IsBlank(column->getTitle())) column->setTitle(name);
            column->setDataField(name);
            const std::int64_t size = std::max<std::int64_t>(0, engine->GetFieldSize(name));
            TGridCell* title = column->TitleCell();
            measure.SetFont(title->getFont());
            const int w = measure.TextWidth(column->getTitle());
            const std::int64_t a = measure.TextWidth(QStringLiteral("A"));
            const std::int64_t byField = std::min<std::int64_t>(a * size, kMaxColumnWidth);
            title->setWidth(byField < w ? w + 8 : static_cast<int>(byField));
            column->WidenColumn(title->getWidth());
        }
    }
    if (wasOpen) {
        SetRowCount(kWindowRows);
        FDataSource->RefreshControls();
    } else if (openedHere) {
        dataSet->setActive(false);
    }
}

int TTarvelDBGrid::RowCount() const { return FColumns->Count() == 0 ? 0 : FColumns->Items(0)->CellCount(); }

void TTarvelDBGrid::SetRowCount(int N) {
    if (N == RowCount()) return;
    while (RowCount() > N) RemoveLastRow();
    while (RowCount() < N) AddRow();
    for (TCollectionItem* item : FColumns->ItemList()) {
        auto* column = static_cast<TColumnItem*>(item);
        for (int r = 0; r < N && r < column->CellCount(); ++r) column->CellAt(r)->ClearCell();
    }
}

void TTarvelDBGrid::AddRow() {
    for (TCollectionItem* item : FColumns->ItemList()) static_cast<TColumnItem*>(item)->AddCell();
}

void TTarvelDBGrid::RemoveLastRow() {
    if (RowCount() == 0) return;
    for (TCollectionItem* item : FColumns->ItemList()) static_cast<TColumnItem*>(item)->RemoveLastCell();
}

void TTarvelDBGrid::ClearFirstRow() {
    for (TCollectionItem* item : FColumns->ItemList())
        if (TGridCell* cell = static_cast<TColumnItem*>(item)->CellAt(0)) cell->ClearCell();
}

TGridCell* TTarvelDBGrid::CellAt(int Col, int Row) const { return FColumns->CellAt(Col, Row); }

std::int64_t TTarvelDBGrid::RowRecNo(int R) const {
    TGridCell* cell = CellAt(0, R);
    if (!cell) return -1;
    return cell->RecNo() >= 0 ? cell->RecNo() : cell->FilteredRecNo();
}

bool TTarvelDBGrid::RowShowsCurrentRecord(int R) {
    brindle::IFileDataSet* engine = Engine();
    const std::int64_t recNo = RowRecNo(R);
    return engine && recNo >= 0 && engine->IsActive() && engine->GetRecNo() == recNo;
}

bool TTarvelDBGrid::FocusCurrentRow() {
    const int d = LocateCurrentRow();
    if (d < 0) return false;
    const int p = FFocusCell ? FFocusCell->getRow() : -1;
    if (p == d) return true;
    const int col = FFocusCell && FFocusCell->Column() ? FFocusCell->Column()->getIndex() : 0;
    FFocusCell = CellAt(col, d) ? CellAt(col, d) : CellAt(0, d);
    RepaintRow(p);
    RepaintRow(d);
    return true;
}

TGridCell* TTarvelDBGrid::EditorCell() const {
    for (TWinControl* editor : {static_cast<TWinControl*>(FEdit.get()), static_cast<TWinControl*>(FPickList.get())}) {
        if (!editor || !editor->getVisible()) continue;
        if (auto* cell = dynamic_cast<TGridCell*>(editor->Parent()); cell && cell->Grid() == this) return cell;
    }
    return nullptr;
}

void TTarvelDBGrid::TakeOpenEditorText() {
    if (TGridCell* cell = EditorCell(); cell && cell->getIsModify()) cell->TakeEditorText();
}

void TTarvelDBGrid::EndCellEdits() {
    for (TCollectionItem* item : FColumns->ItemList()) {
        auto* column = static_cast<TColumnItem*>(item);
        for (int r = 0; r < column->CellCount(); ++r) column->CellAt(r)->setIsModify(false);
    }
    FEditRow = -1;
}

TGridRowsShown TTarvelDBGrid::ShownRows() const {
    TGridRowsShown shown;
    for (int r = 0; r < RowCount(); ++r) {
        std::vector<TGridRowsShown::Cell> row;
        for (TCollectionItem* item : FColumns->ItemList())
            if (TGridCell* cell = static_cast<TColumnItem*>(item)->CellAt(r))
                row.push_back({cell->CellText(), cell->RecNo(), cell->FilteredRecNo()});
        shown.Rows.push_back(std::move(row));
    }
    if (FFocusCell) {
        shown.FocusRow = FFocusCell->getRow();
        shown.FocusCol = FFocusCell->Column() ? FFocusCell->Column()->getIndex() : 0;
    }
    return shown;
}

void TTarvelDBGrid::ShowRowsAgain(const TGridRowsShown& Rows) {
    ReleaseEditors();
    SetRowCount(static_cast<int>(Rows.Rows.size()));
    for (int r = 0; r < RowCount(); ++r) {
        const auto& row = Rows.Rows[static_cast<size_t>(r)];
        for (size_t c = 0; c < row.size(); ++c) {
            TGridCell* cell = CellAt(static_cast<int>(c), r);
            if (!cell) continue;
            cell->SetRecNo(row[c].RecNo);
            cell->SetFilteredRecNo(row[c].FilteredRecNo);
            cell->SetCellText(row[c].Text);
        }
    }
    EndCellEdits();
    SetInsertRowShown(false);
    FFocusCell = CellAt(std::max(Rows.FocusCol, 0), Rows.FocusRow);
    if (!FFocusCell && Rows.FocusRow >= 0) FFocusCell = CellAt(0, Rows.FocusRow);
    FocusCurrentRow();
    for (int r = 0; r < RowCount(); ++r) RepaintRow(r);
}

void TTarvelDBGrid::RepaintRow(int R) {
    if (R < 0 || R >= RowCount()) return;
    for (TCollectionItem* item : FColumns->ItemList())
        if (TGridCell* cell = static_cast<TColumnItem*>(item)->CellAt(R)) cell->Invalidate();
}

void TTarvelDBGrid::ScrollToFirstColumn() {
    TGridCell* first = CellAt(0, 0);
    if (!first) return;
    ScrollInView(first);
    while (first->getLeft() < kLeftMargin && HorzPosition() > 0) SetScrollPosition(HorzPosition() - 1, VertPosition());
}

void TTarvelDBGrid::MarkForRelocation(bool ResetTop) {
    FEdgeScroll = false;
    FRelocateFocus = true;
    if (ResetTop) {
        brindle::IFileDataSet* engine = Engine();
        if (engine && engine->GetState() != QLatin1String("Edit")) FTopRecNo = -1;
    }
}

void TTarvelDBGrid::MarkEdgeScroll() {
    FEdgeScroll = true;
    FRelocateFocus = false;
}

void TTarvelDBGrid::RefillRows(const QString& State) {
    const bool inserting = State == QLatin1String("Insert");
    if (!inserting) HideEditors();
    if (FColumns->Count() == 0 || (FIsReadOnly && inserting)) return;
    brindle::IFileDataSet* engine = Engine();
    if (!engine || !engine->IsActive()) {
        SetRowCount(0);
        return;
    }
    const std::int64_t h = engine->GetRecNo();
    try {
        FillWindow(engine, State, h);
    } catch (...) {
        // An engine error stops the fill; the rows filled keep their values, and
        // the dataset is back on its current record (and its pending new one).
        try {
            if (engine->GetRecordCount() >= h) engine->MoveTo(h);
            if (inserting) engine->ResumeInsert();
        } catch (...) {}
        throw;
    }
}

bool TTarvelDBGrid::SizeWindow(brindle::IFileDataSet* engine, const QString& State) {
    const std::int64_t n = engine->GetRecordCount();
    if (n == 0) {
        if (State == QLatin1String("Browse")) SetRowCount(0);
    } else if (n >= kWindowRows) {
        SetRowCount(kWindowRows);
        if (State == QLatin1String("Insert"))
            if (TGridCell* first = CellAt(0, 0)) {
                QPointer<TTarvelDBGrid> self(this);
                first->ActivateCell(false);
                if (!self) return false;
            }
    } else if (State == QLatin1String("Browse") && RowCount() != n) {
        if (FFocusCell && FFocusCell->getRow() >= n) FFocusCell = CellAt(0, 0);
        SetRowCount(static_cast<int>(n));
    }
    return true;
}

void TTarvelDBGrid::AnchorWindow(brindle::IFileDataSet* engine, int rows) {
    if (FTopRecNo >= 1) {
        engine->MoveTo(FTopRecNo);
    } else if (FEdgeScroll) {
        if (FEdgeBottom) {
            for (int i = 0; i < rows - 1; ++i) engine->StepPrior();
            FTopRecNo = engine->GetRecNo();
            FEdgeBottom = false;
        }
        if (FEdgeTop) {
            FTopRecNo = engine->GetRecNo();
            FEdgeTop = false;
        }
        FEdgeScroll = false;
    } else if (!FRelocateFocus || FTopRecNo == -1) {
        for (int i = 0; i < rows - 1; ++i) engine->StepPrior();
        FTopRecNo = engine->GetRecNo();
    }
}

void TTarvelDBGrid::ClearRowsFrom(int First, int Rows) {
    for (int r = First; r < Rows; ++r)
        for (TCollectionItem* item : FColumns->ItemList())
            if (TGridCell* cell = static_cast<TColumnItem*>(item)->CellAt(r)) cell->ClearCell();
}

bool TTarvelDBGrid::FillRow(brindle::IFileDataSet* engine, int R, std::int64_t RecNo) {
    QPointer<TTarvelDBGrid> self(this);
    const bool filtered = engine->GetFiltered();
    for (TCollectionItem* item : FColumns->ItemList()) {
        auto* column = static_cast<TColumnItem*>(item);
        TGridCell* cell = column->CellAt(R);
        if (!cell) continue;
        if (filtered) {
            cell->SetRecNo(-1);
            cell->SetFilteredRecNo(RecNo);
        } else {
            cell->SetFilteredRecNo(-1);
            cell->SetRecNo(RecNo);
        }
        const QString field = column->getDataField().trimmed();
        if (!field.isEmpty()) cell->SetCellText(tarvel::VarToStr(engine->GetFieldValue(field)));
        if (!self) return false;
    }
    return true;
}

bool TTarvelDBGrid::FillRows(brindle::IFileDataSet* engine, int First, int rows) {
    // The window never shows a record twice: a fill that steps past the last
    // record clears the rows left.
    std::int64_t previous = -1;
    for (int r = First; r < rows; ++r) {
        const std::int64_t recNo = engine->GetRecNo();
        if (recNo < 1 || recNo == previous) {
            ClearRowsFrom(r, rows);
            break;
        }
        previous = recNo;
        if (!FillRow(engine, r, recNo)) return false;
        engine->StepNext();
    }
    return true;
}

void TTarvelDBGrid::RelocateFocusRow() {
    const int d = LocateCurrentRow();
    if (!FRelocateFocus || d < 0) return;
    const int p = FFocusCell ? FFocusCell->getRow() : -1;
    FFocusCell = CellAt(0, d);
    if (p >= 0) RepaintRow(p);
    RepaintRow(d);
    FRelocateFocus = false;
}

void TTarvelDBGrid::FillWindow(brindle::IFileDataSet* engine, const QString& State, std::int64_t h) {
    const bool inserting = State == QLatin1String("Insert");
    if (!SizeWindow(engine, State)) return;
    const int rows = RowCount();
    AnchorWindow(engine, rows);

    int first = 0;
    if (inserting) {
        ScrollToFirstColumn();
        engine->MoveTo(FTopRecNo);
        first = 1;
    }
    if (!FillRows(engine, first, rows)) return;

    if (engine->GetRecordCount() >= h) engine->MoveTo(h);
    RelocateFocusRow();
    // The current record's row is highlighted from the first fill on.
    if (!FFocusCell && !inserting) FocusCurrentRow();
    if (inserting) engine->ResumeInsert();
}

int TTarvelDBGrid::LocateCurrentRow() {
    brindle::IFileDataSet* engine = Engine();
    if (!engine) return -1;
    const std::int64_t current = engine->GetRecNo();
    for (int r = 0; r < RowCount(); ++r) {
        TGridCell* cell = CellAt(0, r);
        const std::int64_t recNo = cell->RecNo() == -1 ? cell->FilteredRecNo() : cell->RecNo();
        if (recNo == current) return r;
    }
    return -1;
}

bool TTarvelDBGrid::RowDiffersFromRecord(int R) {
    if (R < 0 || R > kWindowRows - 1) return false;
    brindle::IFileDataSet* engine = Engine();
    if (!engine || !engine->IsActive()) return false;
    for (TCollectionItem* item : FColumns->ItemList()) {
        auto* column = static_cast<TColumnItem*>(item);
        if (column->getDataField().isEmpty()) continue;
        TGridCell* cell = column->CellAt(R);
        const QString text = cell ? cell->CellText() : QString();
        if (tarvel::VarToStr(engine->GetFieldValue(column->getDataField())) != text) return true;
    }
    return false;
}
