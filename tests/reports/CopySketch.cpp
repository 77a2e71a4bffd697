#include "CopySketch.h"

#include <QPainter>

QImage SketchCopy(const CopyReport& report, CopyRecord& record)
{
    const double scale = 96.0 / 1440.0;
    QImage img(int(report.pageWidth * scale), int(report.pageHeight * scale), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.scale(scale, scale);
    p.translate(report.margin, report.margin);
    for (const CopyItem& i : report.items) {
        if (!i.visible)
            continue;
        QRect r = i.rect;
        if (!i.name.isEmpty() && record.Field(i.name))
            r = record.Field(i.name)->Rect();
        if (i.kind == CopyItem::Kind::Box) {
            p.setPen(QPen(Qt::black, i.lineWidth));
            p.drawRect(r);
            continue;
        }
        if (i.kind == CopyItem::Kind::Picture) {
            p.setPen(QPen(Qt::gray, 5, Qt::DotLine));
            p.drawRect(r);
            continue;
        }
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(int(i.fontSize * 20));
        f.setBold(i.bold);
        p.setFont(f);
        p.setPen(Qt::black);
        const QString text = i.kind == CopyItem::Kind::Label ? i.text : record.value(i.name);
        int flags = i.align == 'r' ? Qt::AlignRight : i.align == 'c' ? Qt::AlignHCenter : Qt::AlignLeft;
        flags |= Qt::AlignTop | (i.wrap ? Qt::TextWordWrap : 0);
        p.drawText(r, flags, text);
    }
    return img;
}
