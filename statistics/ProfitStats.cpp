#include "statistics/ProfitStats.h"

#include "app/Database.h"

namespace statistics {

namespace {

// The sums are taken by the engine, exact and with their signs; the paid
// filter sits in WHERE so that only the wanted lines are grouped. Lines
// without a currency, null or empty, make one line of their own.
QString ProfitSql(bool paidOnly) {
  return QStringLiteral(
             "select coalesce(EDOPLATI, '') as EDOPLATI, sum(ZSUMMA) as ZSUMMA, "
             "sum(PSUMMA) as PSUMMA, "
             "sum(SUMPRIB) as SUMPRIB from ZAKAZLIST "
             "where (:Name_param1<=ZDATE) and (ZDATE<=:Name_param2)") +
         (paidOnly ? QStringLiteral(" and (OSOSTJANIE=:Name_param3)") : QString()) +
         QStringLiteral(" group by 1 order by 1");
}

double Amount(const DbQuery& q, int field) {
  return q.FieldIsNull(field) ? 0.0 : q.FieldValue(field).toDouble();
}

}  // namespace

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
  QList<DbValue> values{first, last};
  if (paidOnly) values.append(kPaidState);
  DbQuery& q = Db().IBQuery1;
  q.Select(ProfitSql(paidOnly), values);
  QList<ProfitLine> lines;
  for (; !q.Eof(); q.Next())
    lines.append({q.FieldText(0), Amount(q, 1), Amount(q, 2), Amount(q, 3)});
  q.Close();
  return lines;
}

QList<YearProfit> LoadYearProfit(int year, bool paidOnly) {
  QList<DbValue> values{QDate(year, 1, 1), QDate(year, 12, 31)};
  if (paidOnly) values.append(kPaidState);
  DbQuery& q = Db().IBQuery1;
  q.Select(QStringLiteral("select coalesce(EDOPLATI, '') as EDOPLATI, extract(month from ZDATE), "
                          "sum(PSUMMA) as PSUMMA, sum(SUMPRIB) as SUMPRIB from ZAKAZLIST "
                          "where (:Name_param1<=ZDATE) and (ZDATE<=:Name_param2)") +
               (paidOnly ? QStringLiteral(" and (OSOSTJANIE=:Name_param3)") : QString()) +
               QStringLiteral(" group by 1, 2 order by 1, 2"),
           values);
  QList<YearProfit> years;
  for (; !q.Eof(); q.Next()) {
    const QString currency = q.FieldText(0);
    if (years.isEmpty() || years.last().currency != currency) years.append({currency});
    const int month = q.FieldValue(1).toInt() - 1;
    if (month < 0 || month > 11) continue;
    years.last().sale[month] = Amount(q, 2);
    years.last().profit[month] = Amount(q, 3);
  }
  q.Close();
  return years;
}

}  // namespace statistics
