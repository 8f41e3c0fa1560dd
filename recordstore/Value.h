// A field value of the record store: empty, integer, double, Boolean or UTF-8 text.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace rs {

/// A field value: empty, integer, double, Boolean or UTF-8 text (see above).
class Value {
public:
    /// The type a value holds.
    enum class Type { Empty, Integer, Double, Boolean, Text };

    Value() = default;
    ///@{
    /// A value of the argument's type (an int as an integer, a C string as text).
    Value(int v) : v_(static_cast<std::int64_t>(v)) {}
    Value(std::int64_t v) : v_(v) {}
    Value(double v) : v_(v) {}
    Value(bool v) : v_(v) {}
    Value(std::string v) : v_(std::move(v)) {}
    Value(const char* v) : v_(std::string(v)) {}
    ///@}

    /// The type the value holds.
    Type GetType() const { return static_cast<Type>(v_.index()); }
    /// True for the empty value.
    bool IsEmpty() const { return GetType() == Type::Empty; }

    /// Conversions. Empty converts to "", 0, 0.0 and false; blank text to 0, 0.0
    /// and false. Text that is no number (or no Boolean) throws rs::Error.
    /// Booleans read as text give "True" / "False", as numbers 1 / 0.
    std::string AsString() const;
    /// The value as an integer (see above).
    std::int64_t AsInteger() const;
    /// The value as a double (see above).
    double AsDouble() const;
    /// The value as a Boolean (see above).
    bool AsBoolean() const;

    /// Same type and same value.
    bool operator==(const Value& other) const { return v_ == other.v_; }

private:
    std::variant<std::monostate, std::int64_t, double, bool, std::string> v_;
};

}  // namespace rs
