#include "app/InstanceGuard.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

tSharedMem* guardBlock = nullptr;
// Owned by the window it raises, so it goes with the window.
QPointer<QLocalServer> guardServer;
QString guardName;
QString guardSocket;  // in the runtime folder the guard checked

// A folder only this user can reach: a real directory (not a link to one),
// owned by the user, closed to the group and to others.
bool IsPrivateFolder(const QString& folder) {
  struct stat st {};
  return lstat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
         st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

// The user's runtime folder, or one of the program's own in the temporary
// folder where the session gives none (or gives one that is not private).
QString RuntimeFolder() {
  const QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!dir.isEmpty() && IsPrivateFolder(dir)) return dir;
  return QDir::tempPath() + QStringLiteral("/orvela-runtime-%1").arg(getuid());
}

[[noreturn]] void Refuse(const QString& name, const QString& why) {
  throw eSharedResources(
      QStringLiteral("Ошибка создания %1(%2):\r\n%3").arg(QStringLiteral("tSharedMem"), name, why));
}

// Makes the runtime folder where it is missing and makes sure it is this
// user's alone before anything is put in it. The temporary folder is shared
// by every user: a folder of that name made by someone else, or a link put in
// its place, would lead the guard's file wherever they want, so such a folder
// is never used (nor changed). Our own folder that others can only look into
// (made by an older version) is closed to them; one that others could write
// into is refused, as they may have put anything in it.
QString PrepareRuntimeFolder(const QString& name) {
  const QString folder = RuntimeFolder();
  const QByteArray path = QFile::encodeName(folder);
  QDir().mkpath(QFileInfo(folder).absolutePath());
  if (mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
    Refuse(name, QStringLiteral("Не вдалося створити папку %1: %2")
                     .arg(folder, QString::fromLocal8Bit(std::strerror(errno))));
  const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  struct stat st {};
  QString why;
  if (fd < 0 || fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode))
    why = QStringLiteral("це не папка, а посилання або файл");
  else if (st.st_uid != geteuid())
    why = QStringLiteral("вона належить іншому користувачеві");
  else if ((st.st_mode & 022) != 0)
    why = QStringLiteral("до неї можуть записувати інші користувачі");
  else if ((st.st_mode & 077) != 0 && fchmod(fd, 0700) != 0)
    why = QStringLiteral("її не вдалося закрити від інших користувачів");
  if (fd >= 0) ::close(fd);
  if (!why.isEmpty())
    Refuse(name, QStringLiteral("Папка %1 не є власною папкою користувача: %2. Програма не "
                                "відкриватиме в ній свої файли; видаліть цю папку або зверніться "
                                "до адміністратора.")
                     .arg(folder, why));
  return folder;
}

// File names cannot hold "/" and have a length limit; the hash keeps the
// name's identity in a short form.
QString NameKey(const QString& name) {
  return QString::fromLatin1(
      QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex());
}

QString GuardFileName(const QString& name) {
  return QStringLiteral("/orvela-guard-") + NameKey(name);
}

[[noreturn]] void Fail(const QString& name) {
  Refuse(name, QString::fromLocal8Bit(std::strerror(errno)));
}

// Asks the running instance to show itself; it may be just starting, so a
// failure here is not an error.
void KnockAtFirstInstance(const QString& name) {
  const QByteArray path = QFile::encodeName(GuardSocketPath(name));
  // Only a socket of this user's: nothing else is knocked at.
  struct stat st {};
  if (lstat(path.constData(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != geteuid()) return;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (size_t(path.size()) < sizeof addr.sun_path) {
    std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
      const char msg[] = "raise\n";
      // The first instance may hang up at once: no SIGPIPE for that.
      (void)!::send(fd, msg, sizeof msg - 1, MSG_NOSIGNAL);
    }
  }
  ::close(fd);
}

}  // namespace

tHandledObject::~tHandledObject() {
  if (handle_ >= 0) ::close(handle_);
}

tSharedMem::tSharedMem(const QString& name, quint32 size) : tHandledObject(name), size_(size) {
  const QString path = PrepareRuntimeFolder(name) + GuardFileName(name);
  const QByteArray file = QFile::encodeName(path);
  // Made afresh, or an existing one opened without following a link; what is
  // opened must be a plain file of this user's that has no other name.
  handle_ = ::open(file.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (handle_ < 0 && errno == EEXIST)
    handle_ = ::open(file.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  const bool link = handle_ < 0 && errno == ELOOP;
  if (handle_ < 0 && !link) Fail(name);
  struct stat st {};
  if (!link && fstat(handle_, &st) != 0) Fail(name);
  if (link || !S_ISREG(st.st_mode) || st.st_uid != geteuid() || st.st_nlink != 1)
    Refuse(name,
           QStringLiteral("Файл %1 не є звичайним файлом користувача (це посилання, "
                          "файл іншого користувача або ще одне ім'я іншого файлу). Програма не "
                          "писатиме в нього; видаліть його.")
               .arg(path));
  if (st.st_size < off_t(size) && ftruncate(handle_, off_t(size)) != 0) Fail(name);
  void* view = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, handle_, 0);
  if (view == MAP_FAILED) Fail(name);
  view_ = view;
}

tSharedMem::~tSharedMem() {
  if (view_) munmap(view_, size_);
}

bool tSharedMem::TryLock() {
  return flock(handle_, LOCK_EX | LOCK_NB) == 0;
}

QString GuardName(const QString& programPath) {
  QString path = programPath;
  path.replace(u'\\', u'/');
  return QStringLiteral("Veltrix_FirstInstace_") + path.toUpper();
}

QString GuardBlockFile(const QString& name) {
  return RuntimeFolder() + GuardFileName(name);
}

QString GuardSocketPath(const QString& name) {
  return RuntimeFolder() + GuardFileName(name) + QStringLiteral(".sock");
}

void GuardFirstInstance(const QString& programPath) {
  const QString name = GuardName(programPath);
  auto block = std::make_unique<tSharedMem>(name, 4);
  if (!block->TryLock()) {
    KnockAtFirstInstance(name);
    std::_Exit(1);
  }
  // The value the block holds: this process's id (the window is reached
  // through the local socket of the same name).
  const quint32 pid = quint32(getpid());
  std::memcpy(block->View(), &pid, 4);
  guardBlock = block.release();
  guardName = name;
  guardSocket = GuardSocketPath(name);
}

void ListenForLaterInstances(QObject* owner, std::function<void()> knocked) {
  if (!guardBlock || guardServer) return;
  // The folder was checked to be this user's alone when the guard was taken.
  const QString path = guardSocket;
  QLocalServer::removeServer(path);  // left by a crashed first instance
  guardServer = new QLocalServer(owner);
  QObject::connect(guardServer, &QLocalServer::newConnection, owner, [knocked] {
    while (QLocalSocket* s = guardServer->nextPendingConnection()) {
      QObject::connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
      s->disconnectFromServer();
    }
    if (knocked) knocked();
  });
  guardServer->listen(path);
}

void ReleaseFirstInstanceGuard() {
  if (guardServer) guardServer->close();
  delete guardBlock;
  guardBlock = nullptr;
}
