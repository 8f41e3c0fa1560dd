// flow_window: a package panel whose flow runs on a button.
//   flow_window            runs the window until it is closed
//   flow_window --check    presses the button and prints what the window shows
#include <QApplication>

#include "../common/AppCheck.h"
#include "FlowWindow.h"
#include "classmodel/UVisualClass.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TApplication* application = fw::Application();
    application->Initialize();
    uwf::RegisterClassModelClasses();  // the flow classes and the class boxes, for stored forms
    auto* window = application->CreateForm<TFlowWindow>();
    if (!appcheck::Requested()) {
        application->Run();
        return 0;
    }
    const bool painted = appcheck::ShowAndPaint(window);
    window->PlaceOrder->Click();
    appcheck::Print(QStringLiteral("painted: %1").arg(painted ? "yes" : "no"));
    appcheck::Print(QStringLiteral("outcome: ") + window->Outcome->getText());
    appcheck::Print(QStringLiteral("last error of Charge: ") +
                    qobject_cast<TWorkFlowOBJ*>(window->FindComponent(QStringLiteral("Charge")))->LastErrorMsg());
    return painted ? 0 : 1;
}
