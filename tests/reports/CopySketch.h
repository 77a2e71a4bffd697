#pragma once

#include "CopyFixture.h"

#include <QImage>

// A quick picture of a copy's items with a record's values, at 96 dpi, for looking at a layout
// without the report engine.
QImage SketchCopy(const CopyReport& report, CopyRecord& record);
