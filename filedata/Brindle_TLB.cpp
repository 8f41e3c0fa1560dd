// The engine interface in the framework's types: its calls, its creator and the data procedures.
#include "filedata/Brindle_TLB.h"

#include <QScopedValueRollback>
#include <utility>

#include "filedata/TarvelVariant.h"
#include "framework/app/Forms.h"

namespace brindle {

namespace {
// Qt encodes to UTF-8 here and decodes from it below. A null QString and an empty one both become
// an empty std::string, so that difference does not survive the way to the engine.
std::string Utf8(const QString& S) { return S.toStdString(); }
QString FromUtf8(const std::string& S) { return QString::fromStdString(S); }

// A function-local static is built on first use, so a factory can be installed even during another
// file's static initialization. The reference lets Create read and SetFactory replace the same
// object; an empty function stands for the default engine.
CoFileDataSet::Factory& CurrentFactory() {
    static CoFileDataSet::Factory factory;
    return factory;
}
// One table serves both directions, so a state added to the enum needs a row here. Unknown has no
// row on purpose: StateText falls through to an empty text for it, and StateFromText gives it for
// a text that matches no row.
constexpr std::pair<TEngineState, const char*> kStateTexts[] = {
    {TEngineState::InActive, "InActive"}, {TEngineState::Browse, "Browse"}, {TEngineState::Insert, "Insert"},
    {TEngineState::Edit, "Edit"},         {TEngineState::Cancel, "Cancel"},
};
}  // namespace

QString StateText(TEngineState State) {
    for (const auto& [state, text] : kStateTexts)
        if (state == State) return QString::fromLatin1(text);
    return QString();
}

TEngineState StateFromText(const QString& Text) {
    for (const auto& [state, text] : kStateTexts)
        if (Text == QLatin1String(text)) return state;
    return TEngineState::Unknown;
}

// Compares the engine's std::string directly, which spares State() the detour through QString.
TEngineState StateFromText(const std::string& Text) {
    for (const auto& [state, text] : kStateTexts)
        if (Text == text) return state;
    return TEngineState::Unknown;
}

// ---------------------------------------------------------------- IFileDataSet

IFileDataSet::IFileDataSet(std::unique_ptr<rs::IFileDataSet> Engine) : FEngine(std::move(Engine)) {
    // An installed factory may return null. Refusing it here keeps FEngine non-null for the
    // wrapper's whole life, which is why the calls below use it without a check.
    if (!FEngine) throw EEngineError(QStringLiteral("No record store engine was created"));
}

// Wraps a handler so that the place its errors go to is decided at each call, by FPosting, and not
// when it is installed. If a refresh handler throws during Post, CallGuarded takes the error and
// Post still returns the engine's result; if the same handler throws during Next, the error leaves
// through Next. The wrapper holds this object's address, so it must not be called after the object
// is gone.
IFileDataSet::Callback IFileDataSet::ReportedAfterPost(Callback Handler) {
    // An empty handler stays empty, so the engine can still see that none is set; a wrapper around
    // it would look callable and throw std::bad_function_call.
    if (!Handler) return Handler;
    return [this, Handler = std::move(Handler)] {
        // During Post the engine calls this only once the record is written: an
        // error of the refresh that follows goes to the application's error
        // handler, and Post reports the record saved.
        if (FPosting)
            fw::CallGuarded(Handler);
        else
            Handler();
    };
}

void IFileDataSet::SetRecordChangedHandler(Callback Handler) noexcept {
    FEngine->SetRecordChangedHandler(ReportedAfterPost(std::move(Handler)));
}
// Installed without ReportedAfterPost because values are collected before the record is written:
// an error raised here has to reach Post's caller and not be reported as if the record were
// already saved.
void IFileDataSet::SetCollectValuesHandler(Callback Handler) noexcept {
    FEngine->SetCollectValuesHandler(std::move(Handler));
}
void IFileDataSet::SetStateChangedHandler(Callback Handler) noexcept {
    FEngine->SetStateChangedHandler(ReportedAfterPost(std::move(Handler)));
}
void IFileDataSet::SetViewResetHandler(Callback Handler) noexcept {
    FEngine->SetViewResetHandler(ReportedAfterPost(std::move(Handler)));
}
// The list passes as its rs::IProcedureDefinitions base, and a null pointer stays null. Ownership
// does not move with it.
void IFileDataSet::SetProcedureDefinitions(TDbMethods* Methods) noexcept { FEngine->SetProcedureDefinitions(Methods); }

// The pattern of the plain forwards: text is converted inside the lambda, and capturing by
// reference is enough because EngineCall runs the lambda before it returns. A new forward needs
// the same wrapping, or a raw rs::Error would reach callers that expect fw::Exception.
void IFileDataSet::PutAccessUser(const QString& User) {
    EngineCall([&] { FEngine->PutAccessUser(Utf8(User)); });
}
QString IFileDataSet::GetAccessUser() const {
    return EngineCall([&] { return FromUtf8(FEngine->GetAccessUser()); });
}
void IFileDataSet::PutAccessFile(const QString& File) {
    EngineCall([&] { FEngine->PutAccessFile(Utf8(File)); });
}
void IFileDataSet::PutSchemaFile(const QString& File) {
    EngineCall([&] { FEngine->PutSchemaFile(Utf8(File)); });
}
void IFileDataSet::LoadSchemaFile(const QString& File) {
    EngineCall([&] { FEngine->LoadSchemaFile(Utf8(File)); });
}
void IFileDataSet::SaveToFile(const QString& File) {
    EngineCall([&] { FEngine->SaveToFile(Utf8(File)); });
}
void IFileDataSet::Open() {
    EngineCall([&] { FEngine->Open(); });
}
void IFileDataSet::Close() {
    EngineCall([&] { FEngine->Close(); });
}
bool IFileDataSet::IsActive() const {
    return EngineCall([&] { return FEngine->IsActive(); });
}
void IFileDataSet::PutDataReadOnly(bool ReadOnly) {
    EngineCall([&] { FEngine->PutDataReadOnly(ReadOnly); });
}
bool IFileDataSet::GetDataReadOnly() const {
    return EngineCall([&] { return FEngine->GetDataReadOnly(); });
}
void IFileDataSet::PutOrderDescending(bool Descending) {
    EngineCall([&] { FEngine->PutOrderDescending(Descending); });
}
bool IFileDataSet::GetOrderDescending() const {
    return EngineCall([&] { return FEngine->GetOrderDescending(); });
}
void IFileDataSet::PutInitialOption1(bool RelaxedDurability) {
    EngineCall([&] { FEngine->PutInitialOption1(RelaxedDurability); });
}
void IFileDataSet::PutInitialOption2(bool Reserved) {
    EngineCall([&] { FEngine->PutInitialOption2(Reserved); });
}

bool IFileDataSet::ResetFields() {
    return EngineCall([&] { return FEngine->ResetFields(); });
}
bool IFileDataSet::AddField(const QString& Name, std::int64_t Size, bool IsKey, bool MayBeNull, bool ReservedFlag,
                            IFileDataSet* UnusedLink, const QString& ReservedText1, const QString& ReservedText2,
                            const QString& ReservedText3) {
    return EngineCall([&] {
        // The other wrapper keeps ownership of its engine; just the raw pointer is passed, or null
        // when no link is given.
        return FEngine->AddField(Utf8(Name), Size, IsKey, MayBeNull, ReservedFlag,
                                 UnusedLink ? UnusedLink->FEngine.get() : nullptr, Utf8(ReservedText1),
                                 Utf8(ReservedText2), Utf8(ReservedText3));
    });
}
int IFileDataSet::GetFieldCount() const {
    return EngineCall([&] { return FEngine->GetFieldCount(); });
}
QString IFileDataSet::GetFieldName(int Index) const {
    return EngineCall([&] { return FromUtf8(FEngine->GetFieldName(Index)); });
}
std::int64_t IFileDataSet::GetFieldSize(const QString& Name) const {
    return EngineCall([&] { return FEngine->GetFieldSize(Utf8(Name)); });
}
bool IFileDataSet::IsKeyField(const QString& Name) const {
    return EngineCall([&] { return FEngine->IsKeyField(Utf8(Name)); });
}
bool IFileDataSet::IsFieldNotNull(const QString& Name) const {
    return EngineCall([&] { return FEngine->IsFieldNotNull(Utf8(Name)); });
}
bool IFileDataSet::FieldExists(const QString& Name) const {
    return EngineCall([&] { return FEngine->FieldExists(Utf8(Name)); });
}

QString IFileDataSet::GetState() const {
    return EngineCall([&] { return FromUtf8(FEngine->GetState()); });
}
// A name missing from the table becomes Unknown, so comparing the result with a known state is
// simply false and raises nothing.
TEngineState IFileDataSet::State() const {
    return EngineCall([&] { return StateFromText(FEngine->GetState()); });
}
// The conversion to QVariant runs inside EngineCall too, so a standard exception from it also
// comes out as EEngineError.
QVariant IFileDataSet::GetFieldValue(const QString& Name) {
    return EngineCall([&] { return tarvel::ToVariant(FEngine->GetFieldValue(Utf8(Name))); });
}
void IFileDataSet::SetFieldValue(const QString& Name, const QVariant& Value) {
    // The conversion raises the framework's own error for a value it cannot pass.
    const rs::Value v = tarvel::ToEngineValue(Value);
    // The value is fully converted by now, so one that cannot be passed has raised its error
    // before the engine was asked to change the field.
    EngineCall([&] { FEngine->SetFieldValue(Utf8(Name), v); });
}
void IFileDataSet::Append() {
    EngineCall([&] { FEngine->Append(); });
}
void IFileDataSet::Edit() {
    EngineCall([&] { FEngine->Edit(); });
}
bool IFileDataSet::Post() {
    // Marks the time in which ReportedAfterPost guards its handlers. The rollback restores the
    // former value on return and on an exception alike; were the flag left set by a failed Post,
    // handler errors from later navigation would no longer reach their caller. Restoring the
    // former value, not false, also keeps an outer Post marked when a handler posts again inside
    // it.
    const QScopedValueRollback<bool> posting(FPosting, true);
    return EngineCall([&] { return FEngine->Post(); });
}
void IFileDataSet::Cancel() {
    EngineCall([&] { FEngine->Cancel(); });
}
void IFileDataSet::Delete() {
    EngineCall([&] { FEngine->Delete(); });
}
void IFileDataSet::ResumeInsert() {
    EngineCall([&] { FEngine->ResumeInsert(); });
}

void IFileDataSet::First() {
    EngineCall([&] { FEngine->First(); });
}
void IFileDataSet::Prior() {
    EngineCall([&] { FEngine->Prior(); });
}
void IFileDataSet::Next() {
    EngineCall([&] { FEngine->Next(); });
}
void IFileDataSet::Last() {
    EngineCall([&] { FEngine->Last(); });
}
// Both lists are converted before the engine is called, so a value that cannot be converted raises
// its error without starting a search. The lengths are not compared here; the engine receives both
// lists as given.
bool IFileDataSet::Locate(const QStringList& Fields, const QVariantList& Values) {
    std::vector<std::string> fields;
    std::vector<rs::Value> values;
    for (const QString& f : Fields) fields.push_back(Utf8(f));
    for (const QVariant& v : Values) values.push_back(tarvel::ToEngineValue(v));
    return EngineCall([&] { return FEngine->Locate(fields, values); });
}
void IFileDataSet::MoveTo(std::int64_t RecNo) {
    EngineCall([&] { FEngine->MoveTo(RecNo); });
}
void IFileDataSet::StepNext() {
    EngineCall([&] { FEngine->StepNext(); });
}
void IFileDataSet::StepPrior() {
    EngineCall([&] { FEngine->StepPrior(); });
}
std::int64_t IFileDataSet::GetRecNo() {
    return EngineCall([&] { return FEngine->GetRecNo(); });
}
void IFileDataSet::PutRecNo(std::int64_t RecNo) {
    EngineCall([&] { FEngine->PutRecNo(RecNo); });
}
std::int64_t IFileDataSet::GetPhysicalRecNo() {
    return EngineCall([&] { return FEngine->GetPhysicalRecNo(); });
}
bool IFileDataSet::IsFirstRecord() {
    return EngineCall([&] { return FEngine->IsFirstRecord(); });
}
bool IFileDataSet::IsLastRecord() {
    return EngineCall([&] { return FEngine->IsLastRecord(); });
}
std::int64_t IFileDataSet::GetRecordCount() {
    return EngineCall([&] { return FEngine->GetRecordCount(); });
}

void IFileDataSet::PutFiltered(bool On) {
    EngineCall([&] { FEngine->PutFiltered(On); });
}
bool IFileDataSet::GetFiltered() const {
    return EngineCall([&] { return FEngine->GetFiltered(); });
}
void IFileDataSet::ClearFilter() {
    EngineCall([&] { FEngine->ClearFilter(); });
}
void IFileDataSet::AddFilterLine(const QString& Line) {
    EngineCall([&] { FEngine->AddFilterLine(Utf8(Line)); });
}

bool IFileDataSet::IsRecordChangedByOthers() {
    return EngineCall([&] { return FEngine->IsRecordChangedByOthers(); });
}
std::int64_t IFileDataSet::GetPendingCount() {
    return EngineCall([&] { return FEngine->GetPendingCount(); });
}
void IFileDataSet::ProcessPending() {
    EngineCall([&] { FEngine->ProcessPending(); });
}

QString IFileDataSet::GetLastError() const {
    return EngineCall([&] { return FromUtf8(FEngine->GetLastError()); });
}

// ---------------------------------------------------------------- CoFileDataSet

std::unique_ptr<IFileDataSet> CoFileDataSet::Create() {
    const Factory& factory = CurrentFactory();
    // A custom factory runs inside EngineCall as well, so its standard exceptions become
    // EEngineError. A null result passes through EngineCall and is refused by the wrapper's
    // constructor.
    return std::make_unique<IFileDataSet>(EngineCall([&] { return factory ? factory() : rs::CreateFileDataSet(); }));
}

// Affects later Create calls; engines already made stay as they are. Handing the returned function
// back undoes the change, and this also works when it is empty, since that restores the default.
CoFileDataSet::Factory CoFileDataSet::SetFactory(Factory Fn) {
    // The move leaves the stored function in an unspecified state, so the assignment on the next
    // line must follow directly.
    Factory previous = std::move(CurrentFactory());
    CurrentFactory() = std::move(Fn);
    return previous;
}

}  // namespace brindle

