/*
 * Reads the COMPLEKT kit rows and the name and maker lists through the shared query Db().IBQuery1,
 * and writes a kit through RunInTransaction. The functions that select here walk the rows to Eof
 * and close the query before returning, so the next call can select on the same query. LoadKit and
 * FindKitByVin both hand their open query to ReadKit, which collects the car, IDs and parts;
 * RewriteKit later deletes exactly those IDs and inserts the edited parts. Texts offered in boxes
 * go through DisplayName and are re-sorted with AlphabeticallyBefore instead of keeping the SQL
 * order.
 */
#include "directories/KitStore.h"

#include <algorithm>

#include "app/ColumnLimits.h"
#include "app/Connection.h"
#include "app/Database.h"
#include "app/Formats.h"
#include "app/TextOrder.h"

namespace kits {

namespace {

// Called once per part with -1 as its first argument; RewriteKit binds the six parameters by
// index: car, plate and VIN, then the part's name, brand and code.
const QString kInsertPartSql = QStringLiteral(
    "execute procedure PROCCOMPLEKT(-1,:Name_param1,:Name_param2,:Name_param3,:Name_param4,"
    ":Name_param5,:Name_param6)");

// The parts of the rows the query stands on, and the first row's car texts.
Kit ReadKit(DbQuery& q) {
  Kit kit;
  for (; !q.Eof(); q.Next()) {
    // Only the first row sets the car; with no rows, found stays false and car, ids and parts all
    // stay empty.
    if (!kit.found) {
      kit.found = true;
      kit.car = {q.FieldText(QStringLiteral("MAUTO")), q.FieldText(QStringLiteral("GOSNOMER")),
                 q.FieldText(QStringLiteral("VINCODE"))};
    }
    kit.ids << q.FieldValue(QStringLiteral("ID")).toLongLong();
    kit.parts << KitPart{q.FieldText(QStringLiteral("ZNAME")),
                         q.FieldText(QStringLiteral("ZBRAND")),
                         q.FieldText(QStringLiteral("ZCODE"))};
  }
  q.Close();
  // The IDs stay a set: only the parts are shown in order.
  SortParts(kit.parts);
  return kit;
}

void SortAlphabetically(QStringList& texts) {
  // Stable, so texts the order treats as equal keep the order the query gave them.
  std::stable_sort(texts.begin(), texts.end(), AlphabeticallyBefore);
}

// The texts of the query's first column in display form, each once.
QStringList DisplayList(const QString& sql) {
  DbQuery& q = Db().IBQuery1;
  q.Select(sql);
  QStringList texts;
  // Each text takes display form before duplicates go, so "BOSCH" and "Bosch" both become "Bosch"
  // and count once, while "bosch" keeps its lower first letter and stays a separate entry.
  for (; !q.Eof(); q.Next()) texts << DisplayName(q.FieldText(0));
  q.Close();
  texts.removeDuplicates();
  SortAlphabetically(texts);
  return texts;
}

}  // namespace

QString DisplayName(const QString& text) {
  // Only the first character keeps its case: "AUDI A6" gives "Audi a6".
  if (text.isEmpty()) return text;
  return text.left(1) + text.mid(1).toLower();
}

QStringList KitCars() {
  DbQuery& q = Db().IBQuery1;
  // Distinct on upper(MAUTO) gives one row per car however its case was stored; empty names are
  // dropped and the SQL order is replaced by the app's alphabetical one.
  q.Select(
      QStringLiteral("select distinct upper(MAUTO) as MAUTO from COMPLEKT order by upper(MAUTO)"));
  QStringList cars;
  for (; !q.Eof(); q.Next()) {
    const QString car = q.FieldText(0);
    if (!car.isEmpty()) cars << DisplayName(car);
  }
  q.Close();
  SortAlphabetically(cars);
  return cars;
}

CarPlates PlatesOnShow(const QString& car) {
  struct Row {
    QString plate, vin;
  };
  QList<Row> rows;
  DbQuery& q = Db().IBQuery1;
  // Distinct runs over plate, car and VIN as stored, so one plate can come back in several rows;
  // the loop below keeps each plate once, at its first place after sorting.
  q.Select(QStringLiteral("select distinct GOSNOMER as GOSNOMER,MAUTO,VINCODE from COMPLEKT "
                          "where upper(MAUTO)=:Name_param1"),
           {UpperText(car)});
  for (; !q.Eof(); q.Next())
    rows.append(
        Row{q.FieldText(QStringLiteral("GOSNOMER")), q.FieldText(QStringLiteral("VINCODE"))});
  q.Close();
  // The first plate offered is the one whose VIN code the VIN box shows.
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    return AlphabeticallyBefore(a.plate, b.plate);
  });
  CarPlates out;
  if (!rows.isEmpty()) out.firstVin = rows.first().vin;
  for (const Row& r : rows)
    if (!out.plates.contains(r.plate)) out.plates << r.plate;
  return out;
}

