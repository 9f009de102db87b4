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
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QWidget>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

tSharedMem* guardBlock = nullptr;
// Owned by the window it raises, so it goes with the window.
QPointer<QLocalServer> guardServer;
QString guardName;

QString RuntimeFolder() {
  QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (dir.isEmpty() || !QFileInfo(dir).isDir())
    dir = QDir::tempPath() + QStringLiteral("/orvela-runtime-%1").arg(getuid());
  QDir().mkpath(dir);
  return dir;
}

// File names cannot hold "/" and have a length limit; the hash keeps the
// name's identity in a short form.
QString NameKey(const QString& name) {
  return QString::fromLatin1(
      QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex());
}

[[noreturn]] void Fail(const QString& name) {
  const QString system = QString::fromLocal8Bit(std::strerror(errno));
  throw eSharedResources(QStringLiteral("Ошибка создания %1(%2):\r\n%3")
                             .arg(QStringLiteral("tSharedMem"), name, system));
}

// Asks the running instance to show itself; it may be just starting, so a
// failure here is not an error.
void KnockAtFirstInstance(const QString& name) {
  const QByteArray path = GuardSocketPath(name).toLocal8Bit();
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
  const QByteArray file = GuardBlockFile(name).toLocal8Bit();
  handle_ = ::open(file.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (handle_ < 0) Fail(name);
  struct stat st {};
  if (fstat(handle_, &st) != 0) Fail(name);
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
  return RuntimeFolder() + QStringLiteral("/orvela-guard-") + NameKey(name);
}

QString GuardSocketPath(const QString& name) {
  return RuntimeFolder() + QStringLiteral("/orvela-guard-") + NameKey(name) +
         QStringLiteral(".sock");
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
}

void ListenForLaterInstances(QWidget* window) {
  if (!guardBlock || guardServer) return;
  const QString path = GuardSocketPath(guardName);
  QLocalServer::removeServer(path);  // left by a crashed first instance
  guardServer = new QLocalServer(window);
  QObject::connect(guardServer, &QLocalServer::newConnection, window, [window] {
    while (QLocalSocket* s = guardServer->nextPendingConnection()) {
      QObject::connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
      s->disconnectFromServer();
    }
    if (window->isMinimized()) window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
  });
  guardServer->listen(path);
}

void ReleaseFirstInstanceGuard() {
  if (guardServer) guardServer->close();
  delete guardBlock;
  guardBlock = nullptr;
}
