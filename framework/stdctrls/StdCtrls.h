#pragma once
// The standard controls: group box, edit, memo, label, button, check box, combo
// box and list box. Each windowed one is a thin component over its Qt widget
// (an fw::WidgetHost); its published properties are kept in the component and
// applied to the widget when it exists, and the widget's user changes come back
// through the same writers, so code, stored forms and the user all take one path.

#include <QStringList>
#include <memory>

#include "framework/controls/Controls.h"
#include "framework/controls/ModalResult.h"
#include "framework/core/Classes.h"

class QLineEdit;

/// The enumerations of the standard controls, for Qt's meta-object system.
namespace fw::stdctrls {
Q_NAMESPACE

/// How text is aligned horizontally.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
Q_ENUM_NS(TAlignment)

/// How text is aligned vertically.
enum TTextLayout { tlTop, tlCenter, tlBottom };
Q_ENUM_NS(TTextLayout)

/// The state of a check box.
enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
Q_ENUM_NS(TCheckBoxState)

/// How a combo box shows and takes its text.
enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
Q_ENUM_NS(TComboBoxStyle)

/// Which scroll bars a memo shows.
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
Q_ENUM_NS(TScrollStyle)

/// How an edit changes the letter case of what is typed.
enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
Q_ENUM_NS(TEditCharCase)

}  // namespace fw::stdctrls

using fw::stdctrls::TAlignment;
using fw::stdctrls::TCheckBoxState;
using fw::stdctrls::TComboBoxStyle;
using fw::stdctrls::TEditCharCase;
using fw::stdctrls::TScrollStyle;
using fw::stdctrls::TTextLayout;
using enum fw::stdctrls::TAlignment;
using enum fw::stdctrls::TTextLayout;
using enum fw::stdctrls::TCheckBoxState;
using enum fw::stdctrls::TComboBoxStyle;
using enum fw::stdctrls::TScrollStyle;
using enum fw::stdctrls::TEditCharCase;

namespace fw {
/// The Qt widget of a windowed control, when it has been created; null otherwise.
template <class W>
W* ExistingWidget(const TWinControl* Control) {
    return Control->HandleAllocated() ? qobject_cast<W*>(const_cast<TWinControl*>(Control)->Handle()) : nullptr;
}
/// An event bound to code only (no handler name: not stored).
inline TNotifyEvent NotifyOf(std::function<void(TObject*)> Code) {
    TNotifyEvent e;
    e.Code = std::move(Code);
    return e;
}
/// The text with the accelerator marks of a caption removed ("&Open" -> "Open", "&&" -> "&").
QString StripAccelChars(const QString& Caption);
}  // namespace fw

/// A group box: a framed container with a caption.
class TGroupBox : public TWinControl {
    Q_OBJECT
    Q_PROPERTY(fw::controls::TAlign Align READ getAlign WRITE setAlign)
    Q_CLASSINFO("default:Align", "alNone")
    Q_PROPERTY(QString Caption READ getCaption WRITE setCaption)
    Q_CLASSINFO("default:Caption", "")
    Q_PROPERTY(TColor Color READ getColor WRITE setColor)
    Q_CLASSINFO("default:Color", "clBtnFace")
    Q_PROPERTY(bool Enabled READ getEnabled WRITE setEnabled)
    Q_CLASSINFO("default:Enabled", "True")
    Q_PROPERTY(TFont* Font READ getFont WRITE setFont)
    Q_PROPERTY(QString Hint READ getHint WRITE setHint)
    Q_CLASSINFO("default:Hint", "")
    Q_PROPERTY(bool ParentColor READ getParentColor WRITE setParentColor)
    Q_CLASSINFO("default:ParentColor", "True")
    Q_PROPERTY(bool ParentFont READ getParentFont WRITE setParentFont)
    Q_CLASSINFO("default:ParentFont", "True")
    Q_PROPERTY(TComponent* PopupMenu READ getPopupMenu WRITE setPopupMenu)
    Q_PROPERTY(bool ShowHint READ getShowHint WRITE setShowHint)
    Q_CLASSINFO("default:ShowHint", "False")
    Q_PROPERTY(int TabOrder READ getTabOrder WRITE setTabOrder)
    Q_PROPERTY(bool TabStop READ getTabStop WRITE setTabStop)
    Q_CLASSINFO("default:TabStop", "False")
    Q_PROPERTY(bool Visible READ getVisible WRITE setVisible)
    Q_CLASSINFO("default:Visible", "True")
    Q_PROPERTY(TNotifyEvent OnClick READ getOnClick WRITE setOnClick)
    Q_PROPERTY(TNotifyEvent OnDblClick READ getOnDblClick WRITE setOnDblClick)
    Q_PROPERTY(TDragDropEvent OnDragDrop READ getOnDragDrop WRITE setOnDragDrop)
    Q_PROPERTY(TDragOverEvent OnDragOver READ getOnDragOver WRITE setOnDragOver)
    Q_PROPERTY(TNotifyEvent OnEnter READ getOnEnter WRITE setOnEnter)
    Q_PROPERTY(TNotifyEvent OnExit READ getOnExit WRITE setOnExit)
    Q_PROPERTY(TMouseEvent OnMouseDown READ getOnMouseDown WRITE setOnMouseDown)
    Q_PROPERTY(TMouseMoveEvent OnMouseMove READ getOnMouseMove WRITE setOnMouseMove)
    Q_PROPERTY(TMouseEvent OnMouseUp READ getOnMouseUp WRITE setOnMouseUp)

public:
    /// Creates an empty group box owned by AOwner.
    Q_INVOKABLE explicit TGroupBox(TComponent* AOwner = nullptr);

protected:
    QWidget* CreateWidget(QWidget* ParentWidget) override;
    void TextChanged() override;
};

