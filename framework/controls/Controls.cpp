// Controls: parents, bounds, visibility, mouse and keys, and the unhandled-error handler.
#include "framework/controls/Controls.h"

#include <QApplication>
#include <QCursor>
#include <algorithm>
#include <mutex>
#include <optional>

#include "framework/controls/ControlsInternal_p.h"
#include "framework/controls/WidgetHost_p.h"

namespace fw {

namespace {
PopupMenuHandler& PopupHandler() {
    static PopupMenuHandler handler;
    return handler;
}
std::function<void(const std::exception&)>& ExceptionHandler() {
    static std::function<void(const std::exception&)> handler;
    return handler;
}
QPoint& LastMousePos() {
    static QPoint pos;
    return pos;
}
}  // namespace

// Shown top-level windowed controls, for finding the control under a screen point.
std::vector<TWinControl*>& TopLevels() {
    static std::vector<TWinControl*> list;
    return list;
}

std::optional<Qt::CursorShape> QtCursorShape(TCursor Cursor) {
    switch (Cursor) {
    case crDefault: return std::nullopt;
    case crNone: return Qt::BlankCursor;
    case crArrow: return Qt::ArrowCursor;
    case crCross: return Qt::CrossCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crSize:
    case crSizeAll: return Qt::SizeAllCursor;
    case crSizeNESW: return Qt::SizeBDiagCursor;
    case crSizeNS: return Qt::SizeVerCursor;
    case crSizeNWSE: return Qt::SizeFDiagCursor;
    case crSizeWE: return Qt::SizeHorCursor;
    case crUpArrow: return Qt::UpArrowCursor;
    case crHourGlass:
    case crSQLWait: return Qt::WaitCursor;
    case crDrag:
    case crMultiDrag: return Qt::DragMoveCursor;
    case crNoDrop:
    case crNo: return Qt::ForbiddenCursor;
    case crHSplit: return Qt::SplitHCursor;
    case crVSplit: return Qt::SplitVCursor;
    case crAppStart: return Qt::BusyCursor;
    case crHelp: return Qt::WhatsThisCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    }
    return std::nullopt;
}

void RegisterControlEventTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterEventType<TObject*>();
        RegisterEventType<TObject*, TMouseButton, TShiftState, int, int>();
        RegisterEventType<TObject*, TShiftState, int, int>();
        RegisterEventType<TObject*, TObject*, int, int, TDragState, bool&>();
        RegisterEventType<TObject*, TObject*, int, int>();
        RegisterEventType<TObject*, int&, TShiftState>();
        RegisterEventType<TObject*, QChar&>();
    });
}

namespace {
const bool registered = (RegisterControlEventTypes(), true);
}

int QtKeyToVirtualKey(int K) {
    if ((K >= Qt::Key_A && K <= Qt::Key_Z) || (K >= Qt::Key_0 && K <= Qt::Key_9) || K == Qt::Key_Space) return K;
    if (K >= Qt::Key_F1 && K <= Qt::Key_F12) return VK_F1 + (K - Qt::Key_F1);
    switch (K) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return 0xBA;
    case Qt::Key_Equal:
    case Qt::Key_Plus: return 0xBB;
    case Qt::Key_Comma:
    case Qt::Key_Less: return 0xBC;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return 0xBD;
    case Qt::Key_Period:
    case Qt::Key_Greater: return 0xBE;
    case Qt::Key_Slash:
    case Qt::Key_Question: return 0xBF;
    default: return 0;
    }
}

TShiftState ShiftStateOf(Qt::KeyboardModifiers M, Qt::MouseButtons B) {
    TShiftState s;
    if (M & Qt::ShiftModifier) s |= ssShift;
    if (M & Qt::AltModifier) s |= ssAlt;
    if (M & Qt::ControlModifier) s |= ssCtrl;
    if (B & Qt::LeftButton) s |= ssLeft;
    if (B & Qt::RightButton) s |= ssRight;
    if (B & Qt::MiddleButton) s |= ssMiddle;
    return s;
}

void SetPopupMenuHandler(PopupMenuHandler Handler) { PopupHandler() = std::move(Handler); }

void SetUnhandledExceptionHandler(std::function<void(const std::exception&)> Handler) {
    ExceptionHandler() = std::move(Handler);
}

