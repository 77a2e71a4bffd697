#include "fire/BatchFileName.h"

QString BatchFileNamePart(const QString& batchId)
{
    QString part = batchId;
    for (QChar& c : part) {
        const char16_t u = c.unicode();
        const bool kept = (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'_'
            || u == u'-';
        if (!kept)
            c = u'_';
    }
    return part;
}