/// A single-line edit (a Qt line edit): its text, limits and selection, with OnChange.
class TEdit : public TWinControl {
    Q_OBJECT
    Q_PROPERTY(fw::controls::TAlign Align READ getAlign WRITE setAlign)
    Q_CLASSINFO("default:Align", "alNone")
    Q_PROPERTY(bool AutoSelect READ getAutoSelect WRITE setAutoSelect)
    Q_CLASSINFO("default:AutoSelect", "True")
    Q_PROPERTY(fw::controls::TFormBorderStyle BorderStyle READ getBorderStyle WRITE setBorderStyle)
    Q_CLASSINFO("default:BorderStyle", "bsSingle")
    Q_PROPERTY(fw::stdctrls::TEditCharCase CharCase READ getCharCase WRITE setCharCase)
    Q_CLASSINFO("default:CharCase", "ecNormal")
    Q_PROPERTY(TColor Color READ getColor WRITE setColor)
    Q_CLASSINFO("default:Color", "clWindow")
    Q_PROPERTY(bool Enabled READ getEnabled WRITE setEnabled)
    Q_CLASSINFO("default:Enabled", "True")
    Q_PROPERTY(TFont* Font READ getFont WRITE setFont)
    Q_PROPERTY(QString Hint READ getHint WRITE setHint)
    Q_CLASSINFO("default:Hint", "")
    Q_PROPERTY(int MaxLength READ getMaxLength WRITE setMaxLength)
    Q_CLASSINFO("default:MaxLength", "0")
    Q_PROPERTY(bool ParentColor READ getParentColor WRITE setParentColor)
    Q_CLASSINFO("default:ParentColor", "False")
    Q_PROPERTY(bool ParentFont READ getParentFont WRITE setParentFont)
    Q_CLASSINFO("default:ParentFont", "True")
    Q_PROPERTY(QString PasswordChar READ getPasswordChar WRITE setPasswordChar)
    Q_CLASSINFO("default:PasswordChar", "")
    Q_PROPERTY(TComponent* PopupMenu READ getPopupMenu WRITE setPopupMenu)
    Q_PROPERTY(bool ReadOnly READ getReadOnly WRITE setReadOnly)
    Q_CLASSINFO("default:ReadOnly", "False")
    Q_PROPERTY(bool ShowHint READ getShowHint WRITE setShowHint)
    Q_CLASSINFO("default:ShowHint", "False")
    Q_PROPERTY(int TabOrder READ getTabOrder WRITE setTabOrder)
    Q_PROPERTY(bool TabStop READ getTabStop WRITE setTabStop)
    Q_CLASSINFO("default:TabStop", "True")
    Q_PROPERTY(QString Text READ getText WRITE setText)
    Q_CLASSINFO("default:Text", "")
    Q_PROPERTY(bool Visible READ getVisible WRITE setVisible)
    Q_CLASSINFO("default:Visible", "True")
    Q_PROPERTY(TNotifyEvent OnChange READ getOnChange WRITE setOnChange)
    Q_PROPERTY(TNotifyEvent OnClick READ getOnClick WRITE setOnClick)
    Q_PROPERTY(TNotifyEvent OnDblClick READ getOnDblClick WRITE setOnDblClick)
    Q_PROPERTY(TDragDropEvent OnDragDrop READ getOnDragDrop WRITE setOnDragDrop)
    Q_PROPERTY(TDragOverEvent OnDragOver READ getOnDragOver WRITE setOnDragOver)
    Q_PROPERTY(TNotifyEvent OnEnter READ getOnEnter WRITE setOnEnter)
    Q_PROPERTY(TNotifyEvent OnExit READ getOnExit WRITE setOnExit)
    Q_PROPERTY(TKeyEvent OnKeyDown READ getOnKeyDown WRITE setOnKeyDown)
    Q_PROPERTY(TKeyPressEvent OnKeyPress READ getOnKeyPress WRITE setOnKeyPress)
    Q_PROPERTY(TKeyEvent OnKeyUp READ getOnKeyUp WRITE setOnKeyUp)
    Q_PROPERTY(TMouseEvent OnMouseDown READ getOnMouseDown WRITE setOnMouseDown)
    Q_PROPERTY(TMouseMoveEvent OnMouseMove READ getOnMouseMove WRITE setOnMouseMove)
    Q_PROPERTY(TMouseEvent OnMouseUp READ getOnMouseUp WRITE setOnMouseUp)

public:
    /// Creates an empty edit owned by AOwner.
    Q_INVOKABLE explicit TEdit(TComponent* AOwner = nullptr);

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    bool getAutoSelect() const { return FAutoSelect; }
    void setAutoSelect(bool Value) { FAutoSelect = Value; }
    TBorderStyle getBorderStyle() const { return FBorderStyle; }
    void setBorderStyle(TBorderStyle Value);
    TEditCharCase getCharCase() const { return FCharCase; }
    void setCharCase(TEditCharCase Value);
    int getMaxLength() const { return FMaxLength; }
    /// 0: no limit.
    void setMaxLength(int Value);
    QString getPasswordChar() const { return FPasswordChar; }
    void setPasswordChar(const QString& Value);
    bool getReadOnly() const { return FReadOnly; }
    void setReadOnly(bool Value);
    ///@}

