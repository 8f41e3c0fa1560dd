#pragma once
// Forms and the application object.
//
// A form is a top-level window. A form class reads its stored form in its
// constructor:
//
//   TForm1::TForm1(TComponent* Owner) : TForm(Owner) {
//       fw::InitInheritedComponent(this, QStringLiteral(":/forms/Unit1.dfm"));
//       Button1 = fw::FormComponent<TButton>(this, "Button1");
//   }
//
// The application object runs the message loop until the main form (the first
// one created through CreateForm) closes, and shows errors that escape event
// handlers through the dialog service.

#include <QString>
#include <cstdint>
#include <exception>
#include <functional>
#include <type_traits>

#include "framework/app/Dialogs.h"
#include "framework/controls/Controls.h"

class QEventLoop;

/// The enumerations of forms, for Qt's meta-object system.
namespace fw::forms {
Q_NAMESPACE

/// What closing a form does, as OnClose chooses.
enum TCloseAction { caNone, caHide, caFree, caMinimize };
Q_ENUM_NS(TCloseAction)

/// Where a form is placed when it is shown.
enum TPosition {
    poDesigned,
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter,
    poDesktopCenter,
    poMainFormCenter,
    poOwnerFormCenter,
};
Q_ENUM_NS(TPosition)

/// Whether a form's window is normal, minimised or maximised.
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
Q_ENUM_NS(TWindowState)

}  // namespace fw::forms

using fw::forms::TCloseAction;
using fw::forms::TPosition;
using fw::forms::TWindowState;
using enum fw::forms::TCloseAction;
using enum fw::forms::TPosition;
using enum fw::forms::TWindowState;

using TCloseEvent = fw::Event<TObject*, TCloseAction&>;
using TCloseQueryEvent = fw::Event<TObject*, bool&>;

