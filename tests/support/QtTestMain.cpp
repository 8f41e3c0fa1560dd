// The entry of every test program that needs Qt: the application (on the
// offscreen platform unless another one is asked for) exists before the first
// test and goes after the last one, before the program's static objects do.
// What a program must set up once the application exists goes into a
// kvtest::AtStart (QtTestMain.h).

#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
