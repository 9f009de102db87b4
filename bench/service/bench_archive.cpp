// Archive and restore of the benchmark shop's database: the program's
// commands ("Архівація"; a restore with its check and validation, safety
// archive and swap; the validation also alone)
// beside the bare archive calls of the old way (compress the file, inflate it
// over the database), in MB/s of the database file.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

#include "app/Archive.h"
#include "app/Database.h"
#include "app/DbService.h"
#include "app/Seams.h"
#include "app/ServiceManager.h"
#include "app/Settings.h"
#include "bench/DataGenerator.h"

namespace {

double Seconds(const QElapsedTimer& t) {
  return double(t.nsecsElapsed()) / 1e9;
}

void Row(const char* what, double mb, double ours, double bare) {
  std::printf("%-34s %8.1f s %7.1f MB/s   bare %7.1f s %7.1f MB/s   ratio %.2f\n", what, ours,
              mb / ours, bare, mb / bare, ours / bare);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int rc = 0;
  {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    try {
      const QString source = args.size() > 1
                                 ? args[1]
                                 : CachedShopDatabase(ORVELA_BENCH_DATA, ORVELA_TEMPLATE, 1000000);
      QTemporaryDir dir;
      QDir::setCurrent(dir.path());
      SetProgramFolder(dir.path());
      QDir(dir.path()).mkdir("Archive");
      fake::Install();
      const QString file = dir.filePath("bd.fdb");
      std::printf("copying %s\n", qPrintable(source));
      if (!QFile::copy(source, file)) throw FileError("cannot copy " + source);
      QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
      const double mb = double(QFileInfo(file).size()) / (1024.0 * 1024.0);
      std::printf("database %.1f MB\n", mb);

      // The old way: the bare calls on the file.
      QElapsedTimer t;
      t.start();
      CompressFile(file, dir.filePath("bare.zip"));
      const double bareArchive = Seconds(t);
      const double archiveMb = double(QFileInfo(dir.filePath("bare.zip")).size()) / 1048576.0;
      t.start();
      DecompressFile(dir.filePath("bare.zip"), dir.filePath("bare.fdb"));
      const double bareRestore = Seconds(t);
      QFile::remove(dir.filePath("bare.fdb"));
      QFile::remove(dir.filePath("bare.zip"));

      // The program's commands on the open link.
      DataModule db;
      OpenEmbedded(db.IBDatabase1, file);
      SetDataModule(&db);
      const QString archive = dbservice::DatedArchive(QDate(2026, 12, 8));
      t.start();
      dbservice::ArchiveDatabase(db, archive, dbservice::RunDirectly);
      const double archiveTime = Seconds(t);
      t.start();
      dbservice::ReplaceDatabase(db, archive, QDateTime(QDate(2026, 12, 8), QTime(12, 0)),
                                 dbservice::RunDirectly);
      const double restoreTime = Seconds(t);
      // The restore's page-by-page validation of the unpacked file alone.
      const QString check = dir.filePath("check.fdb");
      DecompressFile(archive, check);
      t.start();
      const QStringList report = dbadmin::Validate(check);
      const double validateTime = Seconds(t);
      QFile::remove(check);
      if (!report.isEmpty()) throw OrvelaError("the shop does not validate: " + report.join(' '));

      std::printf("archive %.1f MB (%.0f %% of the database)\n", archiveMb, 100 * archiveMb / mb);
      Row("archive (link closed, level 9)", mb, archiveTime, bareArchive);
      Row("restore (check + safety archive)", mb, restoreTime, bareRestore);
      Row("  of it: validation", mb, validateTime, bareRestore);
      db.IBDatabase1.Close();
      SetDataModule(nullptr);
    } catch (const OrvelaError& e) {
      std::fprintf(stderr, "%s\n", e.what());
      rc = 1;
    }
  }
  ShutdownDatabaseEngine();
  return rc;
}
