// Tab order and focus among windowed controls, and the layout of aligned children.
#include <algorithm>

#include "framework/controls/Controls.h"

int TWinControl::getTabOrder() const {
    if (!Parent()) return FTabOrder;
    const auto& list = Parent()->FTabList;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::setTabOrder(int Value) {
    if (!Parent() || IsReading() || IsLoading()) {
        FTabOrder = Value;
        return;
    }
    auto& list = Parent()->FTabList;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    const int at = std::clamp(Value, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + at, this);
}

void TWinControl::FixupTabList() {
    // Stored tab orders are applied once all siblings exist.
    std::stable_sort(FTabList.begin(), FTabList.end(), [](const TWinControl* a, const TWinControl* b) {
        const unsigned ka = static_cast<unsigned>(a->FTabOrder), kb = static_cast<unsigned>(b->FTabOrder);
        return ka < kb;  // -1 sorts last
    });
    for (TWinControl* c : FTabList) c->FTabOrder = -1;
}

void TWinControl::setTabStop(bool Value) {
    if (FTabStop == Value) return;
    FTabStop = Value;
    ApplyTabStop();
}

void TWinControl::ApplyTabStop() {
    if (!FHandle) return;
    if (FTabStop)
        FHandle->setFocusPolicy(FNaturalFocusPolicy == Qt::NoFocus ? Qt::StrongFocus : FNaturalFocusPolicy);
    else
        FHandle->setFocusPolicy(FNaturalFocusPolicy == Qt::NoFocus ? Qt::NoFocus : Qt::ClickFocus);
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) const {
    for (TWinControl* c : FTabList) {
        List.push_back(c);
        c->GetTabOrderList(List);
    }
}

bool TWinControl::SelectNext(TWinControl* Current, bool GoForward, bool CheckTabStop) {
    std::vector<TWinControl*> list;
    GetTabOrderList(list);
    if (list.empty()) return false;
    const int n = static_cast<int>(list.size());
    auto it = std::find(list.begin(), list.end(), Current);
    int start = it == list.end() ? (GoForward ? -1 : n) : static_cast<int>(it - list.begin());
    for (int step = 1; step <= n; ++step) {
        const int i = ((start + (GoForward ? step : -step)) % n + n) % n;
        TWinControl* c = list[static_cast<size_t>(i)];
        if (c == Current) break;
        if ((!CheckTabStop || c->getTabStop()) && c->CanFocus()) {
            c->SetFocus();
            return true;
        }
    }
    return false;
}

TWinControl* TWinControl::TopLevelControl() {
    TWinControl* c = this;
    while (c->Parent()) c = c->Parent();
    return c;
}

bool TWinControl::CanFocus() const {
    for (const TControl* c = this; c; c = c->Parent())
        if (!c->getVisible() || !c->getEnabled()) return false;
    return true;
}

void TWinControl::SetFocus() {
    if (!CanFocus()) throw fw::Exception(QStringLiteral("Cannot focus a disabled or invisible window"));
    Handle()->setFocus(Qt::OtherFocusReason);
}

bool TWinControl::Focused() const { return FHandle && FHandle->hasFocus(); }

void TWinControl::AlignControls() {
    if (FAligning || IsReading() || IsLoading() || IsDestroying()) return;
    std::vector<TControl*> aligned;
    for (TControl* c : FControls)
        if (c->getAlign() != alNone && c->getVisible()) aligned.push_back(c);
    if (aligned.empty()) return;
    FAligning = true;
    struct Reset {
        bool& Flag;
        ~Reset() { Flag = false; }
    } reset{FAligning};
    TRect r = ClientRect();
    auto pick = [&](TAlign a, auto less) {
        std::vector<TControl*> list;
        for (TControl* c : aligned)
            if (c->getAlign() == a) list.push_back(c);
        std::stable_sort(list.begin(), list.end(), less);
        return list;
    };
    for (TControl* c : pick(alTop, [](TControl*a, TControl*b) { return a->getTop() < b->getTop(); })) {
        c->SetBounds(r.Left, r.Top, r.Width(), c->getHeight());
        r.Top += c->getHeight();
    }
    for (TControl* c : pick(alBottom, [](TControl*a, TControl*b) { return a->getTop() > b->getTop(); })) {
        c->SetBounds(r.Left, r.Bottom - c->getHeight(), r.Width(), c->getHeight());
        r.Bottom -= c->getHeight();
    }
    for (TControl* c : pick(alLeft, [](TControl*a, TControl*b) { return a->getLeft() < b->getLeft(); })) {
        c->SetBounds(r.Left, r.Top, c->getWidth(), std::max(0, r.Height()));
        r.Left += c->getWidth();
    }
    for (TControl* c : pick(alRight, [](TControl*a, TControl*b) { return a->getLeft() > b->getLeft(); })) {
        c->SetBounds(r.Right - c->getWidth(), r.Top, c->getWidth(), std::max(0, r.Height()));
        r.Right -= c->getWidth();
    }
    for (TControl* c : pick(alClient, [](TControl*, TControl*) { return false; }))
        c->SetBounds(r.Left, r.Top, std::max(0, r.Width()), std::max(0, r.Height()));
}
