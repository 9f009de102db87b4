// The journal's lists grouped from the order lines on every reading, as the
// journal read them before the order heads. The program no longer runs them:
// the benchmark measures the heads against them, and a test checks that the
// heads give exactly their rows and sums.
#pragma once

#include <QString>

#include "journal/JournalQueries.h"

namespace journal::grouped {

QString MonthSql(bool oneClient, SortKind sort);
QString ReloadSql(bool oneClient, SortKind sort);
extern const QString kPaymentStateSql;
extern const QString kAllOrdersSql;
extern const QString kClientDebtsSql;
extern const QString kDueTodaySql;
extern const QString kPeriodAllSql;
extern const QString kPeriodStateSql;

}  // namespace journal::grouped
