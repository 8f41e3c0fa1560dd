// The selected elements: choosing them, their frames, and properties set on all of them.
#include "studio/Selection.h"

#include <QFrame>
#include <QHash>
#include <QScrollBar>

#include "flow/PackagePanel.h"
#include "framework/app/Forms.h"
#include "framework/controls/Controls.h"
#include "studio/MainWindow.h"
#include "studio/PropertyPane.h"

namespace studio {

// The selection is a list of guarded pointers with one primary control, and it shows in the frames
// and the property inspector. SetSelection is where the window's changes come together: it stores
// the list, then updates the frames, the inspector and the rows the controls share. The inspector
// shows the primary alone, but SetPropertyOfSelection writes an edit to each selected control that
// has the property, followed by one commit. The free functions pick elements by parent or
// rectangle and compare two stored forms.
QList<TControl*> Selection::Controls() const {
    QList<TControl*> list;
    for (const QPointer<TControl>& c : FItems)
        if (c) list << c.data();
    return list;
}

bool Selection::Contains(const TControl* Control) const {
    if (!Control) return false;
    for (const QPointer<TControl>& c : FItems)
        if (c == Control) return true;
    return false;
}

// Keeps the given order and drops nulls and duplicates. Without a Primary the last control given
// becomes it: A, B, A is stored as A, B with A as primary. A Primary outside the list is appended,
// so the primary is a member too.
void Selection::Set(const QList<TControl*>& Controls, TControl* Primary) {
    FItems.clear();
    for (TControl* c : Controls)
        if (c && !Contains(c)) FItems << QPointer<TControl>(c);
    if (!Primary && !Controls.isEmpty()) Primary = Controls.last();
    if (Primary && !Contains(Primary)) FItems << QPointer<TControl>(Primary);
    FPrimary = Primary;
}

void Selection::Toggle(TControl* Control) {
    if (!Control) return;
    if (Contains(Control)) {
        // Entries of deleted controls go as well, so the last item left is a live control that can
        // become the primary.
        FItems.removeIf([Control](const QPointer<TControl>& c) { return c == Control || !c; });
        if (FPrimary == Control) FPrimary = FItems.isEmpty() ? nullptr : FItems.last().data();
        return;
    }
    FItems << QPointer<TControl>(Control);
    FPrimary = Control;
}

bool IsElement(const TControl* Control) { return Control && qobject_cast<TPackagePanel*>(Control->Parent()); }

// An element inside another selected control is left out, as it moves along with its parent;
// moving both by 10 would shift it by 20.
QList<TControl*> MovableElements(const QList<TControl*>& Controls) {
    QList<TControl*> list;
    for (TControl* c : Controls) {
        if (!IsElement(c)) continue;
        bool inside = false;
        for (TControl* p = c->Parent(); p && !inside; p = p->Parent()) inside = Controls.contains(p);
        if (!inside) list << c;
    }
    return list;
}

QList<TControl*> ElementsIn(TPackagePanel* Panel, const QRect& Rect) {
    QList<TControl*> list;
    if (!Panel) return list;
    // A rectangle drawn up or to the left has a negative size, which normalized turns round before
    // the test. Touching it is enough; an element need not lie wholly inside.
    const QRect r = Rect.normalized();
    for (TControl* c : Panel->ControlList())
        if (c->getVisible() && c->getOwner() == Panel->getOwner() && BoundsOf(c).intersects(r)) list << c;
    return list;
}

namespace {
// Each component's own lines of a stored form, by name (lower case), in order.
QList<QPair<QString, QString>> OwnLines(const QString& Text) {
    QList<QPair<QString, QString>> out;
    // A stack of the objects not yet closed, the innermost last; a line goes to that one alone, so
    // a change in a child does not count as a change in its parent.
    QList<QPair<int, int>> open;  // indent and index into out
    for (const QStringView line : QStringView(Text).split(u'\n')) {
        int indent = 0;
        while (indent < line.size() && line[indent] == u' ') ++indent;
        const QStringView t = line.trimmed();
        if (t.startsWith(u"object ")) {
            // "object Button1: TButton" gives "button1".
            const QString name = t.mid(7).toString().section(u':', 0, 0).trimmed().toLower();
            out << qMakePair(name, QString());
            open << qMakePair(indent, static_cast<int>(out.size()) - 1);
            continue;
        }
        // Only an "end" at the indent of the innermost object closes it; one indented deeper, as
        // in a nested value, remains part of the object's own lines.
        if (!open.isEmpty() && indent == open.last().first && t == u"end") {
            open.removeLast();
            continue;
        }
        if (!open.isEmpty()) {
            QString& own = out[open.last().second].second;
            own += line;
            own += u'\n';
        }
    }
    return out;
}
}  // namespace

// Reports components that are new in After or whose own lines differ, in After's order. Components
// that are only in Before are not reported.
QStringList ChangedComponents(const QString& Before, const QString& After) {
    QHash<QString, QString> before;
    for (const auto& [name, lines] : OwnLines(Before)) before.insert(name, lines);
    QStringList changed;
    for (const auto& [name, lines] : OwnLines(After)) {
        const auto it = before.constFind(name);
        if (it == before.constEnd() || it.value() != lines) changed << name;
    }
    return changed;
}

QRect BoundsOf(const TControl* Control) {
    return QRect(Control->getLeft(), Control->getTop(), Control->getWidth(), Control->getHeight());
}

void SelectionFrames::Show(QWidget* Holder, const QList<TControl*>& All, const TControl* Primary) {
    QList<TControl*> Controls = All;
    // The primary gets no frame from here; these frames mark the other selected controls.
    Controls.removeAll(const_cast<TControl*>(Primary));
    if (Holder != FHolder) {
        FFrames.clear();  // the frames went with the holder before
        FHolder = Holder;
    }
    if (!Holder) return;
    // Frames are added as needed and reused: after a selection of five, one of two hides the
    // frames left over.
    while (FFrames.size() < Controls.size()) {
        auto* frame = new QFrame(Holder);
        frame->setObjectName(QStringLiteral("OtherSelectionFrame"));
        frame->setFrameShape(QFrame::Box);
        frame->setAttribute(Qt::WA_TransparentForMouseEvents);
        FFrames << QPointer<QFrame>(frame);
    }
    FFrames.removeIf([](const QPointer<QFrame>& f) { return !f; });
    for (int i = 0; i < FFrames.size(); ++i) {
        QFrame* frame = FFrames[i];
        if (i >= Controls.size()) {
            frame->hide();
            continue;
        }
        const TControl* c = Controls[i];
        // Going through screen coordinates places the frame correctly however deeply the control
        // is nested below Holder.
        const QPoint topLeft = Holder->mapFromGlobal(c->ClientToScreen(QPoint(0, 0)));
        frame->setStyleSheet(QStringLiteral("QFrame { border: 1px dashed #4080f0; background: transparent; }"));
        // Three pixels of margin on each side: a control of 100 by 20 gets a frame of 106 by 26.
        frame->setGeometry(QRect(topLeft - QPoint(3, 3), QSize(c->getWidth() + 6, c->getHeight() + 6)));
        frame->raise();
        frame->show();
    }
}

void SelectionFrames::Clear() {
    for (const QPointer<QFrame>& f : FFrames)
        if (f) f->hide();
}

}  // namespace studio

