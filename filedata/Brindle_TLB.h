#pragma once
// The record store as the Tarvel suite sees it: the engine interface with the
// framework's text, variant and error types, its creator, and the data
// procedure definitions that a dataset hands to the engine.
//
// brindle::IFileDataSet wraps one record store engine (rs::IFileDataSet). Names
// and texts pass as QString (UTF-8 to the engine), values as QVariant, and every
// failure of the engine (rs::Error or any other standard exception) comes out as
// brindle::EEngineError, a fw::Exception carrying the engine's message. An error
// of the framework's family raised inside an engine callback or trigger passes
// through unchanged.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "framework/core/Classes.h"
#include "framework/core/Events.h"
#include "framework/core/Exception.h"
#include "recordstore/IFileDataSet.h"

class TDbMethods;
class TDbProcItem;

/// The record store as the Tarvel suite reaches it: the engine interface and its creator.
namespace brindle {
Q_NAMESPACE

/// Whether a procedure parameter is passed in or gives the result.
enum TProcParamIOType { pmInput, pmResult };
Q_ENUM_NS(TProcParamIOType)

/// The moment of the record life cycle a trigger runs at (the engine's numbers).
enum TCallTriggerTiming {
    trgDisabled,
    trgBeforeInsert,
    trgAfterInsert,
    trgBeforeEdit,
    trgAfterEdit,
    trgBeforeDelete,
    trgAfterDelete,
    trgBeforePost,
    trgAfterPost
};
Q_ENUM_NS(TCallTriggerTiming)

/// The engine's states. GetState() names them by the texts StateText gives:
/// "InActive" (closed), "Browse", "Insert" (a new record is pending), "Edit" (the
/// current record is being changed) and "Cancel" (seen only by the state-changed
/// callback while an insert or edit is being abandoned). Other names the engine
/// gave would be Unknown, which equals none of the five.
enum class TEngineState { InActive, Browse, Insert, Edit, Cancel, Unknown };

/// The text GetState() gives for State (empty for Unknown).
QString StateText(TEngineState State);
/// The state a GetState() text names (whole, case-sensitive); Unknown for any other text.
TEngineState StateFromText(const QString& Text);
/// The same for the engine's own text.
TEngineState StateFromText(const std::string& Text);

/// An error reported by the record store engine.
class EEngineError : public fw::Exception {
public:
    using Exception::Exception;
};

/// Runs F; an engine failure becomes EEngineError, the framework's own errors pass.
template <class F>
decltype(auto) EngineCall(F&& Fn) {
    try {
        return Fn();
    } catch (const fw::Exception&) {
        throw;
    } catch (const std::exception& e) {
        throw EEngineError(QString::fromUtf8(e.what()));
    }
}

/// The engine interface: the operations a dataset and its controls call.
class IFileDataSet {
public:
    /// A handler the engine calls back, synchronously, from inside the operation that caused it.
    using Callback = std::function<void()>;

    /// Wraps Engine, which it owns.
    explicit IFileDataSet(std::unique_ptr<rs::IFileDataSet> Engine);
    IFileDataSet(const IFileDataSet&) = delete;
    IFileDataSet& operator=(const IFileDataSet&) = delete;

    /// The engine itself, for the few uses the suite has no wrapper for.
    rs::IFileDataSet& Native() const { return *FEngine; }

    /// Native registrations; they never fail. The record-changed, state-changed
    /// and view-reset handlers that run inside Post (after the record is written)
    /// send their errors to the application's error handler instead of raising.
    void SetRecordChangedHandler(Callback Handler) noexcept;
    ///@{
    /// Install the handler the engine calls to collect the controls' values before a
    /// post, after a change of state, and after its view of the records was rebuilt.
    void SetCollectValuesHandler(Callback Handler) noexcept;
    void SetStateChangedHandler(Callback Handler) noexcept;
    void SetViewResetHandler(Callback Handler) noexcept;
    ///@}
    /// The engine runs the OnExecuteProc callbacks of the trigger items itself.
    void SetProcedureDefinitions(TDbMethods* Methods) noexcept;

    /// Connection.
    void PutAccessUser(const QString& User);
    ///@{
    /// The engine's operation of the same name (rs::IFileDataSet, recordstore/IFileDataSet.h,
    /// says what each does, in the same order); an engine failure raises
    /// brindle::EEngineError with the engine's message, a framework error passes as it is.
    QString GetAccessUser() const;
    void PutAccessFile(const QString& File);
    void PutSchemaFile(const QString& File);
    void LoadSchemaFile(const QString& File);
    void SaveToFile(const QString& File);
    void Open();  // never raises: IsActive tells success, GetLastError the reason
    void Close();
    bool IsActive() const;
    void PutDataReadOnly(bool ReadOnly);
    bool GetDataReadOnly() const;
    void PutOrderDescending(bool Descending);
    bool GetOrderDescending() const;
    /// Option 1 on relaxes durability from the next Open (the data file's
    /// "Durability"); option 2 is reserved and has no effect. Both start off.
    void PutInitialOption1(bool RelaxedDurability);
    void PutInitialOption2(bool Reserved);

