#pragma once

#include "reports/ReportEngine.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <stdexcept>

class DbConnection;

// The values of the Form 8949 page being rendered: a list of dictionaries the 8949 caller fills.
using C8949Dict = QList<QVariantMap>;

// What a per-row fix-up works on: the engine that lays the row out and the caller's settings of
// this one rendering.
struct ReportFixupContext
{
    ReportEngine& engine;
    QString FromSource;
    QString FormID;
    QString EnvID;
    const C8949Dict& c8949Dict;
    // The connection the rows came from (the shared one for in-memory rows, when there is one).
    std::shared_ptr<DbConnection> connection;
};

using ReportFixup = std::function<void(ReportFixupContext&)>;

// Thrown by a fix-up that cannot go on with the row (a field the definition lacks). The rendering
// drops it and prints the row as its fields stand.
class ReportFixupError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The field of that exact name, or ReportFixupError.
inline ReportField& RequireField(ReportEngine& engine, const QString& name)
{
    ReportField* f = engine.Field(name);
    if (!f)
        throw ReportFixupError("the report has no field " + name.toStdString());
    return *f;
}
