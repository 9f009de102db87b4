#include "app/ProgressRunner.h"

#include <QApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>
#include <atomic>
#include <exception>
#include <thread>

void RunWithProgress(QWidget* parent, const QString& text,
                     const std::function<void(const ArchiveProgress&)>& work) {
  std::atomic<qint64> done{0}, total{0};
  std::atomic<bool> cancel{false}, finished{false};
  std::exception_ptr error;

  QProgressDialog dialog(text, QStringLiteral("Скасувати"), 0, 1000, parent);
  dialog.setObjectName(QStringLiteral("ProgressDialog"));
  dialog.setWindowTitle(QStringLiteral("Orvela"));
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.setAutoClose(false);
  dialog.setAutoReset(false);
  dialog.setMinimumDuration(0);
  dialog.setValue(0);
  QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&] {
    cancel = true;
    dialog.setLabelText(QStringLiteral("Скасування..."));
    dialog.show();  // cancelling hides it; it stays until the work has stopped
  });

  QEventLoop loop;
  QTimer poll;
  poll.setInterval(50);
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    const qint64 t = total;
    // A total below zero: work that cannot say how far it got (a busy bar).
    if (t < 0 && dialog.maximum() != 0) dialog.setRange(0, 0);
    if (t > 0) {
      if (dialog.maximum() == 0) dialog.setRange(0, 1000);
      dialog.setValue(int(qMin<qint64>(1000, done * 1000 / t)));
    }
    if (dialog.wasCanceled()) cancel = true;
    // Escape hides the dialog without cancelling it: it counts as "Скасувати",
    // and the dialog stays up (and keeps the windows behind it out of reach)
    // until the work has stopped.
    if (!finished && !dialog.isVisible()) {
      cancel = true;
      dialog.setLabelText(QStringLiteral("Скасування..."));
      dialog.show();
    }
    if (finished) loop.quit();
  });

  std::thread worker([&] {
    try {
      work([&](qint64 d, qint64 t) {
        done = d;
        total = t;
        return !cancel.load();
      });
    } catch (...) {
      error = std::current_exception();
    }
    finished = true;
  });
  poll.start();
  // The loop may also end early (the program is asked to end): the work is
  // then told to stop, and waited for.
  if (!finished) loop.exec();
  cancel = !finished.load();
  worker.join();
  poll.stop();
  dialog.hide();
  if (error) std::rethrow_exception(error);
}
