#pragma once
// Popup menus: a tree of menu items shown as a QMenu. A stored form nests each
// item's block in its parent item's (or the menu's) block; every item is owned
// by the form. A control whose PopupMenu is a TPopupMenu shows it on a right click.

#include <QPointer>
#include <QString>
#include <memory>
#include <vector>

#include "framework/core/Component.h"
#include "framework/core/Events.h"

class QMenu;
class TMenu;

namespace fw {
/// A shortcut value (virtual key in the low byte; 0x2000 Shift, 0x4000
/// Ctrl, 0x8000 Alt) as Qt key text, e.g. 16467 -> "Ctrl+S"; empty for 0.
QString ShortCutToText(int ShortCut);
}  // namespace fw

/// A menu item: a caption, checked and enabled flags, sub-items and OnClick.
class TMenuItem : public TComponent {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ getCaption WRITE setCaption)
    Q_CLASSINFO("default:Caption", "")
    Q_PROPERTY(bool Checked READ getChecked WRITE setChecked)
    Q_CLASSINFO("default:Checked", "False")
    Q_PROPERTY(bool Default READ getDefault WRITE setDefault)
    Q_CLASSINFO("default:Default", "False")
    Q_PROPERTY(bool Enabled READ getEnabled WRITE setEnabled)
    Q_CLASSINFO("default:Enabled", "True")
    Q_PROPERTY(int GroupIndex READ getGroupIndex WRITE setGroupIndex)
    Q_CLASSINFO("default:GroupIndex", "0")
    Q_PROPERTY(QString Hint READ getHint WRITE setHint)
    Q_CLASSINFO("default:Hint", "")
    Q_PROPERTY(bool RadioItem READ getRadioItem WRITE setRadioItem)
    Q_CLASSINFO("default:RadioItem", "False")
    Q_PROPERTY(int ShortCut READ getShortCut WRITE setShortCut)
    Q_CLASSINFO("default:ShortCut", "0")
    Q_PROPERTY(bool Visible READ getVisible WRITE setVisible)
    Q_CLASSINFO("default:Visible", "True")
    Q_PROPERTY(TNotifyEvent OnClick READ getOnClick WRITE setOnClick)

public:
    /// Creates a menu item owned by AOwner, without sub-items.
    Q_INVOKABLE explicit TMenuItem(TComponent* AOwner = nullptr);
    /// Destroys the sub-items too.
    ~TMenuItem() override;

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    const QString& getCaption() const { return FCaption; }
    void setCaption(const QString& Value) { FCaption = Value; }
    bool getChecked() const { return FChecked; }
    /// A checked radio item unchecks the other radio items of its group.
    void setChecked(bool Value);
    bool getDefault() const { return FDefault; }
    void setDefault(bool Value) { FDefault = Value; }
    bool getEnabled() const { return FEnabled; }
    void setEnabled(bool Value) { FEnabled = Value; }
    int getGroupIndex() const { return FGroupIndex; }
    void setGroupIndex(int Value) { FGroupIndex = Value; }
    const QString& getHint() const { return FHint; }
    void setHint(const QString& Value) { FHint = Value; }
    bool getRadioItem() const { return FRadioItem; }
    void setRadioItem(bool Value) { FRadioItem = Value; }
    int getShortCut() const { return FShortCut; }
    void setShortCut(int Value) { FShortCut = Value; }
    bool getVisible() const { return FVisible; }
    void setVisible(bool Value) { FVisible = Value; }
    TNotifyEvent getOnClick() const { return OnClick; }
    void setOnClick(const TNotifyEvent& E) { OnClick = E; }
    ///@}
    /// Fires when the item is chosen.
    TNotifyEvent OnClick;

    /// The number of sub-items.
    int Count() const { return static_cast<int>(FItems.size()); }
    /// The sub-item at Index; raises fw::ERangeError out of range.
    TMenuItem* Items(int Index) const;
    /// The index of a sub-item, or -1.
    int IndexOf(const TMenuItem* Item) const;
    /// Adds Item at the end (or at Index); it leaves its previous parent item.
    void Add(TMenuItem* Item);
    /// Inserts Item at Index (see Add).
    void Insert(int Index, TMenuItem* Item);
    /// Takes Item out without destroying it.
    void Remove(TMenuItem* Item);
    /// Destroys the sub-item at Index, or all of them.
    void Delete(int Index);
    /// Destroys every sub-item.
    void Clear();
    /// The parent item, or null for a top-level item.
    TMenuItem* Parent() const { return FParent; }
    /// The menu this item belongs to, through its parent items.
    TMenu* GetParentMenu() const;
    /// A separator line ("-").
    bool IsLine() const { return FCaption == QLatin1String("-"); }

    /// Runs OnClick.
    virtual void Click();

    bool HasParent() const override { return true; }
    TComponent* GetParentComponent() const override;
    void SetParentComponent(TComponent* Value) override;
    void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) const override;

