#include "app/Seams.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

namespace {

struct FakeState {
  bool installed = false;
  QList<fake::StartedProgram> started;
  QStringList onPath;
  bool openingsFail = false;
  QString clipboard;
  QDateTime now;
};

FakeState& Fake() {
  static FakeState state;
  return state;
}

// What the layers above keep of their fakes, emptied with this layer's.
QList<std::function<void()>>& Resets() {
  static QList<std::function<void()>> resets;
  return resets;
}

void Reset(bool installed) {
  Fake() = FakeState{};
  Fake().installed = installed;
  for (const std::function<void()>& reset : std::as_const(Resets())) reset();
}

}  // namespace

namespace {

// Runs `ended` with the exit status on the application's thread, when the
// program ended with other than 0.
using EndWatch = std::function<void(int status)>;

bool Spawn(const QString& program, const QStringList& arguments, EndWatch failed);

}  // namespace

bool StartProgram(const QString& program, const QStringList& arguments) {
  if (Fake().installed) {
    Fake().started.append({program, arguments});
    return true;
  }
  return Spawn(program, arguments, {});
}

namespace {

bool Spawn(const QString& program, const QStringList& arguments, EndWatch failed) {
  // posix_spawn rather than QProcess::startDetached: the started program must
  // get back the termination signals this program blocks, and none of its
  // open files (the database engine's file and lock would otherwise outlive
  // the program for as long as, say, the calculator runs).
  std::vector<QByteArray> texts;
  texts.push_back(QFile::encodeName(program));
  for (const QString& a : arguments) texts.push_back(a.toLocal8Bit());
  std::vector<char*> argv;
  for (QByteArray& t : texts) argv.push_back(t.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addclosefrom_np(&files, 3);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGPIPE}) sigaddset(&defaults, sig);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &files, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&files);
  if (rc != 0) return false;
  // Reaped when it ends, so that no zombie stays behind.
  std::thread([pid, failed = std::move(failed)] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
      if (errno != EINTR) return;
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (code == 0 || !failed) return;
    if (QCoreApplication* app = QCoreApplication::instance())
      QMetaObject::invokeMethod(
          app, [failed, code] { failed(code); }, Qt::QueuedConnection);
  }).detach();
  return true;
}

// xdg-open started as StartProgram starts a program, with the signals
// unblocked; it says by its exit status when no program took the document.
bool OpenWithDesktop(const QUrl& url, std::function<void()> failed = {}) {
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (!opener.isEmpty())
    return Spawn(opener, {url.toString()},
                 failed ? EndWatch([failed](int) { failed(); }) : EndWatch());
  return QDesktopServices::openUrl(url);
}

}  // namespace

bool OpenDocument(const QString& path, std::function<void()> failed) {
  if (Fake().installed) {
    Fake().started.append({QStringLiteral("open"), {path}});
    if (Fake().openingsFail && failed && QCoreApplication::instance())
      QMetaObject::invokeMethod(QCoreApplication::instance(), failed, Qt::QueuedConnection);
    return true;
  }
  return OpenWithDesktop(QUrl::fromLocalFile(path), std::move(failed));
}

bool OpenUrl(const QUrl& url) {
  if (Fake().installed) {
    Fake().started.append({QStringLiteral("url"), {url.toString()}});
    return true;
  }
  return OpenWithDesktop(url);
}

QString FindProgram(const QStringList& candidates) {
  for (const QString& c : candidates) {
    if (Fake().installed) {
      if (Fake().onPath.contains(c)) return c;
      continue;
    }
    QString found = QStandardPaths::findExecutable(c);
    if (!found.isEmpty()) return found;
  }
  return {};
}

QString ClipboardText() {
  if (Fake().installed) return Fake().clipboard;
  return QGuiApplication::clipboard()->text();
}

void SetClipboardText(const QString& text) {
  if (Fake().installed) {
    Fake().clipboard = text;
    return;
  }
  QGuiApplication::clipboard()->setText(text);
}

QDate Today() {
  return Now().date();
}

QDateTime Now() {
  if (Fake().installed && Fake().now.isValid()) return Fake().now;
  return QDateTime::currentDateTime();
}

namespace fake {

void Install() {
  Reset(true);
}

void Uninstall() {
  Reset(false);
}

void AlsoReset(std::function<void()> reset) {
  Resets().append(std::move(reset));
}

bool Installed() {
  return Fake().installed;
}

QList<StartedProgram> TakeStarted() {
  return std::exchange(Fake().started, {});
}

void SetProgramsOnPath(const QStringList& programs) {
  Fake().onPath = programs;
}

void SetOpeningsFail(bool fail) {
  Fake().openingsFail = fail;
}

void SetClipboard(const QString& text) {
  Fake().clipboard = text;
}

QString Clipboard() {
  return Fake().clipboard;
}

void SetNow(const QDateTime& now) {
  Fake().now = now;
}

}  // namespace fake
