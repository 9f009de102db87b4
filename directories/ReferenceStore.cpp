/*
 * Loads and writes the directory tables: suppliers, one-column lists, currencies and the shop's
 * requisites, and deletes a record from any of them. Reads run on the shared Db().IBQuery1, close
 * it, and sort the result in memory by AlphabeticalKey; writes run inside RunInTransaction and
 * report failure through *error. Record IDs travel as text and become numbers through IdValue,
 * which throws DatabaseError on text that is not a number. Callers pass caption labels that each
 * write binds to its parameters.
 */
#include "directories/ReferenceStore.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/Connection.h"
#include "app/Formats.h"
#include "app/TextOrder.h"

namespace references {

namespace {

// Sorts `items` by the alphabetical order of the text `textOf` gives; texts
// that are equal but for letter case keep a fixed order by their own codes.
template <typename T, typename F>
void SortAlphabetically(QList<T>& items, F textOf) {
  // Each key is computed once per item instead of in every comparison; the index points back to
  // the item.
  std::vector<std::pair<QString, qsizetype>> keys;
  keys.reserve(items.size());
  for (qsizetype i = 0; i < items.size(); ++i)
    keys.emplace_back(AlphabeticalKey(textOf(items[i])), i);
  std::stable_sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
    const int c = QString::compare(a.first, b.first, Qt::CaseSensitive);
    if (c != 0) return c < 0;
    // Equal keys fall back to the raw texts compared with case; stable sorting keeps input order
    // for texts identical in full.
    return QString::compare(textOf(items[a.second]), textOf(items[b.second]), Qt::CaseSensitive) <
           0;
  });
  QList<T> sorted;
  sorted.reserve(items.size());
  for (const auto& k : keys) sorted.append(std::move(items[k.second]));
  items = std::move(sorted);
}

qint64 IdValue(const QString& id) {
  bool ok = false;
  // Spaces around the number are ignored: " 42 " gives 42.
  const qint64 value = id.trimmed().toLongLong(&ok);
  if (!ok) throw DatabaseError(QStringLiteral("Невірний номер запису: «%1»").arg(id));
  return value;
}

QString Blank(const QString& text) {
  // An empty text becomes a single space; any other text passes unchanged.
  return text.isEmpty() ? QStringLiteral(" ") : text;
}

}  // namespace

// ---- suppliers -------------------------------------------------------------

QStringList Supplier::Values() const {
  // The order here is the order FromValues reads; the ID, at index 10 there, is not among these
  // values.
  return {name, address, mobilePhone, workPhone, fax, site, icqSkype, email, discount, requisites};
}

Supplier Supplier::FromValues(const QStringList& v) {
  Supplier s;
  // value() gives an empty string for a missing index, so a short list leaves the later fields
  // empty.
  s.name = v.value(0);
  s.address = v.value(1);
  s.mobilePhone = v.value(2);
  s.workPhone = v.value(3);
  s.fax = v.value(4);
  s.site = v.value(5);
  s.icqSkype = v.value(6);
  s.email = v.value(7);
  s.discount = v.value(8);
  s.requisites = v.value(9);
  s.id = v.value(10);
  return s;
}

QList<Supplier> LoadSuppliers(const QString& search) {
  DbQuery& q = Db().IBQuery1;
  // With a search text, names starting with it match whatever their case; either way the rows are
  // re-sorted in memory below.
  if (search.isEmpty())
    q.Select(QStringLiteral("select * from POSTAVKA order by ZPOSTAVKA"));
  else
    q.Select(QStringLiteral("select * from POSTAVKA WHERE UPPER(ZPOSTAVKA) STARTING WITH "
                            ":Name_param order by UPPER(ZPOSTAVKA)"),
             {UpperText(search)});
  // Field indices are looked up once, in FromValues order, then read by index on every row.
  const int columns[] = {
      q.FieldIndex(QStringLiteral("ZPOSTAVKA")), q.FieldIndex(QStringLiteral("ADRES")),
      q.FieldIndex(QStringLiteral("MOBPHONE")),  q.FieldIndex(QStringLiteral("RABPHONE")),
      q.FieldIndex(QStringLiteral("FAKS")),      q.FieldIndex(QStringLiteral("SITE")),
      q.FieldIndex(QStringLiteral("ICQSKYPE")),  q.FieldIndex(QStringLiteral("EMAIL")),
      q.FieldIndex(QStringLiteral("SKIDKA")),    q.FieldIndex(QStringLiteral("REKVIZITS")),
      q.FieldIndex(QStringLiteral("ID"))};
  QList<Supplier> suppliers;
  for (; !q.Eof(); q.Next()) {
    QStringList values;
    for (int c : columns) values << q.FieldText(c);
    suppliers << Supplier::FromValues(values);
  }
  q.Close();
  SortAlphabetically(suppliers, [](const Supplier& s) -> const QString& { return s.name; });
  return suppliers;
}

QHash<QString, SupplierPriceList> LoadSupplierPriceLists() {
  DbQuery& q = Db().IBQuery1;
  q.Select(QStringLiteral("select SUPPLIER_ID, IMPORTED, LIST_ROWS from PRICE_SUPPLIERS "
                          "where LIST_ID is not null"));
  QHash<QString, SupplierPriceList> lists;
  for (; !q.Eof(); q.Next())
    lists.insert(q.FieldText(0), {FormatDate(q.FieldValue(1).toDateTime().date()),
                                  FormatNumber(q.FieldValue(2).toDouble(), 0)});
  q.Close();
  return lists;
}

