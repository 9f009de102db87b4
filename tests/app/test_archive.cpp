// The archive format: round trip, the empty file, blocks packed side by side,
// cancel and failures, and damaged archives.
#include <sys/mount.h>
#include <unistd.h>
#include <zlib.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// Text with numbers and a stretch of noise that comes back every 17 KB or so,
// also across the blocks' joins.
QByteArray Sample(qint64 size) {
  QByteArray data;
  data.reserve(size);
  QRandomGenerator gen(3);
  QByteArray phrase(8000, Qt::Uninitialized);
  for (char& c : phrase) c = char(gen.bounded(256));
  for (int i = 0; data.size() < size; ++i) {
    data += "Фільтр масляний " + QByteArray::number(i * 7919) + "\n";
    if (i % 300 == 0) data += phrase;
  }
  data.truncate(size);
  return data;
}

// A folder this process cannot write into: a read-only file system of its
// own when running as root (whom modes do not stop), else a folder without
// write permission.
struct ReadOnlyFolder {
  QTemporaryDir dir;
  bool mounted = false;
  ReadOnlyFolder() {
    if (::geteuid() == 0)
      mounted = ::mount("tmpfs", QFile::encodeName(dir.path()).constData(), "tmpfs", MS_RDONLY,
                        "size=64k") == 0;
    else
      QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  }
  ~ReadOnlyFolder() {
    if (mounted) ::umount2(QFile::encodeName(dir.path()).constData(), MNT_DETACH);
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
};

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
    QCOMPARE(quint8(archive[5]), quint8(0xDA));  // zlib header of levels 7 to 9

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