    /// Selects the whole text.
    void SelectAll();
    /// Empties the text (OnChange fires).
    void Clear() { setText(QString()); }
    /// Fires OnChange; runs whenever the text changes (from code or the user).
    virtual void Change();

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    TNotifyEvent getOnChange() const { return OnChange; }
    void setOnChange(const TNotifyEvent& E) { OnChange = E; }
    ///@}
    /// Fires whenever the text changes, by the user or by code.
    TNotifyEvent OnChange;

protected:
    QWidget* CreateWidget(QWidget* ParentWidget) override;
    void TextChanged() override;

private:
    QLineEdit* LineEdit() const;
    bool FAutoSelect = true;
    TBorderStyle FBorderStyle = bsSingle;
    TEditCharCase FCharCase = ecNormal;
    int FMaxLength = 0;
    QString FPasswordChar;
    bool FReadOnly = false;
};

/// A multi-line edit whose Lines are the widget's lines.
class TMemo : public TWinControl {
    Q_OBJECT
    Q_PROPERTY(fw::controls::TAlign Align READ getAlign WRITE setAlign)
    Q_CLASSINFO("default:Align", "alNone")
    Q_PROPERTY(fw::stdctrls::TAlignment Alignment READ getAlignment WRITE setAlignment)
    Q_CLASSINFO("default:Alignment", "taLeftJustify")
    Q_PROPERTY(fw::controls::TFormBorderStyle BorderStyle READ getBorderStyle WRITE setBorderStyle)
    Q_CLASSINFO("default:BorderStyle", "bsSingle")
    Q_PROPERTY(TColor Color READ getColor WRITE setColor)
    Q_CLASSINFO("default:Color", "clWindow")
    Q_PROPERTY(bool Enabled READ getEnabled WRITE setEnabled)
    Q_CLASSINFO("default:Enabled", "True")
    Q_PROPERTY(TFont* Font READ getFont WRITE setFont)
    Q_PROPERTY(QString Hint READ getHint WRITE setHint)
    Q_CLASSINFO("default:Hint", "")
    Q_PROPERTY(TStrings* Lines READ getLines WRITE setLines)
    Q_PROPERTY(int MaxLength READ getMaxLength WRITE setMaxLength)
    Q_CLASSINFO("default:MaxLength", "0")
    Q_PROPERTY(bool ParentColor READ getParentColor WRITE setParentColor)
    Q_CLASSINFO("default:ParentColor", "False")
    Q_PROPERTY(bool ParentFont READ getParentFont WRITE setParentFont)
    Q_CLASSINFO("default:ParentFont", "True")
    Q_PROPERTY(TComponent* PopupMenu READ getPopupMenu WRITE setPopupMenu)
    Q_PROPERTY(bool ReadOnly READ getReadOnly WRITE setReadOnly)
    Q_CLASSINFO("default:ReadOnly", "False")
    Q_PROPERTY(fw::stdctrls::TScrollStyle ScrollBars READ getScrollBars WRITE setScrollBars)
    Q_CLASSINFO("default:ScrollBars", "ssNone")
    Q_PROPERTY(bool ShowHint READ getShowHint WRITE setShowHint)
    Q_CLASSINFO("default:ShowHint", "False")
    Q_PROPERTY(int TabOrder READ getTabOrder WRITE setTabOrder)
    Q_PROPERTY(bool TabStop READ getTabStop WRITE setTabStop)
    Q_CLASSINFO("default:TabStop", "True")
    Q_PROPERTY(bool Visible READ getVisible WRITE setVisible)
    Q_CLASSINFO("default:Visible", "True")
    Q_PROPERTY(bool WantReturns READ getWantReturns WRITE setWantReturns)
    Q_CLASSINFO("default:WantReturns", "True")
    Q_PROPERTY(bool WantTabs READ getWantTabs WRITE setWantTabs)
    Q_CLASSINFO("default:WantTabs", "False")
    Q_PROPERTY(bool WordWrap READ getWordWrap WRITE setWordWrap)
    Q_CLASSINFO("default:WordWrap", "True")
    Q_PROPERTY(TNotifyEvent OnChange READ getOnChange WRITE setOnChange)
    Q_PROPERTY(TNotifyEvent OnClick READ getOnClick WRITE setOnClick)
    Q_PROPERTY(TNotifyEvent OnDblClick READ getOnDblClick WRITE setOnDblClick)
    Q_PROPERTY(TNotifyEvent OnEnter READ getOnEnter WRITE setOnEnter)
    Q_PROPERTY(TNotifyEvent OnExit READ getOnExit WRITE setOnExit)
    Q_PROPERTY(TKeyEvent OnKeyDown READ getOnKeyDown WRITE setOnKeyDown)
    Q_PROPERTY(TKeyPressEvent OnKeyPress READ getOnKeyPress WRITE setOnKeyPress)
    Q_PROPERTY(TKeyEvent OnKeyUp READ getOnKeyUp WRITE setOnKeyUp)

public:
    /// Creates an empty memo owned by AOwner.
    Q_INVOKABLE explicit TMemo(TComponent* AOwner = nullptr);
    ~TMemo() override;

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    TAlignment getAlignment() const { return FAlignment; }
    void setAlignment(TAlignment Value);
    TBorderStyle getBorderStyle() const { return FBorderStyle; }
    void setBorderStyle(TBorderStyle Value);
    TStrings* getLines() const { return FLines.get(); }
    void setLines(TStrings* Value) { FLines->Assign(Value); }
    int getMaxLength() const { return FMaxLength; }
    void setMaxLength(int Value) { FMaxLength = Value; }
    bool getReadOnly() const { return FReadOnly; }
    void setReadOnly(bool Value);
    TScrollStyle getScrollBars() const { return FScrollBars; }
    void setScrollBars(TScrollStyle Value);
    bool getWantReturns() const { return FWantReturns; }
    void setWantReturns(bool Value) { FWantReturns = Value; }
    bool getWantTabs() const { return FWantTabs; }
    void setWantTabs(bool Value);
    bool getWordWrap() const { return FWordWrap; }
    void setWordWrap(bool Value);
    ///@}

