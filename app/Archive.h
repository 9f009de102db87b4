// The program's archive format: the source length as 4 bytes little-endian
// (its low 32 bits), then the whole file as one zlib stream.
#pragma once

#include <QString>
#include <functional>

// Told the bytes of the source read so far and its size (a size below zero:
// work that cannot tell how far it got); false stops the work (a
// CancelledError is thrown and the target is left as it was).
using ArchiveProgress = std::function<bool(qint64 done, qint64 total)>;
// Sees every chunk of the source before it is compressed, with its offset in
// the source, and may change it in place.
using ArchiveFilter = std::function<void(char* data, qint64 size, qint64 offset)>;

// zlib's level of the archives the user makes. On a shop's database level 9
// takes nearly four times the processor time of level 7 for an archive under 2 %
// smaller (bench/service/RESULTS.md); both write the same header.
constexpr int kArchiveLevel = 7;
// The source is packed in blocks of this size on several threads at once.
constexpr qint64 kArchiveBlock = 1 << 20;

// The threads that pack an archive: one per core, at least two.
int ArchiveThreads();

// Both throw FileError naming the file on any failure. A missing source is
// reported before the target is touched; the target is replaced only once the
// whole result is written, so a failure never leaves a short target behind.
// `level` is zlib's (any level reads back the same way). With `threads` above
// one (0: ArchiveThreads()) the blocks are deflated side by side, each going
// on from the 32 KiB before it, and joined into the one stream; with one the
// whole file is deflated in turn on the caller's thread.
void CompressFile(const QString& source, const QString& target,
                  const ArchiveProgress& progress = {}, const ArchiveFilter& filter = {},
                  int level = kArchiveLevel, int threads = 0);
// A truncated or corrupt archive, one with bytes after its stream, or one whose
// inflated size does not match the stored length (compared in its low 32 bits),
// is an error.
// The progress counts the archive's bytes read.
void DecompressFile(const QString& source, const QString& target,
                    const ArchiveProgress& progress = {});
