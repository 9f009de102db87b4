// The shared database objects over a real embedded database: parameters,
// column texts, Cyrillic matching, transactions, connecting and scripts;
// numbers and texts of every length, and the errors the user can cause.
#include <firebird/Interface.h>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include "app/Archive.h"
#include "app/Connection.h"
#include "app/Database.h"
#include "app/Formats.h"
#include "app/Settings.h"
#include "tests/support/TestSupport.h"

namespace {

// The procedure call with 22 placeholders that every order-line insert here goes through, so
// OrderLine must return exactly 22 values in the procedure's argument order.
const QString kOrderLine = ProcedureCall("PROCZAKAZLIST", 22);

// Positions other tests overwrite: 2 prepayment, 3 debt, 6 the second date, 8 discount, 14
// quantity, 15 purchase price, 16 sale price, 18 sale sum, 19 profit, 21 the note. With the
// default sale of 150, the sum at 18 is 300 and the profit at 19 is 300 - 200 = 100.
QList<DbValue> OrderLine(const QString& client, const QString& code, const QString& name,
                         const QString& car, const QString& brand, const QString& supplier,
                         double sale = 150) {
  // Every line is dated 7 March 2026, which is why the month filters below use 1 to 31 March 2026
  // and the delete key uses that date. "Прийняте" and "Борг" are the values the month and delete
  // statements match on.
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

// The program's statements, as the journal, the lookup picker and the order
// editor send them.
const QString kSearchSql =
    "SELECT * FROM ZAKAZLIST where (CLIENT CONTAINING :Name_param1) or (ZCODE CONTAINING "
    ":Name_param1) or (ZNAMES CONTAINING :Name_param1) or (ZAUTO CONTAINING :Name_param1) or "
    "(ZBRAND CONTAINING :Name_param1) or (ZPOSTAVKA CONTAINING :Name_param1) order by ZDATE";
// Lines are grouped into orders with PSUMMA summed, so the filters sit in HAVING over grouped
// columns. ZAUTO is grouped only so it can be filtered. The six parameters are, in order: from
// date, to date, client, ZSOSTJANIE, OSOSTJANIE, ZAUTO.
const QString kMonthOneClientSql =
    "SELECT NUMZAKAZ,ZSOSTJANIE,EDOPLATI,DOLG,CLIENT,ZDATE,OSOSTJANIE,sum(PSUMMA) as PSUMMA "
    "FROM ZAKAZLIST group by NUMZAKAZ,ZSOSTJANIE,EDOPLATI,DOLG,CLIENT,ZDATE,OSOSTJANIE,ZAUTO "
    "having (:Name_param1<=ZDATE) and (ZDATE<=:Name_param2) and (CLIENT=:Name_param3) and "
    "(ZSOSTJANIE=:Name_param4) and (OSOSTJANIE=:Name_param5) and (ZAUTO=:Name_param6) \n"
    "order by OSOSTJANIE";
// Two parameters: OSOSTJANIE first, then the client.
const QString kClientDebtsSql =
    "SELECT NUMZAKAZ,ZSOSTJANIE,EDOPLATI,DOLG,CLIENT,ZDATE,OSOSTJANIE,sum(PSUMMA) as PSUMMA "
    "FROM ZAKAZLIST group by NUMZAKAZ,ZSOSTJANIE,EDOPLATI,DOLG,CLIENT,ZDATE,OSOSTJANIE "
    "having (OSOSTJANIE=:Name_param1) and (CLIENT=:Name_param2) order by ZDATE";
// The parameter is compared with UPPER(ZNAMES), so the caller must pass text already upper-cased;
// the tests pass "ФІЛЬ" and "ҐУДЗ".
const QString kPickNamesSql =
    "select ZNAMES from NAMEZ WHERE UPPER(ZNAMES) STARTING WITH :Name_param order by "
    "UPPER(ZNAMES)";
// As with the pick list, the value must arrive upper-cased to match.
const QString kClientDiscountSql =
    "SELECT CLIENT,SKIDKA FROM CLIENTS where upper(CLIENT)=:Param_name1";
// The caller upper-cases the car text itself, as carDescriptionFits does with
// description.toUpper().
const QString kCarInListSql = "SELECT NAMEAUTO FROM AUTOLIST WHERE upper(NAMEAUTO) = :Name_param1";
// The key has five parts, bound in this order: date, client, ZSOSTJANIE, OSOSTJANIE, order number.
const QString kDeleteOrderSql =
    "delete from ZAKAZLIST where (ZDATE=:Name_param1) and (CLIENT=:Name_param2) and "
    "(ZSOSTJANIE=:Name_param3) and (OSOSTJANIE=:Name_param4) and (NUMZAKAZ=:Name_param5)";

// The thirteen car columns of CLIENTSAUTO, in the order PROCCLIENTSAUTO takes them after its first
// three values. Their names are looked up in the schema to find each width.
const QList<QByteArray> kCarColumns = {
    "MARKA",      "MODELAUTO", "VINCODE", "YEARAUTO", "NUMAUTO", "COLORAUTO",  "PROBEG",
    "ENGINECODE", "VENGINE",   "FUEL",    "PRIVOD",   "DOPINFO", "PRIMECHANIE"};

// The plan the engine chooses for a statement in the driver's "?" form.
QString PlanOf(DataModule& db, const QString& sql) {
  using namespace Firebird;
  // The statement is prepared through the engine's own interface, never executed, so it bypasses
  // DbQuery's named-parameter handling. That is why callers must pass "?" placeholders.
  IMaster* master = fb_get_master_interface();
  ThrowStatusWrapper st(master->getStatus());
  // Preparing needs a transaction handle, so one is started here and committed once the statement
  // is freed.
  db.IBTransaction1.Start();
  // The argument 3 is the SQL dialect; the statement text is handed over as UTF-8.
  IStatement* stmt = db.IBDatabase1.Attachment()->prepare(&st, db.IBTransaction1.Handle(), 0,
                                                          sql.toUtf8().constData(), 3, 0);
  // simplified() folds the plan's line breaks and runs of spaces into single spaces, so callers
  // can match it with contains().
  const QString plan = QString::fromUtf8(stmt->getPlan(&st, false)).simplified();
  stmt->free(&st);
  st.dispose();
  db.IBTransaction1.Commit();
  return plan;
}

// What a call that must fail threw.
template <typename F>
QString ErrorOf(F&& f) {
  // Only OrvelaError is caught; any other exception type leaves the test.
  try {
    f();
  } catch (const OrvelaError& e) {
    return e.text();
  }
  // A call that succeeds yields this text, so a check on the expected message fails and prints it.
  return "no error";
}

void WriteText(const QString& file, const QString& text) {
  // WriteOnly truncates any existing file, so each call replaces the file's whole content.
  QFile f(file);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(text.toUtf8());
}

}  // namespace

// Every test makes its own TestFolder and TestDatabase, so no rows carry over from one test to the
// next.
class DatabaseTest : public QObject {
  Q_OBJECT
 private slots:
  // One search text per searched column. Each differs in case from the stored value, and the
  // second column names the single code that must be found.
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
  // Two lines are inserted, and each search must match exactly one of them. CONTAINING ignores
  // case, so "петренко" finds "Іван Петренко" and "b2" finds "B2".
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
    // The same name used six times counts as one parameter, and the single SetParam below fills
    // every use.
    QCOMPARE(q.ParamCount(), 1);
    q.SetParam("Name_param1", search);
    q.Open();
    QVERIFY(!q.Eof());
    QCOMPARE(q.FieldText("ZCODE"), foundCode);
    q.Next();
    QVERIFY(q.Eof());
    q.Close();
  }

