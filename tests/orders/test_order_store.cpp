// Orders in a real embedded database: numbering, loading, the checks before a
// save, and saving all or nothing.
#include <QTest>
#include <thread>

#include "app/ColumnLimits.h"
#include "app/Database.h"
#include "app/FaultPoints.h"
#include "app/Formats.h"
#include "orders/OrderStore.h"
#include "tests/support/TestSupport.h"

using namespace orders;

namespace {

// Builds one twelve-column row. The count is "2", the prices are "100" and "150", the sums are
// "200,00", "300,00" and "100,00", and the note is empty unless given.
OrderRow Line(const QString& code, const QString& name, const QString& brand = "Bosch",
              const QString& car = "Ford Focus", const QString& note = "") {
  return {code, name, brand, car, "2", "100", "150", "200,00", "300,00", "100,00", "Омега", note};
}

// The header has number "7", discount "0" and debt "250,00". The client defaults to one fixed name
// so that repeated calls share an identity.
OrderData Order(const QList<OrderRow>& rows, const QString& client = "Іван Петренко") {
  OrderData o;
  OrderHeader& h = o.header;
  h.client = client;
  h.paymentState = "Борг";
  h.prepayment = "50";
  h.debt = "250,00";
  h.currency = "Грн.";
  h.orderDate = QDate(2026, 3, 7);
  h.issueDate = QDate(2026, 3, 9);
  h.orderState = "Прийняте";
  h.discount = "0";
  h.number = "7";
  o.rows = rows;
  return o;
}

// The identity is made of the date, the client, both states and the number; LoadOrder finds an
// order's lines by it. Currency, debt and discount are not part of it.
OrderIdentity IdentityOf(const OrderHeader& h) {
  return {h.orderDate, h.client, h.orderState, h.paymentState, h.number};
}

// Checks, then saves; fails the test when either fails.
void Save(OrderData order, const std::optional<OrderIdentity>& replaced = std::nullopt) {
  // order is a copy, so what CheckOrder fills into the header (debt, prepayment, blank notes) is
  // saved without changing the caller's order. On a failed check, QVERIFY2 returns from this
  // helper only; the test is marked failed but the caller goes on.
  const CheckOutcome check = CheckOrder(order);
  QVERIFY2(!check.failure, qPrintable(check.failure ? check.failure->text : QString()));
  QString error;
  QVERIFY2(SaveOrder(order, replaced, &error), qPrintable(error));
}

// Reads the head fields and the code, name and note of every stored line, in insertion order.
QList<QStringList> OrderLines(DataModule& db) {
  return Rows(db.IBQuery1,
              "select CLIENT,OSOSTJANIE,PREDOPLATA,DOLG,ZDATE,ZSOSTJANIE,NUMZAKAZ,ZCODE,ZNAMES,"
              "PRIMECHANIE from ZAKAZLIST order by ID");
}

// Everything a save may touch, to compare before and after.
QList<QStringList> Snapshot(DataModule& db) {
  // Takes the order table and the three name lists. Equal snapshots show that a refused save left
  // every one of them as it was.
  QList<QStringList> all = Rows(db.IBQuery1, "select * from ZAKAZLIST order by ID");
  all << Rows(db.IBQuery1, "select * from NAMEZ order by ID");
  all << Rows(db.IBQuery1, "select * from BRAND order by ID");
  all << Rows(db.IBQuery1, "select * from AUTOLIST order by ID");
  return all;
}

}  // namespace

// Needed so that OrderData can be a QTest data column.
Q_DECLARE_METATYPE(orders::OrderData)

class OrderStoreTest : public QObject {
  Q_OBJECT
 private slots:
  void nextNumber() {
    TestFolder folder;
    TestDatabase t(folder.path());
    // An empty table starts numbering at 1.
    QCOMPARE(NextOrderNumber(), QString("1"));
    for (const char* n : {"3", "41", "17"}) {
      OrderData o = Order({Line("A1", "Фільтр")});
      o.header.number = n;
      Save(o);
    }
    // The next number is the highest stored number plus one (41 + 1). It is not the count of
    // orders or the last number saved.
    QCOMPARE(NextOrderNumber(), QString("42"));
    // Read from the order heads: the same as the highest number of any line.
    Execute(t.db(), "delete from ZAKAZLIST where NUMZAKAZ = 41");
    // Once 41 is gone, the highest is 17, so 18 follows, matching max(NUMZAKAZ) + 1 over the
    // lines.
    QCOMPARE(NextOrderNumber(), QString("18"));
    QCOMPARE(Rows(t.db().IBQuery1, "select max(NUMZAKAZ) + 1 from ZAKAZLIST"),
             (QList<QStringList>{{"18"}}));
    Execute(t.db(), "delete from ZAKAZLIST");
    // An empty table gives 1 again, not an error or 0.
    QCOMPARE(NextOrderNumber(), QString("1"));
  }

