// List files ("caption|sub|sub|" lines in Windows-1251) and grid row removal.
#include <sys/resource.h>
#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <csignal>

#include "app/Cp1251.h"
#include "app/Errors.h"
#include "app/ListFile.h"
#include "tests/support/TestSupport.h"
#include "widgets/Dialogs.h"
#include "widgets/GridRows.h"
#include "widgets/TreeListFile.h"

namespace {

// Reads each top-level item's cells up to that item's own column count, so rows of different
// widths come back as they were loaded.
QList<ListRow> RowsOf(const QTreeWidget& list) {
  QList<ListRow> rows;
  for (int i = 0; i < list.topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = list.topLevelItem(i);
    ListRow row;
    for (int c = 0; c < item->columnCount(); ++c) row << item->text(c);
    rows << row;
  }
  return rows;
}

// An unreadable or missing file yields an empty array, so a comparison against expected bytes
// fails instead of throwing.
QByteArray ReadFile(const QString& name) {
  QFile f(name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class ListFileTest : public QObject {
  Q_OBJECT
 private slots:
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
    // The expected layout is each cell followed by "|", lines ended by CRLF, in Windows-1251. An
    // all-empty three-cell row saves as "|||".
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

  void decode_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("row");
    QTest::newRow("caption and two") << "A|b|c|" << QStringList{"A", "b", "c"};
    QTest::newRow("no trailing bar") << "A|b|c" << QStringList{"A", "b", "c"};
    QTest::newRow("caption only") << "A|" << QStringList{"A"};
    QTest::newRow("empty sub-item kept") << "A||c|" << QStringList{"A", "", "c"};
    // A line with no bar at all loads as an empty caption followed by the whole text as the second
    // cell.
    QTest::newRow("no bar at all") << "plain" << QStringList{"", "plain"};
  }
  void decode() {
    QFETCH(QString, line);
    QFETCH(QStringList, row);
    // CRLF is appended because lines in a file end that way.
    const QList<ListRow> rows = DecodeListRows(EncodeCp1251(line + "\r\n"));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0], row);
  }

  void lineBreakInSubItemBecomesBar() {
    // Both CRLF and a lone LF inside a cell become one bar, so "one\r\ntwo" splits into two cells.
    QCOMPARE(EncodeListRows({{"A", "one\r\ntwo", "x\ny"}}), QByteArray("A|one|two|x|y|\r\n"));
  }

