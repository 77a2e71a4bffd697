#include "shell/frmTWKSplash.h"

#include "app/Twips.h"
#include "shell/TwkIcon.h"

#include <QLabel>

frmTWKSplash::frmTWKSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
    , pbLogo_(new QLabel(this))
{
    setObjectName(QStringLiteral("frmTWKSplash"));
    setWindowTitle(QStringLiteral("Welcome to Tarnwick"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    resize(Twips::toPixels(13245), Twips::toPixels(10230));

    // The logo is placed once, from the design size; it stays put when the splash is then
    // stretched over the main window.
    const QSize logoSize(Twips::toPixels(7350), Twips::toPixels(1320));
    pbLogo_->setObjectName(QStringLiteral("pbLogo"));
    pbLogo_->setPixmap(TwkIcon::logo(logoSize));
    pbLogo_->setGeometry((width() - logoSize.width()) / 2, (height() - logoSize.height()) / 2 - Twips::toPixels(1500),
        logoSize.width(), logoSize.height());
}