  // What the user typed comes back as typed; sums are exact to the kopeck.
  void numbersComeBackAsTyped_data() {
    // Procedure, its argument count, the argument's position, and the table and column it lands
    // in. Then the text as typed and the text expected back.
    QTest::addColumn<QString>("procedure");
    QTest::addColumn<int>("arguments");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // Every order-line row calls the 22-argument procedure, so only position, column and texts
    // vary.
    auto order = [](const char* name, int index, const char* column, const char* typed,
                    const char* stored) {
      QTest::newRow(name) << "PROCZAKAZLIST" << 22 << index << "ZAKAZLIST" << column << typed
                          << stored;
    };
    order("prepayment", 2, "PREDOPLATA", "1234,5678", "1234,5678");
    order("discount", 8, "SKIDKA", "12,3456", "12,3456");
    order("quantity, 4 decimals", 14, "COUNTS", "1,2345", "1,2345");
    order("quantity, 3 decimals", 14, "COUNTS", "10,333", "10,333");
    order("purchase price", 15, "ZAKCENA", "10,333", "10,333");
    order("purchase price, smallest", 15, "ZAKCENA", "0,0001", "0,0001");
    order("sale price, large", 16, "PRODCENA", "123456789012,3456", "123456789012,3456");
    // Trailing zeros are dropped on the way back: "150,10" is read as "150,1".
    order("sale price, no trailing zeros", 16, "PRODCENA", "150,10", "150,1");
    order("debt", 3, "DOLG", "1234,56", "1234,56");
    // PSUMMA keeps two decimals and rounds halves up, so 1,005 comes back as 1,01. Likewise 30,999
    // in SUMPRIB becomes 31,00, shown as "31".
    order("sale sum, half a kopeck up", 18, "PSUMMA", "1,005", "1,01");
    order("profit, to the kopeck", 19, "SUMPRIB", "30,999", "31");
    QTest::newRow("client discount") << "PROCCLIENTS" << 14 << 13 << "CLIENTS"
                                     << "SKIDKA"
                                     << "7,125"
                                     << "7,125";
    QTest::newRow("supplier discount") << "PROCPOSTAVKA" << 10 << 8 << "POSTAVKA"
                                       << "SKIDKA"
                                       << "2,5"
                                       << "2,5";
    QTest::newRow("invoice quantity") << "PROCLISTRAHUNKI" << 13 << 10 << "LISTRAHUNKI"
                                      << "ZCOUNT"
                                      << "1,2345"
                                      << "1,2345";
    QTest::newRow("invoice price") << "PROCLISTRAHUNKI" << 13 << 11 << "LISTRAHUNKI"
                                   << "CENA"
                                   << "10,333"
                                   << "10,333";
    QTest::newRow("delivery-note price") << "PROCLISTNAKLADNI" << 16 << 14 << "LISTNAKLADNI"
                                         << "PRODCENA"
                                         << "0,0625"
                                         << "0,0625";
    QTest::newRow("receipt quantity") << "PROCCHECKS" << 17 << 14 << "CHECKS"
                                      << "ZCOUNT"
                                      << "2,125"
                                      << "2,125";
    // SUMA also keeps two decimals: 10,333 is stored as 10,33.
    QTest::newRow("receipt sum") << "PROCCHECKS" << 17 << 16 << "CHECKS"
                                 << "SUMA"
                                 << "10,333"
                                 << "10,33";
  }
  // All other arguments stay NULL, so the read-back row is the only one in the table. It is
  // checked both as text, with a comma decimal, and as a double equal to the parsed expected text.
  void numbersComeBackAsTyped() {
    QFETCH(QString, procedure);
    QFETCH(int, arguments);
    QFETCH(int, index);
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    TestFolder folder;
    TestDatabase t(folder.path());
    QList<DbValue> values(arguments);  // NULL but for the one number
    // Bound as the windows bind it: the typed text through ParseNumber.
    values[index] = ParseNumber(typed);
    Execute(t.db(), ProcedureCall(procedure, arguments), values);
    DbQuery& q = t.db().IBQuery1;
    q.Select(QString("select %1 from %2").arg(column, table));
    QCOMPARE(q.FieldText(0), stored);
    QCOMPARE(q.FieldValue(0).toDouble(), ParseNumber(stored));
    q.Close();
  }

