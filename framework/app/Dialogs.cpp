// The dialog service: message and input boxes, file, colour and picture dialogs, modal forms.
#include "framework/app/Dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QInputDialog>
#include <QMessageBox>

#include "framework/app/Forms.h"

namespace fw {

namespace {

// One row ties a requested button to the result it returns and to the Qt button that shows it.
struct ButtonMap {
    TMsgDlgBtn Button;
    TModalResult Result;
    QMessageBox::StandardButton Qt;
};

// The order of the rows matters. mbAll and mbYesToAll share one Qt button, and the pressed button
// is resolved to the first row whose button was requested, so a box that asks for both returns
// mrAll.
constexpr ButtonMap kButtons[] = {
    {mbYes, mrYes, QMessageBox::Yes},
    {mbNo, mrNo, QMessageBox::No},
    {mbOK, mrOk, QMessageBox::Ok},
    {mbCancel, mrCancel, QMessageBox::Cancel},
    {mbAbort, mrAbort, QMessageBox::Abort},
    {mbRetry, mrRetry, QMessageBox::Retry},
    {mbIgnore, mrIgnore, QMessageBox::Ignore},
    {mbAll, mrAll, QMessageBox::YesToAll},  // Qt has no plain "All"; the closest button
    {mbNoToAll, mrNoToAll, QMessageBox::NoToAll},
    {mbYesToAll, mrYesToAll, QMessageBox::YesToAll},
    {mbHelp, mrNone, QMessageBox::Help},
};

// Null when no window of the application is active; the dialog then opens without a parent.
QWidget* DialogParent() { return QApplication::activeWindow(); }

// The list comes from the image formats Qt can read at run time. With png and jpg it is "Pictures
// (*.png *.jpg);;All files (*)".
QString PictureFilter() {
    QStringList patterns;
    for (const QByteArray& f : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(f);
    return QStringLiteral("Pictures (%1);;All files (*)").arg(patterns.join(u' '));
}

QString MessageTypeName(TMsgDlgType Type) {
    switch (Type) {
    case mtWarning: return QStringLiteral("mtWarning");
    case mtError: return QStringLiteral("mtError");
    case mtInformation: return QStringLiteral("mtInformation");
    case mtConfirmation: return QStringLiteral("mtConfirmation");
    case mtCustom: break;
    }
    return QStringLiteral("mtCustom");
}

}  // namespace

QString ReplaceQuestion(const QString& FileName) {
    // The question shows the name without its folder: for "/tmp/a.txt" it asks about a.txt.
    return QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(FileName).fileName());
}

TModalResult ButtonResult(TMsgDlgBtn Button) {
    for (const ButtonMap& b : kButtons)
        if (b.Button == Button) return b.Result;
    // mrNone is also the result stored for mbHelp, so it does not by itself mean an unknown
    // button.
    return mrNone;
}

QString MsgDlgCaption(TMsgDlgType Type) {
    switch (Type) {
    case mtWarning: return QStringLiteral("Warning");
    case mtError: return QStringLiteral("Error");
    case mtInformation: return QStringLiteral("Information");
    case mtConfirmation: return QStringLiteral("Confirm");
    case mtCustom: break;
    }
    // A custom message has no caption of its own and shows the application's name.
    return QApplication::applicationName();
}

// Turns pairs of description and patterns into Qt's filter form: "Text|*.txt;*.log|All|*.*"
// becomes "Text (*.txt *.log);;All (*.*)". A last description without patterns is kept as it
// stands.
QString ToQtFilter(const QString& Filter) {
    if (Filter.isEmpty()) return {};
    const QStringList parts = Filter.split(u'|');
    QStringList out;
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString desc = parts[i].trimmed();
        QString patterns = i + 1 < parts.size() ? parts[i + 1].trimmed() : QString();
        patterns.replace(u';', u' ');
        // A name that already shows its patterns ("Text (*.txt)") stays as it is.
        if (patterns.isEmpty() || desc.contains(QLatin1Char('(') + patterns + QLatin1Char(')'))) {
            out << desc;
        } else {
            // Patterns without a description serve as the name too, so "|*.txt" becomes "*.txt
            // (*.txt)".
            out << QStringLiteral("%1 (%2)").arg(desc.isEmpty() ? patterns : desc, patterns);
        }
    }
    return out.join(QStringLiteral(";;"));
}