// ---- the main window's selection -------------------------------------------

namespace studio {

QList<TControl*> MainWindow::SelectedControls() const { return FSelection->Controls(); }

void MainWindow::SetSelection(const QList<TControl*>& Controls, TControl* Primary) {
    FSelection->Set(Controls, Primary);
    FSelected = FSelection->Primary();
    FInspectedOther = nullptr;
    UpdateSelectionFrame();
    // The inspector keeps its place when it shows the same kind of thing again.
    QScrollBar* bar = FInspector->verticalScrollBar();
    const int scroll = bar->value();
    // Compared before Inspect replaces the inspected component; afterwards both sides would be the
    // same object.
    const bool same =
        FInspector->Inspected() && FSelected && FInspector->Inspected()->metaObject() == FSelected->metaObject();
    FInspector->Inspect(FSelected, FDocument);
    // Has to follow Inspect, as it hides rows of the table that was just filled.
    ShowSharedProperties();
    if (same) bar->setValue(scroll);
}

void MainWindow::ToggleSelected(TControl* Control) {
    FSelection->Toggle(Control);
    // Passing the result through SetSelection brings the frames and the inspector up to date.
    SetSelection(FSelection->Controls(), FSelection->Primary());
}

void MainWindow::SelectAll() {
    TPackagePanel* panel = CurrentPanel();
    if (!panel) return;
    QList<TControl*> all;
    for (TControl* c : panel->ControlList())
        if (c->getOwner() == FDocument) all << c;
    SetSelection(all);
    Status(tr("%n elements selected", "", static_cast<int>(all.size())));
}

void MainWindow::UpdateSelectionFrames() { UpdateSelectionFrame(); }

void MainWindow::ShowSharedProperties() {
    const QList<TControl*> all = FSelection->Controls();
    // With a single control its own rows all stay visible.
    if (all.size() < 2 || !FSelected) return;
    const QMetaObject* mo = FSelected->metaObject();
    for (int i = 0; i < mo->propertyCount(); ++i) {
        const char* name = mo->property(i).name();
        const int row = FInspector->RowOf(QLatin1String(name));
        if (row < 0) continue;
        bool shared = true;
        // Shared means that each control has a property of this name; its type is not compared.
        for (TControl* c : all) shared = shared && c->metaObject()->indexOfProperty(name) >= 0;
        FInspector->setRowHidden(row, !shared);
    }
    // Names are each element's own.
    if (const int row = FInspector->RowOf(QStringLiteral("Name")); row >= 0) FInspector->setRowHidden(row, true);
}

QString MainWindow::SetPropertyOfSelection(TComponent* Component, const QString& Property, const QString& Text) {
    const QList<TControl*> all = FSelection->Controls();
    // An edit goes to the whole selection only when the primary was edited and at least two
    // controls are selected; a name must stay each element's own.
    if (all.size() < 2 || Component != FSelected || Property == QLatin1String("Name"))
        return SetProperty(Component, Property, Text);
    const QByteArray name = Property.toLatin1();
    for (TControl* c : all) {
        if (c->metaObject()->indexOfProperty(name.constData()) < 0) continue;
        QString refusal = ApplyProperty(c, Property, Text);
        if (!refusal.isEmpty()) {
            // The controls before the refusing one already have the new value, so that part is
            // committed before the error is returned.
            Commit(tr("Set %1").arg(Property));
            return refusal;
        }
    }
    Commit(tr("Set %1").arg(Property));
    return QString();
}

}  // namespace studio