void HandleException(const std::exception& E) {
    if (dynamic_cast<const EAbort*>(&E)) return;
    if (ExceptionHandler())
        ExceptionHandler()(E);
    else
        qWarning("%s", E.what());
}

void CallGuarded(const std::function<void()>& Fn) noexcept {
    try {
        Fn();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        HandleException(e);
    } catch (...) {
        HandleException(Exception(QStringLiteral("Unknown error")));
    }
}

IParentForm* ParentFormOf(TControl* Control) {
    if (!Control) return nullptr;
    TControl* top = Control;
    while (top->Parent()) top = top->Parent();
    return dynamic_cast<IParentForm*>(top);
}

QPoint LastMouseScreenPos() { return LastMousePos(); }

void NoteMousePos(const QPoint& ScreenPos) { LastMousePos() = ScreenPos; }

TControl* FindControlAt(const QPoint& ScreenPos, QPoint* Local) {
    // The active window first, then the others, most recent first.
    std::vector<TWinControl*> order(TopLevels().rbegin(), TopLevels().rend());
    QWidget* active = QApplication::activeWindow();
    std::stable_partition(order.begin(), order.end(),
                          [active](TWinControl* c) { return c->HandleAllocated() && c->Handle() == active; });
    for (TWinControl* top : order) {
        if (!top->HandleAllocated() || !top->Handle()->isVisible() || !top->getEnabled()) continue;
        QPoint p = top->ScreenToClient(ScreenPos);
        if (!top->ClientRect().Contains(p)) continue;
        TWinControl* current = top;
        for (;;) {
            TControl* child = current->ControlAtPos(p, false, true);
            if (!child) {
                if (Local) *Local = p;
                return current;
            }
            p -= QPoint(child->getLeft(), child->getTop());
            auto* win = qobject_cast<TWinControl*>(child);
            if (!win) {
                if (Local) *Local = p;
                return child;
            }
            current = win;
        }
    }
    return nullptr;
}

}  // namespace fw

// ---- TControl ----------------------------------------------------------------

TControl::TControl(TComponent* AOwner) : TComponent(AOwner), FFont(std::make_unique<TFont>()) {
    fw::RegisterControlEventTypes();
    // A control's own Notification acts on removals only (see TComponent).
    SetInsertNotifications(false);
    FFont->OnChange.Code = [this](TObject*) { FontObjectChanged(); };
}

TControl::~TControl() {
    if (fw::DragSource() == this) fw::AbandonDrag();
    if (FParent) FParent->RemoveControl(this);
    FParent = nullptr;
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    AWidth = std::clamp(AWidth, 0, fw::MaxControlSize);
    AHeight = std::clamp(AHeight, 0, fw::MaxControlSize);
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
    const bool graphic = !qobject_cast<TWinControl*>(this);
    if (graphic && FParent && FVisible) FParent->Invalidate();
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    BoundsChanged();
    if (graphic && FParent && FVisible) FParent->Invalidate();
    RequestAlign();
    if (!IsReading()) Resize();
}

int TControl::CheckedSize(const char* Name, int Value) {
    if (Value > fw::MaxControlSize || Value < -fw::MaxControlSize)
        throw fw::ERangeError(QStringLiteral("%1 %2 is %3 than a control can be (%4)")
                                  .arg(QLatin1String(Name))
                                  .arg(Value)
                                  .arg(Value > 0 ? QStringLiteral("larger") : QStringLiteral("smaller"))
                                  .arg(Value > 0 ? fw::MaxControlSize : -fw::MaxControlSize));
    return Value;
}

int TControl::CheckedPosition(const char* Name, int Value) {
    if (Value > fw::MaxControlPosition || Value < -fw::MaxControlPosition)
        throw fw::ERangeError(QStringLiteral("%1 %2 is farther than a control can be placed (%3)")
                                  .arg(QLatin1String(Name))
                                  .arg(Value)
                                  .arg(fw::MaxControlPosition));
    return Value;
}

void TControl::SetClientWidth(int Value) { setWidth(FWidth + CheckedSize("ClientWidth", Value) - ClientWidth()); }

void TControl::SetClientHeight(int Value) { setHeight(FHeight + CheckedSize("ClientHeight", Value) - ClientHeight()); }

void TControl::RequestAlign() {
    if (FParent && FAlign != alNone && !FParent->FAligning) FParent->AlignControls();
}