  void loadSortedByNameWithPlainNumbers() {
    TestFolder folder;
    TestDatabase t(folder.path());
    OrderData o = Order({Line("C3", "Свічка"), Line("A1", "Амортизатор"), Line("B2", "Фільтр")});
    // rows[1] is the line that sorts first by name. Its count "1,5" and its purchase sum "1
    // 234,50" (with a plain space) must come back as "1,5" and "1234,5".
    o.rows[1][kColCount] = "1,5";
    o.rows[1][kColPurchaseSum] = "1 234,50";
    o.header.discount = "2,5";
    Save(o);
    // The different client gives this order another identity, so LoadOrder below must not return
    // its line.
    Save(Order({Line("X", "Інше")}, "Олена Коваль"));  // another order, not loaded

    const OrderData loaded = LoadOrder(IdentityOf(o.header));
    QCOMPARE(loaded.rows.size(), 3);
    QCOMPARE(loaded.rows[0][kColName], QString("Амортизатор"));
    QCOMPARE(loaded.rows[1][kColName], QString("Свічка"));
    QCOMPARE(loaded.rows[2][kColName], QString("Фільтр"));
    // Loading drops the separators and trailing zeros ("300,00" becomes "300"). The empty note
    // comes back as a single blank, as CheckOrder fills it.
    QCOMPARE(loaded.rows[0], (OrderRow{"A1", "Амортизатор", "Bosch", "Ford Focus", "1,5", "100",
                                       "150", "1234,5", "300", "100", "Омега", " "}));
    const OrderHeader& h = loaded.header;
    QCOMPARE(h.client, QString("Іван Петренко"));
    QCOMPARE(h.paymentState, QString("Борг"));
    QCOMPARE(h.prepayment, QString("50"));
    QCOMPARE(h.debt, QString("250"));
    QCOMPARE(h.currency, QString("Грн."));
    QCOMPARE(h.orderDate, QDate(2026, 3, 7));
    QCOMPARE(h.issueDate, QDate(2026, 3, 9));
    QCOMPARE(h.orderState, QString("Прийняте"));
    QCOMPARE(h.discount, QString("2,5"));
    QCOMPARE(h.number, QString("7"));
  }

  void checks_data() {
    QTest::addColumn<OrderData>("order");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("focusGrid");
    const int error = int(MsgIcon::Error), warning = int(MsgIcon::Warning);
    const OrderData good = Order({Line("A1", "Фільтр"), Line("B2", "Свічка NGK")});

    // Failures of the whole order use the Error icon and the caption with "!". Per-field failures
    // below use the Warning icon, and the grid ones a caption without "!".
    QTest::newRow("no lines") << Order({}) << "Внесіть дані в замовлення!"
                              << "Увага!" << error << 0 << -1 << false;
    OrderData o = good;
    o.rows[0][kColCode] = o.rows[0][kColName] = "";
    QTest::newRow("first row empty") << o << "Внесіть дані в замовлення!"
                                     << "Увага!" << error << 0 << -1 << false;
    o = good;
    // The order-state check is case-sensitive, so a lowercase state fails.
    o.header.orderState = "прийняте";
    QTest::newRow("unknown order state") << o << "Вкажіть правильно стан оплати!"
                                         << "Увага!" << error << 0 << -1 << false;
    o = good;
    o.header.client = " ";
    QTest::newRow("blank client") << o << "Виберіть клієнта!"
                                  << "Увага!" << warning << 0 << -1 << true;
    o = good;
    o.header.currency = "";
    QTest::newRow("no currency") << o << "Виберіть валюту!"
                                 << "Увага!" << warning << 0 << -1 << true;
    o = good;
    // The message names the line by its name in lowercase.
    o.rows[1][kColCode] = "";
    QTest::newRow("name without code") << o << "Не вказано код товару для свічка ngk!"
                                       << "Увага!" << warning << 2 << 0 << true;
    o = good;
    o.rows[0][kColCode] = " ";
    QTest::newRow("blank first code") << o << "Перелік товарів порожній!"
                                      << "Увага" << warning << 1 << 0 << true;
    o = good;
    o.rows[1][kColName] = "";
    QTest::newRow("code without name") << o << "Не вказано найменування для B2!"
                                       << "Увага" << warning << 2 << 1 << true;
    struct Cell {
      int column;
      const char* text;
    };
    const Cell cells[] = {{kColBrand, "Не вказано виробника для свічка ngk!"},
                          {kColCount, "Не вказана кількість для свічка ngk!"},
                          {kColPurchasePrice, "Не вказано закуп.ціна для свічка ngk!"},
                          {kColSalePrice, "Не вказано прод.ціна для свічка ngk!"},
                          {kColPurchaseSum, "Не вказано сума закупки для свічка ngk!"},
                          {kColSaleSum, "Не вказано прод.сума для свічка ngk!"},
                          {kColProfit, "Не вказано прибуток для свічка ngk!"},
                          {kColSupplier, "Не вказано постачальник для свічка ngk!"}};
    for (const Cell& c : cells) {
      o = good;
      // Each column gets either an empty text or a single blank, depending on the parity of its
      // index, so both forms of a missing value are exercised.
      o.rows[1][c.column] = c.column % 2 ? " " : "";
      QTest::newRow(qPrintable(QString("column %1").arg(c.column)))
          << o << QString::fromUtf8(c.text) << "Увага" << warning << 2 << c.column << true;
    }
    o = good;
    // With two cells missing, the brand at column 2 is reported, so the leftmost failing cell
    // wins.
    o.rows[1][kColBrand] = o.rows[1][kColCount] = "";
    QTest::newRow("first failing cell wins") << o << "Не вказано виробника для свічка ngk!"
                                             << "Увага" << warning << 2 << 2 << true;
    o = good;
    // An empty car and a zero count pass. The all-empty row added next ends the lines, so the row
    // after it, which has only a name, is never checked.
    o.rows[0][kColCar] = "";
    o.rows[0][kColCount] = "0";
    o.rows << OrderRow(kOrderColumns)
           << OrderRow{"", "після порожнього", "", "", "", "", "", "", "", "", "", ""};
    QTest::newRow("empty car, zero count pass") << o << ""
                                                << "" << 0 << 0 << -1 << true;
  }
  void checks() {
    QFETCH(OrderData, order);
    QFETCH(QString, text);
    const CheckOutcome out = CheckOrder(order);
    // focusGrid is compared for passing rows as well.
    QTEST(out.focusGrid, "focusGrid");
    if (text.isEmpty()) {
      QVERIFY(!out.failure);
      return;
    }
    QVERIFY(out.failure);
    QCOMPARE(out.failure->text, text);
    QTEST(out.failure->caption, "caption");
    QTEST(int(out.failure->icon), "icon");
    QTEST(out.failure->line, "line");
    QTEST(out.failure->column, "column");
  }