using namespace brindle;

// ---------------------------------------------------------------- TDbProcParamItem

TDbProcParamItem::TDbProcParamItem() { UpdateDisplayName(); }

void TDbProcParamItem::setDescrip(const QString& Value) {
    FDescrip = Value;
    UpdateDisplayName();
}

void TDbProcParamItem::setInOutType(TProcParamIOType Value) {
    FInOutType = Value;
    UpdateDisplayName();
}

// The text is stored, not computed on reading, so a setter of a field it shows has to call this. A
// new item reads "< Input > Param : NewProcParam"; a result described as Total reads "( Result )
// Param : Total". Value is not part of it, so its setter makes no call.
void TDbProcParamItem::UpdateDisplayName() {
    setDisplayName((FInOutType == pmResult ? QStringLiteral("( Result ) ") : QStringLiteral("< Input > ")) +
                   QStringLiteral("Param : ") + (FDescrip.isEmpty() ? QStringLiteral("NewProcParam") : FDescrip));
}

// Copies the fields directly instead of through the setters, which is what keeps this item's own
// display text unchanged.
void TDbProcParamItem::Assign(TPersistent* Source) {
    if (auto* src = qobject_cast<TDbProcParamItem*>(Source)) {
        FDescrip = src->FDescrip;
        FValue = src->FValue;
        FInOutType = src->FInOutType;
        return;
    }
    TCollectionItem::Assign(Source);
}