/// A form: a top-level window that owns the components of its stored form, with
/// show, hide, close and modal runs, and the form events. A form class reads its
/// stored form in its constructor (fw::InitInheritedComponent).
class TForm : public TWinControl, public fw::IParentForm {
    Q_OBJECT
    Q_PROPERTY(TWinControl* ActiveControl READ getActiveControl WRITE setActiveControl)
    Q_PROPERTY(fw::controls::TFormBorderStyle BorderStyle READ getBorderStyle WRITE setBorderStyle)
    Q_CLASSINFO("default:BorderStyle", "bsSizeable")
    Q_PROPERTY(QString Caption READ getCaption WRITE setCaption)
    Q_PROPERTY(int ClientHeight READ getClientHeight WRITE setClientHeight STORED false)
    Q_PROPERTY(int ClientWidth READ getClientWidth WRITE setClientWidth STORED false)
    Q_PROPERTY(TColor Color READ getColor WRITE setColor)
    Q_CLASSINFO("default:Color", "clBtnFace")
    Q_PROPERTY(bool Enabled READ getEnabled WRITE setEnabled)
    Q_CLASSINFO("default:Enabled", "True")
    Q_PROPERTY(TFont* Font READ getFont WRITE setFont)
    Q_PROPERTY(QString Hint READ getHint WRITE setHint)
    Q_CLASSINFO("default:Hint", "")
    Q_PROPERTY(bool KeyPreview READ getKeyPreview WRITE setKeyPreview)
    Q_CLASSINFO("default:KeyPreview", "False")
    Q_PROPERTY(bool OldCreateOrder READ getOldCreateOrder WRITE setOldCreateOrder)
    Q_CLASSINFO("default:OldCreateOrder", "False")
    Q_PROPERTY(TComponent* PopupMenu READ getPopupMenu WRITE setPopupMenu)
    Q_PROPERTY(fw::forms::TPosition Position READ getPosition WRITE setPosition)
    Q_CLASSINFO("default:Position", "poDesigned")
    Q_PROPERTY(bool ShowHint READ getShowHint WRITE setShowHint)
    Q_CLASSINFO("default:ShowHint", "False")
    Q_PROPERTY(bool Visible READ getVisible WRITE setVisible)
    Q_CLASSINFO("default:Visible", "False")
    Q_PROPERTY(fw::forms::TWindowState WindowState READ getWindowState WRITE setWindowState)
    Q_CLASSINFO("default:WindowState", "wsNormal")
    Q_PROPERTY(TNotifyEvent OnActivate READ getOnActivate WRITE setOnActivate)
    Q_PROPERTY(TNotifyEvent OnClick READ getOnClick WRITE setOnClick)
    Q_PROPERTY(TCloseEvent OnClose READ getOnClose WRITE setOnClose)
    Q_PROPERTY(TCloseQueryEvent OnCloseQuery READ getOnCloseQuery WRITE setOnCloseQuery)
    Q_PROPERTY(TNotifyEvent OnCreate READ getOnCreate WRITE setOnCreate)
    Q_PROPERTY(TNotifyEvent OnDblClick READ getOnDblClick WRITE setOnDblClick)
    Q_PROPERTY(TNotifyEvent OnDeactivate READ getOnDeactivate WRITE setOnDeactivate)
    Q_PROPERTY(TNotifyEvent OnHide READ getOnHide WRITE setOnHide)
    Q_PROPERTY(TKeyEvent OnKeyDown READ getOnKeyDown WRITE setOnKeyDown)
    Q_PROPERTY(TKeyPressEvent OnKeyPress READ getOnKeyPress WRITE setOnKeyPress)
    Q_PROPERTY(TKeyEvent OnKeyUp READ getOnKeyUp WRITE setOnKeyUp)
    Q_PROPERTY(TMouseEvent OnMouseDown READ getOnMouseDown WRITE setOnMouseDown)
    Q_PROPERTY(TMouseMoveEvent OnMouseMove READ getOnMouseMove WRITE setOnMouseMove)
    Q_PROPERTY(TMouseEvent OnMouseUp READ getOnMouseUp WRITE setOnMouseUp)
    Q_PROPERTY(TNotifyEvent OnPaint READ getOnPaint WRITE setOnPaint)
    Q_PROPERTY(TNotifyEvent OnResize READ getOnResize WRITE setOnResize)
    Q_PROPERTY(TNotifyEvent OnShow READ getOnShow WRITE setOnShow)
    // Written by older designers; kept so such forms read, not used.
    Q_PROPERTY(int PixelsPerInch READ getPixelsPerInch WRITE setPixelsPerInch)
    Q_CLASSINFO("default:PixelsPerInch", "96")
    Q_PROPERTY(int TextHeight READ getTextHeight WRITE setTextHeight)
    Q_CLASSINFO("default:TextHeight", "13")

public:
    /// Creates an empty form owned by AOwner (the application, usually).
    Q_INVOKABLE explicit TForm(TComponent* AOwner = nullptr);
    /// A form read from stored form text. Only for plain TForm roots (class TForm
    /// in the header): a form class reads its own in its constructor through
    /// fw::InitInheritedComponent, once its handlers exist.
    TForm(TComponent* AOwner, const QString& StoredForm);
    ~TForm() override;

    /// Shows the window (OnShow) and brings it to the front.
    void Show();
    /// Hides the window (OnHide).
    void Hide();
    /// Asks to close: OnCloseQuery may refuse, OnClose chooses the action. Closing
    /// the main form ends the application's loop; a modal form just sets mrCancel.
    void Close();
    /// Whether the form may close now (OnCloseQuery).
    virtual bool CloseQuery();
    /// Shows the form modally through the dialog service; returns its modal result.
    TModalResult ShowModal();
    /// Destroys the form once the events being handled have been handled.
    void Release();

    /// The modal result (mrNone while no result is set).
    TModalResult getModalResult() const { return FModalResult; }
    /// While the form is modal, a result other than mrNone closes it (unless
    /// OnCloseQuery refuses or OnClose answers caNone, which clear it again).
    void setModalResult(TModalResult Value);
    /// True while the form is shown modally.
    bool InModal() const { return FInModal; }

