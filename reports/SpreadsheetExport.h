// Showing a spreadsheet to the user: written into the user's exports folder
// under a readable unique name and opened in the desktop's spreadsheet program.
#pragma once

#include <QDateTime>
#include <QString>

#include "reports/Spreadsheet.h"

class QWidget;

namespace sheet {

// The first line of every failure to make a spreadsheet, whatever the cause;
// the lines below it say what went wrong.
inline const QString kNoSpreadsheet = QStringLiteral("Неможливо підключитись до серверу Excel");

// $XDG_CACHE_HOME/orvela/exports (or the platform's equivalent).
QString ExportFolder();

// "<sheet name> 2026-12-13 01-30-05.xlsx" in `folder`, with " (2)", " (3)"...
// when taken; the file is created empty so that the name stays ours.
QString ReserveExportFile(const QString& folder, const QString& sheetName, const QDateTime& when);

// Writes the sheet into the exports folder and opens it; a progress dialog
// over `parent` shows when it takes a while, and cancelling leaves nothing
// behind. Throws OrvelaError (kNoSpreadsheet, then the reason on a second
// line) when no spreadsheet could be produced or opened. When the desktop's
// opener ends later without opening it, the same message, with `firstLine`
// as its first line, says so and names the file. Returns the file's path, or
// "" when cancelled.
QString ShowSheet(const Sheet& sheet, QWidget* parent, const QString& firstLine = kNoSpreadsheet);

}  // namespace sheet
