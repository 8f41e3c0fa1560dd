#pragma once
// What the example applications share for their checks: with --check an
// application shows its window, does what a user would, prints what its
// controls show and ends, instead of waiting for the user.

#include <QCoreApplication>
#include <QImage>
#include <QStringList>
#include <QThread>
#include <QWindow>
#include <cstdio>

#include "framework/app/Forms.h"

namespace appcheck {

// True when the command line asks for the check (--check).
inline bool Requested() { return QCoreApplication::arguments().contains(QStringLiteral("--check")); }

// The value after Name on the command line, or Default.
inline QString Option(const QString& Name, const QString& Default = {}) {
    const QStringList args = QCoreApplication::arguments();
    const qsizetype i = args.indexOf(Name);
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : Default;
}

// Shows Form, lets it paint and tells whether its picture holds more than one
// colour (a window that painted nothing is one flat colour).
inline bool ShowAndPaint(TForm* Form) {
    Form->Show();
    for (int i = 0; i < 200; ++i) {
        QWindow* window = Form->Handle()->windowHandle();
        if (window && window->isExposed()) break;
        fw::Application()->ProcessMessages();
        QThread::msleep(5);
    }
    fw::Application()->ProcessMessages();
    const QImage image = Form->RenderToImage().convertToFormat(QImage::Format_RGB32);
    if (image.isNull()) return false;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != first) return true;
    return false;
}

// Prints one line of what the window shows.
inline void Print(const QString& Line) { std::printf("%s\n", qPrintable(Line)); }

}  // namespace appcheck