QStringList PlatesOfCar(const QString& car) {
  DbQuery& q = Db().IBQuery1;
  // The plate is upper-cased but MAUTO is not, so a plate stored under two spellings of the car
  // returns twice; the contains check drops the repeat.
  q.Select(QStringLiteral("select distinct upper(GOSNOMER) as GOSNOMER,MAUTO from COMPLEKT "
                          "where upper(MAUTO)=:Name_param1"),
           {UpperText(car)});
  QStringList plates;
  for (; !q.Eof(); q.Next()) {
    const QString plate = q.FieldText(0);
    if (!plates.contains(plate)) plates << plate;
  }
  q.Close();
  SortAlphabetically(plates);
  return plates;
}

Kit LoadKit(const QString& car, const QString& plate) {
  DbQuery& q = Db().IBQuery1;
  q.Select(QStringLiteral("SELECT * FROM COMPLEKT where (upper(MAUTO)=:Name_param1) and "
                          "(upper(GOSNOMER)=:Name_param2) order by ZNAME"),
           {UpperText(car), UpperText(plate)});
  return ReadKit(q);
}

Kit FindKitByVin(const QString& vin) {
  DbQuery& q = Db().IBQuery1;
  q.Select(
      QStringLiteral("SELECT * FROM COMPLEKT where (upper(VINCODE)=:Name_param1) order by ZNAME"),
      {UpperText(vin)});
  return ReadKit(q);
}

bool VinStored(const QString& vin) {
  DbQuery& q = Db().IBQuery1;
  q.Select(QStringLiteral("select first 1 ID from COMPLEKT where upper(VINCODE)=:Name_param1"),
           {UpperText(vin)});
  const bool stored = !q.Eof();
  q.Close();
  return stored;
}

QStringList GoodsNames() {
  return DisplayList(QStringLiteral("select ZNAMES from NAMEZ order by upper(ZNAMES)"));
}

QStringList Manufacturers() {
  return DisplayList(QStringLiteral("select NAMEBRAND from BRAND order by upper(NAMEBRAND)"));
}

QString NamesAndMakersMark() {
  DbQuery& q = Db().IBQuery1;
  // The hashes' sum, each taken modulo a prime so that the sum cannot overflow.
  q.Select(QStringLiteral(
      "select (select count(*) || ':' || coalesce(max(ID), 0) || ':' || "
      "coalesce(sum(mod(hash(ZNAMES), 2147483647)), 0) from NAMEZ), "
      "(select count(*) || ':' || coalesce(max(ID), 0) || ':' || "
      "coalesce(sum(mod(hash(NAMEBRAND), 2147483647)), 0) from BRAND) from RDB$DATABASE"));
  // Two parts joined by '/': count, highest ID and hash sum of NAMEZ, then the same for BRAND; an
  // added or removed row changes the count, a renamed one changes the hash sum unless the hashes
  // happen to agree.
  const QString mark = q.FieldText(0) + u'/' + q.FieldText(1);
  q.Close();
  return mark;
}

QHash<QString, int> KitColumnLengths() {
  return TextColumnLengths(Db().IBQuery1, QStringLiteral("COMPLEKT"));
}

void SortParts(QList<KitPart>& parts) {
  std::stable_sort(parts.begin(), parts.end(), [](const KitPart& a, const KitPart& b) {
    return AlphabeticallyBefore(a.name, b.name);
  });
}

bool RewriteKit(const QList<qint64>& shownIds, const KitCar& car, const QList<KitPart>& parts,
                QString* error, const QStringList& labels) {
  return RunInTransaction(
      [&](DbQuery& q) {
        // Rows are deleted by ID only, so rows of the same car that were not shown stay; an empty
        // shownIds just adds a new kit.
        for (qint64 id : shownIds)
          q.Exec(QStringLiteral("delete from COMPLEKT where ID=:Name_param1"), {id});
        for (int i = 0; i < parts.size(); ++i) {
          const KitPart& p = parts.at(i);
          q.SetSql(kInsertPartSql);
          const QList<DbValue> values{car.car, car.plate, car.vin, p.name, p.brand, p.code};
          for (int k = 0; k < values.size(); ++k) {
            // labels holds the car's three captions then the part's three, as TForm50 passes
            // kCarLabels plus FieldLabels: for the third part, index 3 labels its name and row 3
            // is named.
            q.SetParam(k, values[k]);
            // The car is one for the whole kit; a part is a row of the list.
            q.SetParamLabel(k, labels.value(k), k < 3 ? 0 : i + 1);
          }
          q.ExecSql();
        }
      },
      error);
}

QList<OrderLineStart> KitOrderLines(const QList<KitPart>& ticked, const QString& car) {
  QList<OrderLineStart> lines;
  lines.reserve(ticked.size());
  for (const KitPart& p : ticked)
    lines.append(OrderLineStart{p.code, p.name, p.brand, car, QStringLiteral("1")});
  return lines;
}

}  // namespace kits
