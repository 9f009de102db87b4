#include "app/Archive.h"

#include <zlib.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <vector>

#include "app/Errors.h"
#include "app/FileWrites.h"

namespace {

constexpr qint64 kChunk = 1 << 18;

[[noreturn]] void Fail(const QString& file, const QString& why) {
  throw FileError(QCoreApplication::translate("Archive", "Помилка файлу %1: %2")
                      .arg(QDir::toNativeSeparators(file), why));
}

// A write of the target that failed: a full disk says so, with what the
// whole target needs.
[[noreturn]] void FailWrite(const QString& file, const QFileDevice& out, qint64 needed) {
  const int error = errno;
  throw FileError(WriteFailureText(file, out, error,
                                   QCoreApplication::translate("Archive", "Помилка файлу %1")
                                       .arg(QDir::toNativeSeparators(file)),
                                   needed));
}

void Commit(QSaveFile& out, const QString& target, qint64 needed) {
  if (!out.commit()) FailWrite(target, out, needed);
}

// What a compressed target will take, guessed from how far it got.
qint64 ExpectedSize(qint64 written, qint64 done, qint64 total) {
  if (done <= 0) return total;
  return qint64(double(written) * double(total) / double(done)) + kChunk;
}

}  // namespace

void CompressFile(const QString& source, const QString& target, const ArchiveProgress& progress,
                  const ArchiveFilter& filter, int level) {
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) Fail(source, in.errorString());
  QSaveFile out(target);
  if (!out.open(QIODevice::WriteOnly)) FailWrite(target, out, -1);

  const qint64 total = in.size();
  qint64 done = 0;
  const auto length = static_cast<uint32_t>(total);
  const char header[4] = {char(length & 0xFF), char((length >> 8) & 0xFF),
                          char((length >> 16) & 0xFF), char((length >> 24) & 0xFF)};
  if (out.write(header, 4) != 4) FailWrite(target, out, -1);

  z_stream zs{};
  if (deflateInit(&zs, level) != Z_OK) Fail(target, QStringLiteral("zlib"));
  std::vector<unsigned char> inBuf(kChunk), outBuf(kChunk);
  int flush = Z_NO_FLUSH;
  do {
    qint64 got = in.read(reinterpret_cast<char*>(inBuf.data()), kChunk);
    if (got < 0) {
      deflateEnd(&zs);
      Fail(source, in.errorString());
    }
    if (filter && got > 0) filter(reinterpret_cast<char*>(inBuf.data()), got, done);
    done += got;
    if (progress && !progress(done, total)) {
      deflateEnd(&zs);
      throw CancelledError(QCoreApplication::translate("Archive", "Скасовано"));
    }
    flush = in.atEnd() || got == 0 ? Z_FINISH : Z_NO_FLUSH;
    zs.next_in = inBuf.data();
    zs.avail_in = static_cast<uInt>(got);
    do {
      zs.next_out = outBuf.data();
      zs.avail_out = static_cast<uInt>(kChunk);
      deflate(&zs, flush);
      qint64 have = kChunk - zs.avail_out;
      if (have > 0 && out.write(reinterpret_cast<char*>(outBuf.data()), have) != have) {
        const int error = errno;
        deflateEnd(&zs);
        errno = error;
        FailWrite(target, out, ExpectedSize(qint64(zs.total_out), done, total));
      }
    } while (zs.avail_out == 0);
  } while (flush != Z_FINISH);
  const qint64 written = qint64(zs.total_out) + 4;
  deflateEnd(&zs);
  Commit(out, target, written);
}

void DecompressFile(const QString& source, const QString& target, const ArchiveProgress& progress) {
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) Fail(source, in.errorString());
  const qint64 total = in.size();
  qint64 done = 4;
  unsigned char header[4];
  if (in.read(reinterpret_cast<char*>(header), 4) != 4)
    Fail(source, QCoreApplication::translate("Archive", "архів пошкоджений"));
  const uint32_t length = uint32_t(header[0]) | uint32_t(header[1]) << 8 |
                          uint32_t(header[2]) << 16 | uint32_t(header[3]) << 24;

  QSaveFile out(target);
  if (!out.open(QIODevice::WriteOnly)) FailWrite(target, out, -1);

  // The stored length holds only the low 32 bits of the size, so the stream is
  // inflated to its end and the size checked against those bits; a database
  // over 2 GB (whose stored length reads negative) restores whole.
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) Fail(source, QStringLiteral("zlib"));
  std::vector<unsigned char> inBuf(kChunk), outBuf(kChunk);
  uint64_t produced = 0;
  int rc = Z_OK;
  bool ended = false;
  while (!ended) {
    qint64 got = in.read(reinterpret_cast<char*>(inBuf.data()), kChunk);
    if (got < 0) {
      inflateEnd(&zs);
      Fail(source, in.errorString());
    }
    if (got == 0) break;  // input over before the stream's end
    done += got;
    if (progress && !progress(done, total)) {
      inflateEnd(&zs);
      throw CancelledError(QCoreApplication::translate("Archive", "Скасовано"));
    }
    zs.next_in = inBuf.data();
    zs.avail_in = static_cast<uInt>(got);
    do {
      zs.next_out = outBuf.data();
      zs.avail_out = static_cast<uInt>(kChunk);
      rc = inflate(&zs, Z_NO_FLUSH);
      if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
        inflateEnd(&zs);
        Fail(source, QCoreApplication::translate("Archive", "архів пошкоджений"));
      }
      qint64 have = kChunk - zs.avail_out;
      produced += have;
      if (have > 0 && out.write(reinterpret_cast<char*>(outBuf.data()), have) != have) {
        const int error = errno;
        inflateEnd(&zs);
        errno = error;
        FailWrite(target, out, std::max<qint64>(qint64(length), qint64(produced)));
      }
      if (rc == Z_STREAM_END) {
        ended = true;
        break;
      }
    } while (zs.avail_out == 0);
  }
  inflateEnd(&zs);
  // Nothing may follow the stream: bytes left over from the last read, or more
  // in the file, mean the archive is not what was written.
  const bool trailing = ended && (zs.avail_in > 0 || !in.atEnd());
  if (!ended || trailing || uint32_t(produced) != length)
    Fail(source, QCoreApplication::translate("Archive", "архів пошкоджений або неповний"));
  Commit(out, target, qint64(produced));
}
