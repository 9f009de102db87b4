// The readers behind OpenSheet, one a file kind, and what they share: how a
// number becomes text, when a row counts as blank, how the file is named in a
// message.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>

#include "prices/PriceFile.h"

namespace prices {

std::unique_ptr<SheetReader> OpenXlsxSheet(const QString& path);
std::unique_ptr<SheetReader> OpenXlsSheet(const QString& path);
std::unique_ptr<SheetReader> OpenCsvSheet(const QString& path, const CsvFormat& format);

// The shortest text that reads back to `value` at 15 significant digits, '.'
// as the decimal point and no exponent for everyday magnitudes: 12.5, 41, 0.3.
QString NumberText(double value);
// The same for a number as a workbook stores it ("12.50", "0.30000000000000004");
// text that is no number comes back as it is.
QString NumberText(QStringView stored);

// Leaves out the empty cells at the row's end; false when no cell holds
// anything but blanks (such a row is not handed out).
bool FinishRow(QStringList& cells);

// The file's name as a message shows it: «offers.xlsx».
QString ShownName(const QString& path);

QString PriceFileTr(const char* text);

}  // namespace prices
