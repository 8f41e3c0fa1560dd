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

struct ProcedureParam {
    std::string descrip;
    std::string value;
    bool isResult = false;  // false: input parameter
};

class IProcedureDefinition {
public:
    virtual ~IProcedureDefinition() = default;
    virtual std::string GetName() const = 0;
    virtual bool IsTrigger() const = 0;
    virtual TriggerTiming GetTiming() const = 0;
    virtual int GetParamCount() const = 0;
    virtual ProcedureParam GetParam(int index) const = 0;
    /// Runs the procedure. callUser is the engine's access user; a "before"
    /// trigger that sets abortNextStep stops the operation it runs in.
    virtual void Execute(const std::string& callUser, bool& abortNextStep) = 0;
};

class IProcedureDefinitions {
public:
    virtual ~IProcedureDefinitions() = default;
    virtual int GetCount() const = 0;
    virtual IProcedureDefinition& GetItem(int index) = 0;
};

/// A plain list of definitions for programs that use the engine on its own.
class ProcedureList final : public IProcedureDefinitions {
public:
    struct Item final : IProcedureDefinition {
        std::string name;
        bool trigger = false;
        TriggerTiming timing = TriggerTiming::Disabled;
        std::vector<ProcedureParam> params;
        std::function<void(const std::string& callUser, bool& abortNextStep)> onExecute;

        std::string GetName() const override { return name; }
        bool IsTrigger() const override { return trigger; }
        TriggerTiming GetTiming() const override { return timing; }
        int GetParamCount() const override { return static_cast<int>(params.size()); }
        ProcedureParam GetParam(int index) const override { return params.at(static_cast<size_t>(index)); }
        void Execute(const std::string& callUser, bool& abortNextStep) override {
            if (onExecute) onExecute(callUser, abortNextStep);
        }
    };

    Item& Add() {
        items_.push_back(std::make_unique<Item>());
        return *items_.back();
    }
    int GetCount() const override { return static_cast<int>(items_.size()); }
    IProcedureDefinition& GetItem(int index) override { return *items_.at(static_cast<size_t>(index)); }

private:
    std::vector<std::unique_ptr<Item>> items_;
};

}  // namespace rs
