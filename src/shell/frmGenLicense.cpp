#include "shell/frmGenLicense.h"

frmGenLicense::frmGenLicense(const QString& programFolder, QWidget* parent)
    : RtfTextWindow({QStringLiteral("License"), QStringLiteral("TarnwickLicense.rtf"),
                        QStringLiteral("LICENSE FILE NOT FOUND!!!!!"), QSize(8310, 7110), true},
        programFolder, parent)
{
    setObjectName(QStringLiteral("frmGenLicense"));
    if (parent)
        move(parent->window()->geometry().center() - rect().center());
}