// ---------------------------------------------------------------- TDbProcParams

TDbProcParams::TDbProcParams(TPersistent* Owner) : TCollection(FactoryOf<TDbProcParamItem>(), Owner) {}

// ---------------------------------------------------------------- TDbProcItem

TDbProcItem::TDbProcItem() : FProcParams(std::make_unique<TDbProcParams>(this)) { UpdateDisplayName(); }

TDbProcItem::~TDbProcItem() = default;

void TDbProcItem::setTriggerTime(TCallTriggerTiming Value) {
    FTriggerTime = Value;
    UpdateDisplayName();
}

void TDbProcItem::setBeATrigger(bool Value) {
    FBeATrigger = Value;
    UpdateDisplayName();
}

void TDbProcItem::setProcDescrip(const QString& Value) {
    FProcDescrip = Value;
    UpdateDisplayName();
}

// Copies the contents and never adopts the given list, so the pointer getProcParams returned
// earlier stays valid. Passing the item's own list does nothing.
void TDbProcItem::setProcParams(TDbProcParams* Value) {
    if (Value != FProcParams.get()) FProcParams->Assign(Value);
}

// A new item reads "DB Procedure : NewProcedure( )". A trigger named Check at trgBeforePost reads
// "DB Trigger - [ BeforePost   ] : Check( )". The timing shows for triggers alone, although
// setTriggerTime rebuilds the text in both cases.
void TDbProcItem::UpdateDisplayName() {
    QString text = FBeATrigger ? QStringLiteral("DB Trigger - ") + tarvel::TriggerTimingText(FTriggerTime)
                               : QStringLiteral("DB Procedure : ");
    if (!FProcDescrip.isEmpty())
        text += FProcDescrip + QStringLiteral("( )");
    else
        text += FBeATrigger ? QStringLiteral("NewTrigger( )") : QStringLiteral("NewProcedure( )");
    setDisplayName(text);
}

