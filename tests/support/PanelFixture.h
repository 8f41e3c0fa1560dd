#pragma once
// A form named Form1 holding one package panel, PackagePanel1, of 600 x 400, with
// the framework's and the suites' element classes registered; what the tests add
// to it is owned by the form and lies on the panel. The layers' fixtures derive
// from it and add their own helpers.

#include <QString>
#include <memory>

#include "classmodel/UVisualClass.h"
#include "flow/UwfBasicOBJ.h"
#include "framework/app/Forms.h"
#include "framework/app/Registration.h"

namespace kvtest {

struct PanelBoard {
    std::unique_ptr<TForm> Form;
    TPackagePanel* Panel = nullptr;

    PanelBoard() {
        fw::RegisterFrameworkClasses();
        uwf::RegisterClassModelClasses();
        Form = std::make_unique<TForm>();
        Form->setName(QStringLiteral("Form1"));
        Panel = new TPackagePanel(Form.get());
        Panel->setName(QStringLiteral("PackagePanel1"));
        Panel->SetParent(Form.get());
        Panel->SetBounds(0, 0, 600, 400);
    }

    // A new element of class T named Name on the panel.
    template <class T>
    T* Add(const QString& Name) {
        auto* element = new T(Form.get());
        element->setName(Name);
        element->SetParent(Panel);
        return element;
    }
};

}  // namespace kvtest
