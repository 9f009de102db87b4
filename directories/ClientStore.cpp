/*
 * Reads and writes the clients' table through the shared query Db().IBQuery1 and the transaction
 * helpers. Each reader opens a select on that query, walks it to the end and closes it before
 * returning, so one read must finish before the next begins. Rows come in ClientField order
 * because the column list follows the enum, and sorting by name happens after reading, on keys
 * from AlphabeticalKey. SaveClient runs the stored procedure and, on a rename, the updates of the
 * tables that name the client, all inside one helper call.
 */
#include "directories/ClientStore.h"

#include <algorithm>

#include "app/Connection.h"
#include "app/Database.h"
#include "app/Formats.h"
#include "app/OrderTurn.h"
#include "app/Settings.h"
#include "app/TextOrder.h"

namespace clients {

namespace {

// The columns follow ClientField order, so kColumns[kVin] is read into the VIN value and ID, the
// last, lands at kId.
const char* const kColumns[kClientFieldCount] = {
    "CLIENT",   "FIRMA",    "DOLGNOST", "ADRES", "ZAUTO",    "VINCODE", "MOBPHONE", "RABPHONE",
    "DOMPHONE", "DCARDNUM", "SITE",     "EMAIL", "ICQSKYPE", "SKIDKA",  "ID"};

// Gives "select CLIENT,FIRMA,...,ID from CLIENTS"; callers append their where or order clause
// starting with a space.
QString SelectList() {
  QStringList names;
  for (const char* c : kColumns) names << QLatin1String(c);
  return QStringLiteral("select ") + names.join(u',') + QStringLiteral(" from CLIENTS");
}

QList<ClientRow> ReadRows(DbQuery& q) {
  QList<ClientRow> rows;
  for (; !q.Eof(); q.Next()) {
    ClientRow row;
    row.values.reserve(kClientFieldCount);
    // Each row gets exactly kClientFieldCount texts, one per selected column.
    for (int c = 0; c < kClientFieldCount; ++c) row.values.append(q.FieldText(c));
    rows.append(std::move(row));
  }
  q.Close();
  return rows;
}

QList<ClientRow> Select(const QString& tail, const QList<DbValue>& values = {}) {
  DbQuery& q = Db().IBQuery1;
  q.Select(SelectList() + tail, values);
  return ReadRows(q);
}

int Count(DbQuery& q, const QString& sql, const QString& name) {
  q.Select(sql, {name});
  // A select with no result row counts as 0.
  const int n = q.Eof() ? 0 : q.FieldText(0).toInt();
  q.Close();
  return n;
}

}  // namespace

ListOrder ListOrderSetting() {
  // Only the exact text "0" picks the stored order; a missing or other value sorts by name.
  return ReadSetting(QStringLiteral("SortClients")) == QStringLiteral("0") ? ListOrder::Stored
                                                                           : ListOrder::ByName;
}

void SortByName(QList<ClientRow>& rows) {
  // Pairs of key and index are sorted and the rows moved afterwards; the stable sort keeps ID
  // order among equal keys, so names "B", "A", "B" at 0, 1, 2 come out as 1, 0, 2.
  QList<QPair<QString, int>> keys;
  keys.reserve(rows.size());
  for (int i = 0; i < rows.size(); ++i)
    keys.append({AlphabeticalKey(rows.at(i).value(kClient)), i});
  std::stable_sort(keys.begin(), keys.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  QList<ClientRow> sorted;
  sorted.reserve(rows.size());
  for (const auto& k : keys) sorted.append(std::move(rows[k.second]));
  rows = std::move(sorted);
}

QList<ClientRow> LoadClients(ListOrder order) {
  // The stored order is the order of the IDs; by name the rows come in ID
  // order too, so that equal names keep a fixed order.
  QList<ClientRow> rows = Select(QStringLiteral(" order by ID"));
  if (order == ListOrder::ByName) SortByName(rows);
  return rows;
}

QList<ClientRow> SearchClients(const QString& text) {
  // An empty text means no filter: every client, by name.
  if (text.isEmpty()) return LoadClients(ListOrder::ByName);
  // Both the column and the text are upper-cased, so "ab" matches names starting with "AB" or
  // "Ab".
  QList<ClientRow> rows =
      Select(QStringLiteral(" WHERE UPPER(CLIENT) STARTING WITH :Name_param order by ID"),
             {UpperText(text)});
  SortByName(rows);
  return rows;
}

QStringList CarModels() {
  DbQuery& q = Db().IBQuery1;
  q.Select(QStringLiteral("select NAMEAUTO from AUTOLIST"));
  QStringList models;
  for (; !q.Eof(); q.Next()) models.append(q.FieldText(0));
  q.Close();
  std::stable_sort(models.begin(), models.end(), AlphabeticallyBefore);
  return models;
}

QStringList StoredValues(QStringList values) {
  // Padding to kClientFieldCount makes the kId slot exist; the client name and kMobile are left as
  // given.
  values.resize(kClientFieldCount);
  for (int f = kFirm; f <= kDiscount; ++f)
    if (f != kMobile && values.at(f).isEmpty()) values[f] = QStringLiteral(" ");
  return values;
}

NameUses CountNameUses(const QString& name) {
  DbQuery& q = Db().IBQuery1;
  NameUses uses;
  uses.orderLines =
      Count(q, QStringLiteral("select count(*) from ZAKAZLIST where CLIENT=:Name_param1"), name);
  uses.cars =
      Count(q, QStringLiteral("select count(*) from CLIENTSAUTO where CLIENT=:Name_param1"), name);
  // documentLines sums both tables, and a line counts once even when both columns name the client.
  for (const char* table : {"LISTRAHUNKI", "LISTNAKLADNI"})
    uses.documentLines += Count(q,
                                QStringLiteral("select count(*) from %1 where OTRIMUVACH="
                                               ":Name_param1 or PLATNIK=:Name_param1")
                                    .arg(QLatin1String(table)),
                                name);
  return uses;
}

bool SaveClient(qint64 id, const QStringList& values, const QString& carryFrom, QString* error,
                const QStringList& labels) {
  const auto save = [&](DbQuery& q) {
    QStringList params;
    // The call text is ":Name_id" followed by ":Name_param1" to ":Name_param14".
    for (int i = 1; i <= 14; ++i) params << QStringLiteral(":Name_param%1").arg(i);
    q.SetSql(QStringLiteral("execute procedure PROCCLIENTS(:Name_id,") + params.join(u',') + u')');
    q.SetParam(QStringLiteral("Name_id"), id);
    // Fields 0 to 12 go to parameters 1 to 13 as text, each with its field label; the discount is
    // parsed into parameter 14 below.
    for (int f = kClient; f < kDiscount; ++f) {
      q.SetParam(QStringLiteral("Name_param%1").arg(f + 1), values.value(f));
      q.SetParamLabel(QStringLiteral("Name_param%1").arg(f + 1), labels.value(f));
    }
    q.SetParam(QStringLiteral("Name_param14"), ParseNumber(values.value(kDiscount)));
    q.ExecSql();
    const QString newName = values.value(kClient);
    // Without a carry, or with the same name, only the client row is stored.
    if (carryFrom.isEmpty() || carryFrom == newName) return;
    // Parameter 1 is the new name and parameter 2 the old one, in every update below.
    const QList<DbValue> names{newName, carryFrom};
    // The new name is the client field's text wherever it goes.
    const QStringList nameLabel{labels.value(kClient)};
    q.Exec(QStringLiteral("update ZAKAZLIST set CLIENT=:Name_param1 where CLIENT=:Name_param2"),
           names, nameLabel);
    q.Exec(QStringLiteral("update CLIENTSAUTO set CLIENT=:Name_param1 where CLIENT=:Name_param2"),
           names, nameLabel);
    // Two tables times two columns make four updates, so the name changes both where the client
    // receives and where the client pays.
    for (const char* table : {"LISTRAHUNKI", "LISTNAKLADNI"})
      for (const char* column : {"OTRIMUVACH", "PLATNIK"})
        q.Exec(QStringLiteral("update %1 set %2=:Name_param1 where %2=:Name_param2")
                   .arg(QLatin1String(table), QLatin1String(column)),
               names, nameLabel);
  };
  // A new name carried into the orders changes their lines: it takes its turn
  // with the order saves of other workstations.
  if (!carryFrom.isEmpty() && carryFrom != values.value(kClient))
    return orders::RunInOrderTurn(save, error,
                                  QStringLiteral("Клієнта не збережено: інші робочі місця зараз "
                                                 "зберігають свої замовлення. Спробуйте ще раз."));
  // Without a carried rename the save runs as a plain transaction.
  return RunInTransaction(save, error);
}

bool DeleteClient(qint64 id, QString* error) {
  return RunInTransaction(
      [id](DbQuery& q) {
        q.Exec(QStringLiteral("delete from CLIENTS where id = :Name_param1"), {id});
      },
      error);
}

qint64 NewestClientId(const QString& name) {
  DbQuery& q = Db().IBQuery1;
  // max(ID) is null when no row has that name, which gives -1; the highest ID of that name is
  // taken as the newest.
  q.Select(QStringLiteral("select max(ID) from CLIENTS where CLIENT=:Name_param1"), {name});
  const qint64 id = q.Eof() || q.FieldIsNull(0) ? -1 : q.FieldText(0).toLongLong();
  q.Close();
  return id;
}

QStringList ClientInfo(const QString& name) {
  const QList<ClientRow> rows =
      Select(QStringLiteral(" where CLIENT=:Name_param1 order by ID"), {name});
  // With several rows of that name the one with the lowest ID is shown; the resize drops the ID,
  // and with no row gives fourteen empty texts.
  QStringList values = rows.isEmpty() ? QStringList() : rows.first().values;
  values.resize(kDiscount + 1);
  return values;
}

}  // namespace clients
