// Sales documents in the database: invoices (LISTRAHUNKI), delivery notes
// (LISTNAKLADNI) and sales receipts (CHECKS). A document is the group of line
// rows that share its key: date, number upper-cased, key party upper-cased.
#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "app/Database.h"

namespace documents {

enum class DocumentKind { Invoice = 0, DeliveryNote = 1, Receipt = 2 };

// Where a kind of document lives and how its rows are written.
struct DocumentTable {
  QString table;
  QString dateColumn;
  QString numberColumn;
  QString partyColumn;  // the key party: payer, recipient or seller
  QString priceColumn;
  QString procedure;
  QStringList headerColumns;  // the procedure's arguments before the line number
};

const DocumentTable& TableOf(DocumentKind kind);

// The key as the editors and the document journal use it.
struct DocumentKey {
  QDate date;
  QString number;  // upper-cased
  QString party;   // upper-cased
  bool operator==(const DocumentKey&) const = default;
};

DocumentKey MakeKey(const QDate& date, const QString& number, const QString& party);

// One goods line as the editor's grid holds it.
struct DocumentLine {
  QString name;
  QString code;
  QString unit;
  QString count;
  QString price;
  QString sum;
  QString id;  // the stored row's ID; never written back
};

// A document's header, column name -> value (texts, and dates as QDate).
using DocumentHeader = QHash<QString, DbValue>;

struct StoredDocument {
  DocumentHeader header;  // from the rows; the last row read wins
  QList<DocumentLine> lines;
};

// One more than the largest whole number among the stored numbers of the
// kind; "1" when there is none. A deleted document's number is not reused
// while a larger one is stored.
QString NextDocumentNumber(DocumentKind kind);

// The document's lines in their stored order (line number, then ID).
StoredDocument LoadDocument(DocumentKind kind, const DocumentKey& key);

// How many characters each field of a line (DocumentLine's order: name, code,
// unit, count, price, sum) holds in the kind's table; 0 for one that is not a
// text column.
QList<int> DocumentLineLengths(DocumentKind kind);

// True when a stored document of the kind has this key.
bool DocumentExists(DocumentKind kind, const DocumentKey& key);

// The captions of a line's fields, as the editors' grids show them
// (DocumentLine's order: name, code, unit, count, price, sum).
QStringList LineCaptions();

// The header's captions as an editor shows them, column name -> caption.
using HeaderLabels = QHash<QString, QString>;

// The outcome of a save.
enum class SaveResult { Saved, KeyTaken, Failed };

// The key of a header (its date, number and key party).
DocumentKey KeyOfHeader(DocumentKind kind, const DocumentHeader& header);

// Stores the document in one transaction: the rows of `replaced` (when given)
// are deleted and every line is written, numbered 1, 2, ... All of it or
// nothing. A key that already belongs to another stored document is refused
// (KeyTaken) and nothing is written; a database failure gives Failed with the
// database's text in *error; a text too long for its column is named by its
// header caption (`labels`) or by its line caption and row.
SaveResult SaveDocument(DocumentKind kind, const DocumentHeader& header,
                        const QList<DocumentLine>& lines,
                        const std::optional<DocumentKey>& replaced, QString* error,
                        const HeaderLabels& labels = {});

// Deletes every row of the document in its own transaction; false with the
// database's text in *error when nothing was deleted.
bool DeleteDocument(DocumentKind kind, const DocumentKey& key, QString* error);

// The shop's requisites as the documents name the supplier or seller: SHOP,
// ADRES and PHONE of the first row ("" each without one).
QStringList ShopRequisites();

// One row of the document journal: one document.
struct DocumentRow {
  DocumentKey key;
  QString number;  // as stored (the first of its spellings in code order)
  QString party;
  double sum = 0;
};

// The documents dated from `first` to `last`, both included, by date.
QList<DocumentRow> LoadMonthDocuments(DocumentKind kind, const QDate& first, const QDate& last);

// The documents of every date whose number or key party holds `text`,
// letter case aside; receipts by seller, the others by date.
QList<DocumentRow> SearchDocuments(DocumentKind kind, const QString& text);

// The month-list statement of a kind, for the benchmarks.
QString MonthListSql(DocumentKind kind);

}  // namespace documents