    /// Modal state, for dialog services. ExecuteModal runs a local event loop until
    /// the modal result is set; BeginModal and EndModal are its two halves, for a
    /// service that drives the form itself.
    TModalResult ExecuteModal();
    /// Shows the form modally without a loop of its own; raises fw::Exception when it
    /// is modal already or visible.
    void BeginModal();
    /// Ends the modal run with Result and hides the form.
    void EndModal(TModalResult Result);

    /// The control that has (or gets, when the form is shown) the focus.
    TWinControl* getActiveControl() const;
    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    void setActiveControl(TWinControl* Value);
    ///@}

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    TFormBorderStyle getBorderStyle() const { return FBorderStyle; }
    void setBorderStyle(TFormBorderStyle Value);
    int getClientWidth() const { return ClientWidth(); }
    void setClientWidth(int Value) { SetClientWidth(Value); }
    int getClientHeight() const { return ClientHeight(); }
    void setClientHeight(int Value) { SetClientHeight(Value); }
    bool getKeyPreview() const { return FKeyPreview; }
    void setKeyPreview(bool Value) { FKeyPreview = Value; }
    bool getOldCreateOrder() const { return FOldCreateOrder; }
    void setOldCreateOrder(bool Value) { FOldCreateOrder = Value; }
    TPosition getPosition() const { return FPosition; }
    void setPosition(TPosition Value) { FPosition = Value; }
    TWindowState getWindowState() const { return FWindowState; }
    void setWindowState(TWindowState Value);
    int getPixelsPerInch() const { return FPixelsPerInch; }
    void setPixelsPerInch(int Value) { FPixelsPerInch = Value; }
    int getTextHeight() const { return FTextHeight; }
    void setTextHeight(int Value) { FTextHeight = Value; }
    ///@}

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    TNotifyEvent getOnActivate() const { return OnActivate; }
    void setOnActivate(const TNotifyEvent& E) { OnActivate = E; }
    TCloseEvent getOnClose() const { return OnClose; }
    void setOnClose(const TCloseEvent& E) { OnClose = E; }
    TCloseQueryEvent getOnCloseQuery() const { return OnCloseQuery; }
    void setOnCloseQuery(const TCloseQueryEvent& E) { OnCloseQuery = E; }
    TNotifyEvent getOnCreate() const { return OnCreate; }
    void setOnCreate(const TNotifyEvent& E) { OnCreate = E; }
    TNotifyEvent getOnDeactivate() const { return OnDeactivate; }
    void setOnDeactivate(const TNotifyEvent& E) { OnDeactivate = E; }
    TNotifyEvent getOnHide() const { return OnHide; }
    void setOnHide(const TNotifyEvent& E) { OnHide = E; }
    TNotifyEvent getOnPaint() const { return OnPaint; }
    void setOnPaint(const TNotifyEvent& E) { OnPaint = E; }
    TNotifyEvent getOnShow() const { return OnShow; }
    void setOnShow(const TNotifyEvent& E) { OnShow = E; }
    ///@}

    ///@{
    /// The form's events: activation, closing (OnClose chooses the action, OnCloseQuery
    /// may refuse), creation (once the stored form is read), deactivation, hiding,
    /// painting and showing.
    TNotifyEvent OnActivate;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;
    TNotifyEvent OnCreate;
    TNotifyEvent OnDeactivate;
    TNotifyEvent OnHide;
    TNotifyEvent OnPaint;
    TNotifyEvent OnShow;
    ///@}

    /// Runs OnCreate; fw::InitInheritedComponent calls it once the form is read.
    virtual void DoCreate();

    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Loaded() override;
    bool KeyPreviewActive() const override { return FKeyPreview; }
    const QMetaObject* EventHandlerClass() const override { return &TForm::staticMetaObject; }