  // The columns count characters as code points: a character outside the
  // basic plane (an emoji, two units of a QString) counts once. What fits is
  // saved and comes back whole; what does not stops the save with its field.
  void lengthChecksCountCharacters_data() {
    QTest::addColumn<OrderData>("order");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    // The emoji is one character but two UTF-16 units. 250 of them are 500 units and still fit the
    // client's limit of 250.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // U+1F600
    QTest::newRow("client of 126 emoji")
        << Order({Line("A1", "Фільтр")}, emoji.repeated(126)) << "" << 0 << -1;
    QTest::newRow("client of 250 emoji")
        << Order({Line("A1", "Фільтр")}, emoji.repeated(250)) << "" << 0 << -1;
    QTest::newRow("client of 251 letters")
        << Order({Line("A1", "Фільтр")}, QString(251, u'Ж'))
        << "Текст у полі «Клієнт» довший за 250 символів!" << 0 << -1;
    QTest::newRow("client of 251 emoji")
        << Order({Line("A1", "Фільтр")}, emoji.repeated(251))
        << "Текст у полі «Клієнт» довший за 250 символів!" << 0 << -1;
    QTest::newRow("code of 100 emoji")
        << Order({Line(emoji.repeated(100), "Фільтр")}) << "" << 0 << -1;
    QTest::newRow("code of 101 letters")
        << Order({Line("A1", "Фільтр"), Line(QString(101, u'К'), "Свічка")})
        << "Текст у полі «Код товару» довший за 100 символів!" << 2 << int(kColCode);
  }
  void lengthChecksCountCharacters() {
    QFETCH(OrderData, order);
    QFETCH(QString, text);
    TestFolder folder;
    TestDatabase t(folder.path());
    // The limits come from the ZAKAZLIST column definitions of the test database.
    const CheckOutcome out =
        CheckOrder(order, TextColumnLengths(t.db().IBQuery1, QStringLiteral("ZAKAZLIST")));
    if (!text.isEmpty()) {
      QVERIFY(out.failure);
      QCOMPARE(out.failure->text, text);
      QTEST(out.failure->line, "line");
      QTEST(out.failure->column, "column");
      return;
    }
    // A row that passes is also saved. The client and code are read back unchanged, so the
    // database accepts what the check let through.
    QVERIFY2(!out.failure, qPrintable(out.failure ? out.failure->text : QString()));
    QString error;
    QVERIFY2(SaveOrder(order, std::nullopt, &error), qPrintable(error));
    QCOMPARE(Rows(t.db().IBQuery1, "select CLIENT, ZCODE from ZAKAZLIST"),
             (QList<QStringList>{{order.header.client, order.rows[0][kColCode]}}));
  }

  // With "Борг" and an empty debt, the debt is filled from the sale sums (300,00 + 300,00 =
  // 600,00), the empty prepayment becomes a blank, and debtInfo reports the amount with the
  // currency. With "Оплачено", the debt becomes "0".
  void checksFillTheHeader_data() {
    QTest::addColumn<QString>("payment");
    QTest::addColumn<QString>("debt");
    QTest::addColumn<QString>("prepayment");
    QTest::addColumn<QString>("checkedDebt");
    QTest::addColumn<QString>("checkedPrepayment");
    QTest::addColumn<QString>("info");
    QTest::newRow("debt kept") << "Борг"
                               << "10"
                               << "5"
                               << "10"
                               << "5"
                               << "";
    QTest::newRow("empty debt filled") << "Борг"
                                       << ""
                                       << ""
                                       << "600,00"
                                       << " "
                                       << "Суму боргу: 600,00 Грн.";
    QTest::newRow("paid") << "Оплачено"
                          << "600,00"
                          << "0"
                          << "0"
                          << "0"
                          << "";
  }
  void checksFillTheHeader() {
    OrderData o = Order({Line("A1", "Фільтр"), Line("B2", "Свічка")});
    QFETCH(QString, payment);
    QFETCH(QString, debt);
    QFETCH(QString, prepayment);
    o.header.paymentState = payment;
    o.header.debt = debt;
    o.header.prepayment = prepayment;
    const CheckOutcome out = CheckOrder(o);
    QVERIFY(!out.failure);
    QTEST(o.header.debt, "checkedDebt");
    QTEST(o.header.prepayment, "checkedPrepayment");
    QTEST(out.debtInfo, "info");
    // CheckOrder also fills an empty note with a single blank.
    QCOMPARE(o.rows[0][kColNote], QString(" "));
  }

