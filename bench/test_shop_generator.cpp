// The benchmark shop's generator: the shape of what it writes (a catalogue sold
// by popularity, cars as order lines store them, the pick lists as the order
// editor grows them, orders that age into their states, documents) and that a
// seed always gives the same shop.
#include <QtTest>

#include "app/Archive.h"
#include "bench/DataGenerator.h"
#include "tests/support/TestSupport.h"

namespace {

// The last date the generator is given; the date checks are measured back from it.
const QDate kLastDate(2026, 6, 30);

// Returns the first column of the first row as text, or an empty string when the query returns no
// rows.
QString One(DbQuery& q, const QString& sql, const QList<DbValue>& values = {}) {
  const QList<QStringList> rows = Rows(q, sql, values);
  return rows.isEmpty() ? QString() : rows.front().value(0);
}

// An empty or non-numeric result gives 0, since QString::toInt returns 0 on failure.
int Count(DbQuery& q, const QString& sql, const QList<DbValue>& values = {}) {
  return One(q, sql, values).toInt();
}

// A fresh database from the template, filled by the generator.
class Shop {
 public:
  // Unpacks the template to a new file and turns off forced writes before opening it. The
  // generator then fills it with the given number of lines from the given seed, and its summary is
  // kept for the checks.
  Shop(const QString& folder, const QString& name, int lines, quint32 seed)
      : path_(QDir(folder).filePath(name)) {
    DecompressFile(TemplateArchive(), path_);
    SetForcedWrites(path_, false);
    module_ = std::make_unique<DataModule>();
    OpenEmbedded(module_->IBDatabase1, path_);
    shop_ = GenerateShop(*module_, lines, seed, kLastDate);
  }
  // Every check on one shop goes through this single query of its data module.
  DbQuery& q() { return module_->IBQuery1; }
  const GeneratedShop& shop() const { return shop_; }

  // Every table's rows, IDs included, as text.
  QStringList Dump() {
    // Each table's rows are ordered by ID and prefixed with the table's name, so two dumps compare
    // line by line.
    QStringList out;
    for (const char* table :
         {"ZAKAZLIST", "CLIENTS", "CLIENTSAUTO", "POSTAVKA", "VALUTA", "NAMEZ", "BRAND", "AUTOLIST",
          "EDIZMLIST", "COMPLEKT", "LISTRAHUNKI", "LISTNAKLADNI", "CHECKS", "REKVIZITI"})
      for (const QStringList& row : Rows(q(), QString("select * from %1 order by ID").arg(table)))
        out << QString(table) + ':' + row.join(u'|');
    return out;
  }

 private:
  QString path_;
  // Created only after the file is unpacked. It is destroyed before path_, and after shop_.
  std::unique_ptr<DataModule> module_;
  GeneratedShop shop_;
};

}  // namespace

// Most checks read one 30,000-line shop built once in initTestCase. The seed and tiny-shop tests
// build their own shops in their own folders.
class TestShopGenerator : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void goodsFollowAPopularityLaw();
  void carsAreStoredAsTheCarPickerWritesThem();
  void pickListsHoldWhatTheOrdersIntroduced();
  void ordersAgeIntoTheirStates();
  void ordersAddUp();
  void documentsKitsAndDirectories();
  void sameSeedSameShop();
  void tinyShops_data();
  void tinyShops();

 private:
  // Declared before shop_, so the database is closed before its folder goes, also when
  // cleanupTestCase is not reached.
  std::unique_ptr<TestFolder> folder_;
  std::unique_ptr<Shop> shop_;
  static constexpr int kLines = 30000;
};

void TestShopGenerator::initTestCase() {
  folder_ = std::make_unique<TestFolder>();
  shop_ = std::make_unique<Shop>(folder_->path(), "shop.fdb", kLines, 1);
  // The summary must agree with the database on both the line count and the number of distinct
  // order numbers.
  QCOMPARE(shop_->shop().lines, kLines);
  QCOMPARE(Count(shop_->q(), "select count(*) from ZAKAZLIST"), kLines);
  QCOMPARE(Count(shop_->q(), "select count(distinct NUMZAKAZ) from ZAKAZLIST"),
           shop_->shop().orders);
}

