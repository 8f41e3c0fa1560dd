// Error type of the record store: every failing operation throws rs::Error.
#pragma once

#include <stdexcept>
#include <string>

namespace rs {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace rs
