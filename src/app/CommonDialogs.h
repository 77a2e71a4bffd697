#pragma once

#include <QString>

// The program's save and folder dialogs, through the prompter.

// Asks where to save a file of the extension ("PDF", "xls" ...). Proposes sFileName, or
// "File-" with the time as "yyMMddHHmmss" and the extension in lower case. The empty text when the
// user cancels. bUserFolder: a file for the user's own use (a report's PDF), proposed in
// UserSaveFolder(), whose folder is remembered for the next one.
QString ShowSaveDialog(const QString& sExt, const QString& sFileName = {}, bool bUserFolder = false);

// Where the user's own files are proposed: the folder of the last one saved, else the documents
// folder (never the program's data folder).
QString UserSaveFolder();
// Remembers the folder of a file the user saved (nothing for the empty text of a cancel).
void RememberUserSaveFolder(const QString& sPath);

// A folder the user picks, without a trailing separator (a root keeps its own); the empty text
// when the user cancels. The dialog opens in the folder last picked through it (kept in the user's
// settings, so across starts too), else in sStart.
QString BrowseForFolder(const QString& sTitle, const QString& sStart = {});
