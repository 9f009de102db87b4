// The price lists in a real embedded database: an import read back exactly,
// its skipped rows and its summary, a list replaced whole or not at all
// (cancelled, a file failing part way, nothing to import), the search by any
// spelling of a code and by the name's words in both letter cases, cheapest
// first across currencies, old lists marked, removed suppliers gone, the
// limit; the rules, the markup and the column mapping kept and read back.
#include <QTest>
#include <functional>

#include "app/Connection.h"
#include "app/Database.h"
#include "prices/PriceStore.h"
#include "tests/support/TestSupport.h"

using namespace prices;

Q_DECLARE_METATYPE(prices::ColumnMap)

namespace {

const QDateTime kNow(QDate(2026, 3, 10), QTime(9, 30));
const QChar kNbsp(0x00A0);

// A sheet held in memory, row numbers from 1; a row of blank cells is passed
// over as the file readers do. It fails with the file's error on `failAt`.
class MemorySheet : public SheetReader {
 public:
  explicit MemorySheet(QList<QStringList> rows, int failAt = 0)
      : rows_(std::move(rows)), failAt_(failAt) {}
  bool Next(SheetRow& row) override {
    while (next_ < rows_.size()) {
      const int number = int(++next_);
      if (number == failAt_) throw FileError("Файл «prices.xlsx» пошкоджено");
      const QStringList& cells = rows_[number - 1];
      bool blank = true;
      for (const QString& c : cells) blank = blank && c.trimmed().isEmpty();
      if (blank) continue;
      row.number = number;
      row.cells = cells;
      return true;
    }
    return false;
  }
  qint64 Done() const override { return next_; }
  qint64 Total() const override { return rows_.size(); }

 private:
  QList<QStringList> rows_;
  qsizetype next_ = 0;
  int failAt_;
};

// Code, maker, name, price, currency, stock, days from column A on.
ColumnMap AllColumns() {
  ColumnMap m;
  m.code = 0;
  m.brand = 1;
  m.name = 2;
  m.price = 3;
  m.currency = 4;
  m.stock = 5;
  m.days = 6;
  m.firstRow = 2;
  return m;
}

// A list of `count` goods rows after a heading: code "<prefix>-<n>", price n.
QList<QStringList> NumberedList(const QString& prefix, int count) {
  QList<QStringList> rows{{"Код", "Виробник", "Назва", "Ціна", "Валюта", "Наявність", "Днів"}};
  for (int n = 1; n <= count; ++n)
    rows << QStringList{prefix + "-" + QString::number(n), "Bosch", "Деталь " + QString::number(n),
                        QString::number(n), "грн", "5", "1"};
  return rows;
}

struct Fixture {
  TestFolder folder;
  TestDatabase t{folder.path()};
  DbQuery& q() { return t.db().IBQuery1; }

  int AddSupplier(const QString& name) {
    Execute(t.db(), "insert into POSTAVKA (ZPOSTAVKA) values (:N)", {name});
    return Rows(q(), "select max(ID) from POSTAVKA")[0][0].toInt();
  }
  ImportSummary Import(int supplier, const QList<QStringList>& rows,
                       const ColumnMap& columns = AllColumns(), const ArchiveProgress& progress = {},
                       const QDateTime& now = kNow) {
    MemorySheet sheet(rows);
    return ImportPriceList(supplier, sheet, columns, "prices.csv", now, progress);
  }
  // The supplier's offers as stored, in the order of their codes.
  QList<QStringList> Offers(int supplier) {
    return Rows(q(),
                "select O.CODE, O.CODE_N, O.BRAND, O.NAME, O.PRICE, O.CURRENCY, O.STOCK, O.DAYS "
                "from PRICE_OFFERS O join PRICE_SUPPLIERS S on S.LIST_ID = O.LIST_ID "
                "where S.SUPPLIER_ID = :S order by O.CODE, O.NAME",
                {qint64(supplier)});
  }
  qint64 AllOfferRows() { return Rows(q(), "select count(*) from PRICE_OFFERS")[0][0].toLongLong(); }
  QStringList Found(const QString& typed, const PriceRules& rules = {}, int limit = 1000) {
    QStringList found;
    for (const Offer& o : SearchOffers(q(), typed, rules, kNow, limit).offers)
      found << o.supplier + "|" + o.code + "|" + o.name;
    return found;
  }
};

}  // namespace

