#include "forms/DetailSchema.h"

QStringList DetailTableStatements(DbEngine)
{
    return {};
}
