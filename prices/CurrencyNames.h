// The shop's currencies, as the order editor lists them, for the price lists'
// windows (a list's currency, the rates).
#pragma once

#include <QStringList>

class DbQuery;

namespace prices {

// VALUTA's codes in the order the database gives them.
QStringList ReadCurrencyNames(DbQuery& query);

}  // namespace prices
