// The navigator: its ten buttons, which of them are enabled, and the engine call of each press.
#include "datacontrols/TarvelDBNavigator.h"

#include <QPointer>

#include "framework/app/Dialogs.h"

using brindle::TEngineState;

namespace {

struct ButtonInfo {
    const char* Caption;  // the default caption
    int Left;
    const char* Token;  // what the events are told, whatever the caption
};

// In button order; the navigation group (1-4) is followed by a 23-pixel gap.
constexpr ButtonInfo Buttons[TTarvelDBNavigator::ButtonCount] = {
    {"First", 2, "First"},  {"Prior", 63, "Prior"},    {"Next", 123, "Next"},     {"Last", 183, "Last"},
    {"Insert", 266, "Add"}, {"Edit", 326, "Edit"},     {"Delete", 386, "Delete"}, {"Query", 446, "Query"},
    {"Post", 506, "Post"},  {"Cancel", 566, "Cancel"},
};

}  // namespace

// ---------------------------------------------------------------- TNavBtn

TNavBtn::TNavBtn(TComponent* AOwner) : TBitBtn(AOwner) {
    SetBounds(getLeft(), 2, 60, 28);
    setNumGlyphs(2);
}

// ---------------------------------------------------------------- TTarvelDBNavigator

QString TTarvelDBNavigator::Token(TNavButton Button) {
    return QString::fromLatin1(Buttons[static_cast<size_t>(Button)].Token);
}

TTarvelDBNavigator::TTarvelDBNavigator(TComponent* AOwner) : TPanel(AOwner) {
    setCaption(QStringLiteral(" "));
    setColor(static_cast<TColor>(11859442));
    SetBounds(getLeft(), getTop(), 630, FixedHeight);
    setBevelInner(bvLowered);
    setBevelOuter(bvRaised);
    // The buttons have no owner: they are the navigator's parts, never stored as
    // components of the form (their captions and pictures are the navigator's properties).
    for (int i = 0; i < ButtonCount; ++i) {
        auto* button = new TNavBtn(nullptr);
        button->SetBounds(Buttons[i].Left, 2, 60, 28);
        button->setCaption(QString::fromLatin1(Buttons[i].Caption));
        button->SetParent(this);
        const auto which = static_cast<TNavButton>(i);
        button->OnClick.Code = [this, which](TObject*) { PressButton(which); };
        FButtons[static_cast<size_t>(i)] = button;
    }
}

TTarvelDBNavigator::~TTarvelDBNavigator() {
    // A navigator that goes leaves its data source's list at once.
    if (FDataSource) FDataSource->UnregisterControl(this);
    FDataSource = nullptr;
    for (TNavBtn*& button : FButtons) {
        button->OnClick.Clear();
        delete button;
        button = nullptr;
    }
}

void TTarvelDBNavigator::setDataSource(TTarvelDataSource* Value) {
    if (FDataSource) {
        FDataSource->RefreshNavigators();
        FDataSource->UnregisterControl(this);
    }
    FDataSource = Value;
    if (FDataSource) {
        FDataSource->RegisterControl(this);
        FDataSource->RefreshNavigators();
    }
}

void TTarvelDBNavigator::Notification(TComponent* AComponent, TOperation Operation) {
    TPanel::Notification(AComponent, Operation);
    // The data source is going away: no need to unregister.
    if (Operation == TOperation::opRemove && AComponent && AComponent == FDataSource) FDataSource = nullptr;
}

void TTarvelDBNavigator::Resize() {
    if (getHeight() != FixedHeight) {
        setHeight(FixedHeight);  // resizes again, at the fixed height
        return;
    }
    TPanel::Resize();
}

void TTarvelDBNavigator::Loaded() {
    TPanel::Loaded();
    // A stored height other than 31 was read without a resize: apply the rule now.
    if (getHeight() != FixedHeight) setHeight(FixedHeight);
}

void TTarvelDBNavigator::SetButtonsEnabled(const std::array<bool, ButtonCount>& Enabled) {
    for (int i = 0; i < ButtonCount; ++i) FButtons[static_cast<size_t>(i)]->setEnabled(Enabled[static_cast<size_t>(i)]);
}

std::array<bool, TTarvelDBNavigator::ButtonCount> TTarvelDBNavigator::ButtonsEnabled() const {
    std::array<bool, ButtonCount> out{};
    for (int i = 0; i < ButtonCount; ++i) out[static_cast<size_t>(i)] = FButtons[static_cast<size_t>(i)]->getEnabled();
    return out;
}

brindle::IFileDataSet* TTarvelDBNavigator::BoundEngine() const {
    if (!FDataSource || !FDataSource->getDataSet()) return nullptr;
    return FDataSource->getDataSet()->Engine();
}

