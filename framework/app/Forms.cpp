// Forms, modal runs, and the application object with its message loop.
#include "framework/app/Forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>

#include "framework/app/FirstPaint.h"
#include "framework/app/FontWarmUp.h"
#include "framework/app/Registration.h"
#include "framework/controls/WidgetHost_p.h"
#include "framework/stream/FormReader.h"

namespace {

// The window of a form: hands the window's own events (close requests from the
// window manager, activation, the dialog keys) to the form.
class FormWidget : public fw::WidgetHost<QWidget> {
public:
    FormWidget(TForm* Form, QWidget* ParentWidget) : fw::WidgetHost<QWidget>(Form, ParentWidget), FForm(Form) {}

protected:
    // Ignoring the event keeps Qt from hiding the window by itself. Close hides it through the
    // Visible property instead, so the property and the window stay in step.
    void closeEvent(QCloseEvent* e) override {
        // The form decides: it hides, ends the application or stays.
        e->ignore();
        if (FControl) FForm->HostClose();
    }
    void changeEvent(QEvent* e) override {
        fw::WidgetHost<QWidget>::changeEvent(e);
        if (e->type() == QEvent::ActivationChange && FControl) FForm->HostActivation(isActiveWindow());
    }
    // Enter on the numeric keypad carries KeypadModifier, so that bit is masked out. With Shift,
    // Ctrl or Alt held, the key is no dialog key and goes to the base class.
    void keyPressEvent(QKeyEvent* e) override {
        if (FControl && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && FForm->HostDialogKey(e->key())) {
            e->accept();
            return;
        }
        fw::WidgetHost<QWidget>::keyPressEvent(e);
    }

private:
    // The object the base class also gets, kept here under its TForm type. The handlers test
    // FControl before they go through it.
    TForm* FForm;
};

// The first visible, enabled control below Parent whose Boolean property Name is true.
TControl* FindFlagged(const TWinControl* Parent, const char* Name) {
    // Searches depth first in ControlList order. A hidden or disabled container rules out
    // everything inside it, and a control without such a property reads as false.
    for (TControl* c : Parent->ControlList()) {
        if (!c->getVisible() || !c->getEnabled()) continue;
        if (c->property(Name).toBool()) return c;
        if (auto* win = qobject_cast<TWinControl*>(c))
            if (TControl* found = FindFlagged(win, Name)) return found;
    }
    return nullptr;
}

// Raises and activates a window; the headless platform has no stacking to change.
void BringWindowForward(QWidget* Window) {
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        Window->activateWindow();
        return;
    }
    Window->raise();
    Window->activateWindow();
}

// A form owned by another form, or by nothing, falls back to the global application object.
TApplication* ApplicationOf(const TForm* Form) {
    auto* app = qobject_cast<TApplication*>(Form->getOwner());
    return app ? app : fw::Application();
}

}  // namespace

// ---- TForm -------------------------------------------------------------------

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner) {
    setVisible(false);
    setColor(clBtnFace);
    SetBounds(0, 0, 320, 240);
}

// OnCreate runs once the stored form has been read, yet still before the constructor body of a
// derived class.
TForm::TForm(TComponent* AOwner, const QString& StoredForm) : TForm(AOwner) {
    fw::ReadForm(this, StoredForm);
    DoCreate();
}

TForm::~TForm() {
    // The loop lives on the stack of ExecuteModal. Quitting it lets that call return, and its
    // QPointer then tells it that the form is gone.
    if (FModalLoop) FModalLoop->quit();
    BeginDestroy();
}

QWidget* TForm::CreateWidget(QWidget* ParentWidget) { return new FormWidget(this, ParentWidget); }

// Border style and caption may have been set while there was no window to take them, so both are
// applied here.
void TForm::WidgetCreated() {
    TWinControl::WidgetCreated();
    ApplyWindowFlags();
    Handle()->setWindowTitle(getCaption());
}