  void saveNewOrder() {
    TestFolder folder;
    TestDatabase t(folder.path());
    OrderData o = Order({Line("A1", "Фільтр", "Bosch", "", "терміново"), Line("B2", "Свічка")});
    // The empty prepayment is stored as 0 and the negative debt is kept. The empty row ends the
    // lines, so "C3" after it is not saved.
    o.header.prepayment = "";
    o.header.debt = "-700,00";  // the client paid more than the goods cost
    o.rows << OrderRow(kOrderColumns) << Line("C3", "Не зберігається");
    Save(o);
    QCOMPARE(OrderLines(t.db()),
             (QList<QStringList>{{"Іван Петренко", "Борг", "0", "-700", "07.03.2026", "Прийняте",
                                  "7", "A1", "Фільтр", "терміново"},
                                 {"Іван Петренко", "Борг", "0", "-700", "07.03.2026", "Прийняте",
                                  "7", "B2", "Свічка", " "}}));
  }

  void savePaidStoresNoDebt() {
    TestFolder folder;
    TestDatabase t(folder.path());
    OrderData o = Order({Line("A1", "Фільтр")});
    o.header.paymentState = "Оплачено";
    Save(o);
    // A paid order is stored with a debt of 0, whatever debt the header carried.
    QCOMPARE(Rows(t.db().IBQuery1, "select DOLG, OSOSTJANIE from ZAKAZLIST"),
             (QList<QStringList>{{"0", "Оплачено"}}));
  }

  // A new order never deletes: with the identity of a stored order its lines
  // join that group.
  void saveNewWithExistingIdentityAdds() {
    TestFolder folder;
    TestDatabase t(folder.path());
    Save(Order({Line("A1", "Фільтр")}));
    Save(Order({Line("B2", "Свічка")}));
    // Both saves had the same identity, so one load returns both lines.
    const OrderData loaded = LoadOrder(IdentityOf(Order({}).header));
    QCOMPARE(loaded.rows.size(), 2);
  }

  void saveChangedMovesToNewIdentity_data() {
    QTest::addColumn<QString>("field");
    QTest::newRow("client") << "client";
    QTest::newRow("date") << "date";
    QTest::newRow("order state") << "orderState";
    QTest::newRow("payment state") << "paymentState";
    QTest::newRow("nothing") << "";
  }
  void saveChangedMovesToNewIdentity() {
    QFETCH(QString, field);
    TestFolder folder;
    TestDatabase t(folder.path());
    const OrderData first = Order({Line("A1", "Фільтр"), Line("B2", "Свічка")});
    Save(first);
    Save(Order({Line("Z9", "Чуже")}, "Олена Коваль"));
    const OrderIdentity old = IdentityOf(first.header);

    OrderData changed = LoadOrder(old);
    OrderHeader& h = changed.header;
    if (field == "client") h.client = "Петро Іваненко";
    if (field == "date") h.orderDate = h.orderDate.addDays(1);
    if (field == "orderState") h.orderState = "В роботі";
    if (field == "paymentState") h.paymentState = "Оплачено";
    // Lines load sorted by name, so index 1 holds the second line by name. The added line sorts
    // first, which is why C3 precedes B2 below.
    changed.rows.removeAt(1);  // Фільтр; the lines come back sorted by name
    changed.rows << Line("C3", "Колодки");
    Save(changed, old);

    // With no field changed, the old and new identities are the same, so the old one is not
    // expected to be empty.
    if (!field.isEmpty()) QVERIFY(LoadOrder(old).rows.isEmpty());
    const OrderData now = LoadOrder(IdentityOf(changed.header));
    QCOMPARE(now.rows.size(), 2);
    QCOMPARE(now.rows[0][kColCode], QString("C3"));  // Колодки
    QCOMPARE(now.rows[1][kColCode], QString("B2"));  // Свічка
    // There are three lines: the changed order's two and the other client's one, which the replace
    // left alone.
    QCOMPARE(Rows(t.db().IBQuery1, "select count(*) from ZAKAZLIST").first().first(), QString("3"));
  }

  void namesGrowCaseInsensitively() {
    TestFolder folder;
    TestDatabase t(folder.path());
    // The lists are seeded through the stored procedures with id -1.
    Execute(t.db(), "execute procedure PROCNAMEZ(-1,:Name_param1)", {"Фільтр масляний"});
    Execute(t.db(), "execute procedure PROCBRAND(-1,:Name_param1)", {"BOSCH"});
    Execute(t.db(), "execute procedure PROCAUTOLIST(-1,:Name_param1)", {"ford focus"});
    Save(Order({Line("A1", "ФІЛЬТР МАСЛЯНИЙ", "Bosch", "Ford Focus"),
                Line("A2", "Фільтр масляний.", "bosch", ""),
                Line("A3", "свічка", "NGK", "Škoda Октавія"),
                Line("A4", "СВІЧКА", "ngk", "ŠKODA ОКТАВІЯ")}));
    // Names match case-insensitively, Cyrillic included, and the first spelling is kept. A name
    // differing by a trailing dot is new. An empty car adds nothing. The two brands and two cars
    // already present, or repeated in another case, are stored once. The supplier list stays
    // empty.
    const QString supplierCount = Rows(t.db().IBQuery1, "select count(*) from POSTAVKA")[0][0];
    QCOMPARE(Rows(t.db().IBQuery1, "select ZNAMES from NAMEZ order by ID"),
             (QList<QStringList>{{"Фільтр масляний"}, {"Фільтр масляний."}, {"свічка"}}));
    QCOMPARE(Rows(t.db().IBQuery1, "select NAMEBRAND from BRAND order by ID"),
             (QList<QStringList>{{"BOSCH"}, {"NGK"}}));
    QCOMPARE(Rows(t.db().IBQuery1, "select NAMEAUTO from AUTOLIST order by ID"),
             (QList<QStringList>{{"ford focus"}, {"Škoda Октавія"}}));
    QCOMPARE(supplierCount, QString("0"));
  }

