// The dataset: its engine, fields and filter lines, the data file gate, and other users' changes.
#include "filedata/UTarvelDataSet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>

#include "filedata/WarpField.h"
#include "recordstore/ServerTables.h"

namespace tarvel {
namespace {
// The static is made on first use, so a factory can be installed during another file's static
// initialisation, whatever the order.
FieldsEditorFactory& CurrentFieldsEditorFactory() {
    static FieldsEditorFactory factory;
    return factory;
}
}  // namespace

static DataFileGate& CurrentDataFileGate() {
    static DataFileGate gate;
    return gate;
}

DataFileGate SetDataFileGate(DataFileGate Gate) {
    DataFileGate previous = std::move(CurrentDataFileGate());
    CurrentDataFileGate() = std::move(Gate);
    return previous;
}

// Hands back the factory it replaces so that the caller can restore it; with an empty one
// installed, DefineFieldsAction raises.
FieldsEditorFactory SetFieldsEditorFactory(FieldsEditorFactory Factory) {
    FieldsEditorFactory previous = std::move(CurrentFieldsEditorFactory());
    CurrentFieldsEditorFactory() = std::move(Factory);
    return previous;
}
}  // namespace tarvel

TTarvelDataSet::TTarvelDataSet(TComponent* AOwner)
    : TComponent(AOwner), FEngine(brindle::CoFileDataSet::Create()), FFilterCommand(std::make_unique<TStringList>()) {
    // The handlers capture this, so the engine must not outlive the dataset or the members the
    // handlers use.
    FEngine->SetRecordChangedHandler([this] { RecordChanged(); });
    FEngine->SetCollectValuesHandler([this] { CollectValues(); });
    FEngine->SetStateChangedHandler([this] { StateChanged(); });
    FEngine->SetViewResetHandler([this] { ViewReset(); });
    FDBMethods = std::make_unique<TDbMethods>(this);
    FEngine->PutInitialOption1(false);
    FEngine->PutInitialOption2(false);
}

TTarvelDataSet::~TTarvelDataSet() {
    // Those holding references hear of it while this object is still whole.
    BeginDestroy();
    FChangeNotifier.reset();
    FFileWatcher.reset();
    FFileCheck.reset();
    FEngine.reset();
    // Destroyed while its form is still being read: the form was refused, and
    // a refused form leaves nothing on disk.
    if (!FCreatedWhileReading.isEmpty() && BeingRead())
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(FCreatedWhileReading + QLatin1String(suffix));
    ReleaseFieldAccessors();
    FFieldStore.clear();
    FFilterCommand->Clear();
    FFilterCommand.reset();
    FDBMethods.reset();
}

// ---------------------------------------------------------------- properties

void TTarvelDataSet::setActive(bool Value) {
    // The latest setting wins: True followed by False while the form is read leaves nothing
    // waiting to open.
    FPendingActivation = false;
    if (!FEngine) return;
    if (!Value) {
        CloseNow();
        return;
    }
    if (BeingRead()) {
        // Opened once the form has been read far enough (Notification, Loaded).
        FPendingActivation = true;
        return;
    }
    OpenNow();
}

void TTarvelDataSet::setAccessFile(const TTarvelDbFileStr& Value) {
    FAccessFile = Value;
    if (FEngine) FEngine->PutAccessFile(Value);
}

void TTarvelDataSet::setAccessUser(const QString& Value) {
    FAccessUser = Value;
    if (FEngine) FEngine->PutAccessUser(Value);
}

void TTarvelDataSet::setSchemaFileName(const TTarvelDbSchemaFileStr& Value) {
    FSchemaFileName = Value;
    if (FEngine) FEngine->PutSchemaFile(Value);
}

void TTarvelDataSet::setDataReadOnly(bool Value) {
    // An open dataset ignores the change without an error; the stored flag and the engine both
    // keep the old value.
    if (!FEngine || FActive) return;
    FDataReadOnly = Value;
    FEngine->PutDataReadOnly(Value);
}

void TTarvelDataSet::setFilterCommand(TStrings* Value) {
    if (!Value || Value == FFilterCommand.get()) return;
    // The lines are copied and the caller keeps its list. They are not sent to the engine here;
    // ApplyFilterLines does that on opening.
    FFilterCommand->BeginUpdate();
    try {
        FFilterCommand->Assign(Value);
    } catch (...) {
        // Balances BeginUpdate on the failing path too; otherwise the list would stay in its
        // updating state.
        FFilterCommand->EndUpdate();
        throw;
    }
    FFilterCommand->EndUpdate();
}

