// The profit statistics' spreadsheet: the month's sums, one row per currency.
#pragma once

#include <QList>
#include <QString>

#include "reports/Spreadsheet.h"
#include "statistics/ProfitStats.h"

namespace statistics {

// The month's lines as a spreadsheet: title (month, year, filter), header,
// one row per currency with its sums as numbers.
sheet::Sheet ProfitSheet(const QString& month, const QString& year, const QString& filter,
                         const QList<ProfitLine>& lines);

}  // namespace statistics