// ---- the Qt service ----

TModalResult QtDialogService::MessageDlg(const QString& Text, TMsgDlgType Type, TMsgDlgButtons Buttons,
                                         const QString& Caption) {
    QMessageBox box(DialogParent());
    box.setWindowTitle(Caption.isEmpty() ? MsgDlgCaption(Type) : Caption);
    box.setText(Text);
    switch (Type) {
    case mtWarning: box.setIcon(QMessageBox::Warning); break;
    case mtError: box.setIcon(QMessageBox::Critical); break;
    case mtInformation: box.setIcon(QMessageBox::Information); break;
    case mtConfirmation: box.setIcon(QMessageBox::Question); break;
    case mtCustom: break;
    }
    QMessageBox::StandardButtons qtButtons;
    for (const ButtonMap& b : kButtons)
        if (Buttons.testFlag(b.Button)) qtButtons |= b.Qt;
    // When no known button is requested, the box still shows OK so that the user can close it.
    if (qtButtons == QMessageBox::NoButton) qtButtons = QMessageBox::Ok;
    box.setStandardButtons(qtButtons);
    const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
    // Testing the requested buttons as well tells apart the rows that share a Qt button.
    for (const ButtonMap& b : kButtons)
        if (b.Qt == pressed && Buttons.testFlag(b.Button)) return b.Result;
    // Reached when the pressed button was not among the requested ones, as with the OK added
    // above.
    return mrCancel;
}

void QtDialogService::ShowMessage(const QString& Text) {
    QMessageBox::information(DialogParent(), QApplication::applicationName(), Text);
}

void QtDialogService::ShowError(const QString& Text) {
    QMessageBox::critical(DialogParent(), QApplication::applicationName(), Text);
}

// Cancelling and accepting the unchanged default give the same result; a caller that must tell
// them apart uses InputQuery.
QString QtDialogService::InputBox(const QString& Caption, const QString& Prompt, const QString& Default) {
    QString value = Default;
    return InputQuery(Caption, Prompt, value) ? value : Default;
}

bool QtDialogService::InputQuery(const QString& Caption, const QString& Prompt, QString& Value) {
    bool ok = false;
    const QString text = QInputDialog::getText(DialogParent(), Caption, Prompt, QLineEdit::Normal, Value, &ok);
    // Value keeps its old content when the user cancels.
    if (ok) Value = text;
    return ok;
}

bool QtDialogService::ColorDialog(TColor& Color) {
    const QColor picked = QColorDialog::getColor(ToQColor(Color), DialogParent());
    // Qt reports a cancelled colour dialog as an invalid colour; Color is then left unchanged.
    if (!picked.isValid()) return false;
    Color = FromQColor(picked);
    return true;
}

bool QtDialogService::OpenDialog(const QString& Filter, const QString& InitialDir, QString& FileName) {
    // Without an initial folder the dialog starts from the current FileName.
    const QString dir = InitialDir.isEmpty() ? FileName : InitialDir;
    const QString picked =
        QFileDialog::getOpenFileName(DialogParent(), QStringLiteral("Open"), dir, ToQtFilter(Filter));
    if (picked.isEmpty()) return false;
    FileName = picked;
    return true;
}

bool QtDialogService::OpenPictureDialog(QString& FileName) {
    const QString picked =
        QFileDialog::getOpenFileName(DialogParent(), QStringLiteral("Open picture"), FileName, PictureFilter());
    if (picked.isEmpty()) return false;
    FileName = picked;
    return true;
}