void TForm::ApplyWindowFlags() {
    if (!HandleAllocated() || Parent()) return;
    Qt::WindowFlags flags;
    switch (FBorderStyle) {
    case bsNone: flags = Qt::Window | Qt::FramelessWindowHint; break;
    case bsDialog:
        flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
        break;
    case bsToolWindow:
    case bsSizeToolWin: flags = Qt::Tool; break;
    case bsSingle:
    case bsSizeable: flags = Qt::Window; break;
    }
    QWidget* w = Handle();
    // Read before setWindowFlags, because that call hides the window. A form that was on screen
    // has to be shown again.
    const bool shown = w->isVisible();
    if (w->windowFlags() == flags) return;
    w->setWindowFlags(flags);
    if (shown) w->show();
}

void TForm::setBorderStyle(TFormBorderStyle Value) {
    if (FBorderStyle == Value) return;
    FBorderStyle = Value;
    ApplyWindowFlags();
    ApplySizeHints();
}

void TForm::ApplySizeHints() {
    if (!HandleAllocated() || Parent()) return;
    QWidget* w = Handle();
    // These styles cannot be resized by the user: minimum and maximum are both set to the current
    // size. The other branch lifts limits left over from an earlier style.
    const bool fixed = FBorderStyle == bsDialog || FBorderStyle == bsSingle || FBorderStyle == bsToolWindow;
    if (fixed) {
        w->setMinimumSize(getWidth(), getHeight());
        w->setMaximumSize(getWidth(), getHeight());
    } else {
        w->setMinimumSize(0, 0);
        w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

// When a bsDialog form goes from 320x240 to 400x300, the old maximum of 320x240 would otherwise
// clamp the new size.
void TForm::ApplyWidgetGeometry() {
    // The size limits first, so they never hold the new size back.
    ApplySizeHints();
    TWinControl::ApplyWidgetGeometry();
}

void TForm::setWindowState(TWindowState Value) {
    // Stored even when it cannot be applied yet. VisibleChanged passes FWindowState in again once
    // the window is shown, so a state chosen beforehand takes effect then.
    FWindowState = Value;
    if (!HandleAllocated() || !getVisible() || Parent()) return;
    switch (Value) {
    case wsNormal: Handle()->showNormal(); break;
    case wsMinimized: Handle()->showMinimized(); break;
    case wsMaximized: Handle()->showMaximized(); break;
    }
}

void TForm::TextChanged() {
    TWinControl::TextChanged();
    if (HandleAllocated()) Handle()->setWindowTitle(getCaption());
}

void TForm::PaintWindow(TCanvas* ACanvas) {
    TWinControl::PaintWindow(ACanvas);
    // Comes after the inherited painting, so what the handler draws lies on top of it.
    OnPaint(this);
}

void TForm::PlaceWindow() {
    if (Parent()) return;
    QRect area;
    switch (FPosition) {
    case poScreenCenter:
    case poDesktopCenter:
        if (QScreen* screen = QGuiApplication::primaryScreen()) area = screen->availableGeometry();
        break;
    case poMainFormCenter:
    case poOwnerFormCenter: {
        // Without an owner that is a form, the main form is used. A form is not centred on itself:
        // area then stays empty and the bounds are left alone.
        TForm* around = FPosition == poOwnerFormCenter ? qobject_cast<TForm*>(getOwner()) : nullptr;
        if (!around) around = ApplicationOf(this)->MainForm();
        if (around && around != this) area = around->BoundsRect().ToQRect();
        break;
    }
    default: break;
    }
    if (area.isEmpty()) return;
    // In an area of 1920x1040 at 0,0, a form of 320x240 goes to left (1920 - 320) / 2 = 800 and
    // top (1040 - 240) / 2 = 400.
    SetBounds(area.left() + (area.width() - getWidth()) / 2, area.top() + (area.height() - getHeight()) / 2, getWidth(),
              getHeight());
}

// A form with a parent behaves like any other child control and only adds its OnShow and OnHide
// events. The rest of the method is for forms with a window of their own.
void TForm::VisibleChanged() {
    if (Parent()) {
        TWinControl::VisibleChanged();
        if (getVisible())
            DoShow();
        else
            DoHide();
        return;
    }
    // A top-level form shows and hides its own window below (placed first), so it
    // skips TWinControl's showing of the handle.
    TControl::VisibleChanged();  // NOLINT(bugprone-parent-virtual-call)
    if (IsLoading()) return;     // shown once the whole form has been read
    if (getVisible()) {
        QWidget* w = Handle();
        PlaceWindow();
        DoShow();
        // Going on would put a window on screen whose Visible property is already false.
        if (!getVisible()) return;  // OnShow hid it again
        w->show();
        setWindowState(FWindowState);
        BringWindowForward(w);
        // Focus comes last, since a window that is not on screen yet cannot really take it.
        if (FActiveControl && FActiveControl->CanFocus()) FActiveControl->SetFocus();
    } else {
        // OnHide runs while the window is still on screen.
        DoHide();
        if (HandleAllocated()) Handle()->hide();
    }
}

void TForm::Loaded() {
    TWinControl::Loaded();
    // Makes up for the early return in VisibleChanged during loading: a form stored as visible
    // gets its placing, OnShow and window here.
    if (getVisible() && !Parent()) VisibleChanged();
}

void TForm::Show() {
    // A form that is already visible is only brought forward; OnShow does not run a second time.
    if (getVisible()) {
        if (HandleAllocated() && !Parent()) {
            BringWindowForward(Handle());
        }
        return;
    }
    setVisible(true);
}

void TForm::Hide() { setVisible(false); }

void TForm::DoShow() { OnShow(this); }

void TForm::DoHide() { OnHide(this); }

void TForm::DoClose(TCloseAction& Action) { OnClose(this, Action); }

void TForm::DoCreate() { OnCreate(this); }

bool TForm::CloseQuery() {
    // Starts as true, so a form without an OnCloseQuery handler can be closed.
    bool canClose = true;
    OnCloseQuery(this, canClose);
    return canClose;
}

void TForm::Close() {
    // A modal form closes through its result. setModalResult runs OnCloseQuery and OnClose by way
    // of CloseModal, so asking here as well would run both handlers twice.
    if (FInModal) {
        setModalResult(mrCancel);
        return;
    }
    if (!CloseQuery()) return;
    TCloseAction action = caHide;
    DoClose(action);
    if (action == caNone) return;
    TApplication* app = ApplicationOf(this);
    // For the main form, every action except caNone ends the application, caMinimize included.
    if (app->MainForm() == this) {
        app->Terminate();
        return;
    }
    switch (action) {
    case caHide: Hide(); break;
    case caMinimize: setWindowState(wsMinimized); break;
    case caFree: Release(); break;
    case caNone: break;
    }
}

// Deletion waits for the event loop, so a form can release itself from within one of its own event
// handlers.
void TForm::Release() { deleteLater(); }

TModalResult TForm::ShowModal() { return fw::Dialogs().ShowModal(this); }

// Asks the same questions as Close but does not act on the answer beyond caNone: hiding is left to
// EndModal, and caFree does not release the form.
bool TForm::CloseModal() {
    if (!CloseQuery()) return false;
    TCloseAction action = caHide;
    DoClose(action);
    return action != caNone;
}

void TForm::setModalResult(TModalResult Value) {
    FModalResult = Value;
    // FClosingModal stops recursion: a close handler that assigns ModalResult changes the value
    // but does not start another round of questions.
    if (!FInModal || Value == mrNone || FClosingModal) return;
    FClosingModal = true;
    bool closes = false;
    try {
        closes = CloseModal();
    } catch (...) {
        FClosingModal = false;
        FModalResult = mrNone;
        throw;
    }
    FClosingModal = false;
    if (!closes) {
        // Back to mrNone, so the refused result is not taken for an answer later and the modal run
        // goes on.
        FModalResult = mrNone;
        return;
    }
    // There is no loop yet when OnShow sets the result. ExecuteModal then finds the result and
    // does not start one.
    if (FModalLoop) FModalLoop->quit();
}

void TForm::BeginModal() {
    if (FInModal) throw fw::Exception(QStringLiteral("%1 is already shown modally").arg(getName()));
    if (getVisible()) throw fw::Exception(QStringLiteral("Cannot make a visible window modal"));
    // Clears the result of an earlier run, which would otherwise end this one at once. FInModal is
    // set before Show so that a result assigned in OnShow already counts as a modal one.
    FModalResult = mrNone;
    FInModal = true;
    try {
        // Qt applies a change of modality only when the window is next shown, so this has to
        // precede Show.
        if (!Parent()) Handle()->setWindowModality(Qt::ApplicationModal);
        Show();
    } catch (...) {
        FInModal = false;
        throw;
    }
}

void TForm::EndModal(TModalResult Result) {
    FInModal = false;
    Hide();
    if (HandleAllocated() && !Parent()) Handle()->setWindowModality(Qt::NonModal);
    // Written after Hide, so an OnHide handler that assigns ModalResult does not change the
    // outcome.
    FModalResult = Result;
}

TModalResult TForm::ExecuteModal() {
    BeginModal();
    QPointer<TForm> self(this);
    if (FModalResult == mrNone && getVisible()) {
        QEventLoop loop;
        FModalLoop = &loop;
        loop.exec(QEventLoop::DialogExec);
        // No member may be touched before this test, as the form may have been deleted inside the
        // loop.
        if (!self) return mrCancel;  // destroyed while shown
        FModalLoop = nullptr;
    }
    // The loop can also end without a result, for example when Terminate quits the application;
    // that counts as cancelled.
    const TModalResult result = FModalResult == mrNone ? mrCancel : FModalResult;
    EndModal(result);
    return result;
}

TWinControl* TForm::getActiveControl() const {
    if (HandleAllocated()) {
        QWidget* window = const_cast<TForm*>(this)->Handle();
        // Climbs from the focused widget to the nearest one that belongs to a control, because
        // focus may sit on an inner widget of a compound control.
        for (QWidget* w = window->focusWidget(); w && w != window; w = w->parentWidget())
            if (TWinControl* c = fw::ControlOfWidget(w)) return ContainsControl(c) ? c : FActiveControl;
    }
    return FActiveControl;
}

void TForm::setActiveControl(TWinControl* Value) {
    if (Value && !ContainsControl(Value))
        throw fw::Exception(QStringLiteral("%1 is not a control of %2").arg(Value->getName(), getName()));
    FActiveControl = Value;
    // Before the form is shown the control is only remembered; VisibleChanged gives it the focus
    // later.
    if (Value && !IsLoading() && getVisible() && Value->CanFocus()) Value->SetFocus();
}

void TForm::Notification(TComponent* AComponent, TOperation Operation) {
    TWinControl::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FActiveControl) FActiveControl = nullptr;
}

void TForm::HostClose() {
    // Called from a Qt event handler, which exceptions must not leave.
    fw::CallGuarded([this] { Close(); });
}

void TForm::HostActivation(bool Active) {
    fw::CallGuarded([this, Active] {
        if (Active)
            OnActivate(this);
        else
            OnDeactivate(this);
    });
}

bool TForm::HostDialogKey(int QtKey) {
    const char* flag = nullptr;
    if (QtKey == Qt::Key_Return || QtKey == Qt::Key_Enter)
        flag = "Default";
    else if (QtKey == Qt::Key_Escape)
        flag = "Cancel";
    if (!flag) return false;
    TControl* button = FindFlagged(this, flag);
    if (!button) return false;
    // The click may run any handler, even one that deletes the form, so no member is used after
    // it.
    fw::CallGuarded([button] { button->Click(); });
    return true;
}

// ---- TApplication ------------------------------------------------------------

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {}

TApplication::~TApplication() { BeginDestroy(); }

void TApplication::Initialize() {
    fw::RegisterFrameworkClasses();
    // Hiding the last window must not end the program; that is left to Terminate, which Close
    // calls for the main form.
    if (qApp) QApplication::setQuitOnLastWindowClosed(false);
    fw::ExitAfterFirstPaintWhenAsked();
    fw::WaitForFontWarmUp();
}

void TApplication::Run() {
    if (!FMainForm || FTerminated) return;
    FMainForm->Show();
    // Tested again because OnShow may have called Terminate. A quit issued before exec starts is
    // lost, and the loop would then keep running.
    if (!FTerminated) QApplication::exec();
}

void TApplication::ProcessMessages() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // processEvents leaves deferred deletions alone, so without this line released forms would
    // stay alive while a long task pumps messages.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TApplication::Terminate() {
    FTerminated = true;
    QCoreApplication::quit();
}

