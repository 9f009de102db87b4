/*
 * Maps an editor's caller code and grid column to a reference table and column, and reads that
 * table's entries through the shared database query. Make builds three statements for a table: the
 * whole list, a prefix search with the text bound to :Name_param, and an unfiltered sorted list.
 * LoadLookupEntries picks one of them by the opening flag and the search text.
 */
#include "lookup/LookupStore.h"

#include "app/Database.h"
#include "app/Formats.h"
#include "lookup/LookupCaller.h"

namespace lookup {

namespace {

LookupList Make(const QString& table, const QString& column, const QString& fullSql) {
  LookupList l;
  l.fullSql = fullSql;
  l.column = column;
  // Both sides are upper-cased for STARTING WITH, so the match ignores case; LoadLookupEntries
  // binds the search text upper-cased.
  l.searchSql = QStringLiteral(
                    "select %2 from %1 WHERE UPPER(%2) STARTING WITH :Name_param "
                    "order by UPPER(%2)")
                    .arg(table, column);
  l.plainSql = QStringLiteral("select %2 from %1 order by %2").arg(table, column);
  return l;
}

LookupList Names() {
  return Make(QStringLiteral("NAMEZ"), QStringLiteral("ZNAMES"),
              QStringLiteral("SELECT * FROM NAMEZ order by ZNAMES"));
}

}  // namespace

LookupList LookupListFor(int callerCode, int column) {
  if (callerCode == kCallerOrderEditor) {
    if (column == 1) return Names();
    if (column == 2)
      return Make(QStringLiteral("BRAND"), QStringLiteral("NAMEBRAND"),
                  QStringLiteral("SELECT * FROM BRAND order by NAMEBRAND"));
    if (column == 10)
      return Make(QStringLiteral("POSTAVKA"), QStringLiteral("ZPOSTAVKA"),
                  QStringLiteral("SELECT * FROM POSTAVKA order by ZPOSTAVKA"));
  } else if (callerCode >= kCallerReceiptEditor && callerCode <= kCallerDeliveryNoteEditor) {
    if (column == 0) return Names();
    if (column == 2)
      return Make(QStringLiteral("EDIZMLIST"), QStringLiteral("EDIZM"),
                  QStringLiteral("SELECT EDIZM FROM EDIZMLIST order by EDIZM"));
  }
  return {};
}

QStringList LoadLookupEntries(const LookupList& list, const QString& search, bool opening) {
  QStringList entries;
  // An empty fullSql marks a column without a list, and no query runs.
  if (list.fullSql.isEmpty()) return entries;
  DbQuery& q = Db().IBQuery1;
  if (opening)
    q.Select(list.fullSql);
  else if (search.isEmpty())
    q.Select(list.plainSql);
  else
    q.Select(list.searchSql, {UpperText(search)});
  // The column is looked up by name, since some full statements select every column of the table.
  const int column = q.FieldIndex(list.column);
  for (; !q.Eof(); q.Next()) entries << q.FieldText(column);
  q.Close();
  return entries;
}

}  // namespace lookup
