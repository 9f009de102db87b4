/*
 * Turns an editor's grid rows into numbered print lines and a formatted total, stopping at the
 * first row whose first cell is empty.
 */
#include "documents/DocumentPrintData.h"

#include "app/Formats.h"

DocumentPrintLines MakeDocumentPrintLines(const QList<QStringList>& gridRows, bool withCode,
                                          bool reformatAmounts) {
  DocumentPrintLines out;
  double total = 0;
  for (const QStringList& row : gridRows) {
    auto cell = [&row](int column) { return column < row.size() ? row[column] : QString(); };
    if (cell(0).isEmpty()) break;
    DocumentPrintLine line;
    line.number = QString::number(out.lines.size() + 1);
    line.description = withCode ? cell(0) + u' ' + cell(1) : cell(0);
    line.unit = cell(2);
    line.count = cell(3);
    line.price = reformatAmounts ? FormatAmount(cell(4)) : cell(4);
    line.sum = reformatAmounts ? FormatAmount(cell(5)) : cell(5);
    // The total always adds the raw sum cells, parsed, whether or not the shown amounts are
    // reformatted.
    total += ParseNumber(cell(5));
    out.lines.append(line);
  }
  out.total = FormatNumber(total, 2);
  return out;
}
