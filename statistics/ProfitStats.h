// The month's purchase, sale and profit sums of the order lines, one line per
// currency, read from the monthly totals that the database keeps.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace statistics {

// "Січень" ... "Грудень"; index 0 is January.
QStringList MonthNames();

// First and last day of the month (index 0-11) of the year, leap years counted.
struct MonthSpan {
  QDate first;
  QDate last;
};
MonthSpan MonthOf(int monthIndex, int year);

// The payment state that marks a paid order.
inline const QString kPaidState = QStringLiteral("Оплачено");

struct ProfitLine {
  QString currency;  // "" for lines without one
  double purchase = 0;
  double sale = 0;
  double profit = 0;  // losses keep their minus sign
};

// The sums of the lines dated first..last (both included), of every order or
// of the paid ones only, in the order of the currency texts.
QList<ProfitLine> LoadProfit(const QDate& first, const QDate& last, bool paidOnly);

// The grouped statement over the lines that LoadProfit's totals equal
// (:Name_param1 and :Name_param2 the period's ends, :Name_param3 the paid
// state).
QString ProfitSql(bool paidOnly);

// The sale and profit sums of each month of a year, per currency, for the
// year's chart; in the order of the currency texts.
struct YearProfit {
  QString currency;
  QList<double> sale = QList<double>(12, 0.0);    // index 0 is January
  QList<double> profit = QList<double>(12, 0.0);  // losses keep their sign
};
QList<YearProfit> LoadYearProfit(int year, bool paidOnly);

}  // namespace statistics