  // Files whose rows hold a stray CR: loading and saving again keeps every byte,
  // so the rows keep their columns.
  void foreignFileSavedUnchanged_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("firstRow");
    QTest::newRow("CR opening a sub-item")
        << QByteArray("X|\rZ|a||\r\n") << QStringList{"X", "\rZ", "a", ""};
    QTest::newRow("CR closing a sub-item")
        << QByteArray("A|b\r|\r\nB|\r\n") << QStringList{"A", "b\r"};
    QTest::newRow("CR in the caption") << QByteArray("A\rB|c|\r\n") << QStringList{"A\rB", "c"};
    QTest::newRow("CR alone") << EncodeCp1251("Ї|\r|\r|\r\n") << QStringList{"Ї", "\r", "\r"};
  }
  void foreignFileSavedUnchanged() {
    QFETCH(QByteArray, file);
    QFETCH(QStringList, firstRow);
    TestFolder folder;
    QFile f(folder.file("name.lst"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(file);
    f.close();
    QTreeWidget list;
    LoadListFromFile(&list, folder.file("name.lst"));
    QCOMPARE(RowsOf(list).value(0), firstRow);
    SaveListToFile(&list, folder.file("name.lst"));
    // The file was closed after writing. Reopening it reads the saved bytes, which must equal the
    // foreign file's bytes exactly.
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), file);
  }

  // Random lists with bars, line breaks of every kind, Cyrillic and empty cells:
  // what the file gives back is the rows as the save laid them out (a line break
  // or a "|" in any cell starts a new cell, a lone CR stays text), and a second
  // save and load changes nothing.
  void savedListsLoadBackAsWritten() {
    TestFolder folder;
    const QString file = folder.file("name.lst");
    const QStringList pieces{"a", "Z", "Я", "ї", "ґ", "Є", " ", "|", "\r", "\n", "\r\n", "1,5"};
    // A fixed seed makes every round repeat the same lists, so a failure can be reproduced.
    QRandomGenerator gen(20260307);
    for (int round = 0; round < 300; ++round) {
      QList<ListRow> rows;
      // bounded(8) gives 0 to 7 rows, so empty lists are saved and loaded too.
      const int rowCount = gen.bounded(8);
      for (int r = 0; r < rowCount; ++r) {
        ListRow row;
        const int cells = 1 + gen.bounded(5);
        for (int c = 0; c < cells; ++c) {
          QString cell;
          const int length = gen.bounded(4);  // empty cells too
          for (int k = 0; k < length; ++k) cell += pieces[gen.bounded(pieces.size())];
          row << cell;
        }
        rows << row;
      }
      QList<ListRow> expected;
      for (const ListRow& row : rows) {
        QString line = row.join(u'|');
        // CRLF is replaced before LF so it becomes one bar rather than "\r|". For example
        // {"a\r\nb", "c"} joins to "a\r\nb|c", becomes "a|b|c", and splits to three cells. A lone
        // CR is left as text.
        line.replace("\r\n", "|").replace(u'\n', u'|');
        expected << line.split(u'|');
      }

      QTreeWidget list;
      for (const ListRow& row : rows) list.addTopLevelItem(new QTreeWidgetItem(row));
      SaveListToFile(&list, file);
      // The first save's bytes are kept to prove that saving the loaded list changes nothing.
      const QByteArray first = ReadFile(file);
      QTreeWidget loaded;
      LoadListFromFile(&loaded, file);
      QCOMPARE(RowsOf(loaded), expected);

      SaveListToFile(&loaded, file);
      QCOMPARE(ReadFile(file), first);
      LoadListFromFile(&loaded, file);
      QCOMPARE(RowsOf(loaded), expected);
    }
  }

  // A write the file system refuses is raised, naming the file; the list file
  // that was there keeps its old contents and no temporary file is left.
  void failedSaveKeepsOldFile() {
    TestFolder folder;
    const QString file = folder.file("name.lst");
    const QByteArray old = EncodeCp1251("Стара|назва|\r\n");
    {
      QFile f(file);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(old);
    }
    QTreeWidget list;
    // 2000 rows make the file far larger than the 4096-byte limit set below, so the write must
    // fail.
    for (int i = 0; i < 2000; ++i)
      list.addTopLevelItem(new QTreeWidgetItem(QStringList{"Фільтр масляний", QString::number(i)}));

    // The file system refuses files above 4 KB while the save runs.
    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 4096;
    // Past RLIMIT_FSIZE the system sends SIGXFSZ, which by default ends the process. Ignoring it
    // first makes the write fail with an error instead.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    try {
      SaveListToFile(&list, file);
    } catch (const FileError& e) {
      error = e.text();
    }
    // The limit and handler are restored before any check, because a failing QVERIFY returns at
    // once and would leave them in place.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY2(error.contains(QDir::toNativeSeparators(file)), qPrintable(error));
    QCOMPARE(ReadFile(file), old);
    // QDir::Hidden is included so that a leftover dot-named temporary file would show up beside
    // name.lst.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"name.lst"});
  }

  // A device that is not a plain file is written in place; its refusal is
  // raised, a full one as a full disk.
  void failedSaveToDeviceRaises() {
    // /dev/full is a character device whose writes always fail with no space left.
    if (!QFileInfo::exists("/dev/full")) QSKIP("no /dev/full here");
    QTreeWidget list;
    list.addTopLevelItem(new QTreeWidgetItem(QStringList{"A", "b"}));
    try {
      SaveListToFile(&list, "/dev/full");
      QFAIL("a write to /dev/full was reported as done");
    } catch (const FileError& e) {
      QVERIFY2(e.text().contains("/dev/full"), qPrintable(e.text()));
      QVERIFY2(e.text().startsWith("На диску недостатньо місця"), qPrintable(e.text()));
    }
    struct stat st {};
    QCOMPARE(stat("/dev/full", &st), 0);
    QVERIFY(S_ISCHR(st.st_mode));  // still the device, never replaced by a file
  }

  void absentFileLeavesListEmpty() {
    TestFolder folder;
    QTreeWidget list;
    list.addTopLevelItem(new QTreeWidgetItem(QStringList{"old"}));
    LoadListFromFile(&list, folder.file("missing.lst"));
    // A missing file clears the rows already shown and shows no message box.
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
  void deleteGridRow() {
    QFETCH(int, row);
    QFETCH(QStringList, left);
    QTableWidget grid(4, 2);
    const QStringList texts{"a", "b", "c", "d"};
    for (int r = 0; r < 4; ++r) {
      grid.setItem(r, 0, new QTableWidgetItem(texts[r]));
      // Row 2 ("c") gets no second cell, so the grid keeps a null item there.
      if (r != 2) grid.setItem(r, 1, new QTableWidgetItem(texts[r] + "2"));  // one empty cell
    }
    DeleteGridRow(&grid, row);
    QCOMPARE(grid.rowCount(), 3);
    for (int r = 0; r < 3; ++r) {
      QCOMPARE(grid.item(r, 0)->text(), left[r]);
      const QTableWidgetItem* second = grid.item(r, 1);
      // A null second cell compares as an empty string, which is expected only for the row "c".
      QCOMPARE(second ? second->text() : QString(), left[r] == "c" ? QString() : left[r] + "2");
    }
  }
};

ORVELA_TEST_MAIN(ListFileTest)
#include "test_listfile.moc"