void TestShopGenerator::cleanupTestCase() {
  shop_.reset();
  folder_.reset();
}

void TestShopGenerator::goodsFollowAPopularityLaw() {
  DbQuery& q = shop_->q();
  // A catalogue, not a code per line: goods recur across orders.
  const int goods = Count(q, "select count(distinct ZCODE) from ZAKAZLIST");
  // Fewer than 15,000 codes across 30,000 lines, and never more than 20,000.
  QVERIFY2(goods < kLines / 2, qPrintable(QString::number(goods)));
  QVERIFY(goods <= 20000);
  // A few goods in many lines, most goods in few.
  const int top = Count(q,
                        "select sum(N) from (select first 200 count(*) as N from ZAKAZLIST "
                        "group by ZCODE order by 1 desc)");
  // The 200 most used codes must cover more than 9,000 of the 30,000 lines.
  QVERIFY2(top > kLines * 3 / 10, qPrintable(QString::number(top)));
  const int rare = Count(q,
                         "select count(*) from (select ZCODE from ZAKAZLIST group by ZCODE "
                         "having count(*) <= 10)");
  // More than half the codes appear in at most 10 lines.
  QVERIFY2(rare > goods / 2, qPrintable(QString("%1 of %2").arg(rare).arg(goods)));
  // A code is one article: always the same name and maker.
  QCOMPARE(Count(q,
                 "select count(*) from (select ZCODE from ZAKAZLIST group by ZCODE "
                 "having count(distinct ZNAMES) > 1 or count(distinct ZBRAND) > 1)"),
           0);
  const int makers = Count(q, "select count(distinct ZBRAND) from ZAKAZLIST");
  // Between 150 and 300 makers across all lines.
  QVERIFY2(makers >= 150 && makers <= 300, qPrintable(QString::number(makers)));
  const QList<QStringList> best =
      Rows(q, "select first 3 ZBRAND from ZAKAZLIST group by ZBRAND order by count(*) desc");
  // A named maker must be among the three makers with the most lines.
  QVERIFY(QStringList({best[0][0], best[1][0], best[2][0]}).contains("Bosch"));
}

void TestShopGenerator::carsAreStoredAsTheCarPickerWritesThem() {
  DbQuery& q = shop_->q();
  // Joins 13 CLIENTSAUTO columns with 12 commas. coalesce turns a null into an empty string, so a
  // missing field still keeps its comma and the positions still match.
  const QString description =
      "coalesce(a.MARKA,'')||','||coalesce(a.MODELAUTO,'')||','||coalesce(a.VINCODE,'')||','||"
      "coalesce(a.YEARAUTO,'')||','||coalesce(a.NUMAUTO,'')||','||coalesce(a.COLORAUTO,'')||','||"
      "coalesce(a.PROBEG,'')||','||coalesce(a.ENGINECODE,'')||','||coalesce(a.VENGINE,'')||','||"
      "coalesce(a.FUEL,'')||','||coalesce(a.PRIVOD,'')||','||coalesce(a.DOPINFO,'')||','||"
      "coalesce(a.PRIMECHANIE,'')";
  // Every car of an order line is one of its client's cars, joined as the picker joins them.
  QCOMPARE(Count(q,
                 "select count(*) from ZAKAZLIST z where z.ZAUTO <> '' and not exists "
                 "(select 1 from CLIENTSAUTO a where a.CLIENT = z.CLIENT and z.ZAUTO = " +
                     description + ")"),
           0);
  // More than half the lines carry a car, and at least one carries none.
  QVERIFY(Count(q, "select count(*) from ZAKAZLIST where ZAUTO <> ''") > kLines / 2);
  QVERIFY(Count(q, "select count(*) from ZAKAZLIST where ZAUTO = ''") > 0);
  // Short enough for the car-model list the order editor adds them to.
  QVERIFY(Count(q, "select max(char_length(ZAUTO)) from ZAKAZLIST") <= 250);

  // 2,000 clients with distinct names. Each has between one and three cars, and every order line
  // names an existing client.
  QCOMPARE(Count(q, "select count(*) from CLIENTS"), 2000);
  QCOMPARE(Count(q, "select count(distinct CLIENT) from CLIENTS"), 2000);
  QCOMPARE(Count(q, "select count(distinct CLIENT) from CLIENTSAUTO"), 2000);
  QCOMPARE(Count(q,
                 "select count(*) from (select CLIENT from CLIENTSAUTO group by CLIENT "
                 "having count(*) > 3)"),
           0);
  QCOMPARE(Count(q,
                 "select count(*) from ZAKAZLIST z where not exists "
                 "(select 1 from CLIENTS c where c.CLIENT = z.CLIENT)"),
           0);
  // Makes and models of real cars, VIN codes of 17 characters where given.
  QVERIFY(Count(q, "select count(distinct MARKA||' '||MODELAUTO) from CLIENTSAUTO") > 50);
  // A VIN is either empty or exactly 17 characters, and at least one car has none.
  QCOMPARE(Count(q,
                 "select count(*) from CLIENTSAUTO where VINCODE <> '' and "
                 "char_length(VINCODE) <> 17"),
           0);
  QVERIFY(Count(q, "select count(*) from CLIENTSAUTO where VINCODE = ''") > 0);
}