void TTarvelDataSet::setDBMethods(TDbMethods* Value) {
    // Copies into the dataset's own collection instead of replacing it, so the pointer given to
    // the engine on opening stays valid.
    if (Value && Value != FDBMethods.get()) FDBMethods->Assign(Value);
}

bool TTarvelDataSet::getOrderByDesc() const { return FEngine && FEngine->GetOrderDescending(); }

void TTarvelDataSet::setOrderByDesc(bool Value) {
    if (FEngine) FEngine->PutOrderDescending(Value);
}

void TTarvelDataSet::setDefineFields(bool Value) {
    // Acts as a button: True runs the fields editor, False does nothing, and no value is kept.
    if (Value) DefineFieldsAction();
}

// ---------------------------------------------------------------- activation

bool TTarvelDataSet::BeingRead() const {
    // The owner is asked too, as it may still be reading when this component itself is not.
    const TComponent* owner = getOwner();
    return IsReading() || IsLoading() || (owner && (owner->IsReading() || owner->IsLoading()));
}

void tarvel::CheckDataFile(const QString& FileName) {
    const DataFileGate& gate = CurrentDataFileGate();
    if (!gate || FileName.isEmpty() || rs::IsServerDataName(FileName.toStdString())) return;
    gate(QDir::cleanPath(QFileInfo(FileName).absoluteFilePath()));
}

void TTarvelDataSet::CheckDataFileGate() const { tarvel::CheckDataFile(FAccessFile); }

void TTarvelDataSet::OpenNow() {
    CheckDataFileGate();
    FEngine->Open();
    FEngine->SetProcedureDefinitions(FDBMethods.get());
    if (!FEngine->IsActive()) {
        FActive = false;
        return;
    }
    FActive = true;
    WatchChanges();
    SaveIfExplorer();
    if (FDataSource && FEngine->GetRecordCount() > 0) FDataSource->RefreshControls();
    if (FDataSource) {
        FDataSource->RefreshNavigators();
        FDataSource->RefreshGridsForState();
    }
    if (FFields.empty()) BuildFieldAccessors();
    ApplyFilterLinesOrClose();
}

void TTarvelDataSet::OpenDeferred() {
    CheckDataFileGate();
    const bool isFile = !FAccessFile.isEmpty() && !rs::IsServerDataName(FAccessFile.toStdString());
    const bool existed = isFile && QFileInfo::exists(FAccessFile);
    auto noteCreated = [&] {
        if (isFile && !existed && QFileInfo::exists(FAccessFile))
            FCreatedWhileReading = QFileInfo(FAccessFile).absoluteFilePath();
    };
    try {
        FEngine->Open();
    } catch (...) {
        noteCreated();
        throw;
    }
    noteCreated();
    FEngine->SetProcedureDefinitions(FDBMethods.get());
    if (!FEngine->IsActive()) {
        FActive = false;
        return;
    }
    FActive = true;
    WatchChanges();
    ApplyFilterLinesOrClose();
    SaveIfExplorer();
    if (FFields.empty()) BuildFieldAccessors();
}

void TTarvelDataSet::CloseNow() {
    FChangeNotifier.reset();  // before the engine closes the socket
    FFileWatcher.reset();
    FEngine->Close();
    FActive = false;
    FEngine->PutFiltered(false);
    FEngine->ClearFilter();
    if (FDataSource) {
        FDataSource->RefreshControls();
        FDataSource->ResetGridViews();
        // The engine reports no state change on closing: the navigators' buttons go off here.
        FDataSource->RefreshNavigators();
    }
    ReleaseFieldAccessors();
}

void TTarvelDataSet::ApplyFilterLinesOrClose() {
    try {
        ApplyFilterLines();
    } catch (...) {
        // A filter the engine refuses leaves the dataset closed, never open on
        // records the filter was meant to hide; a pending activation is over.
        FPendingActivation = false;
        // Closing may fail as well; the handler below then makes up the steps CloseNow may not
        // have reached.
        try {
            CloseNow();
        } catch (...) {
            // The filter's error is the one to report.
            FActive = false;
            ReleaseFieldAccessors();
        }
        // The inner handler has ended by now, so this raises the filter's error again, not the one
        // from closing.
        throw;
    }
}

void TTarvelDataSet::ApplyFilterLines() {
    if (FFilterCommand->Count() == 0) return;
    // Filtering stays off while the lines are replaced and goes on after the last one, so the
    // engine does not filter by half a set: three lines mean three AddFilterLine calls, then one
    // PutFiltered(true).
    FEngine->PutFiltered(false);
    FEngine->ClearFilter();
    for (int i = 0; i < FFilterCommand->Count(); ++i) FEngine->AddFilterLine(FFilterCommand->Strings(i));
    FEngine->PutFiltered(true);
}

