// The journal's search through the order lines' search index lists exactly
// the lines that testing every line lists, in date order, after any mix of
// inserts, changes and deletes made through the program's own save and
// delete or through plain SQL, committed or rolled back; on a generated shop
// and on texts chosen to trip a byte-wise or case-wise index.
#include <QRandomGenerator>
#include <QTest>
#include <algorithm>

#include "app/Connection.h"
#include "app/Database.h"
#include "app/OrderIdentity.h"
#include "app/Seams.h"
#include "bench/DataGenerator.h"
#include "journal/JournalQueries.h"
#include "orders/OrderStore.h"
#include "tests/support/TestSupport.h"

using namespace journal;

namespace {

// Texts that differ only by case (Cyrillic too), by trailing spaces, by
// one letter of the Ukrainian alphabet, empty, a car text of full width.
const QStringList kClients = {"Іван Петренко", "ІВАН ПЕТРЕНКО", "іван петренко ",
                              "Ґудзь Євгенія", "ТОВ \"Їжак\"",  "",
                              "Шевчук Марія",  "ґудзь євгенія", "O'Neil & Co."};
const QStringList kCodes = {"0 986 452 041", "0986-452-041", "W712/75", "oc 90", "OC 90 ", "7"};
const QStringList kNames = {
    "Фільтр масляний", "ФІЛЬТР МАСЛЯНИЙ", "Свічка запалювання", "Ремінь ГРМ", "ґума", "%_ знаки"};
const QStringList kCars = {"Ford Focus,WF0AXXGCDA1234567",
                           "Toyota Camry,JTNBE46K073012345",
                           "ford focus",
                           "Škoda Octavia",
                           QString(2662, u'ж'),
                           ""};
const QStringList kMakers = {"Bosch", "BOSCH", "bosch ", "Mann-Filter", "Є-Деталь"};
const QStringList kSuppliers = {"Омега", "ОМЕГА", "Еліт-Україна", "Інтеркарс"};
const QList<QDate> kDates = {QDate(2026, 2, 27), QDate(2026, 2, 28), QDate(2026, 3, 1), QDate()};

class Random {
 public:
  explicit Random(quint32 seed) : gen_(seed) {}
  int Below(int n) { return int(gen_.bounded(n)); }
  bool Chance(double p) { return gen_.generateDouble() < p; }
  DbValue Pick(const QStringList& pool, double nullChance = 0.05) {
    if (Chance(nullChance)) return DbValue();
    return pool[Below(int(pool.size()))];
  }
  QString PickText(const QStringList& pool) { return pool[Below(int(pool.size()))]; }
  DbValue PickDate() {
    const QDate d = kDates[Below(int(kDates.size()))];
    return d.isValid() ? DbValue(d) : DbValue();
  }

