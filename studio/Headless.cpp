// The headless run from the command line, which answers every question itself.
#include "studio/Headless.h"

#include <memory>

#include "framework/app/Forms.h"
#include "framework/stream/FormWriter.h"
#include "studio/Document.h"
#include "studio/FlowRun.h"

namespace studio {

// Reads a document without a window, then prints it or runs its flow while code answers the
// dialogs. PrintHeadless and RunHeadless first open a Session, which installs the answering
// service and replaces an Ask rule for outside files, and only then call Load. PrepareHeadless
// must be called before them for its rule to apply. Results go to Out; dialog messages and the
// reasons for a refusal go to Err.
TModalResult AutoAnswerDialogService::MessageDlg(const QString& Text, TMsgDlgType, TMsgDlgButtons Buttons,
                                                 const QString& Caption) {
    ++FQuestions;
    (void)Text;
    (void)Caption;
    // Yes wins when a box offers both Yes and OK; a box with neither gets mrCancel.
    if (Buttons & mbYes) return mrYes;
    if (Buttons & mbOK) return mrOk;
    return mrCancel;
}

void AutoAnswerDialogService::ShowMessage(const QString& Text) { FLog << Text << '\n'; }
void AutoAnswerDialogService::ShowError(const QString& Text) { FLog << Text << '\n'; }
QString AutoAnswerDialogService::InputBox(const QString&, const QString&, const QString& Default) { return Default; }
// False reads as a cancelled dialog, and the caller's value is left untouched, as in the dialogs
// below.
bool AutoAnswerDialogService::InputQuery(const QString&, const QString&, QString&) { return false; }
bool AutoAnswerDialogService::ColorDialog(TColor&) { return false; }
bool AutoAnswerDialogService::OpenDialog(const QString&, const QString&, QString&) { return false; }
bool AutoAnswerDialogService::OpenPictureDialog(QString&) { return false; }
bool AutoAnswerDialogService::SaveDialog(const QString&, const QString&, QString&) { return false; }
TModalResult AutoAnswerDialogService::ShowModal(TForm*) { return mrCancel; }

void PrepareHeadless(bool AllowOutsideFiles) {
    SetOutsideFiles(AllowOutsideFiles ? OutsideFiles::Allow : OutsideFiles::Refuse);
}

namespace {

// While a document is read or run without a window: the questions are answered
// without a user, and a file outside the document's folder is refused unless the
// command line allowed it (the answer Yes is never taken for leave to use one).
class Session {
public:
    // Err must outlive the session, because the installed service keeps a reference to it.
    explicit Session(QTextStream& Err)
        : FPrevious(fw::SetDialogService(std::make_unique<AutoAnswerDialogService>(Err))), FRule(OutsideFilesPolicy()) {
        // Allow and Refuse stay as they were set; only Ask, which needs a user, is replaced.
        if (FRule == OutsideFiles::Ask) SetOutsideFiles(OutsideFiles::Refuse);
    }
    ~Session() {
        fw::SetDialogService(std::move(FPrevious));
        SetOutsideFiles(FRule);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

private:
    std::unique_ptr<fw::DialogService> FPrevious;
    OutsideFiles FRule;
};

// The document, or null after writing why it was refused.
std::unique_ptr<TForm> Load(const QString& FileName, QTextStream& Err) {
    try {
        return std::unique_ptr<TForm>(LoadDocument(FileName));
    } catch (const std::exception& e) {
        Err << "KestrovaStudio: " << FileName << ": " << QString::fromUtf8(e.what()) << '\n';
        Err.flush();
        return nullptr;
    }
}

}  // namespace

int PrintHeadless(const QString& FileName, QTextStream& Out, QTextStream& Err) {
    Session session(Err);
    // Declared after the session, so it is destroyed first, while the answering service is still
    // installed.
    const std::unique_ptr<TForm> document = Load(FileName, Err);
    if (!document) return 2;
    Out << fw::WriteForm(document.get());
    Out.flush();
    return 0;
}

int RunHeadless(const QString& FileName, const QString& FlowName, QTextStream& Out, QTextStream& Err, int MaxSteps) {
    Session session(Err);
    const std::unique_ptr<TForm> document = Load(FileName, Err);
    if (!document) return 2;
    QString error;
    TWorkFlowOBJ* start = StartObject(document.get(), FlowName, &error);
    // Only a name that was given and not found is an error. Without a name, a document that has no
    // start runs nothing, and its variables are still written with status 0.
    if (!start && !FlowName.isEmpty()) {
        Err << "KestrovaStudio: " << FileName << ": " << error << '\n';
        return 2;
    }
    int status = 0;
    if (start) {
        FlowRun run([&](const QString& Line) { Out << Line << '\n'; }, MaxSteps);
        // Run gives false for every kind of failure, so the step limit is asked about to tell 3
        // from 1.
        if (!run.Run(start, RunMode::AsStored)) status = run.StepLimitHit() ? 3 : 1;
    }
    // Written after a failed run too, with the values it left behind.
    for (const QString& line : FlowRun::VariableLines(document.get())) Out << line << '\n';
    Out.flush();
    Err.flush();
    return status;
}

}  // namespace studio
