#pragma once
// The Tarvel demonstration's main form: a customer file browsed and edited
// through a navigator, a grid with in-place editing, two bound edits and a
// bound label, and a button that opens the fields editor on its dataset.

#include "datacontrols/TarvelDBEdit.h"
#include "datacontrols/TarvelDBGrid.h"
#include "datacontrols/TarvelDBNavigator.h"
#include "datacontrols/TarvelDBText.h"
#include "datacontrols/TarvelDataSource.h"
#include "filedata/UTarvelDataSet.h"
#include "framework/app/Forms.h"
#include "framework/stdctrls/StdCtrls.h"

class TTarvelMainForm : public TForm {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TTarvelMainForm(TComponent* Owner = nullptr);

    // The components of the stored form, found by name once it is read.
    TTarvelDataSet* DataSet1 = nullptr;
    TTarvelDataSource* DataSource1 = nullptr;
    TTarvelDBNavigator* Navigator1 = nullptr;
    TTarvelDBText* LbCustNo = nullptr;
    TTarvelDBEdit* EdName = nullptr;
    TTarvelDBEdit* EdCity = nullptr;
    TTarvelDBGrid* Grid1 = nullptr;
    TButton* BtnDefineFields = nullptr;

    // Query asks for a customer number and goes to that customer.
    Q_INVOKABLE FW_EVENT_HANDLER void Navigator1BeforeNavBtnClick(TObject* Sender, const QString& BtnName);
    // Gives the grid's key columns the width their titles and values need
    // (again after the dataset was opened on other data).
    void FitKeyColumns();
    // Opens the fields editor on the customer dataset (its DefineFields action).
    Q_INVOKABLE FW_EVENT_HANDLER void BtnDefineFieldsClick(TObject* Sender);
};
