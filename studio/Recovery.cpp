// Recovery of unsaved work: session slots, autosaves, and offering a crashed session's work.
#include "studio/Recovery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTimer>
#include <QUndoStack>

#include "framework/app/Dialogs.h"
#include "framework/app/Forms.h"
#include "framework/stream/FormWriter.h"
#include "studio/Document.h"
#include "studio/MainWindow.h"
#include "studio/SnapshotUndo.h"

namespace studio {

namespace {
// Unsaved work is kept as a pair of files per slot: the form's text and, beside it, a .name file
// with the path the document was saved as. The constructor claims a slot by its lock, and Keep,
// Discard and Leftover do nothing without one. The main window's timer calls Autosave, which keeps
// the text while the document is modified and discards it otherwise. OfferRecovery has to read
// what an earlier session left before this session's first Keep or Discard, which would replace or
// remove it.
constexpr int Slots = 16;

// Ok is false for a file that does not open and for one that is not valid UTF-8. In the second
// case text still comes back, so callers test Ok and not the text.
QString ReadText(const QString& FileName, bool* Ok) {
    QFile f(FileName);
    *Ok = f.open(QIODevice::ReadOnly);
    if (!*Ok) return QString();
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(f.readAll());
    *Ok = !decoder.hasError();
    return text;
}

bool WriteText(const QString& FileName, const QString& Text) {
    const QByteArray bytes = Text.toUtf8();
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a write that
    // fails halfway leaves the copy kept before intact.
    QSaveFile f(FileName);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
}
}  // namespace

QString Recovery::DefaultFolder() {
    QString chosen = qEnvironmentVariable("KV_STUDIO_RECOVERY");
    if (!chosen.isEmpty()) return chosen;
    const QString home = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return home.isEmpty() ? QString() : home + QStringLiteral("/recovery");
}

Recovery::Recovery(QObject* Parent, const QString& Folder) : QObject(Parent) {
    const QString folder = Folder.isEmpty() ? DefaultFolder() : Folder;
    // Without a usable folder FLock stays null and recovery is simply off; the same happens when
    // all 16 slots are taken.
    if (folder.isEmpty() || !QDir().mkpath(folder)) return;
    for (int i = 0; i < Slots; ++i) {
        // A slot in use is passed over without waiting: while one studio holds session-0.lock, a
        // second one gets session-1.lock and keeps its form in session-1.dfm.
        auto lock = std::make_unique<QLockFile>(QDir(folder).filePath(QStringLiteral("session-%1.lock").arg(i)));
        // A lock whose studio is gone is stale and taken over.
        if (!lock->tryLock(0)) continue;
        FLock = std::move(lock);
        FFile = QDir(folder).filePath(QStringLiteral("session-%1.dfm").arg(i));
        return;
    }
}

Recovery::~Recovery() { Discard(); }

bool Recovery::Keep(const QString& Text, const QString& Document) {
    if (!FLock) return false;
    // The document's name first, so a kept form never goes with another's name.
    if (!WriteText(FFile + QStringLiteral(".name"), Document) || !WriteText(FFile, Text)) return false;
    // From here on the file is this session's own work, so Leftover no longer reports it.
    FKept = true;
    return true;
}

void Recovery::Discard() {
    if (!FLock) return;
    QFile::remove(FFile);
    QFile::remove(FFile + QStringLiteral(".name"));
    FKept = false;
}

bool Recovery::Leftover(QString* Text, QString* Document) const {
    if (!FLock || FKept || !QFileInfo::exists(FFile)) return false;
    bool ok = false;
    *Text = ReadText(FFile, &ok);
    if (!ok || Text->trimmed().isEmpty()) return false;
    *Document = ReadText(FFile + QStringLiteral(".name"), &ok).trimmed();
    // A missing or unreadable name loses only the name; the form is still offered, as an untitled
    // document.
    if (!ok) Document->clear();
    return true;
}

// ---- the main window's recovery --------------------------------------------

void MainWindow::StartRecovery() {
    FRecovery = new Recovery(this);
    auto* timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("AutosaveTimer"));
    timer->setInterval(60 * 1000);
    connect(timer, &QTimer::timeout, this, [this] { Autosave(); });
    timer->start();
}

void MainWindow::Autosave() {
    if (!FRecovery || !FDocument) return;
    if (IsModified())
        FRecovery->Keep(fw::WriteForm(FDocument), FFileName);
    else
        FRecovery->Discard();
}

bool MainWindow::OfferRecovery() {
    QString text, file;
    if (!FRecovery || !FRecovery->Leftover(&text, &file)) return false;
    const QString name = file.isEmpty() ? tr("an untitled document") : QFileInfo(file).fileName();
    const int answer = fw::MessageDlg(
        tr("Kestrova Studio did not close normally. Restore the unsaved changes to %1 it kept?").arg(name),
        mtConfirmation, TMsgDlgButtons(mbYes) | mbNo, tr("Recovery"));
    if (answer != mrYes) {
        FRecovery->Discard();
        return false;
    }
    TForm* form = nullptr;
    try {
        form = ReadDocument(text);
    } catch (const std::exception& e) {
        Status(tr("The kept changes cannot be restored: %1").arg(QString::fromUtf8(e.what())));
        // Text that cannot be read as a form is dropped, or the next start would offer it again.
        FRecovery->Discard();
        return false;
    }
    // The saved file (when there is one) is the clean state; the kept changes are one step on it.
    QString saved;
    if (!file.isEmpty() && QFileInfo::exists(file)) {
        try {
            std::unique_ptr<TForm> was(LoadDocument(file));
            saved = fw::WriteForm(was.get());
        } catch (const std::exception&) {
            saved.clear();
        }
    }
    // The order matters: the old steps go, the restored form is shown, and that point is marked
    // clean, so that the step recorded below leaves the document modified.
    FUndo->Stack()->clear();
    ShowDocument(form, file);
    FUndo->Stack()->setClean();
    if (!saved.isEmpty() || file.isEmpty()) {
        // The restored form's text is taken before Rebaseline puts the saved state in its place;
        // Record then makes the step from saved to now.
        const QString now = FUndo->Baseline();
        // An untitled document has no saved file, so a new blank document serves as its clean
        // state.
        if (saved.isEmpty()) {
            std::unique_ptr<TForm> blank(studio::NewDocument());
            saved = fw::WriteForm(blank.get());
        }
        FUndo->Rebaseline(saved);
        FUndo->Record(tr("Recovered changes"), now);
    }
    UpdateTitle();
    // Kept again at once, in case this studio ends badly too.
    Autosave();
    Status(tr("Restored the unsaved changes to %1").arg(name));
    return true;
}

}  // namespace studio
