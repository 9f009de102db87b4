#include "reports/SpreadsheetExport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QStandardPaths>

#include "app/Errors.h"
#include "app/Seams.h"
#include "widgets/BusyCursor.h"
#include "widgets/ErrorHandler.h"

namespace sheet {

namespace {

[[noreturn]] void Fail(const QString& reason) {
  throw OrvelaError(kNoSpreadsheet + u'\n' + reason);
}

// A file name from text the user typed: no separators or other characters a
// file system refuses.
QString SafeFileName(const QString& text) {
  QString safe = text.trimmed();
  for (QChar& ch : safe)
    if (QStringLiteral("/\\:*?\"<>|").contains(ch) || ch.unicode() < 0x20) ch = u'_';
  if (safe.startsWith(u'.')) safe[0] = u'_';
  safe = safe.left(80);
  return safe.isEmpty() ? QStringLiteral("Аркуш") : safe;
}

}  // namespace

QString ExportFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
         QStringLiteral("/orvela/exports");
}

QString ReserveExportFile(const QString& folder, const QString& sheetName, const QDateTime& when) {
  const QString base =
      SafeFileName(sheetName) + u' ' + when.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
  for (int n = 1; n < 1000; ++n) {
    const QString name =
        base + (n == 1 ? QString() : QStringLiteral(" (%1)").arg(n)) + QStringLiteral(".xlsx");
    QFile file(QDir(folder).filePath(name));
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return file.fileName();
    if (!file.exists())
      Fail(QStringLiteral("Не вдалося створити файл «%1»: %2")
               .arg(file.fileName(), file.errorString()));
  }
  Fail(QStringLiteral("Забагато файлів «%1» у теці %2").arg(base, folder));
}

QString ShowSheet(const Sheet& sheet, QWidget* parent, const QString& firstLine) {
  const BusyCursor busy;
  const QString folder = ExportFolder();
  if (!QDir().mkpath(folder)) Fail(QStringLiteral("Не вдалося створити теку «%1»").arg(folder));
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const QString path = ReserveExportFile(folder, sheet.name, Now());

  // Written on this thread, between chunks of rows the window repaints and the
  // dialog takes its Cancel: the rows are the caller's copy, and the modal
  // dialog keeps the user from changing the window meanwhile.
  QProgressDialog dialog(QStringLiteral("Експорт таблиці..."), QStringLiteral("Скасувати"), 0,
                         std::max(1, sheet.rowCount), parent);
  dialog.setWindowTitle(QStringLiteral("Orvela"));
  dialog.setWindowModality(Qt::WindowModal);
  dialog.setMinimumDuration(500);
  dialog.setAutoClose(false);
  dialog.setAutoReset(false);
  bool written = false;
  try {
    written = WriteSheet(sheet, path, [&](int done, int total) {
      dialog.setMaximum(total);
      dialog.setValue(done);
      // Until the dialog shows (and blocks the window), only paint: a click
      // must not start a second export inside this one.
      QCoreApplication::processEvents(dialog.isVisible() ? QEventLoop::AllEvents
                                                         : QEventLoop::ExcludeUserInputEvents);
      return !dialog.wasCanceled();
    });
  } catch (const FileError& e) {
    QFile::remove(path);
    Fail(e.text());
  }
  dialog.close();
  if (!written) return {};
  const QString unopened =
      QStringLiteral("Немає програми, що відкриває таблиці; файл збережено: %1").arg(path);
  if (!OpenDocument(path,
                    [firstLine, unopened] { ShowUnhandledError(firstLine + u'\n' + unopened); }))
    Fail(unopened);
  return path;
}

}  // namespace sheet
