// The template database: every upsert procedure puts each argument into its
// own column; existing IDs update in place; the one-time upgrade scripts.
#include <QFile>
#include <QTest>

#include "app/Archive.h"
#include "app/ColumnLimits.h"
#include "app/Connection.h"
#include "app/Database.h"
#include "app/Formats.h"
#include "app/Settings.h"
#include "app/Startup.h"
#include "tests/support/TestSupport.h"

namespace {

// Column kinds: t text, n number, i whole number, d date.
struct Table {
  const char* name;
  QList<std::pair<QString, char>> columns;
};

const QList<Table>& Tables() {
  static const QList<Table> tables = {
      {"ZAKAZLIST",
       {{"CLIENT", 't'},    {"OSOSTJANIE", 't'}, {"PREDOPLATA", 'n'}, {"DOLG", 'n'},
        {"EDOPLATI", 't'},  {"ZDATE", 'd'},      {"VDATA", 'd'},      {"ZSOSTJANIE", 't'},
        {"SKIDKA", 'n'},    {"NUMZAKAZ", 'i'},   {"ZCODE", 't'},      {"ZNAMES", 't'},
        {"ZBRAND", 't'},    {"ZAUTO", 't'},      {"COUNTS", 'n'},     {"ZAKCENA", 'n'},
        {"PRODCENA", 'n'},  {"ZSUMMA", 'n'},     {"PSUMMA", 'n'},     {"SUMPRIB", 'n'},
        {"ZPOSTAVKA", 't'}, {"PRIMECHANIE", 't'}}},
      {"CLIENTS",
       {{"CLIENT", 't'},
        {"FIRMA", 't'},
        {"DOLGNOST", 't'},
        {"ADRES", 't'},
        {"ZAUTO", 't'},
        {"VINCODE", 't'},
        {"MOBPHONE", 't'},
        {"RABPHONE", 't'},
        {"DOMPHONE", 't'},
        {"DCARDNUM", 't'},
        {"SITE", 't'},
        {"EMAIL", 't'},
        {"ICQSKYPE", 't'},
        {"SKIDKA", 'n'}}},
      {"CLIENTSAUTO",
       {{"CLIENT", 't'},
        {"ADRESS", 't'},
        {"MOBPHONE", 't'},
        {"MARKA", 't'},
        {"MODELAUTO", 't'},
        {"VINCODE", 't'},
        {"YEARAUTO", 't'},
        {"NUMAUTO", 't'},
        {"COLORAUTO", 't'},
        {"PROBEG", 't'},
        {"ENGINECODE", 't'},
        {"VENGINE", 't'},
        {"FUEL", 't'},
        {"PRIVOD", 't'},
        {"DOPINFO", 't'},
        {"PRIMECHANIE", 't'}}},
      {"POSTAVKA",
       {{"ZPOSTAVKA", 't'},
        {"ADRES", 't'},
        {"MOBPHONE", 't'},
        {"RABPHONE", 't'},
        {"FAKS", 't'},
        {"SITE", 't'},
        {"ICQSKYPE", 't'},
        {"EMAIL", 't'},
        {"SKIDKA", 'n'},
        {"REKVIZITS", 't'}}},
      {"REKVIZITI",
       {{"SHOP", 't'},
        {"ADRES", 't'},
        {"PHONE", 't'},
        {"EMAIL", 't'},
        {"SITE", 't'},
        {"ICQSKYPE", 't'}}},
      {"VALUTA", {{"VAL", 't'}, {"VNAMES", 't'}, {"COUNTRY", 't'}}},
      {"AUTOLIST", {{"NAMEAUTO", 't'}}},
      {"BRAND", {{"NAMEBRAND", 't'}}},
      {"NAMEZ", {{"ZNAMES", 't'}}},
      {"EDIZMLIST", {{"EDIZM", 't'}}},
      {"COMPLEKT",
       {{"MAUTO", 't'},
        {"GOSNOMER", 't'},
        {"VINCODE", 't'},
        {"ZNAME", 't'},
        {"ZBRAND", 't'},
        {"ZCODE", 't'}}},
      {"LISTRAHUNKI",
       {{"NUMRNK", 't'},
        {"DATERNK", 'd'},
        {"OTRIMUVACH", 't'},
        {"PLATNIK", 't'},
        {"ZPOSTAVKA", 't'},
        {"DATESPLATA", 'd'},
        {"LINENUM", 'i'},
        {"ZNAMES", 't'},
        {"ZCODE", 't'},
        {"ODVUM", 't'},
        {"ZCOUNT", 'n'},
        {"CENA", 'n'},
        {"SUMA", 'n'}}},
      {"LISTNAKLADNI",
       {{"NUMNKL", 't'},
        {"NKLDATE", 'd'},
        {"OTRIMUVACH", 't'},
        {"PLATNIK", 't'},
        {"ZPOSTAVKA", 't'},
        {"DOVSERIA", 't'},
        {"DOVNUMBER", 't'},
        {"DOVDATE", 'd'},
        {"UMOVISALES", 't'},
        {"LINENUM", 'i'},
        {"ZNAMES", 't'},
        {"ZCODE", 't'},
        {"ODVUM", 't'},
        {"ZCOUNT", 'n'},
        {"PRODCENA", 'n'},
        {"SUMA", 'n'}}},
      {"CHECKS",
       {{"NUMCHECK", 't'},
        {"DATECHECK", 'd'},
        {"PRODAVEC", 't'},
        {"ADRESS", 't'},
        {"PHONE", 't'},
        {"VIDPUSTIV", 't'},
        {"UMOVA1", 't'},
        {"UMOVA2", 't'},
        {"UMOVA3", 't'},
        {"UMOVA4", 't'},
        {"LINENUM", 'i'},
        {"ZNAMES", 't'},
        {"ZCODE", 't'},
        {"ODVUM", 't'},
        {"ZCOUNT", 'n'},
        {"CENA", 'n'},
        {"SUMA", 'n'}}},
  };
  return tables;
}

const Table& FindTable(const QString& name) {
  for (const Table& t : Tables())
    if (name == t.name) return t;
  qFatal("no table");
}

// Distinct values per argument, so a slip in the argument order shows.
QList<DbValue> Values(const Table& table, int seed) {
  QList<DbValue> values;
  for (int i = 0; i < table.columns.size(); ++i) {
    const int k = seed * 100 + i + 1;
    switch (table.columns[i].second) {
      case 't':
        values << QString("Значення %1 ї").arg(k);
        break;
      case 'n':
        values << k + 0.25;
        break;
      case 'i':
        values << QString::number(k);
        break;  // as text, the way receipts bind it
      case 'd':
        values << QDate(2020, 1, 1).addDays(k);
        break;
    }
  }
  return values;
}

QStringList Texts(const QList<DbValue>& values) {
  QStringList texts;
  for (const DbValue& v : values) {
    if (v.typeId() == QMetaType::Double)
      texts << GeneralNumberText(v.toDouble());
    else if (v.typeId() == QMetaType::QDate)
      texts << FormatDate(v.toDate());
    else
      texts << v.toString();
  }
  return texts;
}

QString Call(const Table& table, const QString& id) {
  return ProcedureCall(QString("PROC") + table.name, int(table.columns.size()), id);
}

QString SelectColumns(const Table& table) {
  QStringList names;
  for (const auto& c : table.columns) names << c.first;
  return QString("select ID, %1 from %2 order by ID").arg(names.join(','), table.name);
}

// Every user table's columns and every procedure's parameters with their
// types, and every index: what two databases must agree on.
QList<QStringList> Describe(DbQuery& q) {
  QList<QStringList> d = Rows(
      q,
      "select trim(rf.RDB$RELATION_NAME), trim(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE, "
      "f.RDB$CHARACTER_LENGTH, f.RDB$FIELD_PRECISION, f.RDB$FIELD_SCALE, f.RDB$FIELD_SUB_TYPE "
      "from RDB$RELATION_FIELDS rf join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
      "join RDB$RELATIONS r on r.RDB$RELATION_NAME = rf.RDB$RELATION_NAME "
      "where r.RDB$SYSTEM_FLAG = 0 order by 1, rf.RDB$FIELD_POSITION");
  d += Rows(q,
            "select trim(p.RDB$PROCEDURE_NAME), trim(p.RDB$PARAMETER_NAME), f.RDB$FIELD_TYPE, "
            "f.RDB$CHARACTER_LENGTH, f.RDB$FIELD_PRECISION, f.RDB$FIELD_SCALE "
            "from RDB$PROCEDURE_PARAMETERS p join RDB$FIELDS f on f.RDB$FIELD_NAME = "
            "p.RDB$FIELD_SOURCE where coalesce(p.RDB$SYSTEM_FLAG, 0) = 0 "
            "order by 1, p.RDB$PARAMETER_TYPE, p.RDB$PARAMETER_NUMBER");
  d += Rows(q,
            "select trim(RDB$INDEX_NAME), trim(RDB$RELATION_NAME) from RDB$INDICES "
            "where coalesce(RDB$SYSTEM_FLAG, 0) = 0 and RDB$INDEX_NAME not starting with 'RDB$' "
            "order by 1");
  return d;
}

QString ReadSource(const QString& relative) {
  QFile f(SourceFile(relative));
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

const char* const kScripts[] = {"ClientsAuto.sql",   "Complekt.sql",     "ColumnTypes.sql",
                                "CurrencyIndex.sql", "JournalHeads.sql", "OrderNumbers.sql",
                                "HeadsBatch.sql",    "SearchIndex.sql",  "SearchPending.sql",
                                "SalesTotals.sql",   "PriceLists.sql"};

void CopyScripts(const TestFolder& folder) {
  for (const char* s : kScripts) {
    QFile::remove(folder.file(s));
    QVERIFY(QFile::copy(SourceFile(QString("db/") + s), folder.file(s)));
  }
}

}  // namespace

class SchemaTest : public QObject {
  Q_OBJECT
 private slots:
  void insertPutsEachArgumentInItsColumn_data() {
    QTest::addColumn<QString>("table");
    for (const Table& t : Tables()) QTest::newRow(t.name) << QString(t.name);
  }
  void insertPutsEachArgumentInItsColumn() {
    QFETCH(QString, table);
    const Table& t = FindTable(table);
    TestFolder folder;
    TestDatabase db(folder.path());
    Execute(db.db(), Call(t, "-1"), Values(t, 1));
    Execute(db.db(), Call(t, "-1"), Values(t, 2));
    const QList<QStringList> rows = Rows(db.db().IBQuery1, SelectColumns(t));
    QCOMPARE(rows.size(), 2);
    QVERIFY(rows[0][0] != rows[1][0]);
    QCOMPARE(rows[0].mid(1), Texts(Values(t, 1)));
    QCOMPARE(rows[1].mid(1), Texts(Values(t, 2)));
    // "select *" starts with the ID, then the columns in their order.
    DbQuery& q = db.db().IBQuery1;
    q.Select(QString("select * from %1").arg(t.name));
    QCOMPARE(q.FieldName(0), QString("ID"));
    for (int i = 0; i < t.columns.size(); ++i) QCOMPARE(q.FieldName(i + 1), t.columns[i].first);
    q.Close();
  }