 private:
  QRandomGenerator gen_;
};

const QString kInsertLine = QStringLiteral(
    "insert into ZAKAZLIST (ZDATE,NUMZAKAZ,CLIENT,ZSOSTJANIE,OSOSTJANIE,EDOPLATI,ZCODE,ZNAMES,"
    "ZAUTO,ZBRAND,ZPOSTAVKA) values (:Name_param1,:Name_param2,:Name_param3,'Прийняте','Борг',"
    "'Грн.',:Name_param4,:Name_param5,:Name_param6,:Name_param7,:Name_param8)");

QList<DbValue> RandomLine(Random& r) {
  return {r.PickDate(),   DbValue(1 + r.Below(4)), r.Pick(kClients), r.Pick(kCodes),
          r.Pick(kNames), r.Pick(kCars, 0.1),      r.Pick(kMakers),  r.Pick(kSuppliers)};
}

QPair<QString, DbValue> RandomChange(Random& r) {
  switch (r.Below(7)) {
    case 0:
      return {"CLIENT", r.Pick(kClients)};
    case 1:
      return {"ZCODE", r.Pick(kCodes)};
    case 2:
      return {"ZNAMES", r.Pick(kNames)};
    case 3:
      return {"ZAUTO", r.Pick(kCars, 0.1)};
    case 4:
      return {"ZBRAND", r.Pick(kMakers)};
    case 5:
      return {"ZPOSTAVKA", r.Pick(kSuppliers)};
    default:
      return {"ZDATE", r.PickDate()};
  }
}

orders::OrderData RandomOrder(Random& r) {
  orders::OrderData o;
  orders::OrderHeader& h = o.header;
  h.client = r.PickText(kClients);
  h.paymentState = "Борг";
  h.prepayment = "0";
  h.debt = "150,50";
  h.currency = "Грн.";
  h.orderDate = kDates[r.Below(3)];
  h.issueDate = h.orderDate;
  h.orderState = "Прийняте";
  h.discount = "0";
  h.number = QString::number(1 + r.Below(4));
  for (int i = 1 + r.Below(8); i > 0; --i)
    // A code of its own now and then: texts that only the save brings.
    o.rows << OrderRow{r.Chance(0.3) ? QString("SV-%1").arg(r.Below(100000)) : r.PickText(kCodes),
                       r.PickText(kNames),
                       r.PickText(kMakers),
                       r.PickText(kCars),
                       "1",
                       "10",
                       "15",
                       "10,00",
                       "15,00",
                       "5,00",
                       r.PickText(kSuppliers),
                       ""};
  return o;
}

orders::OrderIdentity IdentityOf(const orders::OrderHeader& h) {
  return {h.orderDate, h.client, h.orderState, h.paymentState, h.number};
}

// The texts a clerk may type: every case of a Cyrillic name, the letters
// Є, І, Ї, Ґ alone and in words, Latin, digits, a VIN, one and two
// characters, spaces inside and at the end, the characters LIKE would take
// for patterns, a text as long as the widest column and one longer, the
// search box's prompt and a text found nowhere.
QStringList SearchTexts() {
  return {"Петренко",
          "петренко",
          "ПЕТРЕНКО",
          "пЕтРеНкО",
          "є",
          "Є",
          "і",
          "Ї",
          "ґ",
          "Ґудзь",
          "Bosch",
          "bosch",
          "BOSCH ",
          "Mann-Filter",
          "SV-",
          "0986",
          "452 041",
          "7",
          "o",
          "ф",
          "oc",
          "Ford Focus",
          "WF0AXXGCDA1234567",
          "JTNBE46K",
          "%",
          "_",
          "&",
          "'",
          "\"",
          " ",
          "  ",
          QString(2662, u'ж'),
          QString(2662, u'Ж'),
          QString(2663, u'ж'),
          QString(3000, u'x'),
          "Пошук...",
          "нічого такого нема"};
}

// The lines the search finds and the lines a test of every line finds, each
// as the journal reads them (date order, lines of one date by key). The
// journal's search first adds the texts the last saves left for later;
// without `catchUp` the search finds the lines with the texts still waiting.
QList<JournalRow> Searched(const QString& text, bool catchUp = true) {
  ListStatement search = SearchStatement(text);
  search.catchUpTexts = catchUp;
  return ReadList(search);
}
QList<JournalRow> EveryLine(const QString& text) {
  return ReadList({kSearchEveryLineSql + QStringLiteral(", ID"), {text}});
}

// Every text gives the same rows both ways; the number of texts that found
// any row comes back, so that a test sees that not every list was empty.
int CompareEveryText(bool catchUp = true) {
  int found = 0;
  for (const QString& text : SearchTexts()) {
    const QList<JournalRow> searched = Searched(text, catchUp);
    const QList<JournalRow> every = EveryLine(text);
    if (searched != every) {
      qWarning() << "text" << text.left(40) << "searched" << searched.size() << "every line"
                 << every.size();
      return -1;
    }
    if (!searched.isEmpty()) ++found;
  }
  return found;
}

// Random work of every kind: plain SQL (committed or rolled back), the
// editor's save (new orders and orders moved to another identity) and the
// journal's delete.
void RandomWork(DataModule& db, Random& r, int steps) {
  for (int step = 0; step < steps; ++step) {
    const int kind = r.Below(100);
    if (kind < 60) {
      const bool commit = kind < 50;
      QString error;
      const bool ok = RunInTransaction(
          [&](DbQuery& q) {
            for (int i = 1 + r.Below(8); i > 0; --i) {
              const int what = r.Below(10);
              QList<int> ids;
              if (what >= 5) {
                q.Select("select ID from ZAKAZLIST");
                for (; !q.Eof(); q.Next()) ids << q.FieldValue(0).toInt();
                q.Close();
              }
              if (what < 5 || ids.isEmpty()) {
                q.Exec(kInsertLine, RandomLine(r));
              } else if (what < 8) {
                const auto [column, value] = RandomChange(r);
                q.Exec(QString("update ZAKAZLIST set %1=:Name_param1 where ID=:Name_param2")
                           .arg(column),
                       {value, ids[r.Below(int(ids.size()))]});
              } else {
                q.Exec("delete from ZAKAZLIST where ID=:Name_param1",
                       {ids[r.Below(int(ids.size()))]});
              }
            }
            if (!commit) throw DatabaseError("відкат");
          },
          &error);
      QCOMPARE(ok, commit);
    } else if (kind < 85) {
      orders::OrderData order = RandomOrder(r);
      std::optional<orders::OrderIdentity> replaced;
      if (r.Chance(0.5)) replaced = IdentityOf(RandomOrder(r).header);
      QString error;
      QVERIFY2(orders::SaveOrder(order, replaced, &error), qPrintable(error));
    } else {
      Execute(db, orders::kDeleteOrderSql,
              orders::IdentityValues(IdentityOf(RandomOrder(r).header)));
    }
  }
}

// How many ranges of saved lines wait for their texts to be added.
int WaitingRanges(DataModule& db) {
  return Rows(db.IBQuery1, "select count(*) from ZAKAZTEXT_PENDING").first().first().toInt();
}

// The index's texts as a set: kind, hash and the text's bytes.
QSet<QString> IndexTexts(DataModule& db) {
  QSet<QString> texts;
  for (const QStringList& row :
       Rows(db.IBQuery1, "select KIND, H, VAL, OCTET_LENGTH(VAL) from ZAKAZTEXT"))
    texts << row.join(u'\x1f');
  return texts;
}

}  // namespace