  // A line the database refuses in the middle of a change: nothing of the save
  // stays, the old order included.
  void refusedLineLeavesDatabaseAsBefore_data() {
    QTest::addColumn<bool>("change");
    QTest::newRow("new order") << false;
    QTest::newRow("changed order") << true;
  }
  void refusedLineLeavesDatabaseAsBefore() {
    QFETCH(bool, change);
    TestFolder folder;
    TestDatabase t(folder.path());
    const OrderData first = Order({Line("A1", "Фільтр"), Line("B2", "Свічка")});
    Save(first);
    const QList<QStringList> before = Snapshot(t.db());

    // 999 lines with distinct names, brands and cars make the save insert many list entries before
    // it reaches the bad line.
    QList<OrderRow> rows;
    for (int i = 1; i <= 999; ++i)
      rows << Line(QString("K%1").arg(i), QString("Назва %1").arg(i), QString("Марка %1").arg(i),
                   QString("Авто %1").arg(i));
    // The 500th line gets a code of 150 characters. CheckOrder is called without the column
    // limits, so it passes, and only the database refuses the line.
    rows[499][kColCode] = QString(150, u'Ж');  // longer than the code column
    OrderData order = Order(rows);
    QVERIFY(!CheckOrder(order).failure);
    QString error;
    QVERIFY(
        !SaveOrder(order, change ? std::optional(IdentityOf(first.header)) : std::nullopt, &error));
    QVERIFY(!error.isEmpty());
    // Nothing remains: neither the new list entries nor, in the change case, the deletion of the
    // first order.
    QCOMPARE(Snapshot(t.db()), before);

    // The link is usable afterwards.
    order.rows[499][kColCode] = "K500";
    QVERIFY2(SaveOrder(order, std::nullopt, &error), qPrintable(error));
    // The retry goes in as a new order with the same identity, so the first order's 2 lines join
    // the 999.
    QCOMPARE(LoadOrder(IdentityOf(order.header)).rows.size(), 999 + 2);
  }

  // The number shown when the order was opened may be taken by the time it is
  // saved: a new order, or one whose number the user changed, then goes under
  // the next free number; a changed order that keeps its number keeps it.
  void numberTakenMeanwhile_data() {
    // The stored numbers are 3 (twice), 7 and 10, so the next free number is 11. A new order whose
    // number is taken gets 11. A changed order keeps its own number even though it is shared, but
    // moving it onto a taken number also gives 11.
    QTest::addColumn<bool>("change");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("stored");
    QTest::newRow("new, number free") << false << "12"
                                      << "12";
    QTest::newRow("new, number taken") << false << "7"
                                       << "11";
    QTest::newRow("changed, number kept though shared") << true << "3"
                                                        << "3";
    QTest::newRow("changed to a taken number") << true << "10"
                                               << "11";
    QTest::newRow("changed to a free number") << true << "5"
                                              << "5";
  }
  void numberTakenMeanwhile() {
    QFETCH(bool, change);
    QFETCH(QString, number);
    QFETCH(QString, stored);
    TestFolder folder;
    TestDatabase t(folder.path());
    // Numbers 3 (twice, as an older database may have it), 7 and 10.
    for (const auto& [n, client] :
         {std::pair{"3", "Олена Коваль"}, std::pair{"3", "Іван Петренко"},
          std::pair{"7", "Петро Іваненко"}, std::pair{"10", "ТОВ Ремонт"}}) {
      OrderData o = Order({Line("A" + QString(n), "Фільтр")}, client);
      o.header.number = n;
      Save(o);
    }
    OrderData order = Order({Line("N1", "Свічка"), Line("N2", "Колодки")});
    std::optional<OrderIdentity> replaced;
    if (change) {
      // The replaced order is the number-3 order of the default client. Its one loaded line plus
      // the added line make the two lines checked below.
      OrderData old = Order({}, "Іван Петренко");
      old.header.number = "3";
      replaced = IdentityOf(old.header);
      order = LoadOrder(*replaced);
      order.rows << Line("N1", "Свічка");
    }
    order.header.number = number;
    SaveChecks checks;
    // uniqueNumber makes the store replace a taken number with the next free one.
    checks.uniqueNumber = true;
    const SaveOutcome out = StoreOrder(order, replaced, checks);
    QCOMPARE(out.status, SaveStatus::Saved);
    QCOMPARE(out.number, stored);
    // One attempt: nothing else held the save, so there was no retry.
    QCOMPARE(out.attempts, 1);
    order.header.number = stored;
    QCOMPARE(LoadOrder(IdentityOf(order.header)).rows.size(), 2);
    // Nobody else's order gained or lost a line.
    QCOMPARE(
        Rows(t.db().IBQuery1,
             "select NUMZAKAZ, CLIENT, count(*) from ZAKAZLIST where CLIENT <> 'Іван "
             "Петренко' group by 1, 2 order by 1, 2"),
        (QList<QStringList>{
            {"3", "Олена Коваль", "1"}, {"7", "Петро Іваненко", "1"}, {"10", "ТОВ Ремонт", "1"}}));
    // A new order adds two lines to the four, giving 6. A change replaces one line by two, giving
    // 5.
    QCOMPARE(Rows(t.db().IBQuery1, "select count(*) from ZAKAZLIST"),
             (QList<QStringList>{{change ? "5" : "6"}}));
  }

