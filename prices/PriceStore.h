// The suppliers' price lists in the database: each supplier's list with its
// column mapping and markup, the import that replaces a list in one
// transaction, the search of every supplier's offers, the shop's price rules.
// Every statement of the price lists is here; nothing here shows a box.
//
// Tables (db/PriceLists.sql): PRICE_SUPPLIERS, one row per supplier that has
// a list, a mapping or a markup (by POSTAVKA.ID); PRICE_CHUNKS, the lists'
// offers sorted by normalised code and packed a few hundred to a row
// (prices/PriceChunks.h); PRICE_WORDS, the words of each list's names and
// makers with the chunks that hold them; PRICE_SETTINGS, the shop's price
// rules as name and value.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "app/Archive.h"  // ArchiveProgress
#include "app/Database.h"
#include "prices/PriceFile.h"
#include "prices/PriceRules.h"

namespace prices {

// Which column of a supplier's sheet holds what (0 = column A or the first
// field; -1 = none). Code, name and price are needed; the rest may be missing.
struct ColumnMap {
  int code = -1;
  int brand = -1;
  int name = -1;
  int price = -1;
  int currency = -1;
  int stock = -1;
  int days = -1;
  // The first sheet row of goods (1 up): the rows above are headings.
  int firstRow = 2;
  // The list's currency when it has no currency column (or the cell is empty).
  QString listCurrency;
  // A CSV file's format as the user last set it; unset means detect.
  std::optional<CsvFormat> csv;

  bool Usable() const { return code >= 0 && name >= 0 && price >= 0; }
  // One line of text to keep it in the database and back.
  QString ToText() const;
  static ColumnMap FromText(const QString& text);
  bool operator==(const ColumnMap&) const = default;
};

// A supplier as the price lists know it.
struct SupplierPrices {
  int supplierId = 0;
  QString supplier;  // POSTAVKA.ZPOSTAVKA
  QDateTime imported;  // null when it has no list
  qint64 rows = 0;
  QString fileName;  // the imported file's name, without its folder
  std::optional<double> markupPercent;  // the supplier's own markup
  std::optional<ColumnMap> columns;  // remembered at its last import
};

// Every supplier of POSTAVKA, by name, with its list's data where it has one.
QList<SupplierPrices> ReadSuppliersPrices(DbQuery& query);
std::optional<SupplierPrices> ReadSupplierPrices(DbQuery& query, int supplierId);
void SaveSupplierMarkup(DbQuery& query, int supplierId, std::optional<double> markupPercent);

PriceRules ReadPriceRules(DbQuery& query);
void SavePriceRules(DbQuery& query, const PriceRules& rules);

// How an import went.
struct ImportSummary {
  qint64 imported = 0;
  qint64 noCode = 0;    // rows without a code (skipped)
  qint64 badPrice = 0;  // rows whose price does not read (skipped)
  QList<int> firstSkipped;  // the first few skipped rows' numbers in the sheet
  qint64 Skipped() const { return noCode + badPrice; }
};

// "Імпортовано 412 503 позиції, пропущено 17: без коду 12, ціна не читається 5
// (рядки 3, 8, 15, 21, 40...)", in Ukrainian plurals; without skipped rows
// only the first part.
QString SummaryText(const ImportSummary& summary);

// Reads every row of `sheet` from `columns.firstRow` on and makes them the
// supplier's list, keeping the mapping, the file's name and today's date
// (`now`). The whole sheet is read first and held compactly in memory; the
// list is then written in one transaction of its own on the shared link:
// other workstations see the old list until the new one is complete. Rows without
// a code or a readable price are skipped and counted. `progress` gets the
// sheet's Done/Total and answers false to cancel. Throws (and leaves the old
// list) when the work is cancelled, the file fails part way, the database
// refuses, or not one row could be imported.
ImportSummary ImportPriceList(int supplierId, SheetReader& sheet, const ColumnMap& columns,
                              const QString& fileName, const QDateTime& now,
                              const ArchiveProgress& progress);

// One supplier's offer of a part.
struct Offer {
  int supplierId = 0;
  QString supplier;
  QString code;  // as the supplier writes it
  QString brand;
  QString name;
  double price = 0;  // in `currency`
  QString currency;
  QString stock;  // as the supplier writes it ("12", ">50", "є")
  int days = -1;  // delivery days; -1 when the list does not tell
  QDateTime listDate;
  bool stale = false;  // the list is older than the rules' staleDays
  std::optional<double> priceInHryvnias;  // by the rules' rates; unset without a rate
  std::optional<double> supplierMarkup;
};

struct OfferSearch {
  QList<Offer> offers;  // cheapest first (in hryvnias); offers without a rate last
  bool cut = false;     // more offers matched than `limit`
};

// The offers whose normalised code starts with the normalised `typed`, and
// those whose name or maker has a word starting with each word of `typed`
// (case folded; only when `typed` holds a letter: a text of digits and
// separators is a code), of every supplier's current list. An empty text
// finds nothing. Throws when a list in the database is damaged.
OfferSearch SearchOffers(DbQuery& query, const QString& typed, const PriceRules& rules,
                         const QDateTime& now, int limit = 1000);

}  // namespace prices