void TControl::SetParent(TWinControl* AParent) {
    if (FParent == AParent) return;
    for (TWinControl* p = AParent; p; p = p->Parent())
        if (p == this) throw fw::EComponentError(QStringLiteral("%1 cannot be a parent of itself").arg(getName()));
    if (FParent) FParent->RemoveControl(this);
    FParent = AParent;
    if (FParent) {
        FParent->InsertControl(this);
        Q_ASSERT(FParent == AParent);
        if (FParentFont) ParentFontChanged();
        if (FParentColor) ParentColorChanged();
    }
}

TComponent* TControl::GetParentComponent() const { return FParent; }

void TControl::SetParentComponent(TComponent* Value) {
    if (!Value) {
        SetParent(nullptr);
        return;
    }
    auto* win = qobject_cast<TWinControl*>(Value);
    if (!win)
        throw fw::EComponentError(
            QStringLiteral("%1 cannot hold controls").arg(QString::fromLatin1(Value->ClassName())));
    SetParent(win);
}

void TControl::setCaption(const QString& Value) {
    if (FCaption == Value) return;
    FCaption = Value;
    TextChanged();
}

void TControl::setColor(TColor Value) {
    FParentColor = false;
    if (FColor == Value) return;
    FColor = Value;
    ColorChanged();
}

void TControl::setParentColor(bool Value) {
    if (FParentColor == Value) return;
    FParentColor = Value;
    if (Value) ParentColorChanged();
}

void TControl::ParentColorChanged() {
    if (!FParentColor || !FParent || FColor == FParent->getColor()) return;
    FColor = FParent->getColor();
    ColorChanged();
}

void TControl::setFont(TFont* Value) {
    if (!Value) return;
    FFont->Assign(Value);
    FParentFont = false;
}

void TControl::FontObjectChanged() {
    if (!FApplyingParentFont) FParentFont = false;
    FontChanged();
}

void TControl::setParentFont(bool Value) {
    if (FParentFont == Value) return;
    FParentFont = Value;
    if (Value) ParentFontChanged();
}

void TControl::ParentFontChanged() {
    if (!FParentFont || !FParent) return;
    FApplyingParentFont = true;
    try {
        FFont->Assign(FParent->getFont());
    } catch (...) {
        FApplyingParentFont = false;
        throw;
    }
    FApplyingParentFont = false;
}

void TControl::setVisible(bool Value) {
    if (FVisible == Value) return;
    FVisible = Value;
    VisibleChanged();
}

void TControl::Show() {
    setVisible(true);
    if (auto* win = qobject_cast<TWinControl*>(this); win && !FParent) win->Handle()->show();
}

void TControl::VisibleChanged() {
    if (FParent) {
        FParent->Invalidate();
        if (FAlign != alNone) FParent->AlignControls();
    }
}

void TControl::setEnabled(bool Value) {
    if (FEnabled == Value) return;
    FEnabled = Value;
    EnabledChanged();
}

void TControl::setHint(const QString& Value) {
    FHint = Value;
    HintChanged();
}

void TControl::setShowHint(bool Value) {
    FShowHint = Value;
    HintChanged();
}

void TControl::setAlign(TAlign Value) {
    if (FAlign == Value) return;
    FAlign = Value;
    if (FParent) FParent->AlignControls();
}

void TControl::setCursor(TCursor Value) {
    if (FCursor == Value) return;
    FCursor = Value;
    CursorChanged();
}

void TControl::setPopupMenu(TComponent* Value) {
    if (FPopupMenu == Value) return;
    if (FPopupMenu) RemoveFreeNotification(FPopupMenu);
    FPopupMenu = Value;
    if (Value) FreeNotification(Value);
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
}

bool TControl::Showing() const {
    if (!FVisible) return false;
    if (FParent) return FParent->Showing();
    auto* win = qobject_cast<const TWinControl*>(this);
    return win && win->HandleAllocated() && const_cast<TWinControl*>(win)->Handle()->isVisible();
}

void TControl::Invalidate() {
    // A hidden control covers nothing of its parent.
    if (FParent && FVisible) FParent->Invalidate();
}

void TControl::Repaint() {
    if (FParent) FParent->Repaint();
}

void TControl::Update() {
    if (FParent) FParent->Update();
}

