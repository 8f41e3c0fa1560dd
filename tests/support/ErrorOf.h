#pragma once
// The message of the error an operation raises, for tests that compare it.

#include <exception>
#include <string>

namespace kvtest {

// What() of the TError that Operation raises, or "(no error)" when it raises
// none; an error of another kind goes on to the test.
template <class TError = std::exception, class TOperation>
std::string ErrorOf(TOperation&& Operation) {
    try {
        Operation();
    } catch (const TError& e) {
        return e.what();
    }
    return "(no error)";
}

}  // namespace kvtest
