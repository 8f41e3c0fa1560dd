#pragma once
// Shared by the class-model tests: a form with a package panel, class boxes on
// it, and a temporary folder as the current directory.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <ostream>

#include "classmodel/UVisualClass.h"
#include "tests/support/PanelFixture.h"

inline void PrintTo(const QString& S, std::ostream* Os) { *Os << '"' << S.toStdString() << '"'; }

namespace classtest {

// A form holding one package panel.
struct Board : kvtest::PanelBoard {
    // A class box named Component with the class name ClassName.
    TVisualClass* Class(const QString& Component, const QString& ClassName = QString(), int Left = 10, int Top = 30) {
        auto* c = Add<TVisualClass>(Component);
        c->SetBounds(Left, Top, 100, 100);
        if (!ClassName.isEmpty()) c->set_Class_Name(ClassName);
        return c;
    }

    // Adds properties named after Names (own, public, string).
    static void Properties(TVisualClass* C, std::initializer_list<QString> Names) {
        for (const QString& n : Names) C->AddProperty()->set_PropertyName(n);
    }
    static void Methods(TVisualClass* C, std::initializer_list<QString> Names) {
        for (const QString& n : Names) C->AddMethod()->set_MethodName(n);
    }

    // Paints the box until its sizes settle: the sizes a paint asks for are
    // taken after it, and the next paint lays the rows out with them.
    static void Paint(TVisualClass* C) {
        for (int i = 0; i < 3; ++i) {
            C->PaintSurface();
            QCoreApplication::sendPostedEvents();
        }
    }
};

// While alive, the current directory is a fresh temporary folder.
struct TempFolder {
    QTemporaryDir Dir;
    QString Previous = QDir::currentPath();
    TempFolder() { QDir::setCurrent(Dir.path()); }
    ~TempFolder() { QDir::setCurrent(Previous); }
    QString Path(const QString& Name) const { return Dir.filePath(Name); }
};

}  // namespace classtest
