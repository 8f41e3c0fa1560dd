#pragma once
// Pictures of the document: a window (the whole form or one panel) drawn into a
// PNG image, an SVG drawing or a PDF page, one pixel of the screen to one unit
// of the file (the screen's resolution is the file's).

#include <QString>

class QWidget;

namespace studio {

// The formats by file suffix: "png", "svg", "pdf" (letter case aside).
bool IsExportFormat(const QString& FileName);
// Draws Window into FileName. Raises fw::Exception when the format is not one
// of them or the file cannot be written.
void ExportWindow(QWidget* Window, const QString& FileName);

}  // namespace studio