void TestShopGenerator::pickListsHoldWhatTheOrdersIntroduced() {
  DbQuery& q = shop_->q();
  // A pick-list table, its name column, and a query that gives what the orders used as upper-case
  // N.
  struct List {
    const char* table;
    const char* column;
    const char* used;  // what the orders put into it
  };
  // The car-model list also holds the makes the shop typed in for its car editor.
  for (const List& l :
       {List{"NAMEZ", "ZNAMES", "select distinct upper(ZNAMES) as N from ZAKAZLIST"},
        List{"BRAND", "NAMEBRAND", "select distinct upper(ZBRAND) as N from ZAKAZLIST"},
        List{"(select NAMEAUTO from AUTOLIST where NAMEAUTO containing ',') c", "NAMEAUTO",
             "select distinct upper(ZAUTO) as N from ZAKAZLIST where ZAUTO <> ''"},
        List{"AUTOLIST", "NAMEAUTO", "select distinct upper(MARKA) as N from CLIENTSAUTO"}}) {
    // For the car-model list, the third entry's table is a derived table of the entries that
    // contain a comma, which are the car descriptions, so it can be set against ZAUTO on its own.
    const QString table = l.table, column = l.column, used = l.used;
    const QString all = QString("select %1 from %2").arg(column, table);
    // Every name the orders brought, once in any letter case.
    QCOMPARE(Count(q, QString("select count(distinct upper(%1)) from (%2) a").arg(column, all)),
             Count(q, QString("select count(*) from (%1) a").arg(all)));
    // Every name the orders used must be in the list, compared without regard to letter case.
    QCOMPARE(Count(q, QString("select count(*) from (%1) u where not exists (select 1 from "
                              "(%2) l where upper(l.%3) = u.N)")
                          .arg(used, all, column)),
             0);
    // Equal counts mean the list holds nothing more than what was used. The whole AUTOLIST holds
    // both makes and descriptions, so only it is spared this check; the derived descriptions table
    // starts with "(" and is still checked.
    if (!table.startsWith("AUTOLIST"))  // and nothing else
      QCOMPARE(Count(q, QString("select count(*) from (%1) u").arg(used)),
               Count(q, QString("select count(*) from (%1) a").arg(all)));
  }
  // Exactly one 'шт.' unit and no unit longer than 10 characters. Every document line's unit must
  // be in the unit list.
  QVERIFY(Count(q, "select count(*) from EDIZMLIST where EDIZM = 'шт.'") == 1);
  QCOMPARE(Count(q, "select count(*) from EDIZMLIST where char_length(EDIZM) > 10"), 0);
  for (const char* table : {"LISTRAHUNKI", "LISTNAKLADNI", "CHECKS"})
    QCOMPARE(Count(q, QString("select count(*) from %1 d where not exists "
                              "(select 1 from EDIZMLIST e where e.EDIZM = d.ODVUM)")
                          .arg(table)),
             0);
}