  // Between loading an order and saving it, another workstation changes its
  // lines: the save with the fingerprint from the load writes nothing; the
  // user's "save over" replaces them, leaving no line of the order as it was
  // elsewhere, whatever identity the other workstation gave it.
  void linesChangedElsewhere_data() {
    QTest::addColumn<QStringList>("elsewhere");
    QTest::addColumn<bool>("detected");
    QTest::newRow("nothing changed") << QStringList() << false;
    QTest::newRow("count of a line")
        << QStringList{"update ZAKAZLIST set COUNTS = 5 where ZCODE = 'B2'"} << true;
    QTest::newRow("note of a line")
        << QStringList{"update ZAKAZLIST set PRIMECHANIE = 'терміново' where ZCODE = 'A1'"} << true;
    QTest::newRow("same value again")
        << QStringList{"update ZAKAZLIST set COUNTS = COUNTS"} << false;
    QTest::newRow("debt of the order") << QStringList{"update ZAKAZLIST set DOLG = 10"} << true;
    QTest::newRow("line deleted") << QStringList{"delete from ZAKAZLIST where ZCODE = 'A1'"}
                                  << true;
    QTest::newRow("whole order deleted")
        << QStringList{"delete from ZAKAZLIST where NUMZAKAZ = 7"} << true;
    QTest::newRow("line added")
        << QStringList{"insert into ZAKAZLIST (CLIENT, OSOSTJANIE, ZDATE, ZSOSTJANIE, NUMZAKAZ, "
                       "ZCODE, ZNAMES) select first 1 CLIENT, OSOSTJANIE, ZDATE, ZSOSTJANIE, "
                       "NUMZAKAZ, 'C3', 'Колодки' from ZAKAZLIST"}
        << true;
    QTest::newRow("line stored again as it was")
        << QStringList{"insert into ZAKAZLIST select (select max(ID) from ZAKAZLIST) + 1000, CLIENT, "
                       "OSOSTJANIE, PREDOPLATA, DOLG, EDOPLATI, ZDATE, VDATA, ZSOSTJANIE, SKIDKA, "
                       "NUMZAKAZ, ZCODE, ZNAMES, ZBRAND, ZAUTO, COUNTS, ZAKCENA, PRODCENA, ZSUMMA, "
                       "PSUMMA, SUMPRIB, ZPOSTAVKA, PRIMECHANIE from ZAKAZLIST where ZCODE = 'A1'",
                       "delete from ZAKAZLIST where ZCODE = 'A1' and ID < (select max(ID) from "
                       "ZAKAZLIST)"}
        << true;
    QTest::newRow("moved to another state")
        << QStringList{"update ZAKAZLIST set ZSOSTJANIE = 'В роботі'"} << true;
  }
  void linesChangedElsewhere() {
    QFETCH(QStringList, elsewhere);
    QFETCH(bool, detected);
    TestFolder folder;
    TestDatabase t(folder.path());
    const OrderData first = Order({Line("A1", "Фільтр"), Line("B2", "Свічка")});
    Save(first);
    const OrderIdentity id = IdentityOf(first.header);
    const OrderData loaded = LoadOrder(id);
    // The fingerprint taken at load matches a fresh one and is not empty for stored lines.
    QCOMPARE(loaded.fingerprint, LinesFingerprint(t.db().IBQuery1, id));
    QVERIFY(!loaded.fingerprint.isEmpty());

    for (const QString& sql : elsewhere) Execute(t.db(), sql);
    QCOMPARE(LinesFingerprint(t.db().IBQuery1, id) != loaded.fingerprint, detected);
    const QList<QStringList> before = Snapshot(t.db());

    OrderData mine = loaded;
    QCOMPARE(mine.rows[0][kColCode], QString("B2"));  // sorted by name
    mine.rows[0][kColCount] = "9";                    // the user's own edit
    SaveChecks checks;
    checks.expectedLines = loaded.fingerprint;
    // With expectedLines set, a save whose fingerprint no longer matches reports LinesChanged and
    // writes nothing, as the equal snapshot shows.
    SaveOutcome out = StoreOrder(mine, id, checks);
    QCOMPARE(out.status, detected ? SaveStatus::LinesChanged : SaveStatus::Saved);
    if (detected) {
      QCOMPARE(Snapshot(t.db()), before);
      // Saved over: exactly the user's lines stand.
      SaveChecks over;
      over.uniqueNumber = true;
      over.saveOver = true;
      // saveOver skips the fingerprint check. With uniqueNumber set, the order keeps its number 7.
      out = StoreOrder(mine, id, over);
      QCOMPARE(out.status, SaveStatus::Saved);
      QCOMPARE(out.number, QString("7"));
    }
    // Every case ends with exactly the user's two lines under the original state and number; the
    // other workstation's changes are gone.
    QCOMPARE(Rows(t.db().IBQuery1,
                  "select ZCODE, COUNTS, ZSOSTJANIE, NUMZAKAZ from ZAKAZLIST order by ZCODE"),
             (QList<QStringList>{{"A1", "2", "Прийняте", "7"}, {"B2", "9", "Прийняте", "7"}}));
    // HeadsDifferFromLines returns an empty text when the order heads agree with their lines, and
    // a description otherwise.
    const QString heads = HeadsDifferFromLines(t.db().IBQuery1);
    QVERIFY2(heads.isEmpty(), qPrintable(heads));
  }