class TestSearchIndex : public QObject {
  Q_OBJECT
 private slots:
  void init() { fake::Install(); }
  void cleanup() {
    SetDataModule(nullptr);
    fake::Uninstall();
  }

  // A generated shop, then thousands of random changes; compared along the
  // way, then once more after the index is gathered afresh.
  void searchListsWhatEveryLineLists_data() {
    QTest::addColumn<quint32>("seed");
    QTest::newRow("seed 3") << 3u;
    QTest::newRow("seed 4") << 4u;
  }
  void searchListsWhatEveryLineLists() {
    QFETCH(quint32, seed);
    TestFolder folder;
    TestDatabase t(folder.path());
    DataModule& db = t.db();
    GenerateShop(db, 3000, seed, QDate(2026, 3, 1));
    QVERIFY(CompareEveryText() > 0);
    for (const QString& text : {QString("Bosch"), QString("а"), QString("Фільтр")})
      QVERIFY2(!Searched(text).isEmpty(), qPrintable(text));

    Random r(seed);
    for (int round = 0; round < 4; ++round) {
      RandomWork(db, r, 200);
      // The saves' texts waiting, then added.
      QVERIFY(WaitingRanges(db) > 0);
      QVERIFY2(CompareEveryText(false) > 0,
               "with texts waiting, the index search differs from testing every line");
      QVERIFY2(CompareEveryText() > 0, "the index search differs from testing every line");
      QCOMPARE(WaitingRanges(db), 0);
    }

    // Gathered afresh, the index holds the texts of the lines still there:
    // what it kept is the same or more (a text whose lines went stays until
    // then), and it finds the same.
    const QSet<QString> kept = IndexTexts(db);
    Execute(db, "execute procedure ZAKAZTEXT_REBUILD");
    const QSet<QString> rebuilt = IndexTexts(db);
    QVERIFY(rebuilt.size() <= kept.size());
    QVERIFY(kept.contains(rebuilt));
    QVERIFY(CompareEveryText() > 0);
  }

