// Work run off the window's thread: a thread of its own does it while a
// nested event loop keeps the windows painting. Each use chooses how the wait
// shows and what cancels it: a progress window whose "Скасувати" and Escape
// cancel, shown at once or after a moment; a notice of the window's own (the
// journal's status bar) after a moment, with Esc and closing the window
// cancelling while the rest of the input waits; and what stops the work from
// outside (a statement in the engine, an exchange with a server).
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <atomic>
#include <exception>
#include <functional>
#include <thread>

#include "app/Archive.h"  // ArchiveProgress

class QProgressDialog;
class QWidget;

class OffThreadWork : public QObject {
  Q_OBJECT
 public:
  enum Result { Done, Cancelled };

  // `window` is the window whose work it is (the progress window's parent);
  // it may be null.
  explicit OffThreadWork(QWidget* window);
  ~OffThreadWork() override;

  // A progress window ("ProgressDialog") saying `text` under the caption
  // `title`, with "Скасувати", shown `delayMs` after the work starts. Its bar
  // follows the work's progress and is a busy bar while the work tells no
  // size (a size of zero or below). Once cancelled it says "Скасування..." and
  // stays up until the work has stopped.
  void ShowProgress(const QString& text, const QString& title = QStringLiteral("Orvela"),
                    Qt::WindowModality modality = Qt::ApplicationModal, int delayMs = 0);
  // The progress window offers no "Скасувати": for work that must run
  // through (the database's upgrade before the program can work with it).
  void WithoutCancel() { cancellable_ = false; }
  // `working(true)` once the work has run for `afterMs`, `working(false)` when
  // it ends, if the first came.
  void SetNotice(std::function<void(bool)> working, int afterMs = 300);
  // While the work runs the program's windows only paint: Esc and closing the
  // window cancel, every other key and click is dropped.
  void HoldInput();
  // ...except the keys typed into `field` while it has the focus (Esc still
  // cancels): a search box that keeps taking the text while a search for
  // what it held runs.
  void PassKeysTo(QWidget* field) { passKeys_ = field; }
  // Called on the window's thread when the work is cancelled, to stop it from
  // outside.
  void SetStop(std::function<void()> stop);

  // Runs `work` on a thread of its own and returns when it has ended: Done
  // when it ran through, Cancelled when it ended by throwing after a cancel.
  // Any other error of the work is thrown here, on the caller's thread.
  // `work` must not touch any widget; its progress (done, total) answers false
  // once the work is cancelled.
  Result Run(const std::function<void(const ArchiveProgress&)>& work);
  Result Run(const std::function<void()>& work);

  // Starts `work` on a thread of its own and returns at once, leaving the
  // user's input alone: for work the user goes on working beside. `finished`
  // runs later on the window's thread with what the work threw (null when it
  // ran through); the notice comes and goes as for Run. Destroying this
  // object cancels the work and waits for it to stop (`finished` then does
  // not run).
  void Start(const std::function<void(const ArchiveProgress&)>& work,
             std::function<void(std::exception_ptr)> finished);
  // How far the running work got, 0 to 100; -1 while it tells no size.
  int PercentDone() const;

  bool Running() const { return running_; }
  // Asks the running work to stop; nothing happens when nothing runs.
  void Cancel();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Poll();
  void Finish(std::exception_ptr error);

  QPointer<QWidget> window_;
  bool progress_ = false;
  QString text_;
  QString title_;
  Qt::WindowModality modality_ = Qt::ApplicationModal;
  int progressDelayMs_ = 0;
  std::function<void(bool)> working_;
  int noticeAfterMs_ = 300;
  bool holdInput_ = false;
  QPointer<QWidget> passKeys_;
  bool cancellable_ = true;
  std::function<void()> stop_;

  bool running_ = false;
  std::atomic<bool> cancelled_{false};
  std::atomic<qint64> done_{0};
  std::atomic<qint64> total_{0};
  std::thread worker_;  // of Start
  std::function<void(std::exception_ptr)> finished_;
  bool noticed_ = false;
  QProgressDialog* dialog_ = nullptr;
  bool dialogShown_ = false;
};

// A database read run this way: the notice after 0.3 s, the input held, and a
// cancel stops the statement running in the engine. Owned by `window`.
OffThreadWork* NewDatabaseRead(QWidget* window, std::function<void(bool)> working);
