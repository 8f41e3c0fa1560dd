#pragma once
// TTarvelDataSet: one data file (or one schema) of the record store. It owns
// one engine, forwards its properties to it, opens and closes it, keeps one
// field accessor per field, holds the filter lines and the data procedure
// definitions, and passes the engine's callbacks on to the one data source
// bound to it.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "filedata/Brindle_TLB.h"
#include "filedata/DataSetLink.h"
#include "framework/core/Classes.h"
#include "framework/core/Component.h"

class QFileSystemWatcher;
class QTimer;
class QSocketNotifier;
class TWarpField;

/// Text types naming a data file, a schema file and a field of the bound dataset.
using TTarvelDbFileStr = QString;
using TTarvelDbSchemaFileStr = QString;
using TTarvelDbControlFieldStr = QString;

/// The Tarvel data suite's helpers: the fields editor hook, value texts, registration.
namespace tarvel {

/// The fields editor as the dataset's DefineFields action drives it. The dialog
/// implements it and installs a factory (SetFieldsEditorFactory).
class IFieldsEditor {
public:
    /// One field definition as the fields editor shows it.
    struct FieldRow {
        ///@{
        /// The field's name (cut to 20 characters), its type text, its size, whether it is
        /// (part of) the key and whether it may be empty.
        QString Name;  // cut to 20 characters
        QString DataType;
        std::int64_t Size = 0;
        bool IsKey = false;
        bool CanNull = true;
        ///@}
    };

    virtual ~IFieldsEditor() = default;
    /// Empties the chosen file and clears both chosen-kind flags.
    virtual void ClearResult() = 0;
    /// Empties the field list.
    virtual void ClearFields() = 0;
    /// Sets the number of rows of the field table.
    virtual void SetFieldCount(int Count) = 0;
    /// Appends a name to the field list and its row to the field table.
    virtual void AddField(const FieldRow& Row) = 0;
    /// Speed buttons 1 and 2, "Load Data File", "<-- Add New Field ", "Load Schema File", "Remove".
    virtual void SetEditingEnabled(bool Enabled) = 0;
    /// The caption that tells how many fields there are.
    virtual void SetCountCaption(const QString& Caption) = 0;
    /// Shows the dialog modally; returns when it is closed.
    virtual void ShowModal() = 0;
    /// The file the user chose in the dialog (empty for none).
    virtual QString ChosenFile() const = 0;
    /// True when the chosen file is a data file.
    virtual bool ChoseDataFile() const = 0;
    /// True when the chosen file is a schema file.
    virtual bool ChoseSchemaFile() const = 0;
};

/// Makes the fields editor; installed by the editors library.
using FieldsEditorFactory = std::function<std::unique_ptr<IFieldsEditor>()>;
/// Installs the fields editor; returns the previous factory.
FieldsEditorFactory SetFieldsEditorFactory(FieldsEditorFactory Factory);

/// Decides whether a dataset may open (and so perhaps create) the data file of
/// the given absolute name, before it does: returns to allow, raises
/// fw::Exception (with the message to show) to refuse. Without a gate every name
/// is allowed, as an application's own forms expect; a program that opens
/// documents from others (the studio) installs one. Returns the previous gate.
using DataFileGate = std::function<void(const QString& AbsoluteFileName)>;
/// Installs Gate for every dataset (an empty one removes it); returns the previous gate.
DataFileGate SetDataFileGate(DataFileGate Gate);
/// Asks the installed gate about the data file FileName (relative names mean
/// files in the current folder; a server data name is never a file): returns
/// when it may be opened, raises the gate's fw::Exception when it is refused.
/// A dataset asks before it opens; a component that opens a dataset of its own
/// and keeps going without data when the open fails asks first, so that a
/// refusal is not taken for such a failure.
void CheckDataFile(const QString& FileName);

}  // namespace tarvel

