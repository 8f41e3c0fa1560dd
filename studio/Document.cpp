// Studio documents: reading and writing them, adding elements, the link rules and element lists.
#include "studio/Document.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <algorithm>
#include <set>

#include "classmodel/UVisualClass.h"
#include "filedata/UTarvelDataSet.h"
#include "flow/Operations.h"
#include "flow/PackagePanel.h"
#include "flow/Variable.h"
#include "framework/app/Dialogs.h"
#include "framework/core/ClassRegistry.h"
#include "framework/stream/FormReader.h"
#include "framework/stream/FormWriter.h"
#include "studio/StudioForm.h"

namespace studio {
namespace {

// Reads stored-form text into a form, writes forms back to disk, adds and links elements on it,
// and finds the flow object a run starts at. Both readers end in ReadDocumentText; LoadDocument
// also makes the file's folder the current one and records it in a rule that GateDocumentFile
// checks for each data file it is asked about. That rule and the current folder are shared by the
// whole process, so they follow the latest load rather than a particular form. Elements are
// created with the document as owner, which is how the element lists find them again.
struct FileRule {
    OutsideFiles Policy = OutsideFiles::Ask;
    QString Folder;             // the loaded document's folder, canonical; empty: no rule
    std::set<QString> Allowed;  // files outside it the user allowed
};

// One instance, built on the first call and handed out by reference, so a change made by a load or
// by SetOutsideFiles is what the gate sees on its next call.
FileRule& Rule() {
    static FileRule rule;
    return rule;
}

// The name with its existing folders resolved (links included), so that no
// link inside the document's folder leads out of it unnoticed.
QString Resolved(const QString& AbsoluteName) {
    QFileInfo info(AbsoluteName);
    QString rest;
    // canonicalFilePath gives an empty text for a file that does not exist, so missing parts are
    // peeled off until an existing folder is reached. For /a/doc/new/x.dat with only /a/doc
    // present, rest grows from "x.dat" to "new/x.dat" and is put back after /a/doc is resolved.
    // The last two conditions end the climb at the top.
    while (!info.exists() && !info.isRoot() && info.absolutePath() != info.absoluteFilePath()) {
        rest = rest.isEmpty() ? info.fileName() : info.fileName() + u'/' + rest;
        info = QFileInfo(info.absolutePath());
    }
    const QString base = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    return QDir::cleanPath(rest.isEmpty() ? base : base + u'/' + rest);
}

// The slash is added so that a folder /a/doc does not take in /a/doc2/x.dat; a root folder already
// ends with one and is used as it is. Both arguments must have gone through Resolved, since this
// compares plain text, letter case included.
bool Inside(const QString& Name, const QString& Folder) {
    return Name.startsWith(Folder.endsWith(u'/') ? Folder : Folder + u'/');
}

// Returning lets the file open; throwing refuses it.
void GateDocumentFile(const QString& AbsoluteName) {
    FileRule& rule = Rule();
    if (rule.Folder.isEmpty() || rule.Policy == OutsideFiles::Allow) return;
    const QString name = Resolved(AbsoluteName);
    if (Inside(name, rule.Folder) || rule.Allowed.count(name)) return;
    // Refuse skips the question and falls through to the exception, as does any answer other than
    // Yes.
    if (rule.Policy == OutsideFiles::Ask &&
        fw::MessageDlg(QStringLiteral("The document names the data file\n%1\noutside its folder %2.\n\n"
                                      "Let it open (and perhaps create) that file?")
                           .arg(name, rule.Folder),
                       mtConfirmation, TMsgDlgButtons(mbYes) | mbNo) == mrYes) {
        // The resolved name is stored, so the same file reached by another spelling or through a
        // link is not asked about again until the next load clears the list.
        rule.Allowed.insert(name);
        return;
    }
    throw fw::Exception(QStringLiteral("The data file %1 is outside the document's folder %2: a document may use only "
                                       "the files in its own folder")
                            .arg(name, rule.Folder));
}

}  // namespace

void SetOutsideFiles(OutsideFiles Policy) { Rule().Policy = Policy; }

OutsideFiles OutsideFilesPolicy() { return Rule().Policy; }

TForm* NewDocument() {
    RegisterStudioClasses();
    // The form gets no owner, so whoever asked for the document has to delete it.
    auto* form = new TStudioForm(nullptr);
    form->setName(QStringLiteral("Form1"));
    form->setCaption(QStringLiteral("Form1"));
    form->SetBounds(0, 0, 800, 560);
    // The constructor argument makes the form the panel's owner, which Panels relies on; SetParent
    // separately places it on the form.
    auto* panel = new TPackagePanel(form);
    panel->SetParent(form);
    panel->SetBounds(8, 8, 760, 500);
    panel->set_ShowProcessPanelHeight(500);
    return form;
}

namespace {
// The shared last step of both readers. The classes are registered first because the reader has to
// create components from the class names in the text. It leaves the current folder and the file
// rule alone; those are its callers' business.
TForm* ReadDocumentText(const QString& Text) {
    RegisterStudioClasses();
    TComponent* root = fw::ReadComponent(Text, nullptr);
    auto* form = qobject_cast<TForm*>(root);
    if (!form) {
        // The class name is copied into a QString before the root is deleted, because the message
        // still needs it afterwards.
        const QString cls = QLatin1String(root->ClassName());
        delete root;
        throw fw::Exception(QStringLiteral("The stored form's root is a %1, not a form").arg(cls));
    }
    return form;
}
}  // namespace

TForm* ReadDocument(const QString& Text) {
    // A document from text has no folder of its own: its names follow the
    // libraries' rules.
    Rule().Folder.clear();
    return ReadDocumentText(Text);
}

TForm* LoadDocument(const QString& FileName) {
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw fw::Exception(QStringLiteral("Cannot read %1: %2").arg(FileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    // The decoder works while its result is turned into the QString above, so its error flag means
    // something only from here on. Failures up to this point have changed no shared state and need
    // no undoing.
    if (decoder.hasError()) throw fw::Exception(QStringLiteral("%1 is not UTF-8 text").arg(FileName));
    const QString previous = QDir::currentPath();
    // Made absolute before setCurrent, as a relative FileName would afterwards be looked up from
    // the new folder: "docs/a" opened from /home/u must give /home/u/docs.
    const QString folder = QFileInfo(FileName).absolutePath();
    QDir::setCurrent(folder);
    FileRule& rule = Rule();
    const QString previousFolder = rule.Folder;
    // Resolved like the names the gate compares with it; a folder reached through a link would
    // otherwise match none of its own files. It is set before reading so that a file named during
    // the read is already judged by the new folder.
    rule.Folder = Resolved(folder);
    rule.Allowed.clear();
    // The initializer runs once per process. One installation serves later documents too, because
    // the gate looks up the current rule on each call.
    static const bool gated = [] {
        tarvel::SetDataFileGate(GateDocumentFile);
        return true;
    }();
    (void)gated;
    try {
        return ReadDocumentText(text);
    } catch (...) {
        // A refused document must not leave its folder behind for the one still in use. The bare
        // throw passes on the reader's exception with its own type, so a caller can still tell a
        // malformed text from other failures.
        QDir::setCurrent(previous);
        rule.Folder = previousFolder;
        throw;
    }
}

QString ExampleCopy(const QString& ExampleFile) {
    const QFileInfo example(ExampleFile);
    const QString home = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (home.isEmpty()) return QString();
    const QDir target(home + QStringLiteral("/examples"));
    if (!target.mkpath(QStringLiteral("."))) return QString();
    const QDir source = example.absoluteDir();
    // The whole folder is copied, not just the form, because the form's data files are expected
    // beside it. Subfolders are not followed.
    for (const QFileInfo& f : source.entryInfoList(QDir::Files)) {
        const QString copy = target.filePath(f.fileName());
        // An existing copy may hold the user's changes, so it is never replaced.
        if (QFileInfo::exists(copy)) continue;
        // Whole or not at all: another studio may be copying the same examples.
        const QString part = copy + QStringLiteral(".part-%1").arg(QCoreApplication::applicationPid());
        // QFile::copy does not overwrite, so a part file left by an earlier process with the same
        // id would block this copy.
        QFile::remove(part);
        if (!QFile::copy(f.absoluteFilePath(), part)) continue;
        // Shipped examples may be read-only; the copy is the user's to change.
        QFile::setPermissions(part, QFile::permissions(part) | QFileDevice::WriteOwner);
        if (!QFile::rename(part, copy)) QFile::remove(part);  // the other one's copy is there
    }
    // Never the shipped file itself: its data files would be written beside it.
    const QString copied = target.filePath(example.fileName());
    // A failed copy of a neighbouring file does not count here; the result is empty only when the
    // example itself has no copy.
    return QFileInfo::exists(copied) ? copied : QString();
}

void SaveDocument(TForm* Document, const QString& FileName) {
    // The text is built in full before the file is opened, so an exception from the writer leaves
    // the disk untouched.
    const QByteArray bytes = fw::WriteForm(Document).toUtf8();
    QSaveFile file(FileName);
    // The checks run in order: after a failed open or a short write, commit is not reached, and
    // QSaveFile discards its temporary file when it goes out of scope.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw fw::Exception(QStringLiteral("Cannot write %1: %2").arg(FileName, file.errorString()));
}

namespace {
// Keeps the document's component order and includes classes derived from T. A null document gives
// an empty list.
template <class T>
QList<T*> OwnedOf(TComponent* Document) {
    QList<T*> list;
    if (!Document) return list;
    for (TComponent* c : Document->ComponentList())
        if (auto* t = qobject_cast<T*>(c)) list << t;
    return list;
}
}  // namespace

QList<TPackagePanel*> Panels(TComponent* Document) { return OwnedOf<TPackagePanel>(Document); }
QList<TWorkFlowOBJ*> FlowObjects(TComponent* Document) { return OwnedOf<TWorkFlowOBJ>(Document); }
QList<TVariable*> Variables(TComponent* Document) { return OwnedOf<TVariable>(Document); }

TWorkFlowOBJ* StartObject(TComponent* Document, const QString& Name, QString* Error) {
    const QList<TWorkFlowOBJ*> objects = FlowObjects(Document);
    // A given name that is not found is an error; it does not fall back to the search below.
    if (!Name.isEmpty()) {
        for (TWorkFlowOBJ* o : objects)
            if (o->getName().compare(Name, Qt::CaseInsensitive) == 0) return o;
        if (Error) *Error = QStringLiteral("No flow object named '%1'").arg(Name);
        return nullptr;
    }
    if (objects.isEmpty()) {
        if (Error) *Error = QStringLiteral("The form holds no flow object");
        return nullptr;
    }
    for (TWorkFlowOBJ* o : objects)
        if (o->get_WorkFlowType() == uwf::wfStart) return o;
    // Collects every object some link leads to. With A linked to B and B to C, the set is {B, C}
    // and A is chosen. With A and B linked to each other both are in it, so the last line returns
    // the first in order.
    std::set<const TWorkFlow*> targets;
    for (TWorkFlowOBJ* o : objects)
        for (int k = 0; k < TWorkFlowOBJ::LinkKindCount; ++k)
            if (TWorkFlow* t = o->Link(static_cast<TWorkFlowOBJ::LinkKind>(k))) targets.insert(t);
    for (TWorkFlowOBJ* o : objects)
        if (!targets.count(o)) return o;
    return objects.first();
}

QString UniqueName(TComponent* Document, const QString& Base) {
    // The lowest free number is taken, so gaps are filled: with Node1 and Node3 present, "Node"
    // gives Node2.
    for (int i = 1;; ++i) {
        QString name = Base + QString::number(i);
        if (!Document || !Document->FindComponent(name)) return name;
    }
}

const std::vector<PaletteEntry>& PaletteEntries() {
    static const std::vector<PaletteEntry> entries = [] {
        std::vector<PaletteEntry> list;
        list.reserve(uwf::WorkFlowStyleCount + 5);
        // The position of each caption is the style number that AddElement later casts to
        // TWorkFlowStyle, so the order must follow that enum and there must be a caption for each
        // of the WorkFlowStyleCount styles.
        static const char* const styles[] = {"Start",         "End",
                                             "Decision",      "Node",
                                             "Input",         "IO",
                                             "Document",      "Prepare",
                                             "Paper",         "Card",
                                             "Storage",       "Sort",
                                             "OnLineStorage", "OffLineStorage",
                                             "DiskStorage",   "Tape",
                                             "Display",       "Jumper",
                                             "Manual",        "Memory",
                                             "Process",       "PrevDefinedProcess",
                                             "Variant"};
        for (int i = 0; i < uwf::WorkFlowStyleCount; ++i)
            list.push_back({QString::fromLatin1(styles[i]), QStringLiteral("TWorkFlowOBJ"), i});
        list.push_back({QStringLiteral("Variable"), QStringLiteral("TVariable"), -1});
        list.push_back({QStringLiteral("Assignment"), QStringLiteral("TProgOperation"), -1});
        list.push_back({QStringLiteral("Event"), QStringLiteral("TEventOperation"), -1});
        list.push_back({QStringLiteral("Operations group"), QStringLiteral("TOperationsGroup"), -1});
        list.push_back({QStringLiteral("Class box"), QStringLiteral("TVisualClass"), -1});
        return list;
    }();
    return entries;
}

TControl* AddElement(TForm* Document, TWinControl* Panel, const PaletteEntry& Entry, const QPoint& Pos) {
    RegisterStudioClasses();
    const fw::ComponentFactory* factory = fw::FindClassFactory(Entry.ClassName);
    if (!factory || !Document || !Panel) throw fw::Exception(QStringLiteral("Cannot add a %1").arg(Entry.Caption));
    // The leading T is dropped, so TVariable gives Variable1. Flow objects all share one class and
    // use the style's caption instead, giving Decision1 or Start1. Other captions are not used
    // because some, such as "Operations group", contain a space.
    QString base = Entry.ClassName.mid(1);
    if (Entry.Style >= 0) base = Entry.Caption;
    const QString name = UniqueName(Document, base);
    TComponent* created = (*factory)(Document);
    auto* control = qobject_cast<TControl*>(created);
    if (!control) {
        delete created;
        throw fw::Exception(QStringLiteral("A %1 is not a control").arg(Entry.ClassName));
    }
    try {
        control->setName(name);
        if (Entry.Style >= 0)
            if (auto* node = qobject_cast<TWorkFlow*>(control))
                node->set_WorkFlowType(static_cast<uwf::TWorkFlowStyle>(Entry.Style));
        if (auto* box = qobject_cast<TVisualClass*>(control)) box->set_Class_Name(name);
        // Keeps the element within the panel: at x 700, an element 100 wide on a panel 760 wide
        // lands at 660. The inner max keeps the upper bound from going below 0, which std::clamp
        // requires, so an element wider than the panel sits at 0. The size is read after the style
        // is set.
        const int x = std::clamp(Pos.x(), 0, std::max(0, Panel->getWidth() - control->getWidth()));
        const int y = std::clamp(Pos.y(), 0, std::max(0, Panel->getHeight() - control->getHeight()));
        control->SetBounds(x, y, control->getWidth(), control->getHeight());
        control->SetParent(Panel);
    } catch (...) {
        // The control already belongs to the document, so without this a half-prepared element
        // would remain among its components.
        delete control;
        throw;
    }
    return control;
}

QString LinkKindName(TWorkFlowOBJ::LinkKind Kind) {
    switch (Kind) {
    case TWorkFlowOBJ::lkNext: return QStringLiteral("Next");
    case TWorkFlowOBJ::lkTrue: return QStringLiteral("True");
    case TWorkFlowOBJ::lkFalse: return QStringLiteral("False");
    case TWorkFlowOBJ::lkExcept: return QStringLiteral("Except");
    case TWorkFlowOBJ::lkFinally: return QStringLiteral("Finally");
    }
    return QString();
}

// The checks build on each other: the casts also turn down null pointers, so the later lines can
// use both controls. The source must be a TWorkFlowOBJ, while any TWorkFlow will do as target.
QString LinkRefusal(TControl* Source, TControl* Target, TWorkFlowOBJ::LinkKind Kind) {
    auto* from = qobject_cast<TWorkFlowOBJ*>(Source);
    if (!from) return QStringLiteral("A link starts at a flow object");
    if (!qobject_cast<TWorkFlow*>(Target)) return QStringLiteral("A link ends at a flow object");
    const QString kind = LinkKindName(Kind);
    const bool decision = from->get_WorkFlowType() == uwf::wfDecision;
    if (decision && Kind != TWorkFlowOBJ::lkTrue && Kind != TWorkFlowOBJ::lkFalse)
        return QStringLiteral("%1 is a decision: it has only True and False links, not %2").arg(from->getName(), kind);
    if (!decision && (Kind == TWorkFlowOBJ::lkTrue || Kind == TWorkFlowOBJ::lkFalse))
        return QStringLiteral("Only a decision has %1 links; %2 is not one").arg(kind, from->getName());
    // Equal names count as the same object, even when the pointers differ.
    if (Source == Target || from->getName() == Target->getName())
        return QStringLiteral("A flow object cannot be linked to itself");
    return QString();
}

QString MakeLink(TControl* Source, TControl* Target, TWorkFlowOBJ::LinkKind Kind) {
    QString refusal = LinkRefusal(Source, Target, Kind);
    if (!refusal.isEmpty()) return refusal;
    // The static casts rely on LinkRefusal having just checked both types.
    auto* from = static_cast<TWorkFlowOBJ*>(Source);
    auto* to = static_cast<TWorkFlow*>(Target);
    switch (Kind) {
    case TWorkFlowOBJ::lkNext: from->set_workflow_Next(to); break;
    case TWorkFlowOBJ::lkTrue: from->set_workflow_True(to); break;
    case TWorkFlowOBJ::lkFalse: from->set_workflow_False(to); break;
    case TWorkFlowOBJ::lkExcept: from->set_workflow_Except(to); break;
    case TWorkFlowOBJ::lkFinally: from->set_workflow_Finally(to); break;
    }
    // The setter reports nothing here, so the link is read back; a different target means the flow
    // object did not accept it.
    if (from->Link(Kind) != to)
        return QStringLiteral("%1 refused the %2 link").arg(from->getName(), LinkKindName(Kind));
    return QString();
}

}  // namespace studio