// FileName supplies the suggested name and changes only after a file has been accepted.
bool QtDialogService::SaveDialog(const QString& Filter, const QString& DefaultExt, QString& FileName) {
    QFileDialog dialog(DialogParent(), QStringLiteral("Save as"), FileName, ToQtFilter(Filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The extension is added before the dialog asks about replacing a file, so
    // the question names the file that would be replaced.
    if (!DefaultExt.isEmpty()) dialog.setDefaultSuffix(DefaultExt.startsWith(u'.') ? DefaultExt.mid(1) : DefaultExt);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    const QString picked = dialog.selectedFiles().constFirst();
    if (picked.isEmpty()) return false;
    FileName = picked;
    return true;
}

TModalResult QtDialogService::ShowModal(TForm* Form) { return Form->ExecuteModal(); }

// ---- the scripted service ----

ScriptedDialogService& ScriptedDialogService::Answer(TModalResult Result) {
    // Answers wait in a queue and are taken from the front, so they must be queued in the order in
    // which the dialogs will ask. Returning the service lets the calls be chained.
    FAnswers.emplace_back(Result);
    return *this;
}

ScriptedDialogService& ScriptedDialogService::AnswerText(const QString& Value) {
    // Text and File both carry a string. Their separate types keep a file answer from being
    // accepted by an input box.
    FAnswers.emplace_back(Text{Value});
    return *this;
}

ScriptedDialogService& ScriptedDialogService::AnswerCancel() {
    // Every dialog that takes an answer accepts this one.
    FAnswers.emplace_back(Cancel{});
    return *this;
}

ScriptedDialogService& ScriptedDialogService::AnswerFile(const QString& FileName) {
    FAnswers.emplace_back(File{FileName});
    return *this;
}

ScriptedDialogService& ScriptedDialogService::AnswerColor(TColor Value) {
    FAnswers.emplace_back(Color{Value});
    return *this;
}

ScriptedDialogService& ScriptedDialogService::AnswerModal(ModalScript Script) {
    // An empty script is refused where it is queued, not later when the form is shown.
    if (!Script) throw Exception(QStringLiteral("Scripted dialogs: a modal answer needs a script"));
    FAnswers.emplace_back(std::move(Script));
    return *this;
}

// The message is recorded before the throw, so it stays in FFailures even if a caller swallows the
// exception. Fail does not return, which is why callers use the pointer they have just tested
// without a further check.
void ScriptedDialogService::Fail(const QString& Message) {
    FFailures << Message;
    throw Exception(Message);
}

ScriptedDialogService::Scripted ScriptedDialogService::Next(const QString& Kind, const QString& Caption,
                                                            const QString& AskText) {
    // The ask is logged before the queue is examined, so a dialog without an answer is on record
    // too.
    FAsks.push_back(DialogAsk{Kind, Caption, AskText});
    if (FAnswers.empty()) Fail(QStringLiteral("Scripted dialogs: no answer queued for %1 \"%2\"").arg(Kind, AskText));
    // The answer leaves the queue here, even if the caller then finds it to be of the wrong kind.
    Scripted answer = std::move(FAnswers.front());
    FAnswers.pop_front();
    return answer;
}

namespace {
QString Mismatch(const QString& Kind, const QString& AskText, const char* Wanted) {
    return QStringLiteral("Scripted dialogs: %1 \"%2\" needs %3, but the next answer is of another kind")
        .arg(Kind, AskText, QLatin1String(Wanted));
}
}  // namespace

TModalResult ScriptedDialogService::MessageDlg(const QString& Text, TMsgDlgType Type, TMsgDlgButtons Buttons,
                                               const QString& Caption) {
    const QString kind = QStringLiteral("MessageDlg");
    Scripted a = Next(kind, Caption.isEmpty() ? MsgDlgCaption(Type) : Caption, Text);
    // Cancel is accepted whichever buttons are offered.
    if (std::holds_alternative<Cancel>(a)) return mrCancel;
    const TModalResult* r = std::get_if<TModalResult>(&a);
    if (!r) Fail(Mismatch(kind, Text, "a button answer"));
    // A result must belong to a button of this box: with mbYes and mbNo, mrYes passes and mrOk
    // fails. The scan covers all rows because several buttons could share a result.
    bool offered = false;
    for (const ButtonMap& b : kButtons)
        if (b.Result == *r && Buttons.testFlag(b.Button)) offered = true;
    if (!offered)
        Fail(QStringLiteral("Scripted dialogs: MessageDlg \"%1\" (%2) has no button for result %3")
                 .arg(Text, MessageTypeName(Type))
                 .arg(*r));
    return *r;
}

void ScriptedDialogService::ShowMessage(const QString& Text) {
    // A plain message has nothing to answer, so it is logged without taking an answer from the
    // queue.
    FAsks.push_back(DialogAsk{QStringLiteral("ShowMessage"), QString(), Text});
}

void ScriptedDialogService::ShowError(const QString& Text) {
    FAsks.push_back(DialogAsk{QStringLiteral("ShowError"), MsgDlgCaption(mtError), Text});
}

QString ScriptedDialogService::InputBox(const QString& Caption, const QString& Prompt, const QString& Default) {
    const QString kind = QStringLiteral("InputBox");
    Scripted a = Next(kind, Caption, Prompt);
    // As with the Qt service, cancelling returns the default.
    if (std::holds_alternative<Cancel>(a)) return Default;
    const Text* t = std::get_if<Text>(&a);
    if (!t) Fail(Mismatch(kind, Prompt, "a text answer"));
    return t->Value;
}

bool ScriptedDialogService::InputQuery(const QString& Caption, const QString& Prompt, QString& Value) {
    const QString kind = QStringLiteral("InputQuery");
    Scripted a = Next(kind, Caption, Prompt);
    if (std::holds_alternative<Cancel>(a)) return false;
    const Text* t = std::get_if<Text>(&a);
    if (!t) Fail(Mismatch(kind, Prompt, "a text answer"));
    Value = t->Value;
    return true;
}

bool ScriptedDialogService::ColorDialog(TColor& Value) {
    const QString kind = QStringLiteral("ColorDialog");
    // The log shows the current colour by name where ColorToIdent knows one, otherwise as a
    // number.
    const QString text = ColorToIdent(Value).isEmpty() ? QString::number(Value) : ColorToIdent(Value);
    Scripted a = Next(kind, QStringLiteral("Color"), text);
    if (std::holds_alternative<Cancel>(a)) return false;
    const Color* c = std::get_if<Color>(&a);
    if (!c) Fail(Mismatch(kind, text, "a colour answer"));
    Value = c->Value;
    return true;
}

// Shared by the open, picture and save dialogs. On cancel FileName is left unchanged.
bool ScriptedDialogService::AnswerFileAsk(const QString& Kind, const QString& AskText, QString& FileName) {
    Scripted a =
        Next(Kind, Kind == QLatin1String("SaveDialog") ? QStringLiteral("Save as") : QStringLiteral("Open"), AskText);
    if (std::holds_alternative<Cancel>(a)) return false;
    const File* f = std::get_if<File>(&a);
    if (!f) Fail(Mismatch(Kind, AskText, "a file answer"));
    // OpenPictureDialog passes the same string as AskText and FileName, so AskText must not be
    // used after this assignment.
    FileName = f->Value;
    return true;
}

bool ScriptedDialogService::OpenDialog(const QString& Filter, const QString&, QString& FileName) {
    return AnswerFileAsk(QStringLiteral("OpenDialog"), Filter, FileName);
}

bool ScriptedDialogService::OpenPictureDialog(QString& FileName) {
    return AnswerFileAsk(QStringLiteral("OpenPictureDialog"), FileName, FileName);
}

bool ScriptedDialogService::SaveDialog(const QString& Filter, const QString& DefaultExt, QString& FileName) {
    // Works on a copy, so cancelling or refusing the replacement leaves FileName as it was.
    // Replacing an existing file takes two queued answers: the file, then mrYes for the question.
    QString picked = FileName;
    if (!AnswerFileAsk(QStringLiteral("SaveDialog"), Filter, picked)) return false;
    // With the default extension "txt" or ".txt", "report" becomes "report.txt", while
    // "report.dat" stays as it is. This comes before the test for an existing file, so the test
    // sees the final name.
    if (!DefaultExt.isEmpty() && QFileInfo(picked).suffix().isEmpty())
        picked += u'.' + (DefaultExt.startsWith(u'.') ? DefaultExt.mid(1) : DefaultExt);
    // As a save dialog does, it asks before a file is replaced.
    if (QFileInfo::exists(picked) &&
        MessageDlg(ReplaceQuestion(picked), mtConfirmation, mbYes | mbNo, QStringLiteral("Confirm Save As")) != mrYes)
        return false;
    FileName = picked;
    return true;
}

TModalResult ScriptedDialogService::ShowModal(TForm* Form) {
    const QString kind = QStringLiteral("ShowModal");
    // Tested first because the lines below read the form's name and caption. This failure uses no
    // answer.
    if (!Form) Fail(QStringLiteral("Scripted dialogs: ShowModal of no form"));
    const QString name = Form->getName().isEmpty() ? QString::fromLatin1(Form->ClassName()) : Form->getName();
    Scripted a = Next(kind, Form->getCaption(), name);
    // The form is shown modally (OnShow runs) while the answer drives it.
    Form->BeginModal();
    TModalResult r = mrNone;
    try {
        if (std::holds_alternative<Cancel>(a)) {
            r = mrCancel;
        } else if (const TModalResult* fixed = std::get_if<TModalResult>(&a)) {
            r = *fixed;
        } else if (ModalScript* script = std::get_if<ModalScript>(&a)) {
            r = (*script)(Form);
            // The script's own return value wins. With mrNone the result is read from the form,
            // where the script may have set it, for instance by clicking a button that has a
            // ModalResult.
            if (r == mrNone) r = Form->getModalResult();
            if (r == mrNone)
                Fail(QStringLiteral("Scripted dialogs: the script for %1 left it without a modal result").arg(name));
        } else {
            Fail(Mismatch(kind, name, "a modal result or script"));
        }
    } catch (...) {
        // BeginModal has to be matched by EndModal on every path. A failing script or a wrong
        // answer closes the form with mrCancel before the exception goes on.
        Form->EndModal(mrCancel);
        throw;
    }
    Form->EndModal(r);
    return r;
}

// ---- the installed service ----

namespace {
// A local static is created on first use, so it does not depend on the order in which other
// globals are initialised. The reference lets SetDialogService replace the pointer itself.
std::unique_ptr<DialogService>& Installed() {
    static std::unique_ptr<DialogService> service;
    return service;
}
}  // namespace

// Creates the Qt service on demand. Installing a null service therefore brings the Qt dialogs back
// at the next call.
DialogService& Dialogs() {
    auto& s = Installed();
    if (!s) s = std::make_unique<QtDialogService>();
    return *s;
}

// Hands the previous service and its ownership to the caller; it is null when no service had been
// installed or used.
std::unique_ptr<DialogService> SetDialogService(std::unique_ptr<DialogService> Service) {
    auto previous = std::move(Installed());
    Installed() = std::move(Service);
    return previous;
}

ScriptedDialogs::ScriptedDialogs() {
    auto service = std::make_unique<ScriptedDialogService>();
    // FService does not own the service. It is valid only as long as this service stays installed
    // or is kept by whoever replaced it.
    FService = service.get();
    FPrevious = SetDialogService(std::move(service));
}

// Puts the previous service back; the one it replaces is returned and destroyed at once. Nested
// objects must end in reverse order, as scopes do.
ScriptedDialogs::~ScriptedDialogs() { SetDialogService(std::move(FPrevious)); }

// The free functions look the service up at each call, so a replaced service takes effect at the
// next dialog.
TModalResult MessageDlg(const QString& Text, TMsgDlgType Type, TMsgDlgButtons Buttons, const QString& Caption) {
    return Dialogs().MessageDlg(Text, Type, Buttons, Caption);
}
void ShowMessage(const QString& Text) { Dialogs().ShowMessage(Text); }
QString InputBox(const QString& Caption, const QString& Prompt, const QString& Default) {
    return Dialogs().InputBox(Caption, Prompt, Default);
}
bool InputQuery(const QString& Caption, const QString& Prompt, QString& Value) {
    return Dialogs().InputQuery(Caption, Prompt, Value);
}
bool ColorDialog(TColor& Color) { return Dialogs().ColorDialog(Color); }
bool OpenDialog(const QString& Filter, const QString& InitialDir, QString& FileName) {
    return Dialogs().OpenDialog(Filter, InitialDir, FileName);
}
bool OpenPictureDialog(QString& FileName) { return Dialogs().OpenPictureDialog(FileName); }
bool SaveDialog(const QString& Filter, const QString& DefaultExt, QString& FileName) {
    return Dialogs().SaveDialog(Filter, DefaultExt, FileName);
}
TModalResult ShowModal(TForm* Form) { return Dialogs().ShowModal(Form); }

}  // namespace fw
