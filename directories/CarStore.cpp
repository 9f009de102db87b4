/*
 * Reads and writes the CLIENTSAUTO table through the shared query Db().IBQuery1. Every car read
 * goes through Select, whose column list follows CarField order, so a row's values are indexed by
 * CarField. LoadCars and SearchCars then reorder the rows by client with AlphabeticalKey, keeping
 * the ID order among cars of the same client. SaveCar runs the PROCCLIENTSAUTO procedure and
 * DeleteCar a delete by id, each inside RunInTransaction. Select and Names close the query before
 * returning.
 */
#include "directories/CarStore.h"

#include <algorithm>

#include "app/Connection.h"
#include "app/Database.h"
#include "app/TextOrder.h"

namespace cars {

namespace {

// The order must match CarField, with ID last, because rows are read by column position.
const char* const kColumns[kCarFieldCount] = {
    "CLIENT",   "ADRESS",  "MOBPHONE",  "MARKA",       "MODELAUTO",  "VINCODE",
    "YEARAUTO", "NUMAUTO", "COLORAUTO", "PROBEG",      "ENGINECODE", "VENGINE",
    "FUEL",     "PRIVOD",  "DOPINFO",   "PRIMECHANIE", "ID"};

QString SelectList() {
  QStringList names;
  for (const char* c : kColumns) names << QLatin1String(c);
  return QStringLiteral("select ") + names.join(u',') + QStringLiteral(" from CLIENTSAUTO");
}

// tail follows the from clause: a where condition and/or an order by, with values bound to its
// parameters.
QList<CarRow> Select(const QString& tail, const QList<DbValue>& values = {}) {
  DbQuery& q = Db().IBQuery1;
  q.Select(SelectList() + tail, values);
  QList<CarRow> rows;
  for (; !q.Eof(); q.Next()) {
    CarRow row;
    row.values.reserve(kCarFieldCount);
    // Column c is read by position, so row.values[c] is CarField c.
    for (int c = 0; c < kCarFieldCount; ++c) row.values.append(q.FieldText(c));
    rows.append(std::move(row));
  }
  q.Close();
  return rows;
}

// Keys are computed once per row. stable_sort keeps the incoming ID order among equal keys, and
// the rows are then moved into place by their original index.
void SortByClient(QList<CarRow>& rows) {
  QList<QPair<QString, int>> keys;
  keys.reserve(rows.size());
  for (int i = 0; i < rows.size(); ++i)
    keys.append({AlphabeticalKey(rows.at(i).value(kClient)), i});
  std::stable_sort(keys.begin(), keys.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  QList<CarRow> sorted;
  sorted.reserve(rows.size());
  for (const auto& k : keys) sorted.append(std::move(rows[k.second]));
  rows = std::move(sorted);
}

QStringList Names(const QString& sql) {
  DbQuery& q = Db().IBQuery1;
  q.Select(sql);
  QStringList names;
  for (; !q.Eof(); q.Next()) names.append(q.FieldText(0));
  q.Close();
  // Sorted alphabetically after reading; stable_sort keeps the database order among names that
  // compare equal.
  std::stable_sort(names.begin(), names.end(), AlphabeticallyBefore);
  return names;
}

}  // namespace

QList<CarRow> LoadCars() {
  QList<CarRow> rows = Select(QStringLiteral(" order by ID"));
  SortByClient(rows);
  return rows;
}

QList<CarRow> SearchCars(const QString& text) {
  // The single parameter is used in all six conditions; the rows then get the same client ordering
  // as LoadCars.
  QList<CarRow> rows = Select(
      QStringLiteral(" where (CLIENT CONTAINING :Name_param1) or (MARKA CONTAINING :Name_param1) "
                     "or (MODELAUTO CONTAINING :Name_param1) or (VINCODE CONTAINING :Name_param1) "
                     "or (PRIMECHANIE CONTAINING :Name_param1) or (NUMAUTO CONTAINING "
                     ":Name_param1) order by ID"),
      {text});
  SortByClient(rows);
  return rows;
}

QList<CarRow> ClientCars(const QString& client) {
  // No re-sort: one client's cars stay in ID order.
  return Select(QStringLiteral(" where CLIENT=:Name_param1 order by ID"), {client});
}

QString CarDescription(const CarRow& car) {
  QStringList parts;
  // Always thirteen values, so twelve commas even when fields are empty: make "A", no model, VIN
  // "B" begins "A,,B,".
  for (int f = kMake; f <= kNote; ++f) parts.append(car.value(f));
  return parts.join(u',');
}

bool SaveCar(qint64 id, const QStringList& values, QString* error, const QStringList& labels) {
  return RunInTransaction(
      [&](DbQuery& q) {
        QStringList params;
        // Builds :Name_param1 to :Name_param16 after the id. Field f is bound to parameter f + 1,
        // so kClient goes to 1 and kNote to 16.
        for (int i = 1; i <= 16; ++i) params << QStringLiteral(":Name_param%1").arg(i);
        q.SetSql(QStringLiteral("execute procedure PROCCLIENTSAUTO(:Name_id,") + params.join(u',') +
                 u')');
        q.SetParam(QStringLiteral("Name_id"), id);
        for (int f = kClient; f <= kNote; ++f) {
          // values.value and labels.value give "" for entries the lists lack.
          q.SetParam(QStringLiteral("Name_param%1").arg(f + 1), values.value(f));
          q.SetParamLabel(QStringLiteral("Name_param%1").arg(f + 1), labels.value(f));
        }
        q.ExecSql();
      },
      error);
}

// The delete runs through the same transaction helper as SaveCar.
bool DeleteCar(qint64 id, QString* error) {
  return RunInTransaction(
      [id](DbQuery& q) {
        q.Exec(QStringLiteral("delete from CLIENTSAUTO where id = :Name_param1"), {id});
      },
      error);
}

QStringList FuelChoices() {
  return {QStringLiteral("Бензин"),     QStringLiteral("Газ"),
          QStringLiteral("Газ метан"),  QStringLiteral("Газ пропан-бутан"),
          QStringLiteral("Газ/бензин"), QStringLiteral("Гібрид"),
          QStringLiteral("Дизель"),     QStringLiteral("Електро")};
}

QStringList DriveChoices() {
  return {QStringLiteral("Передній"), QStringLiteral("Задній"), QStringLiteral("Кардан"),
          QStringLiteral("Повний"),   QStringLiteral("Ремінь"), QStringLiteral("Ланцюг")};
}

QStringList BodyChoices() {
  return {QStringLiteral("Седан"),
          QStringLiteral("Хетчбек"),
          QStringLiteral("Універсал"),
          QStringLiteral("Легковий фургон(до 1,5т)"),
          QStringLiteral("Позашляховик/кросовер"),
          QStringLiteral("Пікап"),
          QStringLiteral("Мінівэн"),
          QStringLiteral("Кабріолет"),
          QStringLiteral("Купе"),
          QStringLiteral("Лімузин")};
}

QStringList CarMakes() {
  return Names(QStringLiteral("select NAMEAUTO from AUTOLIST"));
}

}  // namespace cars
