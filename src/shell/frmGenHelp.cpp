#include "shell/frmGenHelp.h"

frmGenHelp::frmGenHelp(const QString& programFolder, QWidget* parent)
    : RtfTextWindow({QStringLiteral("Help File"), QStringLiteral("TarnwickHelp.rtf"),
                        QStringLiteral("Help file not found."), QSize(10305, 8130), false},
        programFolder, parent)
{
    setObjectName(QStringLiteral("frmGenHelp"));
}
