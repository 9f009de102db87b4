#include "app/ClientNames.h"

#include <QPair>
#include <algorithm>

#include "app/Database.h"
#include "app/TextOrder.h"

namespace clients {

QStringList ClientNames() {
  // The database's own order is that of the character codes, which puts є, і,
  // ї and ґ after я: the program sorts instead, each key made once.
  QList<QPair<QString, QString>> keyed;
  DbQuery& q = Db().IBQuery1;
  q.Select(QStringLiteral("select CLIENT from CLIENTS"));
  for (; !q.Eof(); q.Next()) {
    const QString name = q.FieldText(0);
    keyed.append({AlphabeticalKey(name), name});
  }
  q.Close();
  // By the key, then by the name's own codes: the order of CompareAlphabetically.
  std::sort(keyed.begin(), keyed.end());
  QStringList names;
  names.reserve(keyed.size());
  for (const auto& k : keyed) names.append(k.second);
  return names;
}

}  // namespace clients
