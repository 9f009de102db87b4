/*
 * Stores suppliers' price lists in the database and searches them. An import first reads the whole
 * sheet into an OfferArena through ReadOffers and sorts it by normalised code. Then, in one
 * transaction, it takes a fresh list id, writes the offers as packed chunks (WriteChunks) and each
 * word's chunk bitmap (WriteWords), points PRICE_SUPPLIERS at the new id and deletes the old
 * list's rows. A search takes every current list from PRICE_SUPPLIERS joined to POSTAVKA. It finds
 * code-prefix matches through each list's chunk ranges (FindByCode) and word matches through the
 * PRICE_WORDS bitmaps (FindByWords). Both feed one OfferCollector, which drops repeats, prices
 * offers in hryvnias, sorts them and trims them to the limit.
 */
#include "prices/PriceStore.h"

#include <QHash>
#include <QSet>
#include <QUrl>
#include <algorithm>
#include <exception>
#include <memory>
#include <string>
#include <unordered_set>

#include "app/Connection.h"
#include "app/Formats.h"
#include "prices/PriceChunks.h"

namespace prices {

namespace {

// The longest texts an offer keeps, in characters (the chunks' codes are
// VARCHAR(60), db/PriceLists.sql).
constexpr int kCodeChars = 60;
constexpr int kBrandChars = 60;
constexpr int kNameChars = 250;
constexpr int kCurrencyChars = 10;
constexpr int kStockChars = 20;
constexpr int kFileNameChars = 250;
// The skipped rows whose numbers the summary names.
constexpr int kSkippedNamed = 10;
// The words' rows an import writes with one statement.
constexpr int kWordsPerBlock = 32;
// The chunks a word's bitmap (PRICE_WORDS.CHUNKS, 8000 bytes) can name.
constexpr int kMostChunks = 8000 * 8;

// `text` cut to `chars` characters as the engine counts them (code points),
// never between the halves of a surrogate pair.
QString Cut(const QString& text, int chars) {
  // A text of at most `chars` UTF-16 units cannot hold more than `chars` code points, so it is
  // returned whole.
  if (text.size() <= chars) return text;
  qsizetype units = 0;
  int points = 0;
  while (units < text.size() && points < chars) {
    // A high surrogate with a unit after it counts as one point of two units, so cutting "a😀b" (4
    // units) to 2 characters gives 3 units, "a😀"; a high surrogate as the last unit counts as one
    // unit.
    units += text[units].isHighSurrogate() && units + 1 < text.size() ? 2 : 1;
    ++points;
  }
  return text.left(units);
}

QString TimestampText(const QDateTime& t) {
  return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString NumberText(double v) {
  // Fifteen significant digits in 'g' form give short text that ReadNumber reads back, e.g. 12.5
  // is written "12.5".
  return QString::number(v, 'g', 15);
}

std::optional<double> ReadNumber(const QString& text) {
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  if (!ok) return std::nullopt;
  return v;
}

// "1 позицію", "3 позиції", "12 позицій".
QString Positions(qint64 n) {
  // Ukrainian plurals go by the last one and two digits: 1 and 21 take "позицію", 11 takes
  // "позицій", 2 to 4 and 22 take "позиції", 12 to 14 take "позицій", and so do 0 and 5 to 9.
  const qint64 last = n % 10;
  const qint64 lastTwo = n % 100;
  const QString number = FormatNumber(double(n), 0);
  if (last == 1 && lastTwo != 11) return number + QStringLiteral(" позицію");
  if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14))
    return number + QStringLiteral(" позиції");
  return number + QStringLiteral(" позицій");
}

// "без коду 12, ціна не читається 5 (рядки 3, 8, 15...)".
QString SkippedText(const ImportSummary& s) {
  QStringList parts;
  // Only counts above zero are named; with none, the text can hold the row numbers alone.
  if (s.noCode) parts << QStringLiteral("без коду %1").arg(FormatNumber(double(s.noCode), 0));
  if (s.badPrice)
    parts << QStringLiteral("ціна не читається %1").arg(FormatNumber(double(s.badPrice), 0));
  QString text = parts.join(QStringLiteral(", "));
  if (!s.firstSkipped.isEmpty()) {
    QStringList numbers;
    for (const int n : s.firstSkipped) numbers << QString::number(n);
    // "рядок" for one number, "рядки" for more, and "..." when more rows were skipped than were
    // named: 17 skipped with 10 named ends with "...".
    text += QStringLiteral(" (%1 %2%3)")
                .arg(s.firstSkipped.size() == 1 ? QStringLiteral("рядок") : QStringLiteral("рядки"),
                     numbers.join(QStringLiteral(", ")),
                     s.Skipped() > s.firstSkipped.size() ? QStringLiteral("...") : QString());
  }
  return text;
}

// The EXECUTE BLOCK that inserts `rows` words of one list with their chunks'
// bitmaps.
QString WordsBlock(int rows) {
  // The declared parameters run L, W0, C0, W1, C1…; WriteWords binds them by position in this
  // order, so the two must change together. Two rows give five parameters and two INSERTs.
  QStringList declared;
  QString body;
  declared << QStringLiteral("L INTEGER = :L");
  for (int i = 0; i < rows; ++i) {
    declared << QStringLiteral(
                    "W%1 VARCHAR(%2) = :W%1, C%1 VARCHAR(8000) CHARACTER SET OCTETS = :C%1")
                    .arg(i)
                    .arg(kWordChars);
    // The block's own variables are written quoted (:"W0"): a bare :W0 would
    // be taken for one of the statement's parameters.
    body += QStringLiteral(
                "INSERT INTO PRICE_WORDS (LIST_ID, WORD, CHUNKS) VALUES (:\"L\", :\"W%1\", "
                ":\"C%1\");\n")
                .arg(i);
  }
  return QStringLiteral("EXECUTE BLOCK (%1)\nAS\nBEGIN\n%2END")
      .arg(declared.join(QStringLiteral(",\n")), body);
}

void WriteWords(DbQuery& q, int listId, const std::vector<WordChunks::Word>& words) {
  // One SQL text is kept per block size. With 70 words the blocks hold 32, 32 and 6 rows, and only
  // two texts are built, because every full block reuses the first.
  QHash<int, QString> blocks;
  for (size_t from = 0; from < words.size(); from += kWordsPerBlock) {
    const int n = int(std::min<size_t>(kWordsPerBlock, words.size() - from));
    QString& sql = blocks[n];
    if (sql.isEmpty()) sql = WordsBlock(n);
    q.SetSql(sql);
    int position = 0;
    // Position 0 is the list id, then each word's text and bitmap in pairs, as WordsBlock declares
    // them; an empty word list executes nothing.
    q.SetParam(position++, qint64(listId));
    for (size_t i = from; i < from + size_t(n); ++i) {
      q.SetParam(position++, QString::fromStdString(words[i].word));
      q.SetParam(position++, words[i].chunks);
    }
    q.ExecSql();
  }
}

// Only the list's chunks and words go; the PRICE_SUPPLIERS row is left to the caller.
void DeleteList(DbQuery& q, const DbValue& list) {
  q.Exec(QStringLiteral("delete from PRICE_CHUNKS where LIST_ID = :L"), {list});
  q.Exec(QStringLiteral("delete from PRICE_WORDS where LIST_ID = :L"), {list});
}

// The offers of a supplier POSTAVKA no longer holds, and its row, go: they
// are found by no search, and nothing else would remove them.
void DropRemovedSuppliers(DbQuery& q) {
  // The rows are gathered and the select closed first, because the same query then runs the
  // deletes.
  QList<std::pair<qint64, DbValue>> gone;
  q.Select(QStringLiteral(
      "select S.SUPPLIER_ID, S.LIST_ID from PRICE_SUPPLIERS S "
      "where not exists(select 1 from POSTAVKA P where P.ID = S.SUPPLIER_ID)"));
  for (; !q.Eof(); q.Next()) gone.append({q.FieldInteger(0), q.FieldValue(1)});
  q.Close();
  for (const auto& [supplier, list] : gone) {
    // A row made by SaveSupplierMarkup alone has a null LIST_ID and no list rows to delete.
    if (!list.isNull()) DeleteList(q, list);
    q.Exec(QStringLiteral("delete from PRICE_SUPPLIERS where SUPPLIER_ID = :S"), {supplier});
  }
}

QString Text(std::string_view utf8) {
  // The size is passed explicitly because a string_view need not end with a zero byte.
  return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

QString Cell(const SheetRow& row, int column) {
  // An unmapped column (-1) or one past this row's last cell reads as empty text, so short rows
  // need no check by the callers.
  return column >= 0 && column < row.cells.size() ? row.cells[column] : QString();
}

[[noreturn]] void Cancelled() {
  // Thrown from the progress checks; inside the import's transaction it is caught and rethrown
  // after the transaction ends.
  throw CancelledError(QStringLiteral("Імпорт прайс-листа скасовано"));
}

}  // namespace

// ------------------------------------------------------------ the mapping

QString ColumnMap::ToText() const {
  // Each value is percent-encoded, so a '&' or '=' in a value (a separator, a currency) cannot
  // break FromText's split; e.g. "code=0&brand=-1&…&first=2&listcurrency=USD".
  QStringList parts;
  const auto add = [&parts](const char* key, const QString& value) {
    parts << QLatin1String(key) + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(value));
  };
  add("code", QString::number(code));
  add("brand", QString::number(brand));
  add("name", QString::number(name));
  add("price", QString::number(price));
  add("currency", QString::number(currency));
  add("stock", QString::number(stock));
  add("days", QString::number(days));
  add("first", QString::number(firstRow));
  add("listcurrency", listCurrency);
  if (csv) {
    add("separator", QString(csv->separator));
    add("encoding", QString::fromLatin1(csv->encoding));
  }
  return parts.join(u'&');
}

