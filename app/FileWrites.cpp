/*
 * Builds the user's text for a failed file write and forces written data onto the disk. A failure
 * counts as a full disk by its errno, by Qt's error text, or by the folder's free space falling
 * short of what the write needed. DiskFullText then names the file, its folder, the free space and
 * the need, each sized by SizeText. SyncFile and SyncFolder share one open-and-fsync helper that
 * throws FileError with the system's text for the error.
 */
#include "app/FileWrites.h"

#include <fcntl.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "app/Errors.h"
#include "app/Formats.h"

namespace {

QString Tr(const char* text) {
  return QCoreApplication::translate("FileWrites", text);
}

QString FolderOf(const QString& file) {
  return QFileInfo(file).absolutePath();
}

// Returns -1 when the folder's volume cannot be queried; callers then treat free space as unknown
// and leave it out.
qint64 FreeSpace(const QString& folder) {
  QStorageInfo storage(folder);
  return storage.isValid() ? storage.bytesAvailable() : -1;
}

void Sync(const QString& path, int flags) {
  const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
  if (fd < 0 || ::fsync(fd) != 0) {
    // errno is saved before close, since close may overwrite it and the message would name the
    // wrong error.
    const int error = errno;
    if (fd >= 0) ::close(fd);
    throw FileError(
        Tr("Не вдалося записати на диск %1: %2")
            .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(error))));
  }
  ::close(fd);
}

}  // namespace

QString SizeText(qint64 bytes) {
  constexpr double kK = 1024.0;
  // Below 1 MiB the size rounds up to whole kilobytes, with at least 1: 1500 bytes gives
  // (1500+1023)/1024 = 2, so "2 КБ", and 0 bytes still reads "1 КБ".
  if (bytes < 1024 * 1024)
    return QStringLiteral("%1 КБ").arg(std::max<qint64>(1, (bytes + 1023) / 1024));
  if (bytes < qint64(1024) * 1024 * 1024)
    return QStringLiteral("%1 МБ").arg((bytes + 1024 * 1024 - 1) / (1024 * 1024));
  return FormatNumber(double(bytes) / (kK * kK * kK), 1) + QStringLiteral(" ГБ");
}

bool IsDiskFull(const QString& file, int error, const QString& why, qint64 needed) {
  if (error == ENOSPC || error == EDQUOT) return true;
  // Qt's own text for the system's error; the number itself may be gone.
  if (why.contains(QLatin1String("No space left")) || why.contains(QLatin1String("quota")))
    return true;
  // Without a known need, only the errno or the error text can show a full disk.
  if (needed < 0) return false;
  const qint64 free = FreeSpace(FolderOf(file));
  return free >= 0 && free < needed;
}

QString DiskFullText(const QString& file, qint64 needed, qint64 reclaimed) {
  const QString folder = QDir::toNativeSeparators(FolderOf(file));
  qint64 free = FreeSpace(FolderOf(file));
  if (free >= 0) free += std::max<qint64>(0, reclaimed);
  QString text = Tr("На диску недостатньо місця: файл %1 не записано.\nПапка: %2")
                     .arg(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()), folder);
  if (free >= 0) text += Tr("\nВільно: %1").arg(SizeText(free));
  if (needed > 0) text += Tr("\nПотрібно: %1").arg(SizeText(needed));
  text += Tr("\nЗвільніть місце на диску й повторіть.");
  return text;
}

QString WriteFailureText(const QString& file, const QFileDevice& device, int error,
                         const QString& prefix, qint64 needed) {
  const QString why = device.errorString();
  if (IsDiskFull(file, error, why, needed))
    return DiskFullText(file, needed, qobject_cast<const QSaveFile*>(&device) ? device.size() : 0);
  return prefix + QStringLiteral(": ") + why;
}

void SyncFile(const QString& file) {
  Sync(file, O_RDONLY);
}

void SyncFolder(const QString& folder) {
  Sync(folder, O_RDONLY | O_DIRECTORY);
}