class PriceStoreTest : public QObject {
  Q_OBJECT

 private slots:
  // Rows read back as the sheet holds them: headings left out, missing cells
  // blank, long texts cut to their columns, the list's currency where a row
  // names none; skipped rows counted with their numbers.
  void importReadsRowsBack() {
    Fixture f;
    const int omega = f.AddSupplier("Омега");
    ColumnMap columns = AllColumns();
    columns.listCurrency = "USD";
    const QList<QStringList> rows = {
        {"Прайс-лист «Омега»"},
        {"Код", "Виробник", "Назва", "Ціна"},
        {" 0 986 452 041 ", "Bosch", "Фільтр масляний", "1 234,5", "EUR", ">50", "3"},
        {"W712/75", "Mann-Filter", "Фільтр", "310"},  // no currency, stock or days
        {"", "Bosch", "Без коду", "10"},
        {"OC90", "Knecht", "Ціна словами", "дорого"},
        {},
        {QString(70, u'Ж'), QString(70, u'b'), QString(300, u'ї'), "0.5", "Грн.",
         QString(30, u'9'), "-"},
        {"X1", "", "", "+7", "", "", "два"},
        {"   ", "Bosch", "Пробіли", "5"},
    };
    columns.firstRow = 3;
    const ImportSummary s = f.Import(omega, rows, columns);
    QCOMPARE(s.imported, qint64(4));
    QCOMPARE(s.noCode, qint64(2));
    QCOMPARE(s.badPrice, qint64(1));
    QCOMPARE(s.firstSkipped, (QList<int>{5, 6, 10}));
    const QList<QStringList> expected = {
        {"0 986 452 041", "0986452041", "Bosch", "Фільтр масляний", "1234,5", "EUR", ">50", "3"},
        {"W712/75", "W71275", "Mann-Filter", "Фільтр", "310", "USD", "", ""},
        {"X1", "X1", "", "", "7", "USD", "", ""},
        {QString(60, u'Ж'), QString(60, u'Ж'), QString(60, u'b'), QString(250, u'ї'), "0,5",
         "Грн.", QString(20, u'9'), ""},
    };
    QCOMPARE(f.Offers(omega), expected);
    const std::optional<SupplierPrices> supplier = ReadSupplierPrices(f.q(), omega);
    QVERIFY(supplier);
    QCOMPARE(supplier->supplier, QString("Омега"));
    QCOMPARE(supplier->rows, qint64(4));
    QCOMPARE(supplier->fileName, QString("prices.csv"));
    QCOMPARE(supplier->imported, kNow);
    QCOMPARE(supplier->columns, std::optional<ColumnMap>(columns));
  }

