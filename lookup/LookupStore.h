// The reference lists the lookup picker offers, chosen by caller and column,
// and their statements (the picker itself holds none).
#pragma once

#include <QString>
#include <QStringList>

namespace lookup {

struct LookupList {
  QString fullSql;    // the whole list, on opening
  QString column;     // the column read
  QString searchSql;  // names starting with :Name_param (upper-cased)
  QString plainSql;   // the whole list again when the search field is emptied
};

// The list for a caller code and the caller's current column; empty fullSql
// when that column has no list.
LookupList LookupListFor(int callerCode, int column);

// Entries of the list: the whole list for an empty search, otherwise those
// whose upper-cased text starts with the upper-cased search text.
QStringList LoadLookupEntries(const LookupList& list, const QString& search, bool opening);

}  // namespace lookup