private:
    friend class TMenu;
    QString FCaption;
    bool FChecked = false;
    bool FDefault = false;
    bool FEnabled = true;
    int FGroupIndex = 0;
    QString FHint;
    bool FRadioItem = false;
    int FShortCut = 0;
    bool FVisible = true;
    TMenuItem* FParent = nullptr;
    TMenu* FMenu = nullptr;  // set on a menu's root item
    std::vector<TMenuItem*> FItems;
};

/// The base of menus: a root item holding the menu's items.
class TMenu : public TComponent {
    Q_OBJECT
public:
    /// Creates an empty menu owned by AOwner.
    explicit TMenu(TComponent* AOwner = nullptr);
    ~TMenu() override;

    /// The root item; its sub-items are the menu's top-level items.
    TMenuItem* Items() const { return FItems.get(); }

    void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) const override;
    /// The designer's position of a non-visual component ("Left", "Top").
    void DefineProperties(fw::TFiler& Filer) override;

private:
    std::unique_ptr<TMenuItem> FItems;
    int FDesignLeft = 0;
    int FDesignTop = 0;
};

/// A popup menu, shown on a right click of a control whose PopupMenu it is.
class TPopupMenu : public TMenu {
    Q_OBJECT
    Q_PROPERTY(bool AutoPopup READ getAutoPopup WRITE setAutoPopup)
    Q_CLASSINFO("default:AutoPopup", "True")
    Q_PROPERTY(TNotifyEvent OnPopup READ getOnPopup WRITE setOnPopup)

public:
    /// Creates an empty popup menu owned by AOwner.
    Q_INVOKABLE explicit TPopupMenu(TComponent* AOwner = nullptr);
    ~TPopupMenu() override;

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    bool getAutoPopup() const { return FAutoPopup; }
    void setAutoPopup(bool Value) { FAutoPopup = Value; }
    TNotifyEvent getOnPopup() const { return OnPopup; }
    void setOnPopup(const TNotifyEvent& E) { OnPopup = E; }
    ///@}
    /// Fires just before the menu is shown.
    TNotifyEvent OnPopup;

    /// The control that was right-clicked to show the menu.
    TComponent* PopupComponent() const { return FPopupComponent; }
    /// Set when the menu is shown for a control.
    void SetPopupComponent(TComponent* Value) { FPopupComponent = Value; }

    /// Runs OnPopup, then shows the visible items at the screen point and returns
    /// at once; choosing an item runs its Click.
    void Popup(int X, int Y);
    /// The menu being shown, null when none is.
    QMenu* MenuWidget() const;

    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    QPointer<QMenu> FShown;
    TComponent* FPopupComponent = nullptr;
    bool FAutoPopup = true;
};

namespace fw {
/// Lets controls show their popup menus on a right click (done by RegisterFrameworkClasses).
void InstallPopupMenuHandler();
}  // namespace fw
