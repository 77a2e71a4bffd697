#pragma once

#include <QString>
#include <QStringList>

// The stem of a run's files in `folder` that replaces no file there: `stem` itself, else `stem`
// followed by "-2", "-3" and so on, the first for which no name stem + suffix exists, nor such a
// name followed by `spare` (the name a file has while it is being written). Two batches whose ids
// give the same file name part ("a/b" and "a_b"), run in the same second, so get two names.
QString FreeFileStem(
    const QString& folder, const QString& stem, const QStringList& suffixes, const QString& spare = {});