    /// Empties the lines.
    void Clear() { FLines->Clear(); }
    /// The text changed; fires OnChange.
    virtual void Change();

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    TNotifyEvent getOnChange() const { return OnChange; }
    void setOnChange(const TNotifyEvent& E) { OnChange = E; }
    ///@}
    /// Fires whenever the text changes.
    TNotifyEvent OnChange;

protected:
    QWidget* CreateWidget(QWidget* ParentWidget) override;
    void WidgetCreated() override;
    void KeyPress(QChar& Key) override;

private:
    void LinesChanged();
    void ApplyText();
    void ApplyOptions();

    std::unique_ptr<TStringList> FLines;
    TAlignment FAlignment = taLeftJustify;
    TBorderStyle FBorderStyle = bsSingle;
    int FMaxLength = 0;
    bool FReadOnly = false;
    TScrollStyle FScrollBars = ssNone;
    bool FWantReturns = true;
    bool FWantTabs = false;
    bool FWordWrap = true;
    bool FSyncing = false;
};

/// A label: a graphic control that draws its caption (with alignment, word wrap and
/// an accelerator character that focuses FocusControl).
class TLabel : public TGraphicControl {
    Q_OBJECT
    Q_PROPERTY(fw::controls::TAlign Align READ getAlign WRITE setAlign)
    Q_CLASSINFO("default:Align", "alNone")
    Q_PROPERTY(fw::stdctrls::TAlignment Alignment READ getAlignment WRITE setAlignment)
    Q_CLASSINFO("default:Alignment", "taLeftJustify")
    Q_PROPERTY(bool AutoSize READ getAutoSize WRITE setAutoSize)
    Q_CLASSINFO("default:AutoSize", "True")
    Q_PROPERTY(QString Caption READ getCaption WRITE setCaption)
    Q_PROPERTY(TColor Color READ getColor WRITE setColor)
    Q_CLASSINFO("default:Color", "clBtnFace")
    Q_PROPERTY(bool Enabled READ getEnabled WRITE setEnabled)
    Q_CLASSINFO("default:Enabled", "True")
    Q_PROPERTY(TWinControl* FocusControl READ getFocusControl WRITE setFocusControl)
    Q_PROPERTY(TFont* Font READ getFont WRITE setFont)
    Q_PROPERTY(QString Hint READ getHint WRITE setHint)
    Q_CLASSINFO("default:Hint", "")
    Q_PROPERTY(fw::stdctrls::TTextLayout Layout READ getLayout WRITE setLayout)
    Q_CLASSINFO("default:Layout", "tlTop")
    Q_PROPERTY(bool ParentColor READ getParentColor WRITE setParentColor)
    Q_CLASSINFO("default:ParentColor", "True")
    Q_PROPERTY(bool ParentFont READ getParentFont WRITE setParentFont)
    Q_CLASSINFO("default:ParentFont", "True")
    Q_PROPERTY(TComponent* PopupMenu READ getPopupMenu WRITE setPopupMenu)
    Q_PROPERTY(bool ShowAccelChar READ getShowAccelChar WRITE setShowAccelChar)
    Q_CLASSINFO("default:ShowAccelChar", "True")
    Q_PROPERTY(bool ShowHint READ getShowHint WRITE setShowHint)
    Q_CLASSINFO("default:ShowHint", "False")
    Q_PROPERTY(bool Transparent READ getTransparent WRITE setTransparent)
    Q_CLASSINFO("default:Transparent", "False")
    Q_PROPERTY(bool Visible READ getVisible WRITE setVisible)
    Q_CLASSINFO("default:Visible", "True")
    Q_PROPERTY(bool WordWrap READ getWordWrap WRITE setWordWrap)
    Q_CLASSINFO("default:WordWrap", "False")
    Q_PROPERTY(TNotifyEvent OnClick READ getOnClick WRITE setOnClick)
    Q_PROPERTY(TNotifyEvent OnDblClick READ getOnDblClick WRITE setOnDblClick)
    Q_PROPERTY(TDragDropEvent OnDragDrop READ getOnDragDrop WRITE setOnDragDrop)
    Q_PROPERTY(TDragOverEvent OnDragOver READ getOnDragOver WRITE setOnDragOver)
    Q_PROPERTY(TMouseEvent OnMouseDown READ getOnMouseDown WRITE setOnMouseDown)
    Q_PROPERTY(TMouseMoveEvent OnMouseMove READ getOnMouseMove WRITE setOnMouseMove)
    Q_PROPERTY(TMouseEvent OnMouseUp READ getOnMouseUp WRITE setOnMouseUp)

public:
    /// Creates a label owned by AOwner.
    Q_INVOKABLE explicit TLabel(TComponent* AOwner = nullptr);

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    TAlignment getAlignment() const { return FAlignment; }
    void setAlignment(TAlignment Value);
    bool getAutoSize() const { return FAutoSize; }
    void setAutoSize(bool Value);
    TWinControl* getFocusControl() const { return FFocusControl; }
    void setFocusControl(TWinControl* Value);
    TTextLayout getLayout() const { return FLayout; }
    void setLayout(TTextLayout Value);
    bool getShowAccelChar() const { return FShowAccelChar; }
    void setShowAccelChar(bool Value);
    bool getTransparent() const { return FTransparent; }
    void setTransparent(bool Value);
    bool getWordWrap() const { return FWordWrap; }
    void setWordWrap(bool Value);
    ///@}

