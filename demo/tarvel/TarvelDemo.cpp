// The Tarvel demonstration program: a customer file browsed and edited in one window.
// The file (CUSTOMER.XDB) is created with 25 sample customers in the current folder
// on the first run; a navigator, a grid with in-place editing, bound edits and a
// bound label show it, and "Define fields…" opens the fields editor on its dataset.
//
//   TarvelDemo                     runs the window until it is closed
//   TarvelDemo --screenshot FILE   shows the window, saves it as a PNG once it
//                                  has been painted, and ends
//   TarvelDemo --state FILE        on the way out, writes where the form stands
//                                  (dataset state, record number, current key,
//                                  the bound controls' texts, the messages shown)
//   TarvelDemo --data NAME         works on NAME instead of CUSTOMER.XDB: another
//                                  data file, or a table on a PostgreSQL server
//                                  by its URI (postgresql://HOST/DB?table=NAME),
//                                  created with the sample customers when missing.
//                                  The TARVEL_DATA environment variable does the same.

#include <QApplication>
#include <QFile>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <memory>

#include "datacontrols/TarvelRegistration.h"
#include "demo/tarvel/SampleData.h"
#include "demo/tarvel/TarvelMain.h"
#include "editors/EditorsRegistration.h"
#include "filedata/TarvelVariant.h"
#include "framework/app/Dialogs.h"
#include "framework/app/FontWarmUp.h"
#include "framework/core/Exception.h"
#include "recordstore/ServerTables.h"

namespace {

// The Qt dialogs, keeping the text of every message shown for the state record.
class RecordingDialogService : public fw::QtDialogService {
public:
    TModalResult MessageDlg(const QString& Text, TMsgDlgType Type, TMsgDlgButtons Buttons,
                            const QString& Caption) override {
        Shown << Text;
        return QtDialogService::MessageDlg(Text, Type, Buttons, Caption);
    }
    void ShowMessage(const QString& Text) override {
        Shown << Text;
        QtDialogService::ShowMessage(Text);
    }
    void ShowError(const QString& Text) override {
        Shown << Text;
        QtDialogService::ShowError(Text);
    }
    QStringList Shown;
};

QString OptionValue(const QStringList& Args, const QString& Name) {
    const qsizetype i = Args.indexOf(Name);
    return i >= 0 && i + 1 < Args.size() ? Args[i + 1] : QString();
}

bool WriteState(const QString& Path, TTarvelMainForm* Form, const QStringList& Messages) {
    QFile file(Path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) return false;
    QTextStream out(&file);
    brindle::IFileDataSet* engine = Form->DataSet1->Engine();
    const bool active = engine && engine->IsActive();
    out << "State=" << (engine ? engine->GetState() : QString()) << '\n'
        << "RecNo=" << (active ? engine->GetRecNo() : 0) << '\n'
        << "RecordCount=" << (active ? engine->GetRecordCount() : 0) << '\n'
        << "CustNo=" << (active ? tarvel::VarToStr(engine->GetFieldValue(QStringLiteral("CustNo"))) : QString()) << '\n'
        << "LbCustNo=" << Form->LbCustNo->getCaption() << '\n'
        << "EdName=" << Form->EdName->getText() << '\n'
        << "EdCity=" << Form->EdCity->getText() << '\n';
    QString buttons;
    for (bool on : Form->Navigator1->ButtonsEnabled()) buttons += on ? u'1' : u'0';
    out << "Buttons=" << buttons << '\n';
    // One line per message; its line breaks become blanks.
    for (QString text : Messages) out << "Message=" << text.replace(u'\n', u' ').replace(u'\r', u' ') << '\n';
    return out.status() == QTextStream::Ok;
}

}  // namespace

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    const QString screenshot = OptionValue(args, QStringLiteral("--screenshot"));
    const QString state = OptionValue(args, QStringLiteral("--state"));
    QString data = OptionValue(args, QStringLiteral("--data"));
    if (data.isEmpty()) data = qEnvironmentVariable("TARVEL_DATA");
    // A screenshot needs no screen.
    if (!screenshot.isEmpty() && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    fw::WarmUpFontsInBackground();
    QApplication app(argc, argv);
    TApplication* application = fw::Application();
    application->Initialize();
    tarvel::RegisterDataClasses();
    auto recorder = std::make_unique<RecordingDialogService>();
    RecordingDialogService* dialogs = recorder.get();
    fw::SetDialogService(std::move(recorder));
    uwfed::RegisterEditors();
    TTarvelMainForm* form = nullptr;
    try {
        tarveldemo::EnsureSampleData(QString::fromLatin1(tarveldemo::SampleFileName()));
        if (!data.isEmpty()) tarveldemo::EnsureSampleData(data);
        form = application->CreateForm<TTarvelMainForm>();
        if (!data.isEmpty()) {
            form->DataSet1->setActive(false);
            form->DataSet1->setAccessFile(data);
            form->DataSet1->setActive(true);
            if (!form->DataSet1->getActive())
                throw fw::Exception(QStringLiteral("Cannot open %1: %2")
                                        .arg(QString::fromStdString(rs::RedactedDataName(data.toStdString())),
                                             form->DataSet1->Engine()->GetLastError()));
            form->FitKeyColumns();
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "TarvelDemo: %s\n", e.what());
        return 1;
    }

    int status = 0;
    if (!screenshot.isEmpty()) {
        QTimer::singleShot(0, [&] {
            // Wait for the window to be on screen and painted, then grab it.
            QWindow* window = form->Handle()->windowHandle();
            for (int i = 0; i < 300 && !(window && window->isExposed()); ++i) {
                application->ProcessMessages();
                QThread::msleep(10);
                window = form->Handle()->windowHandle();
            }
            application->ProcessMessages();
            const QImage image = form->RenderToImage();
            if (image.isNull() || !image.save(screenshot, "PNG")) {
                std::fprintf(stderr, "TarvelDemo: cannot save the screenshot to %s\n", qPrintable(screenshot));
                status = 1;
            } else {
                std::printf("%s\n", qPrintable(screenshot));
            }
            application->Terminate();
        });
    }
    application->Run();
    if (!state.isEmpty() && !WriteState(state, form, dialogs->Shown)) {
        std::fprintf(stderr, "TarvelDemo: cannot write the state to %s\n", qPrintable(state));
        status = 1;
    }
    return status;
}
