#include "studio/Headless.h"

#include <memory>

#include "framework/Forms.h"
#include "studio/Document.h"
#include "studio/FlowRun.h"

namespace studio {

TModalResult AutoAnswerDialogService::MessageDlg(const QString& Text, TMsgDlgType, TMsgDlgButtons Buttons,
                                                 const QString& Caption) {
    ++FQuestions;
    (void)Text;
    (void)Caption;
    if (Buttons & mbYes) return mrYes;
    if (Buttons & mbOK) return mrOk;
    return mrCancel;
}

void AutoAnswerDialogService::ShowMessage(const QString& Text) { FLog << Text << '\n'; }
void AutoAnswerDialogService::ShowError(const QString& Text) { FLog << Text << '\n'; }
QString AutoAnswerDialogService::InputBox(const QString&, const QString&, const QString& Default) { return Default; }
bool AutoAnswerDialogService::InputQuery(const QString&, const QString&, QString&) { return false; }
bool AutoAnswerDialogService::ColorDialog(TColor&) { return false; }
bool AutoAnswerDialogService::OpenDialog(const QString&, const QString&, QString&) { return false; }
bool AutoAnswerDialogService::OpenPictureDialog(QString&) { return false; }
bool AutoAnswerDialogService::SaveDialog(const QString&, const QString&, QString&) { return false; }
TModalResult AutoAnswerDialogService::ShowModal(TForm*) { return mrCancel; }

void PrepareHeadless(bool AllowOutsideFiles) {
    SetOutsideFiles(AllowOutsideFiles ? OutsideFiles::Allow : OutsideFiles::Refuse);
}

int RunHeadless(const QString& FileName, const QString& FlowName, QTextStream& Out, QTextStream& Err, int MaxSteps) {
    auto service = std::make_unique<AutoAnswerDialogService>(Err);
    auto previous = fw::SetDialogService(std::move(service));
    // Questions are answered Yes here: whether a file outside the document's
    // folder may be used is never one of them.
    const OutsideFiles rule = OutsideFilesPolicy();
    if (rule == OutsideFiles::Ask) SetOutsideFiles(OutsideFiles::Refuse);
    struct Restore {
        std::unique_ptr<fw::DialogService>& Previous;
        OutsideFiles Rule;
        ~Restore() {
            fw::SetDialogService(std::move(Previous));
            SetOutsideFiles(Rule);
        }
    } restore{previous, rule};

    std::unique_ptr<TForm> document;
    try {
        document.reset(LoadDocument(FileName));
    } catch (const std::exception& e) {
        Err << "KestrovaStudio: " << FileName << ": " << QString::fromUtf8(e.what()) << '\n';
        return 2;
    }
    QString error;
    TWorkFlowOBJ* start = StartObject(document.get(), FlowName, &error);
    if (!start && !FlowName.isEmpty()) {
        Err << "KestrovaStudio: " << FileName << ": " << error << '\n';
        return 2;
    }
    int status = 0;
    if (start) {
        FlowRun run([&](const QString& Line) { Out << Line << '\n'; }, MaxSteps);
        if (!run.Run(start, RunMode::AsStored)) status = run.StepLimitHit() ? 3 : 1;
    }
    for (const QString& line : FlowRun::VariableLines(document.get())) Out << line << '\n';
    Out.flush();
    Err.flush();
    return status;
}

}  // namespace studio
