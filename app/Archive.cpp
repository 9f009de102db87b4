#include "app/Archive.h"

#include <zlib.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "app/Errors.h"
#include "app/FileWrites.h"

namespace {

constexpr qint64 kChunk = 1 << 18;
// What deflate may look back on: a block is packed as if the 32 KiB before it
// had just been packed, so the blocks match across their joins as one stream does.
constexpr qint64 kWindow = 32 * 1024;

[[noreturn]] void Fail(const QString& file, const QString& why) {
  throw FileError(QCoreApplication::translate("Archive", "Помилка файлу %1: %2")
                      .arg(QDir::toNativeSeparators(file), why));
}

[[noreturn]] void Cancelled() {
  throw CancelledError(QCoreApplication::translate("Archive", "Скасовано"));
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

void Write(QSaveFile& out, const QString& target, const void* data, qint64 size, qint64 written,
           qint64 done, qint64 total) {
  if (size > 0 && out.write(static_cast<const char*>(data), size) != size)
    FailWrite(target, out, ExpectedSize(written, done, total));
}

// The archive's first bytes: the source's length (its low 32 bits, little-endian).
void WriteLength(QSaveFile& out, const QString& target, qint64 total) {
  const auto length = static_cast<uint32_t>(total);
  const char header[4] = {char(length & 0xFF), char((length >> 8) & 0xFF),
                          char((length >> 16) & 0xFF), char((length >> 24) & 0xFF)};
  if (out.write(header, 4) != 4) FailWrite(target, out, -1);
}

// The whole source as one deflate stream, on the caller's thread alone.
void CompressSerial(QFile& in, QSaveFile& out, const QString& source, const QString& target,
                    const ArchiveProgress& progress, const ArchiveFilter& filter, int level) {
  const qint64 total = in.size();
  qint64 done = 0;
  WriteLength(out, target, total);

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
      Cancelled();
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

// A block of the source and what it packs to: bare deflate data that ends on
// a byte boundary (an empty stored block), or, for the last block, with the
// stream's final block.
struct Block {
  std::vector<unsigned char> data;        // the source's bytes
  std::vector<unsigned char> dictionary;  // the source's bytes just before them
  bool last = false;
  std::vector<unsigned char> packed;
  uLong adler = 1;  // the Adler-32 of `data` alone
  bool ready = false, failed = false;
};

// Threads that deflate blocks as they come. Stopping (the destructor) drops
// the blocks still waiting and waits for the ones being packed.
class Deflaters {
 public:
  Deflaters(int level, int threads) : level_(level) {
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Run(); });
  }
  ~Deflaters() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
      waiting_.clear();
    }
    todo_.notify_all();
    for (std::thread& t : threads_) t.join();
  }
  Deflaters(const Deflaters&) = delete;
  Deflaters& operator=(const Deflaters&) = delete;

  void Add(std::shared_ptr<Block> block) {
    {
      std::lock_guard lock(mutex_);
      waiting_.push_back(std::move(block));
    }
    todo_.notify_one();
  }

  void WaitFor(const Block& block) {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [&] { return block.ready; });
  }

 private:
  void Run() {
    z_stream zs{};
    const bool usable = deflateInit2(&zs, level_, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    for (;;) {
      std::shared_ptr<Block> block;
      {
        std::unique_lock lock(mutex_);
        todo_.wait(lock, [&] { return stopping_ || !waiting_.empty(); });
        if (stopping_) break;
        block = std::move(waiting_.front());
        waiting_.pop_front();
      }
      bool packed = false;
      try {
        packed = usable && Pack(zs, *block);
      } catch (const std::bad_alloc&) {
        // Said as zlib's failure on the caller's thread.
      }
      {
        std::lock_guard lock(mutex_);
        block->failed = !packed;
        block->ready = true;
      }
      ready_.notify_all();
    }
    if (usable) deflateEnd(&zs);
  }

  static bool Pack(z_stream& zs, Block& b) {
    if (deflateReset(&zs) != Z_OK) return false;
    if (!b.dictionary.empty() &&
        deflateSetDictionary(&zs, b.dictionary.data(), uInt(b.dictionary.size())) != Z_OK)
      return false;
    b.adler = adler32(adler32(0, nullptr, 0), b.data.data(), uInt(b.data.size()));
    const int flush = b.last ? Z_FINISH : Z_SYNC_FLUSH;
    b.packed.resize(deflateBound(&zs, uLong(b.data.size())) + 64);
    zs.next_in = b.data.data();
    zs.avail_in = uInt(b.data.size());
    size_t have = 0;
    for (;;) {
      zs.next_out = b.packed.data() + have;
      zs.avail_out = uInt(b.packed.size() - have);
      const int rc = deflate(&zs, flush);
      if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) return false;
      have = b.packed.size() - zs.avail_out;
      if (b.last ? rc == Z_STREAM_END : zs.avail_in == 0 && zs.avail_out > 0) break;
      b.packed.resize(b.packed.size() * 2);
    }
    b.packed.resize(have);
    return true;
  }

  const int level_;
  std::mutex mutex_;
  std::condition_variable todo_, ready_;
  std::deque<std::shared_ptr<Block>> waiting_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

