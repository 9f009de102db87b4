#include "app/WorkMarks.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>

#include "app/Errors.h"
#include "app/Seams.h"
#include "app/Settings.h"

namespace {

QString Tr(const char* text) {
  return QCoreApplication::translate("WorkMarks", text);
}

QByteArray Native(const QString& path) {
  return QFile::encodeName(path);
}

// Opens an existing mark without following a link; -1 when there is none.
int OpenExisting(const QString& file) {
  return ::open(Native(file).constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
}

// Whether the open descriptor still is the file at that name (a mark removed
// and made again meanwhile is another file).
bool StillNamed(int fd, const QString& file) {
  struct stat byFd {
  }, byName{};
  return ::fstat(fd, &byFd) == 0 && ::lstat(Native(file).constData(), &byName) == 0 &&
         byFd.st_dev == byName.st_dev && byFd.st_ino == byName.st_ino;
}

}  // namespace

QString WorkMarkFile(const QString& database, WorkKind kind) {
  return database + (kind == WorkKind::Shutdown ? QStringLiteral(".orvela-shutdown")
                                                : QStringLiteral(".orvela-backup"));
}

MarkState StateOfWorkMark(const QString& database, WorkKind kind) {
  const QString file = WorkMarkFile(database, kind);
  const int fd = OpenExisting(file);
  if (fd < 0) return errno == ENOENT ? MarkState::Absent : MarkState::Held;
  MarkState state = MarkState::Held;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    state = StillNamed(fd, file) ? MarkState::Left : MarkState::Absent;
    ::flock(fd, LOCK_UN);
  }
  ::close(fd);
  return state;
}

void RemoveWorkMark(const QString& database, WorkKind kind) {
  const QString file = WorkMarkFile(database, kind);
  const int fd = OpenExisting(file);
  if (fd < 0) return;
  // Removed only while nobody holds it.
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && StillNamed(fd, file))
    ::unlink(Native(file).constData());
  ::close(fd);
}

WorkMark::WorkMark(const QString& database, WorkKind kind) : file_(WorkMarkFile(database, kind)) {
  for (int attempt = 0; attempt < 3 && fd_ < 0; ++attempt) {
    int fd = ::open(Native(file_).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
      throw FileError(
          Tr("Не вдалося створити файл %1: %2")
              .arg(QDir::toNativeSeparators(file_), QString::fromLocal8Bit(std::strerror(errno))));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      throw OrvelaError(
          Tr("Цю роботу з базою даних зараз виконує інша копія програми на цьому "
             "комп'ютері. Дочекайтеся її завершення."));
    }
    if (!StillNamed(fd, file_)) {  // removed by its last holder meanwhile
      ::close(fd);
      continue;
    }
    fd_ = fd;
  }
  if (fd_ < 0) throw FileError(Tr("Не вдалося створити файл %1").arg(file_));
  // Who did the work, for whoever finds a mark left behind.
  const QByteArray who = QStringLiteral("%1 %2 %3\n")
                             .arg(LocalComputerName())
                             .arg(QCoreApplication::applicationPid())
                             .arg(Now().toString(Qt::ISODate))
                             .toUtf8();
  if (::ftruncate(fd_, 0) != 0 || ::write(fd_, who.constData(), size_t(who.size())) < 0 ||
      ::fsync(fd_) != 0) {
    // The mark exists and is held: what it says is only for people.
  }
}

WorkMark::~WorkMark() {
  Release();
}

void WorkMark::Release() {
  if (fd_ < 0) return;
  ::unlink(Native(file_).constData());
  ::close(fd_);
  fd_ = -1;
}
