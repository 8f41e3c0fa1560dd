// headless_flow: runs the flow of flow_window's form without showing a window,
// and shows where errors arrive.
//   headless_flow [--form FILE]   FILE instead of the form built in; prints one
//                                 line per visited flow object, each error a flow
//                                 object caught, then the variables; exits 0,
//                                 or 2 when the form cannot be read
#include <QApplication>
#include <cstdio>
#include <memory>

#include "../common/AppCheck.h"
#include "../flow_window/FlowWindow.h"
#include "classmodel/UVisualClass.h"
#include "flow/FlowEngine.h"
#include "framework/app/Dialogs.h"

namespace {
// Messages and error boxes go to the standard error instead of a window; a
// question (a traced run's) is answered Yes.
class LogDialogs : public fw::QtDialogService {
public:
    TModalResult MessageDlg(const QString& Text, TMsgDlgType, TMsgDlgButtons Buttons, const QString&) override {
        std::fprintf(stderr, "asked: %s\n", qPrintable(Text));
        return (Buttons & mbYes) ? mrYes : mrOk;
    }
    void ShowMessage(const QString& Text) override { std::fprintf(stderr, "message: %s\n", qPrintable(Text)); }
    void ShowError(const QString& Text) override { std::fprintf(stderr, "error: %s\n", qPrintable(Text)); }
};
}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fw::Application()->Initialize();
    uwf::RegisterClassModelClasses();
    fw::SetDialogService(std::make_unique<LogDialogs>());

    // 1. A stored form that cannot be read raises fw::EReadError, with the line
    //    and column, and leaves nothing half-built.
    std::unique_ptr<TFlowWindow> form;
    const QString file = appcheck::Option(QStringLiteral("--form"));
    try {
        form = file.isEmpty() ? std::make_unique<TFlowWindow>() : std::make_unique<TFlowWindow>(nullptr, file);
    } catch (const fw::Exception& e) {
        std::fprintf(stderr, "headless_flow: %s: %s\n", qPrintable(file), qPrintable(e.Message()));
        return 2;
    }

    // 2. An error of a flow object's work is caught by the flow engine: the
    //    object keeps it (LastErrorMsg), its Except and Finally branches run,
    //    and the run observer hears of it.
    uwf::SetFlowRunObserver([](TWorkFlowOBJ* Node, uwf::FlowRunNotice Notice, const QString& Message) {
        if (Notice == uwf::FlowRunNotice::Error)
            std::printf("! %s: %s\n", qPrintable(Node->getName()), qPrintable(Message));
        else
            std::printf("%s\n", qPrintable(Node->getName()));
    });
    form->Start->RunFlow(true);
    uwf::SetFlowRunObserver({});

    // 3. An error that escapes an event handler goes to the application's error
    //    handler, which shows it through the dialog service (here: LogDialogs).
    fw::CallGuarded([] { throw fw::Exception(QStringLiteral("Printer offline")); });

    std::printf("Status = %s\nClosed = %s\n", qPrintable(form->Status->get_Value()),
                qPrintable(form->Closed->get_Value()));
    return 0;
}