  // A text found in most lines is tested on every line at once: the same
  // rows as through the indexes.
  void broadTextsTestEveryLine() {
    TestFolder folder;
    TestDatabase t(folder.path());
    DataModule& db = t.db();
    GenerateShop(db, 2000, 5, QDate(2026, 3, 1));
    Random r(5);
    RandomWork(db, r, 100);
    QList<QList<JournalRow>> throughIndexes;
    for (const QString& text : SearchTexts()) throughIndexes << Searched(text);
    // As counted, every text leads to more lines than the indexes are
    // worth: the search reads every line instead.
    Execute(db, "update ZAKAZTEXT set LINES = 1000000");
    QCOMPARE(CompareEveryText(),
             int(std::count_if(throughIndexes.begin(), throughIndexes.end(),
                               [](const auto& rows) { return !rows.isEmpty(); })));
    for (int i = 0; i < SearchTexts().size(); ++i)
      QCOMPARE(Searched(SearchTexts()[i]), throughIndexes[i]);
  }

  // A text found in more distinct texts than the search notes at once (two
  // thousand codes) is looked up column by column: the same rows again.
  void textsOfManyValues() {
    TestFolder folder;
    TestDatabase t(folder.path());
    Random r(11);
    QString error;
    QVERIFY(RunInTransaction(
        [&](DbQuery& q) {
          for (int i = 0; i < 2000; ++i) {
            QList<DbValue> line = RandomLine(r);
            line[3] = QString("Q-%1").arg(i, 4, 10, QChar('0'));
            if (i % 7 == 0) line[2] = QString("Клієнт Q-%1").arg(i);
            q.Exec(kInsertLine, line);
          }
        },
        &error));
    for (const char* text : {"Q-", "q-1", "Клієнт q", "Q-19"}) {
      const QList<JournalRow> searched = Searched(text);
      QVERIFY2(!searched.isEmpty(), text);
      QCOMPARE(searched, EveryLine(text));
    }
    QCOMPARE(Searched("Q-").size(), 2000);
  }

  // A line written and rolled back leaves no row; a committed one is found
  // at once, its texts in whatever case the search is typed, and is gone
  // with its deletion.
  void searchFollowsCommits() {
    TestFolder folder;
    TestDatabase t(folder.path());
    DataModule& db = t.db();
    const QList<DbValue> line = {QDate(2026, 3, 1), 1,         "Ґудзь Євгенія", "ZX-9 01",
                                 "Фара ліва",       "Audi A4", "Hella",         "Омега"};
    QString error;
    QVERIFY(!RunInTransaction(
        [&](DbQuery& q) {
          q.Exec(kInsertLine, line);
          throw DatabaseError("відкат");
        },
        &error));
    for (const char* text : {"ґудзь", "ZX-9", "фара", "audi", "HELLA"})
      QVERIFY2(Searched(text).isEmpty(), text);
    QVERIFY(RunInTransaction([&](DbQuery& q) { q.Exec(kInsertLine, line); }, &error));
    for (const char* text : {"ґудзь", "zx-9", "ФАРА", "audi", "hella", "ОМЕГА"})
      QCOMPARE(Searched(text).size(), 1);
    Execute(db, "update ZAKAZLIST set ZCODE = 'ZX-9 02', ZAUTO = 'Audi A6'");
    QCOMPARE(Searched("ZX-9 02").size(), 1);
    QCOMPARE(Searched("ZX-9 01").size(), 0);
    QCOMPARE(Searched("A4").size(), 0);
    Execute(db, "delete from ZAKAZLIST");
    QCOMPARE(Searched("ґудзь").size(), 0);
  }