    /// Structure.
    bool ResetFields();
    /// A field: its name, size, whether it is (part of) the key and may be null.
    /// The flag and the three texts are reserved: kept with the field's definition
    /// for the caller and given no meaning; the linked engine is accepted and not used.
    bool AddField(const QString& Name, std::int64_t Size, bool IsKey, bool MayBeNull, bool ReservedFlag,
                  IFileDataSet* UnusedLink, const QString& ReservedText1, const QString& ReservedText2,
                  const QString& ReservedText3);
    int GetFieldCount() const;
    QString GetFieldName(int Index) const;
    std::int64_t GetFieldSize(const QString& Name) const;
    bool IsKeyField(const QString& Name) const;
    bool IsFieldNotNull(const QString& Name) const;
    bool FieldExists(const QString& Name) const;

    /// Records.
    /// The state as the engine names it (see TEngineState).
    QString GetState() const;
    /// The state, for comparisons: StateFromText(GetState()).
    TEngineState State() const;
    QVariant GetFieldValue(const QString& Name);
    void SetFieldValue(const QString& Name, const QVariant& Value);
    void Append();
    void Edit();
    bool Post();
    void Cancel();
    void Delete();
    void ResumeInsert();

    /// Navigation.
    void First();
    void Prior();
    void Next();
    void Last();
    void MoveTo(std::int64_t RecNo);
    void StepNext();
    void StepPrior();
    std::int64_t GetRecNo();
    void PutRecNo(std::int64_t RecNo);
    std::int64_t GetPhysicalRecNo();
    bool IsFirstRecord();
    bool IsLastRecord();
    std::int64_t GetRecordCount();
    // Moves to the first record whose fields hold the values (see rs::IFileDataSet::Locate).
    bool Locate(const QStringList& Fields, const QVariantList& Values);

    /// Filtering.
    void PutFiltered(bool On);
    bool GetFiltered() const;
    void ClearFilter();
    void AddFilterLine(const QString& Line);

    /// Several users.
    bool IsRecordChangedByOthers();
    std::int64_t GetPendingCount();
    void ProcessPending();

    QString GetLastError() const;
    ///@}

private:
    Callback ReportedAfterPost(Callback Handler);

    std::unique_ptr<rs::IFileDataSet> FEngine;
    bool FPosting = false;  // Post is running
};

/// Creates engines. The factory is replaceable (for instance to observe the calls
/// made to a real engine); by default it makes a record store engine.
class CoFileDataSet {
public:
    /// Makes one record store engine.
    using Factory = std::function<std::unique_ptr<rs::IFileDataSet>()>;

    /// A new engine from the installed factory, wrapped.
    static std::unique_ptr<IFileDataSet> Create();
    /// Installs Fn (an empty function restores the default); returns the previous one.
    static Factory SetFactory(Factory Fn);
};

}  // namespace brindle

/// Sender, CallUser, AbortNextStep (in/out).
using TDbProcItemEvent = fw::Event<TDbProcItem*, QString, bool&>;

/// One parameter of a data procedure.
class TDbProcParamItem : public TCollectionItem {
    Q_OBJECT
    Q_PROPERTY(QString Descrip READ getDescrip WRITE setDescrip)
    Q_PROPERTY(QString Value READ getValue WRITE setValue)
    Q_PROPERTY(brindle::TProcParamIOType InOutType READ getInOutType WRITE setInOutType)
    Q_CLASSINFO("default:Descrip", "''")
    Q_CLASSINFO("default:Value", "''")
    Q_CLASSINFO("default:InOutType", "pmInput")

public:
    Q_INVOKABLE TDbProcParamItem();

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    QString getDescrip() const { return FDescrip; }
    void setDescrip(const QString& Value);
    QString getValue() const { return FValue; }
    void setValue(const QString& Value) { FValue = Value; }
    brindle::TProcParamIOType getInOutType() const { return FInOutType; }
    void setInOutType(brindle::TProcParamIOType Value);
    ///@}

    QString GetDisplayName() const override { return FDisplayName; }
    void setDisplayName(const QString& Value) override { FDisplayName = Value; }

    /// From another parameter: Descrip, Value and InOutType; the display text stays.
    void Assign(TPersistent* Source) override;

private:
    void UpdateDisplayName();

    QString FDescrip;
    QString FValue;
    brindle::TProcParamIOType FInOutType = brindle::pmInput;
    QString FDisplayName;
};

