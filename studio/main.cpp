// Kestrova Studio: designs, saves and runs flows and class diagrams.
//
//   KestrovaStudio [FILE]                     opens the main window (and FILE)
//   KestrovaStudio --run FILE [--flow NAME]   runs a flow without a window (see Headless.h)
//   KestrovaStudio --print FILE               reads FILE and prints it as the studio stores it
//   --allow-outside-files (with --run or --print) lets the document use data files outside its folder
//
// With KV_STUDIO_LAYOUT=PATH set, the main window writes where its palette
// items, tool buttons and panels are on the screen to PATH once it is shown
// (for real-window checks that drive it with real input).

#include <QApplication>
#include <QFile>
#include <QTextStream>
#include <QTimer>
#include <cstdio>

#include "editors/EditorsRegistration.h"
#include "framework/app/FontWarmUp.h"
#include "framework/app/Forms.h"
#include "studio/Document.h"
#include "studio/Headless.h"
#include "studio/MainWindow.h"
#include "studio/StudioForm.h"

namespace {

QString OptionValue(const QStringList& Args, const QString& Name) {
    const qsizetype i = Args.indexOf(Name);
    return i >= 0 && i + 1 < Args.size() ? Args[i + 1] : QString();
}

}  // namespace

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    const bool headless = args.contains(QStringLiteral("--run")) || args.contains(QStringLiteral("--print"));
    if (headless && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

    if (!headless) fw::WarmUpFontsInBackground();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KestrovaStudio"));
    QApplication::setOrganizationName(QStringLiteral("Kestrova"));
    TApplication* application = fw::Application();
    application->Initialize();
    studio::RegisterStudioClasses();
    uwfed::RegisterEditors();

    if (headless) {
        studio::PrepareHeadless(args.contains(QLatin1String(studio::AllowOutsideFilesOption)));
        QTextStream out(stdout);
        QTextStream err(stderr);
        if (args.contains(QStringLiteral("--print")))
            return studio::PrintHeadless(OptionValue(args, QStringLiteral("--print")), out, err);
        const QString file = OptionValue(args, QStringLiteral("--run"));
        if (file.isEmpty() || file.startsWith(QLatin1String("--"))) {
            err << "Usage: KestrovaStudio --run FILE [--flow NAME]\n";
            return 2;
        }
        if (args.contains(QStringLiteral("--flow")) && OptionValue(args, QStringLiteral("--flow")).isEmpty()) {
            err << "KestrovaStudio: --flow needs the name of a flow object\n";
            return 2;
        }
        return studio::RunHeadless(file, OptionValue(args, QStringLiteral("--flow")), out, err);
    }

    // The framework keeps the application running when its last form closes; the
    // studio ends with its main window.
    QApplication::setQuitOnLastWindowClosed(true);
    studio::MainWindow window;
    window.show();
    for (const QString& a : args)
        if (!a.startsWith(QLatin1String("--"))) {
            window.OpenFile(a);
            break;
        }
    // After a studio that ended badly: its kept changes, if the user wants them.
    QTimer::singleShot(0, &window, [&window] { window.OfferRecovery(); });
    const QString layout = qEnvironmentVariable("KV_STUDIO_LAYOUT");
    if (!layout.isEmpty())
        QTimer::singleShot(500, &window, [&window, layout] {
            QFile f(layout + QStringLiteral(".part"));
            if (f.open(QIODevice::WriteOnly | QIODevice::Text)) {
                f.write(window.ScreenLayout().join(u'\n').toUtf8() + '\n');
                f.close();
                QFile::remove(layout);
                f.rename(layout);
            }
        });
    return app.exec();
}