  // An order save leaves its texts for later: until they are added, its lines
  // are found all the same, each once, also where a text of theirs is in the
  // index already. Another workstation adding the same texts at that moment
  // makes this one's catch-up give way, not the search fail.
  void savedTextsWaitForTheCatchUp() {
    TestFolder folder;
    TestDatabase t(folder.path());
    DataModule& db = t.db();
    GenerateShop(db, 300, 8, QDate(2026, 3, 1));
    Random r(8);
    orders::OrderData order = RandomOrder(r);
    order.rows.clear();
    for (int i = 1; i <= 3; ++i)
      order.rows << OrderRow{QString("NEW-%1").arg(i), "Фільтр новий", "Bosch", "Audi A4",
                             "1", "10", "15", "10,00", "15,00", "5,00", "Омега", ""};
    QString error;
    QVERIFY2(orders::SaveOrder(order, std::nullopt, &error), qPrintable(error));
    QCOMPARE(WaitingRanges(db), 1);
    QVERIFY(Rows(db.IBQuery1, "select 1 from ZAKAZTEXT where VAL = 'NEW-1'").isEmpty());
    for (const char* text : {"new-", "NEW-2", "Фільтр", "bosch", "Омега", "a"}) {
      const QList<JournalRow> every = EveryLine(text);
      QVERIFY2(!every.isEmpty(), text);
      QCOMPARE(Searched(text, false), every);
    }
    QCOMPARE(Searched("NEW-", false).size(), 3);

    // A second workstation is adding the texts and has not committed.
    DataModule other;
    OpenEmbedded(other.IBDatabase1, t.path());
    other.IBTransaction1.Start();
    other.IBTransaction1.SetHeld(true);
    other.IBQuery1.Exec("execute procedure ZAKAZTEXT_FOLD");
    QCOMPARE(Searched("NEW-"), EveryLine("NEW-"));
    QCOMPARE(Searched("bosch"), EveryLine("bosch"));
    QCOMPARE(WaitingRanges(db), 1);
    other.IBTransaction1.Rollback();
    other.IBTransaction1.SetHeld(false);
    other.IBDatabase1.Close();

    QCOMPARE(Searched("NEW-").size(), 3);
    QCOMPARE(WaitingRanges(db), 0);
    QCOMPARE(Rows(db.IBQuery1, "select count(*) from ZAKAZTEXT where VAL starting 'NEW-'"),
             (QList<QStringList>{{"3"}}));
    QCOMPARE(Searched("bosch"), EveryLine("bosch"));
  }

  // A database from before the index gets it from its one-time script, which
  // may run again; the trigger it makes keeps the index from then on.
  void upgradeScriptRunsTwice() {
    TestFolder folder;
    TestDatabase t(folder.path());
    DataModule& db = t.db();
    for (const char* sql : {"drop procedure ZAKAZLIST_SEARCH", "drop trigger ZAKAZLIST_TEXT",
                            "drop procedure ZAKAZTEXT_REBUILD", "drop procedure ZAKAZTEXT_ADDBATCH",
                            "drop procedure ZAKAZTEXT_FOLD", "drop table ZAKAZTEXT_PENDING",
                            "drop procedure ZAKAZTEXT_ADDRANGE", "drop procedure ZAKAZTEXT_ADD",
                            "drop table ZAKAZTEXT", "drop index ZAKAZLIST_ZCODE_H",
                            "drop index ZAKAZLIST_ZNAMES_H", "drop index ZAKAZLIST_ZAUTO_H",
                            "drop index ZAKAZLIST_ZBRAND_H", "drop index ZAKAZLIST_ZPOSTAVKA_H"})
      Execute(db, sql);
    Random r(9);
    QString error;
    QVERIFY(RunInTransaction(
        [&](DbQuery& q) {
          for (int i = 0; i < 300; ++i) q.Exec(kInsertLine, RandomLine(r));
        },
        &error));
    for (const char* script : {"SearchIndex.sql", "SearchPending.sql"})
      QVERIFY(QFile::copy(SourceFile(QString("db/") + script), folder.file(script)));
    for (int run = 0; run < 2; ++run) {
      QVERIFY(RunScriptFile("SearchIndex.sql"));
      QVERIFY(RunScriptFile("SearchPending.sql"));
      QVERIFY(CompareEveryText() > 0);
    }
    RandomWork(db, r, 60);
    QVERIFY(CompareEveryText() > 0);
  }
};

ORVELA_TEST_MAIN(TestSearchIndex)
#include "test_search_index.moc"
