/*
 * Reads suppliers for the e-mail window through the shared query Db().IBQuery1. Each function runs
 * one select and closes the query before returning.
 */
#include "orders/MailStore.h"

#include <algorithm>

#include "app/Database.h"
#include "app/TextOrder.h"

namespace mail {

QStringList SupplierNames() {
  QStringList names;
  DbQuery& q = Db().IBQuery1;
  q.Select(QStringLiteral("select ZPOSTAVKA from POSTAVKA order by ZPOSTAVKA"));
  for (; !q.Eof(); q.Next()) names << q.FieldText(0);
  q.Close();
  // Names are re-sorted with AlphabeticallyBefore. The sort is stable, so names it treats as equal
  // keep the database's order.
  std::stable_sort(names.begin(), names.end(), AlphabeticallyBefore);
  return names;
}

QString SupplierEmail(const QString& supplier) {
  DbQuery& q = Db().IBQuery1;
  q.Select(QStringLiteral("select EMAIL,ZPOSTAVKA from POSTAVKA where ZPOSTAVKA=:Param_name1"),
           {supplier});
  // Only the first matching row is used; with no row the result is empty.
  const QString email = q.Eof() ? QString() : q.FieldText(0);
  q.Close();
  return email;
}

}  // namespace mail