// Parts without '=' are skipped, and a missing or unreadable number falls back to -1 (or 2 for the
// first row), so an older or damaged text still loads and Usable() rejects a map lacking code,
// name or price.
ColumnMap ColumnMap::FromText(const QString& text) {
  ColumnMap map;
  QHash<QString, QString> values;
  for (const QString& part : text.split(u'&', Qt::SkipEmptyParts)) {
    const qsizetype eq = part.indexOf(u'=');
    if (eq < 0) continue;
    values.insert(part.left(eq),
                  QUrl::fromPercentEncoding(part.mid(eq + 1).toLatin1()));
  }
  const auto number = [&values](const char* key, int fallback) {
    bool ok = false;
    const int v = values.value(QLatin1String(key)).toInt(&ok);
    return ok ? v : fallback;
  };
  map.code = number("code", -1);
  map.brand = number("brand", -1);
  map.name = number("name", -1);
  map.price = number("price", -1);
  map.currency = number("currency", -1);
  map.stock = number("stock", -1);
  map.days = number("days", -1);
  map.firstRow = number("first", 2);
  map.listCurrency = values.value(QStringLiteral("listcurrency"));
  const QString separator = values.value(QStringLiteral("separator"));
  // A CSV format comes back only when the separator is exactly one character; otherwise csv stays
  // unset, which means detect. An empty encoding keeps CsvFormat's own.
  if (separator.size() == 1) {
    CsvFormat f;
    f.separator = separator[0];
    const QString encoding = values.value(QStringLiteral("encoding"));
    if (!encoding.isEmpty()) f.encoding = encoding.toLatin1();
    map.csv = f;
  }
  return map;
}

