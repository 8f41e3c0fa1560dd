#include "demo/tarvel/TarvelMain.h"

#include "filedata/TarvelVariant.h"
#include "framework/Dialogs.h"

namespace {
// The component of the form called Name, of class T; a missing or different one is a broken stored form.
template <class T>
T* Find(TForm* Form, const char* Name) {
    auto* c = qobject_cast<T*>(Form->FindComponent(QString::fromLatin1(Name)));
    if (!c)
        throw fw::Exception(
            QStringLiteral("The stored form of %1 has no %2").arg(Form->getName(), QLatin1String(Name)));
    return c;
}
}  // namespace

TTarvelMainForm::TTarvelMainForm(TComponent* Owner) : TForm(Owner) {
    fw::InitInheritedComponent(this, QStringLiteral(":/forms/TarvelMain.dfm"));
    DataSet1 = Find<TTarvelDataSet>(this, "DataSet1");
    DataSource1 = Find<TTarvelDataSource>(this, "DataSource1");
    Navigator1 = Find<TTarvelDBNavigator>(this, "Navigator1");
    LbCustNo = Find<TTarvelDBText>(this, "LbCustNo");
    EdName = Find<TTarvelDBEdit>(this, "EdName");
    EdCity = Find<TTarvelDBEdit>(this, "EdCity");
    Grid1 = Find<TTarvelDBGrid>(this, "Grid1");
    BtnDefineFields = Find<TButton>(this, "BtnDefineFields");
}

void TTarvelMainForm::BtnDefineFieldsClick(TObject*) { DataSet1->setDefineFields(true); }

void TTarvelMainForm::Navigator1BeforeNavBtnClick(TObject*, const QString& BtnName) {
    if (BtnName != QLatin1String("Query")) return;
    QString key;
    if (!fw::InputQuery(QStringLiteral("查詢"), QStringLiteral("客戶編號:"), key) || key.trimmed().isEmpty()) return;
    brindle::IFileDataSet* engine = DataSet1->Engine();
    if (!engine || !engine->IsActive() || engine->GetState() != QLatin1String("Browse")) return;
    // One lookup in the key index, however many customers the file holds.
    const QString wanted = key.trimmed();
    if (!DataSet1->Locate(QStringLiteral("CustNo"), wanted))
        fw::ShowMessage(QStringLiteral("找不到客戶編號 %1").arg(wanted));
}
