#pragma once
// Every modal interaction with the user goes through one replaceable service:
// message boxes, the input box, the colour, open, save and picture dialogs, and
// modal forms. The real service shows Qt dialogs; tests install the scripted one,
// which answers from a queue in order and records what was asked.

#include <QFlags>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

#include "framework/controls/ModalResult.h"
#include "framework/core/Exception.h"
#include "framework/graphics/Colors.h"

class TForm;

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TMsgDlgBtn : unsigned {
    mbYes = 1u << 0,
    mbNo = 1u << 1,
    mbOK = 1u << 2,
    mbCancel = 1u << 3,
    mbAbort = 1u << 4,
    mbRetry = 1u << 5,
    mbIgnore = 1u << 6,
    mbAll = 1u << 7,
    mbNoToAll = 1u << 8,
    mbYesToAll = 1u << 9,
    mbHelp = 1u << 10,
};
using TMsgDlgButtons = QFlags<TMsgDlgBtn>;
Q_DECLARE_OPERATORS_FOR_FLAGS(TMsgDlgButtons)

constexpr TMsgDlgButtons mbYesNoCancel = TMsgDlgButtons(mbYes | mbNo | mbCancel);
constexpr TMsgDlgButtons mbOKCancel = TMsgDlgButtons(mbOK | mbCancel);
constexpr TMsgDlgButtons mbAbortRetryIgnore = TMsgDlgButtons(mbAbort | mbRetry | mbIgnore);

namespace fw {

/// The modal result a message box button gives (mbYes -> mrYes ...); mrNone for mbHelp.
TModalResult ButtonResult(TMsgDlgBtn Button);
/// The caption of a message box of the given type ("Warning", "Confirm" ...).
QString MsgDlgCaption(TMsgDlgType Type);
/// A filter of "name|patterns" pairs ("Text (*.txt)|*.txt|All files|*.*") as a Qt file dialog filter
/// ("Text (*.txt);;All files (*.*)"); a description without its patterns gets them appended.
QString ToQtFilter(const QString& Filter);
/// The question a save dialog asks before it replaces FileName.
QString ReplaceQuestion(const QString& FileName);

/// Every dialog the components show goes through the installed service
/// (fw::SetDialogService): the Qt one, a scripted one for tests, or a program's own.
class DialogService {
public:
    virtual ~DialogService() = default;

    /// A message box with the given buttons; returns the modal result of the button pressed.
    /// An empty Caption titles the box after its type ("Confirm", "Warning" ...).
    virtual TModalResult MessageDlg(const QString& Text, TMsgDlgType Type, TMsgDlgButtons Buttons,
                                    const QString& Caption) = 0;
    /// A plain message with an OK button.
    virtual void ShowMessage(const QString& Text) = 0;
    /// The unhandled-error box: an error message with an OK button.
    virtual void ShowError(const QString& Text) = 0;
    /// The input box: the text entered, or Default when cancelled.
    virtual QString InputBox(const QString& Caption, const QString& Prompt, const QString& Default) = 0;
    /// Edits Value in an input box; false (Value untouched) when cancelled.
    virtual bool InputQuery(const QString& Caption, const QString& Prompt, QString& Value) = 0;
    /// Picks a colour starting from Color; false (Color untouched) when cancelled.
    virtual bool ColorDialog(TColor& Color) = 0;
    /// Picks an existing file; Filter holds "name|patterns" pairs ("Text|*.txt").
    virtual bool OpenDialog(const QString& Filter, const QString& InitialDir, QString& FileName) = 0;
    /// Picks an existing picture file.
    virtual bool OpenPictureDialog(QString& FileName) = 0;
    /// Picks a file name to save to; DefaultExt ("bmp") is added to a name without one.
    /// A file that exists is chosen only once the user agreed to replace it (the
    /// scripted service asks that as a MessageDlg with Yes and No, caption
    /// "Confirm Save As"); answering No cancels the dialog.
    virtual bool SaveDialog(const QString& Filter, const QString& DefaultExt, QString& FileName) = 0;
    /// Shows Form modally; returns its modal result.
    virtual TModalResult ShowModal(TForm* Form) = 0;
};

/// The service that shows Qt dialogs.
class QtDialogService : public DialogService {
public:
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
};

/// One thing the user was asked.
struct DialogAsk {
    ///@{
    /// What was asked (the function's name), the box's caption, and its text.
    QString Kind;     // "MessageDlg", "ShowMessage", "ShowError", "InputBox", "InputQuery",
                      // "ColorDialog", "OpenDialog", "OpenPictureDialog", "SaveDialog", "ShowModal"
    QString Caption;  // the box's caption, the form's caption
    QString Text;     // the message, the prompt, the filter, the form's name
    ///@}
};

/// The test double: answers from a queue, in order, and records every ask.
/// Plain messages and error boxes need no answer; every other ask takes the next
/// answer, and an ask with an empty queue or an answer of the wrong kind raises
/// fw::Exception with a message saying what was asked, instead of blocking.
class ScriptedDialogService : public DialogService {
public:
    /// Drives a modal form and returns its result.
    using ModalScript = std::function<TModalResult(TForm*)>;