// ------------------------------------------------------------ suppliers

namespace {

// The left join lists every POSTAVKA supplier, even one without a PRICE_SUPPLIERS row;
// ReadSupplier reads these columns by position 0 to 7.
const QString kSupplierColumns = QStringLiteral(
    "P.ID, P.ZPOSTAVKA, S.IMPORTED, S.LIST_ROWS, S.FILE_NAME, S.MARKUP, S.COLUMN_MAP, S.LIST_ID "
    "from POSTAVKA P left join PRICE_SUPPLIERS S on S.SUPPLIER_ID = P.ID");

SupplierPrices ReadSupplier(const DbQuery& q) {
  SupplierPrices s;
  s.supplierId = int(q.FieldInteger(0));
  s.supplier = q.FieldText(1);
  // The list's data count only when both IMPORTED and LIST_ID are set; otherwise `imported` stays
  // null, which marks a supplier without a list.
  if (!q.FieldIsNull(2) && !q.FieldIsNull(7)) {
    s.imported = q.FieldValue(2).toDateTime();
    s.rows = q.FieldInteger(3);
    s.fileName = q.FieldText(4);
  }
  if (!q.FieldIsNull(5)) s.markupPercent = q.FieldValue(5).toDouble();
  // An empty mapping text leaves `columns` unset, as a NULL does.
  if (!q.FieldIsNull(6) && !q.FieldText(6).isEmpty())
    s.columns = ColumnMap::FromText(q.FieldText(6));
  return s;
}

}  // namespace

QList<SupplierPrices> ReadSuppliersPrices(DbQuery& query) {
  QList<SupplierPrices> all;
  // Ordered by name, and by ID among suppliers with the same name.
  query.Select(QStringLiteral("select ") + kSupplierColumns + QStringLiteral(" order by P.ZPOSTAVKA, P.ID"));
  for (; !query.Eof(); query.Next()) all.append(ReadSupplier(query));
  query.Close();
  return all;
}

std::optional<SupplierPrices> ReadSupplierPrices(DbQuery& query, int supplierId) {
  std::optional<SupplierPrices> found;
  query.Select(QStringLiteral("select ") + kSupplierColumns + QStringLiteral(" where P.ID = :ID"),
               {qint64(supplierId)});
  // Only the first row is read; no row gives nullopt.
  if (!query.Eof()) found = ReadSupplier(query);
  query.Close();
  return found;
}

void SaveSupplierMarkup(DbQuery& query, int supplierId, std::optional<double> markupPercent) {
  // Keyed on SUPPLIER_ID: this makes a row holding only the markup, or changes just MARKUP and
  // keeps the list's columns; nullopt stores NULL.
  query.Exec(QStringLiteral("update or insert into PRICE_SUPPLIERS (SUPPLIER_ID, MARKUP) "
                            "values (:S, :M) matching (SUPPLIER_ID)"),
             {qint64(supplierId), markupPercent ? DbValue(*markupPercent) : DbValue()});
}

// ------------------------------------------------------------ rules