void TControl::BringToFront() {
    if (!FParent) return;
    auto& list = FParent->FControls;
    list.erase(std::find(list.begin(), list.end(), this));
    auto* win = qobject_cast<TWinControl*>(this);
    if (win) {
        list.push_back(this);
        if (win->HandleAllocated()) win->Handle()->raise();
    } else {
        list.insert(FParent->FirstWindowed(), this);
        FParent->Invalidate();
    }
}

void TControl::SendToBack() {
    if (!FParent) return;
    auto& list = FParent->FControls;
    list.erase(std::find(list.begin(), list.end(), this));
    auto* win = qobject_cast<TWinControl*>(this);
    if (win) {
        // This one is out of the list for now: one windowed control fewer there.
        list.insert(FParent->FirstWindowed() + 1, this);
        if (win->HandleAllocated()) win->Handle()->lower();
    } else {
        list.insert(list.begin(), this);
        FParent->Invalidate();
    }
}

QPoint TControl::ClientToScreen(const QPoint& P) const {
    if (auto* win = qobject_cast<const TWinControl*>(this); win && win->HandleAllocated())
        return const_cast<TWinControl*>(win)->Handle()->mapToGlobal(P);
    const QPoint inParent = P + QPoint(FLeft, FTop);
    return FParent ? FParent->ClientToScreen(inParent) : inParent;
}

QPoint TControl::ScreenToClient(const QPoint& P) const {
    if (auto* win = qobject_cast<const TWinControl*>(this); win && win->HandleAllocated())
        return const_cast<TWinControl*>(win)->Handle()->mapFromGlobal(P);
    const QPoint inParent = FParent ? FParent->ScreenToClient(P) : P;
    return inParent - QPoint(FLeft, FTop);
}

QPoint TControl::ClientToParent(const QPoint& P, TWinControl* AParent) const {
    if (!AParent) AParent = FParent;
    QPoint r = P;
    for (const TControl* c = this; c; c = c->FParent) {
        if (c == AParent) return r;
        r += QPoint(c->FLeft, c->FTop);
        if (c->FParent == AParent) return r;
    }
    throw fw::EComponentError(
        QStringLiteral("%1 is not a parent of %2").arg(AParent ? AParent->getName() : QString(), getName()));
}

QPoint TControl::ParentToClient(const QPoint& P, TWinControl* AParent) const {
    return P - (ClientToParent(QPoint(0, 0), AParent));
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) { OnMouseUp(this, Button, Shift, X, Y); }

void TControl::MouseMove(TShiftState Shift, int X, int Y) { OnMouseMove(this, Shift, X, Y); }

void TControl::Click() { OnClick(this); }

void TControl::DblClick() { OnDblClick(this); }

void TControl::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
    Accept = OnDragOver.Assigned();
    if (Accept) OnDragOver(this, Source, X, Y, State, Accept);
}

void TControl::DragDrop(TObject* Source, int X, int Y) { OnDragDrop(this, Source, X, Y); }

void TControl::DoEndDrag(TObject* Target, int X, int Y) { OnEndDrag(this, Target, X, Y); }

void TControl::Resize() { OnResize(this); }

bool TControl::ShowPopup(const QPoint& ScreenPos) {
    if (!FPopupMenu || !fw::PopupHandler()) return false;
    return fw::PopupHandler()(FPopupMenu, this, ScreenPos);
}

void TControl::DispatchMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y, bool Double) {
    if (Double) {
        QPointer<TControl> self(this);
        if (Button == mbLeft && FControlStyle.testFlag(csDoubleClicks)) DblClick();
        if (self) MouseDown(Button, Shift | ssDouble, X, Y);
        return;
    }
    if (Button == mbLeft && FControlStyle.testFlag(csClickEvents)) FClicked = true;
    MouseDown(Button, Shift, X, Y);
}

void TControl::DispatchMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    QPointer<TControl> self(this);
    if (Button == mbLeft && FClicked) {
        FClicked = false;
        if (ClientRect().Contains(QPoint(X, Y))) Click();
    }
    if (!self) return;
    MouseUp(Button, Shift, X, Y);
    if (!self || Button != mbRight) return;
    // The nearest control with a popup menu, from this one up its parents.
    const QPoint screen = ClientToScreen(QPoint(X, Y));
    for (TControl* c = this; c; c = c->Parent())
        if (c->getPopupMenu()) {
            c->ShowPopup(screen);
            break;
        }
}