  // "Save over" after another workstation changed what makes the order an
  // order, or its number: the order that holds the number now is replaced
  // when there is exactly one; otherwise nobody's order loses a line and this
  // one goes under its number when free, else under the next free number.
  void saveOverFindsTheOrderByItsNumber_data() {
    QTest::addColumn<QStringList>("elsewhere");
    QTest::addColumn<QString>("number");      // the save over's
    QTest::addColumn<QStringList>("orders");  // number|client|order state|lines, afterwards
    const QString theirs = "update ZAKAZLIST set ZSOSTJANIE = 'В роботі' where NUMZAKAZ = 7";
    const QString legacy =
        "insert into ZAKAZLIST (CLIENT, OSOSTJANIE, ZDATE, ZSOSTJANIE, NUMZAKAZ, ZCODE, ZNAMES, "
        "EDOPLATI, DOLG, PSUMMA) values ('ТОВ Ремонт', 'Борг', '2025-01-02', 'Видано', 7, 'R1', "
        "'Старе', 'Грн.', 0, 5)";
    // One order holds 7, so it is replaced and 7 is kept.
    QTest::newRow("order state changed")
        << QStringList{theirs} << "7"
        << QStringList{"3|Олена Коваль|Прийняте|1", "7|Іван Петренко|Прийняте|2"};
    QTest::newRow("client, date and both states changed")
        << QStringList{"update ZAKAZLIST set CLIENT = 'Петро Іваненко', ZDATE = '2026-03-08', "
                       "ZSOSTJANIE = 'Видано', OSOSTJANIE = 'Оплачено' where NUMZAKAZ = 7"}
        << "7" << QStringList{"3|Олена Коваль|Прийняте|1", "7|Іван Петренко|Прийняте|2"};
    // After renumbering, nothing holds 7, so the save goes in under 7 and the order now at 8
    // stays.
    QTest::newRow("renumbered")
        << QStringList{"update ZAKAZLIST set NUMZAKAZ = 8 where NUMZAKAZ = 7"} << "7"
        << QStringList{"3|Олена Коваль|Прийняте|1", "7|Іван Петренко|Прийняте|2",
                       "8|Іван Петренко|Прийняте|2"};
    // Number 3 is now held by two orders, so none is replaced; 7 is free, so the save takes 7.
    QTest::newRow("renumbered to an older order's number")
        << QStringList{"update ZAKAZLIST set NUMZAKAZ = 3, ZSOSTJANIE = 'В роботі' where "
                       "NUMZAKAZ = 7"}
        << "7"
        << QStringList{"3|Іван Петренко|В роботі|2", "3|Олена Коваль|Прийняте|1",
                       "7|Іван Петренко|Прийняте|2"};
    // Two orders hold 7, so none is replaced and the save goes under the next free number, 7 + 1 =
    // 8.
    QTest::newRow("deleted, the number taken by two older orders")
        << QStringList{"delete from ZAKAZLIST where NUMZAKAZ = 7", legacy,
                       QString(legacy).replace("ТОВ Ремонт", "ФОП Шевчук")}
        << "8"
        << QStringList{"3|Олена Коваль|Прийняте|1", "7|ТОВ Ремонт|Видано|1",
                       "7|ФОП Шевчук|Видано|1", "8|Іван Петренко|Прийняте|2"};
    QTest::newRow("state changed, the number shared with an older order")
        << QStringList{theirs, legacy} << "8"
        << QStringList{"3|Олена Коваль|Прийняте|1", "7|Іван Петренко|В роботі|2",
                       "7|ТОВ Ремонт|Видано|1", "8|Іван Петренко|Прийняте|2"};
  }
  void saveOverFindsTheOrderByItsNumber() {
    QFETCH(QStringList, elsewhere);
    QFETCH(QString, number);
    QFETCH(QStringList, orders);
    TestFolder folder;
    TestDatabase t(folder.path());
    const OrderData first = Order({Line("A1", "Фільтр"), Line("B2", "Свічка")});
    Save(first);
    OrderData other = Order({Line("Z9", "Чуже")}, "Олена Коваль");
    other.header.number = "3";
    Save(other);
    const OrderIdentity id = IdentityOf(first.header);
    OrderData mine = LoadOrder(id);
    // Sorted by name, index 0 is the line whose count the user changes to 9.
    mine.rows[0][kColCount] = "9";  // Свічка
    for (const QString& sql : elsewhere) Execute(t.db(), sql);

    SaveChecks checks;
    checks.uniqueNumber = true;
    checks.expectedLines = mine.fingerprint;
    // Every case changed the lines elsewhere, so the plain save is refused first.
    QCOMPARE(StoreOrder(mine, id, checks).status, SaveStatus::LinesChanged);
    SaveChecks over;
    over.uniqueNumber = true;
    over.saveOver = true;
    const SaveOutcome out = StoreOrder(mine, id, over);
    QCOMPARE(out.status, SaveStatus::Saved);
    QCOMPARE(out.number, number);
    QStringList now;
    for (const QStringList& row :
         Rows(t.db().IBQuery1,
              "select NUMZAKAZ, CLIENT, ZSOSTJANIE, count(*) from ZAKAZLIST group by 1, 2, 3 "
              "order by 1, 2, 3"))
      now << row.join(u'|');
    QCOMPARE(now, orders);
    mine.header.number = number;
    const OrderData stored = LoadOrder(IdentityOf(mine.header));
    QCOMPARE(stored.rows.size(), 2);
    QCOMPARE(stored.rows[0][kColCount], QString("9"));
    const QString heads = HeadsDifferFromLines(t.db().IBQuery1);
    QVERIFY2(heads.isEmpty(), qPrintable(heads));
  }

