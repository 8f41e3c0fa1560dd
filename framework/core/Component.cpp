// Components: owners, names, ownership, free notifications and destruction.
#include "framework/core/Component.h"

#include <algorithm>

#include "framework/core/Filer.h"

void TPersistent::Assign(TPersistent* Source) {
    const QString from = Source ? QString::fromLatin1(Source->metaObject()->className()) : QStringLiteral("nil");
    throw fw::EConvertError(
        QStringLiteral("Cannot assign a %1 to a %2").arg(from, QString::fromLatin1(metaObject()->className())));
}

void TPersistent::DefineProperties(fw::TFiler&) {}

namespace fw {
bool IsValidIdent(const QString& Name) {
    if (Name.isEmpty()) return false;
    auto alpha = [](QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_'; };
    if (!alpha(Name[0])) return false;
    return std::all_of(Name.begin() + 1, Name.end(), [&](QChar c) { return alpha(c) || (c >= u'0' && c <= u'9'); });
}

NameKey::NameKey(const QString& AName) : Name(&AName), Folded(14695981039346656037ull) {
    for (QChar c : AName) {  // FNV-1a
        Folded ^= c.toCaseFolded().unicode();
        Folded *= 1099511628211ull;
    }
}
}  // namespace fw

TComponent::TComponent(TComponent* AOwner) {
    if (!AOwner) return;
    try {
        AOwner->InsertComponent(this);  // leaves the owner again when a listener raises
    } catch (...) {
        // No destructor runs for this component: nobody may keep it for a free notification.
        for (TComponent* c : FFreeNotifies) {
            auto& theirs = c->FFreeNotifies;
            theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
        }
        throw;
    }
}

TComponent::~TComponent() {
    BeginDestroy();
    // RemoveComponent takes the component out even when a listener raises; the
    // error cannot stop a destruction.
    try {
        if (FOwner) FOwner->RemoveComponent(this);
    } catch (...) {}
}

void TComponent::BeginDestroy() {
    if (FState & fw::csDestroying) return;
    FState |= fw::csDestroying;
    // Tell every component that asked to be told, then forget them.
    auto notifies = std::move(FFreeNotifies);
    FFreeNotifies.clear();
    for (TComponent* c : notifies) {
        auto& theirs = c->FFreeNotifies;
        theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
        // Every one of them must hear of it: one that raises stops neither the others nor the destruction.
        try {
            c->Notification(this, TOperation::opRemove);
        } catch (...) {}
    }
    DestroyComponents();
}

TComponent* TComponent::Components(int Index) const {
    if (Index < 0 || Index >= ComponentCount())
        throw fw::ERangeError(QStringLiteral("Component index out of bounds (%1)").arg(Index));
    return FComponents[static_cast<size_t>(Index)];
}

int TComponent::ComponentIndex() const {
    if (!FOwner) return -1;
    const auto& list = FOwner->FComponents;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

TComponent* TComponent::FindComponent(const QString& AName) const {
    if (AName.isEmpty()) return nullptr;
    return FNameIndex.value(fw::NameKey(AName), nullptr);
}

void TComponent::ValidateRename(TComponent* AComponent, const QString& CurName, const QString& NewName) const {
    if (NewName.isEmpty() || CurName.compare(NewName, Qt::CaseInsensitive) == 0) return;
    TComponent* found = FindComponent(NewName);
    if (found && found != AComponent)
        throw fw::EComponentError(QStringLiteral("A component named %1 already exists").arg(NewName));
}

void TComponent::setName(const QString& NewName) {
    if (FName == NewName) return;
    if (!NewName.isEmpty() && !fw::IsValidIdent(NewName))
        throw fw::EComponentError(QStringLiteral("'%1' is not a valid component name").arg(NewName));
    if (FOwner) FOwner->ValidateRename(this, FName, NewName);
    if (FOwner && !FName.isEmpty()) FOwner->FNameIndex.remove(fw::NameKey(FName));
    FName = NewName;
    if (FOwner && !FName.isEmpty()) FOwner->FNameIndex.insert(fw::NameKey(FName), this);
    Q_ASSERT(!FOwner || FOwner->FNameIndex.size() <= static_cast<qsizetype>(FOwner->FComponents.size()));
}

namespace {
// Drops C from List, looking from the newest end (where a component that goes
// while a form is built or closed is).
void DropFrom(std::vector<TComponent*>& List, TComponent* C) {
    auto it = std::find(List.rbegin(), List.rend(), C);
    if (it != List.rend()) List.erase(std::next(it).base());
}
}  // namespace

void TComponent::Insert(TComponent* AComponent) {
    Q_ASSERT(!AComponent->FOwner);
    FComponents.push_back(AComponent);
    AComponent->FOwner = this;
    if (!AComponent->FName.isEmpty()) FNameIndex.insert(fw::NameKey(AComponent->FName), AComponent);
    // The index holds the named owned components only, each under its own name.
    Q_ASSERT(FNameIndex.size() <= static_cast<qsizetype>(FComponents.size()));
    Q_ASSERT(AComponent->FName.isEmpty() || FNameIndex.value(fw::NameKey(AComponent->FName)) == AComponent);
    if (AComponent->IsNotificationListener()) {
        FListeners.push_back(AComponent);
        AComponent->FInOwnerListeners = true;
    }
    if (AComponent->HearsInsertions()) {
        FInsertListeners.push_back(AComponent);
        AComponent->FInOwnerInsertListeners = true;
    }
    if (FComponents.size() == 1 && FOwner) FOwner->UpdateListener(this);  // now passes broadcasts on
}

void TComponent::Remove(TComponent* AComponent) {
    Q_ASSERT(AComponent->FOwner == this);
    auto it = std::find(FComponents.rbegin(), FComponents.rend(), AComponent);
    Q_ASSERT(it != FComponents.rend());
    if (it != FComponents.rend()) FComponents.erase(std::next(it).base());
    if (AComponent->FInOwnerListeners) {
        DropFrom(FListeners, AComponent);
        AComponent->FInOwnerListeners = false;
    }
    if (AComponent->FInOwnerInsertListeners) {
        DropFrom(FInsertListeners, AComponent);
        AComponent->FInOwnerInsertListeners = false;
    }
    if (!AComponent->FName.isEmpty() && !FNameIndex.isEmpty()) {
        // remove(key), not erase(iterator): erase looks for the next entry, which
        // in a hash being emptied makes destroying a large form quadratic.
        const fw::NameKey key(AComponent->FName);
        if (FNameIndex.value(key) == AComponent) FNameIndex.remove(key);
    }
    Q_ASSERT(FNameIndex.size() <= static_cast<qsizetype>(FComponents.size()));
    AComponent->FOwner = nullptr;
    if (FComponents.empty() && FOwner && !(FState & fw::csDestroying)) FOwner->UpdateListener(this);
}

void TComponent::UpdateListener(TComponent* AComponent) {
    // Keeps List (whose members have InList set) in ownership order.
    auto update = [&](std::vector<TComponent*>& List, bool TComponent::*InList, bool Wanted) {
        if (Wanted == AComponent->*InList) return;
        AComponent->*InList = Wanted;
        if (!Wanted) {
            DropFrom(List, AComponent);
            return;
        }
        size_t position = 0;
        for (TComponent* c : FComponents) {
            if (c == AComponent) break;
            if (c->*InList) ++position;
        }
        List.insert(List.begin() + static_cast<std::ptrdiff_t>(position), AComponent);
    };
    update(FListeners, &TComponent::FInOwnerListeners, AComponent->IsNotificationListener());
    update(FInsertListeners, &TComponent::FInOwnerInsertListeners, AComponent->HearsInsertions());
}

void TComponent::SetNotificationListener(bool Value) {
    FListener = Value;
    if (FOwner) FOwner->UpdateListener(this);
}

void TComponent::SetInsertNotifications(bool Value) {
    FInsertNotices = Value;
    if (FOwner) FOwner->UpdateListener(this);
}

void TComponent::InsertComponent(TComponent* AComponent) {
    if (!AComponent) return;
    if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
    ValidateRename(AComponent, QString(), AComponent->FName);
    Insert(AComponent);
    if (FState & fw::csDesigning) AComponent->SetDesigning(true);
    try {
        Notification(AComponent, TOperation::opInsert);
    } catch (...) {
        // A listener refused the newcomer: it leaves again, so that the owner
        // holds no component whose construction (or insertion) failed.
        try {
            Notification(AComponent, TOperation::opRemove);
        } catch (...) {
            // The first error is the one to report.
        }
        if (AComponent->FOwner == this) Remove(AComponent);
        throw;
    }
}

void TComponent::RemoveComponent(TComponent* AComponent) {
    if (!AComponent || AComponent->FOwner != this) return;
    // While the owner itself is being destroyed nobody needs to hear of it:
    // this keeps closing a large form linear.
    if (!(FState & fw::csDestroying)) {
        try {
            Notification(AComponent, TOperation::opRemove);
        } catch (...) {
            // Out it goes all the same: a listener's error leaves no dangling entry.
            if (AComponent->FOwner == this) Remove(AComponent);
            throw;
        }
    }
    if (AComponent->FOwner == this) Remove(AComponent);
}

void TComponent::ReserveComponents(int Count) {
    if (Count <= 0) return;
    FComponents.reserve(FComponents.size() + static_cast<size_t>(Count));
    FNameIndex.reserve(FNameIndex.size() + Count);
}

void TComponent::DestroyComponents() {
    if (FState & fw::csDestroying) {
        // Nobody looks this component's names up or broadcasts through it any
        // more: drop the index and the listeners at once, not one by one.
        FNameIndex.clear();
        FListeners.clear();
        FInsertListeners.clear();
    }
    // A large form outgrows the caches: fetch the components a few turns ahead
    // (the object first, then its Qt private part and its name) so that
    // destroying one does not wait on memory.
    constexpr size_t objectsAhead = 16, partsAhead = 8;
    while (!FComponents.empty()) {
        const size_t n = FComponents.size();
        if (n > objectsAhead) {
            const char* object = reinterpret_cast<const char*>(FComponents[n - 1 - objectsAhead]);
            __builtin_prefetch(object);
            __builtin_prefetch(object + 64);
        }
        if (n > partsAhead) {
            const TComponent* next = FComponents[n - 1 - partsAhead];
            __builtin_prefetch(next->d_ptr.data());
            __builtin_prefetch(next->FName.constData());
        }
        TComponent* last = FComponents.back();
        Remove(last);
        delete last;
    }
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
    if (Operation == TOperation::opRemove && AComponent) RemoveFreeNotification(AComponent);
    // Last first; the list may shrink while handlers run. Components that keep
    // the base Notification and own nothing would do nothing with it.
    const std::vector<TComponent*>& listeners = Operation == TOperation::opInsert ? FInsertListeners : FListeners;
    for (size_t i = listeners.size(); i-- > 0;) {
        if (i >= listeners.size()) continue;
        listeners[i]->Notification(AComponent, Operation);
    }
}

void TComponent::FreeNotification(TComponent* AComponent) {
    if (!AComponent || AComponent == this) return;
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end())
        FFreeNotifies.push_back(AComponent);
    auto& theirs = AComponent->FFreeNotifies;
    if (std::find(theirs.begin(), theirs.end(), this) == theirs.end()) theirs.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
    if (!AComponent) return;
    FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent), FFreeNotifies.end());
    auto& theirs = AComponent->FFreeNotifies;
    theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
}

void TComponent::SetDesigning(bool Value, bool SetChildren) {
    SetState(fw::csDesigning, Value);
    if (SetChildren)
        for (TComponent* c : FComponents) c->SetDesigning(Value, true);
}

void TComponent::SetState(fw::ComponentStateFlag Flag, bool On) {
    if (On)
        FState |= Flag;
    else
        FState &= static_cast<fw::TComponentState>(~Flag);
}

void TComponent::Loaded() { SetState(fw::csLoading, false); }

void TComponent::SetParentComponent(TComponent*) {}

void TComponent::GetChildren(const std::function<void(TComponent*)>&, TComponent*) const {}

const char* TComponent::ClassParentName() const {
    const QMetaObject* parent = metaObject()->superClass();
    return parent ? parent->className() : "";
}