void TTarvelDBNavigator::PressButton(TNavButton Which) {
    // Without a data source and a dataset a click does nothing at all.
    if (!BoundEngine()) return;
    // The handlers may destroy the navigator or take its data source away.
    QPointer<TTarvelDBNavigator> self(this);
    QPointer<TTarvelDataSource> source(FDataSource);
    TNavBtn* button = Button(Which);
    const QString token = Token(Which);
    auto before = [&] { OnBeforeNavBtnClick(button, token); };
    auto after = [&] {
        if (self) OnAfterNavBtnClick(button, token);
    };
    // The engine of the data source as it is now; none when a handler took it away.
    auto engine = [&]() -> brindle::IFileDataSet* {
        if (!self || !source || !source->getDataSet()) return nullptr;
        return source->getDataSet()->Engine();
    };
    auto move = [&](TTarvelDataSource::TGridMove Direction, void (brindle::IFileDataSet::*Op)()) {
        source->PrepareGridsForMove(Direction);
        before();
        // A move that fails leaves the dataset on its record, and the controls with it.
        if (brindle::IFileDataSet* e = engine()) source->GuardedMove([&] { (e->*Op)(); });
        after();
        if (source) source->RefreshNavigators();
    };

    switch (Which) {
    case nbFirst: move(TTarvelDataSource::TGridMove::First, &brindle::IFileDataSet::First); break;
    case nbPrior: move(TTarvelDataSource::TGridMove::Prior, &brindle::IFileDataSet::Prior); break;
    case nbNext: move(TTarvelDataSource::TGridMove::Next, &brindle::IFileDataSet::Next); break;
    case nbLast: move(TTarvelDataSource::TGridMove::Last, &brindle::IFileDataSet::Last); break;
    case nbAdd:
        before();
        if (brindle::IFileDataSet* e = engine()) e->Append();
        after();
        break;
    case nbEdit:
        before();
        if (brindle::IFileDataSet* e = engine()) e->Edit();
        after();
        break;
    case nbDelete: {
        before();
        // Without the confirmation the button deletes at once.
        const bool confirmed =
            self && (!FConfirmDelete || fw::MessageDlg(QStringLiteral("確定要刪除資料??"), mtConfirmation,
                                                       TMsgDlgButtons(mbYes | mbNo)) == mrYes);
        if (confirmed)
            if (brindle::IFileDataSet* e = engine()) e->Delete();
        after();
        // The dataset is on a neighbour of the deleted record now: the grids' focus goes there.
        if (confirmed && self && source) source->FollowCurrentRecord();
        break;
    }
    case nbQuery:
        // No engine call: the button is a hook for the host application. The
        // host may move the dataset (a search): the grids' focus, the edits and
        // the labels follow the record it moved to.
        // A search that fails (a lost server connection) leaves the dataset on its record.
        source->GuardedMove(before);
        after();
        if (self && source) source->FollowCurrentRecord();
        break;
    case nbSave:
        source->PrepareGridsForPost();
        before();
        if (brindle::IFileDataSet* e = engine(); e && !e->Post()) {
            // Refused (a new record without its key): the user is told why.
            fw::Dialogs().ShowError(e->GetLastError());
        }
        after();
        if (self && source) source->FollowCurrentRecord();
        break;
    case nbCancel:
        before();
        if (brindle::IFileDataSet* e = engine()) e->Cancel();
        after();
        if (self && source) source->FollowCurrentRecord();
        break;
    }
}

void TTarvelDBNavigator::ShowState(brindle::IFileDataSet* Engine, TStateRefresh Part) {
    if (Part != TStateRefresh::Buttons) return;
    // The state is read afresh for each test; a state none of them names
    // (such as "Cancel") leaves the buttons as they are.
    std::array<bool, ButtonCount> on = ButtonsEnabled();
    auto set = [&on](std::initializer_list<TNavButton> Buttons, bool Value) {
        for (TNavButton b : Buttons) on[static_cast<size_t>(b)] = Value;
    };
    const auto all = {nbFirst, nbPrior, nbNext, nbLast, nbAdd, nbEdit, nbDelete, nbQuery, nbSave, nbCancel};
    if (Engine->State() == TEngineState::InActive) set(all, false);
    if (Engine->State() == TEngineState::Browse) {
        set(all, true);
        set({nbSave, nbCancel}, false);
        if (Engine->GetDataReadOnly()) {
            // A read-only dataset keeps navigation and Query.
            set({nbAdd, nbEdit, nbDelete}, false);
        } else if (Engine->IsFirstRecord()) {
            set({nbFirst}, false);
        } else if (Engine->IsLastRecord()) {
            set({nbLast}, false);
        }
    }
    if (Engine->State() == TEngineState::Insert) {
        set(all, false);
        set({nbSave, nbCancel}, true);
    }
    if (Engine->State() == TEngineState::Edit) {
        set(all, false);
        set({nbSave, nbCancel}, true);
    }
    SetButtonsEnabled(on);
}
