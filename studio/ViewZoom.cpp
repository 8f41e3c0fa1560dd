// The main window's view: where it is scrolled to, kept when the document is
// replaced (undo, redo, paste).

#include <QScrollBar>

#include "framework/Forms.h"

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