void TTarvelDataSet::SaveIfExplorer() {
    // The comparison is case-sensitive and uses the name the engine holds, not FAccessUser.
    if (FEngine->GetAccessUser() == QLatin1String("Explorer")) FEngine->SaveToFile(FAccessFile);
}

void TTarvelDataSet::BuildFieldAccessors() {
    const int count = FEngine->GetFieldCount();
    for (int i = 0; i < count; ++i) {
        const QString name = FEngine->GetFieldName(i);
        // Takes up a detached accessor of the same name, so a pointer obtained before closing
        // works again after reopening, and the store does not grow: fields A and B opened twice
        // still make two accessors. Skipping attached ones keeps one accessor from being listed
        // twice.
        auto reuse = std::find_if(FFieldStore.begin(), FFieldStore.end(), [&](const std::unique_ptr<TWarpField>& f) {
            return !f->DataSet() && f->FieldName() == name;
        });
        TWarpField* field = nullptr;
        if (reuse != FFieldStore.end()) {
            field = reuse->get();
        } else {
            // The store holds unique_ptrs, so the raw pointers in FFields stay good when the
            // vector grows.
            FFieldStore.push_back(std::make_unique<TWarpField>(nullptr));
            field = FFieldStore.back().get();
            field->SetFieldName(name);
        }
        field->SetDataSet(this);
        FFields.push_back(field);
    }
}

void TTarvelDataSet::ReleaseFieldAccessors() {
    // Detaches without deleting: code still holding an accessor finds its DataSet() null, and
    // BuildFieldAccessors can reuse the object.
    for (TWarpField* f : FFields) f->SetDataSet(nullptr);
    FFields.clear();
}

void TTarvelDataSet::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove) {
        // Forgets the link when the component behind it goes away, so later callbacks do not reach
        // a destroyed object.
        if (AComponent && FDataSource && FDataSource->LinkComponent() == AComponent) FDataSource = nullptr;
        return;
    }
    // The first notice during reading opens the dataset; after a failed opening the next notice
    // tries again. FPendingActivation stays set on success, because Loaded needs it to go on to
    // its refresh.
    if (FPendingActivation && FEngine && BeingRead() && !FEngine->IsActive()) OpenDeferred();
}

void TTarvelDataSet::Loaded() {
    TComponent::Loaded();
    if (!FPendingActivation) return;
    FPendingActivation = false;
    if (!FEngine) return;
    // Opens here only if no notice has managed it before.
    if (!FEngine->IsActive()) OpenDeferred();
    // The bound controls registered as the form's references were resolved:
    // they see the open dataset now.
    if (FActive && FDataSource) {
        if (FEngine->GetRecordCount() > 0) FDataSource->RefreshControls();
        FDataSource->RefreshNavigators();
        FDataSource->RefreshGridsForState();
    }
}

// ---------------------------------------------------------------- engine callbacks

void TTarvelDataSet::RecordChanged() {
    if (!FDataSource) return;
    // The order flag is always a Boolean here, so the grids are re-anchored too.
    FDataSource->ResetGridViews();
    FDataSource->RefreshNavigators();
    // Comes after ResetGridViews because the grids choose their new window at the refill this call
    // brings.
    FDataSource->RefreshControls();
}

void TTarvelDataSet::CollectValues() {
    if (FDataSource) FDataSource->WriteBackControls();
}

void TTarvelDataSet::StateChanged() {
    WatchChanges();  // a connection made again has another socket
    if (!FDataSource) return;
    FDataSource->RefreshNavigators();
    FDataSource->RefreshGridsForState();
}

void TTarvelDataSet::ViewReset() {
    if (FDataSource) FDataSource->ResetGridViews();
}

void TTarvelDataSet::WatchChanges() {
    const int socket = FEngine && FEngine->IsActive() ? rs::ChangeNotificationSocket(FEngine->Native()) : -1;
    if (socket < 0) WatchFile();
    if (FChangeNotifier && FChangeNotifier->socket() == socket) return;
    FChangeNotifier.reset();
    if (socket < 0) return;
    FChangeNotifier = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Read);
    QObject::connect(FChangeNotifier.get(), &QSocketNotifier::activated, this, [this] { ChangeNoticeArrived(); });
}

