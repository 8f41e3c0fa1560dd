// Test entry for the application, dialog and standard control tests: a
// QApplication on the offscreen platform and an initialised application object.
#include <gtest/gtest.h>

#include <QApplication>

#include "framework/Forms.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fw::Application()->Initialize();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