void TestShopGenerator::ordersAgeIntoTheirStates() {
  DbQuery& q = shop_->q();
  // From 30.06.2016 to 30.06.2026 the dates touch the years 2016 to 2026, which is why the check
  // expects 11 distinct years.
  const QDate first = kLastDate.addYears(-10);
  const QList<QStringList> span = Rows(q, "select min(ZDATE), max(ZDATE) from ZAKAZLIST");
  // Rows returns dates as text in dd.MM.yyyy form, so they are parsed with that format.
  QVERIFY(QDate::fromString(span[0][0], "dd.MM.yyyy") >= first);
  QVERIFY(QDate::fromString(span[0][1], "dd.MM.yyyy") <= kLastDate);
  QCOMPARE(Count(q, "select count(distinct extract(year from ZDATE)) from ZAKAZLIST"), 11);

  // Order numbers are given as the orders come, so they grow with the date.
  QDate previous;
  for (const QStringList& row :
       Rows(q,
            "select NUMZAKAZ, min(ZDATE), max(ZDATE) from ZAKAZLIST group by NUMZAKAZ "
            "order by NUMZAKAZ")) {
    const QDate date = QDate::fromString(row[1], "dd.MM.yyyy");
    // Each order has one date, and the dates never fall as the order numbers rise.
    QCOMPARE(row[1], row[2]);
    QVERIFY2(!previous.isValid() || date >= previous, qPrintable(row.join(' ')));
    previous = date;
  }

  const QDate old = kLastDate.addDays(-60);
  const int oldLines = Count(q, "select count(*) from ZAKAZLIST where ZDATE < :d", {old});
  const int oldDone = Count(q,
                            "select count(*) from ZAKAZLIST where ZDATE < :d and "
                            "ZSOSTJANIE = 'Видано' and OSOSTJANIE = 'Оплачено'",
                            {old});
  // Of the lines older than 60 days, more than 90% must be both issued and paid.
  QVERIFY2(oldDone > oldLines * 9 / 10, qPrintable(QString("%1 of %2").arg(oldDone).arg(oldLines)));
  // Some lines older than a year are issued but still in debt.
  QVERIFY(Count(q,
                "select count(*) from ZAKAZLIST where ZDATE < :d and ZSOSTJANIE = 'Видано' "
                "and OSOSTJANIE = 'Борг'",
                {kLastDate.addYears(-1)}) > 0);
  // The last 30 days show four distinct order states and two payment states.
  QCOMPARE(Count(q, "select count(distinct ZSOSTJANIE) from ZAKAZLIST where ZDATE >= :d",
                 {kLastDate.addDays(-30)}),
           4);
  QCOMPARE(Count(q, "select count(distinct OSOSTJANIE) from ZAKAZLIST where ZDATE >= :d",
                 {kLastDate.addDays(-30)}),
           2);
  // Issued orders were issued by now; the others may be due later.
  QCOMPARE(Count(q, "select count(*) from ZAKAZLIST where ZSOSTJANIE = 'Видано' and VDATA > :d",
                 {kLastDate}),
           0);
  // No issue date falls before its order date.
  QCOMPARE(Count(q, "select count(*) from ZAKAZLIST where VDATA < ZDATE"), 0);
}