  void summaryText_data() {
    QTest::addColumn<qint64>("imported");
    QTest::addColumn<qint64>("noCode");
    QTest::addColumn<qint64>("badPrice");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QString>("text");
    const QString g = QString(kNbsp);
    QTest::newRow("one") << qint64(1) << qint64(0) << qint64(0) << QList<int>{}
                         << "Імпортовано 1 позицію";
    QTest::newRow("three") << qint64(3) << qint64(0) << qint64(0) << QList<int>{}
                           << "Імпортовано 3 позиції";
    QTest::newRow("five") << qint64(5) << qint64(0) << qint64(0) << QList<int>{}
                          << "Імпортовано 5 позицій";
    QTest::newRow("eleven") << qint64(11) << qint64(0) << qint64(0) << QList<int>{}
                            << "Імпортовано 11 позицій";
    QTest::newRow("twelve") << qint64(12) << qint64(0) << qint64(0) << QList<int>{}
                            << "Імпортовано 12 позицій";
    QTest::newRow("twenty-one") << qint64(21) << qint64(0) << qint64(0) << QList<int>{}
                                << "Імпортовано 21 позицію";
    QTest::newRow("one hundred eleven") << qint64(111) << qint64(0) << qint64(0) << QList<int>{}
                                        << "Імпортовано 111 позицій";
    QTest::newRow("skipped, more than named")
        << qint64(412503) << qint64(12) << qint64(5)
        << QList<int>{3, 8, 15, 21, 40, 41, 42, 43, 44, 45}
        << "Імпортовано 412" + g +
               "503 позиції, пропущено 17: без коду 12, ціна не читається 5 (рядки 3, 8, 15, 21, "
               "40, 41, 42, 43, 44, 45...)";
    QTest::newRow("one skipped") << qint64(2) << qint64(0) << qint64(1) << QList<int>{7}
                                 << "Імпортовано 2 позиції, пропущено 1: ціна не читається 1 "
                                    "(рядок 7)";
    QTest::newRow("all named") << qint64(1000) << qint64(2) << qint64(0) << QList<int>{4, 9}
                               << "Імпортовано 1" + g +
                                      "000 позицій, пропущено 2: без коду 2 (рядки 4, 9)";
  }
  void summaryText() {
    QFETCH(qint64, imported);
    QFETCH(qint64, noCode);
    QFETCH(qint64, badPrice);
    QFETCH(QList<int>, rows);
    ImportSummary s;
    s.imported = imported;
    s.noCode = noCode;
    s.badPrice = badPrice;
    s.firstSkipped = rows;
    QTEST(SummaryText(s), "text");
  }

  // A new import replaces the list whole; other workstations see the old
  // list complete until it is committed. Another supplier's list stays.
  void reimportReplaces() {
    Fixture f;
    const int omega = f.AddSupplier("Омега");
    const int elit = f.AddSupplier("Еліт");
    f.Import(omega, NumberedList("A", 300));
    f.Import(elit, NumberedList("E", 10));
    DataModule other;
    OpenEmbedded(other.IBDatabase1, f.t.path());
    qint64 seenByOther = -1;
    bool checked = false;
    const auto progress = [&](qint64 done, qint64) {
      if (done > 200 && !checked) {
        checked = true;
        seenByOther = Rows(other.IBQuery1,
                           "select count(*) from PRICE_OFFERS where CODE starting with 'A-'")[0][0]
                          .toLongLong();
      }
      return true;
    };
    const ImportSummary s = f.Import(omega, NumberedList("B", 250), AllColumns(), progress);
    QVERIFY(checked);
    QCOMPARE(seenByOther, qint64(300));
    QCOMPARE(s.imported, qint64(250));
    QCOMPARE(f.Offers(omega).size(), qsizetype(250));
    QCOMPARE(f.Offers(omega).first().first(), QString("B-1"));
    QCOMPARE(f.Offers(elit).size(), qsizetype(10));
    QCOMPARE(f.AllOfferRows(), qint64(260));
    QCOMPARE(Rows(other.IBQuery1, "select count(*) from PRICE_OFFERS")[0][0], QString("260"));
    other.IBDatabase1.Close();
  }