PriceRules ReadPriceRules(DbQuery& query) {
  PriceRules rules;
  // Unknown names are ignored, and an unreadable number keeps the rules' default.
  query.Select(QStringLiteral("select NAME, VAL from PRICE_SETTINGS"));
  for (; !query.Eof(); query.Next()) {
    const QString name = query.FieldText(0);
    const QString value = query.FieldText(1);
    const std::optional<double> number = ReadNumber(value);
    if (name == QLatin1String("MARKUP")) {
      if (number) rules.markupPercent = *number;
    } else if (name == QLatin1String("ROUNDING")) {
      // Only the value "1" selects rounding to hryvnias; any other value gives kopecks.
      rules.rounding = value == QLatin1String("1") ? Rounding::Hryvnias : Rounding::Kopecks;
    } else if (name == QLatin1String("STALEDAYS")) {
      if (number) rules.staleDays = int(*number);
    } else if (name.startsWith(QLatin1String("RATE:"))) {
      // The currency is the name after "RATE:", so "RATE:USD" sets rates["USD"].
      if (number) rules.rates.insert(name.mid(5), *number);
    }
  }
  query.Close();
  return rules;
}

void SavePriceRules(DbQuery& query, const PriceRules& rules) {
  // The table is rewritten whole: every row is deleted, then each rule and rate is inserted anew.
  query.Exec(QStringLiteral("delete from PRICE_SETTINGS"));
  const QString insert = QStringLiteral("insert into PRICE_SETTINGS (NAME, VAL) values (:N, :V)");
  query.Exec(insert, {QStringLiteral("MARKUP"), NumberText(rules.markupPercent)});
  query.Exec(insert, {QStringLiteral("ROUNDING"), QString::number(int(rules.rounding))});
  query.Exec(insert, {QStringLiteral("STALEDAYS"), QString::number(rules.staleDays)});
  for (auto it = rules.rates.constBegin(); it != rules.rates.constEnd(); ++it) {
    // A rate is stored under the CurrencyKey of its key; a key for which that is empty is not
    // stored.
    const QString key = CurrencyKey(it.key());
    if (key.isEmpty()) continue;
    query.Exec(insert, {QStringLiteral("RATE:") + key, NumberText(it.value())});
  }
}

// ------------------------------------------------------------ import

QString SummaryText(const ImportSummary& summary) {
  QString text = QStringLiteral("Імпортовано ") + Positions(summary.imported);
  if (summary.Skipped() > 0)
    text += QStringLiteral(", пропущено %1: %2")
                .arg(FormatNumber(double(summary.Skipped()), 0), SkippedText(summary));
  return text;
}

namespace {

// Reads the sheet's offers into `offers`, counting what it skips.
void ReadOffers(SheetReader& sheet, const ColumnMap& columns, const ArchiveProgress& progress,
                OfferArena& offers, ImportSummary& summary) {
  // The list's currency is trimmed and cut once, then given to every row whose currency cell is
  // empty.
  const QString listCurrency = Cut(columns.listCurrency.trimmed(), kCurrencyChars);
  SheetRow row;
  qint64 read = 0;
  const auto skip = [&summary](int number) {
    if (summary.firstSkipped.size() < kSkippedNamed) summary.firstSkipped.append(number);
  };
  while (sheet.Next(row)) {
    // Progress is asked on every 64th row ((read & 63) == 0), and a false answer cancels by
    // throwing; the check after the loop covers the last rows.
    if ((++read & 63) == 0 && progress && !progress(sheet.Done(), sheet.Total())) Cancelled();
    // Heading rows above firstRow are neither imported nor counted as skipped.
    if (row.number < columns.firstRow) continue;
    const QString code = Cell(row, columns.code).trimmed();
    if (code.isEmpty()) {
      ++summary.noCode;
      skip(row.number);
      continue;
    }
    // The price is kept as an integer; the search divides it by 10000.
    const std::optional<qint64> price = ParsePrice(Cell(row, columns.price));
    if (!price) {
      ++summary.badPrice;
      skip(row.number);
      continue;
    }
    QString currency = Cut(Cell(row, columns.currency).trimmed(), kCurrencyChars);
    if (currency.isEmpty()) currency = listCurrency;
    bool daysRead = false;
    // Days that are not a number, or are negative, become -1, unknown.
    const int days = Cell(row, columns.days).trimmed().toInt(&daysRead);
    // Both the code as written and its normalised form are kept, each cut to its column's width;
    // the normalised one orders the chunks and is what a search compares.
    offers.Add(Cut(code, kCodeChars), Cut(NormaliseCode(code), kCodeChars),
               Cut(Cell(row, columns.brand).trimmed(), kBrandChars),
               Cut(Cell(row, columns.name).trimmed(), kNameChars), currency,
               Cut(Cell(row, columns.stock).trimmed(), kStockChars), *price,
               daysRead && days >= 0 ? days : -1);
    ++summary.imported;
  }
  if (progress && !progress(sheet.Done(), sheet.Total())) Cancelled();
}

// Writes the sorted offers [from, to) as chunks from number `seq` on: one
// chunk, or, when it packs too large for one statement, its halves.
void WriteChunks(DbQuery& q, int listId, const OfferArena& offers, qsizetype from, qsizetype to,
                 int& seq, WordChunks& words) {
  // A chunk that packs larger than kMaxChunkBytes is split into halves, and each half is checked
  // again (300 offers give 150 and 150, then 75s if needed). A single offer is written whatever
  // its size. seq grows by one per written chunk, so chunk numbers follow the order of the codes.
  const QByteArray data = PackChunk(offers, from, to);
  if (data.size() > kMaxChunkBytes && to - from > 1) {
    const qsizetype middle = from + (to - from) / 2;
    WriteChunks(q, listId, offers, from, middle, seq, words);
    WriteChunks(q, listId, offers, middle, to, seq, words);
    return;
  }
  // A word's bitmap has room for only kMostChunks chunk numbers, so a list needing more chunks is
  // refused.
  if (seq >= kMostChunks)
    throw OrvelaError(QStringLiteral(
        "Прайс-лист завеликий: у ньому понад %1 позицій. Розділіть його на кілька файлів.")
                          .arg(FormatNumber(double(offers.size()), 0)));
  // Since the offers are sorted, FIRST_CODE and LAST_CODE bound every normalised code in the
  // chunk; FindByCode chooses chunks by them.
  q.Exec(QStringLiteral("insert into PRICE_CHUNKS (LIST_ID, SEQ, FIRST_CODE, LAST_CODE, OFFERS, "
                        "DATA) values (:L, :S, :F, :T, :N, :D)"),
         {qint64(listId), qint64(seq), Text(offers.at(from).codeN), Text(offers.at(to - 1).codeN),
          qint64(to - from), data});
  // Records under this chunk's number the words of each of its offers, for the bitmaps WriteWords
  // stores.
  for (qsizetype i = from; i < to; ++i) words.Add(offers.at(i), seq);
  ++seq;
}

}  // namespace