  // Any standard inflater reads the stream, whatever the source's size falls
  // on against the blocks and however many threads pack them; blocks go on
  // from the data before them, so joining costs next to nothing.
  void blocks_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("level");
    const qint64 block = kArchiveBlock;
    const struct {
      const char* name;
      qint64 size;
    } sizes[] = {{"empty", 0},
                 {"smaller than a block", 1000},
                 {"exactly a block", block},
                 {"a block and a byte", block + 1},
                 {"several blocks", 3 * block + 12345}};
    for (const auto& s : sizes) {
      QTest::addRow("%s, 2 threads", s.name) << s.size << 2 << kArchiveLevel;
      QTest::addRow("%s, 5 threads", s.name) << s.size << 5 << kArchiveLevel;
    }
    QTest::newRow("several blocks, level 9") << 3 * block + 12345 << 2 << 9;
    QTest::newRow("several blocks, level 1") << 3 * block + 12345 << 2 << 1;
    QTest::newRow("several blocks, one thread") << 3 * block + 12345 << 1 << kArchiveLevel;
  }
  void blocks() {
    QFETCH(qint64, size);
    QFETCH(int, threads);
    QFETCH(int, level);
    TestFolder folder;
    const QByteArray data = Sample(size);
    WriteAll(folder.file("bd.fdb"), data);
    // The filter sees every byte once, at its offset, before it is packed.
    QByteArray filtered = data;
    for (qsizetype i = 0; i < filtered.size(); i += 4093) filtered[i] = char(filtered[i] ^ 0x5A);
    qint64 seen = 0;
    const ArchiveFilter filter = [&](char* chunk, qint64 length, qint64 offset) {
      QCOMPARE(offset, seen);
      seen += length;
      for (qint64 i = (4093 - offset % 4093) % 4093; i < length; i += 4093)
        chunk[i] = char(chunk[i] ^ 0x5A);
    };
    CompressFile(folder.file("bd.fdb"), folder.file("a.zip"), {}, filter, level, threads);
    QCOMPARE(seen, size);

    const QByteArray archive = ReadAll(folder.file("a.zip"));
    QCOMPARE(quint32(quint8(archive[0]) | quint8(archive[1]) << 8 | quint8(archive[2]) << 16 |
                     quint32(quint8(archive[3])) << 24),
             quint32(size));
    // The header zlib itself writes for the level.
    z_stream zs{};
    QCOMPARE(deflateInit(&zs, level), Z_OK);
    Bytef header[8];
    zs.next_out = header;
    zs.avail_out = sizeof header;
    deflate(&zs, Z_FULL_FLUSH);
    deflateEnd(&zs);
    QCOMPARE(archive.mid(4, 2), QByteArray(reinterpret_cast<const char*>(header), 2));

    // zlib's own one-call inflate: the whole stream, its Adler-32, nothing after.
    QByteArray inflated(qMax<qint64>(size, 1), Qt::Uninitialized);
    uLongf outLen = uLongf(inflated.size());
    uLong inLen = uLong(archive.size() - 4);
    QCOMPARE(uncompress2(reinterpret_cast<Bytef*>(inflated.data()), &outLen,
                         reinterpret_cast<const Bytef*>(archive.constData() + 4), &inLen),
             Z_OK);
    QCOMPARE(qint64(inLen), qint64(archive.size() - 4));
    inflated.truncate(qsizetype(outLen));
    QVERIFY(inflated == filtered);

    DecompressFile(folder.file("a.zip"), folder.file("restored.fdb"));
    QVERIFY(ReadAll(folder.file("restored.fdb")) == filtered);

    // Within a few bytes a block of the one stream the whole file makes on
    // one thread.
    seen = 0;
    CompressFile(folder.file("bd.fdb"), folder.file("one.zip"), {}, filter, level, 1);
    const qint64 one = QFile(folder.file("one.zip")).size();
    QVERIFY2(archive.size() <= one + 64 * (size / kArchiveBlock + 1),
             qPrintable(QString("%1 against %2").arg(archive.size()).arg(one)));
  }

  // Cancelled at any point, the work stops and leaves no archive, nor its
  // temporary file; an archive of the same name stays as it was.
  void cancel_data() {
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("cancelAt");  // the progress call that answers "stop"
    QTest::addColumn<bool>("existing");
    QTest::newRow("at once") << 2 << 1 << false;
    QTest::newRow("mid-way") << 2 << 3 << true;
    QTest::newRow("on the last block") << 2 << 5 << false;
    QTest::newRow("mid-way, one thread") << 1 << 3 << true;
  }
  void cancel() {
    QFETCH(int, threads);
    QFETCH(int, cancelAt);
    QFETCH(bool, existing);
    TestFolder folder;
    QDir().mkpath(folder.file("Archive"));
    WriteAll(folder.file("bd.fdb"), Sample(4 * kArchiveBlock + 100));
    if (existing) WriteAll(folder.file("Archive/a.zip"), "the archive before");
    int calls = 0;
    qint64 lastDone = -1;
    const ArchiveProgress progress = [&](qint64 done, qint64) {
      lastDone = done;
      return ++calls < cancelAt;
    };
    QVERIFY_THROWS_EXCEPTION(
        CancelledError, CompressFile(folder.file("bd.fdb"), folder.file("Archive/a.zip"), progress,
                                     {}, kArchiveLevel, threads));
    QCOMPARE(calls, cancelAt);
    QVERIFY(lastDone > 0);
    QCOMPARE(QDir(folder.file("Archive")).entryList(QDir::Files | QDir::Hidden),
             existing ? QStringList{"a.zip"} : QStringList{});
    if (existing) QCOMPARE(ReadAll(folder.file("Archive/a.zip")), QByteArray("the archive before"));
  }

  // A target that cannot be written is an error naming it, whether the
  // folder refuses it at once or the disk fills while the blocks are packed.
  void writeFailure_data() {
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("threads");
    QTest::newRow("unwritable folder") << "read-only" << 2;
    QTest::newRow("disk full mid-way") << "full" << 2;
    QTest::newRow("disk full mid-way, one thread") << "full" << 1;
  }
  void writeFailure() {
    QFETCH(QString, where);
    QFETCH(int, threads);
    TestFolder folder;
    // Noise: it packs to its own size, more than the small disk holds.
    QByteArray data(3 * kArchiveBlock, Qt::Uninitialized);
    QRandomGenerator gen(5);
    for (char& c : data) c = char(gen.bounded(256));
    WriteAll(folder.file("bd.fdb"), data);
    ReadOnlyFolder readOnly;
    SmallDisk disk(1024);
    if (where == "full" && !disk.mounted) QSKIP("a small file system needs root");
    const QString target =
        where == "full" ? disk.file("a.zip") : QDir(readOnly.dir.path()).filePath("a.zip");
    try {
      CompressFile(folder.file("bd.fdb"), target, {}, {}, kArchiveLevel, threads);
      QFAIL("no error");
    } catch (const FileError& e) {
      QVERIFY2(e.text().contains(QDir::toNativeSeparators(target)), qPrintable(e.text()));
      if (where == "full") QVERIFY2(e.text().contains("недостатньо місця"), qPrintable(e.text()));
    }
    QCOMPARE(QDir(QFileInfo(target).path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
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
