#pragma once
// TTarvelDBEdit: a single-line edit bound to one field of its data source's
// current record. The data source's broadcasts fill it; when the engine collects
// the record's values its text is written back; typing into it while browsing
// starts editing the record; Enter moves the focus on.

#include <QString>
#include <optional>

#include "datacontrols/DataControl.h"
#include "datacontrols/TarvelDataSource.h"
#include "filedata/UTarvelDataSet.h"
#include "framework/stdctrls/StdCtrls.h"

/// Sender, OldValue, NewValue (in/out: the handler may replace it).
using TEditBeforeSetDataEvent = fw::Event<TObject*, QString, QString&>;
/// Sender, FieldValue.
using TEditAfterSetDataEvent = fw::Event<TObject*, QString>;
/// Sender, FieldValue: before the edit shows the value read from the record.
using TEditBeforeGetDataEvent = fw::Event<TObject*, QString>;
/// Sender, FieldValue: after the edit shows it.
using TEditAfterGetDataEvent = fw::Event<TObject*, QString>;

/// A single-line edit bound to one field (DataField) of its data source's current
/// record (see above).
class TTarvelDBEdit : public TEdit, public IDataControl {
    Q_OBJECT
    Q_PROPERTY(TTarvelDataSource* DataSource READ getDataSource WRITE setDataSource)
    Q_PROPERTY(QString DataField READ getDataField WRITE setDataField)
    Q_PROPERTY(TEditBeforeSetDataEvent OnBeforeSetData READ getOnBeforeSetData WRITE setOnBeforeSetData)
    Q_PROPERTY(TEditAfterSetDataEvent OnAfterSetData READ getOnAfterSetData WRITE setOnAfterSetData)
    Q_PROPERTY(TEditBeforeGetDataEvent OnBeforeGetData READ getOnBeforeGetData WRITE setOnBeforeGetData)
    Q_PROPERTY(TEditAfterGetDataEvent OnAfterGetData READ getOnAfterGetData WRITE setOnAfterGetData)
    Q_CLASSINFO("default:DataField", "")

public:
    /// Creates an unbound edit owned by AOwner.
    Q_INVOKABLE explicit TTarvelDBEdit(TComponent* AOwner = nullptr);
    ~TTarvelDBEdit() override;

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    TTarvelDataSource* getDataSource() const { return FDataSource; }
    /// Moves the registration from the previous data source to the new one.
    void setDataSource(TTarvelDataSource* Value);
    TTarvelDbControlFieldStr getDataField() const { return FDataField; }
    ///@}
    /// Stores the name and, with an open dataset, shows the field's value (no event fires).
    void setDataField(const TTarvelDbControlFieldStr& Value);

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    TEditBeforeSetDataEvent getOnBeforeSetData() const { return OnBeforeSetData; }
    void setOnBeforeSetData(const TEditBeforeSetDataEvent& E) { OnBeforeSetData = E; }
    TEditAfterSetDataEvent getOnAfterSetData() const { return OnAfterSetData; }
    void setOnAfterSetData(const TEditAfterSetDataEvent& E) { OnAfterSetData = E; }
    TEditBeforeGetDataEvent getOnBeforeGetData() const { return OnBeforeGetData; }
    void setOnBeforeGetData(const TEditBeforeGetDataEvent& E) { OnBeforeGetData = E; }
    TEditAfterGetDataEvent getOnAfterGetData() const { return OnAfterGetData; }
    void setOnAfterGetData(const TEditAfterGetDataEvent& E) { OnAfterGetData = E; }
    ///@}

    /// Fires before the edit's text is written into the record being posted; the handler may change the value.
    TEditBeforeSetDataEvent OnBeforeSetData;
    /// Fires after the value was written into the record.
    TEditAfterSetDataEvent OnAfterSetData;
    /// Fires before the edit shows a value read from the record.
    TEditBeforeGetDataEvent OnBeforeGetData;
    /// Fires after the edit shows it.
    TEditAfterGetDataEvent OnAfterGetData;

    /// The base handling first (OnKeyPress); then Enter moves the focus on and any
    /// other key puts a browsed record into "Edit".
    void KeyPress(QChar& Key) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

    /// The number of characters the bound field holds (0: unknown, no limit).
    int FieldSize() const;
    /// Keeps the edit's input within the bound field's size (and MaxLength, when smaller).
    void LimitToField();

    /// The edit is served as exactly this class.
    const QMetaObject& DataControlClass() const override { return staticMetaObject; }
    /// Shows the bound field of the current record between the get-data events:
    /// empty while a new record is inserted or the dataset is closed, unchanged
    /// without a field.
    void ShowRecord(const TRecordRefresh& Refresh) override;
    /// Writes the text with the set-data events around it in the values pass:
    /// while inserting only a non-blank text, while editing any text but never
    /// to a key field.
    void WriteBack(brindle::IFileDataSet* Engine, bool Editing, TControlPass Pass) override;
    /// Keeps the text shown as an edit or insert starts, or forgets it.
    void KeepShown(bool Keep) override;
    /// Shows the kept text again in the values pass, and forgets it.
    void ShowKeptAgain(TControlPass Pass) override;

private:
    void FocusNextControl();

    TTarvelDataSource* FDataSource = nullptr;
    TTarvelDbControlFieldStr FDataField;
    std::optional<QString> FKept;  // the text shown as the edit began
};
