#include "app/FreeFileStem.h"

#include <QDir>
#include <QFileInfo>

QString FreeFileStem(const QString& folder, const QString& stem, const QStringList& suffixes, const QString& spare)
{
    const QDir dir(folder);
    for (int n = 1;; ++n) {
        const QString candidate = n == 1 ? stem : stem + u'-' + QString::number(n);
        bool free = true;
        for (const QString& suffix : suffixes) {
            const QString name = dir.filePath(candidate + suffix);
            free = free && !QFileInfo::exists(name) && (spare.isEmpty() || !QFileInfo::exists(name + spare));
        }
        if (free)
            return candidate;
    }
}