void TApplication::HandleException(const std::exception& E) {
    // EAbort ends an operation silently, so no box is shown.
    if (dynamic_cast<const fw::EAbort*>(&E)) return;
    const auto* own = dynamic_cast<const fw::Exception*>(&E);
    const QString message = own ? own->Message() : QString::fromUtf8(E.what());
    // The dialog service can throw too, as the scripted one does on a failed ask. The original
    // message is then logged along with the new failure.
    try {
        fw::Dialogs().ShowError(message);
    } catch (const std::exception& failure) {
        qWarning("%s (while showing: %s)", failure.what(), qPrintable(message));
    }
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FMainForm) FMainForm = nullptr;
}

// ---- free functions ----------------------------------------------------------

namespace fw {

namespace {
std::unique_ptr<TApplication>& ApplicationInstance() {
    static std::unique_ptr<TApplication> instance;
    return instance;
}
void DestroyApplication() { ApplicationInstance().reset(); }
void ReportToApplication(const std::exception& E) { Application()->HandleException(E); }
// Errors that escape event handlers go to the application object from the start,
// before any code has asked for it (it is made for the first one then).
[[maybe_unused]] const bool ReportsToApplication = (SetUnhandledExceptionHandler(ReportToApplication), true);
}  // namespace

TApplication* Application() {
    // A reference to the static pointer itself, so the assignment below fills it for later calls.
    // Once DestroyApplication has emptied it, another call would create a new object.
    auto& app = ApplicationInstance();
    if (!app) {
        app = std::make_unique<TApplication>();
        // Forms go before the Qt application they live in.
        qAddPostRoutine(DestroyApplication);
        SetUnhandledExceptionHandler(ReportToApplication);
    }
    return app.get();
}

std::uint32_t GetTickCount() {
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    // Milliseconds since the first call, not since system start. The value wraps after about 49.7
    // days, but unsigned differences stay right: from 4294967290 to 10 gives 16.
    return static_cast<std::uint32_t>(timer.elapsed());
}

void InitInheritedComponent(TComponent* Instance, const QString& Path) {
    if (!Instance) throw Exception(QStringLiteral("No component to read %1 into").arg(Path));
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot read the stored form %1: %2").arg(Path, file.errorString()));
    ReadForm(Instance, QString::fromUtf8(file.readAll()));
    // The constructor that takes a stored form already runs OnCreate; using both for one form
    // would raise the event twice.
    if (auto* form = qobject_cast<TForm*>(Instance)) form->DoCreate();
}

TForm* GetParentForm(TControl* Control) {
    if (!Control) return nullptr;
    // Climbs to the outermost control, so a control on a form embedded in another yields the outer
    // form. The result is null when the topmost control is not a form.
    TControl* top = Control;
    while (top->Parent()) top = top->Parent();
    return qobject_cast<TForm*>(top);
}

}  // namespace fw
