// The Tarvel demonstration's main form: its components, the fields editor button and the key columns.
#include "demo/tarvel/TarvelMain.h"

#include <algorithm>

#include "filedata/TarvelVariant.h"
#include "framework/app/Dialogs.h"
#include "framework/graphics/Canvas.h"

TTarvelMainForm::TTarvelMainForm(TComponent* Owner) : TForm(Owner) {
    fw::InitInheritedComponent(this, QStringLiteral(":/forms/TarvelMain.dfm"));
    DataSet1 = fw::FormComponent<TTarvelDataSet>(this, "DataSet1");
    DataSource1 = fw::FormComponent<TTarvelDataSource>(this, "DataSource1");
    Navigator1 = fw::FormComponent<TTarvelDBNavigator>(this, "Navigator1");
    LbCustNo = fw::FormComponent<TTarvelDBText>(this, "LbCustNo");
    EdName = fw::FormComponent<TTarvelDBEdit>(this, "EdName");
    EdCity = fw::FormComponent<TTarvelDBEdit>(this, "EdCity");
    Grid1 = fw::FormComponent<TTarvelDBGrid>(this, "Grid1");
    BtnDefineFields = fw::FormComponent<TButton>(this, "BtnDefineFields");
    FitKeyColumns();
}

void TTarvelMainForm::FitKeyColumns() {
    brindle::IFileDataSet* engine = DataSet1->Engine();
    if (!engine || !engine->IsActive()) return;
    for (TCollectionItem* item : Grid1->getColumns()->ItemList()) {
        auto* column = static_cast<TColumnItem*>(item);
        const QString field = column->getDataField();
        if (field.trimmed().isEmpty() || !engine->IsKeyField(field) || !column->TitleCell()) continue;
        // The title and a key as wide as the field holds (a letter, then digits).
        TCanvas measure;
        measure.SetFont(column->TitleCell()->getFont());
        const std::int64_t size = std::clamp<std::int64_t>(engine->GetFieldSize(field), 1, 64);
        const QString widest = QStringLiteral("W") + QString(static_cast<int>(size - 1), u'0');
        const int need = std::max(measure.TextWidth(column->getTitle()), measure.TextWidth(widest)) + 12;
        const int have = column->TitleCell()->getWidth();
        if (have >= need) continue;
        column->ShiftFollowingColumns(need - have);
        column->TitleCell()->setWidth(need);
        column->SetCellWidths(need);
        column->WidenColumn(need);
    }
}

void TTarvelMainForm::BtnDefineFieldsClick(TObject*) { DataSet1->setDefineFields(true); }

void TTarvelMainForm::Navigator1BeforeNavBtnClick(TObject*, const QString& BtnName) {
    if (BtnName != QLatin1String("Query")) return;
    QString key;
    if (!fw::InputQuery(QStringLiteral("查詢"), QStringLiteral("客戶編號:"), key) || key.trimmed().isEmpty()) return;
    brindle::IFileDataSet* engine = DataSet1->Engine();
    if (!engine || !engine->IsActive() || engine->State() != brindle::TEngineState::Browse) return;
    // One lookup in the key index, however many customers the file holds.
    const QString wanted = key.trimmed();
    if (!DataSet1->Locate(QStringLiteral("CustNo"), wanted))
        fw::ShowMessage(QStringLiteral("找不到客戶編號 %1").arg(wanted));
}
