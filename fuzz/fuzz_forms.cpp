// libFuzzer target: the stored-form reader with every registered class (the
// framework's controls, the flow and class-model elements, the data components;
// the editor dialogs register none). Each input is read as a form; a form that
// reads is shown (offscreen), resized, painted and clicked and typed at, so its
// events fire, then written back and read again. Errors are the expected outcome
// of most inputs; a crash, a sanitizer report, a leak, a run past the time
// limit or memory past the limit (scripts/run-fuzz.sh) is a fault.
//
// The Qt application (offscreen) and the registrations are made once. The work
// folder is a fresh temporary folder holding a small data file, People.XDB, so
// that forms naming it open real data and nothing is written elsewhere.

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

#include "classmodel/UVisualClass.h"
#include "datacontrols/TarvelRegistration.h"
#include "framework/app/Dialogs.h"
#include "framework/app/Forms.h"
#include "framework/app/Registration.h"
#include "framework/stream/FormReader.h"
#include "framework/stream/FormWriter.h"
#include "recordstore/IFileDataSet.h"

namespace {

// Nobody answers: every question raises, messages are dropped, so no input can
// wait on a dialog.
class NoDialogs final : public fw::DialogService {
public:
    TModalResult MessageDlg(const QString&, TMsgDlgType, TMsgDlgButtons, const QString&) override { Refuse(); }
    void ShowMessage(const QString&) override {}
    void ShowError(const QString&) override {}
    QString InputBox(const QString&, const QString&, const QString&) override { Refuse(); }
    bool InputQuery(const QString&, const QString&, QString&) override { Refuse(); }
    bool ColorDialog(TColor&) override { Refuse(); }
    bool OpenDialog(const QString&, const QString&, QString&) override { Refuse(); }
    bool OpenPictureDialog(QString&) override { Refuse(); }
    bool SaveDialog(const QString&, const QString&, QString&) override { Refuse(); }
    TModalResult ShowModal(TForm*) override { Refuse(); }

private:
    [[noreturn]] static void Refuse() { throw fw::Exception(QStringLiteral("No dialogs while reading forms")); }
};

void MakePeopleFile(const std::string& Path) {
    auto engine = rs::CreateFileDataSet();
    engine->AddField("ID", 10, true, false, false, nullptr, "", "", "");
    engine->AddField("Name", 30, false, true, false, nullptr, "", "", "");
    engine->AddField("City", 30, false, true, false, nullptr, "", "", "");
    engine->PutAccessFile(Path);
    engine->Open();
    if (!engine->IsActive()) return;
    const char* rows[][3] = {{"1", "Ann", "Oslo"}, {"2", "Bob", "Rome"}, {"3", "Cy", "Lima"}};
    for (const auto& row : rows) {
        engine->Append();
        engine->SetFieldValue("ID", std::string(row[0]));
        engine->SetFieldValue("Name", std::string(row[1]));
        engine->SetFieldValue("City", std::string(row[2]));
        engine->Post();
    }
    engine->Close();
}

// With KV_FUZZ_VERBOSE set, tells what became of each input (to check new
// seeds).
void Say(const char* What, const char* Detail = "") {
    static const bool verbose = qEnvironmentVariableIsSet("KV_FUZZ_VERBOSE");
    if (verbose) std::fprintf(stderr, "  %s%s\n", What, Detail);
}

void Send(QWidget* Target, QEvent* Event) {
    QCoreApplication::sendEvent(Target, Event);
    delete Event;
}

// Shows a windowed root, resizes and paints it, and fires its controls' events
// with left clicks on a grid of points, a double click and a few keys.
void Exercise(TComponent* Root) {
    auto* window = qobject_cast<TWinControl*>(Root);
    if (!window) return;
    if (auto* form = qobject_cast<TForm*>(window))
        form->Show();
    else
        window->Show();
    QWidget* widget = window->Handle();
    for (const QSize size : {QSize(640, 480), QSize(37, 23), QSize(1200, 900)}) {
        window->SetBounds(window->getLeft(), window->getTop(), size.width(), size.height());
        QCoreApplication::sendPostedEvents();
        (void)window->RenderToImage();
    }
    QPointer<QWidget> guard(widget);
    for (int gy = 1; gy <= 3; ++gy) {
        for (int gx = 1; gx <= 3; ++gx) {
            if (!guard) return;
            const QPoint at(widget->width() * gx / 4, widget->height() * gy / 4);
            QWidget* target = widget->childAt(at);
            if (!target) target = widget;
            const QPointF local = target->mapFrom(widget, at);
            const QPointF global = widget->mapToGlobal(QPointF(at));
            Send(target, new QMouseEvent(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                                         Qt::NoModifier));
            if (!guard) return;
            Send(target, new QMouseEvent(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                                         Qt::NoModifier));
            if (gx == 2 && gy == 2 && guard)
                Send(target, new QMouseEvent(QEvent::MouseButtonDblClick, local, global, Qt::LeftButton, Qt::LeftButton,
                                             Qt::NoModifier));
        }
    }
    for (const int key : {int(Qt::Key_Tab), int(Qt::Key_A), int(Qt::Key_Return), int(Qt::Key_Escape)}) {
        if (!guard) return;
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : widget;
        const QString text = key == Qt::Key_A ? QStringLiteral("a") : QString();
        Send(focus, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
        if (guard) Send(focus, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
    }
    QCoreApplication::sendPostedEvents();
    if (guard) (void)window->RenderToImage();
}

void ReadOne(const QString& Text) {
    std::unique_ptr<TComponent> root;
    try {
        root.reset(fw::ReadComponent(Text));
    } catch (const std::exception& e) {
        return Say("refused: ", e.what());
    }
    try {
        Exercise(root.get());
    } catch (const std::exception& e) {
        Say("shown, an event raised: ", e.what());
    }
    QString written;
    try {
        written = fw::WriteForm(root.get());
    } catch (const std::exception& e) {
        return Say("read, not written: ", e.what());
    }
    root.reset();
    try {
        std::unique_ptr<TComponent> again(fw::ReadComponent(written));
        Say("read, written and read again");
    } catch (const std::exception& e) {
        Say("read and written, the copy refused: ", e.what());
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int qtArgc = 1;
    static char* qtArgv[] = {(*argc > 0) ? (*argv)[0] : const_cast<char*>("fuzz_forms"), nullptr};
    new QApplication(qtArgc, qtArgv);  // kept for the whole run

    static QTemporaryDir work;  // removed at exit
    if (!work.isValid() || !QDir::setCurrent(work.path())) std::abort();
    MakePeopleFile("People.XDB");

    fw::SetDialogService(std::make_unique<NoDialogs>());
    fw::Application()->Initialize();
    fw::RegisterFrameworkClasses();
    uwf::RegisterClassModelClasses();
    tarvel::RegisterDataClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    ReadOne(QString::fromUtf8(reinterpret_cast<const char*>(Data), static_cast<qsizetype>(Size)));
    // Objects whose deletion Qt deferred go now, not at the end of the run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
