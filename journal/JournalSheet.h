// The journal's spreadsheet: its list, in date order, as a printable sheet.
#pragma once

#include <QList>

#include "journal/JournalQueries.h"
#include "reports/Spreadsheet.h"

class QWidget;

namespace journal {

// The rows ordered by their dates (as dates, oldest first; equal dates keep
// their order). The caller's list is left as it was.
QList<JournalRow> RowsByDate(QList<JournalRow> rows);

// The sheet of `rows`, in the order given: title, header row, one row per order.
sheet::Sheet JournalSheet(QList<JournalRow> rows);

// Builds the sheet of `rows` in date order and shows it; returns the file.
QString ExportJournal(const QList<JournalRow>& rows, QWidget* parent);

}  // namespace journal