    /// The text as drawn (accelerator marks removed when ShowAccelChar).
    QString DisplayText() const;
    void Paint() override;
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
    void TextChanged() override;
    void FontChanged() override;

private:
    void AdjustBounds();

    TAlignment FAlignment = taLeftJustify;
    bool FAutoSize = true;
    TWinControl* FFocusControl = nullptr;
    TTextLayout FLayout = tlTop;
    bool FShowAccelChar = true;
    bool FTransparent = false;
    bool FWordWrap = false;
};

/// A push button; Default and Cancel make Return and Escape press it, ModalResult
/// closes a modal form with that result.
class TButton : public TWinControl {
    Q_OBJECT
    Q_PROPERTY(bool Cancel READ getCancel WRITE setCancel)
    Q_CLASSINFO("default:Cancel", "False")
    Q_PROPERTY(QString Caption READ getCaption WRITE setCaption)
    Q_PROPERTY(bool Default READ getDefault WRITE setDefault)
    Q_CLASSINFO("default:Default", "False")
    Q_PROPERTY(bool Enabled READ getEnabled WRITE setEnabled)
    Q_CLASSINFO("default:Enabled", "True")
    Q_PROPERTY(TFont* Font READ getFont WRITE setFont)
    Q_PROPERTY(QString Hint READ getHint WRITE setHint)
    Q_CLASSINFO("default:Hint", "")
    Q_PROPERTY(int ModalResult READ getModalResult WRITE setModalResult)
    Q_CLASSINFO("default:ModalResult", "0")
    Q_PROPERTY(bool ParentFont READ getParentFont WRITE setParentFont)
    Q_CLASSINFO("default:ParentFont", "True")
    Q_PROPERTY(TComponent* PopupMenu READ getPopupMenu WRITE setPopupMenu)
    Q_PROPERTY(bool ShowHint READ getShowHint WRITE setShowHint)
    Q_CLASSINFO("default:ShowHint", "False")
    Q_PROPERTY(int TabOrder READ getTabOrder WRITE setTabOrder)
    Q_PROPERTY(bool TabStop READ getTabStop WRITE setTabStop)
    Q_CLASSINFO("default:TabStop", "True")
    Q_PROPERTY(bool Visible READ getVisible WRITE setVisible)
    Q_CLASSINFO("default:Visible", "True")
    Q_PROPERTY(TNotifyEvent OnClick READ getOnClick WRITE setOnClick)
    Q_PROPERTY(TDragDropEvent OnDragDrop READ getOnDragDrop WRITE setOnDragDrop)
    Q_PROPERTY(TDragOverEvent OnDragOver READ getOnDragOver WRITE setOnDragOver)
    Q_PROPERTY(TNotifyEvent OnEnter READ getOnEnter WRITE setOnEnter)
    Q_PROPERTY(TNotifyEvent OnExit READ getOnExit WRITE setOnExit)
    Q_PROPERTY(TKeyEvent OnKeyDown READ getOnKeyDown WRITE setOnKeyDown)
    Q_PROPERTY(TKeyPressEvent OnKeyPress READ getOnKeyPress WRITE setOnKeyPress)
    Q_PROPERTY(TKeyEvent OnKeyUp READ getOnKeyUp WRITE setOnKeyUp)
    Q_PROPERTY(TMouseEvent OnMouseDown READ getOnMouseDown WRITE setOnMouseDown)
    Q_PROPERTY(TMouseMoveEvent OnMouseMove READ getOnMouseMove WRITE setOnMouseMove)
    Q_PROPERTY(TMouseEvent OnMouseUp READ getOnMouseUp WRITE setOnMouseUp)

public:
    /// Creates a button owned by AOwner.
    Q_INVOKABLE explicit TButton(TComponent* AOwner = nullptr);

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    bool getCancel() const { return FCancel; }
    void setCancel(bool Value) { FCancel = Value; }
    bool getDefault() const { return FDefault; }
    void setDefault(bool Value);
    int getModalResult() const { return FModalResult; }
    void setModalResult(int Value) { FModalResult = Value; }
    ///@}

    /// Sets the parent form's ModalResult (when this button has one), then OnClick.
    void Click() override;

protected:
    QWidget* CreateWidget(QWidget* ParentWidget) override;
    void TextChanged() override;

private:
    bool FCancel = false;
    bool FDefault = false;
    int FModalResult = 0;
};

