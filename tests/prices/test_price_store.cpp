// The price lists in a real embedded database: an import read back exactly,
// its skipped rows and its summary, a list replaced whole or not at all
// (cancelled, a file failing part way, nothing to import), the search by any
// spelling of a code and by the name's words in both letter cases, cheapest
// first across currencies, old lists marked, removed suppliers gone, the
// limit; the rules, the markup and the column mapping kept and read back.
#include <QTest>
#include <algorithm>
#include <functional>

#include "app/Connection.h"
#include "app/Database.h"
#include "prices/PriceChunks.h"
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
  // The supplier's offers as stored (unpacked from its chunks, which come
  // in the order of their codes), ordered by code and name.
  QList<QStringList> Offers(int supplier) {
    QList<QStringList> rows;
    q().Select("select C.DATA, C.FIRST_CODE, C.LAST_CODE, C.OFFERS from PRICE_CHUNKS C "
               "join PRICE_SUPPLIERS S on S.LIST_ID = C.LIST_ID "
               "where S.SUPPLIER_ID = :S order by C.SEQ",
               {qint64(supplier)});
    QString lastCode;
    for (; !q().Eof(); q().Next()) {
      std::string inflated;
      std::vector<PackedOffer> offers;
      if (!UnpackChunk(q().FieldBytes(0), inflated, offers)) qFatal("a damaged chunk");
      const auto text = [](std::string_view s) {
        return QString::fromUtf8(s.data(), qsizetype(s.size()));
      };
      if (offers.empty() || qsizetype(offers.size()) != q().FieldInteger(3) ||
          text(offers.front().codeN) != q().FieldText(1) ||
          text(offers.back().codeN) != q().FieldText(2) || q().FieldText(1) < lastCode)
        qFatal("a chunk's codes or count do not match its offers");
      lastCode = q().FieldText(2);
      for (const PackedOffer& o : offers)
        rows << QStringList{text(o.code),     text(o.codeN),    text(o.brand),
                            text(o.name),     DecimalText(o.price, -4), text(o.currency),
                            text(o.stock),    o.days < 0 ? QString() : QString::number(o.days)};
    }
    q().Close();
    std::stable_sort(rows.begin(), rows.end(), [](const QStringList& a, const QStringList& b) {
      return a[0] != b[0] ? a[0] < b[0] : a[3] < b[3];
    });
    return rows;
  }
  // Offers in the database, of every list there.
  static qint64 AllOfferRows(DbQuery& q) {
    return Rows(q, "select coalesce(sum(OFFERS), 0) from PRICE_CHUNKS")[0][0].toLongLong();
  }
  qint64 AllOfferRows() { return AllOfferRows(q()); }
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
        seenByOther = SearchOffers(other.IBQuery1, "A-", {}, kNow).offers.size();
        other.IBQuery1.Close();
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
    QCOMPARE(Fixture::AllOfferRows(other.IBQuery1), qint64(260));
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
    QTest::newRow("a number with a word") << "кільце 77" << QStringList{"K1"};
    // Digits alone are a code: the name's numbers are not looked at.
    QTest::newRow("numbers alone") << "77.1" << QStringList{};
  }
  void searchByNameWords() {
    QFETCH(QString, typed);
    QFETCH(QStringList, codes);
    Fixture f;
    const int omega = f.AddSupplier("Омега");
    f.Import(omega, {{},
                     {"G1", "", "Ущільнювач ґумка Євро-3", "10"},
                     {"G2", "", "ҐУМКА ІЗОЛЯЦІЙНА «Їжак»", "20"},
                     {"F1", "", "фільтр масляний", "30"},
                     {"K1", "", "Кільце 77 1", "40"}});
    QStringList found;
    for (const Offer& o : SearchOffers(f.q(), typed, {}, kNow).offers) found << o.code;
    QCOMPARE(found, codes);
    QVERIFY(SearchOffers(f.q(), " ", {}, kNow).offers.isEmpty());
  }

  // A list of a few thousand offers, its codes sharing their beginnings
  // across the chunks' edges, one code of more offers than a chunk holds:
  // every beginning of a code, as typed, finds what filtering the rows
  // themselves finds; a limit keeps the first offers in the order of codes.
  void searchAcrossChunkEdges() {
    Fixture f;
    const int omega = f.AddSupplier("Омега");
    QList<QStringList> rows{{"Код", "Виробник", "Назва", "Ціна"}};
    for (int n = 0; n < 3000; ++n)
      rows << QStringList{QString("7%1-%2").arg(n / 250, 2, 10, QChar('0')).arg(n % 250, 3, 10,
                                                                                 QChar('0')),
                          "Bosch", "Деталь", QString::number(1000 + n)};
    const QStringList spellings{"706-100", "706 100", "706100", "7.06.100"};
    for (int n = 0; n < 700; ++n)
      rows << QStringList{spellings[n % 4], "Mahle", "Деталь", QString::number(5000 + n)};
    f.Import(omega, rows);
    QVERIFY(Rows(f.q(), "select count(*) from PRICE_CHUNKS")[0][0].toInt() >= 7);

    // What the offers' own codes say: code and price of each whose
    // normalised code starts with the typed one's.
    const auto expected = [&rows](const QString& typed) {
      QStringList found;
      for (qsizetype i = 1; i < rows.size(); ++i)
        if (NormaliseCode(rows[i][0]).startsWith(NormaliseCode(typed)))
          found << rows[i][0] + "|" + rows[i][3];
      found.sort();
      return found;
    };
    const auto searched = [&f](const QString& typed, int limit, bool* cut = nullptr) {
      const OfferSearch s = SearchOffers(f.q(), typed, {}, kNow, limit);
      if (cut) *cut = s.cut;
      QStringList found;
      for (const Offer& o : s.offers) found << o.code + "|" + QString::number(o.price);
      found.sort();
      return found;
    };
    for (const char* code : {"700-000", "705-123", "705-249", "706-100", "706-101", "711-249",
                                "7.06.1"}) {
      const QString typed = QString(code);
      for (qsizetype n = 1; n <= typed.size(); ++n) {
        if (NormaliseCode(typed.left(n)).isEmpty()) continue;
        const QStringList want = expected(typed.left(n));
        QCOMPARE(searched(typed.left(n), 10000), want);
      }
    }
    for (const char* none : {"7059", "712", "6", "8", "70-6100 9"})
      QCOMPARE(searched(QString(none), 10000), QStringList());

    // A limit: the first offers by code (then price), the rest cut.
    bool cut = false;
    const QStringList first = searched("70", 300, &cut);
    QVERIFY(cut);
    QCOMPARE(first.size(), qsizetype(300));
    QStringList byCode;
    for (qsizetype i = 1; i < rows.size(); ++i) byCode << rows[i][0];
    std::stable_sort(byCode.begin(), byCode.end(), [](const QString& a, const QString& b) {
      return NormaliseCode(a) < NormaliseCode(b);
    });
    const QString lastWanted = NormaliseCode(byCode[300]);
    for (const QString& found : first)
      QVERIFY2(NormaliseCode(found.section('|', 0, 0)) <= lastWanted, qPrintable(found));
    // The code of 700 offers across the chunks' edges, whole.
    QCOMPARE(searched("706100", 1000), expected("706100"));
    QCOMPARE(expected("706100").size(), qsizetype(701));
    QCOMPARE(searched("706100", 699, &cut).size(), qsizetype(699));
    QVERIFY(cut);
  }

  // Words of names and makers found across the chunks: each typed word must
  // begin a word of the offer's name or maker; words met in different chunks
  // but never in one offer find nothing.
  void searchWordsAcrossChunks_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("a rare word") << "кронштейн";
    QTest::newRow("a common word") << "ДЕТ";
    QTest::newRow("a word of the maker") << "febi";
    QTest::newRow("name and maker") << "кронш feb";
    QTest::newRow("two words of the name") << "лів кронш";
    QTest::newRow("words never in one offer") << "ліва права";
    QTest::newRow("a word no offer has") << "глушник";
    QTest::newRow("long words, cut in the index")
        << QString("Надзвичайнодовгеслово") + QString(60, u'ї') + "а";
  }
  void searchWordsAcrossChunks() {
    QFETCH(QString, typed);
    Fixture f;
    const int omega = f.AddSupplier("Омега");
    const int elit = f.AddSupplier("Еліт");
    QList<QStringList> rows{{"Код", "Виробник", "Назва", "Ціна"}};
    for (int n = 0; n < 2600; ++n) {
      QString name = "Деталь " + QString::number(n);
      if (n % 400 == 7) name = "Кронштейн лівий " + QString::number(n);
      if (n == 100) name = "Ліва опора";
      if (n == 2500) name = "Права опора";
      if (n == 1999) name = QString("Надзвичайнодовгеслово") + QString(60, u'ї') + "ав";
      if (n == 2001) name = QString("Надзвичайнодовгеслово") + QString(60, u'ї') + "б";
      rows << QStringList{QString("K%1").arg(n, 5, 10, QChar('0')), n % 700 == 7 ? "Febi" : "Bosch",
                          name, QString::number(10 + n)};
    }
    f.Import(omega, rows);
    f.Import(elit, {{}, {"Z1", "FEBI BILSTEIN", "Кронштейн двигуна", "5"}});

    const auto words = [](const QString& text) {
      QStringList out;
      QString w;
      for (const QChar c : text.toUpper() + " ") {
        if (c.isLetterOrNumber()) {
          w += c;
        } else if (!w.isEmpty()) {
          out << w;
          w.clear();
        }
      }
      return out;
    };
    const auto holds = [&words](const QStringList& offer, const QString& typed) {
      const QStringList have = words(offer[2]) + words(offer[1]);
      for (const QString& t : words(typed))
        if (std::none_of(have.begin(), have.end(), [&t](const QString& w) { return w.startsWith(t); }))
          return false;
      return true;
    };
    QStringList want;
    for (qsizetype i = 1; i < rows.size(); ++i)
      if (holds(rows[i], typed)) want << "Омега|" + rows[i][0];
    if (holds({"Z1", "FEBI BILSTEIN", "Кронштейн двигуна"}, typed)) want << "Еліт|Z1";
    want.sort();
    QStringList found;
    for (const Offer& o : SearchOffers(f.q(), typed, {}, kNow, 5000).offers)
      found << o.supplier + "|" + o.code;
    found.sort();
    QCOMPARE(found, want);
  }

  // A chunk whose stored bytes are damaged stops the search that reads it
  // with an error naming the supplier, never a crash; the rest of the list
  // is still found. No cut or corrupted chunk unpacks.
  void damagedChunk_data() {
    QTest::addColumn<QByteArray>("damage");
    QTest::newRow("not compressed data") << QByteArray("\x01\x02 not a chunk at all", 22);
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("cut short") << QByteArray("cut");
    QTest::newRow("a byte changed") << QByteArray("flip");
  }
  void damagedChunk() {
    QFETCH(QByteArray, damage);
    Fixture f;
    const int omega = f.AddSupplier("Омега");
    f.Import(omega, NumberedList("A", 1200));
    QByteArray data = Rows(f.q(), "select count(*) from PRICE_CHUNKS")[0][0] == "3" ? QByteArray()
                                                                                     : "?";
    QVERIFY2(data.isEmpty(), "three chunks expected");
    f.q().Select("select DATA from PRICE_CHUNKS where SEQ = 0");
    data = f.q().FieldBytes(0);
    f.q().Close();
    std::string inflated;
    std::vector<PackedOffer> offers;
    QVERIFY(UnpackChunk(data, inflated, offers));
    QCOMPARE(offers.size(), size_t(512));
    if (damage == "cut") {
      for (qsizetype n = 0; n < data.size(); ++n)
        QVERIFY(!UnpackChunk(data.left(n), inflated, offers));
      damage = data.left(data.size() / 2);
    } else if (damage == "flip") {
      damage = data;
      damage[damage.size() / 2] = char(damage[damage.size() / 2] ^ 0x20);
    }
    QVERIFY(!UnpackChunk(damage, inflated, offers));
    QVERIFY(offers.empty());
    Execute(f.t.db(), "update PRICE_CHUNKS set DATA = :D where SEQ = 0", {damage});

    for (const char* typed : {"A", "A-1", "деталь"}) {
      try {
        SearchOffers(f.q(), QString(typed), {}, kNow);
        QFAIL(qPrintable(QString("found with a damaged chunk: ") + typed));
      } catch (const DatabaseError& e) {
        QVERIFY2(e.text().contains("«Омега»") && e.text().contains("пошкоджено"),
                 qPrintable(e.text()));
      }
    }
    // The last chunk's codes are still found, on the same link.
    QCOMPARE(f.Found("A-999"), QStringList{"Омега|A-999|Деталь 999"});
    // A new import replaces the damaged list.
    f.Import(omega, NumberedList("A", 5));
    QCOMPARE(f.Found("A-").size(), qsizetype(5));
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