Supplier SupplierAsStored(Supplier s) {
  // Name and discount are not blanked; the discount is handled below.
  for (QString* text : {&s.address, &s.mobilePhone, &s.workPhone, &s.fax, &s.site, &s.icqSkype,
                        &s.email, &s.requisites})
    *text = Blank(*text);
  // The discount as the database gives it back (four decimals, decimal comma),
  // so that a row written from this shows what a reload would.
  s.discount = GeneralNumberText(std::round(ParseNumber(s.discount) * 10000) / 10000);
  return s;
}

bool SaveSupplier(const Supplier& supplier, QString* error, const QStringList& labels) {
  return RunInTransaction(
      [&](DbQuery& q) {
        const Supplier s = SupplierAsStored(supplier);
        // An empty ID gives -1 as the procedure's first argument; any other ID must parse as a
        // number.
        const qint64 id = s.id.isEmpty() ? -1 : IdValue(s.id);
        q.SetSql(
            QStringLiteral("execute procedure PROCPOSTAVKA(:Name_id,:Name_param1,:Name_param2,"
                           ":Name_param3,:Name_param4,:Name_param5,:Name_param6,:Name_param7,"
                           ":Name_param8,:Name_param9,:Name_param10)"));
        // Eleven values bound by index: the ID, then the texts in Values order, with the discount,
        // ninth of the named parameters, passed as a number.
        const QList<DbValue> values{
            id,     s.name,     s.address, s.mobilePhone,           s.workPhone, s.fax,
            s.site, s.icqSkype, s.email,   ParseNumber(s.discount), s.requisites};
        for (int i = 0; i < values.size(); ++i) q.SetParam(i, values[i]);
        // Labels attach by name, labels[0] to Name_param1 through labels[9] to Name_param10; the
        // ID gets none.
        for (int i = 1; i <= 10; ++i)
          q.SetParamLabel(QStringLiteral("Name_param%1").arg(i), labels.value(i - 1));
        q.ExecSql();
      },
      error);
}

// ---- one-column lists and currencies -----------------------------------------

QList<ListEntry> LoadEntries(const SimpleTable& t) {
  DbQuery& q = Db().IBQuery1;
  // Table and column go into the SQL text; each row gives the text and its ID as first and second
  // fields.
  q.Select(QStringLiteral("select %2, ID from %1").arg(t.table, t.column));
  QList<ListEntry> entries;
  for (; !q.Eof(); q.Next()) entries.append({q.FieldText(0), q.FieldText(1)});
  q.Close();
  SortAlphabetically(entries, [](const ListEntry& e) -> const QString& { return e.text; });
  return entries;
}

bool AddEntry(const SimpleTable& t, const QString& text, QString* error, const QString& label) {
  return RunInTransaction(
      [&](DbQuery& q) {
        // The procedure the table names is called with -1 first and the text as its one parameter.
        q.Exec(QStringLiteral("execute procedure %1(-1,:Name_param1)").arg(t.procedure), {text},
               {label});
      },
      error);
}

QList<Currency> LoadCurrencies() {
  DbQuery& q = Db().IBQuery1;
  q.Select(QStringLiteral("select VAL, VNAMES, COUNTRY, ID from VALUTA"));
  QList<Currency> currencies;
  for (; !q.Eof(); q.Next())
    currencies.append({q.FieldText(0), q.FieldText(1), q.FieldText(2), q.FieldText(3)});
  q.Close();
  // Currencies are sorted by their code, not by name.
  SortAlphabetically(currencies, [](const Currency& c) -> const QString& { return c.code; });
  return currencies;
}

bool AddCurrency(const Currency& c, QString* error, const QStringList& labels) {
  return RunInTransaction(
      [&](DbQuery& q) {
        q.Exec(QStringLiteral(
                   "execute procedure PROCVALUTA(-1,:Name_param1,:Name_param2,:Name_param3)"),
               {c.code, c.name, c.country}, labels);
      },
      error);
}

// ---- any of these tables -----------------------------------------------------

bool DeleteRecord(const QString& table, const QString& id, QString* error) {
  return RunInTransaction(
      [&](DbQuery& q) {
        // A non-numeric ID throws from IdValue inside the transaction body.
        q.Exec(QStringLiteral("delete from %1 where id = :Name_id").arg(table), {IdValue(id)});
      },
      error);
}

// ---- the shop's requisites ---------------------------------------------------

Requisites LoadRequisites() {
  DbQuery& q = Db().IBQuery1;
  q.Select(QStringLiteral("select * from REKVIZITI"));
  Requisites r;
  // Only the first row is read; an empty table leaves every field, the ID included, empty.
  if (!q.Eof()) {
    r.id = q.FieldText(QStringLiteral("ID"));
    r.shop = q.FieldText(QStringLiteral("SHOP"));
    r.address = q.FieldText(QStringLiteral("ADRES"));
    r.phone = q.FieldText(QStringLiteral("PHONE"));
    r.email = q.FieldText(QStringLiteral("EMAIL"));
    // WhatsApp is read from SITE and Telegram from ICQSKYPE.
    r.whatsApp = q.FieldText(QStringLiteral("SITE"));
    r.telegram = q.FieldText(QStringLiteral("ICQSKYPE"));
  }
  q.Close();
  return r;
}

bool ReplaceRequisites(const Requisites& r, QString* error, const QStringList& labels) {
  return RunInTransaction(
      [&](DbQuery& q) {
        // Every row goes, not only the one loaded: the table keeps one row
        // whatever another workstation stored meanwhile.
        q.Exec(QStringLiteral("delete from REKVIZITI"));
        q.Exec(QStringLiteral("execute procedure PROCREKVIZITI(-1,:Name_param1,:Name_param2,"
                              ":Name_param3,:Name_param4,:Name_param5,:Name_param6)"),
               {r.shop, r.address, r.phone, r.email, r.whatsApp, r.telegram}, labels);
      },
      error);
}

}  // namespace references
