#pragma once

#include "reports/PageModel.h"

#include <QFont>
#include <QString>

class QPainter;

// Draws laid-out pages with QPainter. The painter's coordinates are twips and its device's logical
// resolution is 1440 dots per inch, so point sizes come out right: a QPdfWriter at 1440 dpi as it
// stands, an image through DrawPageOnImage, a printer through a scale set by the caller.
namespace ReportPainter {

// The font an item prints in. Families go through fontconfig ("Arial" prints as Liberation Sans).
QFont FontFor(const QString& family, double points, bool bold, bool italic);
QFont FontFor(const PageItem& item);

// The height in twips that text takes when wrapped into a box of the given width.
int WrappedHeight(const QFont& font, const QString& text, int widthTwips);

// fontScale corrects point sizes on a device whose logical resolution is not 1440 dpi while the
// painter is scaled to twips (a printer: 1440 / its resolution).
void DrawPage(QPainter& painter, const Page& page, double fontScale = 1.0);

// One page as an image at the given resolution, white background.
QImage PageImage(const Page& page, int pageWidth, int pageHeight, int dpi);

} // namespace ReportPainter
