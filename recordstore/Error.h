// Error type of the record store: every failing operation throws rs::Error.
#pragma once

#include <stdexcept>
#include <string>

namespace rs {

/// The error every failing operation of the record store throws; what() is the message.
class Error : public std::runtime_error {
public:
    /// An error with that message.
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace rs
