#pragma once
// The headless run: KestrovaStudio --run FILE [--flow NAME]. Reads the document
// without showing a window, runs the flow from the named flow object (or the
// document's start, see StartObject), answers every question with Yes (the trace
// question included), and writes the run's output lines (see FlowRun.h), then
// each variable as "name = value".
//
// Exit status: 0 after a run (errors the nodes caught included); 1 when an error
// left the run; 2 for a file that cannot be read or is malformed, or an unknown
// flow name; 3 when the run visited more than MaxSteps nodes and was stopped.

#include <QString>
#include <QTextStream>

#include "framework/app/Dialogs.h"

namespace studio {

// Answers without a user: Yes (or OK) to message boxes, the default to input
// boxes, cancel to every other dialog; messages go to Log.
class AutoAnswerDialogService : public fw::DialogService {
public:
    explicit AutoAnswerDialogService(QTextStream& Log) : FLog(Log) {}
    TModalResult MessageDlg(const QString& Text, TMsgDlgType Type, TMsgDlgButtons Buttons,
                            const QString& Caption) override;
    void ShowMessage(const QString& Text) override;
    void ShowError(const QString& Text) override;
    QString InputBox(const QString& Caption, const QString& Prompt, const QString& Default) override;
    bool InputQuery(const QString& Caption, const QString& Prompt, QString& Value) override;
    bool ColorDialog(TColor& Color) override;
    bool OpenDialog(const QString& Filter, const QString& InitialDir, QString& FileName) override;
    bool OpenPictureDialog(QString& FileName) override;
    bool SaveDialog(const QString& Filter, const QString& DefaultExt, QString& FileName) override;
    TModalResult ShowModal(TForm* Form) override;

    // How many message boxes were answered.
    int Questions() const { return FQuestions; }

private:
    QTextStream& FLog;
    int FQuestions = 0;
};

constexpr int DefaultMaxSteps = 100000;

// The command-line option that lets a headless run or print use data files
// outside the document's folder; without it they are refused (nobody is there
// to ask).
inline constexpr const char* AllowOutsideFilesOption = "--allow-outside-files";
// Sets the rule for documents read without a window (--run, --print).
void PrepareHeadless(bool AllowOutsideFiles);

int RunHeadless(const QString& FileName, const QString& FlowName, QTextStream& Out, QTextStream& Err,
                int MaxSteps = DefaultMaxSteps);

// KestrovaStudio --print FILE: reads the document as --run does (the same
// answers, the same rule for files outside its folder) and writes it to Out as
// the studio stores it. Exit status 0, or 2 for a file that cannot be read, is
// malformed or is refused (the reason on Err).
int PrintHeadless(const QString& FileName, QTextStream& Out, QTextStream& Err);

}  // namespace studio