    /// Widget-side entry points of the form's window; not for component code.
    void HostClose();
    /// The window was activated (true) or deactivated: fires OnActivate or OnDeactivate.
    void HostActivation(bool Active);
    /// Return and Escape that no control took: the default and cancel buttons.
    bool HostDialogKey(int QtKey);

protected:
    QWidget* CreateWidget(QWidget* ParentWidget) override;
    void WidgetCreated() override;
    void ApplyWidgetGeometry() override;
    void TextChanged() override;
    void VisibleChanged() override;
    void PaintWindow(TCanvas* ACanvas) override;
    /// Fires OnShow.
    virtual void DoShow();
    /// Fires OnHide.
    virtual void DoHide();
    /// Fires OnClose, which may change Action.
    virtual void DoClose(TCloseAction& Action);

private:
    void SetModalResultFromControl(int Result) override { setModalResult(Result); }
    void CloseFromControl() override { Close(); }
    void ApplyWindowFlags();
    /// A window with a fixed border tells the window manager its one size.
    void ApplySizeHints();
    void PlaceWindow();
    /// The modal close: CloseQuery and OnClose; false when the form stays open.
    bool CloseModal();

    TWinControl* FActiveControl = nullptr;
    TFormBorderStyle FBorderStyle = bsSizeable;
    bool FKeyPreview = false;
    bool FOldCreateOrder = false;
    TPosition FPosition = poDesigned;
    TWindowState FWindowState = wsNormal;
    int FPixelsPerInch = 96;
    int FTextHeight = 13;
    TModalResult FModalResult = mrNone;
    bool FInModal = false;
    bool FClosingModal = false;
    QEventLoop* FModalLoop = nullptr;
};

/// The application object (fw::Application()): it creates the forms, runs the
/// message loop until the main form closes, and shows the errors that escape event
/// handlers through the dialog service.
class TApplication : public TComponent {
    Q_OBJECT
public:
    /// Created by fw::Application(); programs do not make their own.
    explicit TApplication(TComponent* AOwner = nullptr);
    ~TApplication() override;

    /// Registers the framework's component classes and event types.
    void Initialize();

    /// Creates a form of class T owned by the application (its constructor reads
    /// its stored form); the first form created this way is the main form.
    template <class T>
    T* CreateForm() {
        static_assert(std::is_base_of_v<TForm, T>, "CreateForm creates forms");
        T* form = new T(this);
        if (!FMainForm) FMainForm = form;
        return form;
    }

    /// Shows the main form and runs the message loop until the main form closes or
    /// Terminate is called. Returns at once without a main form.
    void Run();
    /// Handles the events waiting now, then returns.
    void ProcessMessages();
    /// Ends Run's loop.
    void Terminate();
    /// True once Terminate was called.
    bool Terminated() const { return FTerminated; }

    /// The main form: the first form CreateForm made, or null.
    TForm* MainForm() const { return FMainForm; }

    /// The unhandled-error handler: shows the error's message through the dialog
    /// service; a silent abort shows nothing.
    void HandleException(const std::exception& E);

    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TForm* FMainForm = nullptr;
    bool FTerminated = false;
};

namespace fw {

/// The application object (created on first use, destroyed with the Qt application).
TApplication* Application();

/// Milliseconds since an arbitrary start, monotonic.
std::uint32_t GetTickCount();

/// Reads the stored form at Path (a Qt resource such as ":/forms/Unit1.dfm", or a
/// file) into Instance, whose class must be the one the form names; then runs
/// OnCreate when Instance is a form. Raises fw::Exception when the text cannot be
/// read and fw::EReadError when it is malformed.
void InitInheritedComponent(TComponent* Instance, const QString& Path);

/// The component of Form called Name (letter case aside, as names compare), of
/// class T, for a form class's constructor to bind its members after reading its
/// stored form. A missing one, or one of another class, is a broken stored form
/// and raises fw::Exception naming the form and Name.
template <class T>
T* FormComponent(TComponent* Form, const char* Name) {
    auto* c = qobject_cast<T*>(Form->FindComponent(QString::fromLatin1(Name)));
    if (!c)
        throw fw::Exception(
            QStringLiteral("The stored form of %1 has no %2").arg(Form->getName(), QLatin1String(Name)));
    return c;
}

/// The form a control is shown on, or null.
TForm* GetParentForm(TControl* Control);

}  // namespace fw