    /// A message box button, or a modal form's result without driving it.
    ScriptedDialogService& Answer(TModalResult Result);
    /// The text entered in an input box.
    ScriptedDialogService& AnswerText(const QString& Text);
    /// Cancels whatever is asked next (mrCancel, the input box's default, false).
    ScriptedDialogService& AnswerCancel();
    /// The file chosen in an open, picture or save dialog.
    ScriptedDialogService& AnswerFile(const QString& FileName);
    /// The colour chosen in a colour dialog.
    ScriptedDialogService& AnswerColor(TColor Color);
    /// Drives a modal form; returning mrNone takes the form's own ModalResult.
    ScriptedDialogService& AnswerModal(ModalScript Script);

    /// Everything asked so far, in order.
    const std::vector<DialogAsk>& Asks() const { return FAsks; }
    /// Answers not consumed yet.
    int Pending() const { return static_cast<int>(FAnswers.size()); }
    /// Messages of the asks that found no fitting answer.
    const QStringList& Failures() const { return FFailures; }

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

private:
    struct Cancel {};
    struct Text {
        QString Value;
    };
    struct File {
        QString Value;
    };
    struct Color {
        TColor Value;
    };
    using Scripted = std::variant<TModalResult, Text, Cancel, File, Color, ModalScript>;

    /// Records the ask and takes the next answer; raises when there is none.
    Scripted Next(const QString& Kind, const QString& Caption, const QString& AskText);
    [[noreturn]] void Fail(const QString& Message);
    bool AnswerFileAsk(const QString& Kind, const QString& AskText, QString& FileName);

    std::deque<Scripted> FAnswers;
    std::vector<DialogAsk> FAsks;
    QStringList FFailures;
};

/// The installed service; the Qt one until another is installed.
DialogService& Dialogs();
/// Installs Service (null restores the Qt one) and returns the previous one.
std::unique_ptr<DialogService> SetDialogService(std::unique_ptr<DialogService> Service);

/// Installs a scripted service for its lifetime and restores the previous one after.
class ScriptedDialogs {
public:
    ScriptedDialogs();
    ~ScriptedDialogs();
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;
    ///@{
    /// The installed scripted service.
    ScriptedDialogService* operator->() const { return FService; }
    ScriptedDialogService& operator*() const { return *FService; }
    ///@}

private:
    ScriptedDialogService* FService;
    std::unique_ptr<DialogService> FPrevious;
};

/// The dialog functions components call, through the installed service.
TModalResult MessageDlg(const QString& Text, TMsgDlgType Type, TMsgDlgButtons Buttons,
                        const QString& Caption = QString());
///@{
/// The other dialogs, through the installed service (see DialogService).
void ShowMessage(const QString& Text);
QString InputBox(const QString& Caption, const QString& Prompt, const QString& Default);
bool InputQuery(const QString& Caption, const QString& Prompt, QString& Value);
bool ColorDialog(TColor& Color);
bool OpenDialog(const QString& Filter, const QString& InitialDir, QString& FileName);
bool OpenPictureDialog(QString& FileName);
bool SaveDialog(const QString& Filter, const QString& DefaultExt, QString& FileName);
TModalResult ShowModal(TForm* Form);
///@}

}  // namespace fw