/// The dataset: one engine of the record store, opened on a data file (AccessFile)
/// or a server table (a connection URI with table=NAME), its fields reached through
/// TWarpField accessors, bound to controls through one TTarvelDataSource. A data file
/// that does not exist is created from SchemaFileName when the dataset opens.
class TTarvelDataSet : public TComponent {
    Q_OBJECT
    Q_PROPERTY(bool Active READ getActive WRITE setActive)
    Q_PROPERTY(QString AccessFile READ getAccessFile WRITE setAccessFile)
    Q_PROPERTY(QString AccessUser READ getAccessUser WRITE setAccessUser)
    Q_PROPERTY(QString SchemaFileName READ getSchemaFileName WRITE setSchemaFileName)
    Q_PROPERTY(bool DataReadOnly READ getDataReadOnly WRITE setDataReadOnly)
    Q_PROPERTY(TStrings* FilterCommand READ getFilterCommand WRITE setFilterCommand)
    Q_PROPERTY(TDbMethods* DBMethods READ getDBMethods WRITE setDBMethods)
    Q_PROPERTY(bool OrderByDesc READ getOrderByDesc WRITE setOrderByDesc)
    Q_PROPERTY(bool DefineFields READ getDefineFields WRITE setDefineFields)
    Q_CLASSINFO("action:DefineFields", "")
    Q_CLASSINFO("default:Active", "False")
    Q_CLASSINFO("default:AccessFile", "''")
    Q_CLASSINFO("default:AccessUser", "''")
    Q_CLASSINFO("default:SchemaFileName", "''")

public:
    /// Creates a closed dataset owned by AOwner, with its engine.
    Q_INVOKABLE explicit TTarvelDataSet(TComponent* AOwner = nullptr);
    ~TTarvelDataSet() override;

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    bool getActive() const { return FActive; }
    void setActive(bool Value);
    TTarvelDbFileStr getAccessFile() const { return FAccessFile; }
    void setAccessFile(const TTarvelDbFileStr& Value);
    QString getAccessUser() const { return FAccessUser; }
    void setAccessUser(const QString& Value);
    TTarvelDbSchemaFileStr getSchemaFileName() const { return FSchemaFileName; }
    void setSchemaFileName(const TTarvelDbSchemaFileStr& Value);
    bool getDataReadOnly() const { return FDataReadOnly; }
    void setDataReadOnly(bool Value);
    TStrings* getFilterCommand() const { return FFilterCommand.get(); }
    void setFilterCommand(TStrings* Value);
    TDbMethods* getDBMethods() const { return FDBMethods.get(); }
    void setDBMethods(TDbMethods* Value);
    bool getOrderByDesc() const;
    void setOrderByDesc(bool Value);
    bool getDefineFields() const { return false; }
    void setDefineFields(bool Value);
    ///@}

    /// The engine; null only if creating it failed.
    brindle::IFileDataSet* Engine() const { return FEngine.get(); }

    /// Adds a field to the definition of a closed dataset (see IFileDataSet::AddField:
    /// the flag and the three texts are reserved, the linked dataset is not used).
    bool AddField(const QString& Name, std::int64_t Size, bool IsKey, bool MayBeNull, bool ReservedFlag,
                  TTarvelDataSet* UnusedLink, const QString& ReservedText1, const QString& ReservedText2,
                  const QString& ReservedText3);
    /// The size of the field Name (characters), through the engine.
    std::int64_t FieldSize(const QString& Name) const;
    /// True when the field Name is (part of) the key.
    bool IsKeyField(const QString& Name) const;
    /// The number of fields of the definition.
    int FieldCount() const;
    /// The name of the field at Index.
    QString FieldName(int Index) const;
    /// The number of records in the view (a record being inserted is not counted).
    std::int64_t RecordCount() const;
    /// Drops the field definitions of a closed dataset; false while open.
    bool ResetFields();
    /// Starts inserting a record (state "Insert"); the bound controls show it empty.
    void Append();
    /// Posts the record being inserted or edited, after the data source wrote the
    /// bound controls' texts into it; false when a BeforePost trigger aborted it.
    bool Post();
    /// Moves to the first record whose fields (names separated by ";") hold the
    /// values (one value, or a list of one per field); true when found. The bound
    /// controls follow as after any move. Uses the key index when the fields are
    /// the key fields. False on a closed dataset.
    bool Locate(const QString& KeyFields, const QVariant& KeyValues);
    /// Asks the engine to save its records to File (the engine's SaveToFile).
    void SaveToFile(const QString& File);
    /// The field accessor of that name (letter case ignored), or null.
    TWarpField* FieldByName(const QString& Name) const;
    /// Opens the fields editor on the current definition and applies its choice.
    void DefineFieldsAction();

