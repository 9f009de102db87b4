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

// Puts `length` into the archive's 4-byte little-endian header.
void SetLength(QByteArray& archive, quint32 length) {
  for (int i = 0; i < 4; ++i) archive[i] = char((length >> (8 * i)) & 0xFF);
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
    QTest::newRow("bytes after the stream") << "trailing";
    QTest::newRow("one zero byte after the stream") << "trailing zero";
    QTest::newRow("a second stream after the first") << "second stream";
    QTest::newRow("much data after the stream") << "trailing long";
    QTest::newRow("header one byte short") << "length short";
    QTest::newRow("header longer than the data") << "length long";
    QTest::newRow("header of an empty file") << "length zero";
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
    if (damage == "trailing") archive += "garbage";
    if (damage == "trailing zero") archive += '\0';
    if (damage == "second stream") archive += archive.mid(4);
    if (damage == "trailing long") archive += QByteArray(300000, 'x');
    if (damage == "length short") SetLength(archive, quint32(data.size() - 1));
    if (damage == "length long") SetLength(archive, quint32(data.size() + 100000));
    if (damage == "length zero") SetLength(archive, 0);
    WriteAll(folder.file("a.zip"), archive);

    WriteAll(folder.file("bd.fdb"), "the database before");
    QVERIFY_THROWS_EXCEPTION(FileError,
                             DecompressFile(folder.file("a.zip"), folder.file("bd.fdb")));
    // The target is never left short or half-written.
    QCOMPARE(ReadAll(folder.file("bd.fdb")), QByteArray("the database before"));
  }

  // A stream that fills the reads exactly, then one byte more: the byte after
  // the stream's end is found even when it comes in a later read.
  void bytesAfterStreamInLaterRead() {
    TestFolder folder;
    const int kStream = 1 << 18;
    QByteArray noise(kStream, Qt::Uninitialized);
    QRandomGenerator gen(11);
    for (char& c : noise) c = char(gen.bounded(256));
    // Stored (level 0) blocks: the stream is the data plus a few bytes of framing.
    QByteArray data, stream;
    for (int n = kStream - 64; stream.size() != kStream; ++n) {
      QVERIFY(stream.size() < kStream);
      data = noise.left(n);
      uLongf size = compressBound(uLong(n));
      stream.resize(qsizetype(size));
      QCOMPARE(compress2(reinterpret_cast<Bytef*>(stream.data()), &size,
                         reinterpret_cast<const Bytef*>(data.constData()), uLong(n), 0),
               Z_OK);
      stream.resize(qsizetype(size));
    }
    QByteArray archive(4, '\0');
    SetLength(archive, quint32(data.size()));
    archive += stream;
    WriteAll(folder.file("good.zip"), archive);
    DecompressFile(folder.file("good.zip"), folder.file("good.fdb"));
    QCOMPARE(ReadAll(folder.file("good.fdb")), data);

    WriteAll(folder.file("bad.zip"), archive + "x");
    WriteAll(folder.file("bd.fdb"), "the database before");
    QVERIFY_THROWS_EXCEPTION(FileError,
                             DecompressFile(folder.file("bad.zip"), folder.file("bd.fdb")));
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
