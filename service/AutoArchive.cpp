#include "service/AutoArchive.h"

#include <QDir>
#include <QLabel>
#include <QStatusBar>

#include "app/Database.h"
#include "app/DbService.h"
#include "app/Errors.h"
#include "app/Seams.h"
#include "widgets/Dialogs.h"
#include "widgets/OffThreadWork.h"

namespace {

const QString kCaption = QStringLiteral("Автоматична архівація");

QString Native(const QString& path) {
  return QDir::toNativeSeparators(path);
}

}  // namespace

AutoArchive::AutoArchive(QStatusBar* statusBar)
    : work_(std::make_unique<OffThreadWork>(nullptr)) {
  if (statusBar) {
    // A widget of its own at the right: the journal's passing messages
    // ("Завантаження...") neither hide it nor are hidden by it.
    line_ = new QLabel(statusBar);
    line_->setObjectName(QStringLiteral("AutoArchiveStatus"));
    statusBar->addPermanentWidget(line_);
    line_->hide();
  }
  progress_.setInterval(500);
  connect(&progress_, &QTimer::timeout, this, &AutoArchive::ShowProgress);
}

// The work, if still running (the program is ending), is cancelled and waited
// for: the archive then stays as it was, and the next start makes it.
AutoArchive::~AutoArchive() {
  work_.reset();
  delete line_.data();
}

bool AutoArchive::Running() const {
  return work_->Running();
}

bool AutoArchive::StartIfDue() {
  if (Running()) return false;
  DataModule& db = Db();
  const QDate today = Today();
  if (!daily::ArchiveDue(db, today)) return false;
  // The settings and the login are read here, on the window's thread; the
  // work has a link of its own and touches nothing of the windows.
  const QString connection = db.IBDatabase1.DatabaseName();
  const QString user = db.IBDatabase1.User();
  const QString password = db.IBDatabase1.Password();
  const QString copyFolder = daily::CopyFolder();
  copyFolder_ = copyFolder;
  outcome_ = {};
  outcome_.archive = dbservice::DatedArchive(today);
  ShowProgress();
  progress_.start();
  work_->Start(
      [this, connection, user, password, today, copyFolder](const ArchiveProgress& progress) {
        outcome_ =
            daily::MakeDailyArchive(connection, user, password, today, copyFolder, progress);
      },
      [this](std::exception_ptr error) { Done(error); });
  return true;
}

void AutoArchive::ShowProgress() {
  if (!line_) return;
  const int percent = work_->PercentDone();
  line_->setText(percent < 0 ? QStringLiteral("Автоматична архівація бази даних...")
                             : QStringLiteral("Автоматична архівація бази даних: %1%").arg(percent));
  line_->show();
}

void AutoArchive::Done(std::exception_ptr error) {
  progress_.stop();
  if (line_) line_->hide();
  QString failure;
  if (error) {
    try {
      std::rethrow_exception(error);
    } catch (const CancelledError&) {
      // Only the program's end cancels it: nothing to say.
      emit Finished();
      return;
    } catch (const OrvelaError& e) {
      failure = e.text();
    } catch (const std::exception& e) {
      failure = QString::fromLocal8Bit(e.what());
    }
  }
  if (!failure.isEmpty()) {
    ShowError(QStringLiteral("Не вдалося зробити щоденний архів бази даних\n%1\n\n%2\n\n"
                             "Програма спробує ще раз під час наступного запуску.")
                  .arg(Native(outcome_.archive), failure),
              kCaption);
  } else if (!outcome_.copyError.isEmpty()) {
    ShowError(QStringLiteral("Щоденний архів бази даних збережено:\n%1\n\nАле скопіювати його в "
                             "теку %2 не вдалося:\n%3")
                  .arg(Native(outcome_.archive), Native(copyFolder_), outcome_.copyError),
              kCaption);
  } else if (line_) {
    line_->setText(QStringLiteral("Щоденний архів бази даних збережено"));
    line_->show();
    QTimer::singleShot(5000, line_.data(), [line = line_] {
      if (line) line->hide();
    });
  }
  emit Finished();
}
