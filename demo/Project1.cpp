// The demonstration program.
//
//   Project1                     runs the main window until it is closed
//   Project1 --screenshot FILE   shows the main window, saves it as a PNG once
//                                it has been painted, and ends
//   Project1 --state FILE        on the way out, writes the main form's state
//                                (caption, bounds, edit texts, focused control,
//                                class boxes' places and member lists shown)

#include <QApplication>
#include <QFile>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <cstdio>

#include "classmodel/UVisualClass.h"
#include "demo/Unit1.h"
#include "editors/EditorsRegistration.h"
#include "framework/app/FontWarmUp.h"

namespace {

QString OptionValue(const QStringList& Args, const QString& Name) {
    const qsizetype i = Args.indexOf(Name);
    return i >= 0 && i + 1 < Args.size() ? Args[i + 1] : QString();
}

bool WriteState(const QString& Path, TForm1* Form) {
    QFile file(Path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) return false;
    QTextStream out(&file);
    TWinControl* active = Form->getActiveControl();
    out << "Caption=" << Form->getCaption() << '\n'
        << "Bounds=" << Form->getLeft() << ',' << Form->getTop() << ',' << Form->getWidth() << ',' << Form->getHeight()
        << '\n'
        << "Edit1=" << Form->Edit1->getText() << '\n'
        << "Edit2=" << Form->Edit2->getText() << '\n'
        << "Edit3=" << Form->Edit3->getText() << '\n'
        << "ActiveControl=" << (active ? active->getName() : QString()) << '\n';
    // Where the class boxes ended up and which of their member lists they show.
    for (TVisualClass* box : {Form->VisualClass1, Form->VisualClass2})
        out << box->getName() << '=' << box->getLeft() << ',' << box->getTop() << ','
            << (box->get_ShowProperties() ? 1 : 0) << ',' << (box->get_ShowMethods() ? 1 : 0) << '\n';
    return out.status() == QTextStream::Ok;
}

}  // namespace

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    const QString screenshot = OptionValue(args, QStringLiteral("--screenshot"));
    const QString state = OptionValue(args, QStringLiteral("--state"));
    // A screenshot needs no screen.
    if (!screenshot.isEmpty() && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    fw::WarmUpFontsInBackground();
    QApplication app(argc, argv);
    TApplication* application = fw::Application();
    application->Initialize();
    uwf::RegisterClassModelClasses();
    uwfed::RegisterEditors();
    try {
        Form1 = application->CreateForm<TForm1>();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Project1: %s\n", e.what());
        return 1;
    }

    int status = 0;
    if (!screenshot.isEmpty()) {
        QTimer::singleShot(0, [&] {
            // Wait for the window to be on screen and painted, then grab it.
            QWindow* window = Form1->Handle()->windowHandle();
            for (int i = 0; i < 300 && !(window && window->isExposed()); ++i) {
                application->ProcessMessages();
                QThread::msleep(10);
                window = Form1->Handle()->windowHandle();
            }
            application->ProcessMessages();
            const QImage image = Form1->RenderToImage();
            if (image.isNull() || !image.save(screenshot, "PNG")) {
                std::fprintf(stderr, "Project1: cannot save the screenshot to %s\n", qPrintable(screenshot));
                status = 1;
            } else {
                std::printf("%s\n", qPrintable(screenshot));
            }
            application->Terminate();
        });
    }
    application->Run();
    if (!state.isEmpty() && !WriteState(state, Form1)) {
        std::fprintf(stderr, "Project1: cannot write the state to %s\n", qPrintable(state));
        status = 1;
    }
    return status;
}
