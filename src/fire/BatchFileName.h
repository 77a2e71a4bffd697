#pragma once

#include <QString>

// The batch id as it stands in the name of every file made for a production batch (the FIRE file,
// the print-and-mail file and its totals report). An operator may type any id; in a file name a
// "/" names a folder and other characters are refused by some file systems, so letters, digits,
// "_" and "-" stay as typed and every other character becomes "_".
QString BatchFileNamePart(const QString& batchId);
