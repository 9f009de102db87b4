// The sales statistics' spreadsheet: one view's lines as the window lists them.
#pragma once

#include <QList>
#include <QString>

#include "reports/Spreadsheet.h"
#include "statistics/SalesStats.h"

namespace statistics {

// The view as a spreadsheet: title (view, currency, period), header, lines
// with their numbers as numbers.
sheet::Sheet SalesSheet(SalesView view, const QString& currency, const SalesPeriod& period,
                        const QList<SalesRow>& rows);

}  // namespace statistics
