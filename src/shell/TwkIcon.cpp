#include "shell/TwkIcon.h"

#include <QFont>
#include <QPainter>
#include <QWidget>

namespace {
const QColor kNavy(0, 39, 76);
const QColor kOrange(244, 123, 32);
} // namespace

QIcon TwkIcon::icon()
{
    QIcon icon;
    for (int side : {16, 32, 48}) {
        QPixmap pm(side, side);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(kNavy);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(0, 0, side, side), side / 6.0, side / 6.0);
        QFont f(QStringLiteral("Liberation Sans"));
        f.setBold(true);
        f.setPixelSize(side * 3 / 4);
        p.setFont(f);
        p.setPen(kOrange);
        p.drawText(QRect(0, 0, side, side), Qt::AlignCenter, QStringLiteral("T"));
        icon.addPixmap(pm);
    }
    return icon;
}

QPixmap TwkIcon::logo(const QSize& size)
{
    QPixmap pm(size);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const int h = size.height();
    p.drawPixmap(QRect(0, 0, h, h), icon().pixmap(48, 48));
    QFont f(QStringLiteral("Liberation Sans"));
    f.setBold(true);
    f.setPixelSize(h * 11 / 20);
    p.setFont(f);
    p.setPen(kNavy);
    const QRect text(h + h / 5, 0, size.width() - h - h / 5, h * 7 / 10);
    p.drawText(text, Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("Tarnwick"));
    f.setBold(false);
    f.setPixelSize(h / 5);
    p.setFont(f);
    p.setPen(kOrange);
    p.drawText(QRect(h + h / 5, h * 7 / 10, size.width(), h * 3 / 10), Qt::AlignLeft | Qt::AlignTop,
        QStringLiteral("Information returns 2012"));
    return pm;
}

void TwkIcon::SetWindowIcons(QWidget* window, bool setOwner)
{
    const QIcon i = icon();
    if (setOwner) {
        QWidget* top = window;
        while (top->parentWidget())
            top = top->parentWidget()->window();
        top->setWindowIcon(i);
    }
    window->setWindowIcon(i);
}
