#pragma once
// Shared by the studio tests: the examples folder, and
// readable QString values in failure messages.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <ostream>

#include "editors/EditorsRegistration.h"
#include "framework/Forms.h"
#include "studio/StudioForm.h"

inline void PrintTo(const QString& S, std::ostream* Os) { *Os << '"' << S.toStdString() << '"'; }
inline void PrintTo(const QStringList& L, std::ostream* Os) {
    *Os << '(';
    for (const QString& s : L) *Os << '"' << s.toStdString() << "\" ";
    *Os << ')';
}

namespace studiotest {

inline void EnsureStudio() {
    fw::Application()->Initialize();
    studio::RegisterStudioClasses();
    uwfed::RegisterEditors();
}

inline QString Example(const QString& Name) { return QStringLiteral(KV_SOURCE_DIR "/examples/") + Name; }

}  // namespace studiotest
