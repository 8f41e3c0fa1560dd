#include "studio/PaletteIcons.h"

#include <QPainter>
#include <memory>

#include "flow/PackagePanel.h"
#include "framework/Canvas.h"
#include "framework/Forms.h"
#include "render/FlowShapes.h"

namespace studio {

QImage PaletteImage(const PaletteEntry& Entry) {
    if (Entry.Style >= 0) {
        const auto style = static_cast<uwf::TWorkFlowStyle>(Entry.Style);
        QImage image(100, 70, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        TCanvas canvas(&image);
        const render::SymbolFill fill = render::FlowSymbolFill(style, true, false, render::DefaultFlowColor);
        canvas.Pen()->setColor(clBlack);
        canvas.Brush()->setStyle(fill.Style);
        canvas.Brush()->setColor(fill.Color);
        render::DrawFlowSymbol(&canvas, style, 100, 70, render::DefaultFlowColor);
        if (style == uwf::wfVariant) {
            // The style draws no outline at all; its entry shows where the element
            // would lie as a dotted frame, so the palette has something to click.
            QPainter painter(&image);
            painter.setPen(QPen(Qt::black, 2, Qt::DotLine));
            painter.drawRect(QRect(15, 15, 70, 40));
        }
        return image;
    }
    // Any other element paints itself on a package panel of a scratch form.
    std::unique_ptr<TForm> scratch(NewDocument());
    auto* panel = Panels(scratch.get()).value(0);
    if (!panel) return QImage();
    TControl* element = AddElement(scratch.get(), panel, Entry, QPoint(20, 40));
    if (auto* windowed = qobject_cast<TWinControl*>(element)) {
        windowed->PaintSurface();
        return windowed->Surface().copy();
    }
    panel->PaintSurface();
    return panel->Surface().copy(element->getLeft(), element->getTop(), element->getWidth(), element->getHeight());
}

QIcon PaletteIcon(const PaletteEntry& Entry) {
    const QImage image = PaletteImage(Entry);
    if (image.isNull()) return QIcon();
    QImage icon(80, 56, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    const QImage scaled = image.scaled(icon.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter p(&icon);
    p.drawImage((icon.width() - scaled.width()) / 2, (icon.height() - scaled.height()) / 2, scaled);
    p.end();
    return QIcon(QPixmap::fromImage(icon));
}

}  // namespace studio
