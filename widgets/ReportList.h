// The report lists of the windows (a QTreeWidget of plain rows): the one look
// they share, making one from its columns, filling it in one batch, the row
// the commands work on, and putting a row back in view after a refill.
#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

class QAbstractItemView;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

struct ReportColumn {
  const char* caption;  // UTF-8
  int width;            // 0 hides the column (the record's ID)
};

// The look every list of the program has: lines between the rows and the
// columns, and the one selection, whatever colours the desktop's theme has:
// a clearly blue row whose text keeps its own colour, darkened where needed
// to stay readable on the blue, the same while the focus is elsewhere (a box
// or another control).
void GiveListLook(QTreeView* list);
// The selection of that look alone (its palette), for the views that draw
// their rows themselves, as the editing grids do.
void GiveSelectionLook(QAbstractItemView* view);
QColor SelectionBackground();

// The colour a row's text of colour `text` takes while the row is selected:
// the same hue, as dark as it must be to read well on the selection.
QColor SelectedTextColour(const QColor& text);

// How well one colour reads on the other: the ratio of their relative
// luminances (1 for the same colour, 21 for black on white).
double ContrastRatio(const QColor& a, const QColor& b);

// Gives a list the look every report list has: plain rows without tree
// decoration, grid lines between the rows and the columns, one whole row
// selected at a time in the selection look, no editing in place and columns
// that stay where they are.
void GiveReportLook(QTreeWidget* list);

// A report list with the report look and the given columns.
QTreeWidget* MakeReportList(QWidget* parent, const char* objectName,
                            const QList<ReportColumn>& columns, bool showHeader = true);

// Replaces the list's rows with `rows` (one text per column) in one batch;
// columns from `centredFrom` on are centred.
void FillReportList(QTreeWidget* list, const QList<QStringList>& rows, int centredFrom = -1);

// The selected row, or null when none is selected.
QTreeWidgetItem* SelectedRow(const QTreeWidget* list);

// The texts of one row, column by column.
QStringList RowTexts(const QTreeWidgetItem* item);

// The width a list needs to show every visible column whole beside its
// vertical scroll bar.
int WidthShowingColumns(const QTreeView* list);

// Fits every visible column to its content; hidden columns stay hidden.
void FitColumns(QTreeWidget* list);

// Where SelectRowWith starts looking, which matters only when several rows
// hold the text.
enum class SearchFrom { Top, Bottom };

// Makes the first row (from `from`) whose `column` holds `text` the current,
// selected one and scrolls it into view; returns it, or null when no row
// holds the text (the selection stays as it was).
QTreeWidgetItem* SelectRowWith(QTreeWidget* list, int column, const QString& text,
                               SearchFrom from = SearchFrom::Top);

// Puts the row, whose caption (column 0) may have changed, at its
// alphabetical place; it stays the current row if it was.
void KeepInAlphabeticalPlace(QTreeWidget* list, QTreeWidgetItem* item);
