// The shared database objects over a real embedded database: parameters,
// column texts, Cyrillic matching, transactions, connecting and scripts.
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include "app/Archive.h"
#include "app/Database.h"
#include "app/Seams.h"
#include "app/Settings.h"
#include "tests/support/TestSupport.h"

namespace {

const QString kOrderLine = ProcedureCall("PROCZAKAZLIST", 22);

QList<DbValue> OrderLine(const QString& client, const QString& code, const QString& name,
                         const QString& car, const QString& brand, const QString& supplier,
                         double sale = 150) {
  return {client,
          "Борг",
          12.5,
          0.0,
          "Грн.",
          QDate(2026, 3, 7),
          QDate(2026, 3, 9),
          "Прийняте",
          5.0,
          1.0,
          code,
          name,
          brand,
          car,
          2.0,
          100.0,
          sale,
          200.0,
          sale * 2,
          sale * 2 - 200,
          supplier,
          " "};
}

void WriteText(const QString& file, const QString& text) {
  QFile f(file);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(text.toUtf8());
}

}  // namespace

class DatabaseTest : public QObject {
  Q_OBJECT
 private slots:
  void oneParameterUsedSixTimes_data() {
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("foundCode");
    QTest::newRow("client") << "петренко"
                            << "A1";
    QTest::newRow("code") << "b2"
                          << "B2";
    QTest::newRow("name") << "ФІЛЬТР"
                          << "A1";
    QTest::newRow("car") << "октавія"
                         << "B2";
    QTest::newRow("brand") << "bosch"
                           << "A1";
    QTest::newRow("supplier") << "автотехнік"
                              << "B2";
  }
  void oneParameterUsedSixTimes() {
    QFETCH(QString, search);
    QFETCH(QString, foundCode);
    TestFolder folder;
    TestDatabase t(folder.path());
    Execute(t.db(), kOrderLine,
            OrderLine("Іван Петренко", "A1", "Фільтр масляний", "Ford Focus", "Bosch", "Омега"));
    Execute(t.db(), kOrderLine,
            OrderLine("Олена Коваль", "B2", "Свічка", "Škoda Октавія", "NGK", "Автотехнік"));
    const QString sql =
        "SELECT * FROM ZAKAZLIST where (CLIENT CONTAINING :Name_param1) or (ZCODE CONTAINING "
        ":Name_param1) or (ZNAMES CONTAINING :Name_param1) or (ZAUTO CONTAINING :Name_param1) or "
        "(ZBRAND CONTAINING :Name_param1) or (ZPOSTAVKA CONTAINING :Name_param1) order by ZDATE";
    DbQuery& q = t.db().IBQuery1;
    q.SetSql(sql);
    QCOMPARE(q.ParamCount(), 1);
    q.SetParam("Name_param1", search);
    q.Open();
    QVERIFY(!q.Eof());
    QCOMPARE(q.FieldText("ZCODE"), foundCode);
    q.Next();
    QVERIFY(q.Eof());
    q.Close();
  }

  void bindingByPositionFollowsFirstUse() {
    TestFolder folder;
    TestDatabase t(folder.path());
    DbQuery& q = t.db().IBQuery1;
    q.SetSql(
        "select cast(:B as varchar(10)) || '-' || cast(:A as varchar(10)) || '-' || "
        "cast(:B as varchar(10)) as T from rdb$database");
    QCOMPARE(q.ParamCount(), 2);
    q.SetParam(0, "b");
    q.SetParam(1, "a");
    q.Open();
    QCOMPARE(q.FieldText("T"), QString("b-a-b"));
    q.Close();
    // Literals and comments are not parameters.
    q.SetSql("select ':x' as T from rdb$database -- :y\n /* :z */");
    QCOMPARE(q.ParamCount(), 0);
  }