void TestShopGenerator::ordersAddUp() {
  DbQuery& q = shop_->q();
  // The header is the same on every line of an order.
  QCOMPARE(Count(q,
                 "select count(*) from (select NUMZAKAZ from ZAKAZLIST group by NUMZAKAZ, "
                 "ZDATE, CLIENT, ZSOSTJANIE, OSOSTJANIE, PREDOPLATA, DOLG, EDOPLATI, VDATA, "
                 "SKIDKA, ZAUTO)"),
           shop_->shop().orders);
  // Purchase sum is quantity times purchase price and profit is sale sum less purchase sum, both
  // to within 0.01; quantities are positive.
  QCOMPARE(Count(q,
                 "select count(*) from ZAKAZLIST where abs(ZSUMMA - COUNTS * ZAKCENA) > 0.01 "
                 "or abs(SUMPRIB - (PSUMMA - ZSUMMA)) > 0.01 or COUNTS <= 0"),
           0);
  // Sale sums less the client's discount.
  QCOMPARE(Count(q,
                 "select count(*) from ZAKAZLIST where "
                 "abs(PSUMMA - COUNTS * PRODCENA * (100 - SKIDKA) / 100) > 0.01"),
           0);
  QVERIFY(Count(q, "select count(*) from ZAKAZLIST where SKIDKA > 0") > 0);
  // Debts: nothing owed on a paid order, the rest of the sum on a debt.
  QCOMPARE(Count(q, "select count(*) from ZAKAZLIST where OSOSTJANIE = 'Оплачено' and DOLG <> 0"),
           0);
  // Grouping by DOLG and PREDOPLATA too means an order whose lines differ in them splits into
  // groups that fail the sum. For example, lines of 270 and 130 with 100 prepaid must give a debt
  // of 300.
  QCOMPARE(Count(q,
                 "select count(*) from (select NUMZAKAZ from ZAKAZLIST where OSOSTJANIE = 'Борг' "
                 "group by NUMZAKAZ, DOLG, PREDOPLATA "
                 "having abs(DOLG - (sum(PSUMMA) - PREDOPLATA)) > 0.01 or DOLG <= 0)"),
           0);
  // A few lines sold below their purchase price.
  const int losses = Count(q, "select count(*) from ZAKAZLIST where PRODCENA < ZAKCENA");
  // Between 1 and 599 loss-making lines, that is, under one in fifty of the 30,000.
  QVERIFY2(losses > 0 && losses < kLines / 50, qPrintable(QString::number(losses)));
  // Mostly hryvnias; every currency and supplier is one of the directory's.
  QVERIFY(Count(q, "select count(*) from ZAKAZLIST where EDOPLATI = 'Грн.'") > kLines * 85 / 100);
  QVERIFY(Count(q, "select count(distinct EDOPLATI) from ZAKAZLIST") >= 2);
  QCOMPARE(Count(q,
                 "select count(*) from ZAKAZLIST z where not exists "
                 "(select 1 from VALUTA v where v.VAL = z.EDOPLATI)"),
           0);
  QCOMPARE(Count(q,
                 "select count(*) from ZAKAZLIST z where not exists "
                 "(select 1 from POSTAVKA p where p.ZPOSTAVKA = z.ZPOSTAVKA)"),
           0);
}