  void existingIdUpdatesInPlace_data() {
    QTest::addColumn<QString>("table");
    QTest::newRow("CLIENTS") << "CLIENTS";
    QTest::newRow("CLIENTSAUTO") << "CLIENTSAUTO";
    QTest::newRow("POSTAVKA") << "POSTAVKA";
  }
  void existingIdUpdatesInPlace() {
    QFETCH(QString, table);
    const Table& t = FindTable(table);
    TestFolder folder;
    TestDatabase db(folder.path());
    Execute(db.db(), Call(t, "-1"), Values(t, 1));
    Execute(db.db(), Call(t, "-1"), Values(t, 2));
    const QList<QStringList> before = Rows(db.db().IBQuery1, SelectColumns(t));
    const QString id = before[1][0];
    Execute(db.db(), Call(t, id), Values(t, 3));
    const QList<QStringList> after = Rows(db.db().IBQuery1, SelectColumns(t));
    QCOMPARE(after.size(), 2);
    QCOMPARE(after[0], before[0]);
    QCOMPARE(after[1][0], id);
    QCOMPARE(after[1].mid(1), Texts(Values(t, 3)));
  }

  void upgradeScripts_data() {
    QTest::addColumn<bool>("oldShaped");
    QTest::newRow("database without the two tables") << true;
    QTest::newRow("current database") << false;
  }
  void upgradeScripts() {
    QFETCH(bool, oldShaped);
    TestFolder folder;
    TestDatabase db(folder.path());
    for (const char* s : {"ClientsAuto.sql", "Complekt.sql"})
      QVERIFY(QFile::copy(SourceFile(QString("db/") + s), folder.file(s)));
    const Table& cars = FindTable("CLIENTSAUTO");
    const Table& kits = FindTable("COMPLEKT");
    if (oldShaped) {
      for (const char* sql : {"drop procedure PROCCLIENTSAUTO", "drop table CLIENTSAUTO",
                              "drop procedure PROCCOMPLEKT", "drop table COMPLEKT"})
        Execute(db.db(), sql);
    } else {
      Execute(db.db(), Call(cars, "-1"), Values(cars, 1));
      Execute(db.db(), Call(kits, "-1"), Values(kits, 1));
    }
    QVERIFY(RunScriptFile("ClientsAuto.sql"));
    QVERIFY(RunScriptFile("Complekt.sql"));
    // Run again: nothing to do, nothing fails.
    QVERIFY(RunScriptFile("ClientsAuto.sql"));
    QVERIFY(RunScriptFile("Complekt.sql"));

    Execute(db.db(), Call(cars, "-1"), Values(cars, 2));
    Execute(db.db(), Call(kits, "-1"), Values(kits, 2));
    const QList<QStringList> carRows = Rows(db.db().IBQuery1, SelectColumns(cars));
    const QList<QStringList> kitRows = Rows(db.db().IBQuery1, SelectColumns(kits));
    QCOMPARE(carRows.size(), oldShaped ? 1 : 2);
    QCOMPARE(carRows.last().mid(1), Texts(Values(cars, 2)));
    QCOMPARE(kitRows.last().mid(1), Texts(Values(kits, 2)));
    if (!oldShaped) QCOMPARE(carRows.first().mid(1), Texts(Values(cars, 1)));
    // The kit lookups' index is there either way.
    QCOMPARE(Rows(db.db().IBQuery1,
                  "select count(*) from RDB$INDICES where RDB$RELATION_NAME = 'COMPLEKT' and "
                  "RDB$EXPRESSION_SOURCE is not null"),
             (QList<QStringList>{{"2"}}));
  }

