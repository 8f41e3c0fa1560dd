#pragma once
// The elements selected in the studio's document. The primary one (the last one
// clicked) is the one the inspector shows; moves, deletes, copies and
// alignments take them all. The selection holds weak references: an element
// that goes away leaves it by itself.

#include <QList>
#include <QPointer>
#include <QRect>
#include <QStringList>

class QFrame;
class QWidget;
class TControl;
class TPackagePanel;

namespace studio {

// The dashed frames around the selected controls, children of the view's holder.
class SelectionFrames {
public:
    // Frames each of Controls but the primary one (the view frames that one)
    // inside Holder, the document's holder widget.
    void Show(QWidget* Holder, const QList<TControl*>& Controls, const TControl* Primary);
    void Clear();

private:
    QList<QPointer<QFrame>> FFrames;
    QPointer<QWidget> FHolder;
};

class Selection {
public:
    // The live selected controls, in the order they were selected.
    QList<TControl*> Controls() const;
    TControl* Primary() const { return FPrimary; }
    int Count() const { return static_cast<int>(Controls().size()); }
    bool Contains(const TControl* Control) const;
    // Replaces the selection; Primary defaults to the last one.
    void Set(const QList<TControl*>& Controls, TControl* Primary = nullptr);
    // Adds Control, or takes it out when it is selected already.
    void Toggle(TControl* Control);
    void Clear() { Set({}); }
    SelectionFrames& Frames() { return FFrames; }

private:
    SelectionFrames FFrames;
    QList<QPointer<TControl>> FItems;
    QPointer<TControl> FPrimary;
};

// Whether Control is an element of a package panel: a control whose parent is one.
bool IsElement(const TControl* Control);
// The selected elements that move and are arranged together: the elements among
// Controls, without those that lie inside another one of them.
QList<TControl*> MovableElements(const QList<TControl*>& Controls);
// The elements of Panel whose bounds meet Rect (the panel's client coordinates),
// bottom first.
QList<TControl*> ElementsIn(TPackagePanel* Panel, const QRect& Rect);
// The components whose own lines (their blocks without their children's
// blocks) differ between two stored forms, or that only After has; in After's order.
QStringList ChangedComponents(const QString& Before, const QString& After);
// A control's bounds in its parent's coordinates.
QRect BoundsOf(const TControl* Control);

}  // namespace studio