/// A check box with a caption; Checked and State, and OnClick when it toggles.
class TCheckBox : public TWinControl {
    Q_OBJECT
    Q_PROPERTY(fw::controls::TAlign Align READ getAlign WRITE setAlign)
    Q_CLASSINFO("default:Align", "alNone")
    Q_PROPERTY(bool AllowGrayed READ getAllowGrayed WRITE setAllowGrayed)
    Q_CLASSINFO("default:AllowGrayed", "False")
    Q_PROPERTY(QString Caption READ getCaption WRITE setCaption)
    Q_PROPERTY(bool Checked READ getChecked WRITE setChecked)
    Q_CLASSINFO("default:Checked", "False")
    Q_PROPERTY(TColor Color READ getColor WRITE setColor)
    Q_CLASSINFO("default:Color", "clBtnFace")
    Q_PROPERTY(bool Enabled READ getEnabled WRITE setEnabled)
    Q_CLASSINFO("default:Enabled", "True")
    Q_PROPERTY(TFont* Font READ getFont WRITE setFont)
    Q_PROPERTY(QString Hint READ getHint WRITE setHint)
    Q_CLASSINFO("default:Hint", "")
    Q_PROPERTY(bool ParentColor READ getParentColor WRITE setParentColor)
    Q_CLASSINFO("default:ParentColor", "True")
    Q_PROPERTY(bool ParentFont READ getParentFont WRITE setParentFont)
    Q_CLASSINFO("default:ParentFont", "True")
    Q_PROPERTY(TComponent* PopupMenu READ getPopupMenu WRITE setPopupMenu)
    Q_PROPERTY(bool ShowHint READ getShowHint WRITE setShowHint)
    Q_CLASSINFO("default:ShowHint", "False")
    Q_PROPERTY(fw::stdctrls::TCheckBoxState State READ getState WRITE setState)
    Q_CLASSINFO("default:State", "cbUnchecked")
    Q_PROPERTY(int TabOrder READ getTabOrder WRITE setTabOrder)
    Q_PROPERTY(bool TabStop READ getTabStop WRITE setTabStop)
    Q_CLASSINFO("default:TabStop", "True")
    Q_PROPERTY(bool Visible READ getVisible WRITE setVisible)
    Q_CLASSINFO("default:Visible", "True")
    Q_PROPERTY(TNotifyEvent OnClick READ getOnClick WRITE setOnClick)
    Q_PROPERTY(TNotifyEvent OnEnter READ getOnEnter WRITE setOnEnter)
    Q_PROPERTY(TNotifyEvent OnExit READ getOnExit WRITE setOnExit)
    Q_PROPERTY(TKeyEvent OnKeyDown READ getOnKeyDown WRITE setOnKeyDown)
    Q_PROPERTY(TKeyPressEvent OnKeyPress READ getOnKeyPress WRITE setOnKeyPress)
    Q_PROPERTY(TMouseEvent OnMouseDown READ getOnMouseDown WRITE setOnMouseDown)
    Q_PROPERTY(TMouseEvent OnMouseUp READ getOnMouseUp WRITE setOnMouseUp)

public:
    /// Creates an unchecked check box owned by AOwner.
    Q_INVOKABLE explicit TCheckBox(TComponent* AOwner = nullptr);

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    bool getAllowGrayed() const { return FAllowGrayed; }
    void setAllowGrayed(bool Value);
    bool getChecked() const { return FState == cbChecked; }
    void setChecked(bool Value) { setState(Value ? cbChecked : cbUnchecked); }
    TCheckBoxState getState() const { return FState; }
    ///@}
    /// A change of state runs OnClick (not while the form is being read).
    void setState(TCheckBoxState Value);

protected:
    QWidget* CreateWidget(QWidget* ParentWidget) override;
    void TextChanged() override;

private:
    void ApplyState();
    bool FAllowGrayed = false;
    TCheckBoxState FState = cbUnchecked;
};