void TestShopGenerator::documentsKitsAndDirectories() {
  DbQuery& q = shop_->q();
  // There is exactly one details row. Its shop name, address and phone, joined with commas, must
  // be the supplier on every invoice, and the shop name must be the seller on every check.
  QCOMPARE(Count(q, "select count(*) from REKVIZITI"), 1);
  const QList<QStringList> shop = Rows(q, "select SHOP, ADRES, PHONE from REKVIZITI");
  const QString supplier = shop[0].join(',');
  struct Document {
    const char* table;
    const char* number;
    const char* date;
    const char* party;
  };
  int lines = 0;
  for (const Document& d : {Document{"LISTRAHUNKI", "NUMRNK", "DATERNK", "PLATNIK"},
                            Document{"LISTNAKLADNI", "NUMNKL", "NKLDATE", "OTRIMUVACH"},
                            Document{"CHECKS", "NUMCHECK", "DATECHECK", "PRODAVEC"}}) {
    const QString table = d.table, number = d.number;
    // A document is a distinct triple of date, number and party.
    const int documents =
        Count(q, QString("select count(*) from (select distinct %1, %2, %3 from %4)")
                     .arg(d.date, number, d.party, table));
    QVERIFY2(documents > 0, d.table);
    // Numbered as the count of stored documents plus one: 1, 2, 3...
    QCOMPARE(Count(q, QString("select count(distinct %1) from %2").arg(number, table)), documents);
    QCOMPARE(Count(q, QString("select max(cast(%1 as integer)) from %2").arg(number, table)),
             documents);
    // Within a document, line numbers start at 1 and the highest equals the line count.
    QCOMPARE(Count(q, QString("select count(*) from (select %1 from %2 group by %1 "
                              "having min(LINENUM) <> 1 or max(LINENUM) <> count(*))")
                          .arg(number, table)),
             0);
    lines += Count(q, QString("select count(*) from %1").arg(table));
  }
  // The lines of the three document tables must add up to the generator's reported count.
  QCOMPARE(lines, shop_->shop().documentLines);
  QCOMPARE(Count(q, "select count(*) from LISTRAHUNKI where ZPOSTAVKA <> :s", {supplier}), 0);
  QCOMPARE(Count(q, "select count(*) from CHECKS where PRODAVEC <> :s", {shop[0][0]}), 0);

  // Kits belong to the clients' cars; one part of a kind per kit.
  QVERIFY(Count(q, "select count(distinct upper(VINCODE)) from COMPLEKT") > 50);
  QCOMPARE(Count(q,
                 "select count(*) from COMPLEKT k where not exists (select 1 from CLIENTSAUTO "
                 "a where upper(a.VINCODE) = upper(k.VINCODE))"),
           0);
  QCOMPARE(Count(q,
                 "select count(*) from (select upper(VINCODE) as V from COMPLEKT group by 1 "
                 "having count(*) < 4 or count(*) <> count(distinct ZNAME))"),
           0);
  // Every supplier's details contain an IBAN UA, there are at least five suppliers, and hryvnias
  // appear once in the currency list.
  QCOMPARE(Count(q, "select count(*) from POSTAVKA where REKVIZITS not containing 'IBAN UA'"), 0);
  QVERIFY(Count(q, "select count(*) from POSTAVKA") >= 5);
  QCOMPARE(Count(q, "select count(*) from VALUTA where VAL = 'Грн.'"), 1);
}

// Three 2,000-line shops in one folder under different file names. The two built from seed 5 must
// dump identically, and the one from seed 6 must differ.
void TestShopGenerator::sameSeedSameShop() {
  TestFolder folder;
  QStringList dumps[3];
  const quint32 seeds[3] = {5, 5, 6};
  for (int i = 0; i < 3; ++i) {
    Shop shop(folder.path(), QString("shop%1.fdb").arg(i), 2000, seeds[i]);
    dumps[i] = shop.Dump();
  }
  // More than 2,000 dump lines shows the dump reaches past the order lines into the directories.
  QVERIFY(dumps[0].size() > 2000);
  QCOMPARE(dumps[0], dumps[1]);
  QVERIFY(dumps[0] != dumps[2]);
}

// Empty, single-line and few-line shops, run through the same basic checks.
void TestShopGenerator::tinyShops_data() {
  QTest::addColumn<int>("lines");
  QTest::newRow("none") << 0;
  QTest::newRow("one") << 1;
  QTest::newRow("a few") << 7;
}

void TestShopGenerator::tinyShops() {
  QFETCH(int, lines);
  TestFolder folder;
  Shop shop(folder.path(), "tiny.fdb", lines, 3);
  QCOMPARE(shop.shop().lines, lines);
  QCOMPARE(Count(shop.q(), "select count(*) from ZAKAZLIST"), lines);
  QCOMPARE(Count(shop.q(), "select count(distinct NUMZAKAZ) from ZAKAZLIST"), shop.shop().orders);
  // There are orders exactly when there are lines.
  QCOMPARE(shop.shop().orders > 0, lines > 0);
  // The goods-name list holds exactly the distinct names used, so an empty shop has none.
  QCOMPARE(Count(shop.q(), "select count(*) from NAMEZ"),
           Count(shop.q(), "select count(distinct upper(ZNAMES)) from ZAKAZLIST"));
  // The directories are there whatever the number of orders.
  QCOMPARE(Count(shop.q(), "select count(*) from CLIENTS"), 2000);
  QCOMPARE(Count(shop.q(), "select count(*) from REKVIZITI"), 1);
}

ORVELA_TEST_MAIN(TestShopGenerator)
#include "test_shop_generator.moc"