// The zlib stream's two header bytes for `level`, as zlib itself writes them.
void ZlibHeader(int level, unsigned char header[2]) {
  const int levelFlags = level < 2 ? 0 : level < 6 ? 1 : level == 6 ? 2 : 3;
  header[0] = 0x78;  // deflate, 32 KiB window
  unsigned flags = unsigned(levelFlags) << 6;
  flags += 31 - (header[0] * 256u + flags) % 31;
  header[1] = static_cast<unsigned char>(flags);
}

// The source in blocks deflated side by side and joined, in order, into one
// zlib stream: each block carries on from the 32 KiB before it and ends on a
// byte boundary, and the Adler-32s of the blocks are combined into the
// stream's. The caller's thread reads, filters, tells the progress and writes;
// a few blocks at most are in hand at once.
void CompressParallel(QFile& in, QSaveFile& out, const QString& source, const QString& target,
                      const ArchiveProgress& progress, const ArchiveFilter& filter, int level,
                      int threads) {
  const qint64 total = in.size();
  WriteLength(out, target, total);
  unsigned char header[2];
  ZlibHeader(level, header);
  Write(out, target, header, 2, 4, 0, total);

  qint64 done = 0, written = 6;
  uLong adler = adler32(0, nullptr, 0);
  std::deque<std::shared_ptr<Block>> inHand;
  const size_t most = size_t(threads) * 2;
  std::vector<unsigned char> tail;  // the last 32 KiB read
  Deflaters deflaters(level, threads);

  const auto writeFirst = [&] {
    const std::shared_ptr<Block> block = std::move(inHand.front());
    inHand.pop_front();
    deflaters.WaitFor(*block);
    if (block->failed) Fail(target, QStringLiteral("zlib"));
    Write(out, target, block->packed.data(), qint64(block->packed.size()), written, done, total);
    written += qint64(block->packed.size());
    adler = adler32_combine(adler, block->adler, z_off_t(block->data.size()));
  };

  bool last = false;
  do {
    auto block = std::make_shared<Block>();
    block->data.resize(size_t(kArchiveBlock));
    const qint64 got = in.read(reinterpret_cast<char*>(block->data.data()), kArchiveBlock);
    if (got < 0) Fail(source, in.errorString());
    block->data.resize(size_t(got));
    if (filter && got > 0) filter(reinterpret_cast<char*>(block->data.data()), got, done);
    done += got;
    if (progress && !progress(done, total)) Cancelled();
    last = got == 0 || in.atEnd();
    block->last = last;
    block->dictionary = tail;
    if (got >= kWindow) {
      tail.assign(block->data.end() - kWindow, block->data.end());
    } else {
      tail.insert(tail.end(), block->data.begin(), block->data.end());
      if (qint64(tail.size()) > kWindow) tail.erase(tail.begin(), tail.end() - kWindow);
    }
    deflaters.Add(block);
    inHand.push_back(std::move(block));
    while (inHand.size() >= most || (last && !inHand.empty())) writeFirst();
  } while (!last);

  const unsigned char trailer[4] = {
      static_cast<unsigned char>(adler >> 24), static_cast<unsigned char>(adler >> 16),
      static_cast<unsigned char>(adler >> 8), static_cast<unsigned char>(adler)};
  Write(out, target, trailer, 4, written, done, total);
  Commit(out, target, written + 4);
}

}  // namespace

int ArchiveThreads() {
  return std::max(2, int(std::thread::hardware_concurrency()));
}

void CompressFile(const QString& source, const QString& target, const ArchiveProgress& progress,
                  const ArchiveFilter& filter, int level, int threads) {
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) Fail(source, in.errorString());
  QSaveFile out(target);
  if (!out.open(QIODevice::WriteOnly)) FailWrite(target, out, -1);
  if (threads <= 0) threads = ArchiveThreads();
  if (threads == 1)
    CompressSerial(in, out, source, target, progress, filter, level);
  else
    CompressParallel(in, out, source, target, progress, filter, level, threads);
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
