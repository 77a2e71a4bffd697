#pragma once

#include "app/DbEngine.h"

#include <QStringList>

// CREATE TABLE statements of the 29 "<FormID>Detail" tables, generated from the form catalogue.
QStringList DetailTableStatements(DbEngine engine);