  // A database made before this version's column types and the statistics'
  // index gets them from ColumnTypes.sql and CurrencyIndex.sql: afterwards it is described exactly
  // like the template, keeps its rows, and the script can run again.
  void columnTypesUpgrade_data() {
    QTest::addColumn<bool>("older");
    QTest::newRow("database made from the older schema") << true;
    QTest::newRow("current database") << false;
  }
  void columnTypesUpgrade() {
    QFETCH(bool, older);
    TestFolder folder;
    QList<QStringList> expected;
    {
      TestDatabase fresh(folder.path(), "fresh.fdb");
      expected = Describe(fresh.db().IBQuery1);
    }
    DataModule db;
    SetDataModule(&db);
    const QString file = folder.file("bd.fdb");
    db.IBDatabase1.SetDatabaseName(file);
    db.IBDatabase1.SetLogin("SYSDBA", QString());
    if (older) {
      db.IBDatabase1.CreateDatabase();
      db.IBScript1.Run(ReadSource("tests/app/schema_before_column_types.sql"));
      QVERIFY(Describe(db.IBQuery1) != expected);
    } else {
      DecompressFile(TemplateArchive(), file);
      db.IBDatabase1.Open();
    }
    // Rows stored before the upgrade.
    const Table& lines = FindTable("ZAKAZLIST");
    const Table& cars = FindTable("AUTOLIST");
    Execute(db, Call(lines, "-1"), Values(lines, 1));
    Execute(db, Call(cars, "-1"), Values(cars, 1));
    const QList<QStringList> before = Rows(db.IBQuery1, SelectColumns(lines));

    // The order heads' and order numbers' scripts follow, as at start-up.
    CopyScripts(folder);
    for (int run = 0; run < 2; ++run) {
      QVERIFY(RunScriptFile("ColumnTypes.sql"));
      QVERIFY(RunScriptFile("CurrencyIndex.sql"));
      QVERIFY(RunScriptFile("JournalHeads.sql"));
      QVERIFY(RunScriptFile("OrderNumbers.sql"));
      QVERIFY(RunScriptFile("HeadsBatch.sql"));
      QVERIFY(RunScriptFile("SearchIndex.sql"));
      QVERIFY(RunScriptFile("SearchPending.sql"));
      QVERIFY(RunScriptFile("SalesTotals.sql"));
      QVERIFY(RunScriptFile("PriceLists.sql"));
      QCOMPARE(Describe(db.IBQuery1), expected);
    }
    QCOMPARE(Rows(db.IBQuery1, SelectColumns(lines)), before);

    // What did not fit before fits now.
    QList<DbValue> line = Values(lines, 2);
    line[13] = QString(2662, u'ж');  // ZAUTO
    line[15] = 10.3333;              // ZAKCENA
    Execute(db, Call(lines, "-1"), line);
    Execute(db, Call(cars, "-1"), {QString(2662, u'ж')});
    QCOMPARE(Rows(db.IBQuery1, "select ZAUTO, ZAKCENA from ZAKAZLIST order by ID").last(),
             (QStringList{QString(2662, u'ж'), "10,3333"}));
    QCOMPARE(Rows(db.IBQuery1, "select count(*) from AUTOLIST where upper(NAMEAUTO) = :P",
                  {QString(2662, u'Ж')}),
             (QList<QStringList>{{"1"}}));
    db.IBDatabase1.Close();
    SetDataModule(nullptr);
  }

