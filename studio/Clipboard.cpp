// Cut, copy, duplicate and paste of elements as stored-form text.
#include "studio/Clipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QMetaProperty>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>

#include "flow/PackagePanel.h"
#include "framework/app/Forms.h"
#include "framework/core/ClassRegistry.h"
#include "framework/core/Exception.h"
#include "framework/stream/FormParser.h"
#include "framework/stream/FormReader.h"
#include "framework/stream/FormWriter.h"
#include "studio/Document.h"
#include "studio/MainWindow.h"
#include "studio/Selection.h"
#include "studio/SnapshotUndo.h"

namespace studio {

// Elements travel as text: ClipboardText cuts their blocks out of the written document, and
// WithPasted renames and shifts them and puts them into another document's text. PasteText then
// reads that text into a new form, which replaces the shown one. Paste and DuplicateSelection both
// end there; duplicating leaves the system clipboard alone. The helpers work line by line and rely
// on the writer's layout of two spaces per level, with an "end" at its header's indentation. The
// class in this header must match the one WithPasted checks for.
const char* const ClipboardRoot = "object KestrovaClipboard: TKestrovaClipboard";

namespace {

int IndentOf(const QString& Line) {
    int i = 0;
    while (i < Line.size() && Line[i] == u' ') ++i;
    return i;
}

// "object Name: TClass" (after the indentation); false for other lines.
bool Header(const QString& Line, QString* Name, QString* Class) {
    static const QRegularExpression re(QStringLiteral("^\\s*object\\s+([A-Za-z_]\\w*)\\s*:\\s*([A-Za-z_]\\w*)\\s*$"));
    const QRegularExpressionMatch m = re.match(Line);
    if (!m.hasMatch()) return false;
    if (Name) *Name = m.captured(1);
    if (Class) *Class = m.captured(2);
    return true;
}

// The line of the "end" that closes the block opened at Begin; -1 when none.
int BlockEnd(const QStringList& Lines, int Begin) {
    const int indent = IndentOf(Lines[Begin]);
    for (int i = Begin + 1; i < Lines.size(); ++i)
        if (IndentOf(Lines[i]) == indent && Lines[i].trimmed() == QLatin1String("end")) return i;
    return -1;
}

// The first line of the block of the component Name, -1 when there is none.
int FindBlock(const QStringList& Lines, const QString& Name) {
    QString n;
    for (int i = 0; i < Lines.size(); ++i)
        if (Header(Lines[i], &n, nullptr) && n.compare(Name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// "Prop = Ident" lines; the property and the referenced name.
bool ReferenceLine(const QString& Line, QString* Prop, QString* Value) {
    static const QRegularExpression re(QStringLiteral("^\\s*([A-Za-z_]\\w*)\\s*=\\s*([A-Za-z_][\\w.]*)\\s*$"));
    const QRegularExpressionMatch m = re.match(Line);
    if (!m.hasMatch()) return false;
    *Prop = m.captured(1);
    *Value = m.captured(2);
    return true;
}

// Asks the class's registered property for its kind; an unknown class or property counts as no
// reference, and the line is then left untouched.
bool IsReference(const QString& Class, const QString& Prop) {
    const QMetaObject* mo = fw::FindClassMeta(Class);
    if (!mo) return false;
    const int index = mo->indexOfProperty(Prop.toLatin1().constData());
    return index >= 0 && fw::stream::KindOf(mo->property(index)) == fw::stream::PropertyKind::Reference;
}

// Runs Visit(line index, owning object's class) over the property lines of the
// objects in Lines (a property line sits two spaces inside its object's header).
template <class F>
void ForEachPropertyLine(const QStringList& Lines, F Visit) {
    QList<QPair<int, QString>> stack;  // indent and class of the open objects
    for (int i = 0; i < Lines.size(); ++i) {
        const QString& l = Lines[i];
        const int indent = IndentOf(l);
        QString cls;
        if (Header(l, nullptr, &cls)) {
            stack << qMakePair(indent, cls);
            continue;
        }
        if (!stack.isEmpty() && indent == stack.last().first && l.trimmed() == QLatin1String("end")) {
            stack.removeLast();
            continue;
        }
        if (!stack.isEmpty() && indent == stack.last().first + 2) Visit(i, stack.last().second);
    }
}

// The name without its trailing number: "Decision12" gives "Decision".
QString BaseOf(const QString& Name) {
    int end = static_cast<int>(Name.size());
    while (end > 0 && Name[end - 1].isDigit()) --end;
    return end > 0 ? Name.left(end) : QStringLiteral("Component");
}

}  // namespace

// Works in two passes: the first finds the blocks and gathers the names of everything inside them,
// the second drops references that lead outside. One pass would not do, as a reference may name an
// element that comes later.
QString ClipboardText(TForm* Document, const QList<TControl*>& Elements) {
    const QStringList lines = fw::WriteForm(Document).split(u'\n');
    QStringList copied;
    QSet<QString> names;
    QList<QPair<int, int>> blocks;
    // In the document's order, so the elements keep their stacking.
    for (int i = 0; i < lines.size(); ++i) {
        QString name;
        if (!Header(lines[i], &name, nullptr)) continue;
        bool wanted = false;
        for (TControl* e : Elements) wanted = wanted || e->getName().compare(name, Qt::CaseInsensitive) == 0;
        if (!wanted) continue;
        const int end = BlockEnd(lines, i);
        if (end < 0) continue;
        blocks << qMakePair(i, end);
        // Components nested in the block count as copied too, so references to them are kept.
        for (int j = i; j <= end; ++j)
            if (QString n; Header(lines[j], &n, nullptr)) names.insert(n.toLower());
        // Skips past the block, so an element selected together with its container is not copied
        // twice.
        i = end;
    }
    QStringList out{QString::fromLatin1(ClipboardRoot)};
    for (const auto& [begin, end] : blocks) {
        QStringList block = lines.mid(begin, end - begin + 1);
        QList<int> outside;
        ForEachPropertyLine(block, [&](int I, const QString& Class) {
            QString prop, value;
            if (!ReferenceLine(block[I], &prop, &value) || !IsReference(Class, prop)) return;
            // A dotted value is judged by its last part.
            const QString target = value.section(u'.', -1).toLower();
            if (!names.contains(target)) outside << I;
        });
        // Removed from the back, so the indexes still to come stay right.
        for (int k = static_cast<int>(outside.size()) - 1; k >= 0; --k) block.removeAt(outside[k]);
        const int indent = IndentOf(block.first());
        // Moves each block to two spaces in, whatever its depth in the document: a header at 6
        // loses 6 and gains 2. The min keeps a line with less indentation from losing text.
        for (const QString& l : block) out << QStringLiteral("  ") + l.mid(std::min(indent, IndentOf(l)));
    }
    out << QStringLiteral("end");
    return out.join(u'\n') + u'\n';
}

namespace {

// Gives every object of Clip a name Document does not use (nor another pasted
// one), and makes the references between them follow.
void Rename(TForm* Document, QStringList& Clip) {
    QHash<QString, QString> renamed;  // old name, lower case -> new name
    QSet<QString> taken;
    for (QString& l : Clip) {
        QString name, cls;
        if (!Header(l, &name, &cls)) continue;
        const QString base = BaseOf(name);
        QString fresh;
        for (int n = 1;; ++n) {
            fresh = base + QString::number(n);
            if (!Document->FindComponent(fresh) && !taken.contains(fresh.toLower())) break;
        }
        // The new names are not in Document yet, so FindComponent cannot report them; this set
        // does.
        taken.insert(fresh.toLower());
        renamed.insert(name.toLower(), fresh);
        l = QString(IndentOf(l), u' ') + QStringLiteral("object ") + fresh + QStringLiteral(": ") + cls;
    }
    ForEachPropertyLine(Clip, [&](int I, const QString& Class) {
        QString prop, value;
        if (!ReferenceLine(Clip[I], &prop, &value) || !IsReference(Class, prop)) return;
        const auto it = renamed.constFind(value.section(u'.', -1).toLower());
        // A name that was not pasted stays as it stands.
        if (it == renamed.constEnd()) return;
        Clip[I] = QString(IndentOf(Clip[I]), u' ') + prop + QStringLiteral(" = ") + it.value();
    });
}

// Moves the block opened at line Begin by Offset (its Left and Top, written when missing).
void OffsetBlock(QStringList& Clip, int Begin, const QPoint& Offset) {
    const int end = BlockEnd(Clip, Begin);
    bool left = false, top = false;
    for (int j = Begin + 1; j < end; ++j) {
        // Four spaces in are the top-level element's own properties. Those of its nested parts sit
        // deeper and keep their values.
        if (IndentOf(Clip[j]) != 4) continue;
        const QString t = Clip[j].trimmed();
        for (auto [key, delta, seen] : {std::tuple{QLatin1String("Left = "), Offset.x(), &left},
                                        std::tuple{QLatin1String("Top = "), Offset.y(), &top}}) {
            bool ok = false;
            const int v = t.startsWith(key) ? t.mid(key.size()).toInt(&ok) : 0;
            if (!ok) continue;
            Clip[j] = QStringLiteral("    ") + key + QString::number(v + delta);
            *seen = true;
        }
    }
    // A missing position counts as 0, so the offset alone is written. The inserts come after the
    // loop, whose end index they would shift.
    if (!top) Clip.insert(Begin + 1, QStringLiteral("    Top = %1").arg(Offset.y()));
    if (!left) Clip.insert(Begin + 1, QStringLiteral("    Left = %1").arg(Offset.x()));
}

}  // namespace

QString WithPasted(TForm* Document, const QString& DocumentText, const QString& Panel, const QString& Clip,
                   const QPoint& Offset, QStringList* Names) {
    // Parsed ahead of any line work, so a text that is no form raises here; the tree serves just
    // for the check of class and children.
    const fw::stream::Object root = fw::stream::ParseForm(Clip);  // refuses a malformed text
    if (root.ClassName != QLatin1String("TKestrovaClipboard") || root.Children.empty())
        throw fw::Exception(QStringLiteral("The clipboard holds no elements"));
    QStringList clip = Clip.split(u'\n');
    while (!clip.isEmpty() && clip.last().trimmed().isEmpty()) clip.removeLast();
    Rename(Document, clip);
    // The top-level elements (two spaces in) move by Offset.
    for (int i = 1; i < clip.size(); ++i) {
        if (IndentOf(clip[i]) != 2 || !Header(clip[i], nullptr, nullptr)) continue;
        // Rename wrote the header as two spaces, "object", a space and the name, so part 3 between
        // spaces is "Start2:".
        if (Names) Names->append(clip[i].section(u' ', 3, 3).remove(u':'));
        OffsetBlock(clip, i, Offset);
        // Searched anew, since OffsetBlock may have added up to two lines.
        i = BlockEnd(clip, i);
    }
    QStringList doc = DocumentText.split(u'\n');
    const int panel = FindBlock(doc, Panel);
    const int panelEnd = panel < 0 ? -1 : BlockEnd(doc, panel);
    if (panelEnd < 0) throw fw::Exception(QStringLiteral("No panel %1 to paste into").arg(Panel));
    const QString indent(IndentOf(doc[panel]), u' ');
    QStringList inserted;
    // Leaves out the clipboard's header and its "end"; this is why trailing blank lines were
    // dropped above. Clip lines start two spaces in, so with the panel's own indentation in front
    // they become its children.
    for (int i = 1; i + 1 < clip.size(); ++i) inserted << indent + clip[i];
    // Inserting from the back at one fixed line keeps the order and puts the new elements after
    // the panel's existing ones.
    for (int k = static_cast<int>(inserted.size()) - 1; k >= 0; --k) doc.insert(panelEnd, inserted[k]);
    return doc.join(u'\n');
}

// ---- the main window's clipboard -------------------------------------------

QString MainWindow::CopySelection() {
    const QList<TControl*> elements = MovableElements(SelectedControls());
    if (elements.isEmpty()) {
        Status(tr("Select elements to copy"));
        return QString();
    }
    QString text = ClipboardText(FDocument, elements);
    QApplication::clipboard()->setText(text);
    Status(tr("Copied %n elements", "", static_cast<int>(elements.size())));
    return text;
}

void MainWindow::CutSelection() {
    // An empty text means nothing was copied, so nothing is deleted.
    if (CopySelection().isEmpty()) return;
    DeleteSelected();
}

QList<TControl*> MainWindow::Paste() { return PasteText(QApplication::clipboard()->text()); }

QList<TControl*> MainWindow::DuplicateSelection() {
    const QList<TControl*> elements = MovableElements(SelectedControls());
    if (elements.isEmpty()) {
        Status(tr("Select elements to duplicate"));
        return {};
    }
    return PasteText(ClipboardText(FDocument, elements));
}

QList<TControl*> MainWindow::PasteText(const QString& Text) {
    TPackagePanel* panel = CurrentPanel();
    if (!FDocument || !panel || Running()) return {};
    // Each paste of the same text lands a step further, so none hides another.
    FPasteCount = Text == FPasteSource ? FPasteCount + 1 : 1;
    FPasteSource = Text;
    // With no grid, repeated pastes land 16, 32 and 48 pixels away; with a grid of 20, at 20, 40
    // and 60.
    const int step = std::max(FSnapGrid, 16) * FPasteCount;
    Commit(tr("Edit"));
    QStringList names;
    TForm* form = nullptr;
    try {
        // The work is done on text and a separate form, so when either call throws the shown
        // document stays in place.
        const QString text =
            WithPasted(FDocument, fw::WriteForm(FDocument), panel->getName(), Text, QPoint(step, step), &names);
        form = ReadDocument(text);
    } catch (const std::exception& e) {
        Status(tr("Nothing pasted: %1").arg(QString::fromUtf8(e.what())));
        return {};
    }
    // The pasted document replaces the shown one as one undo step from the last state.
    const QString before = FUndo->Baseline();
    // The view's place is saved before the document is swapped and put back after.
    const ViewPlace place = SaveViewPlace();
    ShowDocument(form, FFileName);
    RestoreViewPlace(place);
    FUndo->Rebaseline(before);
    Commit(tr("Paste"));
    // Looked up by name in the new document, as controls from before the swap belong to the
    // replaced form.
    QList<TControl*> pasted;
    for (const QString& n : names)
        if (auto* c = qobject_cast<TControl*>(FDocument->FindComponent(n))) pasted << c;
    SetSelection(pasted);
    Status(tr("Pasted %n elements", "", static_cast<int>(pasted.size())));
    return pasted;
}

}  // namespace studio
