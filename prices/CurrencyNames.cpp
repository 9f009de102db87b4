/*
 * Lists VALUTA's currency codes through the caller's query, trimmed, without blanks or repeats, in
 * the order the database returns them.
 */
#include "prices/CurrencyNames.h"

#include "app/Database.h"

namespace prices {

QStringList ReadCurrencyNames(DbQuery& query) {
  query.Select(QStringLiteral("select VAL from VALUTA"));
  QStringList names;
  for (; !query.Eof(); query.Next()) {
    const QString name = query.FieldText(0).trimmed();
    // A repeated code keeps the place of its first appearance.
    if (!name.isEmpty() && !names.contains(name)) names << name;
  }
  query.Close();
  return names;
}

}  // namespace prices