ImportSummary ImportPriceList(int supplierId, SheetReader& sheet, const ColumnMap& columns,
                              const QString& fileName, const QDateTime& now,
                              const ArchiveProgress& progress) {
  ImportSummary summary;
  // The whole sheet is read before the database is touched: the transaction
  // that replaces the list lasts only as long as the writing.
  OfferArena offers;
  ReadOffers(sheet, columns, progress, offers, summary);
  // With nothing imported, the import throws before any transaction, so the old list stays. The
  // message names the skipped rows, or says that no rows follow firstRow.
  if (summary.imported == 0) {
    QString text =
        QStringLiteral("У файлі немає жодної позиції з кодом і ціною, тому прайс-лист не змінено.");
    if (summary.Skipped() > 0)
      text += QStringLiteral(" Пропущено %1: %2.")
                  .arg(FormatNumber(double(summary.Skipped()), 0), SkippedText(summary));
    else
      text += QStringLiteral(" Від рядка %1 у файлі немає рядків.").arg(columns.firstRow);
    text += QStringLiteral(" Перевірте, які стовпці вказано для коду й ціни.");
    throw OrvelaError(text);
  }
  // The chunks' code ranges and FindByCode's early stops depend on this order.
  offers.SortByCode();

  // The lambda saves the real exception and throws a plain OrvelaError to end the transaction. The
  // saved exception is rethrown afterwards, so a caller still tells a cancel from other errors.
  std::exception_ptr failure;
  QString error;
  const bool committed = RunInTransaction(
      [&](DbQuery& q) {
        try {
          // The new list is written under a fresh id while the old one stays whole, so readers see
          // the old list until the commit.
          q.Select(QStringLiteral("select gen_id(PRICE_LIST_ID, 1) from RDB$DATABASE"));
          const int listId = int(q.FieldInteger(0));
          q.Close();
          DropRemovedSuppliers(q);
          q.Select(QStringLiteral("select LIST_ID from PRICE_SUPPLIERS where SUPPLIER_ID = :S"),
                   {qint64(supplierId)});
          // Null when the supplier has no row or its row has no list.
          const DbValue oldList = q.Eof() ? DbValue() : q.FieldValue(0);
          q.Close();

          WordChunks words;
          int seq = 0;
          // Offers go in pieces of kOffersPerChunk, which WriteChunks may split further; progress
          // is asked before each piece.
          for (qsizetype from = 0; from < offers.size(); from += kOffersPerChunk) {
            if (progress && !progress(sheet.Done(), sheet.Total())) Cancelled();
            WriteChunks(q, listId, offers, from,
                        std::min<qsizetype>(from + kOffersPerChunk, offers.size()), seq, words);
          }
          // Words are written after every chunk, so each word's bitmap already names all the
          // chunks that hold it.
          WriteWords(q, listId, words.Take());
          if (progress && !progress(sheet.Done(), sheet.Total())) Cancelled();
          // Switches the supplier's row to the new list; MARKUP is not among the columns, so the
          // supplier's markup stays.
          q.Exec(QStringLiteral(
                     "update or insert into PRICE_SUPPLIERS (SUPPLIER_ID, LIST_ID, IMPORTED, "
                     "LIST_ROWS, FILE_NAME, COLUMN_MAP) values (:S, :L, :T, :R, :F, :M) "
                     "matching (SUPPLIER_ID)"),
                 {qint64(supplierId), qint64(listId), TimestampText(now), summary.imported,
                  Cut(fileName, kFileNameChars), columns.ToText()});
          // The old list's rows go last, once nothing points at them.
          if (!oldList.isNull()) DeleteList(q, oldList);
        } catch (...) {
          failure = std::current_exception();
          throw OrvelaError(QString());
        }
      },
      &error);
  if (failure) std::rethrow_exception(failure);
  // No saved exception but no commit means the database refused, with RunInTransaction's text in
  // `error`.
  if (!committed) throw DatabaseError(error);
  return summary;
}

