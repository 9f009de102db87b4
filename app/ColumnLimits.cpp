/*
 * Asks the engine's system tables for each CHAR or VARCHAR column of one table and its length in
 * characters.
 */
#include "app/ColumnLimits.h"

#include "app/Database.h"

QHash<QString, int> TextColumnLengths(DbQuery& q, const QString& table) {
  // Field types 14 (CHAR) and 37 (VARCHAR).
  q.Select(
      QStringLiteral(
          "select trim(rf.RDB$FIELD_NAME), f.RDB$CHARACTER_LENGTH "
          "from RDB$RELATION_FIELDS rf join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
          "where rf.RDB$RELATION_NAME = :Name_param1 and f.RDB$FIELD_TYPE in (14, 37)"),
      {table.toUpper()});
  QHash<QString, int> lengths;
  // The query trims the names, since the system table pads them with blanks.
  for (; !q.Eof(); q.Next()) lengths.insert(q.FieldText(0), q.FieldValue(1).toInt());
  q.Close();
  return lengths;
}