/// The parameters of one data procedure.
class TDbProcParams : public TCollection {
    Q_OBJECT
public:
    /// Creates the parameter list of Owner (a data procedure).
    explicit TDbProcParams(TPersistent* Owner);

    /// Appends a parameter.
    TDbProcParamItem* Add() { return static_cast<TDbProcParamItem*>(TCollection::Add()); }
    /// The parameter at Index.
    TDbProcParamItem* Items(int Index) const { return static_cast<TDbProcParamItem*>(TCollection::Items(Index)); }
};

/// One data procedure definition; a trigger when BeATrigger is set. The engine
/// reads it through rs::IProcedureDefinition and runs it through OnExecuteProc.
class TDbProcItem : public TCollectionItem, public rs::IProcedureDefinition {
    Q_OBJECT
    Q_PROPERTY(brindle::TCallTriggerTiming TriggerTime READ getTriggerTime WRITE setTriggerTime)
    Q_PROPERTY(bool BeATrigger READ getBeATrigger WRITE setBeATrigger)
    Q_PROPERTY(QString ProcDescrip READ getProcDescrip WRITE setProcDescrip)
    Q_PROPERTY(TDbProcParams* ProcParams READ getProcParams WRITE setProcParams)
    Q_PROPERTY(TDbProcItemEvent OnExecuteProc READ getOnExecuteProc WRITE setOnExecuteProc)
    Q_CLASSINFO("default:TriggerTime", "trgDisabled")
    Q_CLASSINFO("default:BeATrigger", "False")
    Q_CLASSINFO("default:ProcDescrip", "''")

public:
    Q_INVOKABLE TDbProcItem();
    ~TDbProcItem() override;

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    brindle::TCallTriggerTiming getTriggerTime() const { return FTriggerTime; }
    void setTriggerTime(brindle::TCallTriggerTiming Value);
    bool getBeATrigger() const { return FBeATrigger; }
    void setBeATrigger(bool Value);
    QString getProcDescrip() const { return FProcDescrip; }
    void setProcDescrip(const QString& Value);
    TDbProcParams* getProcParams() const { return FProcParams.get(); }
    void setProcParams(TDbProcParams* Value);
    TDbProcItemEvent getOnExecuteProc() const { return FOnExecuteProc; }
    void setOnExecuteProc(const TDbProcItemEvent& Value) { FOnExecuteProc = Value; }
    ///@}

    QString GetDisplayName() const override { return FDisplayName; }
    void setDisplayName(const QString& Value) override { FDisplayName = Value; }

    /// From another procedure: its settings, copies of its parameters and its event.
    void Assign(TPersistent* Source) override;

    /// rs::IProcedureDefinition: the procedure's name, its ProcDescrip.
    std::string GetName() const override;
    ///@{
    /// rs::IProcedureDefinition: the engine reads the definition through these (trigger
    /// or not, its timing, its parameters) and runs it through Execute, which fires OnExecuteProc.
    bool IsTrigger() const override { return FBeATrigger; }
    rs::TriggerTiming GetTiming() const override;
    int GetParamCount() const override;
    rs::ProcedureParam GetParam(int Index) const override;
    void Execute(const std::string& CallUser, bool& AbortNextStep) override;
    ///@}

private:
    void UpdateDisplayName();

    brindle::TCallTriggerTiming FTriggerTime = brindle::trgDisabled;
    bool FBeATrigger = false;
    QString FProcDescrip;
    std::unique_ptr<TDbProcParams> FProcParams;
    TDbProcItemEvent FOnExecuteProc;
    QString FDisplayName;
};

/// The data procedure definitions of a dataset, as the engine reads them.
class TDbMethods : public TCollection, public rs::IProcedureDefinitions {
    Q_OBJECT
public:
    /// Creates the procedure list of Owner (a dataset).
    explicit TDbMethods(TPersistent* Owner);

    /// Appends a procedure definition.
    TDbProcItem* Add() { return static_cast<TDbProcItem*>(TCollection::Add()); }
    /// The procedure definition at Index.
    TDbProcItem* Items(int Index) const { return static_cast<TDbProcItem*>(TCollection::Items(Index)); }

    /// rs::IProcedureDefinitions
    int GetCount() const override { return Count(); }
    /// rs::IProcedureDefinitions: the definition at Index.
    rs::IProcedureDefinition& GetItem(int Index) override { return *Items(Index); }
};

namespace tarvel {
/// The timing text a trigger's display name shows, e.g. "[ BeforePost   ] : ".
QString TriggerTimingText(brindle::TCallTriggerTiming Timing);
/// Registers TDbProcItemEvent for stored forms.
void RegisterProcEventType();
}  // namespace tarvel
