/*
 * Turns SIGTERM, SIGINT and SIGHUP into a clean exit of the event loop. BlockTerminationSignals
 * masks them, so no thread is interrupted by them. QuitOnTerminationSignals then reads them from a
 * signalfd that a QSocketNotifier watches. Both that path and EndProgram set the shared flag
 * behind Requested before telling the application to exit.
 */
#include "app/Signals.h"

#include <sys/signalfd.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>

namespace {

sigset_t TerminationSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGHUP);
  return set;
}

bool& Requested() {
  static bool requested = false;
  return requested;
}

}  // namespace

bool TerminationRequested() {
  return Requested();
}

void BlockTerminationSignals() {
  const sigset_t set = TerminationSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void QuitOnTerminationSignals() {
  static int fd = -1;
  // A repeated call keeps the first descriptor and notifier.
  if (fd >= 0) return;
  const sigset_t set = TerminationSignals();
  fd = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
  if (fd < 0) return;
  auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, qApp);
  QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
    signalfd_siginfo info;
    // Drains every queued signal so the notifier does not fire again for the same ones.
    while (::read(fd, &info, sizeof info) == ssize_t(sizeof info)) {
    }
    Requested() = true;
    // exit(), not quit(): it ends the nested loops of open boxes as well, and
    // makes any loop started afterwards return at once.
    QCoreApplication::exit(0);
  });
}

void EndProgram() {
  Requested() = true;
  QCoreApplication::exit(0);
}
