#pragma once
// TTarvelDBText: a label bound to one field of its data source's current
// record; the data source's broadcasts set its caption.

#include <QString>
#include <optional>

#include "datacontrols/DataControl.h"
#include "datacontrols/TarvelDataSource.h"
#include "filedata/UTarvelDataSet.h"
#include "framework/stdctrls/StdCtrls.h"

/// A label bound to one field (DataField) of its data source's current record.
class TTarvelDBText : public TLabel, public IDataControl {
    Q_OBJECT
    Q_PROPERTY(TTarvelDataSource* DataSource READ getDataSource WRITE setDataSource)
    Q_PROPERTY(QString DataField READ getDataField WRITE setDataField)
    Q_CLASSINFO("default:DataField", "")

public:
    /// Creates an unbound label owned by AOwner.
    Q_INVOKABLE explicit TTarvelDBText(TComponent* AOwner = nullptr);
    ~TTarvelDBText() override;

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    TTarvelDataSource* getDataSource() const { return FDataSource; }
    /// Moves the registration from the previous data source to the new one.
    void setDataSource(TTarvelDataSource* Value);
    TTarvelDbControlFieldStr getDataField() const { return FDataField; }
    ///@}
    /// The new field shows at the next broadcast.
    void setDataField(const TTarvelDbControlFieldStr& Value) { FDataField = Value; }

    void Notification(TComponent* AComponent, TOperation Operation) override;

    /// The label is served as exactly this class.
    const QMetaObject& DataControlClass() const override { return staticMetaObject; }
    /// Shows the bound field of the current record: empty while a new record is
    /// inserted, its own name while the dataset is closed, unchanged without a field.
    void ShowRecord(const TRecordRefresh& Refresh) override;
    /// Keeps the caption shown as an edit or insert starts, or forgets it.
    void KeepShown(bool Keep) override;
    /// Shows the kept caption again in the values pass, and forgets it.
    void ShowKeptAgain(TControlPass Pass) override;

private:
    TTarvelDataSource* FDataSource = nullptr;
    TTarvelDbControlFieldStr FDataField;
    std::optional<QString> FKept;  // the caption shown as the edit began
};
