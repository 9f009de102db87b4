// Which dated archives an automatic archive leaves, on a folder of fake
// archive files.
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include "app/ArchiveRetention.h"

namespace {

const QDate kToday(2026, 12, 8);

QString Name(const QDate& day) {
  return day.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(".zip");
}

// Every day from `first` to `last`.
QStringList Days(const QDate& first, const QDate& last) {
  QStringList names;
  for (QDate d = first; d <= last; d = d.addDays(1)) names << Name(d);
  return names;
}

// Files that are never removed, whatever their date.
const QStringList kNeverRemoved{
    "01.01.2020 10.00.00 (перед заміною).zip",
    "08.12.2025 14.30.05 (перед заміною).zip",
    "01.01.2020-copy.zip",
    "01.01.2020 .zip",
    "мій архів.zip",
    "01.01.2020.ZIP",
    "01.01.2020.zip.bak",
    "31.02.2020.zip",
    "notes.txt",
};

void Touch(const QString& file) {
  QFile f(file);
  QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(file));
  f.write("x");
}

}  // namespace

class ArchiveRetentionTest : public QObject {
  Q_OBJECT
 private slots:
  void keepsDaysAndMonths_data() {
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("kept");

    // A daily archive for more than a year: the last 14 days, then the newest
    // of each month back to January (December 2025 is a month too far).
    QStringList kept = Days({2026, 11, 25}, kToday);
    for (const char* name : {"30.09.2026.zip", "31.10.2026.zip", "31.08.2026.zip",
                             "31.07.2026.zip", "30.06.2026.zip", "31.05.2026.zip",
                             "30.04.2026.zip", "31.03.2026.zip", "28.02.2026.zip",
                             "31.01.2026.zip"})
      kept << name;
    QTest::newRow("every day for two years") << Days({2024, 12, 1}, kToday) << kept;

    // Archives only now and then: the 14 newest whatever their age, and the
    // newest of each month of the last twelve.
    QTest::newRow("now and then")
        << QStringList{"01.03.2023.zip", "15.06.2024.zip", "10.01.2026.zip", "05.01.2026.zip",
                       "20.12.2025.zip", "02.12.2026.zip"}
        << QStringList{"01.03.2023.zip", "15.06.2024.zip", "10.01.2026.zip", "05.01.2026.zip",
                       "20.12.2025.zip", "02.12.2026.zip"};

    QStringList sparse = Days({2026, 11, 1}, {2026, 11, 20});  // 20 days in November
    sparse << "03.01.2026.zip" << "20.01.2026.zip" << "15.12.2025.zip" << "31.12.2025.zip";
    QStringList sparseKept = Days({2026, 11, 7}, {2026, 11, 20});
    sparseKept << "20.01.2026.zip";
    QTest::newRow("a gap before today") << sparse << sparseKept;

    // A day after today (a clock set wrong) is kept and takes no place of the 14.
    QStringList future = Days({2026, 11, 1}, kToday);
    future << "01.01.2027.zip";
    QStringList futureKept = Days({2026, 11, 25}, kToday);
    futureKept << "01.01.2027.zip";
    QTest::newRow("a day ahead of the clock") << future << futureKept;
  }
  void keepsDaysAndMonths() {
    QFETCH(QStringList, present);
    QFETCH(QStringList, kept);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const QString& name : present + kNeverRemoved) Touch(dir.filePath(name));
    // A folder named as an archive is not an archive.
    QVERIFY(QDir(dir.path()).mkdir("01.01.2019.zip"));

    const QStringList removed = retention::PruneArchives(dir.path(), kToday);

    QStringList expectedKept = kept + kNeverRemoved;
    expectedKept << "01.01.2019.zip";
    QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    left.sort();
    expectedKept.sort();
    QCOMPARE(left, expectedKept);
    // What was removed is exactly what is gone, said oldest first.
    QStringList expectedRemoved;
    for (const QString& name : present)
      if (!kept.contains(name)) expectedRemoved << name;
    QCOMPARE(QSet<QString>(removed.begin(), removed.end()),
             QSet<QString>(expectedRemoved.begin(), expectedRemoved.end()));
    for (int i = 1; i < removed.size(); ++i)
      QVERIFY(retention::ArchiveDay(removed[i - 1]) <= retention::ArchiveDay(removed[i]));
  }

  void archiveDay_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QDate>("day");
    QTest::newRow("plain") << "08.12.2026.zip" << QDate(2026, 12, 8);
    QTest::newRow("safety") << "08.12.2026 14.30.05 (перед заміною).zip" << QDate();
    QTest::newRow("copy") << "08.12.2026 (2).zip" << QDate();
    QTest::newRow("capital") << "08.12.2026.ZIP" << QDate();
    QTest::newRow("no such day") << "30.02.2026.zip" << QDate();
    QTest::newRow("short year") << "08.12.26.zip" << QDate();
  }
  void archiveDay() {
    QFETCH(QString, name);
    QFETCH(QDate, day);
    QCOMPARE(retention::ArchiveDay(name), day);
  }
};

QTEST_GUILESS_MAIN(ArchiveRetentionTest)
#include "test_archive_retention.moc"