  // A client's car composed from its thirteen columns at their full widths is
  // stored with the order line and in the car list, and filters the journal.
  void carDescriptionFits() {
    TestFolder folder;
    TestDatabase t(folder.path());
    const QHash<QString, int> widths = [&] {
      QHash<QString, int> w;
      DbQuery& q = t.db().IBQuery1;
      // RDB$FIELD_NAME is a padded fixed-width name, hence trim() before it is used as a hash key.
      q.Select(
          "select trim(rf.RDB$FIELD_NAME), f.RDB$CHARACTER_LENGTH from RDB$RELATION_FIELDS rf "
          "join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
          "where rf.RDB$RELATION_NAME = 'CLIENTSAUTO'");
      for (; !q.Eof(); q.Next()) w.insert(q.FieldText(0), q.FieldValue(1).toInt());
      q.Close();
      return w;
    }();
    QList<DbValue> car = {"Петро Ткач", "Київ", "+380"};
    QStringList parts;
    for (const QByteArray& c : kCarColumns) {
      // Each part fills its column's full width with one letter, starting at 'а' and advancing one
      // letter per column, so the parts stay distinguishable.
      const QString part = QString(widths.value(QString(c)), QChar(char16_t(u'а' + parts.size())));
      car << part;
      parts << part;
    }
    Execute(t.db(), ProcedureCall("PROCCLIENTSAUTO", 16), car);
    const QString description = parts.join(',');
    // Thirteen parts joined by twelve commas make 2662 characters, so the column widths add up to
    // 2650.
    QCOMPARE(description.size(), 2662);

    QList<DbValue> line = OrderLine("Петро Ткач", "A1", "Фільтр", description, "Bosch", "Омега");
    QString error;
    QVERIFY2(ExecWrite(kOrderLine, line, &error), qPrintable(error));
    // The same full description must also fit the car list.
    QVERIFY2(ExecWrite("execute procedure PROCAUTOLIST(-1,:Name_param1)", {description}, &error),
             qPrintable(error));

    // The whole description passed as the ZAUTO filter finds the one order it was written with.
    QCOMPARE(
        Rows(t.db().IBQuery1, kMonthOneClientSql,
             {QDate(2026, 3, 1), QDate(2026, 3, 31), "Петро Ткач", "Прийняте", "Борг", description})
            .size(),
        1);
    QCOMPARE(Rows(t.db().IBQuery1, "select ZAUTO from ZAKAZLIST"),
             (QList<QStringList>{{description}}));
    // Upper-cased, it still equals upper(NAMEAUTO) for the stored car.
    QCOMPARE(Rows(t.db().IBQuery1, kCarInListSql, {description.toUpper()}),
             (QList<QStringList>{{description}}));
  }

