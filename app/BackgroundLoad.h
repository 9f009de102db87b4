// A database read run off the window's thread: the window keeps painting,
// says that it is working once the read takes a while, and Esc (or closing
// the window) cancels the running statement in the engine.
#pragma once

#include <QObject>
#include <atomic>
#include <functional>

class QWidget;

class BackgroundLoad : public QObject {
  Q_OBJECT
 public:
  enum Result { Done, Cancelled };

  // `window` is the window whose input waits (all but Esc) while the read
  // runs; `working(true)` is called once the read has taken `noticeAfterMs`,
  // `working(false)` when it ends, if it was called.
  explicit BackgroundLoad(QWidget* window, std::function<void(bool)> working = {},
                          int noticeAfterMs = 300);
  ~BackgroundLoad() override;

  // Runs `read` on a thread of its own and returns when it has ended: Done,
  // or Cancelled when Cancel() came first. An error of the read is thrown
  // here, on the caller's thread. `read` must not touch any widget.
  Result Run(const std::function<void()>& read);

  bool Running() const { return running_; }
  // Asks the engine to stop the running statement; the read then ends with
  // Cancelled. Nothing happens when nothing runs.
  void Cancel();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* window_;
  std::function<void(bool)> working_;
  int noticeAfterMs_;
  bool running_ = false;
  std::atomic<bool> cancelled_{false};
};
