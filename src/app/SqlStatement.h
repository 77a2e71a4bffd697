#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

// One statement as a record renders it: the text with "?" placeholders and the values bound to
// them, in order. A null QVariant binds SQL NULL; an empty QString binds the empty text. Values are
// never pasted into the text.
struct SqlStatement
{
    QString sql;
    QVariantList binds;

    bool isEmpty() const { return sql.isEmpty(); }

    // The value that binds SQL NULL for a text column.
    static QVariant null() { return QVariant(QMetaType::fromType<QString>()); }
};