void TDbProcItem::Assign(TPersistent* Source) {
    auto* src = qobject_cast<TDbProcItem*>(Source);
    if (!src) {
        TCollectionItem::Assign(Source);
        return;
    }
    // Without this return, Clear below would empty the source's own parameters before they could
    // be copied.
    if (src == this) return;
    setProcDescrip(src->FProcDescrip);
    setBeATrigger(src->FBeATrigger);
    setTriggerTime(src->FTriggerTime);
    // BeginUpdate and EndUpdate must balance, so the catch block closes the update before it
    // passes the error on. After such an error the name, flag and timing are already the new ones,
    // the parameters may be partly copied, and the event is still the old one.
    FProcParams->BeginUpdate();
    try {
        FProcParams->Clear();
        // Add creates the item in this list and Assign then fills it, so the two procedures share
        // no parameter objects.
        for (int i = 0; i < src->FProcParams->Count(); ++i) FProcParams->Add()->Assign(src->FProcParams->Items(i));
    } catch (...) {
        FProcParams->EndUpdate();
        throw;
    }
    FProcParams->EndUpdate();
    FOnExecuteProc = src->FOnExecuteProc;
}

std::string TDbProcItem::GetName() const { return FProcDescrip.toStdString(); }

// The cast relies on both enums using the same numbers, from trgDisabled as 0 to trgAfterPost as
// 8. Reordering or inserting a value in one of them alone would make triggers run at the wrong
// moment.
rs::TriggerTiming TDbProcItem::GetTiming() const { return static_cast<rs::TriggerTiming>(FTriggerTime); }