/// A stored form may give ItemIndex before Items; the index is checked once the
/// whole form has been read (an index out of range then selects nothing).
class TComboBox : public TWinControl {
    Q_OBJECT
    Q_PROPERTY(fw::controls::TAlign Align READ getAlign WRITE setAlign)
    Q_CLASSINFO("default:Align", "alNone")
    Q_PROPERTY(TColor Color READ getColor WRITE setColor)
    Q_CLASSINFO("default:Color", "clWindow")
    Q_PROPERTY(int DropDownCount READ getDropDownCount WRITE setDropDownCount)
    Q_CLASSINFO("default:DropDownCount", "8")
    Q_PROPERTY(bool Enabled READ getEnabled WRITE setEnabled)
    Q_CLASSINFO("default:Enabled", "True")
    Q_PROPERTY(TFont* Font READ getFont WRITE setFont)
    Q_PROPERTY(QString Hint READ getHint WRITE setHint)
    Q_CLASSINFO("default:Hint", "")
    Q_PROPERTY(int ItemHeight READ getItemHeight WRITE setItemHeight)
    Q_CLASSINFO("default:ItemHeight", "13")
    Q_PROPERTY(int ItemIndex READ getItemIndex WRITE setItemIndex)
    Q_CLASSINFO("default:ItemIndex", "-1")
    Q_PROPERTY(TStrings* Items READ getItems WRITE setItems)
    Q_PROPERTY(int MaxLength READ getMaxLength WRITE setMaxLength)
    Q_CLASSINFO("default:MaxLength", "0")
    Q_PROPERTY(bool ParentColor READ getParentColor WRITE setParentColor)
    Q_CLASSINFO("default:ParentColor", "False")
    Q_PROPERTY(bool ParentFont READ getParentFont WRITE setParentFont)
    Q_CLASSINFO("default:ParentFont", "True")
    Q_PROPERTY(TComponent* PopupMenu READ getPopupMenu WRITE setPopupMenu)
    Q_PROPERTY(bool ShowHint READ getShowHint WRITE setShowHint)
    Q_CLASSINFO("default:ShowHint", "False")
    Q_PROPERTY(bool Sorted READ getSorted WRITE setSorted)
    Q_CLASSINFO("default:Sorted", "False")
    Q_PROPERTY(fw::stdctrls::TComboBoxStyle Style READ getStyle WRITE setStyle)
    Q_CLASSINFO("default:Style", "csDropDown")
    Q_PROPERTY(int TabOrder READ getTabOrder WRITE setTabOrder)
    Q_PROPERTY(bool TabStop READ getTabStop WRITE setTabStop)
    Q_CLASSINFO("default:TabStop", "True")
    Q_PROPERTY(QString Text READ getText WRITE setText)
    Q_CLASSINFO("default:Text", "")
    Q_PROPERTY(bool Visible READ getVisible WRITE setVisible)
    Q_CLASSINFO("default:Visible", "True")
    Q_PROPERTY(TNotifyEvent OnChange READ getOnChange WRITE setOnChange)
    Q_PROPERTY(TNotifyEvent OnClick READ getOnClick WRITE setOnClick)
    Q_PROPERTY(TNotifyEvent OnDblClick READ getOnDblClick WRITE setOnDblClick)
    Q_PROPERTY(TNotifyEvent OnDropDown READ getOnDropDown WRITE setOnDropDown)
    Q_PROPERTY(TNotifyEvent OnEnter READ getOnEnter WRITE setOnEnter)
    Q_PROPERTY(TNotifyEvent OnExit READ getOnExit WRITE setOnExit)
    Q_PROPERTY(TKeyEvent OnKeyDown READ getOnKeyDown WRITE setOnKeyDown)
    Q_PROPERTY(TKeyPressEvent OnKeyPress READ getOnKeyPress WRITE setOnKeyPress)
    Q_PROPERTY(TKeyEvent OnKeyUp READ getOnKeyUp WRITE setOnKeyUp)

public:
    /// Creates an empty combo box owned by AOwner.
    Q_INVOKABLE explicit TComboBox(TComponent* AOwner = nullptr);
    ~TComboBox() override;

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    int getDropDownCount() const { return FDropDownCount; }
    void setDropDownCount(int Value);
    int getItemHeight() const { return FItemHeight; }
    void setItemHeight(int Value) { FItemHeight = Value; }
    /// -1: nothing selected. Selecting sets Text to the item (a change from code runs
    /// no OnChange; the user's selection runs OnClick and OnChange).
    int getItemIndex() const { return FItemIndex; }
    void setItemIndex(int Value);
    TStrings* getItems() const { return FItems.get(); }
    void setItems(TStrings* Value) { FItems->Assign(Value); }
    int getMaxLength() const { return FMaxLength; }
    void setMaxLength(int Value);
    bool getSorted() const { return FItems->getSorted(); }
    void setSorted(bool Value) { FItems->setSorted(Value); }
    TComboBoxStyle getStyle() const { return FStyle; }
    void setStyle(TComboBoxStyle Value);
    ///@}

    /// Empties the items and the text.
    void Clear();
    /// The text changed; fires OnChange.
    virtual void Change();
    void Loaded() override;

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    TNotifyEvent getOnChange() const { return OnChange; }
    void setOnChange(const TNotifyEvent& E) { OnChange = E; }
    TNotifyEvent getOnDropDown() const { return OnDropDown; }
    void setOnDropDown(const TNotifyEvent& E) { OnDropDown = E; }
    ///@}
    /// Fires whenever the text changes.
    TNotifyEvent OnChange;
    /// Fires before the list drops down, so it can be filled.
    TNotifyEvent OnDropDown;

    /// Widget-side entry points; not for component code.
    void HostItemChosen(int Index);
    /// The user edited the text (widget side).
    void HostTextEdited(const QString& Text);
    /// The list is about to drop down (widget side).
    void HostDropDown();

protected:
    QWidget* CreateWidget(QWidget* ParentWidget) override;
    void TextChanged() override;
    /// A drop-down list's face is the style's button: it takes Color too.
    void ApplyColorToWidget() override;

private:
    void ItemsChanged();
    void ApplyItems();
    void ApplySelection();

    std::unique_ptr<TStringList> FItems;
    int FDropDownCount = 8;
    int FItemHeight = 13;
    int FItemIndex = -1;
    int FMaxLength = 0;
    TComboBoxStyle FStyle = csDropDown;
    bool FSyncing = false;
};