// ------------------------------------------------------------ search

namespace {

struct ListInfo {
  int listId = 0;
  int supplierId = 0;
  QString supplier;
  QDateTime date;
  std::optional<double> markup;
};

class OfferCollector {
 public:
  // staleBefore_ is `now` minus staleDays: with a 7-day rule, a list imported more than 7 days
  // before `now` is stale.
  OfferCollector(const PriceRules& rules, const QDateTime& now, int limit)
      : rules_(rules), staleBefore_(now.addDays(-rules.staleDays)), limit_(limit) {}

  // Full only past the limit: limit + 1 offers are gathered, so Result can tell that more matched
  // than are shown.
  bool Full() const { return int(offers_.size()) > limit_; }

  // False when the same offer of the same list is there already.
  bool Add(const ListInfo& list, const PackedOffer& p) {
    // The key joins the list id and every field of the offer with NUL bytes. An offer found by
    // both the code and the word search, or repeated in one list, is kept once; the same line in
    // another list is kept.
    std::string key = std::to_string(list.listId);
    for (const std::string_view part : {p.code, p.brand, p.name, p.currency, p.stock}) {
      key.push_back('\0');
      key.append(part);
    }
    key.push_back('\0');
    key += std::to_string(p.price);
    key.push_back('\0');
    key += std::to_string(p.days);
    if (!seen_.insert(std::move(key)).second) return false;
    Offer o;
    o.code = Text(p.code);
    o.brand = Text(p.brand);
    o.name = Text(p.name);
    // Prices are stored in ten-thousandths: 123450 gives 12.345.
    o.price = double(p.price) / 10000.0;
    o.currency = Text(p.currency);
    o.stock = Text(p.stock);
    o.days = p.days;
    o.supplierId = list.supplierId;
    o.supplier = list.supplier;
    o.listDate = list.date;
    // A list without a valid date is never stale.
    o.stale = list.date.isValid() && list.date < staleBefore_;
    o.supplierMarkup = list.markup;
    o.priceInHryvnias = Convert(rules_, o.price, o.currency, QStringLiteral("UAH"));
    offers_.append(std::move(o));
    return true;
  }

  OfferSearch Result() {
    OfferSearch result;
    // Offers with a hryvnia price come first, cheapest first, then ties go by code and supplier. A
    // 100 UAH offer, a 3 USD offer at rate 40 (120) and one in a currency without a rate come in
    // that order.
    std::stable_sort(offers_.begin(), offers_.end(), [](const Offer& a, const Offer& b) {
      if (a.priceInHryvnias.has_value() != b.priceInHryvnias.has_value())
        return a.priceInHryvnias.has_value();
      if (a.priceInHryvnias && *a.priceInHryvnias != *b.priceInHryvnias)
        return *a.priceInHryvnias < *b.priceInHryvnias;
      if (a.code != b.code) return a.code < b.code;
      return a.supplier < b.supplier;
    });
    // Only when more than the limit was gathered is the list cut to the limit and marked cut.
    result.cut = int(offers_.size()) > limit_;
    if (result.cut) offers_.resize(limit_);
    result.offers = std::move(offers_);
    return result;
  }

 private:
  // Held by reference: the collector must not outlive the rules given to it.
  const PriceRules& rules_;
  QDateTime staleBefore_;
  int limit_;
  QList<Offer> offers_;
  std::unordered_set<std::string> seen_;
};

// Chunks unpacked for one search, their offers' texts kept where they are.
class ChunkReader {
 public:
  // The offers of the chunk in the current row's column `column` of `q`;
  // throws, naming the supplier, when the chunk is damaged. The offers' texts
  // stay until the search ends when `keep`, else until the next chunk.
  const std::vector<PackedOffer>& Read(DbQuery& q, int column, const ListInfo& list, bool keep) {
    // With `keep`, each chunk's texts get their own buffer that lives as long as the reader,
    // because FindByCode holds offers past the next chunk. Without it, scratch_ is reused. offers_
    // is refilled on each call, so the returned vector is valid only until the next Read.
    if (keep) buffers_.push_back(std::make_unique<std::string>());
    if (!UnpackChunk(q.FieldBytes(column), keep ? *buffers_.back() : scratch_, offers_)) {
      // The select is closed before the error is thrown.
      q.Close();
      throw DatabaseError(
          QStringLiteral("Прайс-лист постачальника «%1» у базі даних пошкоджено. Імпортуйте "
                         "його ще раз.")
              .arg(list.supplier));
    }
    return offers_;
  }