TTarvelDataSet::ChangeHold::ChangeHold(TTarvelDataSet* DataSet) : FDataSet(DataSet) {
    if (FDataSet) ++FDataSet->FChangeHolds;
}

TTarvelDataSet::ChangeHold::~ChangeHold() {
    if (!FDataSet || --FDataSet->FChangeHolds > 0 || !FDataSet->FChangesWaiting) return;
    FDataSet->FChangesWaiting = false;
    // From the event loop, once the input being handled is done with.
    QTimer::singleShot(0, FDataSet.data(), [ds = FDataSet] {
        if (!ds) return;
        if (ds->FChangeNotifier)
            ds->ChangeNoticeArrived();
        else
            ds->FileChangeArrived();
    });
}

void TTarvelDataSet::ChangeNoticeArrived() {
    if (FChangeHolds > 0) {
        FChangesWaiting = true;
        return;
    }
    try {
        // Reads what arrived (the socket stays readable until it is read).
        const bool news = rs::WaitForChanges(FEngine->Native(), 0);
        WatchChanges();  // a lost connection has no socket any more
        if (!news || brindle::StateFromText(FEngine->Native().GetState()) != brindle::TEngineState::Browse) return;
        FEngine->ProcessPending();
        if (FDataSource) {
            FDataSource->RefreshControls();
            FDataSource->FollowCurrentRecord();
        }
    } catch (...) {
        // Inside an engine callback (a dialog's event loop) the view cannot
        // change: the next step that reads it takes the changes in.
    }
}

void TTarvelDataSet::WatchFile() {
    if (!FEngine || !FEngine->IsActive() || rs::IsServerDataName(FAccessFile.toStdString())) {
        FFileWatcher.reset();
        return;
    }
    const QFileInfo data(FAccessFile);
    // A schema file alone has no records to follow.
    if (!data.isFile() || data.suffix().compare(QLatin1String("SFD"), Qt::CaseInsensitive) == 0) return;
    const QString log = data.absoluteFilePath() + QStringLiteral("-wal");
    if (!FFileWatcher || FWatchedLog != log) {
        FFileWatcher = std::make_unique<QFileSystemWatcher>();
        FWatchedLog = log;
        QObject::connect(FFileWatcher.get(), &QFileSystemWatcher::fileChanged, this, [this] { FileChangeArrived(); });
        // The log appears again in the folder when SQLite made it anew.
        QObject::connect(FFileWatcher.get(), &QFileSystemWatcher::directoryChanged, this,
                         [this] { FileChangeArrived(); });
    }
    if (QFileInfo::exists(log)) {
        if (!FFileWatcher->files().contains(log)) FFileWatcher->addPath(log);
        if (!FFileWatcher->directories().isEmpty()) FFileWatcher->removePaths(FFileWatcher->directories());
    } else if (FFileWatcher->directories().isEmpty()) {
        FFileWatcher->addPath(data.absolutePath());
    }
}

void TTarvelDataSet::FileChangeArrived() {
    WatchFile();  // a log written anew is watched again
    if (!FFileCheck) {
        FFileCheck = std::make_unique<QTimer>();
        FFileCheck->setSingleShot(true);
        QObject::connect(FFileCheck.get(), &QTimer::timeout, this, [this] { CheckFileChanges(); });
    }
    FFileChecksLeft = 3;
    FFileCheck->start(10);
}

void TTarvelDataSet::CheckFileChanges() {
    if (FChangeHolds > 0) {
        FChangesWaiting = true;
        return;
    }
    try {
        if (!FEngine || !FEngine->IsActive() ||
            brindle::StateFromText(FEngine->Native().GetState()) != brindle::TEngineState::Browse)
            return;
        if (FEngine->GetPendingCount() == 0) {
            // Own saves, a checkpoint, or a commit not yet complete: looks again a little later.
            if (--FFileChecksLeft > 0) FFileCheck->start(50);
            return;
        }
        FEngine->ProcessPending();
        if (FDataSource) {
            FDataSource->RefreshControls();
            FDataSource->FollowCurrentRecord();
        }
    } catch (...) {
        // Inside an engine callback (a dialog's event loop) the view cannot
        // change: the next step that reads it takes the changes in.
    }
}

// ---------------------------------------------------------------- operations

bool TTarvelDataSet::AddField(const QString& Name, std::int64_t Size, bool IsKey, bool MayBeNull, bool ReservedFlag,
                              TTarvelDataSet* UnusedLink, const QString& ReservedText1, const QString& ReservedText2,
                              const QString& ReservedText3) {
    return FEngine->AddField(Name, Size, IsKey, MayBeNull, ReservedFlag, UnusedLink ? UnusedLink->Engine() : nullptr,
                             ReservedText1, ReservedText2, ReservedText3);
}