  void columnTexts() {
    TestFolder folder;
    TestDatabase t(folder.path());
    QList<DbValue> line = OrderLine("Клієнт", "C", "Назва", "", "", "");
    line[6] = DbValue();  // no issue date
    line[2] = 150.0;      // prepayment
    line[14] = 1.5;       // quantity
    Execute(t.db(), kOrderLine, line);
    const QList<QStringList> rows =
        Rows(t.db().IBQuery1,
             "select PREDOPLATA, COUNTS, ZDATE, VDATA, NUMZAKAZ, PRODCENA, CLIENT, ZBRAND, "
             "sum(PSUMMA) over () as TOTAL, cast(1234567.125 as double precision) as D "
             "from ZAKAZLIST");
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0], (QStringList{"150", "1,5", "07.03.2026", "", "1", "150", "Клієнт", "", "300",
                                   "1234567,125"}));
  }

  void boundTypes() {
    TestFolder folder;
    TestDatabase t(folder.path());
    // Text, double, date and NULL all reach the engine as such.
    const QList<QStringList> rows = Rows(
        t.db().IBQuery1,
        "select cast(:Name_param1 as date) as D1, cast(:Name_param2 as double precision) + 1 as N, "
        "cast(:Name_param3 as date) as D2, coalesce(cast(:Name_param4 as varchar(5)), 'null') "
        "as E from rdb$database",
        {"05.01.2026", 2.25, QDate(2024, 2, 29), DbValue()});
    QCOMPARE(rows[0], (QStringList{"05.01.2026", "3,25", "29.02.2024", "null"}));
  }

  void cyrillicFoldsLikeTheProgram() {
    TestFolder folder;
    TestDatabase t(folder.path());
    Execute(t.db(), "execute procedure PROCNAMEZ(-1,:Name_param1)", {"ґудзик їжак єнот іволга"});
    DbQuery& q = t.db().IBQuery1;
    QCOMPARE(Rows(q, "select ZNAMES from NAMEZ where upper(ZNAMES) = :Name_param1",
                  {QString("ґудзик їжак єнот іволга").toUpper()})
                 .size(),
             1);
    QCOMPARE(
        Rows(q, "select ZNAMES from NAMEZ where ZNAMES CONTAINING :Name_param1", {"ЇЖАК Є"}).size(),
        1);
    QCOMPARE(Rows(q,
                  "select ZNAMES from NAMEZ WHERE UPPER(ZNAMES) STARTING WITH :Name_param order "
                  "by UPPER(ZNAMES)",
                  {QString("ҐУДЗ")})
                 .size(),
             1);
  }

  void failedActionLeavesNothing() {
    TestFolder folder;
    TestDatabase t(folder.path());
    Execute(t.db(), "execute procedure PROCNAMEZ(-1,:Name_param1)", {"before"});
    QString error;
    const bool ok = RunInTransaction(
        [](DbQuery& q) {
          q.Exec("delete from NAMEZ");
          q.Exec("execute procedure PROCNAMEZ(-1,:Name_param1)", {"first"});
          // Inside the action its own writes are visible.
          q.Select("select count(*) as C from NAMEZ");
          QCOMPARE(q.FieldText("C"), QString("1"));
          q.Close();
          q.Exec("execute procedure PROCNAMEZ(-1,:Name_param1)", {QString(300, 'x')});  // too long
          q.Exec("execute procedure PROCNAMEZ(-1,:Name_param1)", {"never"});
        },
        &error);
    QVERIFY(!ok);
    QVERIFY2(error.contains("truncation"), qPrintable(error));
    QCOMPARE(Rows(t.db().IBQuery1, "select ZNAMES from NAMEZ"), (QList<QStringList>{{"before"}}));
    QVERIFY(!t.db().IBTransaction1.Active());

    QVERIFY(RunInTransaction(
        [](DbQuery& q) {
          q.Exec("execute procedure PROCNAMEZ(-1,:Name_param1)", {"a"});
          q.Exec("execute procedure PROCNAMEZ(-1,:Name_param1)", {"b"});
        },
        &error));
    QCOMPARE(Rows(t.db().IBQuery1, "select ZNAMES from NAMEZ order by ZNAMES"),
             (QList<QStringList>{{"a"}, {"b"}, {"before"}}));
  }

  void writesTheUsualWay() {
    TestFolder folder;
    TestDatabase t(folder.path());
    QVERIFY(ExecWrite("execute procedure PROCVALUTA(-1,:Name_param1,:Name_param2,:Name_param3)",
                      {"Грн.", "Гривня", "Україна"}));
    QVERIFY(!t.db().IBTransaction1.Active());
    QVERIFY(fake::TakeMessages().isEmpty());
    QVERIFY(!ExecWrite("delete from NO_SUCH_TABLE", {}, "Помилка видалення"));
    const auto shown = fake::TakeMessages();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].caption, QString("Помилка видалення"));
    QCOMPARE(shown[0].icon, MsgIcon::Error);
    QVERIFY2(shown[0].text.contains("NO_SUCH_TABLE"), qPrintable(shown[0].text));
    QCOMPARE(Rows(t.db().IBQuery1, "select VAL, VNAMES, COUNTRY from VALUTA"),
             (QList<QStringList>{{"Грн.", "Гривня", "Україна"}}));
  }

  void readsDoNotKeepATransactionOpen() {
    TestFolder folder;
    TestDatabase t(folder.path());
    DbQuery& q = t.db().IBQuery1;
    q.Select("select count(*) as C from CLIENTS");
    QVERIFY(t.db().IBTransaction1.Active());
    q.Close();
    QVERIFY(!t.db().IBTransaction1.Active());
  }

  void lockConflictFailsAtOnce() {
    TestFolder folder;
    TestDatabase t(folder.path());
    Execute(t.db(), "execute procedure PROCNAMEZ(-1,:Name_param1)", {"спільний"});
    DataModule other;
    other.IBDatabase1.SetDatabaseName(t.path());
    other.IBDatabase1.SetLogin("SYSDBA", "");
    other.IBDatabase1.Open();

    // The first link changes the row and keeps its transaction open.
    t.db().IBTransaction1.Start();
    t.db().IBTransaction1.SetHeld(true);
    t.db().IBQuery1.Exec("update NAMEZ set ZNAMES = 'перший'");

    QElapsedTimer timer;
    timer.start();
    QString error;
    const bool ok = [&] {
      try {
        other.IBQuery1.Exec("update NAMEZ set ZNAMES = 'другий'");
        other.IBTransaction1.Commit();
        return true;
      } catch (const DatabaseError& e) {
        error = e.text();
        other.IBTransaction1.Rollback();
        return false;
      }
    }();
    QVERIFY(!ok);
    QVERIFY2(error.contains("concurrent"), qPrintable(error));
    QVERIFY(timer.elapsed() < 5000);

    t.db().IBTransaction1.SetHeld(false);
    t.db().IBTransaction1.Commit();
    QCOMPARE(Rows(other.IBQuery1, "select ZNAMES from NAMEZ"), (QList<QStringList>{{"перший"}}));
    SetDataModule(&t.db());
  }

  void connectFromSettings() {
    TestFolder folder;
    DataModule db;
    SetDataModule(&db);
    AccessLevel = 0;
    QString error;

    // No Path: the engine's own text comes back and the link stays closed.
    QVERIFY(!ConnectDatabase(&error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!db.IBDatabase1.Connected());
    QCOMPARE(AccessLevel, 0);

    // A new embedded database is made from the working folder's backup.zip.
    QVERIFY(QFile::copy(TemplateArchive(), folder.file("backup.zip")));
    WriteSetting("Path", folder.file("bd.fdb"));
    QVERIFY2(ConnectDatabase(&error), qPrintable(error));
    QVERIFY(QFile::exists(folder.file("bd.fdb")));
    QVERIFY(db.IBTransaction1.Active());
    QCOMPARE(AccessLevel, 1);
    QCOMPARE(Rows(db.IBQuery1, "select count(*) from ZAKAZLIST"), (QList<QStringList>{{"0"}}));
    SetDataModule(nullptr);
  }

  void scriptRunner() {
    TestFolder folder;
    TestDatabase t(folder.path());
    QVERIFY(!RunScriptFile("missing.sql"));

    WriteText(folder.file("three.sql"),
              "-- two good statements, then a bad one\n"
              "create table T1 (A varchar(10));\n"
              "insert into T1 values ('x;y');\n"
              "insert into NO_TABLE values (1);\n"
              "insert into T1 values ('never');\n");
    QVERIFY(!RunScriptFile("three.sql"));
    QCOMPARE(Rows(t.db().IBQuery1, "select A from T1"), (QList<QStringList>{{"x;y"}}));

    WriteText(folder.file("proc.sql"),
              "/* a procedure needs another terminator */\n"
              "SET TERM ^ ;\n"
              "create procedure P2 (X integer) returns (Y integer) as\n"
              "begin\n  Y = X * 2;\n  suspend;\nend^\n"
              "SET TERM ; ^\n"
              "COMMIT;\n"
              "insert into T1 select cast(Y as varchar(10)) from P2(21);\n");
    QVERIFY(RunScriptFile("proc.sql"));
    QCOMPARE(Rows(t.db().IBQuery1, "select A from T1 order by A"),
             (QList<QStringList>{{"42"}, {"x;y"}}));
  }
};

ORVELA_TEST_MAIN(DatabaseTest)
#include "test_database.moc"