 private:
  std::vector<std::unique_ptr<std::string>> buffers_;
  std::string scratch_;
  std::vector<PackedOffer> offers_;
};

bool AnyBit(const QByteArray& bitmap) {
  // True when at least one chunk bit is set; an empty bitmap has none.
  return std::any_of(bitmap.begin(), bitmap.end(), [](char b) { return b != 0; });
}

// `utf8` cut to `chars` characters.
std::string_view CutUtf8(std::string_view utf8, int chars) {
  // Only lead bytes (not 10xxxxxx continuation bytes) count as characters, and the cut falls
  // before the one past `chars`: "añb" (61 C3 B1 62) cut to 2 stops at byte 3, giving "añ".
  size_t i = 0;
  for (int n = 0; i < utf8.size(); ++i)
    if ((quint8(utf8[i]) & 0xC0) != 0x80 && n++ == chars) break;
  return utf8.substr(0, i);
}

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// The offers of every list whose normalised code starts with `code`: of each
// list its first limit + 1 in the order of the codes, read through the chunks
// whose range of codes can hold such a code; then the first limit + 1 of all.
void FindByCode(DbQuery& q, const QList<ListInfo>& lists, const QString& code, int limit,
                ChunkReader& chunks, OfferCollector& collected) {
  // The prefix is compared as UTF-8 bytes with the unpacked normalised codes.
  const QByteArray prefixBytes = code.toUtf8();
  const std::string_view prefix(prefixBytes.constData(), size_t(prefixBytes.size()));
  struct Match {
    PackedOffer offer;
    int list;
  };
  std::vector<Match> matches;
  for (int l = 0; l < lists.size(); ++l) {
    int found = 0;
    bool past = false;
    // Only a chunk whose last code is at least the prefix can hold a code starting with it;
    // LAST_CODE order brings a list's chunks in code order.
    q.Select(QStringLiteral("select FIRST_CODE, DATA from PRICE_CHUNKS "
                            "where LIST_ID = :L and LAST_CODE >= :C "
                            "order by LIST_ID, LAST_CODE, SEQ"),
             {qint64(lists[l].listId), code});
    // A list's part ends when its chunks run out, a code past the prefix is met, or limit + 1
    // matches are found.
    for (; !q.Eof() && !past && found <= limit; q.Next()) {
      // The chunks come in the order of their codes: the first whose first
      // code lies beyond the prefix's codes ends the list's part.
      const QByteArray first = q.FieldBytes(0);
      const std::string_view firstCode(first.constData(), size_t(first.size()));
      // With prefix "AB1", a chunk whose first code is "AB10" may hold matches, but one starting
      // at "AB2" lies past them all.
      if (firstCode > prefix && !StartsWith(firstCode, prefix)) break;
      // `keep` is set because `matches` holds these offers' texts until the collector has them.
      for (const PackedOffer& o : chunks.Read(q, 1, lists[l], true)) {
        if (StartsWith(o.codeN, prefix)) {
          matches.push_back({o, l});
          if (++found > limit) break;
        } else if (o.codeN > prefix) {
          past = true;
          break;
        }
      }
    }
    q.Close();
  }
  // The lists' matches are merged by normalised code, then by lower stored price. The collector
  // takes them in this order until full, then sorts by hryvnias.
  std::stable_sort(matches.begin(), matches.end(), [](const Match& a, const Match& b) {
    if (const int c = a.offer.codeN.compare(b.offer.codeN)) return c < 0;
    return a.offer.price < b.offer.price;
  });
  for (const Match& m : matches) {
    if (collected.Full()) break;
    collected.Add(lists[m.list], m.offer);
  }
}

// The offers whose name or maker has a word starting with each of `words`:
// of each list the chunks every word has hit (by the words' bitmaps), in
// their order, until limit + 1 offers are found.
void FindByWords(DbQuery& q, const QList<ListInfo>& lists, std::vector<std::string> words,
                 ChunkReader& chunks, OfferCollector& collected) {
  // The longest first: it hits the fewest chunks, and an empty candidate set
  // ends a list's part at once.
  std::stable_sort(words.begin(), words.end(),
                   [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  for (const ListInfo& list : lists) {
    // Once the collector is full, the remaining lists are not read.
    if (collected.Full()) return;
    QByteArray candidates;
    bool first = true;
    for (const std::string& w : words) {
      QByteArray hit;
      // A typed word matches every stored word starting with it; their bitmaps are OR-ed into the
      // chunks holding any such word.
      q.Select(QStringLiteral("select CHUNKS from PRICE_WORDS "
                              "where LIST_ID = :L and WORD starting with :W"),
               {qint64(list.listId), Text(CutUtf8(w, kWordChars))});
      for (; !q.Eof(); q.Next()) {
        const QByteArray bits = q.FieldBytes(0);
        // Bitmaps of different lengths are padded with zero bytes, which mean no chunk.
        if (bits.size() > hit.size()) hit.resize(bits.size(), '\0');
        for (qsizetype i = 0; i < bits.size(); ++i) hit[i] = char(hit[i] | bits[i]);
      }
      q.Close();
      if (first) {
        candidates = hit;
        first = false;
      } else {
        // Chunks must hold every word: the bitmaps are AND-ed, and bytes past the shorter one are
        // dropped, since missing bytes hold no bit.
        candidates.truncate(std::min(candidates.size(), hit.size()));
        for (qsizetype i = 0; i < candidates.size(); ++i)
          candidates[i] = char(candidates[i] & hit[i]);
      }
      // No chunk holds all words, so the remaining words are not looked up; the empty set then
      // skips the list below.
      if (!AnyBit(candidates)) break;
    }
    // The candidates from the first to the last in one statement, in order
    // of SEQ; a chunk no word hit is passed over without its data read.
    int firstSeq = 0;
    // The first set bit gives the lowest candidate SEQ; a list with no set bit is skipped.
    while (firstSeq < int(candidates.size()) * 8 && !ChunkInBitmap(candidates, firstSeq))
      ++firstSeq;
    if (firstSeq == int(candidates.size()) * 8) continue;
    q.Select(QStringLiteral("select SEQ, DATA from PRICE_CHUNKS where LIST_ID = :L and SEQ "
                            "between :A and :B order by LIST_ID, SEQ"),
             {qint64(list.listId), qint64(firstSeq), qint64(candidates.size() * 8 - 1)});
    for (; !q.Eof() && !collected.Full(); q.Next()) {
      // Rows between candidates are passed over here without being unpacked.
      if (!ChunkInBitmap(candidates, int(q.FieldInteger(0)))) continue;
      // No `keep`: Add copies the texts into QStrings at once.
      for (const PackedOffer& o : chunks.Read(q, 1, list, false)) {
        // A bit only says the chunk holds the words in some offer, so each offer is checked
        // itself.
        if (HoldsWords(o, words)) collected.Add(list, o);
        if (collected.Full()) break;
      }
    }
    q.Close();
  }
}

}  // namespace

OfferSearch SearchOffers(DbQuery& query, const QString& typed, const PriceRules& rules,
                         const QDateTime& now, int limit) {
  // The typed code is normalised and cut as the stored codes are, so a long code still compares
  // with them.
  const QString code = Cut(NormaliseCode(typed), kCodeChars);
  const std::vector<std::string> words = TypedWords(typed);
  if (code.isEmpty() && words.empty()) return {};
  // A limit below 1 is raised to 1.
  limit = std::max(limit, 1);

  // The current lists of the suppliers POSTAVKA holds.
  QList<ListInfo> lists;
  // The inner join keeps only suppliers still in POSTAVKA that have a list.
  query.Select(QStringLiteral(
      "select S.LIST_ID, S.SUPPLIER_ID, P.ZPOSTAVKA, S.IMPORTED, S.MARKUP from PRICE_SUPPLIERS S "
      "join POSTAVKA P on P.ID = S.SUPPLIER_ID where S.LIST_ID is not null order by S.LIST_ID"));
  for (; !query.Eof(); query.Next()) {
    ListInfo info;
    info.listId = int(query.FieldInteger(0));
    info.supplierId = int(query.FieldInteger(1));
    info.supplier = query.FieldText(2);
    info.date = query.FieldValue(3).toDateTime();
    if (!query.FieldIsNull(4)) info.markup = query.FieldValue(4).toDouble();
    lists.append(info);
  }
  query.Close();
  if (lists.isEmpty()) return {};

  OfferCollector collected(rules, now, limit);
  ChunkReader chunks;
  // The code search runs first, so its matches take places in the collector before the word
  // matches.
  if (!code.isEmpty()) FindByCode(query, lists, code, limit, chunks, collected);
  // A text without a letter is a code: its numbers as words ("77.1" gives 77
  // and 1) are in nearly every chunk and in almost no name, so reading them
  // would cost seconds to find nothing the code did not.
  const bool hasLetter = std::any_of(typed.begin(), typed.end(), [](QChar c) { return c.isLetter(); });
  if (hasLetter && !words.empty() && !collected.Full())
    FindByWords(query, lists, words, chunks, collected);
  return collected.Result();
}

}  // namespace prices