    /// The bound data source; set and cleared by the data source itself.
    IDataSetLink* DataSource() const { return FDataSource; }
    /// Set and cleared by the data source itself.
    void SetDataSource(IDataSetLink* Value) { FDataSource = Value; }

    /// Other users' saves wait while a hold is on: the controls let pending
    /// messages run in the middle of handling a key or click, and the rows laid
    /// out anew then would move under the cell being handled. What arrived
    /// meanwhile is taken in from the event loop once the last hold ends.
    class ChangeHold {
    public:
        /// Holds DataSet's other users' saves back (a null dataset: nothing).
        explicit ChangeHold(TTarvelDataSet* DataSet);
        /// Ends the hold; the last one to end lets what arrived be taken in.
        ~ChangeHold();
        ChangeHold(const ChangeHold&) = delete;
        ChangeHold& operator=(const ChangeHold&) = delete;

    private:
        QPointer<TTarvelDataSet> FDataSet;
    };

    /// True while an activation read from a stored form waits for the form.
    bool ActivationPending() const { return FPendingActivation; }

    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Loaded() override;

private:
    void OpenNow();
    void OpenDeferred();
    void CloseNow();
    void ApplyFilterLines();
    /// Applies the filter lines; when the engine refuses one, closes the dataset
    /// and passes the error on.
    void ApplyFilterLinesOrClose();
    void SaveIfExplorer();
    void BuildFieldAccessors();
    void ReleaseFieldAccessors();
    bool BeingRead() const;
    /// Asks the installed gate whether the data file may be opened.
    void CheckDataFileGate() const;
    /// A table on a server announces other users' saves on the engine's
    /// connection; a data file's saves by others write its write-ahead log
    /// (the "-wal" file beside it), which the operating system's file
    /// notification reports. While the dataset browses, it takes them in as
    /// they arrive (through the change log, touching only the records written),
    /// so its grids and bound controls follow without polling.
    void WatchChanges();
    void ChangeNoticeArrived();
    void WatchFile();
    void FileChangeArrived();
    void CheckFileChanges();

    /// Engine callbacks.
    void RecordChanged();
    void CollectValues();
    void StateChanged();
    void ViewReset();

    std::unique_ptr<brindle::IFileDataSet> FEngine;
    bool FActive = false;
    bool FPendingActivation = false;
    /// The data file this dataset created while its form was being read: removed
    /// again when the form is refused (the dataset goes before the read is done).
    QString FCreatedWhileReading;
    TTarvelDbFileStr FAccessFile;
    QString FAccessUser;
    TTarvelDbSchemaFileStr FSchemaFileName;
    bool FDataReadOnly = false;
    std::unique_ptr<TStringList> FFilterCommand;
    std::unique_ptr<TDbMethods> FDBMethods;
    IDataSetLink* FDataSource = nullptr;
    /// The accessors of the open dataset, in field order.
    std::vector<TWarpField*> FFields;
    /// Accessors of earlier activations, unlinked; kept until the dataset goes so
    /// that one still held by a caller reads empty values, and reused by name.
    std::vector<std::unique_ptr<TWarpField>> FFieldStore;
    std::unique_ptr<QSocketNotifier> FChangeNotifier;
    std::unique_ptr<QFileSystemWatcher> FFileWatcher;
    QString FWatchedLog;  // the data file's write-ahead log
    /// A writer's commit shows only once it has written the whole log entry, so
    /// a notification is followed by a few checks shortly after it, then none.
    std::unique_ptr<QTimer> FFileCheck;
    int FFileChecksLeft = 0;
    int FChangeHolds = 0;          // ChangeHold scopes open
    bool FChangesWaiting = false;  // a notice arrived while held
};
