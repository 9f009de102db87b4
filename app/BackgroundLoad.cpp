#include "app/BackgroundLoad.h"

#include <firebird/Interface.h>

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <exception>
#include <stdexcept>
#include <thread>

#include "app/Database.h"

BackgroundLoad::BackgroundLoad(QWidget* window, std::function<void(bool)> working,
                               int noticeAfterMs)
    : QObject(window),
      window_(window),
      working_(std::move(working)),
      noticeAfterMs_(noticeAfterMs) {}

BackgroundLoad::~BackgroundLoad() = default;

BackgroundLoad::Result BackgroundLoad::Run(const std::function<void()>& read) {
  if (running_) throw std::logic_error("a load is running already");
  running_ = true;
  cancelled_ = false;

  QEventLoop loop;
  bool noticed = false;
  QTimer notice;
  notice.setSingleShot(true);
  connect(&notice, &QTimer::timeout, this, [this, &noticed] {
    noticed = true;
    if (working_) working_(true);
  });
  notice.start(noticeAfterMs_);
  qApp->installEventFilter(this);

  std::exception_ptr error;
  std::thread worker([&] {
    try {
      read();
    } catch (...) {
      error = std::current_exception();
    }
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  loop.exec();
  worker.join();

  qApp->removeEventFilter(this);
  notice.stop();
  running_ = false;
  if (noticed && working_) working_(false);
  if (cancelled_) return Cancelled;
  if (error) std::rethrow_exception(error);
  return Done;
}

void BackgroundLoad::Cancel() {
  if (!running_ || cancelled_.exchange(true)) return;
  DbLink& link = Db().IBDatabase1;
  if (!link.Connected()) return;
  Firebird::IMaster* master = Firebird::fb_get_master_interface();
  Firebird::ThrowStatusWrapper status(master->getStatus());
  try {
    link.Attachment()->cancelOperation(&status, fb_cancel_raise);
  } catch (const Firebird::FbException&) {
    // Nothing was running at that moment: the read ends by itself.
  }
  status.dispose();
}

bool BackgroundLoad::eventFilter(QObject* watched, QEvent* event) {
  // While the read runs the window only paints: Esc and closing cancel, every
  // other key and click waits for nothing and is dropped.
  switch (event->type()) {
    case QEvent::KeyPress:
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) Cancel();
      return true;
    case QEvent::Close:
      if (watched == window_) {
        Cancel();
        event->ignore();
        return true;
      }
      return false;
    // A release passes: it can only end the press that started this read,
    // and a button kept down would stay drawn down.
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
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