  // A cancelled import, a file failing part way and a file without one
  // usable row throw and leave the old list complete.
  void failedImportKeepsOldList_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("cancelled") << "cancel";
    QTest::newRow("file fails at row 150") << "file";
    QTest::newRow("no row with a code and a price") << "empty";
    QTest::newRow("only headings") << "headings";
  }
  void failedImportKeepsOldList() {
    QFETCH(QString, how);
    Fixture f;
    const int omega = f.AddSupplier("Омега");
    f.Import(omega, NumberedList("A", 120));
    const QList<QStringList> before = f.Offers(omega);
    const QDateTime later = kNow.addDays(1);
    QString error;
    try {
      if (how == "cancel") {
        f.Import(omega, NumberedList("B", 300), AllColumns(),
                 [](qint64 done, qint64) { return done < 150; }, later);
      } else if (how == "file") {
        MemorySheet sheet(NumberedList("B", 300), 150);
        ImportPriceList(omega, sheet, AllColumns(), "prices.xlsx", later, {});
      } else if (how == "empty") {
        f.Import(omega, {{"Код", "Назва", "Ціна"}, {"", "Фільтр", "10"}, {"A1", "Фільтр", "ціна"}},
                 AllColumns(), {}, later);
      } else {
        f.Import(omega, {{"Код", "Назва", "Ціна"}}, AllColumns(), {}, later);
      }
      QFAIL("the import went through");
    } catch (const CancelledError& e) {
      QCOMPARE(how, QString("cancel"));
      error = e.text();
    } catch (const FileError& e) {
      QCOMPARE(how, QString("file"));
      error = e.text();
    } catch (const OrvelaError& e) {
      QVERIFY(how == "empty" || how == "headings");
      error = e.text();
      QVERIFY2(e.text().startsWith("У файлі немає жодної позиції з кодом і ціною"),
               qPrintable(e.text()));
      if (how == "empty")
        QVERIFY2(e.text().contains("без коду 1, ціна не читається 1 (рядки 2, 3)"),
                 qPrintable(e.text()));
    }
    QVERIFY(!error.isEmpty());
    QCOMPARE(f.Offers(omega), before);
    QCOMPARE(f.AllOfferRows(), qint64(120));
    QCOMPARE(ReadSupplierPrices(f.q(), omega)->imported, kNow);
    // The shared link is left usable.
    QCOMPARE(f.Import(omega, NumberedList("C", 3)).imported, qint64(3));
  }

  // Any spelling of a code, whole or its beginning, finds every spelling.
  void searchByCode_data() {
    QTest::addColumn<QString>("typed");
    for (const char* t : {"0 986 452 041", "0986-452-041", "0986452041", "0986.452/041", "0986",
                          "0-9", "098645204"})
      QTest::newRow(t) << QString(t);
  }
  void searchByCode() {
    QFETCH(QString, typed);
    Fixture f;
    const int omega = f.AddSupplier("Омега");
    f.Import(omega, {{},
                     {"0 986 452 041", "Bosch", "Фільтр", "10"},
                     {"0986-452-041", "Bosch", "Фільтр", "11"},
                     {"0986452041", "Bosch", "Фільтр", "12"},
                     {"0986.452/041", "Bosch", "Фільтр", "13"},
                     {"1986452041", "Bosch", "Інший", "1"}});
    QCOMPARE(f.Found(typed), (QStringList{"Омега|0 986 452 041|Фільтр", "Омега|0986-452-041|Фільтр",
                                          "Омега|0986452041|Фільтр", "Омега|0986.452/041|Фільтр"}));
  }

  // Every typed word begins a word of the name, in either letter case,
  // Ukrainian letters included; a word the name lacks finds nothing.
  void searchByNameWords_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("lower case") << "ґумка" << QStringList{"G1", "G2"};
    QTest::newRow("upper case") << "ҐУМКА" << QStringList{"G1", "G2"};
    QTest::newRow("beginning of a word") << "євр" << QStringList{"G1"};
    QTest::newRow("І and Ї") << "їжак ізол" << QStringList{"G2"};
    QTest::newRow("two words, other order") << "ущільнювач ґум" << QStringList{"G1"};
    QTest::newRow("mixed case") << "ФіЛьТр" << QStringList{"F1"};
    QTest::newRow("a word the name lacks") << "ґумка фільтр" << QStringList{};
    QTest::newRow("middle of a word") << "ільтр" << QStringList{};
  }
  void searchByNameWords() {
    QFETCH(QString, typed);
    QFETCH(QStringList, codes);
    Fixture f;
    const int omega = f.AddSupplier("Омега");
    f.Import(omega, {{},
                     {"G1", "", "Ущільнювач ґумка Євро-3", "10"},
                     {"G2", "", "ҐУМКА ІЗОЛЯЦІЙНА «Їжак»", "20"},
                     {"F1", "", "фільтр масляний", "30"}});
    QStringList found;
    for (const Offer& o : SearchOffers(f.q(), typed, {}, kNow).offers) found << o.code;
    QCOMPARE(found, codes);
    QVERIFY(SearchOffers(f.q(), " ", {}, kNow).offers.isEmpty());
  }

  // Cheapest first by the rules' rates, offers of a currency without a rate
  // last; an old list marked; a removed supplier's offers gone from the search
  // at once and from the table at the next import; the limit cuts.
  void searchAcrossSuppliers() {
    Fixture f;
    const int omega = f.AddSupplier("Омега");
    const int elit = f.AddSupplier("Еліт");
    const int gone = f.AddSupplier("Закрито");
    ColumnMap columns = AllColumns();
    columns.currency = -1;
    columns.listCurrency = "USD";
    f.Import(omega, {{}, {"OC90", "Knecht", "Фільтр", "10"}, {"OC90", "Mahle", "Фільтр", "3"}},
             columns, {}, kNow.addDays(-8));
    f.Import(elit, {{}, {"OC 90", "Knecht", "Фільтр", "400", "грн"},
                    {"OC-90", "Knecht", "Фільтр", "1", "PLN"},
                    {"OC90", "Knecht", "Фільтр", "200", ""}});
    f.Import(gone, {{}, {"OC90", "Knecht", "Фільтр", "1", "грн"}});
    SaveSupplierMarkup(f.q(), elit, 12.5);
    PriceRules rules;
    rules.rates.insert("USD", 41.5);
    rules.staleDays = 7;
    Execute(f.t.db(), "delete from POSTAVKA where ID = :ID", {qint64(gone)});

    const OfferSearch all = SearchOffers(f.q(), "oc90", rules, kNow);
    QVERIFY(!all.cut);
    QStringList order;
    for (const Offer& o : all.offers)
      order << QString("%1 %2 %3").arg(o.supplier, o.currency, QString::number(o.price));
    QCOMPARE(order, (QStringList{"Омега USD 3", "Еліт  200", "Еліт грн 400", "Омега USD 10",
                                 "Еліт PLN 1"}));
    QCOMPARE(all.offers[0].priceInHryvnias, std::optional<double>(124.5));
    QVERIFY(!all.offers[4].priceInHryvnias);
    QVERIFY(all.offers[0].stale);
    QVERIFY(!all.offers[1].stale);
    QCOMPARE(all.offers[0].listDate, kNow.addDays(-8));
    QCOMPARE(all.offers[1].supplierMarkup, std::optional<double>(12.5));
    QVERIFY(!all.offers[0].supplierMarkup);
    QCOMPARE(all.offers[0].brand, QString("Mahle"));
    QCOMPARE(all.offers[0].supplierId, omega);

    const OfferSearch two = SearchOffers(f.q(), "OC9", rules, kNow, 2);
    QVERIFY(two.cut);
    QCOMPARE(two.offers.size(), qsizetype(2));
    QCOMPARE(SearchOffers(f.q(), "OC9", rules, kNow, 5).cut, false);

    // The removed supplier's rows go with the next import of anyone's list.
    QCOMPARE(f.AllOfferRows(), qint64(6));
    f.Import(elit, {{}, {"OC90", "Knecht", "Фільтр", "250", ""}});
    QCOMPARE(f.AllOfferRows(), qint64(3));
    QCOMPARE(Rows(f.q(), "select count(*) from PRICE_SUPPLIERS where SUPPLIER_ID = :S",
                  {qint64(gone)})[0][0],
             QString("0"));
    // The markup outlives a new list.
    QCOMPARE(ReadSupplierPrices(f.q(), elit)->markupPercent, std::optional<double>(12.5));
  }

  // The rules and a supplier's markup read back as saved.
  void rulesAndMarkupRoundTrip() {
    Fixture f;
    QCOMPARE(ReadPriceRules(f.q()).staleDays, 7);
    PriceRules rules;
    rules.markupPercent = 17.25;
    rules.rounding = Rounding::Hryvnias;
    rules.staleDays = 3;
    rules.rates.insert("USD", 41.5);
    rules.rates.insert("EUR", 44.3125);
    QString error;
    QVERIFY(RunInTransaction([&](DbQuery& q) { SavePriceRules(q, rules); }, &error));
    PriceRules read = ReadPriceRules(f.q());
    QCOMPARE(read.markupPercent, 17.25);
    QCOMPARE(read.rounding, Rounding::Hryvnias);
    QCOMPARE(read.staleDays, 3);
    QCOMPARE(read.rates, rules.rates);
    rules.rates.remove("EUR");
    rules.rounding = Rounding::Kopecks;
    QVERIFY(RunInTransaction([&](DbQuery& q) { SavePriceRules(q, rules); }, &error));
    read = ReadPriceRules(f.q());
    QCOMPARE(read.rates, rules.rates);
    QCOMPARE(read.rounding, Rounding::Kopecks);

    const int omega = f.AddSupplier("Омега");
    const int elit = f.AddSupplier("Еліт");
    QVERIFY(!ReadSupplierPrices(f.q(), omega)->markupPercent);
    QVERIFY(RunInTransaction([&](DbQuery& q) { SaveSupplierMarkup(q, omega, 7.5); }, &error));
    QCOMPARE(ReadSupplierPrices(f.q(), omega)->markupPercent, std::optional<double>(7.5));
    QVERIFY(ReadSupplierPrices(f.q(), omega)->imported.isNull());
    QVERIFY(RunInTransaction([&](DbQuery& q) { SaveSupplierMarkup(q, omega, std::nullopt); },
                             &error));
    QVERIFY(!ReadSupplierPrices(f.q(), omega)->markupPercent);
    const QList<SupplierPrices> all = ReadSuppliersPrices(f.q());
    QCOMPARE(all.size(), qsizetype(2));
    QCOMPARE(all[0].supplierId, elit);  // by name
    QVERIFY(!ReadSupplierPrices(f.q(), 999));
  }

  void columnMapRoundTrip_data() {
    QTest::addColumn<ColumnMap>("map");
    ColumnMap plain = AllColumns();
    QTest::newRow("all columns") << plain;
    ColumnMap sparse;
    sparse.code = 3;
    sparse.name = 0;
    sparse.price = 11;
    sparse.firstRow = 7;
    sparse.listCurrency = "Грн. & $=;%";
    QTest::newRow("missing columns, a currency of odd characters") << sparse;
    ColumnMap csv = plain;
    csv.csv = CsvFormat{u'\t', "Windows-1251"};
    QTest::newRow("csv with tabs") << csv;
    ColumnMap semicolon = plain;
    semicolon.csv = CsvFormat{u';', "UTF-8"};
    QTest::newRow("csv with semicolons") << semicolon;
    ColumnMap unusable;
    QTest::newRow("nothing set") << unusable;
  }
  void columnMapRoundTrip() {
    QFETCH(ColumnMap, map);
    const QString text = map.ToText();
    QVERIFY(!text.contains(u'\n'));
    QCOMPARE(ColumnMap::FromText(text), map);
  }
};

ORVELA_TEST_MAIN(PriceStoreTest)
#include "test_price_store.moc"