  // A one-time script is marked done only after it ran through.
  void oneTimeScriptsMarkedOnlyWhenRun() {
    TestFolder folder;
    CopyScripts(folder);
    {
      // No database open: nothing runs, nothing is marked.
      DataModule closed;
      SetDataModule(&closed);
      startup::RunOneTimeScripts();
      for (const char* s : {"ClientsAuto", "Complekt", "ColumnTypes", "CurrencyIndex",
                            "JournalHeads", "OrderNumbers", "HeadsBatch", "SearchIndex",
                            "SearchPending", "SalesTotals", "PriceLists"})
        QCOMPARE(ReadSetting(s), QString());
      SetDataModule(nullptr);
    }
    TestDatabase t(folder.path());
    // A missing file leaves its key empty, so that it runs once it is there.
    QVERIFY(QFile::remove(folder.file("ColumnTypes.sql")));
    startup::RunOneTimeScripts();
    QCOMPARE(ReadSetting("ClientsAuto"), QString("1"));
    QCOMPARE(ReadSetting("Complekt"), QString("1"));
    QCOMPARE(ReadSetting("ColumnTypes"), QString());
    CopyScripts(folder);
    startup::RunOneTimeScripts();
    QCOMPARE(ReadSetting("ColumnTypes"), QString("1"));

    // A script that fails with its work missing stays to be run; a done one is
    // not run again.
    Execute(t.db(), "drop procedure PROCCOMPLEKT");
    WriteSetting("Complekt", "");
    QFile bad(folder.file("Complekt.sql"));
    QVERIFY(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
    bad.write("insert into NO_SUCH_TABLE values (1);\n");
    bad.close();
    QFile again(folder.file("ClientsAuto.sql"));
    QVERIFY(again.open(QIODevice::WriteOnly | QIODevice::Truncate));
    again.write("insert into NO_SUCH_TABLE values (1);\n");
    again.close();
    startup::RunOneTimeScripts();
    QCOMPARE(ReadSetting("Complekt"), QString());
    QCOMPARE(ReadSetting("ClientsAuto"), QString("1"));
  }

  // Two workstations starting at once run the same one-time scripts, and the
  // one that comes second fails on the objects the other holds. A script that
  // failed while its work is there all the same is marked; one whose work is
  // missing stays to be run. The failure comes from a script file that fails,
  // or from a second attachment that holds the objects the script replaces.
  void failedScriptMarkedWhenItsWorkIsThere_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("holder");
    QTest::addColumn<QString>("undo");
    QTest::addColumn<bool>("marked");
    const QString narrowCars =
        "create or alter procedure PROCAUTOLIST (ID integer, P_NAMEAUTO varchar(1000)) as begin "
        "end";
    QTest::newRow("column types there, script fails") << "ColumnTypes" << false << "" << true;
    QTest::newRow("column types there, objects held") << "ColumnTypes" << true << "" << true;
    QTest::newRow("a procedure of the old types") << "ColumnTypes" << false << narrowCars << false;
    QTest::newRow("heads batch there, script fails") << "HeadsBatch" << false << "" << true;
    QTest::newRow("heads batch there, objects held") << "HeadsBatch" << true << "" << true;
    QTest::newRow("no batch procedure")
        << "HeadsBatch" << false << "drop procedure ZAKAZHEAD_ADDBATCH" << false;
    QTest::newRow("line by line trigger")
        << "HeadsBatch" << false
        << "create or alter trigger ZAKAZLIST_HEADS for ZAKAZLIST "
           "active after insert position 0 as begin end"
        << false;
    QTest::newRow("older batch procedure, objects held")
        << "HeadsBatch" << true << "create or alter procedure ZAKAZHEAD_ADDBATCH as begin end"
        << false;
    QTest::newRow("search catch-up there, script fails") << "SearchPending" << false << "" << true;
    QTest::newRow("a search blind to waiting texts")
        << "SearchPending" << false
        << "create or alter procedure ZAKAZLIST_SEARCH (T varchar(8191)) returns (ID integer) "
           "as begin end"
        << false;
    QTest::newRow("price lists there, script fails") << "PriceLists" << false << "" << true;
    QTest::newRow("no name words' index")
        << "PriceLists" << false << "drop index PRICE_WORDS_WORD" << false;
  }
  void failedScriptMarkedWhenItsWorkIsThere() {
    QFETCH(QString, key);
    QFETCH(bool, holder);
    QFETCH(QString, undo);
    TestFolder folder;
    CopyScripts(folder);
    TestDatabase t(folder.path());
    if (!undo.isEmpty()) Execute(t.db(), undo);
    for (const QString& other : startup::OneTimeScripts())
      if (other != key) WriteSetting(other, "1");
    DataModule other;
    if (holder) {
      // The other workstation's order save, not yet committed: its transaction
      // has written a line through the procedure and the trigger, and added
      // it to the heads.
      OpenEmbedded(other.IBDatabase1, t.path());
      other.IBTransaction1.Start();
      other.IBTransaction1.SetHeld(true);
      DbQuery& q = other.IBQuery1;
      q.Select(
          "select rdb$set_context('USER_TRANSACTION', 'ORVELA_HEADS_BATCH', 1) from "
          "rdb$database");
      q.Close();
      q.Exec(Call(FindTable("ZAKAZLIST"), "-1"), Values(FindTable("ZAKAZLIST"), 1));
      q.Exec("execute procedure ZAKAZHEAD_ADDBATCH");
    } else {
      QFile bad(folder.file(key + ".sql"));
      QVERIFY(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
      bad.write("insert into NO_SUCH_TABLE values (1);\n");
    }
    QVERIFY(!RunScriptFile(key + ".sql"));  // the failure the start meets
    startup::RunOneTimeScripts();
    QFETCH(bool, marked);
    QCOMPARE(ReadSetting(key), marked ? QString("1") : QString());
    if (holder) {
      other.IBTransaction1.SetHeld(false);
      other.IBTransaction1.Rollback();
      other.IBDatabase1.Close();
    }
  }

  // The order numbers' script gives a database without them the heads' index
  // by number and the one row that order saves take turns on; run again it
  // keeps them as they are.
  void orderNumbersScriptRunsTwice() {
    TestFolder folder;
    TestDatabase t(folder.path());
    DataModule& db = t.db();
    Execute(db, "drop index ZAKAZHEAD_NUMZAKAZ");
    Execute(db, "drop table ORDERSAVELOCK");
    const Table& lines = FindTable("ZAKAZLIST");
    Execute(db, Call(lines, "-1"), Values(lines, 1));
    QVERIFY(QFile::copy(SourceFile("db/OrderNumbers.sql"), folder.file("OrderNumbers.sql")));
    for (int run = 0; run < 2; ++run) {
      QVERIFY(RunScriptFile("OrderNumbers.sql"));
      QCOMPARE(Rows(db.IBQuery1,
                    "select trim(RDB$RELATION_NAME), RDB$INDEX_TYPE, RDB$UNIQUE_FLAG from "
                    "RDB$INDICES where RDB$INDEX_NAME = 'ZAKAZHEAD_NUMZAKAZ'"),
               (QList<QStringList>{{"ZAKAZHEAD", "1", "0"}}));
      QCOMPARE(Rows(db.IBQuery1, "select ID from ORDERSAVELOCK"), (QList<QStringList>{{"1"}}));
      Execute(db, "update ORDERSAVELOCK set SAVES = SAVES + 5");
    }
    // The count of saves survives a second run.
    QCOMPARE(Rows(db.IBQuery1, "select SAVES from ORDERSAVELOCK"), (QList<QStringList>{{"10"}}));
    QCOMPARE(Rows(db.IBQuery1, "select count(*) from ZAKAZLIST"), (QList<QStringList>{{"1"}}));
  }

  // The heads' batch script gives a database whose trigger counts every line
  // by itself (as the heads' own script made it) the trigger that tallies a
  // save's lines and leaves a replaced order's deleted lines to the save, and
  // the procedure that adds the tallies; run again it changes nothing, and
  // lines written before it stay counted once.
  void headsBatchScriptRunsTwice() {
    TestFolder folder;
    TestDatabase t(folder.path());
    DataModule& db = t.db();
    Execute(db, "drop procedure ZAKAZHEAD_ADDBATCH");
    QVERIFY(QFile::copy(SourceFile("db/JournalHeads.sql"), folder.file("JournalHeads.sql")));
    QVERIFY(RunScriptFile("JournalHeads.sql"));
    const QString batchObjects =
        "select (select count(*) from RDB$TRIGGERS where RDB$TRIGGER_NAME = 'ZAKAZLIST_HEADS' "
        "and RDB$TRIGGER_SOURCE containing 'ORVELA_HEADS_BATCH' and RDB$TRIGGER_SOURCE "
        "containing 'ORVELA_HEADS_DROPPED'), (select count(*) from RDB$PROCEDURES where "
        "RDB$PROCEDURE_NAME = 'ZAKAZHEAD_ADDBATCH') from RDB$DATABASE";
    QCOMPARE(Rows(db.IBQuery1, batchObjects), (QList<QStringList>{{"0", "0"}}));
    const Table& lines = FindTable("ZAKAZLIST");
    Execute(db, Call(lines, "-1"), Values(lines, 1));
    QVERIFY(QFile::copy(SourceFile("db/HeadsBatch.sql"), folder.file("HeadsBatch.sql")));
    for (int run = 0; run < 2; ++run) {
      QVERIFY(RunScriptFile("HeadsBatch.sql"));
      QCOMPARE(Rows(db.IBQuery1, batchObjects), (QList<QStringList>{{"1", "1"}}));
      QCOMPARE(Rows(db.IBQuery1, "select sum(LINES) from ZAKAZHEAD"), (QList<QStringList>{{"1"}}));
    }
    // A marked line is counted when the procedure runs, in the same transaction.
    QString error;
    QVERIFY2(RunInTransaction(
                 [&](DbQuery& q) {
                   q.Select(
                       "select rdb$set_context('USER_TRANSACTION', 'ORVELA_HEADS_BATCH', 1) "
                       "from rdb$database");
                   q.Close();
                   q.Exec(Call(lines, "-1"), Values(lines, 1));
                   q.Select("select sum(LINES) from ZAKAZHEAD");
                   QCOMPARE(q.FieldText(0), QString("1"));
                   q.Close();
                   q.Exec("execute procedure ZAKAZHEAD_ADDBATCH");
                 },
                 &error),
             qPrintable(error));
    QCOMPARE(Rows(db.IBQuery1, "select sum(LINES), count(*) from ZAKAZHEAD"),
             (QList<QStringList>{{"2", "1"}}));
    QCOMPARE(Rows(db.IBQuery1, "select sum(LINES), count(*) from ZAKAZHEADAUTO"),
             (QList<QStringList>{{"2", "1"}}));
  }

  // The widths the windows limit their fields to come from the database itself.
  void textColumnLengths() {
    TestFolder folder;
    TestDatabase db(folder.path());
    const QHash<QString, int> lengths = TextColumnLengths(db.db().IBQuery1, "zakazlist");
    QCOMPARE(lengths.value("CLIENT"), 250);
    QCOMPARE(lengths.value("ZCODE"), 100);
    QVERIFY(!lengths.contains("ZDATE"));
    QVERIFY(!lengths.contains("NUMZAKAZ"));
    QVERIFY(TextColumnLengths(db.db().IBQuery1, "NO_SUCH_TABLE").isEmpty());
  }
};

ORVELA_TEST_MAIN(SchemaTest)
#include "test_schema.moc"
