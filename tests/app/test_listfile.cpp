// List files ("caption|sub|sub|" lines in Windows-1251) and grid row removal.
#include <QFile>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include "app/Cp1251.h"
#include "app/ListFile.h"
#include "app/Seams.h"
#include "tests/support/TestSupport.h"

class ListFileTest : public QObject {
  Q_OBJECT
 private slots:
  // Each item is written as caption|sub|sub| in Windows-1251 with CRLF line ends. An all-empty
  // item still gives "|||", so row count and column positions survive the round trip, and so do
  // Ukrainian letters such as ї, є and ґ.
  void roundTrip() {
    TestFolder folder;
    QTreeWidget list;
    list.setColumnCount(3);
    auto* a = new QTreeWidgetItem(QStringList{"Фільтр масляний", "Bosch", "0451103316"});
    auto* b = new QTreeWidgetItem(QStringList{"", "", ""});
    auto* c = new QTreeWidgetItem(QStringList{"Свічка", "NGK", "ї є ґ"});
    list.addTopLevelItems({a, b, c});
    SaveListToFile(&list, folder.file("name.lst"));

    QFile f(folder.file("name.lst"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), EncodeCp1251("Фільтр масляний|Bosch|0451103316|\r\n|||\r\n"
                                       "Свічка|NGK|ї є ґ|\r\n"));

    QTreeWidget loaded;
    loaded.setColumnCount(3);
    LoadListFromFile(&loaded, folder.file("name.lst"));
    QCOMPARE(loaded.topLevelItemCount(), 3);
    for (int i = 0; i < 3; ++i)
      for (int col = 0; col < 3; ++col)
        QCOMPARE(loaded.topLevelItem(i)->text(col), list.topLevelItem(i)->text(col));
  }

  // The trailing bar is optional, and empty sub-items between bars are kept in place.
  void decode_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("row");
    QTest::newRow("caption and two") << "A|b|c|" << QStringList{"A", "b", "c"};
    QTest::newRow("no trailing bar") << "A|b|c" << QStringList{"A", "b", "c"};
    QTest::newRow("caption only") << "A|" << QStringList{"A"};
    QTest::newRow("empty sub-item kept") << "A||c|" << QStringList{"A", "", "c"};
    // A line with no bar is read with an empty caption and the whole text as its first sub-item.
    QTest::newRow("no bar at all") << "plain" << QStringList{"", "plain"};
  }
  void decode() {
    QFETCH(QString, line);
    QFETCH(QStringList, row);
    const QList<ListRow> rows = DecodeListRows(EncodeCp1251(line + "\r\n"));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0], row);
  }

  // Line breaks inside a field, CRLF or bare LF, are written as bars, so each row stays on one
  // line but the field comes back split into extra sub-items.
  void lineBreakInSubItemBecomesBar() {
    QCOMPARE(EncodeListRows({{"A", "one\r\ntwo", "x\ny"}}), QByteArray("A|one|two|x|y|\r\n"));
  }

  // A missing file clears the old items and shows no message.
  void absentFileLeavesListEmpty() {
    TestFolder folder;
    QTreeWidget list;
    list.addTopLevelItem(new QTreeWidgetItem(QStringList{"old"}));
    LoadListFromFile(&list, folder.file("missing.lst"));
    QCOMPARE(list.topLevelItemCount(), 0);
    QVERIFY(fake::TakeMessages().isEmpty());
  }

  void deleteGridRow_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("first") << 0 << QStringList{"b", "c", "d"};
    QTest::newRow("middle") << 1 << QStringList{"a", "c", "d"};
    QTest::newRow("last") << 3 << QStringList{"a", "b", "c"};
  }
  // Row 2 ("c") has no item in column 1. This checks that the empty cell moves up with its own row
  // and does not take text from a neighbouring row.
  void deleteGridRow() {
    QFETCH(int, row);
    QFETCH(QStringList, left);
    QTableWidget grid(4, 2);
    const QStringList texts{"a", "b", "c", "d"};
    for (int r = 0; r < 4; ++r) {
      grid.setItem(r, 0, new QTableWidgetItem(texts[r]));
      if (r != 2) grid.setItem(r, 1, new QTableWidgetItem(texts[r] + "2"));  // one empty cell
    }
    DeleteGridRow(&grid, row);
    QCOMPARE(grid.rowCount(), 3);
    for (int r = 0; r < 3; ++r) {
      QCOMPARE(grid.item(r, 0)->text(), left[r]);
      const QTableWidgetItem* second = grid.item(r, 1);
      // A cell with no item is compared as an empty text.
      QCOMPARE(second ? second->text() : QString(), left[r] == "c" ? QString() : left[r] + "2");
    }
  }
};

ORVELA_TEST_MAIN(ListFileTest)
#include "test_listfile.moc"
