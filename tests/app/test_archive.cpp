// The archive format: round trip, the empty file, and damaged archives.
#include <zlib.h>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include "app/Archive.h"
#include "app/Errors.h"
#include "tests/support/TestSupport.h"

namespace {

QByteArray ReadAll(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString& file, const QByteArray& bytes) {
  QFile f(file);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

}  // namespace

class ArchiveTest : public QObject {
  Q_OBJECT
 private slots:
  void roundTrip() {
    TestFolder folder;
    // Compressible text and incompressible noise, over several read chunks.
    QByteArray data;
    for (int i = 0; i < 40000; ++i) data += "Фільтр масляний " + QByteArray::number(i) + "\n";
    QByteArray noise(700000, Qt::Uninitialized);
    QRandomGenerator gen(7);
    for (char& c : noise) c = char(gen.bounded(256));
    data += noise;
    WriteAll(folder.file("bd.fdb"), data);

    CompressFile(folder.file("bd.fdb"), folder.file("a.zip"));
    const QByteArray archive = ReadAll(folder.file("a.zip"));
    const quint32 len = quint8(archive[0]) | quint8(archive[1]) << 8 | quint8(archive[2]) << 16 |
                        quint32(quint8(archive[3])) << 24;
    QCOMPARE(len, quint32(data.size()));
    QCOMPARE(quint8(archive[4]), quint8(0x78));
    QCOMPARE(quint8(archive[5]), quint8(0xDA));  // zlib header of level 9

    // Any standard inflater reads it.
    QByteArray inflated(data.size(), Qt::Uninitialized);
    uLongf outLen = uLongf(inflated.size());
    QCOMPARE(uncompress(reinterpret_cast<Bytef*>(inflated.data()), &outLen,
                        reinterpret_cast<const Bytef*>(archive.constData() + 4),
                        uLong(archive.size() - 4)),
             Z_OK);
    QCOMPARE(inflated, data);

    DecompressFile(folder.file("a.zip"), folder.file("restored.fdb"));
    QCOMPARE(ReadAll(folder.file("restored.fdb")), data);
  }

  void emptyFile() {
    TestFolder folder;
    WriteAll(folder.file("empty"), {});
    CompressFile(folder.file("empty"), folder.file("e.zip"));
    const QByteArray archive = ReadAll(folder.file("e.zip"));
    QCOMPARE(archive.left(4), QByteArray(4, '\0'));
    QCOMPARE(archive.mid(4), QByteArray::fromHex("78da030000000001"));
    WriteAll(folder.file("target"), "old contents");
    DecompressFile(folder.file("e.zip"), folder.file("target"));
    QVERIFY(QFile::exists(folder.file("target")));
    QCOMPARE(ReadAll(folder.file("target")), QByteArray());
  }

  void damagedArchive_data() {
    QTest::addColumn<QString>("damage");
    QTest::newRow("truncated") << "truncated";
    QTest::newRow("flipped byte") << "flipped";
    QTest::newRow("wrong length") << "length";
    QTest::newRow("header only") << "header";
    QTest::newRow("not an archive") << "garbage";
  }
  void damagedArchive() {
    QFETCH(QString, damage);
    TestFolder folder;
    QByteArray data;
    for (int i = 0; i < 5000; ++i) data += "рядок " + QByteArray::number(i * 7919) + "\n";
    WriteAll(folder.file("src"), data);
    CompressFile(folder.file("src"), folder.file("a.zip"));
    QByteArray archive = ReadAll(folder.file("a.zip"));
    if (damage == "truncated") archive.chop(archive.size() / 3);
    if (damage == "flipped") archive[archive.size() / 2] = char(archive[archive.size() / 2] ^ 0x55);
    if (damage == "length") archive[0] = char(archive[0] + 1);
    if (damage == "header") archive = archive.left(4);
    if (damage == "garbage") archive = "PK\x03\x04 not ours at all";
    WriteAll(folder.file("a.zip"), archive);

    WriteAll(folder.file("bd.fdb"), "the database before");
    QVERIFY_THROWS_EXCEPTION(FileError,
                             DecompressFile(folder.file("a.zip"), folder.file("bd.fdb")));
    // The target is never left short or half-written.
    QCOMPARE(ReadAll(folder.file("bd.fdb")), QByteArray("the database before"));
  }

  void missingSourceLeavesTargetAlone() {
    TestFolder folder;
    WriteAll(folder.file("old.zip"), "keep");
    QVERIFY_THROWS_EXCEPTION(FileError, CompressFile(folder.file("nope"), folder.file("old.zip")));
    QCOMPARE(ReadAll(folder.file("old.zip")), QByteArray("keep"));
    try {
      DecompressFile(folder.file("nope.zip"), folder.file("x"));
      QFAIL("no error");
    } catch (const FileError& e) {
      QVERIFY(e.text().contains("nope.zip"));
    }
    QVERIFY(!QFile::exists(folder.file("x")));
  }
};

ORVELA_TEST_MAIN(ArchiveTest)
#include "test_archive.moc"