  // A text longer than the column it is compared with finds nothing, whatever
  // the statement; the rest of the statement still works.
  void searchesWithLongTexts_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QList<DbValue>>("values");
    QTest::addColumn<int>("found");
    // 251 characters, one more than the client limit reported in writeRefusesTooLongText.
    const QString longClient(251, u'П');
    QTest::newRow("search, 101 characters")
        << kSearchSql << QList<DbValue>{QString(101, u'Я')} << 0;
    // The setup stores 300 'ж' as the car, so a 300-character search text still matches that
    // column.
    QTest::newRow("search found in the widest column")
        << kSearchSql << QList<DbValue>{QString(300, u'ж')} << 1;
    // 8191 characters is still accepted and just finds nothing; one more is refused in
    // searchTooLongForAnyColumn.
    QTest::newRow("search, 8191 characters")
        << kSearchSql << QList<DbValue>{QString(8191, u'x')} << 0;
    QTest::newRow("month list, client filter typed long")
        << kMonthOneClientSql
        << QList<DbValue>{QDate(2026, 3, 1), QDate(2026, 3, 31), longClient, "Прийняте", "Борг",
                          QString()}
        << 0;
    QTest::newRow("month list, client found")
        << kMonthOneClientSql << QList<DbValue>{QDate(2026, 3, 1),
                                                QDate(2026, 3, 31),
                                                "Іван Петренко",
                                                "Прийняте",
                                                "Борг",
                                                QString(300, u'ж')}
        << 1;
    QTest::newRow("client debts") << kClientDebtsSql << QList<DbValue>{"Борг", longClient} << 0;
    QTest::newRow("pick list") << kPickNamesSql << QList<DbValue>{QString(251, u'Ф')} << 0;
    // "ФІЛЬ" is the upper-cased start of the name stored in the setup.
    QTest::newRow("pick list found") << kPickNamesSql << QList<DbValue>{QString("ФІЛЬ")} << 1;
    QTest::newRow("client discount") << kClientDiscountSql << QList<DbValue>{longClient} << 0;
    // One character longer than the 2662-character description of carDescriptionFits.
    QTest::newRow("car list") << kCarInListSql << QList<DbValue>{QString(2663, u'Ж')} << 0;
  }
  void searchesWithLongTexts() {
    QFETCH(QString, sql);
    QFETCH(QList<DbValue>, values);
    QFETCH(int, found);
    TestFolder folder;
    TestDatabase t(folder.path());
    // Setup shared by every row: one order whose car is 300 'ж', and one name in NAMEZ for the
    // pick list.
    Execute(
        t.db(), kOrderLine,
        OrderLine("Іван Петренко", "A1", "Фільтр масляний", QString(300, u'ж'), "Bosch", "Омега"));
    Execute(t.db(), "execute procedure PROCNAMEZ(-1,:Name_param1)", {"Фільтр масляний"});
    QCOMPARE(Rows(t.db().IBQuery1, sql, values).size(), found);
  }

  // A delete by a key longer than its column deletes nothing and fails nothing.
  void deleteWithLongKey() {
    TestFolder folder;
    TestDatabase t(folder.path());
    Execute(t.db(), kOrderLine, OrderLine("Іван Петренко", "A1", "Фільтр", "", "Bosch", "Омега"));
    QString error;
    // The client part of the key is 251 characters. The write must succeed, and the count below
    // shows the one line is still there.
    QVERIFY2(ExecWrite(kDeleteOrderSql,
                       {QDate(2026, 3, 7), QString(251, u'x'), "Прийняте", "Борг", 1}, &error),
             qPrintable(error));
    QCOMPARE(Rows(t.db().IBQuery1, "select count(*) from ZAKAZLIST"), (QList<QStringList>{{"1"}}));
  }

  // The journal's equality filters keep their indexes, also when a typed text
  // is longer than the column and its parameter is widened.
  void filtersKeepTheirIndexes() {
    TestFolder folder;
    TestDatabase t(folder.path());
    QString month = kMonthOneClientSql;
    // PlanOf passes the text straight to the engine, so the named parameters are turned into "?".
    month.replace(QRegularExpression(":Name_param\\d"), "?");
    const QString plan = PlanOf(t.db(), month);
    // Both the date and the client index must be used.
    QVERIFY2(plan.contains("INDEX (ZAKAZLIST_ZDATE, ZAKAZLIST_CLIENT)"), qPrintable(plan));
    QString wide = month;
    // A CAST of the client parameter to VARCHAR(8191) stands for a typed text wider than the
    // column. The plan must stay the same.
    wide.replace("(CLIENT=?)", "(CLIENT=CAST(? AS VARCHAR(8191)))");
    QCOMPARE(PlanOf(t.db(), wide), plan);
    QString debts = kClientDebtsSql;
    debts.replace(QRegularExpression(":Name_param\\d"), "?");
    // PlanOf is called a second time only to print the plan if the check fails.
    QVERIFY2(PlanOf(t.db(), debts).contains("INDEX (ZAKAZLIST_CLIENT)"),
             qPrintable(PlanOf(t.db(), debts)));
  }

  // A text that cannot be searched for at all is refused, not cut.
  void searchTooLongForAnyColumn_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("8192 characters") << QString(8192, u'x');
    // The euro sign takes 3 bytes in UTF-8, so 21846 of them make 65538 bytes.
    QTest::newRow("65538 bytes") << QString(21846, QChar(0x20AC));
  }
  void searchTooLongForAnyColumn() {
    QFETCH(QString, text);
    TestFolder folder;
    TestDatabase t(folder.path());
    Execute(t.db(), kOrderLine, OrderLine("Іван Петренко", "A1", "Фільтр", "", "Bosch", "Омега"));
    const QString error = ErrorOf([&] { Rows(t.db().IBQuery1, kSearchSql, {text}); });
    // Only the Ukrainian message's opening and one word are checked, so its remaining wording can
    // change.
    QVERIFY2(error.startsWith("Текст «") && error.contains("задовгий"), qPrintable(error));
  }

  // The windows limit their fields; a too-long text that still reaches a write
  // is refused, saying which limit it broke, with the engine's text below.
  void writeRefusesTooLongText_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QList<DbValue>>("values");
    QTest::addColumn<QString>("limits");
    // Fourteen single spaces, with the 251-character name at position 0 and the discount number at
    // position 13.
    QList<DbValue> client(14, QString(" "));
    client[0] = QString(251, u'К');
    client[13] = 5.0;
    QTest::newRow("client") << ProcedureCall("PROCCLIENTS", 14) << client
                            << "не більше 250 символів, а в ньому 251";
    QTest::newRow("goods code") << kOrderLine
                                << OrderLine("Клієнт", QString(101, u'7'), "Назва", "", "", "")
                                << "не більше 100 символів, а в ньому 101";
    QTest::newRow("currency") << ProcedureCall("PROCVALUTA", 3)
                              << QList<DbValue>{QString(31, u'г'), "Гривня", "Україна"}
                              << "не більше 30 символів, а в ньому 31";
  }
  void writeRefusesTooLongText() {
    QFETCH(QString, sql);
    QFETCH(QList<DbValue>, values);
    QFETCH(QString, limits);
    TestFolder folder;
    TestDatabase t(folder.path());
    QString error;
    QVERIFY(!ExecWrite(sql, values, &error));
    // The first line is the program's message, naming the limit and the actual length. The
    // engine's text follows on later lines.
    const QStringList lines = error.split('\n');
    QVERIFY2(lines[0].startsWith("Текст «") && lines[0].contains("задовгий") &&
                 lines[0].contains(limits),
             qPrintable(error));
    QVERIFY2(error.contains("string right truncation"), qPrintable(error));
    // Both tables stay empty, so the failed write stored nothing, not even a cut value.
    QCOMPARE(Rows(t.db().IBQuery1, "select count(*) from ZAKAZLIST"), (QList<QStringList>{{"0"}}));
    QCOMPARE(Rows(t.db().IBQuery1, "select count(*) from CLIENTS"), (QList<QStringList>{{"0"}}));
  }

  // A text of 65,536 bytes or more is never stored cut short; a long one that
  // fits is stored whole.
  void longTextsAreStoredWholeOrNotAtAll() {
    TestFolder folder;
    TestDatabase t(folder.path());
    QList<DbValue> line = OrderLine("Клієнт", "C", "Назва", "", "", "");
    // Position 21 is the note column, PRIMECHANIE. 65538 bytes are refused, and the message
    // reports that byte count.
    line[21] = QString(21846, QChar(0x20AC));
    QString error;
    QVERIFY(!ExecWrite(kOrderLine, line, &error));
    QVERIFY2(error.contains("задовгий") && error.contains("65538"), qPrintable(error));
    QCOMPARE(Rows(t.db().IBQuery1, "select count(*) from ZAKAZLIST"), (QList<QStringList>{{"0"}}));

    // 1000 euro signs, 3000 bytes, must come back whole.
    line[21] = QString(1000, QChar(0x20AC));
    QVERIFY2(ExecWrite(kOrderLine, line, &error), qPrintable(error));
    QCOMPARE(Rows(t.db().IBQuery1, "select PRIMECHANIE from ZAKAZLIST"),
             (QList<QStringList>{{QString(1000, QChar(0x20AC))}}));
  }

  // Errors the user can cause say in Ukrainian what happened; the engine's
  // text follows for whoever looks after the database.
  void openErrorsSpeakUkrainian_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("says");
    QTest::addColumn<QString>("engine");
    // kind selects the case, says is the text the Ukrainian first line must contain, and engine is
    // what the engine's text below it must contain.
    QTest::newRow("missing file") << "missing file"
                                  << "не знайдено"
                                  << "No such file or directory";
    QTest::newRow("missing folder") << "missing folder"
                                    << "не знайдено"
                                    << "No such file or directory";
    QTest::newRow("not a database") << "not a database"
                                    << "не є базою даних"
                                    << "is not a valid database";
    QTest::newRow("empty file") << "empty file"
                                << "не є базою даних"
                                << "I/O error during \"read\"";
    QTest::newRow("a folder") << "a folder"
                              << "це папка"
                              << "Is a directory";
    QTest::newRow("no server") << "no server"
                               << "недоступний"
                               << "Unable to complete network request";
  }
  void openErrorsSpeakUkrainian() {
    QFETCH(QString, kind);
    QFETCH(QString, says);
    QFETCH(QString, engine);
    TestFolder folder;
    // Only the "not a database" and "empty file" cases create this file. The others leave it
    // absent or replace the name.
    QString name = folder.file("bd.fdb");
    if (kind == "missing folder") name = folder.file("nowhere/bd.fdb");
    if (kind == "not a database") {
      QFile f(name);
      QVERIFY(f.open(QIODevice::WriteOnly));
      // 40000 bytes that are not a database file.
      f.write(QByteArray(40000, 'x'));
    }
    // A zero-length file: the engine fails reading it, yet the message calls it not a database.
    if (kind == "empty file") QFile(name).open(QIODevice::WriteOnly);
    if (kind == "a folder") name = folder.path();
    // Nothing listens on this port of the machine.
    if (kind == "no server") name = "localhost/3059:" + name;
    DataModule db;
    db.IBDatabase1.SetDatabaseName(name);
    db.IBDatabase1.SetLogin("SYSDBA", "x");
    const QString error = ErrorOf([&] { db.IBDatabase1.Open(); });
    const QStringList lines = error.split('\n');
    // At least two lines: the user's message first, then the engine's.
    QVERIFY2(lines.size() >= 2, qPrintable(error));
    QVERIFY2(lines[0].contains(says), qPrintable(error));
    QVERIFY2(lines.mid(1).join('\n').contains(engine), qPrintable(error));
  }

  void bindingByPositionFollowsFirstUse() {
    TestFolder folder;
    TestDatabase t(folder.path());
    DbQuery& q = t.db().IBQuery1;
    // Parameters are numbered by first appearance: :B comes first and takes position 0, and its
    // second use shares that slot. So "b" and "a" give "b-a-b".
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
    // Numbers come back with a comma decimal and no trailing zeros, dates as dd.MM.yyyy, and a
    // NULL date as an empty string. The window total is 2 × 150 = 300, and the double prints as
    // 1234567,125 without an exponent.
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
    // The expected upper case comes from QString::toUpper. The engine's upper() must fold ґ, ї, є
    // and і the same way.
    QCOMPARE(Rows(q, "select ZNAMES from NAMEZ where upper(ZNAMES) = :Name_param1",
                  {QString("ґудзик їжак єнот іволга").toUpper()})
                 .size(),
             1);
    // CONTAINING ignores case across word boundaries inside the stored text.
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
    // The whole lambda runs in one transaction. The 300-character insert throws, so "never" is not
    // reached, and the delete and "first" are rolled back with it.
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
    // Only the row from before the action remains, and the transaction is not left open.
    QCOMPARE(Rows(t.db().IBQuery1, "select ZNAMES from NAMEZ"), (QList<QStringList>{{"before"}}));
    QVERIFY(!t.db().IBTransaction1.Active());

    QVERIFY(RunInTransaction(
        [](DbQuery& q) {
          q.Exec("execute procedure PROCNAMEZ(-1,:Name_param1)", {"a"});
          q.Exec("execute procedure PROCNAMEZ(-1,:Name_param1)", {"b"});
        },
        &error));
    // A successful action commits both writes; sorted as text, they come before "before".
    QCOMPARE(Rows(t.db().IBQuery1, "select ZNAMES from NAMEZ order by ZNAMES"),
             (QList<QStringList>{{"a"}, {"b"}, {"before"}}));
  }

  void writesTheUsualWay() {
    TestFolder folder;
    TestDatabase t(folder.path());
    QString error;
    // ExecWrite commits and closes its transaction on success.
    QVERIFY2(ExecWrite("execute procedure PROCVALUTA(-1,:Name_param1,:Name_param2,:Name_param3)",
                       {"Грн.", "Гривня", "Україна"}, &error),
             qPrintable(error));
    QVERIFY(!t.db().IBTransaction1.Active());
    // The failure's text comes back (the window shows it: widgets/ShownWrite.h).
    QVERIFY(!ExecWrite("delete from NO_SUCH_TABLE", {}, &error));
    QVERIFY2(error.contains("NO_SUCH_TABLE"), qPrintable(error));
    QVERIFY(!t.db().IBTransaction1.Active());
    QCOMPARE(Rows(t.db().IBQuery1, "select VAL, VNAMES, COUNTRY from VALUTA"),
             (QList<QStringList>{{"Грн.", "Гривня", "Україна"}}));
  }

  void readsDoNotKeepATransactionOpen() {
    TestFolder folder;
    TestDatabase t(folder.path());
    DbQuery& q = t.db().IBQuery1;
    // A read starts the shared transaction, and closing the query ends it.
    q.Select("select count(*) as C from CLIENTS");
    QVERIFY(t.db().IBTransaction1.Active());
    q.Close();
    QVERIFY(!t.db().IBTransaction1.Active());
  }

  void lockConflictFailsAtOnce() {
    TestFolder folder;
    TestDatabase t(folder.path());
    Execute(t.db(), "execute procedure PROCNAMEZ(-1,:Name_param1)", {"спільний"});
    // A second module on the same file gives a second connection, so the two updates contend for
    // one row.
    DataModule other;
    other.IBDatabase1.SetDatabaseName(t.path());
    other.IBDatabase1.SetLogin("SYSDBA", "");
    other.IBDatabase1.Open();

    // The first link changes the row and keeps its transaction open.
    t.db().IBTransaction1.Start();
    // Held keeps the transaction active after Exec, so the row stays locked until the Commit
    // below.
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
    QVERIFY2(error.startsWith("Запис змінено або зайнято на іншому робочому місці"),
             qPrintable(error));
    QVERIFY2(error.contains("concurrent"), qPrintable(error));
    // Under five seconds means the second update did not wait for the lock.
    QVERIFY(timer.elapsed() < 5000);

    t.db().IBTransaction1.SetHeld(false);
    t.db().IBTransaction1.Commit();
    // After the first commit, the second connection reads the first link's value.
    QCOMPARE(Rows(other.IBQuery1, "select ZNAMES from NAMEZ"), (QList<QStringList>{{"перший"}}));
    SetDataModule(&t.db());
  }

  void connectFromSettings() {
    TestFolder folder;
    DataModule db;
    // ConnectDatabase works on the module set here. AccessLevel is reset so the raise to
    // Administrator below can be seen.
    SetDataModule(&db);
    AccessLevel = Access::None;
    QString error;

    // No Path: the engine's own text comes back and the link stays closed.
    QVERIFY(!ConnectDatabase(&error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!db.IBDatabase1.Connected());
    QCOMPARE(AccessLevel, Access::None);

    // A new embedded database is made from the working folder's backup.zip.
    QVERIFY(QFile::copy(TemplateArchive(), folder.file("backup.zip")));
    WriteSetting("Path", folder.file("bd.fdb"));
    DatabaseOpening opening;
    QVERIFY2(ConnectDatabase(&error, &opening), qPrintable(error));
    QVERIFY(QFile::exists(folder.file("bd.fdb")));
    // The caller is given what tells the user where the new database was made.
    QVERIFY2(opening.made.contains(folder.file("bd.fdb")), qPrintable(opening.made));
    QVERIFY(db.IBTransaction1.Active());
    QCOMPARE(AccessLevel, Access::Administrator);
    QCOMPARE(Rows(db.IBQuery1, "select count(*) from ZAKAZLIST"), (QList<QStringList>{{"0"}}));
    // The next start finds it and has nothing to say.
    opening = {};
    QVERIFY2(ConnectDatabase(&error, &opening), qPrintable(error));
    QVERIFY(opening.made.isEmpty());
    // The login comes from the settings, with the program's defaults.
    QCOMPARE(db.IBDatabase1.User(), QString("sysdba"));

    // Beside the leftovers of an unfinished restore nothing is made unless
    // the caller's question is answered yes.
    WriteSetting("Path", folder.file("other.fdb"));
    // A leftover file named after the target plus ".old". Without a yes from the caller, nothing
    // is made.
    WriteText(folder.file("other.fdb.old"), "x");
    QVERIFY(!ConnectDatabase(&error));
    QVERIFY2(error.contains("Нову базу даних не створено"), qPrintable(error));
    QVERIFY(!QFile::exists(folder.file("other.fdb")));
    // The question callback answers yes only when the question names the leftover file; the second
    // member is made, left empty.
    opening = {[](const QString& question) { return question.contains("other.fdb.old"); }, {}};
    QVERIFY2(ConnectDatabase(&error, &opening), qPrintable(error));
    QVERIFY(QFile::exists(folder.file("other.fdb")));

    // A server's path is the server's: nothing is made here, whatever the answer.
    WriteSetting("Path", "localhost/3059:" + folder.file("server.fdb"));
    int asked = 0;
    // The callback counts its calls, so asked staying 0 proves no question was put for a server
    // path.
    opening = {[&asked](const QString&) { return ++asked > 0; }, {}};
    QVERIFY(!ConnectDatabase(&error, &opening));
    QVERIFY(!QFile::exists(folder.file("server.fdb")));
    QCOMPARE(asked, 0);
    QVERIFY(opening.made.isEmpty());
    // db is local to this test, so the module is cleared before db is destroyed.
    SetDataModule(nullptr);
  }

  void scriptRunner() {
    TestFolder folder;
    TestDatabase t(folder.path());
    // A missing file yields false.
    QVERIFY(!RunScriptFile("missing.sql"));

    // Statements split at ';', but not inside the quoted 'x;y'. The run stops at the bad insert:
    // the table and the first row stay, and the last insert never runs.
    WriteText(folder.file("three.sql"),
              "-- two good statements, then a bad one\n"
              "create table T1 (A varchar(10));\n"
              "insert into T1 values ('x;y');\n"
              "insert into NO_TABLE values (1);\n"
              "insert into T1 values ('never');\n");
    QVERIFY(!RunScriptFile("three.sql"));
    QCOMPARE(Rows(t.db().IBQuery1, "select A from T1"), (QList<QStringList>{{"x;y"}}));

    // SET TERM switches the terminator to ^, so the semicolons inside the procedure body do not
    // end the statement. P2(21) then returns 42, and "42" sorts before "x;y" as text.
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
