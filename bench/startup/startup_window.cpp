// A bare Qt Widgets window: what the programs' first painted window is measured
// against (scripts/run-startup-bench.sh).

#include <QApplication>
#include <QWidget>

#include "framework/app/FirstPaint.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    fw::ExitAfterFirstPaintWhenAsked();
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.resize(640, 480);
    window.show();
    return QApplication::exec();
}
