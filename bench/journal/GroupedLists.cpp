/*
 * Builds the SQL that reads the journal's lists by grouping the ZAKAZLIST lines of each order on
 * every reading, summing PSUMMA over the grouped columns and filtering in a having clause. Most
 * statements share the kGrouped prefix and append a having clause with named parameters and an
 * order by. MonthSql and ReloadSql choose the having clause by whether one client is filtered and
 * leave the ordering to OrderByLine. The parameters are numbered in the order their values must be
 * bound, so a caller's value list follows the Name_param numbers.
 */
#include "bench/journal/GroupedLists.h"

namespace journal::grouped {

namespace {

// The prefix ends with no space after the group by list, so every suffix appended to it starts
// with a space.
const QString kGrouped = QStringLiteral(
    "SELECT NUMZAKAZ,ZSOSTJANIE,EDOPLATI,DOLG,CLIENT,ZDATE,OSOSTJANIE,sum(PSUMMA) as PSUMMA "
    "FROM ZAKAZLIST group by NUMZAKAZ,ZSOSTJANIE,EDOPLATI,DOLG,CLIENT,ZDATE,OSOSTJANIE");

}  // namespace

const QString kPaymentStateSql =
    kGrouped + QStringLiteral(" having OSOSTJANIE=:Name_param1 order by ZDATE");
const QString kAllOrdersSql = kGrouped + QStringLiteral(" order by ZDATE");
const QString kClientDebtsSql =
    kGrouped +
    QStringLiteral(" having (OSOSTJANIE=:Name_param1) and (CLIENT=:Name_param2) order by ZDATE");
// Written out rather than built on kGrouped because it adds VDATA to the select and group by
// lists, which the having clause needs in order to filter on it.
const QString kDueTodaySql = QStringLiteral(
    "SELECT ZDATE,NUMZAKAZ,ZSOSTJANIE,EDOPLATI,DOLG,CLIENT,VDATA,OSOSTJANIE,sum(PSUMMA) as PSUMMA "
    "FROM ZAKAZLIST group by ZDATE,NUMZAKAZ,ZSOSTJANIE,EDOPLATI,DOLG,CLIENT,VDATA,OSOSTJANIE "
    "having VDATA=:Name_param1 order by ZDATE");
const QString kPeriodAllSql =
    kGrouped +
    QStringLiteral(" having (:Name_param1<=ZDATE) and (ZDATE<=:Name_param2) order by ZDATE");
const QString kPeriodStateSql =
    kGrouped + QStringLiteral(
                   " having (:Name_param1<=ZDATE) and (ZDATE<=:Name_param2) and "
                   "(:Name_param3=OSOSTJANIE) order by ZDATE");

QString MonthSql(bool oneClient, SortKind sort) {
  // Also groups by ZAUTO, which is not selected, so an order whose lines carry several ZAUTO
  // values gives one row per value. The trailing space lets the having clause follow without a
  // leading one.
  const QString head = QStringLiteral(
      "SELECT NUMZAKAZ,ZSOSTJANIE,EDOPLATI,DOLG,CLIENT,ZDATE,OSOSTJANIE,sum(PSUMMA) as PSUMMA "
      "FROM ZAKAZLIST group by NUMZAKAZ,ZSOSTJANIE,EDOPLATI,DOLG,CLIENT,ZDATE,OSOSTJANIE,ZAUTO ");
  // With one client there are six parameters (period, CLIENT, ZSOSTJANIE, OSOSTJANIE, ZAUTO);
  // without, four, so the ZSOSTJANIE and OSOSTJANIE numbers shift from 4 and 5 to 3 and 4.
  const QString having = oneClient
                             ? QStringLiteral(
                                   "having (:Name_param1<=ZDATE) and (ZDATE<=:Name_param2) and "
                                   "(CLIENT=:Name_param3) and (ZSOSTJANIE=:Name_param4) and "
                                   "(OSOSTJANIE=:Name_param5) and (ZAUTO=:Name_param6) ")
                             : QStringLiteral(
                                   "having (:Name_param1<=ZDATE) and (ZDATE<=:Name_param2) and "
                                   "(ZSOSTJANIE=:Name_param3) and (OSOSTJANIE=:Name_param4) ");
  return head + having + u'\n' + OrderByLine(sort);
}

QString ReloadSql(bool oneClient, SortKind sort) {
  // The same choice as in MonthSql but with no ZAUTO filter. The leading space is needed because
  // kGrouped has no trailing one.
  const QString having = oneClient
                             ? QStringLiteral(
                                   " having (:Name_param1<=ZDATE) and (ZDATE<=:Name_param2) and "
                                   "(CLIENT=:Name_param3) and (ZSOSTJANIE=:Name_param4) and "
                                   "(OSOSTJANIE=:Name_param5) ")
                             : QStringLiteral(
                                   " having (:Name_param1<=ZDATE) and (ZDATE<=:Name_param2) and "
                                   "(ZSOSTJANIE=:Name_param3) and (OSOSTJANIE=:Name_param4) ");
  return kGrouped + having + OrderByLine(sort);
}

}  // namespace journal::grouped
