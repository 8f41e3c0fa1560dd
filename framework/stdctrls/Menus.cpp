// Popup menus and their items, shown as a QMenu on a control's right click.
#include "framework/stdctrls/Menus.h"

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QMenu>
#include <algorithm>

#include "framework/controls/Controls.h"
#include "framework/core/Filer.h"

namespace fw {

// Keeps a tree of menu items that is independent of Qt widgets and builds a throwaway QMenu from
// it each time a popup is shown. A right click enters through the installed handler, which records
// the clicked control and calls Popup; that runs OnPopup, lets Fill copy the visible items into
// actions, and returns while the menu is still open. A chosen action leads back to its item's
// Click. Parent items hold raw pointers to their sub-items yet delete them, so linking and
// unlinking must go through Insert and Remove, which keep the list and the child's FParent in
// step.
QString ShortCutToText(int ShortCut) {
    if (ShortCut == 0) return {};
    const int vk = ShortCut & 0xFF;
    int key = 0;
    // For letters, digits and space the virtual key code equals the Qt key code, so it passes
    // through unchanged.
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9') || vk == VK_SPACE)
        key = vk;
    else if (vk >= VK_F1 && vk <= VK_F12)
        key = Qt::Key_F1 + (vk - VK_F1);
    else {
        switch (vk) {
        case VK_BACK: key = Qt::Key_Backspace; break;
        case VK_TAB: key = Qt::Key_Tab; break;
        case VK_RETURN: key = Qt::Key_Return; break;
        case VK_ESCAPE: key = Qt::Key_Escape; break;
        case VK_PRIOR: key = Qt::Key_PageUp; break;
        case VK_NEXT: key = Qt::Key_PageDown; break;
        case VK_END: key = Qt::Key_End; break;
        case VK_HOME: key = Qt::Key_Home; break;
        case VK_LEFT: key = Qt::Key_Left; break;
        case VK_UP: key = Qt::Key_Up; break;
        case VK_RIGHT: key = Qt::Key_Right; break;
        case VK_DOWN: key = Qt::Key_Down; break;
        case VK_INSERT: key = Qt::Key_Insert; break;
        case VK_DELETE: key = Qt::Key_Delete; break;
        default: return {};
        }
    }
    // Worked example: 0x8073 has low byte 0x73, which is VK_F4, so key is Qt::Key_F1 + 3; bit
    // 0x8000 adds Alt, and the result is "Alt+F4".
    int modifiers = 0;
    if (ShortCut & 0x2000) modifiers |= Qt::SHIFT;
    if (ShortCut & 0x4000) modifiers |= Qt::CTRL;
    if (ShortCut & 0x8000) modifiers |= Qt::ALT;
    return QKeySequence(key | modifiers).toString(QKeySequence::PortableText);
}

void InstallPopupMenuHandler() {
    SetPopupMenuHandler([](TComponent* Menu, TControl* Sender, const QPoint& ScreenPos) {
        auto* popup = qobject_cast<TPopupMenu*>(Menu);
        // Returning false tells the caller that no menu was shown; a null Menu ends here too,
        // because qobject_cast passes null through.
        if (!popup || !popup->getAutoPopup()) return false;
        // Must come before Popup, which registers for this component's destruction and then runs
        // OnPopup, where the handler may ask for PopupComponent.
        popup->SetPopupComponent(Sender);
        popup->Popup(ScreenPos.x(), ScreenPos.y());
        return true;
    });
}

}  // namespace fw

// ---- TMenuItem ---------------------------------------------------------------

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

TMenuItem::~TMenuItem() {
    BeginDestroy();
    while (!FItems.empty()) delete FItems.back();  // each takes itself out
    // Unlinking here is what shrinks the parent's list, so the deleting loops in the parent's
    // destructor and in Clear come to an end.
    if (FParent) FParent->Remove(this);
}

TMenuItem* TMenuItem::Items(int Index) const {
    if (Index < 0 || Index >= Count())
        throw fw::ERangeError(QStringLiteral("Menu index out of bounds (%1)").arg(Index));
    return FItems[static_cast<size_t>(Index)];
}

