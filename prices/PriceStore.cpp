#include "prices/PriceStore.h"

#include <QHash>
#include <QSet>
#include <QUrl>
#include <algorithm>
#include <exception>

#include "app/Connection.h"
#include "app/Formats.h"

namespace prices {

namespace {

// The columns' widths in PRICE_OFFERS (db/PriceLists.sql), in characters.
constexpr int kCodeChars = 60;
constexpr int kBrandChars = 60;
constexpr int kNameChars = 250;
constexpr int kCurrencyChars = 10;
constexpr int kStockChars = 20;
constexpr int kWordChars = 40;
constexpr int kFileNameChars = 250;
// The skipped rows whose numbers the summary names.
constexpr int kSkippedNamed = 10;

int rowsPerCall = 32;

// `text` cut to `chars` characters as the engine counts them (code points),
// never between the halves of a surrogate pair.
QString Cut(const QString& text, int chars) {
  if (text.size() <= chars) return text;
  qsizetype units = 0;
  int points = 0;
  while (units < text.size() && points < chars) {
    units += text[units].isHighSurrogate() && units + 1 < text.size() ? 2 : 1;
    ++points;
  }
  return text.left(units);
}

// The upper-cased words of a name or of what the user typed: runs of letters
// and digits; everything else separates them.
QStringList Words(const QString& text) {
  QStringList words;
  QString word;
  const QString upper = text.toUpper();
  for (const QChar c : upper) {
    if (c.isLetterOrNumber() || c.isMark()) {
      word.append(c);
    } else if (!word.isEmpty()) {
      words.append(word);
      word.clear();
    }
  }
  if (!word.isEmpty()) words.append(word);
  return words;
}

// The words a name is found by, each once and cut to the words' column,
// joined by single blanks as PRICE_NAME_ADD reads them.
QString IndexedWords(const QStringList& words) {
  QStringList distinct;
  for (const QString& w : words) {
    const QString cut = Cut(w, kWordChars);
    if (!distinct.contains(cut)) distinct.append(cut);
  }
  return distinct.join(u' ');
}

// A name's key among the names met (PRICE_NAMES): 64 bits of FNV-1a over the
// upper-cased name's UTF-8. Two names of one key only share their words' rows;
// a search still tests every offer's own name.
qint64 NameHash(const QString& upperName) {
  quint64 h = 14695981039346656037ULL;
  for (const char c : upperName.toUtf8()) {
    h ^= quint64(quint8(c));
    h *= 1099511628211ULL;
  }
  return qint64(h);
}

// A price in ten-thousandths as the decimal text the engine reads.
QString PriceText(qint64 scaled) {
  const qint64 whole = scaled / 10000;
  const qint64 fraction = scaled % 10000;
  return QStringLiteral("%1.%2").arg(whole).arg(fraction, 4, 10, QChar(u'0'));
}

QString TimestampText(const QDateTime& t) {
  return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString NumberText(double v) {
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
  if (s.noCode) parts << QStringLiteral("без коду %1").arg(FormatNumber(double(s.noCode), 0));
  if (s.badPrice)
    parts << QStringLiteral("ціна не читається %1").arg(FormatNumber(double(s.badPrice), 0));
  QString text = parts.join(QStringLiteral(", "));
  if (!s.firstSkipped.isEmpty()) {
    QStringList numbers;
    for (const int n : s.firstSkipped) numbers << QString::number(n);
    text += QStringLiteral(" (%1 %2%3)")
                .arg(s.firstSkipped.size() == 1 ? QStringLiteral("рядок") : QStringLiteral("рядки"),
                     numbers.join(QStringLiteral(", ")),
                     s.Skipped() > s.firstSkipped.size() ? QStringLiteral("...") : QString());
  }
  return text;
}

// The EXECUTE BLOCK that inserts `rows` offers of one list: each row's ten
// values as parameters, and the words of a name met for the first time in
// this import (null otherwise) noted by PRICE_NAME_ADD.
QString InsertBlock(int rows) {
  QStringList declared;
  QString body;
  declared << QStringLiteral("L INTEGER = :L");
  for (int i = 0; i < rows; ++i) {
    declared << QStringLiteral(
                    "C%1 VARCHAR(%2) = :C%1, N%1 VARCHAR(%2) = :N%1, B%1 VARCHAR(%3) = :B%1, "
                    "M%1 VARCHAR(%4) = :M%1, P%1 NUMERIC(18,4) = :P%1, U%1 VARCHAR(%5) = :U%1, "
                    "S%1 VARCHAR(%6) = :S%1, D%1 INTEGER = :D%1, H%1 BIGINT = :H%1, "
                    "W%1 VARCHAR(%4) = :W%1")
                    .arg(i)
                    .arg(kCodeChars)
                    .arg(kBrandChars)
                    .arg(kNameChars)
                    .arg(kCurrencyChars)
                    .arg(kStockChars);
    // The block's own variables are written quoted (:"C0"): a bare :C0 would
    // be taken for one of the statement's parameters.
    body += QStringLiteral(
                "INSERT INTO PRICE_OFFERS (LIST_ID, CODE, CODE_N, BRAND, NAME, PRICE, CURRENCY, "
                "STOCK, DAYS, NAME_H) VALUES (:\"L\", :\"C%1\", :\"N%1\", :\"B%1\", "
                ":\"M%1\", :\"P%1\", :\"U%1\", :\"S%1\", :\"D%1\", :\"H%1\");\n"
                "IF (:\"W%1\" IS NOT NULL) THEN "
                "EXECUTE PROCEDURE PRICE_NAME_ADD(:\"H%1\", :\"W%1\");\n")
                .arg(i);
  }
  return QStringLiteral("EXECUTE BLOCK (%1)\nAS\nBEGIN\n%2END")
      .arg(declared.join(QStringLiteral(",\n")), body);
}

// One offer's values in the order of InsertBlock's parameters.
struct Row {
  DbValue values[10];
};

class OfferWriter {
 public:
  OfferWriter(DbQuery& q, int listId) : q_(q), listId_(listId) {}

  void Add(Row&& row) {
    rows_.push_back(std::move(row));
    if (int(rows_.size()) >= rowsPerCall) Flush();
  }

  void Flush() {
    if (rows_.empty()) return;
    const int n = int(rows_.size());
    QString& sql = blocks_[n];
    if (sql.isEmpty()) sql = InsertBlock(n);
    q_.SetSql(sql);
    int position = 0;
    q_.SetParam(position++, qint64(listId_));
    for (const Row& r : rows_)
      for (const DbValue& v : r.values) q_.SetParam(position++, v);
    q_.ExecSql();
    rows_.clear();
  }

 private:
  DbQuery& q_;
  int listId_;
  std::vector<Row> rows_;
  QHash<int, QString> blocks_;
};

// The offers of a supplier POSTAVKA no longer holds, and its row, go: they
// are found by no search, and nothing else would remove them.
void DropRemovedSuppliers(DbQuery& q) {
  QList<std::pair<qint64, DbValue>> gone;
  q.Select(QStringLiteral(
      "select S.SUPPLIER_ID, S.LIST_ID from PRICE_SUPPLIERS S "
      "where not exists(select 1 from POSTAVKA P where P.ID = S.SUPPLIER_ID)"));
  for (; !q.Eof(); q.Next()) gone.append({q.FieldInteger(0), q.FieldValue(1)});
  q.Close();
  for (const auto& [supplier, list] : gone) {
    if (!list.isNull())
      q.Exec(QStringLiteral("delete from PRICE_OFFERS where LIST_ID = :L"), {list});
    q.Exec(QStringLiteral("delete from PRICE_SUPPLIERS where SUPPLIER_ID = :S"), {supplier});
  }
}

QString Cell(const SheetRow& row, int column) {
  return column >= 0 && column < row.cells.size() ? row.cells[column] : QString();
}

[[noreturn]] void Cancelled() {
  throw CancelledError(QStringLiteral("Імпорт прайс-листа скасовано"));
}

}  // namespace

void SetImportRowsPerCall(int rows) {
  rowsPerCall = std::max(1, rows);
}

// ------------------------------------------------------------ the mapping

QString ColumnMap::ToText() const {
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

const QString kSupplierColumns = QStringLiteral(
    "P.ID, P.ZPOSTAVKA, S.IMPORTED, S.LIST_ROWS, S.FILE_NAME, S.MARKUP, S.COLUMN_MAP, S.LIST_ID "
    "from POSTAVKA P left join PRICE_SUPPLIERS S on S.SUPPLIER_ID = P.ID");

SupplierPrices ReadSupplier(const DbQuery& q) {
  SupplierPrices s;
  s.supplierId = int(q.FieldInteger(0));
  s.supplier = q.FieldText(1);
  if (!q.FieldIsNull(2) && !q.FieldIsNull(7)) {
    s.imported = q.FieldValue(2).toDateTime();
    s.rows = q.FieldInteger(3);
    s.fileName = q.FieldText(4);
  }
  if (!q.FieldIsNull(5)) s.markupPercent = q.FieldValue(5).toDouble();
  if (!q.FieldIsNull(6) && !q.FieldText(6).isEmpty())
    s.columns = ColumnMap::FromText(q.FieldText(6));
  return s;
}

}  // namespace

QList<SupplierPrices> ReadSuppliersPrices(DbQuery& query) {
  QList<SupplierPrices> all;
  query.Select(QStringLiteral("select ") + kSupplierColumns + QStringLiteral(" order by P.ZPOSTAVKA, P.ID"));
  for (; !query.Eof(); query.Next()) all.append(ReadSupplier(query));
  query.Close();
  return all;
}

std::optional<SupplierPrices> ReadSupplierPrices(DbQuery& query, int supplierId) {
  std::optional<SupplierPrices> found;
  query.Select(QStringLiteral("select ") + kSupplierColumns + QStringLiteral(" where P.ID = :ID"),
               {qint64(supplierId)});
  if (!query.Eof()) found = ReadSupplier(query);
  query.Close();
  return found;
}

void SaveSupplierMarkup(DbQuery& query, int supplierId, std::optional<double> markupPercent) {
  query.Exec(QStringLiteral("update or insert into PRICE_SUPPLIERS (SUPPLIER_ID, MARKUP) "
                            "values (:S, :M) matching (SUPPLIER_ID)"),
             {qint64(supplierId), markupPercent ? DbValue(*markupPercent) : DbValue()});
}

// ------------------------------------------------------------ rules

PriceRules ReadPriceRules(DbQuery& query) {
  PriceRules rules;
  query.Select(QStringLiteral("select NAME, VAL from PRICE_SETTINGS"));
  for (; !query.Eof(); query.Next()) {
    const QString name = query.FieldText(0);
    const QString value = query.FieldText(1);
    const std::optional<double> number = ReadNumber(value);
    if (name == QLatin1String("MARKUP")) {
      if (number) rules.markupPercent = *number;
    } else if (name == QLatin1String("ROUNDING")) {
      rules.rounding = value == QLatin1String("1") ? Rounding::Hryvnias : Rounding::Kopecks;
    } else if (name == QLatin1String("STALEDAYS")) {
      if (number) rules.staleDays = int(*number);
    } else if (name.startsWith(QLatin1String("RATE:"))) {
      if (number) rules.rates.insert(name.mid(5), *number);
    }
  }
  query.Close();
  return rules;
}

void SavePriceRules(DbQuery& query, const PriceRules& rules) {
  query.Exec(QStringLiteral("delete from PRICE_SETTINGS"));
  const QString insert = QStringLiteral("insert into PRICE_SETTINGS (NAME, VAL) values (:N, :V)");
  query.Exec(insert, {QStringLiteral("MARKUP"), NumberText(rules.markupPercent)});
  query.Exec(insert, {QStringLiteral("ROUNDING"), QString::number(int(rules.rounding))});
  query.Exec(insert, {QStringLiteral("STALEDAYS"), QString::number(rules.staleDays)});
  for (auto it = rules.rates.constBegin(); it != rules.rates.constEnd(); ++it) {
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

ImportSummary ImportPriceList(int supplierId, SheetReader& sheet, const ColumnMap& columns,
                              const QString& fileName, const QDateTime& now,
                              const ArchiveProgress& progress) {
  ImportSummary summary;
  std::exception_ptr failure;
  QString error;
  const bool committed = RunInTransaction(
      [&](DbQuery& q) {
        try {
          q.Select(QStringLiteral("select gen_id(PRICE_LIST_ID, 1) from RDB$DATABASE"));
          const int listId = int(q.FieldInteger(0));
          q.Close();
          DropRemovedSuppliers(q);
          q.Select(QStringLiteral("select LIST_ID from PRICE_SUPPLIERS where SUPPLIER_ID = :S"),
                   {qint64(supplierId)});
          const DbValue oldList = q.Eof() ? DbValue() : q.FieldValue(0);
          q.Close();

          OfferWriter writer(q, listId);
          QSet<qint64> namesMet;
          const QString listCurrency = Cut(columns.listCurrency.trimmed(), kCurrencyChars);
          SheetRow row;
          qint64 read = 0;
          const auto skip = [&summary](int number) {
            if (summary.firstSkipped.size() < kSkippedNamed) summary.firstSkipped.append(number);
          };
          while (sheet.Next(row)) {
            if ((++read & 63) == 0 && progress && !progress(sheet.Done(), sheet.Total()))
              Cancelled();
            if (row.number < columns.firstRow) continue;
            const QString code = Cell(row, columns.code).trimmed();
            if (code.isEmpty()) {
              ++summary.noCode;
              skip(row.number);
              continue;
            }
            const std::optional<qint64> price = ParsePrice(Cell(row, columns.price));
            if (!price) {
              ++summary.badPrice;
              skip(row.number);
              continue;
            }
            const QString name = Cut(Cell(row, columns.name).trimmed(), kNameChars);
            QString currency = Cut(Cell(row, columns.currency).trimmed(), kCurrencyChars);
            if (currency.isEmpty()) currency = listCurrency;
            bool daysRead = false;
            const int days = Cell(row, columns.days).trimmed().toInt(&daysRead);
            Row r;
            r.values[0] = Cut(code, kCodeChars);
            r.values[1] = Cut(NormaliseCode(code), kCodeChars);
            r.values[2] = Cut(Cell(row, columns.brand).trimmed(), kBrandChars);
            r.values[3] = name;
            r.values[4] = PriceText(*price);
            r.values[5] = currency;
            r.values[6] = Cut(Cell(row, columns.stock).trimmed(), kStockChars);
            r.values[7] = daysRead && days >= 0 ? DbValue(qint64(days)) : DbValue();
            if (!name.isEmpty()) {
              const QString upper = name.toUpper();
              const qint64 h = NameHash(upper);
              r.values[8] = h;
              if (!namesMet.contains(h)) {
                namesMet.insert(h);
                r.values[9] = IndexedWords(Words(upper));
              }
            }
            writer.Add(std::move(r));
            ++summary.imported;
          }
          writer.Flush();
          if (progress && !progress(sheet.Done(), sheet.Total())) Cancelled();
          if (summary.imported == 0) {
            QString text = QStringLiteral(
                "У файлі немає жодної позиції з кодом і ціною, тому прайс-лист не змінено.");
            if (summary.Skipped() > 0)
              text += QStringLiteral(" Пропущено %1: %2.")
                          .arg(FormatNumber(double(summary.Skipped()), 0), SkippedText(summary));
            else
              text += QStringLiteral(" Від рядка %1 у файлі немає рядків.").arg(columns.firstRow);
            text += QStringLiteral(" Перевірте, які стовпці вказано для коду й ціни.");
            throw OrvelaError(text);
          }
          q.Exec(QStringLiteral(
                     "update or insert into PRICE_SUPPLIERS (SUPPLIER_ID, LIST_ID, IMPORTED, "
                     "LIST_ROWS, FILE_NAME, COLUMN_MAP) values (:S, :L, :T, :R, :F, :M) "
                     "matching (SUPPLIER_ID)"),
                 {qint64(supplierId), qint64(listId), TimestampText(now), summary.imported,
                  Cut(fileName, kFileNameChars), columns.ToText()});
          if (!oldList.isNull())
            q.Exec(QStringLiteral("delete from PRICE_OFFERS where LIST_ID = :L"), {oldList});
        } catch (...) {
          failure = std::current_exception();
          throw OrvelaError(QString());
        }
      },
      &error);
  if (failure) std::rethrow_exception(failure);
  if (!committed) throw DatabaseError(error);
  return summary;
}

// ------------------------------------------------------------ search

namespace {

struct ListInfo {
  int supplierId = 0;
  QString supplier;
  QDateTime date;
  std::optional<double> markup;
};

const QString kOfferColumns = QStringLiteral(
    "O.LIST_ID, O.CODE, O.BRAND, O.NAME, O.PRICE, O.CURRENCY, O.STOCK, O.DAYS");

class OfferCollector {
 public:
  OfferCollector(const QHash<int, ListInfo>& lists, const PriceRules& rules, const QDateTime& now,
                 int limit)
      : lists_(lists), rules_(rules), staleBefore_(now.addDays(-rules.staleDays)), limit_(limit) {}

  bool Full() const { return int(offers_.size()) > limit_; }

  // Reads the current row of `q`; false when it was there already.
  bool Add(const DbQuery& q, const std::function<bool(const QString& name)>& accept = {}) {
    const auto list = lists_.constFind(int(q.FieldInteger(0)));
    if (list == lists_.constEnd()) return false;
    Offer o;
    o.name = q.FieldText(3);
    if (accept && !accept(o.name)) return false;
    o.code = q.FieldText(1);
    o.brand = q.FieldText(2);
    o.price = double(q.FieldInteger(4)) / 10000.0;
    o.currency = q.FieldText(5);
    o.stock = q.FieldText(6);
    o.days = q.FieldIsNull(7) ? -1 : int(q.FieldInteger(7));
    const QString key = QString::number(list.key()) + QChar(0) + o.code + QChar(0) + o.brand +
                        QChar(0) + o.name + QChar(0) + QString::number(q.FieldInteger(4)) +
                        QChar(0) + o.currency + QChar(0) + o.stock + QChar(0) +
                        QString::number(o.days);
    if (seen_.contains(key)) return false;
    seen_.insert(key);
    o.supplierId = list->supplierId;
    o.supplier = list->supplier;
    o.listDate = list->date;
    o.stale = list->date.isValid() && list->date < staleBefore_;
    o.supplierMarkup = list->markup;
    o.priceInHryvnias = Convert(rules_, o.price, o.currency, QStringLiteral("UAH"));
    offers_.append(std::move(o));
    return true;
  }

  OfferSearch Result() {
    OfferSearch result;
    std::stable_sort(offers_.begin(), offers_.end(), [](const Offer& a, const Offer& b) {
      if (a.priceInHryvnias.has_value() != b.priceInHryvnias.has_value())
        return a.priceInHryvnias.has_value();
      if (a.priceInHryvnias && *a.priceInHryvnias != *b.priceInHryvnias)
        return *a.priceInHryvnias < *b.priceInHryvnias;
      if (a.code != b.code) return a.code < b.code;
      return a.supplier < b.supplier;
    });
    result.cut = int(offers_.size()) > limit_;
    if (result.cut) offers_.resize(limit_);
    result.offers = std::move(offers_);
    return result;
  }

 private:
  const QHash<int, ListInfo>& lists_;
  const PriceRules& rules_;
  QDateTime staleBefore_;
  int limit_;
  QList<Offer> offers_;
  QSet<QString> seen_;
};

// True when every one of `typed` begins a word of `name`.
bool NameHoldsWords(const QString& name, const QStringList& typed) {
  const QStringList words = Words(name);
  for (const QString& t : typed) {
    bool found = false;
    for (const QString& w : words)
      if (w.startsWith(t)) {
        found = true;
        break;
      }
    if (!found) return false;
  }
  return true;
}

}  // namespace

OfferSearch SearchOffers(DbQuery& query, const QString& typed, const PriceRules& rules,
                         const QDateTime& now, int limit) {
  const QString code = Cut(NormaliseCode(typed), kCodeChars);
  const QStringList words = Words(typed);
  if (code.isEmpty() && words.isEmpty()) return {};
  limit = std::max(limit, 1);

  // The current lists of the suppliers POSTAVKA holds.
  QHash<int, ListInfo> lists;
  QStringList listIds;
  query.Select(QStringLiteral(
      "select S.LIST_ID, S.SUPPLIER_ID, P.ZPOSTAVKA, S.IMPORTED, S.MARKUP from PRICE_SUPPLIERS S "
      "join POSTAVKA P on P.ID = S.SUPPLIER_ID where S.LIST_ID is not null"));
  for (; !query.Eof(); query.Next()) {
    ListInfo info;
    info.supplierId = int(query.FieldInteger(1));
    info.supplier = query.FieldText(2);
    info.date = query.FieldValue(3).toDateTime();
    if (!query.FieldIsNull(4)) info.markup = query.FieldValue(4).toDouble();
    const int id = int(query.FieldInteger(0));
    lists.insert(id, info);
    listIds << QString::number(id);
  }
  query.Close();
  if (lists.isEmpty()) return {};
  // The lists as numbers in the text: "+ 0" keeps the engine on the code's or
  // the words' index, which picks out far fewer rows than a list's does.
  const QString ofLists = QStringLiteral("O.LIST_ID + 0 in (%1)").arg(listIds.join(u','));

  OfferCollector collected(lists, rules, now, limit);
  // By code: the first offers in the order of the normalised codes, read
  // through the index as far as the limit.
  if (!code.isEmpty()) {
    query.Select(QStringLiteral("select first %1 %2 from PRICE_OFFERS O "
                                "where O.CODE_N starting with :C and %3 order by O.CODE_N")
                     .arg(limit + 1)
                     .arg(kOfferColumns, ofLists),
                 {code});
    for (; !query.Eof(); query.Next()) collected.Add(query);
    query.Close();
  }
  // By the name's words: the offers whose names hold a word starting with the
  // longest typed word (through the words' index), kept when every typed word
  // starts a word of the name.
  if (!words.isEmpty() && !collected.Full()) {
    QString longest;
    for (const QString& w : words)
      if (w.size() > longest.size()) longest = w;
    query.Select(QStringLiteral("select %1 from PRICE_WORDS W join PRICE_OFFERS O "
                                "on O.NAME_H = W.NAME_H "
                                "where W.WORD starting with :W and %2 "
                                "plan join (W index (PRICE_WORDS_WORD), "
                                "O index (PRICE_OFFERS_NAME_H))")
                     .arg(kOfferColumns, ofLists),
                 {Cut(longest, kWordChars)});
    const auto accept = [&words](const QString& name) { return NameHoldsWords(name, words); };
    for (; !query.Eof() && !collected.Full(); query.Next()) collected.Add(query, accept);
    query.Close();
  }
  return collected.Result();
}

}  // namespace prices
