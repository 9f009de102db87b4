#include "statistics/ProfitStats.h"

#include "app/Database.h"
#include "statistics/SalesStats.h"

namespace statistics {

namespace {

// The grouped statement over the lines themselves, which the totals must
// equal: the sums are taken by the engine, exact and with their signs; the
// paid filter sits in WHERE so that only the wanted lines are grouped. Lines
// without a currency, null or empty, make one line of their own.
QString LinesProfitSql(bool paidOnly) {
  return QStringLiteral(
             "select coalesce(EDOPLATI, '') as EDOPLATI, sum(ZSUMMA) as ZSUMMA, "
             "sum(PSUMMA) as PSUMMA, "
             "sum(SUMPRIB) as SUMPRIB from ZAKAZLIST "
             "where (:Name_param1<=ZDATE) and (ZDATE<=:Name_param2)") +
         (paidOnly ? QStringLiteral(" and (OSOSTJANIE=:Name_param3)") : QString()) +
         QStringLiteral(" group by 1 order by 1");
}

// The same from the monthly profit totals (and the log not yet folded into
// them) for the period's whole months and from the lines for its partial
// ones; by month as well for a year's chart.
QString TotalsProfitSql(bool paidOnly, bool byMonth) {
  const QString paid = paidOnly ? QStringLiteral(" and K1 = :Paid") : QString();
  const char* const sums =
      "LINES, ZSUMMA, ZSUMMAN, PSUMMA, PSUMMAN, SUMPRIB, SUMPRIBN";
  QString from;
  for (const char* table : {"STAT_SALES", "STAT_LOGKINDS"})
    from += QStringLiteral(
                "select EDOPLATI, mod(YM, 100), %1 from %2 where KIND = 4 and "
                "YM between :FirstMonth and :LastMonth%3 union all ")
                .arg(QLatin1String(sums), QLatin1String(table), paid);
  from += QStringLiteral(
              "select EDOPLATI, extract(month from ZDATE), 1, coalesce(ZSUMMA, 0), "
              "iif(ZSUMMA is null, 0, 1), coalesce(PSUMMA, 0), iif(PSUMMA is null, 0, 1), "
              "coalesce(SUMPRIB, 0), iif(SUMPRIB is null, 0, 1) from ZAKAZLIST where "
              "(ZDATE between :HeadFirst and :HeadLast or ZDATE between :TailFirst and "
              ":TailLast)%1")
              .arg(paidOnly ? QStringLiteral(" and OSOSTJANIE = :Paid") : QString());
  return QStringLiteral(
             "select coalesce(EDOPLATI, '') as EDOPLATI, %1"
             "iif(sum(ZSUMMAN) = 0, null, sum(ZSUMMA)) as ZSUMMA, "
             "iif(sum(PSUMMAN) = 0, null, sum(PSUMMA)) as PSUMMA, "
             "iif(sum(SUMPRIBN) = 0, null, sum(SUMPRIB)) as SUMPRIB from (%2) as T (EDOPLATI, M, "
             "%3) group by 1%4 having sum(LINES) > 0 order by 1%4")
      .arg(byMonth ? QStringLiteral("M, ") : QString(), from, QLatin1String(sums),
           byMonth ? QStringLiteral(", 2") : QString());
}

QList<DbValue> TotalsProfitValues(const QDate& first, const QDate& last, bool paidOnly) {
  const PeriodParts parts = CutIntoMonths(first, last);
  const auto date = [](const QDate& d) { return d.isNull() ? DbValue() : DbValue(d); };
  QList<DbValue> values{parts.firstMonth, parts.lastMonth};
  if (paidOnly) values << kPaidState;
  values << date(parts.headFirst) << date(parts.headLast) << date(parts.tailFirst)
         << date(parts.tailLast);
  return values;
}

double Amount(const DbQuery& q, int field) {
  return q.FieldIsNull(field) ? 0.0 : q.FieldValue(field).toDouble();
}

}  // namespace

QString ProfitSql(bool paidOnly) {
  return LinesProfitSql(paidOnly);
}

QStringList MonthNames() {
  return {QStringLiteral("Січень"),  QStringLiteral("Лютий"),    QStringLiteral("Березень"),
          QStringLiteral("Квітень"), QStringLiteral("Травень"),  QStringLiteral("Червень"),
          QStringLiteral("Липень"),  QStringLiteral("Серпень"),  QStringLiteral("Вересень"),
          QStringLiteral("Жовтень"), QStringLiteral("Листопад"), QStringLiteral("Грудень")};
}

MonthSpan MonthOf(int monthIndex, int year) {
  const QDate first(year, monthIndex + 1, 1);
  return {first, QDate(year, monthIndex + 1, first.daysInMonth())};
}

QList<ProfitLine> LoadProfit(const QDate& first, const QDate& last, bool paidOnly) {
  QList<ProfitLine> lines;
  FoldTotals();
  ReadInSnapshot([&](DbQuery& q) {
    q.Select(TotalsProfitSql(paidOnly, false), TotalsProfitValues(first, last, paidOnly));
    for (; !q.Eof(); q.Next())
      lines.append({q.FieldText(0), Amount(q, 1), Amount(q, 2), Amount(q, 3)});
  });
  return lines;
}

QList<YearProfit> LoadYearProfit(int year, bool paidOnly) {
  QList<YearProfit> years;
  FoldTotals();
  ReadInSnapshot([&](DbQuery& q) {
    q.Select(TotalsProfitSql(paidOnly, true),
             TotalsProfitValues(QDate(year, 1, 1), QDate(year, 12, 31), paidOnly));
    for (; !q.Eof(); q.Next()) {
      const QString currency = q.FieldText(0);
      if (years.isEmpty() || years.last().currency != currency) years.append({currency});
      const int month = q.FieldValue(1).toInt() - 1;
      if (month < 0 || month > 11) continue;
      // Sale and profit: the purchase sum is not charted.
      years.last().sale[month] = Amount(q, 3);
      years.last().profit[month] = Amount(q, 4);
    }
  });
  return years;
}

}  // namespace statistics