int TMenuItem::IndexOf(const TMenuItem* Item) const {
    auto it = std::find(FItems.begin(), FItems.end(), Item);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

void TMenuItem::Add(TMenuItem* Item) { Insert(Count(), Item); }

void TMenuItem::Insert(int Index, TMenuItem* Item) {
    if (!Item) throw fw::EComponentError(QStringLiteral("Cannot insert a null menu item"));
    // Walks from this item up to the root, so both the item itself and its ancestors are refused.
    // A cycle would make GetParentMenu loop forever and Fill recurse without end.
    for (const TMenuItem* p = this; p; p = p->FParent)
        if (p == Item) throw fw::EComponentError(QStringLiteral("A menu item cannot hold itself"));
    if (Index < 0 || Index > Count()) throw fw::ERangeError(QStringLiteral("Menu index out of bounds (%1)").arg(Index));
    if (Item->FParent) Item->FParent->Remove(Item);
    FItems.insert(FItems.begin() + Index, Item);
    Item->FParent = this;
}

void TMenuItem::Remove(TMenuItem* Item) {
    auto it = std::find(FItems.begin(), FItems.end(), Item);
    // An item that is not in this list is left alone, so its link to another parent survives.
    if (it == FItems.end()) return;
    FItems.erase(it);
    Item->FParent = nullptr;
}

// Items raises on a bad index before anything is deleted; the destructor then takes the item out
// of the list.
void TMenuItem::Delete(int Index) { delete Items(Index); }

void TMenuItem::Clear() {
    while (!FItems.empty()) delete FItems.back();
}

// Only a menu's root item has FMenu set, so the search climbs to the top first. Items in a tree
// that hangs in no menu get null.
TMenu* TMenuItem::GetParentMenu() const {
    const TMenuItem* root = this;
    while (root->FParent) root = root->FParent;
    return root->FMenu;
}

// Siblings are cleared through the field, not the setter. The group is read at this moment only:
// changing RadioItem or GroupIndex afterwards unchecks nothing.
void TMenuItem::setChecked(bool Value) {
    FChecked = Value;
    if (!Value || !FRadioItem || !FParent) return;
    for (TMenuItem* sibling : FParent->FItems)
        if (sibling != this && sibling->FRadioItem && sibling->FGroupIndex == FGroupIndex) sibling->FChecked = false;
}

void TMenuItem::Click() { OnClick(this); }

TComponent* TMenuItem::GetParentComponent() const {
    if (!FParent) return nullptr;
    // The root item is internal to the menu, so a top-level item names the menu itself as its
    // parent.
    if (FParent->FMenu) return FParent->FMenu;
    return FParent;
}

// The counterpart of GetParentComponent: a menu stands for its root item, and null detaches the
// item without destroying it.
void TMenuItem::SetParentComponent(TComponent* Value) {
    if (auto* item = qobject_cast<TMenuItem*>(Value)) {
        item->Add(this);
    } else if (auto* menu = qobject_cast<TMenu*>(Value)) {
        menu->Items()->Add(this);
    } else if (Value) {
        throw fw::EComponentError(
            QStringLiteral("A menu item belongs in a menu, not in %1").arg(QString::fromLatin1(Value->ClassName())));
    } else if (FParent) {
        FParent->Remove(this);
    }
}

void TMenuItem::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) const {
    // Sub-items with a different owner than Root are passed over.
    for (TMenuItem* item : FItems)
        if (item->getOwner() == Root) Proc(item);
}

// ---- TMenu / TPopupMenu ------------------------------------------------------

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), FItems(std::make_unique<TMenuItem>()) { FItems->FMenu = this; }

// Deleting the root item deletes the whole tree below it, even though the items may have another
// owner.
TMenu::~TMenu() {
    BeginDestroy();
    FItems.reset();
}

void TMenu::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) const {
    FItems->GetChildren(Proc, Root);
}

void TMenu::DefineProperties(fw::TFiler& Filer) {
    TComponent::DefineProperties(Filer);
    Filer.DefineProperty(
        QStringLiteral("Left"), [this](const QVariant& V) { FDesignLeft = V.toInt(); },
        [this] { return QVariant(static_cast<qlonglong>(FDesignLeft)); }, FDesignLeft != 0);
    Filer.DefineProperty(
        QStringLiteral("Top"), [this](const QVariant& V) { FDesignTop = V.toInt(); },
        [this] { return QVariant(static_cast<qlonglong>(FDesignTop)); }, FDesignTop != 0);
}

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {}

// FShown is null once Qt has deleted the closed menu, and deleting null does nothing.
TPopupMenu::~TPopupMenu() { delete FShown.data(); }

QMenu* TPopupMenu::MenuWidget() const { return FShown.data(); }

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
    TMenu::Notification(AComponent, Operation);
    // Keeps PopupComponent from dangling; it relies on the FreeNotification call made in Popup.
    if (Operation == TOperation::opRemove && AComponent == FPopupComponent) FPopupComponent = nullptr;
}

namespace {

void Fill(QMenu* Menu, const TMenuItem* Parent) {
    QActionGroup* group = nullptr;
    int groupIndex = -1;
    for (int i = 0; i < Parent->Count(); ++i) {
        TMenuItem* item = Parent->Items(i);
        if (!item->getVisible()) continue;
        if (item->IsLine()) {
            Menu->addSeparator();
            continue;
        }
        if (item->Count() > 0) {
            // An item with sub-items passes on only its caption, enabled state and children; no
            // Click is connected for it.
            QMenu* sub = Menu->addMenu(item->getCaption());
            sub->setEnabled(item->getEnabled());
            Fill(sub, item);
            continue;
        }
        QAction* action = Menu->addAction(item->getCaption());
        action->setEnabled(item->getEnabled());
        // The check mark is a snapshot: a click does not write the action's state back to the
        // item, and the next Popup reads the item afresh.
        action->setCheckable(item->getChecked() || item->getRadioItem());
        action->setChecked(item->getChecked());
        if (item->getRadioItem()) {
            // A new exclusive group starts when the index differs from that of the previous radio
            // item: indexes 1, 1, 2 give two groups. Separators and plain items in between do not
            // end a group.
            if (!group || groupIndex != item->getGroupIndex()) {
                group = new QActionGroup(Menu);
                groupIndex = item->getGroupIndex();
            }
            group->addAction(action);
        }
        if (item->getDefault()) {
            QFont f = action->font();
            f.setBold(true);
            action->setFont(f);
        }
        action->setShortcut(QKeySequence(fw::ShortCutToText(item->getShortCut())));
        action->setStatusTip(item->getHint());
        // The item may be destroyed while the menu is open; the guarded pointer then turns null
        // and the choice is ignored.
        QPointer<TMenuItem> target(item);
        QObject::connect(action, &QAction::triggered, action, [target] {
            if (target) fw::CallGuarded([&] { target->Click(); });
        });
    }
}

}  // namespace

void TPopupMenu::Popup(int X, int Y) {
    if (FPopupComponent) FreeNotification(FPopupComponent);
    // Runs before Fill, so items the handler adds, hides or checks already appear in this showing.
    OnPopup(this);
    delete FShown.data();
    auto* menu = new QMenu();
    // Qt deletes the menu after it closes, which also resets FShown, so MenuWidget returns null
    // again.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    Fill(menu, Items());
    FShown = menu;
    menu->popup(QPoint(X, Y));
}
