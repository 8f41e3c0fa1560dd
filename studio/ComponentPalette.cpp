// The palette's other components: listing them, adding them, inspecting the non-visual ones.
#include "studio/ComponentPalette.h"

#include <QIcon>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <algorithm>

#include "flow/PackagePanel.h"
#include "framework/app/Forms.h"
#include "framework/core/ClassRegistry.h"
#include "framework/core/Exception.h"
#include "studio/DocumentView.h"
#include "studio/MainWindow.h"
#include "studio/PropertyPane.h"
#include "studio/StudioForm.h"

namespace studio {

// Palette entries become components on the form, and those that are not controls get a button
// along the view's lower edge. AddComponentFromPalette picks the parent and position, lets
// AddComponent create the component, commits the change, then selects a control or inspects
// anything else. IsVisualEntry makes the same distinction from the class alone, for the palette's
// pictures. UpdateComponentIcons matches the buttons to NonVisualComponents, and a click on one
// leads to InspectComponent.
const std::vector<PaletteEntry>& ComponentEntries() {
    // An entry's position is the number AddComponentFromPalette takes, so inserting or reordering
    // entries changes what a number means.
    static const std::vector<PaletteEntry> entries = {
        {QStringLiteral("Button"), QStringLiteral("TButton")},
        {QStringLiteral("Edit"), QStringLiteral("TEdit")},
        {QStringLiteral("Label"), QStringLiteral("TLabel")},
        {QStringLiteral("Memo"), QStringLiteral("TMemo")},
        {QStringLiteral("Check box"), QStringLiteral("TCheckBox")},
        {QStringLiteral("Combo box"), QStringLiteral("TComboBox")},
        {QStringLiteral("List box"), QStringLiteral("TListBox")},
        {QStringLiteral("Panel"), QStringLiteral("TPanel")},
        {QStringLiteral("Group box"), QStringLiteral("TGroupBox")},
        {QStringLiteral("Page control"), QStringLiteral("TPageControl")},
        {QStringLiteral("Image"), QStringLiteral("TImage")},
        {QStringLiteral("Shape"), QStringLiteral("TShape")},
        {QStringLiteral("Splitter"), QStringLiteral("TSplitter")},
        {QStringLiteral("Dataset"), QStringLiteral("TTarvelDataSet")},
        {QStringLiteral("Data source"), QStringLiteral("TTarvelDataSource")},
        {QStringLiteral("Navigator"), QStringLiteral("TTarvelDBNavigator")},
        {QStringLiteral("Data grid"), QStringLiteral("TTarvelDBGrid")},
        {QStringLiteral("Bound edit"), QStringLiteral("TTarvelDBEdit")},
        {QStringLiteral("Bound label"), QStringLiteral("TTarvelDBText")},
    };
    return entries;
}

// Looks at the registered class without creating a component, so the classes must be registered
// first. An unknown class counts as non-visual.
bool IsVisualEntry(const PaletteEntry& Entry) {
    RegisterStudioClasses();
    const QMetaObject* mo = fw::FindClassMeta(Entry.ClassName);
    return mo && mo->inherits(&TControl::staticMetaObject);
}

TComponent* AddComponent(TForm* Document, TWinControl* Parent, const PaletteEntry& Entry, const QPoint& Pos) {
    RegisterStudioClasses();
    const fw::ComponentFactory* factory = fw::FindClassFactory(Entry.ClassName);
    if (!factory || !Document) throw fw::Exception(QStringLiteral("Cannot add a %1").arg(Entry.Caption));
    // Drops the class name's first letter, so a TButton is named after "Button".
    const QString name = UniqueName(Document, Entry.ClassName.mid(1));
    TComponent* created = (*factory)(Document);
    // The component is created with Document as its owner, so a failure from here on must delete
    // it or a half-made one would stay in the form.
    try {
        created->setName(name);
        if (auto* control = qobject_cast<TControl*>(created)) {
            if (!Parent) throw fw::Exception(QStringLiteral("A %1 needs a panel or form to go on").arg(Entry.Caption));
            // Controls that start without a size get one a user can see and grab.
            const int w = control->getWidth() > 0 ? control->getWidth() : 120;
            const int h = control->getHeight() > 0 ? control->getHeight() : 24;
            if (control->getCaption().isEmpty() && Entry.ClassName != QLatin1String("TEdit") &&
                Entry.ClassName != QLatin1String("TTarvelDBEdit"))
                control->setCaption(name);
            // The inner max keeps the upper bound from falling below 0, which std::clamp does not
            // allow. In a parent 300 wide a control of 120 asked for at 250 goes to 180; in one
            // 100 wide it goes to 0.
            const int x = std::clamp(Pos.x(), 0, std::max(0, Parent->ClientWidth() - w));
            const int y = std::clamp(Pos.y(), 0, std::max(0, Parent->ClientHeight() - h));
            control->SetBounds(x, y, w, h);
            control->SetParent(Parent);
        }
    } catch (...) {
        delete created;
        throw;
    }
    return created;
}

QList<TComponent*> NonVisualComponents(TComponent* Document) {
    QList<TComponent*> list;
    if (!Document) return list;
    // Takes just what the form itself owns; components without a name are left out, since the
    // icons show and carry that name.
    for (TComponent* c : Document->ComponentList())
        if (!qobject_cast<TControl*>(c) && c->getOwner() == Document && !c->getName().isEmpty()) list << c;
    return list;
}

// ---- the main window's components -------------------------------------------

TComponent* MainWindow::AddComponentFromPalette(int Entry, TWinControl* Parent, QPoint Pos) {
    const auto& entries = ComponentEntries();
    if (Entry < 0 || Entry >= static_cast<int>(entries.size())) return nullptr;
    const PaletteEntry& e = entries[static_cast<size_t>(Entry)];
    if (!Parent) Parent = CurrentPanel();
    if (!Parent) Parent = FDocument;
    // A negative x means no position was given. The component then goes a step right and down for
    // each control already there: with 3 controls at (104, 108), and with 12 back at (20, 36).
    // These places are not snapped to the grid.
    if (Pos.x() < 0) {
        const int n = Parent ? Parent->ControlCount() : 0;
        Pos = QPoint(20 + (n % 12) * 28, 36 + (n % 12) * 24);
    } else {
        Pos = Snapped(Pos);
    }
    TComponent* added = nullptr;
    try {
        added = AddComponent(FDocument, Parent, e, Pos);
    } catch (const std::exception& ex) {
        Status(QString::fromUtf8(ex.what()));
        return nullptr;
    }
    Commit(tr("Add %1").arg(added->getName()));
    if (auto* control = qobject_cast<TControl*>(added))
        Select(control);
    else
        InspectComponent(added);
    Status(tr("Added %1").arg(added->getName()));
    return added;
}

TComponent* MainWindow::InspectedComponent() const { return FInspector->Inspected(); }

namespace {

constexpr QSize kComponentIconSize(80, 56);

// Controls are drawn as a box, other components as a circle. The circle has room for four letters,
// so "Dataset" reads "Data".
QPixmap ComponentPixmap(const PaletteEntry& Entry) {
    QImage image(kComponentIconSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const bool visual = IsVisualEntry(Entry);
    p.setPen(QPen(QColor(40, 40, 60), 2));
    p.setBrush(visual ? QColor(236, 236, 244) : QColor(255, 236, 190));
    if (visual)
        p.drawRect(QRect(8, 12, 64, 32));
    else
        p.drawEllipse(QRect(22, 10, 36, 36));
    QFont f = p.font();
    f.setPixelSize(11);
    p.setFont(f);
    p.drawText(QRect(0, 12, 80, 32), Qt::AlignCenter, Entry.Caption.left(visual ? 10 : 4));
    // The painter must be done with the image before it is converted.
    p.end();
    return QPixmap::fromImage(image);
}

// Draws the picture the first time the icon is shown: the component entries
// come after the flow elements, out of sight in a palette of the studio's
// first size, and their text cost the start-up a font of its own. Shown, it
// is the icon of that one picture.
class ComponentIconEngine : public QIconEngine {
public:
    explicit ComponentIconEngine(const PaletteEntry& Entry) : FEntry(Entry) {}

    void paint(QPainter* Painter, const QRect& Rect, QIcon::Mode Mode, QIcon::State State) override {
        Drawn().paint(Painter, Rect, Qt::AlignCenter, Mode, State);
    }
    QPixmap pixmap(const QSize& Size, QIcon::Mode Mode, QIcon::State State) override {
        return Drawn().pixmap(Size, Mode, State);
    }
    // As for an icon of one picture of that size: scaled down to fit, never up.
    QSize actualSize(const QSize& Size, QIcon::Mode, QIcon::State) override {
        // Answers from the constant, so asking for the size does not draw the picture. A request
        // of 40 by 40 gives 40 by 28.
        QSize size = kComponentIconSize;
        if (size.width() > Size.width() || size.height() > Size.height()) size.scale(Size, Qt::KeepAspectRatio);
        return size;
    }
    QIconEngine* clone() const override { return new ComponentIconEngine(*this); }

private:
    const QIcon& Drawn() {
        // A null FIcon marks the picture as not drawn yet; paint and pixmap both come through
        // here, so whichever is first draws it.
        if (FIcon.isNull()) FIcon = QIcon(ComponentPixmap(FEntry));
        return FIcon;
    }

    // A copy, so the engine does not depend on how long the caller's entry lives.
    PaletteEntry FEntry;
    QIcon FIcon;
};

}  // namespace

// The QIcon takes ownership of the engine.
QIcon ComponentIcon(const PaletteEntry& Entry) { return QIcon(new ComponentIconEngine(Entry)); }

// The selection holds controls, so a non-visual component cannot be part of it; it is cleared and
// the component kept in FInspectedOther instead.
void MainWindow::InspectComponent(TComponent* Component) {
    SetSelection({});
    FInspectedOther = Component;
    FInspector->Inspect(Component, FDocument);
}

void MainWindow::UpdateComponentIcons() {
    QWidget* holder = FView->Holder();
    if (!holder) return;
    const QList<TComponent*> all = NonVisualComponents(FDocument);
    QList<QToolButton*> icons =
        holder->findChildren<QToolButton*>(QStringLiteral("ComponentIcon"), Qt::FindDirectChildrenOnly);
    // Existing buttons are used again by position, and those beyond the number of components are
    // deleted.
    for (qsizetype i = all.size(); i < icons.size(); ++i) delete icons[i];
    // A row along the form's bottom edge, over whatever lies there.
    int x = 4;
    const int y = std::max(0, holder->height() - 30);
    for (qsizetype i = 0; i < all.size(); ++i) {
        QToolButton* icon = i < icons.size() ? icons[i] : nullptr;
        if (!icon) {
            icon = new QToolButton(holder);
            icon->setObjectName(QStringLiteral("ComponentIcon"));
            icon->setToolButtonStyle(Qt::ToolButtonTextOnly);
            icon->setAutoRaise(false);
        }
        TComponent* c = all[i];
        // A reused button still has its earlier click connection; without this, one click would
        // inspect the former component as well.
        icon->disconnect();
        // The QPointer turns null when the component is deleted, so a click on a button left over
        // from it does nothing.
        connect(icon, &QToolButton::clicked, this, [this, p = QPointer<TComponent>(c)] {
            if (p) InspectComponent(p);
        });
        icon->setText(c->getName());
        icon->setToolTip(QStringLiteral("%1: %2").arg(c->getName(), QLatin1String(c->metaObject()->className())));
        icon->setProperty("component", c->getName());
        // The width depends on the new text and must be settled before it is used to place the
        // next button.
        icon->adjustSize();
        icon->move(x, y);
        icon->show();
        icon->raise();
        x += icon->width() + 4;
    }
}

}  // namespace studio