// ---- TWinControl -------------------------------------------------------------

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) { FWindowed = true; }

TWinControl::~TWinControl() {
    BeginDestroy();
    if (fw::DragSource() == this) fw::AbandonDrag();
    if (Parent()) Parent()->RemoveControl(this);
    FParent = nullptr;
    // A windowed control destroys the controls it is the parent of.
    while (!FControls.empty()) {
        TControl* c = FControls.back();
        RemoveControl(c);
        c->FParent = nullptr;
        delete c;
    }
    if (FHandle) {
        QWidget* w = FHandle;
        if (auto* link = dynamic_cast<fw::HostLink*>(w)) link->Detach();
        FHandle = nullptr;
        delete w;
    }
    auto& tops = fw::TopLevels();
    tops.erase(std::remove(tops.begin(), tops.end(), this), tops.end());
}

QWidget* TWinControl::Handle() {
    if (!FHandle) CreateHandleNow();
    if (!FHandle) throw fw::Exception(QStringLiteral("Cannot create a window for %1").arg(getName()));
    return FHandle;
}

QWidget* TWinControl::CreateWidget(QWidget* ParentWidget) { return new fw::WidgetHost<QWidget>(this, ParentWidget); }

void TWinControl::CreateHandleNow() {
    if (FHandle || FCreatingHandle || IsDestroying()) return;
    FCreatingHandle = true;
    try {
        QWidget* parentWidget = FParent ? FParent->ChildContainerWidget() : nullptr;
        QWidget* w = CreateWidget(parentWidget);
        FCreatingHandle = false;
        if (!w) return;
        if (w->parentWidget() != parentWidget) w->setParent(parentWidget);
        FHandle = w;
    } catch (...) {
        FCreatingHandle = false;
        throw;
    }
    auto* link = dynamic_cast<fw::HostLink*>(FHandle.data());
    const bool selfPainted = link ? link->SelfPainted() : false;
    if (selfPainted != FSelfPainted) {
        FSelfPainted = selfPainted;
        FSurface = QImage();
        FSurfaceDirty = true;
    }
    FNaturalFocusPolicy = FHandle->focusPolicy();
    ApplyTabStop();
    ApplyWidgetGeometry();
    ApplyFontToWidget();
    ApplyColorToWidget();
    FHandle->setEnabled(getEnabled());
    CursorChanged();
    if (FParent) {
        FHandle->setVisible(getVisible());
    } else {
        auto& tops = fw::TopLevels();
        if (std::find(tops.begin(), tops.end(), this) == tops.end()) tops.push_back(this);
    }
    for (TControl* c : FControls)
        if (auto* win = qobject_cast<TWinControl*>(c)) {
            win->CreateHandleNow();
            if (win->FHandle) win->FHandle->raise();
        }
    WidgetCreated();
}

void TWinControl::DestroyHandle() {
    if (!FHandle) return;
    QWidget* w = FHandle;
    delete w;  // the host tells this control (and the children theirs)
    FHandle = nullptr;
}

void TWinControl::SetParent(TWinControl* AParent) {
    if (AParent == Parent()) return;
    TControl::SetParent(AParent);
    if (!FHandle) {
        if (AParent && AParent->HandleAllocated()) CreateHandleNow();
        return;
    }
    if (AParent && AParent->HandleAllocated()) {
        FHandle->setParent(AParent->ChildContainerWidget());
        auto& tops = fw::TopLevels();
        tops.erase(std::remove(tops.begin(), tops.end(), this), tops.end());
        ApplyWidgetGeometry();
        FHandle->setVisible(getVisible());
    } else {
        DestroyHandle();
    }
}

void TWinControl::ApplyWidgetGeometry() {
    if (!FHandle) return;
    FApplyingGeometry = true;
    FHandle->setGeometry(getLeft(), getTop(), getWidth(), getHeight());
    FApplyingGeometry = false;
}

void TWinControl::BoundsChanged() {
    ApplyWidgetGeometry();
    if (FSurface.size() != VisibleClientRect().size()) FSurfaceDirty = true;
    AlignControls();
}

