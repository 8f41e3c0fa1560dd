#pragma once
// The Qt application of a test program: it lives from before the first test to
// after the last one, and goes before the program's static objects do. A fixture
// header registers it once with KV_QT_TEST_ENVIRONMENT("test_name").

#include <gtest/gtest.h>

#include <QApplication>
#include <memory>
#include <string>
#include <utility>

namespace kvtest {

class QtApplicationEnvironment : public ::testing::Environment {
public:
    explicit QtApplicationEnvironment(std::string ProgramName) : FName(std::move(ProgramName)) {}

    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        FArgv[0] = FName.data();
        if (!qApp) FApp = std::make_unique<QApplication>(FArgc, FArgv);
    }
    void TearDown() override { FApp.reset(); }

private:
    // QApplication keeps references to its arguments for its whole life.
    std::string FName;
    int FArgc = 1;
    char* FArgv[2] = {nullptr, nullptr};
    std::unique_ptr<QApplication> FApp;
};

}  // namespace kvtest

#define KV_QT_TEST_ENVIRONMENT(ProgramName)                                                     \
    inline const bool QtApplicationRegistered = (::testing::AddGlobalTestEnvironment(          \
                                                     new ::kvtest::QtApplicationEnvironment(ProgramName)), \
                                                 true)