std::int64_t TTarvelDataSet::FieldSize(const QString& Name) const { return FEngine->GetFieldSize(Name); }
bool TTarvelDataSet::IsKeyField(const QString& Name) const { return FEngine->IsKeyField(Name); }
int TTarvelDataSet::FieldCount() const { return FEngine->GetFieldCount(); }
QString TTarvelDataSet::FieldName(int Index) const { return FEngine->GetFieldName(Index); }
std::int64_t TTarvelDataSet::RecordCount() const { return FEngine->GetRecordCount(); }
bool TTarvelDataSet::ResetFields() { return FEngine->ResetFields(); }
void TTarvelDataSet::Append() { FEngine->Append(); }
bool TTarvelDataSet::Post() { return FEngine->Post(); }
bool TTarvelDataSet::Locate(const QString& KeyFields, const QVariant& KeyValues) {
    if (!FEngine || !FActive || !FEngine->IsActive()) return false;
    QStringList fields = KeyFields.split(QLatin1Char(';'));
    for (QString& f : fields) f = f.trimmed();
    const QVariantList values =
        KeyValues.typeId() == QMetaType::QVariantList ? KeyValues.toList() : QVariantList{KeyValues};
    return FEngine->Locate(fields, values);
}
void TTarvelDataSet::SaveToFile(const QString& File) { FEngine->SaveToFile(File); }

TWarpField* TTarvelDataSet::FieldByName(const QString& Name) const {
    // Searches the attached accessors only, so a closed dataset gives null for every name. Letter
    // case is ignored and the first match in field order wins.
    for (TWarpField* f : FFields)
        if (f->FieldName().compare(Name, Qt::CaseInsensitive) == 0) return f;
    return nullptr;
}

// Shows the dataset's definition in the fields editor and takes over the file chosen there. A
// closed dataset is opened for a moment to read its fields; an open one gets the dialog with an
// empty list.
void TTarvelDataSet::DefineFieldsAction() {
    const tarvel::FieldsEditorFactory factory = tarvel::CurrentFieldsEditorFactory();
    if (!factory) throw fw::Exception(QStringLiteral("The fields editor is not available"));
    std::unique_ptr<tarvel::IFieldsEditor> editor = factory();
    if (!editor) throw fw::Exception(QStringLiteral("The fields editor could not be created"));
    editor->ClearResult();
    editor->ClearFields();

    if (!FActive) {
        try {
            // A server data name need not exist as a file on disk, hence the second test.
            if (QFileInfo::exists(FAccessFile) || rs::IsServerDataName(FAccessFile.toStdString())) setActive(true);
            if (QFileInfo::exists(FSchemaFileName)) {
                // The engine loads a schema only while closed.
                if (FActive) setActive(false);
                FEngine->LoadSchemaFile(FSchemaFileName);
                setActive(true);
            }
            const int count = FieldCount();
            editor->SetFieldCount(count);
            for (int i = 0; i < count; ++i) {
                const QString name = FieldName(i);
                // The name is cut to 20 characters for display only; size and key are looked up by
                // the full name. The last value means "may be null", hence the negation.
                editor->AddField({name.left(20), QStringLiteral("VARCHAR"), FieldSize(name), IsKeyField(name),
                                  !FEngine->IsFieldNotNull(name)});
            }
            setActive(false);
            editor->SetEditingEnabled(false);
            // Editing is offered when at least one of the two file names is blank; with both set,
            // the fields are only shown.
            if (FAccessFile.trimmed().isEmpty() || FSchemaFileName.trimmed().isEmpty()) editor->SetEditingEnabled(true);
            editor->SetCountCaption(QStringLiteral("Field Count : %1").arg(FieldCount()));
            editor->ShowModal();
        } catch (const std::exception&) {
            // A definition that cannot be shown leaves the dialog unshown.
        }
    } else {
        editor->SetFieldCount(0);
        editor->SetCountCaption(QStringLiteral("Field Count : 0"));
        editor->ShowModal();
    }

    // The two sources exclude each other: taking a data file blanks the schema name, and taking a
    // schema blanks the data file. The dataset is not opened with the new name here.
    const QString chosen = editor->ChosenFile();
    if (!chosen.isEmpty() && editor->ChoseDataFile()) {
        setAccessFile(chosen);
        setSchemaFileName(QString());
    } else if (editor->ChoseSchemaFile()) {
        setAccessFile(QString());
        setSchemaFileName(chosen);
    }
}
