#pragma once

#include <QString>

// The program's save and folder dialogs, through the prompter.

// Asks where to save a file of the extension ("PDF", "xls" ...). Proposes sFileName, or
// "File-" with the time as "yyMMddHHmmss" and the extension in lower case. The empty text when the
// user cancels.
QString ShowSaveDialog(const QString& sExt, const QString& sFileName = {});

// A folder the user picks, without a trailing separator (a root keeps its own); the empty text
// when the user cancels.
QString BrowseForFolder(const QString& sTitle);
