// How many characters the text columns of a table hold, as the database itself
// describes them, so that windows limit their fields to what can be stored.
#pragma once

#include <QHash>
#include <QString>

class DbQuery;

// Column name (upper case) -> its length in characters, for every CHAR and
// VARCHAR column of the table. Empty for an unknown table.
QHash<QString, int> TextColumnLengths(DbQuery& q, const QString& table);