/// A list box of Items, with single or multiple selection.
class TListBox : public TWinControl {
    Q_OBJECT
    Q_PROPERTY(fw::controls::TAlign Align READ getAlign WRITE setAlign)
    Q_CLASSINFO("default:Align", "alNone")
    Q_PROPERTY(fw::controls::TFormBorderStyle BorderStyle READ getBorderStyle WRITE setBorderStyle)
    Q_CLASSINFO("default:BorderStyle", "bsSingle")
    Q_PROPERTY(TColor Color READ getColor WRITE setColor)
    Q_CLASSINFO("default:Color", "clWindow")
    Q_PROPERTY(int Columns READ getColumns WRITE setColumns)
    Q_CLASSINFO("default:Columns", "0")
    Q_PROPERTY(bool Enabled READ getEnabled WRITE setEnabled)
    Q_CLASSINFO("default:Enabled", "True")
    Q_PROPERTY(TFont* Font READ getFont WRITE setFont)
    Q_PROPERTY(QString Hint READ getHint WRITE setHint)
    Q_CLASSINFO("default:Hint", "")
    Q_PROPERTY(int ItemHeight READ getItemHeight WRITE setItemHeight)
    Q_CLASSINFO("default:ItemHeight", "13")
    Q_PROPERTY(int ItemIndex READ getItemIndex WRITE setItemIndex)
    Q_CLASSINFO("default:ItemIndex", "-1")
    Q_PROPERTY(TStrings* Items READ getItems WRITE setItems)
    Q_PROPERTY(bool MultiSelect READ getMultiSelect WRITE setMultiSelect)
    Q_CLASSINFO("default:MultiSelect", "False")
    Q_PROPERTY(bool ParentColor READ getParentColor WRITE setParentColor)
    Q_CLASSINFO("default:ParentColor", "False")
    Q_PROPERTY(bool ParentFont READ getParentFont WRITE setParentFont)
    Q_CLASSINFO("default:ParentFont", "True")
    Q_PROPERTY(TComponent* PopupMenu READ getPopupMenu WRITE setPopupMenu)
    Q_PROPERTY(bool ShowHint READ getShowHint WRITE setShowHint)
    Q_CLASSINFO("default:ShowHint", "False")
    Q_PROPERTY(bool Sorted READ getSorted WRITE setSorted)
    Q_CLASSINFO("default:Sorted", "False")
    Q_PROPERTY(int TabOrder READ getTabOrder WRITE setTabOrder)
    Q_PROPERTY(bool TabStop READ getTabStop WRITE setTabStop)
    Q_CLASSINFO("default:TabStop", "True")
    Q_PROPERTY(bool Visible READ getVisible WRITE setVisible)
    Q_CLASSINFO("default:Visible", "True")
    Q_PROPERTY(TNotifyEvent OnClick READ getOnClick WRITE setOnClick)
    Q_PROPERTY(TNotifyEvent OnDblClick READ getOnDblClick WRITE setOnDblClick)
    Q_PROPERTY(TDragDropEvent OnDragDrop READ getOnDragDrop WRITE setOnDragDrop)
    Q_PROPERTY(TDragOverEvent OnDragOver READ getOnDragOver WRITE setOnDragOver)
    Q_PROPERTY(TNotifyEvent OnEnter READ getOnEnter WRITE setOnEnter)
    Q_PROPERTY(TNotifyEvent OnExit READ getOnExit WRITE setOnExit)
    Q_PROPERTY(TKeyEvent OnKeyDown READ getOnKeyDown WRITE setOnKeyDown)
    Q_PROPERTY(TKeyPressEvent OnKeyPress READ getOnKeyPress WRITE setOnKeyPress)
    Q_PROPERTY(TKeyEvent OnKeyUp READ getOnKeyUp WRITE setOnKeyUp)
    Q_PROPERTY(TMouseEvent OnMouseDown READ getOnMouseDown WRITE setOnMouseDown)
    Q_PROPERTY(TMouseMoveEvent OnMouseMove READ getOnMouseMove WRITE setOnMouseMove)
    Q_PROPERTY(TMouseEvent OnMouseUp READ getOnMouseUp WRITE setOnMouseUp)

public:
    /// Creates an empty list box owned by AOwner.
    Q_INVOKABLE explicit TListBox(TComponent* AOwner = nullptr);
    ~TListBox() override;

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    TBorderStyle getBorderStyle() const { return FBorderStyle; }
    void setBorderStyle(TBorderStyle Value);
    int getColumns() const { return FColumns; }
    void setColumns(int Value);
    int getItemHeight() const { return FItemHeight; }
    void setItemHeight(int Value) { FItemHeight = Value; }
    /// -1: none. In a multi-select list it is the focused item.
    int getItemIndex() const { return FItemIndex; }
    void setItemIndex(int Value);
    TStrings* getItems() const { return FItems.get(); }
    void setItems(TStrings* Value) { FItems->Assign(Value); }
    bool getMultiSelect() const { return FMultiSelect; }
    void setMultiSelect(bool Value);
    bool getSorted() const { return FItems->getSorted(); }
    void setSorted(bool Value) { FItems->setSorted(Value); }
    ///@}

    /// True when the item at Index is selected.
    bool Selected(int Index) const;
    /// Selects or deselects the item at Index.
    void SetSelected(int Index, bool Value);
    /// The number of selected items.
    int SelCount() const;
    /// Empties the items.
    void Clear() { FItems->Clear(); }
    void Loaded() override;

    /// Widget-side entry point: the user moved the current item.
    void HostCurrentChanged(int Index);
    /// The selection changed (widget side).
    void HostSelectionChanged();

protected:
    QWidget* CreateWidget(QWidget* ParentWidget) override;

private:
    void ItemsChanged();
    void ApplyItems();
    void ApplySelection();

    std::unique_ptr<TStringList> FItems;
    std::vector<bool> FSelected;
    TBorderStyle FBorderStyle = bsSingle;
    int FColumns = 0;
    int FItemHeight = 13;
    int FItemIndex = -1;
    bool FMultiSelect = false;
    bool FSyncing = false;
};
