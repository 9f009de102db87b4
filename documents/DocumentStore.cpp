/*
 * Reads and writes the stored sales documents. A document has no row of its own: each of its lines
 * is one table row that repeats the header columns, and the document is known by a key made of its
 * date, upper-cased number and upper-cased party. Saving and deleting run in a transaction, and
 * saving deletes the replaced key's rows before inserting the new lines through the kind's
 * procedure. The monthly and search lists group rows by key and fold spellings that differ only in
 * case. Reads share Db().IBQuery1 and close it before returning.
 */
#include "documents/DocumentStore.h"

#include <QHash>
#include <algorithm>
#include <utility>

#include "app/ColumnLimits.h"
#include "app/Connection.h"
#include "app/Formats.h"

namespace documents {

namespace {

// One entry per DocumentKind, in the kinds' numeric order, because TableOf indexes this array by
// int(kind).
const DocumentTable kTables[] = {
    {QStringLiteral("LISTRAHUNKI"),
     QStringLiteral("DATERNK"),
     QStringLiteral("NUMRNK"),
     QStringLiteral("PLATNIK"),
     QStringLiteral("CENA"),
     QStringLiteral("PROCLISTRAHUNKI"),
     {"NUMRNK", "DATERNK", "OTRIMUVACH", "PLATNIK", "ZPOSTAVKA", "DATESPLATA"}},
    {QStringLiteral("LISTNAKLADNI"),
     QStringLiteral("NKLDATE"),
     QStringLiteral("NUMNKL"),
     QStringLiteral("OTRIMUVACH"),
     QStringLiteral("PRODCENA"),
     QStringLiteral("PROCLISTNAKLADNI"),
     {"NUMNKL", "NKLDATE", "OTRIMUVACH", "PLATNIK", "ZPOSTAVKA", "DOVSERIA", "DOVNUMBER", "DOVDATE",
      "UMOVISALES"}},
    {QStringLiteral("CHECKS"),
     QStringLiteral("DATECHECK"),
     QStringLiteral("NUMCHECK"),
     QStringLiteral("PRODAVEC"),
     QStringLiteral("CENA"),
     QStringLiteral("PROCCHECKS"),
     {"NUMCHECK", "DATECHECK", "PRODAVEC", "ADRESS", "PHONE", "VIDPUSTIV", "UMOVA1", "UMOVA2",
      "UMOVA3", "UMOVA4"}},
};

// "... where DATE=:Name_param1 and upper(NUMBER)=:Name_param2 and upper(PARTY)=:Name_param3":
// the date first, so that the date index finds the rows.
QString KeyCondition(const DocumentTable& t) {
  // The number and party are compared upper-cased against the key's values, which MakeKey has
  // already upper-cased, so the match ignores case.
  return QStringLiteral(
             "(%1=:Name_param1) and (upper(%2)=:Name_param2) and (upper(%3)=:Name_param3)")
      .arg(t.dateColumn, t.numberColumn, t.partyColumn);
}

// The order matches Name_param1, Name_param2 and Name_param3 in KeyCondition.
QList<DbValue> KeyValues(const DocumentKey& key) {
  return {key.date, key.number, key.party};
}

// The arguments are the header values, the line number and six line fields. For the invoice's six
// header columns that gives 13 parameters, after the leading -1.
QString InsertSql(const DocumentTable& t) {
  QString sql = QStringLiteral("execute procedure %1(-1").arg(t.procedure);
  const int arguments = int(t.headerColumns.size()) + 7;
  for (int i = 1; i <= arguments; ++i) sql += QStringLiteral(",:Name_param%1").arg(i);
  return sql + u')';
}

// The grouped list as stored spellings come: one row per date, number and
// party, with the sum of its lines. Spellings of one key are folded together
// afterwards (FoldKeys), so that the engine runs the plain grouped statement
// on the date index and no case mapping per row.
QString GroupedSql(const DocumentTable& t, const QString& where) {
  return QStringLiteral("SELECT %1, %2, %3, sum(SUMA) FROM %4 WHERE %5 GROUP BY %1, %2, %3")
      .arg(t.dateColumn, t.numberColumn, t.partyColumn, t.table, where);
}

// One row per key as the editors see it (date, upper-cased number and party):
// its sum is the sum of its spellings' sums, and it shows the first spelling
// in code order, so that the row never depends on the order rows came in.
QList<DocumentRow> FoldKeys(DbQuery& q, bool bySeller) {
  // The query's columns are date, number, party and sum in that order, as GroupedSql selects them.
  QList<DocumentRow> rows;
  QHash<QString, int> index;  // key -> row
  for (; !q.Eof(); q.Next()) {
    DocumentRow r;
    r.number = q.FieldText(1);
    r.party = q.FieldText(2);
    r.key = MakeKey(q.FieldValue(0).toDate(), r.number, r.party);
    r.sum = q.FieldValue(3).toDouble();
    // NUL separators keep parts from running together, so number "1" with party "23" and number
    // "12" with party "3" stay two keys.
    const QString id = QString::number(r.key.date.toJulianDay()) + QChar(0) + r.key.number +
                       QChar(0) + r.key.party;
    const auto found = index.constFind(id);
    if (found == index.constEnd()) {
      index.insert(id, int(rows.size()));
      rows << r;
      continue;
    }
    DocumentRow& kept = rows[*found];
    kept.sum += r.sum;
    // The smaller spelling in UTF-16 code order wins; of "Ab" and "AB", "AB" is kept, because 'B'
    // sorts before 'b'.
    if (std::pair(r.number, r.party) < std::pair(kept.number, kept.party)) {
      kept.number = r.number;
      kept.party = r.party;
    }
  }
  q.Close();
  // When bySeller is set, rows sort by party first, then by date, then by the number as spelled.
  // Numbers compare as text, so "10" comes before "9".
  std::stable_sort(rows.begin(), rows.end(),
                   [bySeller](const DocumentRow& a, const DocumentRow& b) {
                     if (bySeller && a.key.party != b.key.party) return a.key.party < b.key.party;
                     if (a.key.date != b.key.date) return a.key.date < b.key.date;
                     return a.number < b.number;
                   });
  return rows;
}

}  // namespace

const DocumentTable& TableOf(DocumentKind kind) {
  return kTables[int(kind)];
}

DocumentKey MakeKey(const QDate& date, const QString& number, const QString& party) {
  // Only the number and party are upper-cased; the date is kept as given.
  return {date, UpperText(number), UpperText(party)};
}

DocumentKey KeyOfHeader(DocumentKind kind, const DocumentHeader& header) {
  const DocumentTable& t = TableOf(kind);
  // The header maps column names to values; a missing column gives a null date or an empty string.
  return MakeKey(header.value(t.dateColumn).toDate(), header.value(t.numberColumn).toString(),
                 header.value(t.partyColumn).toString());
}

QString NextDocumentNumber(DocumentKind kind) {
  const DocumentTable& t = TableOf(kind);
  // Only numbers that are whole numbers count; "12a" or "2/1" are left aside.
  // The engine's pattern matching costs more per row than reading the few
  // thousand distinct numbers and looking at them here.
  DbQuery& q = Db().IBQuery1;
  // With no stored documents, or none with a whole number, max stays 0 and the result is "1". From
  // "7", "12" and "12a" the result is "13".
  q.Select(QStringLiteral("SELECT DISTINCT %1 FROM %2").arg(t.numberColumn, t.table));
  qint64 max = 0;
  for (; !q.Eof(); q.Next()) {
    const QString number = q.FieldText(0).trimmed();
    // At most 18 digits, so toLongLong cannot overflow a qint64.
    if (number.isEmpty() || number.size() > 18) continue;
    bool digits = true;
    for (const QChar c : number) digits = digits && c >= u'0' && c <= u'9';
    if (digits) max = std::max(max, number.toLongLong());
  }
  q.Close();
  return QString::number(max + 1);
}

QList<int> DocumentLineLengths(DocumentKind kind) {
  const DocumentTable& t = TableOf(kind);
  // The lengths come in the grid's column order of LineCaptions, with 0 for a column the table
  // does not list.
  const QHash<QString, int> lengths = TextColumnLengths(Db().IBQuery1, t.table);
  QList<int> out;
  for (const QString& column :
       {QStringLiteral("ZNAMES"), QStringLiteral("ZCODE"), QStringLiteral("ODVUM"),
        QStringLiteral("ZCOUNT"), t.priceColumn, QStringLiteral("SUMA")})
    out << lengths.value(column, 0);
  return out;
}

StoredDocument LoadDocument(DocumentKind kind, const DocumentKey& key) {
  const DocumentTable& t = TableOf(kind);
  StoredDocument doc;
  DbQuery& q = Db().IBQuery1;
  // Lines come in line-number order, with ID breaking ties. A key with no rows gives an empty
  // document.
  q.Select(QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY LINENUM, ID")
               .arg(t.table, KeyCondition(t)),
           KeyValues(key));
  const int name = q.FieldIndex(QStringLiteral("ZNAMES"));
  const int code = q.FieldIndex(QStringLiteral("ZCODE"));
  const int unit = q.FieldIndex(QStringLiteral("ODVUM"));
  const int count = q.FieldIndex(QStringLiteral("ZCOUNT"));
  const int price = q.FieldIndex(t.priceColumn);
  const int sum = q.FieldIndex(QStringLiteral("SUMA"));
  const int id = q.FieldIndex(QStringLiteral("ID"));
  QList<int> header;
  for (const QString& column : t.headerColumns) header << q.FieldIndex(column);
  for (; !q.Eof(); q.Next()) {
    doc.lines << DocumentLine{q.FieldText(name),  q.FieldText(code),  q.FieldText(unit),
                              q.FieldText(count), q.FieldText(price), q.FieldText(sum),
                              q.FieldText(id)};
    // Every row repeats the header, so each one overwrites it and the last row's values remain.
    // Dates keep their type; everything else is kept as text.
    for (int i = 0; i < header.size(); ++i) {
      const DbValue v = q.FieldValue(header[i]);
      doc.header[t.headerColumns[i]] =
          v.typeId() == QMetaType::QDate ? v : DbValue(q.FieldText(header[i]));
    }
  }
  q.Close();
  return doc;
}

bool DocumentExists(DocumentKind kind, const DocumentKey& key) {
  const DocumentTable& t = TableOf(kind);
  DbQuery& q = Db().IBQuery1;
  q.Select(QStringLiteral("SELECT first 1 ID FROM %1 WHERE %2").arg(t.table, KeyCondition(t)),
           KeyValues(key));
  const bool found = !q.Eof();
  q.Close();
  return found;
}

QStringList LineCaptions() {
  return {QStringLiteral("Найменування"), QStringLiteral("Код товару"), QStringLiteral("Од.виміру"),
          QStringLiteral("Кільк."),       QStringLiteral("Ціна"),       QStringLiteral("Сума")};
}

SaveResult SaveDocument(DocumentKind kind, const DocumentHeader& header,
                        const QList<DocumentLine>& lines,
                        const std::optional<DocumentKey>& replaced, QString* error,
                        const HeaderLabels& labels) {
  const DocumentTable& t = TableOf(kind);
  // The key comes from the new header, so a save that changes the date, number or party moves the
  // document to a new key.
  const DocumentKey key = KeyOfHeader(kind, header);
  QList<DbValue> head;
  for (const QString& column : t.headerColumns) {
    const DbValue v = header.value(column);
    // Non-date header values are sent as strings.
    head << (v.typeId() == QMetaType::QDate ? v : DbValue(v.toString()));
  }
  const QString insert = InsertSql(t);
  const QStringList captions = LineCaptions();
  bool taken = false;
  const bool ok = RunInTransaction(
      [&](DbQuery& q) {
        // The taken check runs only for a new document or a changed key. Re-saving under the same
        // key skips it and simply rewrites the rows.
        if (!replaced || !(key == *replaced)) {
          q.Select(
              QStringLiteral("SELECT first 1 ID FROM %1 WHERE %2").arg(t.table, KeyCondition(t)),
              KeyValues(key));
          taken = !q.Eof();
          q.Close();
          // A taken key leaves the lambda before any write, and the call then reports KeyTaken
          // rather than Failed.
          if (taken) return;
        }
        if (replaced)
          q.Exec(QStringLiteral("delete from %1 where %2").arg(t.table, KeyCondition(t)),
                 KeyValues(*replaced));
        for (int i = 0; i < lines.size(); ++i) {
          const DocumentLine& l = lines.at(i);
          QList<DbValue> values = head;
          // Line numbers start at 1. Quantity, price and sum go in parsed as numbers; name, code
          // and unit stay text.
          values << qint64(i + 1) << l.name << l.code << l.unit << ParseNumber(l.count)
                 << ParseNumber(l.price) << ParseNumber(l.sum);
          q.SetSql(insert);
          for (int k = 0; k < values.size(); ++k) q.SetParam(k, values[k]);
          for (int k = 0; k < head.size(); ++k)
            q.SetParamLabel(k, labels.value(t.headerColumns[k]));
          // After the header come the line number and the line's fields.
          for (int k = 0; k < 3; ++k) q.SetParamLabel(int(head.size()) + 1 + k, captions[k], i + 1);
          q.ExecSql();
        }
      },
      error);
  // A failed transaction reports Failed even if the key check had already run.
  if (!ok) return SaveResult::Failed;
  return taken ? SaveResult::KeyTaken : SaveResult::Saved;
}

bool DeleteDocument(DocumentKind kind, const DocumentKey& key, QString* error) {
  const DocumentTable& t = TableOf(kind);
  return RunInTransaction(
      [&](DbQuery& q) {
        q.Exec(QStringLiteral("delete from %1 where %2").arg(t.table, KeyCondition(t)),
               KeyValues(key));
      },
      error);
}

// Only the first REKVIZITI row by ID is read. An empty table gives three empty strings, in shop,
// address, phone order.
QStringList ShopRequisites() {
  DbQuery& q = Db().IBQuery1;
  q.Select(QStringLiteral("select * from REKVIZITI order by ID"));
  QStringList out{QString(), QString(), QString()};
  if (!q.Eof())
    out = {q.FieldText(QStringLiteral("SHOP")), q.FieldText(QStringLiteral("ADRES")),
           q.FieldText(QStringLiteral("PHONE"))};
  q.Close();
  return out;
}

QString MonthListSql(DocumentKind kind) {
  const DocumentTable& t = TableOf(kind);
  // Both ends of the date range are inclusive.
  return GroupedSql(t,
                    QStringLiteral("(:Name_param1<=%1) and (%1<=:Name_param2)").arg(t.dateColumn));
}

QList<DocumentRow> LoadMonthDocuments(DocumentKind kind, const QDate& first, const QDate& last) {
  DbQuery& q = Db().IBQuery1;
  q.Select(MonthListSql(kind), {first, last});
  return FoldKeys(q, false);
}

QList<DocumentRow> SearchDocuments(DocumentKind kind, const QString& text) {
  const DocumentTable& t = TableOf(kind);
  // Both conditions use the one parameter, a substring match on party or number. The text is
  // upper-cased to match upper(), and the search has no date limit.
  const QString where =
      QStringLiteral("(upper(%1) CONTAINING :Name_param1) or (upper(%2) CONTAINING :Name_param1)")
          .arg(t.partyColumn, t.numberColumn);
  DbQuery& q = Db().IBQuery1;
  q.Select(GroupedSql(t, where), {UpperText(text)});
  // Only receipt search results are ordered by party first.
  return FoldKeys(q, kind == DocumentKind::Receipt);
}

}  // namespace documents
