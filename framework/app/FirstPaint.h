#pragma once
// For start-up measurements: with KV_EXIT_AFTER_FIRST_PAINT set in the
// environment, a program ends (status 0, nothing torn down) as soon as a window
// has had its first paint and the event loop is idle again; the time from its
// start to its end is then the time to its first painted window. Qt only, so
// that the bare window program the measurements compare with uses it too.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace fw {

/// With KV_EXIT_AFTER_FIRST_PAINT set, ends the program once a window has been
/// painted and the event loop is idle; otherwise does nothing. Call it after the
/// application object exists.
inline void ExitAfterFirstPaintWhenAsked() {
    if (!QCoreApplication::instance() || qEnvironmentVariableIsEmpty("KV_EXIT_AFTER_FIRST_PAINT")) return;
    class FirstPaint : public QObject {
    public:
        using QObject::QObject;
        bool eventFilter(QObject* Watched, QEvent* Event) override {
            if (Event->type() == QEvent::Paint && !FSeen) {
                FSeen = true;
                QTimer::singleShot(0, [] {
                    std::fflush(nullptr);
                    std::_Exit(0);
                });
            }
            return QObject::eventFilter(Watched, Event);
        }

    private:
        bool FSeen = false;
    };
    QCoreApplication::instance()->installEventFilter(new FirstPaint(QCoreApplication::instance()));
}

}  // namespace fw
