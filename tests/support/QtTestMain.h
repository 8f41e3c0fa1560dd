#pragma once
// For test programs linked with the shared entry (QtTestMain.cpp, library
// kv_qt_test_main): work done once the Qt application exists, before the first
// test, and undone after the last one. Register it at namespace scope:
//
//   const bool Started = kvtest::AtStart([] { fw::Application()->Initialize(); });

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace kvtest {

class AtStartEnvironment : public ::testing::Environment {
public:
    AtStartEnvironment(std::function<void()> Start, std::function<void()> Finish)
        : FStart(std::move(Start)), FFinish(std::move(Finish)) {}
    void SetUp() override {
        if (FStart) FStart();
    }
    void TearDown() override {
        if (FFinish) FFinish();
    }

private:
    std::function<void()> FStart;
    std::function<void()> FFinish;
};

// Runs Start before the first test (a failed assertion in it fails the
// program and runs no test) and Finish after the last one; always true.
inline bool AtStart(std::function<void()> Start, std::function<void()> Finish = {}) {
    ::testing::AddGlobalTestEnvironment(new AtStartEnvironment(std::move(Start), std::move(Finish)));
    return true;
}

}  // namespace kvtest
