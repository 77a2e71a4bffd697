#include "reports/ReportPainter.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>

namespace {

constexpr double kTwipsPerInch = 1440.0;

// A device at 1440 dots per inch, for measuring text in twips.
const QImage& measuringDevice()
{
    static const QImage device = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        const int dpm = qRound(kTwipsPerInch / 0.0254);
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        return img;
    }();
    return device;
}

int textFlags(const PageItem& item)
{
    return int(item.align) | Qt::AlignTop | (item.wrap ? Qt::TextWordWrap : Qt::TextSingleLine);
}

} // namespace

namespace ReportPainter {

QFont FontFor(const QString& family, double points, bool bold, bool italic)
{
    QFont f(family);
    f.setPointSizeF(points > 0 ? points : 9);
    f.setBold(bold);
    f.setItalic(italic);
    // Layout measures with the outlines' own widths, so hinting must not change them per device.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QFont FontFor(const PageItem& item)
{
    return FontFor(item.fontName, item.fontSize, item.bold, item.italic);
}

int WrappedHeight(const QFont& font, const QString& text, int widthTwips)
{
    const QFontMetricsF fm(font, &measuringDevice());
    const QRectF r = fm.boundingRect(QRectF(0, 0, widthTwips, 1e9), Qt::TextWordWrap | Qt::AlignLeft, text);
    return int(std::ceil(r.height()));
}

void DrawPage(QPainter& painter, const Page& page, double fontScale)
{
    QString lastFontKey;
    for (const PageItem& item : page.items) {
        switch (item.kind) {
        case PageItem::Text: {
            const QString key = item.fontName + QString::number(item.fontSize) + QChar(item.bold ? 'b' : '-')
                + QChar(item.italic ? 'i' : '-');
            if (key != lastFontKey) {
                painter.setFont(FontFor(item.fontName, item.fontSize * fontScale, item.bold, item.italic));
                lastFontKey = key;
            }
            painter.setPen(QPen(Qt::black, 15));
            if (item.border) {
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(item.rect);
            }
            if (!item.text.isEmpty()) {
                // A bordered value keeps off its frame.
                const QRect box = item.border ? item.rect.adjusted(40, 0, -40, 0) : item.rect;
                painter.save();
                painter.setClipRect(box);
                painter.drawText(box, textFlags(item), item.text);
                painter.restore();
            }
            break;
        }
        case PageItem::Picture: {
            if (item.picture.isNull() || item.rect.isEmpty())
                break;
            // Keep the picture's proportions inside its box, at the box's top left.
            const QSize fitted = item.picture.size().scaled(item.rect.size(), Qt::KeepAspectRatio);
            painter.drawImage(QRect(item.rect.topLeft(), fitted), item.picture);
            break;
        }
        case PageItem::Line:
            painter.setPen(QPen(Qt::black, item.lineWidth, Qt::SolidLine, Qt::FlatCap));
            painter.drawLine(item.rect.topLeft(), QPoint(item.x2, item.y2));
            break;
        case PageItem::Box:
            painter.setPen(item.lineWidth > 0 ? QPen(Qt::black, item.lineWidth) : QPen(Qt::NoPen));
            painter.setBrush(item.fill.isValid() ? QBrush(item.fill) : QBrush(Qt::NoBrush));
            painter.drawRect(item.rect);
            painter.setBrush(Qt::NoBrush);
            break;
        }
    }
}

QImage PageImage(const Page& page, int pageWidth, int pageHeight, int dpi)
{
    const double scale = dpi / kTwipsPerInch;
    QImage img(qRound(pageWidth * scale), qRound(pageHeight * scale), QImage::Format_RGB32);
    img.fill(Qt::white);
    // Fonts are sized for a 1440 dpi device while drawing; the painter scales twips to pixels.
    const int drawDpm = qRound(kTwipsPerInch / 0.0254);
    img.setDotsPerMeterX(drawDpm);
    img.setDotsPerMeterY(drawDpm);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.scale(scale, scale);
        DrawPage(p, page);
    }
    const int dpm = qRound(dpi / 0.0254);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    return img;
}

} // namespace ReportPainter
