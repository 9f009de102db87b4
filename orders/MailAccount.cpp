#include "orders/MailAccount.h"

#include <fcntl.h>
#include <qt6keychain/keychain.h>
#include <unistd.h>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "app/Errors.h"
#include "app/FileWrites.h"
#include "app/Settings.h"

namespace mail {

namespace {

const QString kService = QStringLiteral("Orvela");
// A keyring that asks the user to unlock it may take a while; one that never
// answers must not hold the window for ever.
constexpr int kKeyringWaitMs = 60000;

// The keyring entry belongs to the config.ini it replaces the password of.
QString KeyringKey() {
  return QStringLiteral("smtp-password:") +
         QDir::cleanPath(ProgramFile(QStringLiteral("config.ini")));
}

class QtKeyring : public Keyring {
 public:
  Result Read(const QString& key, QString* password) override {
    auto* job = new QKeychain::ReadPasswordJob(kService);
    job->setKey(key);
    return Run(job, [password](QKeychain::Job* done) {
      *password = static_cast<QKeychain::ReadPasswordJob*>(done)->textData();
    });
  }

  Result Write(const QString& key, const QString& password) override {
    auto* job = new QKeychain::WritePasswordJob(kService);
    job->setKey(key);
    job->setTextData(password);
    return Run(job, nullptr);
  }

  Result Remove(const QString& key) override {
    auto* job = new QKeychain::DeletePasswordJob(kService);
    job->setKey(key);
    const Result r = Run(job, nullptr);
    return r == Result::NotFound ? Result::Ok : r;
  }

 private:
  // Runs the job to its end with a local event loop, so that the windows keep
  // painting while the keyring asks or unlocks. The job deletes itself, also
  // when it answers only after the wait was given up.
  static Result Run(QKeychain::Job* job, const std::function<void(QKeychain::Job*)>& onOk) {
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    Result result = Result::Unavailable;
    QEventLoop loop;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job* done) {
      switch (done->error()) {
        case QKeychain::NoError:
          result = Result::Ok;
          if (onOk) onOk(done);
          break;
        case QKeychain::EntryNotFound:
          result = Result::NotFound;
          break;
        default:
          result = Result::Unavailable;
          break;
      }
      loop.quit();
    });
    QTimer::singleShot(kKeyringWaitMs, &loop, &QEventLoop::quit);
    job->start();
    loop.exec();
    return result;
  }
};

Keyring*& KeyringOverride() {
  static Keyring* keyring = nullptr;
  return keyring;
}

QString ReadPasswordFile(bool* exists) {
  QFile f(PasswordFile());
  *exists = f.open(QIODevice::ReadOnly);
  if (!*exists) return {};
  return QString::fromUtf8(f.readAll());
}

// Written beside the file and renamed over it, so that a failure on the way
// leaves the old password as it was. The new file is made with the owner's
// rights only, so it is never readable by others, not even for a moment.
void WritePasswordFile(const QString& password) {
  const QString path = PasswordFile();
  QByteArray temp = QFile::encodeName(path) + ".XXXXXX";
  const int fd = mkostemp(temp.data(), O_CLOEXEC);  // mode 0600
  int error = fd < 0 ? errno : 0;
  if (fd >= 0) {
    const QByteArray bytes = password.toUtf8();
    qsizetype done = 0;
    while (!error && done < bytes.size()) {
      const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
      if (n < 0 && errno != EINTR) error = errno;
      if (n > 0) done += n;
    }
    if (!error && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && !error) error = errno;
    if (!error && ::rename(temp.constData(), QFile::encodeName(path).constData()) != 0)
      error = errno;
    if (error) ::unlink(temp.constData());
  }
  if (error) {
    const QString why = QString::fromLocal8Bit(std::strerror(error));
    if (IsDiskFull(path, error, why, password.toUtf8().size()))
      throw FileError(DiskFullText(path, password.toUtf8().size()));
    throw FileError(
        QStringLiteral("Не вдалося записати файл %1: %2").arg(QDir::toNativeSeparators(path), why));
  }
  // The rename itself lasts once the folder is on disk.
  const int dir = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                         O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

void RemovePasswordFile() {
  const QString path = PasswordFile();
  if (QFile::exists(path) && !QFile::remove(path))
    throw FileError(
        QStringLiteral("Не вдалося видалити файл %1").arg(QDir::toNativeSeparators(path)));
}

}  // namespace

