// Painting of windowed controls and of the graphic children drawn on them.
// The client-sized surface takes the control's own look, then its graphic
// children, and is shown in the host widget.
#include <QAbstractScrollArea>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

#include "framework/controls/Controls.h"
#include "framework/controls/ControlsInternal_p.h"

using fw::CallGuarded;

QRect TWinControl::VisibleClientRect() const {
    QRect visible(0, 0, std::max(0, ClientWidth()), std::max(0, ClientHeight()));
    // A client area of ordinary size is kept whole, so drawing it off screen (a
    // snapshot, a printout) finds every pixel.
    if (qint64(visible.width()) * visible.height() <= fw::MaxWholeSurfacePixels) return visible;
    // Walk up: Offset is this control's client origin in the current ancestor's
    // client coordinates (a border's inset is not counted: a few pixels more).
    QPoint offset;
    const TWinControl* top = this;
    for (const TWinControl* p = Parent(); p; top = p, p = p->Parent()) {
        offset += QPoint(top->getLeft(), top->getTop());
        visible &= QRect(0, 0, std::max(0, p->ClientWidth()), std::max(0, p->ClientHeight())).translated(-offset);
    }
    // The topmost control's widget may sit inside widgets of others (a view
    // that scrolls it): only what they show of it counts. Shown is in the
    // top-level window's coordinates, At the widget's place there.
    QRect shown(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    QPoint at;
    if (const QWidget* w = top->FHandle; w && w->isVisible()) {
        shown = w->rect();
        for (; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
            shown.translate(w->pos());
            at += w->pos();
            shown &= w->parentWidget()->rect();
        }
    }
    // A window shows no more than the screens hold.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) shown &= QRect(QPoint(0, 0), screen->virtualSize());
    visible &= shown.translated(-at - offset);
    return visible.isValid() ? visible : QRect();
}

void TWinControl::EnsureSurface() {
    const QRect part = VisibleClientRect();
    const QSize size = part.size();
    const QImage::Format format = FSelfPainted ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied;
    if (FSurface.size() == size && FSurfaceOrigin == part.topLeft() &&
        (FSurface.isNull() || FSurface.format() == format))
        return;
    fw::TCanvasPaintSession::EndPainter(&FSurface);
    FSurfaceOrigin = part.topLeft();
    if (size.isEmpty()) {
        FSurface = QImage();
    } else {
        FSurface = fw::NewSurfaceImage(size, format);
        FSurface.fill(FSelfPainted ? fw::ToQColor(getColor()) : QColor(Qt::transparent));
    }
    FSurfaceDirty = true;
}

QImage& TWinControl::Surface() {
    EnsureSurface();
    return FSurface;
}

TCanvas* TWinControl::Canvas() {
    if (!FCanvas) {
        FCanvas = std::make_unique<TCanvas>();
        FCanvas->OnChange.Code = [this](TObject*) { SurfaceCanvasChanged(nullptr); };
    }
    EnsureSurface();
    FCanvas->SetDevice(FSurface.isNull() ? nullptr : &FSurface);
    FCanvas->SetOrigin(-FSurfaceOrigin);
    return FCanvas.get();
}

void TWinControl::SurfaceCanvasChanged(TObject*) {
    // Drawing outside a paint shows at the next update, without a repaint.
    if (!FPainting && FHandle) FHandle->update();
}

void TWinControl::PaintWindow(TCanvas* ACanvas) {
    if (ControlStyle().testFlag(csOpaque)) return;
    if (auto* img = dynamic_cast<QImage*>(ACanvas->Device())) img->fill(fw::ToQColor(getColor()));
}

void TWinControl::PaintGraphicChildren(QImage& Target, QPoint Origin) {
    const QRect shown(Origin, Target.size());
    for (size_t i = 0; i < FControls.size(); ++i) {
        auto* g = qobject_cast<TGraphicControl*>(FControls[i]);
        if (!g || !g->getVisible() || g->getWidth() <= 0 || g->getHeight() <= 0) continue;
        if (!shown.intersects(g->BoundsRect().ToQRect())) continue;
        g->CanvasOn(&Target, Origin);
        g->Paint();
    }
}

void TWinControl::PaintSurface() {
    EnsureSurface();
    FSurfaceDirty = false;
    if (FSurface.isNull()) return;
    FPainting = true;
    struct Reset {
        bool& Flag;
        ~Reset() { Flag = false; }
    } reset{FPainting};
    const fw::TCanvasPaintSession session(&FSurface);
    if (FSelfPainted)
        PaintWindow(Canvas());
    else
        FSurface.fill(Qt::transparent);
    PaintGraphicChildren(FSurface, FSurfaceOrigin);
}

void TWinControl::HostPaint(QWidget* Widget, QPaintEvent* Event, bool SelfPainted) {
    CallGuarded([&] {
        if (SelfPainted != FSelfPainted) {
            FSelfPainted = SelfPainted;
            FSurfaceDirty = true;
        }
        EnsureSurface();
        if (FSurfaceDirty) PaintSurface();
    });
    if (FSurface.isNull()) return;
    // A scroll area (a memo) is painted on its viewport, whose paint this is.
    QWidget* device = Widget;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(Widget)) device = area->viewport();
    QPainter p(device);
    if (SelfPainted) p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(Event->rect(), FSurface, Event->rect().translated(-FSurfaceOrigin));
}

void TWinControl::Invalidate() {
    FSurfaceDirty = true;
    if (FHandle) FHandle->update();
}

void TWinControl::Repaint() {
    PaintSurface();
    if (FHandle && FHandle->isVisible()) FHandle->repaint();
}

void TWinControl::Update() {
    if (FHandle && FHandle->isVisible()) FHandle->repaint();
}

QImage TWinControl::RenderToImage() {
    QWidget* w = Handle();
    return w->grab().toImage();
}

// ---- TGraphicControl / TCustomControl ------------------------------------------

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner), FCanvas(std::make_unique<TCanvas>()) {
    FCanvas->OnChange.Code = [this](TObject*) {
        TWinControl* p = Parent();
        if (p && !p->FPainting && p->HandleAllocated()) p->Handle()->update();
    };
}

TGraphicControl::~TGraphicControl() = default;

TCanvas* TGraphicControl::CanvasOn(QImage* Target, QPoint Origin) {
    FCanvas->SetDevice(Target && !Target->isNull() ? Target : nullptr);
    FCanvas->SetOrigin(QPoint(getLeft(), getTop()) - Origin);
    FCanvas->SetClipRect(Rect(0, 0, getWidth(), getHeight()));
    return FCanvas.get();
}

TCanvas* TGraphicControl::Canvas() {
    TWinControl* p = Parent();
    return p ? CanvasOn(&p->Surface(), p->SurfaceOrigin()) : CanvasOn(nullptr);
}

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner) {}

void TCustomControl::PaintWindow(TCanvas* ACanvas) {
    TWinControl::PaintWindow(ACanvas);
    Paint();
}
