// The day's automatic archive: at the program's start, when it is switched on
// and the day has none yet, the database is archived as "Архівація" does it,
// off the window's thread and on a link of its own, while the user goes on
// working; a line at the right of the status bar follows it. Old dated
// archives are thinned out afterwards and the archive is copied into the
// second folder when one is set. A failure is said once in a box; a day
// without its archive tries again at the next start.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>

#include "app/DailyArchive.h"

class OffThreadWork;
class QLabel;
class QStatusBar;

class AutoArchive : public QObject {
  Q_OBJECT
 public:
  // `statusBar` (may be null) receives the progress line ("AutoArchiveStatus").
  explicit AutoArchive(QStatusBar* statusBar);
  ~AutoArchive() override;

  // Starts today's archive when it is due; true when it started.
  bool StartIfDue();
  bool Running() const;

 signals:
  void Finished();  // after each run, its boxes shown

 private:
  void ShowProgress();
  void Done(std::exception_ptr error);

  QPointer<QLabel> line_;
  QTimer progress_;
  std::unique_ptr<OffThreadWork> work_;
  daily::Outcome outcome_;
  QString copyFolder_;
};