QString SecurityText(Security security) {
  switch (security) {
    case Security::Tls:
      return QStringLiteral("SSL/TLS");
    case Security::None:
      return QStringLiteral("без шифрування");
    case Security::StartTls:
      break;
  }
  return QStringLiteral("STARTTLS");
}

QString SecurityValue(Security security) {
  switch (security) {
    case Security::Tls:
      return QStringLiteral("SSL/TLS");
    case Security::None:
      return QStringLiteral("none");
    case Security::StartTls:
      break;
  }
  return QStringLiteral("STARTTLS");
}

Security SecurityFromSetting(const QString& value, const QString& port) {
  const QString v = value.trimmed();
  if (v.compare(QStringLiteral("SSL/TLS"), Qt::CaseInsensitive) == 0) return Security::Tls;
  if (v.compare(QStringLiteral("none"), Qt::CaseInsensitive) == 0) return Security::None;
  if (v.compare(QStringLiteral("STARTTLS"), Qt::CaseInsensitive) == 0) return Security::StartTls;
  // Unset or unknown: never the plain connection.
  return port.trimmed() == QStringLiteral("465") ? Security::Tls : Security::StartTls;
}

Keyring& CurrentKeyring() {
  static QtKeyring system;
  return KeyringOverride() ? *KeyringOverride() : system;
}

void SetKeyring(Keyring* keyring) {
  KeyringOverride() = keyring;
}

QString PasswordFile() {
  return ProgramFile(QStringLiteral("mail-password"));
}

QString ReadPassword(PasswordPlace* place) {
  QString password;
  if (CurrentKeyring().Read(KeyringKey(), &password) == Keyring::Result::Ok) {
    if (place) *place = PasswordPlace::Keyring;
    return password;
  }
  bool exists = false;
  password = ReadPasswordFile(&exists);
  if (place) *place = exists ? PasswordPlace::File : PasswordPlace::Nowhere;
  return password;
}

PasswordPlace WritePassword(const QString& password) {
  if (CurrentKeyring().Write(KeyringKey(), password) == Keyring::Result::Ok) {
    RemovePasswordFile();
    return PasswordPlace::Keyring;
  }
  WritePasswordFile(password);
  return PasswordPlace::File;
}

bool MoveLegacyPassword(PasswordPlace* place) {
  const QString legacy = ReadSetting(QStringLiteral("Password"));
  if (legacy.isEmpty()) return false;
  // Stored first, removed after: a failure on the way loses nothing.
  const PasswordPlace stored = WritePassword(legacy);
  RemoveSetting(QStringLiteral("Password"));
  if (place) *place = stored;
  return true;
}

Account LoadAccount(PasswordPlace* place) {
  Account a;
  a.server = ReadSetting(QStringLiteral("SMTP-server"));
  a.port = ReadSetting(QStringLiteral("SMTP-port"));
  a.email = ReadSetting(QStringLiteral("E-mail"));
  a.security = SecurityFromSetting(ReadSetting(QStringLiteral("SMTP-security")), a.port);
  a.caFile = ReadSetting(QStringLiteral("SMTP-CAFile"));
  MoveLegacyPassword();
  a.password = ReadPassword(place);
  return a;
}

PasswordPlace SaveAccount(const Account& account) {
  const PasswordPlace place = WritePassword(account.password);
  RemoveSetting(QStringLiteral("Password"));
  WriteSetting(QStringLiteral("SMTP-server"), account.server);
  WriteSetting(QStringLiteral("SMTP-port"), account.port);
  WriteSetting(QStringLiteral("E-mail"), account.email);
  WriteSetting(QStringLiteral("SMTP-security"), SecurityValue(account.security));
  if (account.caFile.isEmpty())
    RemoveSetting(QStringLiteral("SMTP-CAFile"));
  else
    WriteSetting(QStringLiteral("SMTP-CAFile"), account.caFile);
  return place;
}

}  // namespace mail
