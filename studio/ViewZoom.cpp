// The main window's view: its zoom, and its scroll position kept across undo, redo and paste.

#include <QScrollBar>
#include <functional>

#include "framework/app/Forms.h"

#include "studio/DocumentView.h"
#include "studio/MainWindow.h"

namespace studio {

MainWindow::ViewPlace MainWindow::SaveViewPlace() const {
    return ViewPlace{QPoint(FView->horizontalScrollBar()->value(), FView->verticalScrollBar()->value())};
}

void MainWindow::RestoreViewPlace(const ViewPlace& Place) {
    FView->horizontalScrollBar()->setValue(Place.Scroll.x());
    FView->verticalScrollBar()->setValue(Place.Scroll.y());
}

}  // namespace studio

namespace studio {

void DocumentView::FitToDocument(TForm* Form) {
    if (!FHolder || !Form) return;
    // The form's window follows the form's bounds by itself; the holder around it does not.
    const QSize size(Form->getWidth(), Form->getHeight());
    if (FHolder->size() != size) FHolder->resize(size);
}

}  // namespace studio

// ---- zoom ---------------------------------------------------------------------

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <algorithm>

namespace studio {

namespace {
constexpr double MinZoom = 0.05;
constexpr double Levels[] = {0.1, 0.25, 0.5, 0.75, 1.0};

// The picture of the document below 1: a click on it goes back to 1 there.
class ZoomedPicture : public QLabel {
public:
    std::function<void(QPoint)> Clicked;

protected:
    void mousePressEvent(QMouseEvent* Event) override {
        if (Event->button() == Qt::LeftButton && Clicked) Clicked(Event->position().toPoint());
    }
};
}  // namespace

double DocumentView::FitZoom(TForm* Form) const {
    if (!Form || Form->getWidth() <= 0 || Form->getHeight() <= 0) return 1.0;
    const QSize room = viewport()->size();
    const double z = std::min(static_cast<double>(room.width()) / Form->getWidth(),
                              static_cast<double>(room.height()) / Form->getHeight());
    return std::clamp(z, MinZoom, 1.0);
}

void DocumentView::StepZoom(int Steps, TForm* Form) {
    double z = FZoom;
    for (; Steps > 0; --Steps) {
        const double* next = std::upper_bound(std::begin(Levels), std::end(Levels), z + 1e-9);
        z = next == std::end(Levels) ? 1.0 : *next;
    }
    for (; Steps < 0; ++Steps) {
        const double* below = std::lower_bound(std::begin(Levels), std::end(Levels), z - 1e-9);
        z = below == std::begin(Levels) ? Levels[0] : *(below - 1);
    }
    SetZoom(z, Form);
}

void DocumentView::SetZoom(double Zoom, TForm* Form) {
    Zoom = std::clamp(Zoom, MinZoom, 1.0);
    if (Zoom >= 1.0 || !Form || !FHolder) {
        FZoom = 1.0;
        if (FZoomed) {
            // Later: the picture's own click may be what brings the view back.
            QWidget* picture = takeWidget();
            picture->hide();
            picture->deleteLater();
            FZoomed = nullptr;
            setWidget(FHolder);
        }
        return;
    }
    FZoom = Zoom;
    FZoomedForm = Form;
    if (!FZoomed) {
        auto* picture = new ZoomedPicture;
        picture->setObjectName(QStringLiteral("ZoomedDocument"));
        picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        picture->Clicked = [this](QPoint At) {
            // Back to the document itself, with the clicked point in the middle of the view.
            const QPoint target(static_cast<int>(At.x() / FZoom), static_cast<int>(At.y() / FZoom));
            SetZoom(1.0, FZoomedForm);
            horizontalScrollBar()->setValue(target.x() - viewport()->width() / 2);
            verticalScrollBar()->setValue(target.y() - viewport()->height() / 2);
        };
        FZoomed = picture;
        if (widget() == FHolder) takeWidget();
        setWidget(picture);
    }
    RefreshZoomed(Form);
}

void DocumentView::RefreshZoomed(TForm* Form) {
    if (!FZoomed || !Form || FZoom >= 1.0) return;
    const QSize size(std::max(1, static_cast<int>(Form->getWidth() * FZoom)),
                     std::max(1, static_cast<int>(Form->getHeight() * FZoom)));
    // Drawn at the scale, so the picture never takes the memory of the whole document.
    QPixmap pixmap(size);
    pixmap.fill(Qt::white);
    {
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.scale(FZoom, FZoom);
        Form->Handle()->render(&p);
    }
    auto* label = static_cast<QLabel*>(FZoomed.data());
    label->setPixmap(pixmap);
    label->resize(size);
}

}  // namespace studio

// ---- the main window's zoom -------------------------------------------------

#include "studio/MainWindow.h"

namespace studio {

double MainWindow::Zoom() const { return FView->Zoom(); }
void MainWindow::SetZoom(double Zoom) { FView->SetZoom(Zoom, FDocument); }
void MainWindow::StepZoom(int Steps) { FView->StepZoom(Steps, FDocument); }
void MainWindow::ZoomToFit() { FView->SetZoom(FView->FitZoom(FDocument), FDocument); }

}  // namespace studio
