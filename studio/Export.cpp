// Exporting a window of the document as a PNG, SVG or PDF file.
#include "studio/Export.h"

#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <QWidget>

#include "flow/PackagePanel.h"
#include "framework/app/Dialogs.h"
#include "framework/app/Forms.h"
#include "framework/core/Exception.h"
#include "studio/MainWindow.h"

namespace studio {

// Draws a widget into a PNG, SVG or PDF file, chosen by the name's suffix, at the screen's
// resolution. MainWindow::Export asks for a name and hands it to ExportTo, which picks the
// document or the current panel and turns an exception from ExportWindow into a status text and
// false. The suffixes accepted here must stay in step with the branches of ExportWindow.
bool IsExportFormat(const QString& FileName) {
    const QString suffix = QFileInfo(FileName).suffix().toLower();
    return suffix == QLatin1String("png") || suffix == QLatin1String("svg") || suffix == QLatin1String("pdf");
}

void ExportWindow(QWidget* Window, const QString& FileName) {
    if (!Window) throw fw::Exception(QStringLiteral("Nothing to export"));
    const QString suffix = QFileInfo(FileName).suffix().toLower();
    const QSize size = Window->size();
    const int dpi = Window->logicalDpiX();
    auto failed = [&FileName](const QString& Why) {
        return fw::Exception(QStringLiteral("Cannot write %1: %2").arg(FileName, Why));
    };
    // Each picture goes to a temporary file that replaces FileName only when complete.
    QSaveFile file(FileName);
    // From here on, a throw destroys the QSaveFile uncommitted, which discards the temporary file
    // and leaves an existing FileName as it was.
    if (!file.open(QIODevice::WriteOnly)) throw failed(file.errorString());
    if (suffix == QLatin1String("png")) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined pixels; white shows wherever the widget paints nothing.
        image.fill(Qt::white);
        // QImage takes dots per metre: 96 dpi gives 96 / 0.0254 = 3779.5, rounded to 3780.
        image.setDotsPerMeterX(qRound(dpi / 0.0254));
        image.setDotsPerMeterY(qRound(dpi / 0.0254));
        {
            // The inner block ends the painter before the image is saved.
            QPainter p(&image);
            Window->render(&p);
        }
        if (!image.save(&file, "PNG")) throw failed(QStringLiteral("the image was not written"));
    } else if (suffix == QLatin1String("svg")) {
        QSvgGenerator svg;
        svg.setOutputDevice(&file);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setResolution(dpi);
        svg.setTitle(Window->windowTitle());
        QPainter p;
        if (!p.begin(&svg)) throw failed(QStringLiteral("the drawing was not started"));
        Window->render(&p);
        // Ending the painter writes the rest of the drawing to the file, so it has to come before
        // commit().
        p.end();
    } else if (suffix == QLatin1String("pdf")) {
        QPdfWriter pdf(&file);
        // At 96 dpi a window 960 pixels wide makes a page of 960 * 72 / 96 = 720 points, and at
        // this resolution the painter's 960 units span it exactly.
        pdf.setResolution(dpi);
        // One page the size of the window, without margins.
        pdf.setPageLayout(QPageLayout(QPageSize(QSizeF(size.width() * 72.0 / dpi, size.height() * 72.0 / dpi),
                                                QPageSize::Point, QString(), QPageSize::ExactMatch),
                                      QPageLayout::Portrait, QMarginsF()));
        QPainter p;
        if (!p.begin(&pdf)) throw failed(QStringLiteral("the page was not started"));
        Window->render(&p);
        p.end();
    } else {
        throw fw::Exception(QStringLiteral("%1: export writes PNG, SVG or PDF files").arg(FileName));
    }
    // commit() also fails when an earlier write to the file failed, so such errors of the SVG and
    // PDF branches surface here.
    if (!file.commit()) throw failed(file.errorString());
}

// ---- the main window's export ----------------------------------------------

bool MainWindow::ExportTo(const QString& FileName, bool PanelOnly) {
    TWinControl* what = FDocument;
    if (PanelOnly) what = CurrentPanel();
    // Without a document or a current panel the result is false and the status text stays
    // unchanged.
    if (!what) return false;
    try {
        ExportWindow(what->Handle(), FileName);
    } catch (const std::exception& e) {
        Status(QString::fromUtf8(e.what()));
        return false;
    }
    Status(tr("Exported %1").arg(QFileInfo(FileName).fileName()));
    return true;
}

bool MainWindow::Export(bool PanelOnly) {
    // Only the last suffix is replaced: "plan.v2.abc" proposes "plan.v2.png". The suffix of the
    // name that comes back decides the format, not the filter chosen.
    QString name = FFileName.isEmpty() ? QStringLiteral("Untitled.png")
                                       : QFileInfo(FFileName).completeBaseName() + QStringLiteral(".png");
    if (!fw::SaveDialog(tr("PNG image (*.png)|*.png|SVG drawing (*.svg)|*.svg|PDF page (*.pdf)|*.pdf"),
                        QStringLiteral("png"), name))
        return false;
    return ExportTo(name, PanelOnly);
}

}  // namespace studio
