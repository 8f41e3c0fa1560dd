#pragma once
// Shared by the studio tests: the examples folder, and
// readable QString values in failure messages.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <ostream>

#include "editors/EditorsRegistration.h"
#include "framework/app/Forms.h"
#include "studio/Document.h"
#include "studio/StudioForm.h"

inline void PrintTo(const QString& S, std::ostream* Os) { *Os << '"' << S.toStdString() << '"'; }
inline void PrintTo(const QStringList& L, std::ostream* Os) {
    *Os << '(';
    for (const QString& s : L) *Os << '"' << s.toStdString() << "\" ";
    *Os << ')';
}

namespace studiotest {

inline void EnsureStudio() {
    // A home of this process's own: ctest runs the tests as processes side by
    // side, and the studio's data folder (example copies, recovery files, the
    // settings) lies below the home.
    static QTemporaryDir home;
    static const bool moved = [] { return qputenv("HOME", home.path().toLocal8Bit()); }();
    (void)moved;
    fw::Application()->Initialize();
    studio::RegisterStudioClasses();
    uwfed::RegisterEditors();
}

// The palette entry of that caption, -1 when there is none.
inline int EntryOf(const QString& Caption) {
    const auto& entries = studio::PaletteEntries();
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].Caption == Caption) return static_cast<int>(i);
    return -1;
}

inline QString Example(const QString& Name) { return QStringLiteral(KV_SOURCE_DIR "/examples/") + Name; }

}  // namespace studiotest