  // Another program commits a line of the order, under a currency or debt of
  // its own (so a head of its own), between the save's deletes of the old
  // heads and of the old lines: that line is not the save's to delete, and
  // the heads still count exactly the lines.
  void lineCommittedBetweenTheSaveStatements_data() {
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QString>("debt");
    QTest::newRow("another currency") << "USD"
                                      << "250";
    QTest::newRow("another debt") << "Грн."
                                  << "99";
  }
  void lineCommittedBetweenTheSaveStatements() {
    QFETCH(QString, currency);
    QFETCH(QString, debt);
    TestFolder folder;
    TestDatabase t(folder.path());
    const OrderData first = Order({Line("A1", "Фільтр"), Line("B2", "Свічка")});
    Save(first);
    const OrderIdentity id = IdentityOf(first.header);
    OrderData mine = LoadOrder(id);
    mine.rows[0][kColCount] = "9";

    DataModule other;  // another attachment: another program on the same database
    OpenEmbedded(other.IBDatabase1, t.path());
    int reached = 0;
    // ParseNumber turns the debt text into the number bound as DOLG.
    faults::Set("order-save:heads-dropped", [&] {
      ++reached;
      Execute(other,
              "insert into ZAKAZLIST (CLIENT, OSOSTJANIE, ZDATE, ZSOSTJANIE, NUMZAKAZ, EDOPLATI, "
              "DOLG, ZCODE, ZNAMES, ZAUTO, PSUMMA) values ('Іван Петренко', 'Борг', "
              "'2026-03-07', 'Прийняте', 7, :Currency, :Debt, 'W1', 'Чужий рядок', "
              "'Ford Focus', 40)",
              {currency, ParseNumber(debt)});
    });
    SaveChecks checks;
    checks.expectedLines = mine.fingerprint;
    const SaveOutcome out = StoreOrder(mine, id, checks);
    // The fault point is cleared right away so that later saves run normally.
    faults::Clear();
    QCOMPARE(out.status, SaveStatus::Saved);
    // The fault point was reached once, so the save ran in a single attempt.
    QCOMPARE(reached, 1);
    const QString heads = HeadsDifferFromLines(t.db().IBQuery1);
    QVERIFY2(heads.isEmpty(), qPrintable(heads));
    // The foreign line W1 survives with an empty count beside the user's two lines, and the heads
    // still match all three.
    QCOMPARE(Rows(t.db().IBQuery1, "select ZCODE, COUNTS from ZAKAZLIST order by ZCODE"),
             (QList<QStringList>{{"A1", "2"}, {"B2", "9"}, {"W1", ""}}));
    other.IBDatabase1.Close();
  }

  // A save finds the turn held by another workstation's save: it waits for
  // it and then goes through; held too long, it gives up with a clear text.
  void saveWaitsForAnotherWorkstation_data() {
    // holdMs is how long the other attachment holds the save turn. A short hold is waited out;
    // 6000 ms outlasts the save's waiting.
    QTest::addColumn<int>("holdMs");
    QTest::addColumn<bool>("saved");
    QTest::newRow("short save elsewhere") << 300 << true;
    QTest::newRow("turn never released") << 6000 << false;
  }
  void saveWaitsForAnotherWorkstation() {
    QFETCH(int, holdMs);
    QFETCH(bool, saved);
    TestFolder folder;
    TestDatabase t(folder.path());
    DataModule other;
    OpenEmbedded(other.IBDatabase1, t.path());
    other.IBTransaction1.Start();
    other.IBTransaction1.SetHeld(true);
    // The other attachment takes the turn by updating the lock row in a transaction it keeps open
    // until the thread commits.
    other.IBQuery1.Exec("update ORDERSAVELOCK set SAVES = SAVES + 1");
    std::thread elsewhere([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
      other.IBTransaction1.SetHeld(false);
      other.IBTransaction1.Commit();
    });
    OrderData order = Order({Line("A1", "Фільтр")});
    QVERIFY(!CheckOrder(order).failure);
    const SaveOutcome out = StoreOrder(order, std::nullopt, SaveChecks{});
    // The thread is joined before the checks, so the turn is released and committed before the
    // counts are read.
    elsewhere.join();
    QCOMPARE(out.status, saved ? SaveStatus::Saved : SaveStatus::Failed);
    // Both cases retried at least once while the turn was held.
    QVERIFY2(out.attempts > 1, qPrintable(QString::number(out.attempts)));
    if (!saved) QVERIFY2(out.error.startsWith(kSaveBusyText), qPrintable(out.error));
    QCOMPARE(Rows(t.db().IBQuery1, "select count(*) from ZAKAZLIST"),
             (QList<QStringList>{{saved ? "1" : "0"}}));
    other.IBDatabase1.Close();
  }
};

ORVELA_TEST_MAIN(OrderStoreTest)
#include "test_order_store.moc"
