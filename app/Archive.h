// The program's archive format: the source length as 4 bytes little-endian
// (its low 32 bits), then the whole file as one zlib stream at level 9.
#pragma once

#include <QString>

// Both throw FileError naming the file on any failure. A missing source is
// reported before the target is touched; the target is replaced only once the
// whole result is written, so a failure never leaves a short target behind.
void CompressFile(const QString& source, const QString& target);
// A truncated or corrupt archive, one with bytes after its stream, or one whose
// inflated size does not match the stored length (compared in its low 32 bits),
// is an error.
void DecompressFile(const QString& source, const QString& target);