void TWinControl::InsertControl(TControl* AControl) {
    // The child already names this control its parent; it joins the list once.
    Q_ASSERT(AControl->FParent == this);
    if (qobject_cast<TWinControl*>(AControl)) {
        FControls.push_back(AControl);
        FTabList.push_back(static_cast<TWinControl*>(AControl));
        ++FWindowedCount;
    } else {
        FControls.insert(FirstWindowed(), AControl);
        if (AControl->getVisible()) Invalidate();
    }
    Q_ASSERT(FTabList.size() <= FControls.size());
    if (AControl->getAlign() != alNone) AlignControls();
}

void TWinControl::RemoveControl(TControl* AControl) {
    // Only this control's own child leaves its list, and it was there exactly once.
    Q_ASSERT(AControl->FParent == this);
    // Looked for from the newest end: controls leave a closing form newest first.
    const auto it = std::find(FControls.rbegin(), FControls.rend(), AControl);
    Q_ASSERT(it != FControls.rend());
    if (it != FControls.rend()) FControls.erase(std::next(it).base());
    const bool windowed = qobject_cast<TWinControl*>(AControl);
    if (windowed) {
        --FWindowedCount;
        const auto tab = std::find(FTabList.rbegin(), FTabList.rend(), AControl);
        if (tab != FTabList.rend()) FTabList.erase(std::next(tab).base());
    }
    Q_ASSERT(FTabList.size() <= FControls.size());
    Q_ASSERT(FWindowedCount <= FControls.size());
    if (FCapture == AControl) FCapture = nullptr;
    if (IsDestroying()) return;
    if (!windowed && AControl->getVisible()) Invalidate();
    if (AControl->getAlign() != alNone) AlignControls();
}

TControl* TWinControl::Controls(int Index) const {
    if (Index < 0 || Index >= ControlCount())
        throw fw::ERangeError(QStringLiteral("Control index out of bounds (%1)").arg(Index));
    return FControls[static_cast<size_t>(Index)];
}

bool TWinControl::ContainsControl(const TControl* Control) const {
    for (const TControl* c = Control; c; c = c->Parent())
        if (c == this) return true;
    return false;
}

TControl* TWinControl::ControlAtPos(const QPoint& P, bool AllowDisabled, bool AllowWinControls) const {
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
        TControl* c = *it;
        if (!AllowWinControls && qobject_cast<TWinControl*>(c)) continue;
        if (!c->getVisible() || (!AllowDisabled && !c->getEnabled())) continue;
        if (c->BoundsRect().Contains(P)) return c;
    }
    return nullptr;
}

void TWinControl::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) const {
    for (TControl* c : FControls)
        if (c->getOwner() == Root) Proc(c);
}

void TWinControl::Loaded() {
    TControl::Loaded();
    FixupTabList();
    AlignControls();
}

void TWinControl::FontChanged() {
    TControl::FontChanged();
    ApplyFontToWidget();
    for (TControl* c : FControls) c->ParentFontChanged();
}

void TWinControl::ColorChanged() {
    TControl::ColorChanged();
    ApplyColorToWidget();
    for (TControl* c : FControls) c->ParentColorChanged();
}

void TWinControl::ApplyFontToWidget() {
    if (!FHandle) return;
    FHandle->setFont(getFont()->ToQFont());
    QPalette pal = FHandle->palette();
    const QColor c = fw::ToQColor(getFont()->getColor());
    // The disabled colours stay the style's, so a disabled control looks disabled.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
        for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            pal.setColor(g, r, c);
    FHandle->setPalette(pal);
}

void TWinControl::ApplyColorToWidget() {
    if (!FHandle || FSelfPainted) return;
    QPalette pal = FHandle->palette();
    const QColor c = fw::ToQColor(getColor());
    pal.setColor(QPalette::Base, c);
    pal.setColor(QPalette::Window, c);
    FHandle->setPalette(pal);
}

void TWinControl::VisibleChanged() {
    TControl::VisibleChanged();
    if (FHandle && (Parent() || !getVisible())) FHandle->setVisible(getVisible());
}

void TWinControl::EnabledChanged() {
    TControl::EnabledChanged();
    if (FHandle) FHandle->setEnabled(getEnabled());
}

void TWinControl::HintChanged() {}

void TWinControl::CursorChanged() {
    if (!FHandle) return;
    if (const auto shape = fw::QtCursorShape(getCursor()))
        FHandle->setCursor(*shape);
    else
        FHandle->unsetCursor();
}
