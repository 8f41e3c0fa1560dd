// Procedure definitions that the engine reads to run triggers.
//
// The engine never owns the definitions: SetProcedureDefinitions gives it a
// pointer that must stay valid until it is replaced or the engine is destroyed.
// The list is read afresh at every moment, so items may change in between.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rs {

/// The moment a trigger runs at; the numbers are those the suite stores.
enum class TriggerTiming {
    Disabled = 0,
    BeforeInsert = 1,  // Append, before the state becomes "Insert"
    AfterInsert = 2,   // Append, after the state became "Insert"
    BeforeEdit = 3,    // Edit, before the state becomes "Edit"
    AfterEdit = 4,     // Edit, after the state became "Edit"
    BeforeDelete = 5,  // Delete, before the record is removed
    AfterDelete = 6,   // Delete, after the removal was committed
    BeforePost = 7,    // Post, after the collect-values callback, before writing
    AfterPost = 8,     // Post, after the write was committed
};

/// One parameter of a procedure: its description, its value, and whether it is a result.
struct ProcedureParam {
    ///@{
    /// The description, the value, and true for a result parameter.
    std::string descrip;
    std::string value;
    bool isResult = false;  // false: input parameter
    ///@}
};

/// A data procedure as the engine reads it: a trigger when IsTrigger(), run at GetTiming().
class IProcedureDefinition {
public:
    virtual ~IProcedureDefinition() = default;
    /// The procedure's name.
    virtual std::string GetName() const = 0;
    /// True when the engine runs it as a trigger.
    virtual bool IsTrigger() const = 0;
    /// The moment the trigger runs at.
    virtual TriggerTiming GetTiming() const = 0;
    /// The number of parameters.
    virtual int GetParamCount() const = 0;
    /// The parameter at a 0-based index.
    virtual ProcedureParam GetParam(int index) const = 0;
    /// Runs the procedure. callUser is the engine's access user; a "before"
    /// trigger that sets abortNextStep stops the operation it runs in.
    virtual void Execute(const std::string& callUser, bool& abortNextStep) = 0;
};

/// The list of procedure definitions the engine reads (see above; not owned by the engine).
class IProcedureDefinitions {
public:
    virtual ~IProcedureDefinitions() = default;
    /// The number of definitions.
    virtual int GetCount() const = 0;
    /// The definition at a 0-based index.
    virtual IProcedureDefinition& GetItem(int index) = 0;
};

/// A plain list of definitions for programs that use the engine on its own.
class ProcedureList final : public IProcedureDefinitions {
public:
    /// One definition of the list, from its fields.
    struct Item final : IProcedureDefinition {
        ///@{
        /// The name, whether it is a trigger, its timing, its parameters, and the function
        /// Execute calls (nothing when empty).
        std::string name;
        bool trigger = false;
        TriggerTiming timing = TriggerTiming::Disabled;
        std::vector<ProcedureParam> params;
        std::function<void(const std::string& callUser, bool& abortNextStep)> onExecute;
        ///@}

        ///@{
        /// IProcedureDefinition, from the fields above.
        std::string GetName() const override { return name; }
        bool IsTrigger() const override { return trigger; }
        TriggerTiming GetTiming() const override { return timing; }
        int GetParamCount() const override { return static_cast<int>(params.size()); }
        ProcedureParam GetParam(int index) const override { return params.at(static_cast<size_t>(index)); }
        ///@}
        void Execute(const std::string& callUser, bool& abortNextStep) override {
            if (onExecute) onExecute(callUser, abortNextStep);
        }
    };

    /// Appends an empty definition and returns it (it lives as long as the list).
    Item& Add() {
        items_.push_back(std::make_unique<Item>());
        return *items_.back();
    }
    ///@{
    /// IProcedureDefinitions: the number of items and the item at a 0-based index.
    int GetCount() const override { return static_cast<int>(items_.size()); }
    IProcedureDefinition& GetItem(int index) override { return *items_.at(static_cast<size_t>(index)); }
    ///@}

private:
    std::vector<std::unique_ptr<Item>> items_;
};

}  // namespace rs