int TDbProcItem::GetParamCount() const { return FProcParams->Count(); }

// Returns a copy, so later edits of the parameter do not show in a value the engine already holds.
// The last member is true for a result and false for an input.
rs::ProcedureParam TDbProcItem::GetParam(int Index) const {
    const TDbProcParamItem* p = FProcParams->Items(Index);
    return {p->getDescrip().toStdString(), p->getValue().toStdString(), p->getInOutType() == pmResult};
}

// AbortNextStep travels by reference through the event, so what the handler writes reaches the
// engine. With no handler assigned, the flag keeps the value the engine passed in.
void TDbProcItem::Execute(const std::string& CallUser, bool& AbortNextStep) {
    if (FOnExecuteProc.Assigned()) FOnExecuteProc(this, QString::fromStdString(CallUser), AbortNextStep);
}

// ---------------------------------------------------------------- TDbMethods

TDbMethods::TDbMethods(TPersistent* Owner) : TCollection(FactoryOf<TDbProcItem>(), Owner) {}

// ---------------------------------------------------------------- helpers

namespace tarvel {

// The names of the eight trigger moments are padded to twelve characters, the length of
// BeforeInsert, so that the closing brackets line up in a fixed-width list.
QString TriggerTimingText(TCallTriggerTiming Timing) {
    switch (Timing) {
    case trgDisabled: return QStringLiteral("[ *Disabled* ] : ");
    case trgBeforeInsert: return QStringLiteral("[ BeforeInsert ] : ");
    case trgAfterInsert: return QStringLiteral("[ AfterInsert  ] : ");
    case trgBeforeEdit: return QStringLiteral("[ BeforeEdit   ] : ");
    case trgAfterEdit: return QStringLiteral("[ AfterEdit    ] : ");
    case trgBeforeDelete: return QStringLiteral("[ BeforeDelete ] : ");
    case trgAfterDelete: return QStringLiteral("[ AfterDelete  ] : ");
    case trgBeforePost: return QStringLiteral("[ BeforePost   ] : ");
    case trgAfterPost: return QStringLiteral("[ AfterPost    ] : ");
    }
    // Reached for a number outside the enum; the display name then goes straight from "DB Trigger
    // - " to the procedure's name.
    return QString();
}

// The type arguments must repeat those of TDbProcItemEvent in the same order. Call this before
// loading a stored form that binds OnExecuteProc.
void RegisterProcEventType() { fw::RegisterEventType<TDbProcItem*, QString, bool&>(); }

}  // namespace tarvel
