#include "widgets/OffThreadWork.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <climits>
#include <exception>
#include <stdexcept>
#include <thread>

#include "app/Database.h"

OffThreadWork::OffThreadWork(QWidget* window) : QObject(window), window_(window) {}

OffThreadWork::~OffThreadWork() {
  // Work that Start began stops with its owner; its report to this object,
  // if already posted, goes with the object.
  if (worker_.joinable()) {
    cancelled_ = true;
    if (stop_) stop_();
    worker_.join();
  }
}

void OffThreadWork::ShowProgress(const QString& text, const QString& title,
                                 Qt::WindowModality modality, int delayMs) {
  progress_ = true;
  text_ = text;
  title_ = title;
  modality_ = modality;
  progressDelayMs_ = delayMs;
}

void OffThreadWork::SetNotice(std::function<void(bool)> working, int afterMs) {
  working_ = std::move(working);
  noticeAfterMs_ = afterMs;
}

void OffThreadWork::HoldInput() {
  holdInput_ = true;
}

void OffThreadWork::SetStop(std::function<void()> stop) {
  stop_ = std::move(stop);
}

OffThreadWork::Result OffThreadWork::Run(const std::function<void()>& work) {
  return Run([&work](const ArchiveProgress&) { work(); });
}

OffThreadWork::Result OffThreadWork::Run(const std::function<void(const ArchiveProgress&)>& work) {
  if (running_) throw std::logic_error("the work is running already");
  running_ = true;
  cancelled_ = false;
  done_ = 0;
  total_ = 0;

  QTimer showProgress, poll, notice;
  if (progress_) {
    dialog_ = new QProgressDialog(text_, QStringLiteral("Скасувати"), 0, 0, window_);
    dialog_->setObjectName(QStringLiteral("ProgressDialog"));
    dialog_->setWindowTitle(title_);
    dialog_->setWindowModality(modality_);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->setMinimumDuration(INT_MAX);  // shown here, not by itself
    dialog_->reset();
    if (cancellable_)
      connect(dialog_, &QProgressDialog::canceled, this, &OffThreadWork::Cancel);
    else
      dialog_->setCancelButton(nullptr);
    const auto show = [this] {
      dialog_->show();
      dialogShown_ = true;
    };
    if (progressDelayMs_ <= 0) {
      show();
    } else {
      showProgress.setSingleShot(true);
      connect(&showProgress, &QTimer::timeout, this, show);
      showProgress.start(progressDelayMs_);
    }
    connect(&poll, &QTimer::timeout, this, &OffThreadWork::Poll);
    poll.start(50);
  }
  bool noticed = false;
  if (working_) {
    notice.setSingleShot(true);
    connect(&notice, &QTimer::timeout, this, [this, &noticed] {
      noticed = true;
      working_(true);
    });
    notice.start(noticeAfterMs_);
  }
  if (holdInput_) qApp->installEventFilter(this);

  QEventLoop loop;
  std::atomic<bool> finished{false};
  std::exception_ptr error;
  std::thread worker([&] {
    try {
      work([this](qint64 done, qint64 total) {
        done_ = done;
        total_ = total;
        return !cancelled_.load();
      });
    } catch (...) {
      error = std::current_exception();
    }
    finished = true;
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  loop.exec();
  // The loop also ends early when the program is asked to end: the work is
  // then cancelled, and waited for.
  if (!finished) Cancel();
  worker.join();

  if (holdInput_) qApp->removeEventFilter(this);
  showProgress.stop();
  poll.stop();
  notice.stop();
  delete dialog_;
  dialog_ = nullptr;
  dialogShown_ = false;
  running_ = false;
  if (noticed) working_(false);
  if (error) {
    if (cancelled_) return Cancelled;
    std::rethrow_exception(error);
  }
  return Done;
}

void OffThreadWork::Start(const std::function<void(const ArchiveProgress&)>& work,
                          std::function<void(std::exception_ptr)> finished) {
  if (running_) throw std::logic_error("the work is running already");
  running_ = true;
  cancelled_ = false;
  done_ = 0;
  total_ = 0;
  noticed_ = false;
  finished_ = std::move(finished);
  if (working_) {
    auto* notice = new QTimer(this);
    notice->setSingleShot(true);
    connect(notice, &QTimer::timeout, this, [this, notice] {
      notice->deleteLater();
      if (!running_) return;
      noticed_ = true;
      working_(true);
    });
    notice->start(noticeAfterMs_);
  }
  worker_ = std::thread([this, work] {
    std::exception_ptr error;
    try {
      work([this](qint64 done, qint64 total) {
        done_ = done;
        total_ = total;
        return !cancelled_.load();
      });
    } catch (...) {
      error = std::current_exception();
    }
    QMetaObject::invokeMethod(this, [this, error] { Finish(error); }, Qt::QueuedConnection);
  });
}

void OffThreadWork::Finish(std::exception_ptr error) {
  worker_.join();
  running_ = false;
  if (noticed_) {
    noticed_ = false;
    working_(false);
  }
  if (auto finished = std::move(finished_)) finished(error);
}

int OffThreadWork::PercentDone() const {
  const qint64 total = total_;
  if (total <= 0) return -1;
  const qint64 done = done_;
  return int(std::clamp<qint64>(done * 100 / total, 0, 100));
}

void OffThreadWork::Cancel() {
  if (!running_ || cancelled_.exchange(true)) return;
  if (dialog_) {
    dialog_->setLabelText(QStringLiteral("Скасування..."));
    // Cancelling hides the progress window; it stays until the work has stopped.
    if (dialogShown_) dialog_->show();
  }
  if (stop_) stop_();
}

void OffThreadWork::Poll() {
  const qint64 total = total_;
  if (total > 0) {
    if (dialog_->maximum() == 0) dialog_->setRange(0, 1000);
    dialog_->setValue(int(qMin<qint64>(1000, done_ * 1000 / total)));
  } else if (dialog_->maximum() != 0) {
    dialog_->setRange(0, 0);  // work that cannot say how far it got
  }
  // Escape hides the progress window without cancelling it: it counts as
  // "Скасувати", and the window comes back (keeping the windows behind it out
  // of reach) until the work has stopped.
  if (dialogShown_ && !dialog_->isVisible()) {
    Cancel();
    dialog_->show();
  }
}

bool OffThreadWork::eventFilter(QObject* watched, QEvent* event) {
  // The progress window, if any, keeps its own keys and clicks.
  if (dialog_ && (watched == dialog_->windowHandle() ||
                  dialog_->isAncestorOf(qobject_cast<QWidget*>(watched)) || watched == dialog_))
    return false;
  // While the work runs the windows only paint: Esc and closing cancel, every
  // other key and click waits for nothing and is dropped.
  const bool passed = passKeys_ && QApplication::focusWidget() == passKeys_;
  switch (event->type()) {
    case QEvent::KeyPress:
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        Cancel();
        return true;
      }
      return !passed;
    case QEvent::Close:
      if (watched == window_) {
        Cancel();
        event->ignore();
        return true;
      }
      return false;
    // A release passes: it can only end the press that started this work,
    // and a button kept down would stay drawn down.
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
      return !passed && (watched->isWidgetType() || watched->isWindowType());
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
      return watched->isWidgetType() || watched->isWindowType();
    default:
      return false;
  }
}

OffThreadWork* NewDatabaseRead(QWidget* window, std::function<void(bool)> working) {
  auto* read = new OffThreadWork(window);
  read->SetNotice(std::move(working));
  read->HoldInput();
  read->SetStop([] { Db().IBDatabase1.CancelRunning(); });
  return read;
}
