// Archive and restore of the benchmark shop's database, in MB/s of the
// database file, side by side in one run:
// - the archive the old way (level 9, the whole file deflated in turn on one
//   thread) beside the program's way (blocks deflated side by side on every
//   core and joined into the one stream);
// - bare zlib inflate of that archive beside DecompressFile and beside the
//   restore's check (unpack, open, page-by-page validation);
// - the program's commands: "Архівація" and a whole restore.
// With "levels" it times instead every level of a list on one thread and on
// the program's threads, with each archive's size beside level 9's.
#include <sys/resource.h>
#include <zlib.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <vector>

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

// The process's processor time (all its threads), in seconds.
double CpuSeconds() {
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  return double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
         double(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

double Megabytes(const QString& file) {
  return double(QFileInfo(file).size()) / (1024.0 * 1024.0);
}

struct Timing {
  double wall = 0, cpu = 0;
};

template <typename Work>
Timing Time(Work&& work) {
  QElapsedTimer t;
  const double cpu = CpuSeconds();
  t.start();
  work();
  return {Seconds(t), CpuSeconds() - cpu};
}

// The archive's stream through zlib's inflate and nothing else: no checks,
// written with plain stdio, no sync.
void BareInflate(const QString& archive, const QString& target) {
  FILE* in = std::fopen(QFile::encodeName(archive).constData(), "rb");
  FILE* out = std::fopen(QFile::encodeName(target).constData(), "wb");
  if (!in || !out) throw FileError("cannot open " + archive + " or " + target);
  std::fseek(in, 4, SEEK_SET);
  z_stream zs{};
  inflateInit(&zs);
  std::vector<unsigned char> inBuf(1 << 18), outBuf(1 << 18);
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    zs.avail_in = uInt(std::fread(inBuf.data(), 1, inBuf.size(), in));
    if (zs.avail_in == 0) break;
    zs.next_in = inBuf.data();
    do {
      zs.next_out = outBuf.data();
      zs.avail_out = uInt(outBuf.size());
      rc = inflate(&zs, Z_NO_FLUSH);
      if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
        throw FileError("inflate failed on " + archive);
      std::fwrite(outBuf.data(), 1, outBuf.size() - zs.avail_out, out);
    } while (zs.avail_out == 0 && rc != Z_STREAM_END);
  }
  inflateEnd(&zs);
  std::fclose(in);
  std::fclose(out);
  if (rc != Z_STREAM_END) throw FileError("the stream of " + archive + " ends early");
}

bool SameBytes(const QString& a, const QString& b) {
  QFile fa(a), fb(b);
  if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly)) return false;
  if (fa.size() != fb.size()) return false;
  while (!fa.atEnd())
    if (fa.read(1 << 20) != fb.read(1 << 20)) return false;
  return true;
}

// Labels padded by characters, not bytes: some are Ukrainian.
void Row(const char* what, double mb, const Timing& ours, const char* besideWhat,
         const Timing& beside) {
  std::printf(
      "%s %7.1f s %6.1f MB/s (cpu %5.1f s)   %s %7.1f s %6.1f MB/s (cpu %5.1f s)   "
      "ratio %.2f\n",
      qPrintable(QString::fromUtf8(what).leftJustified(34)), ours.wall, mb / ours.wall, ours.cpu,
      qPrintable(QString::fromUtf8(besideWhat).leftJustified(12)), beside.wall, mb / beside.wall,
      beside.cpu, ours.wall / beside.wall);
}

// Every level of `levels` on one thread and on the program's threads.
void Levels(const QString& file, const QString& folder, const std::vector<int>& levels) {
  const double mb = Megabytes(file);
  const int threads = ArchiveThreads();
  std::map<int, double> size;
  std::printf("%-6s %-8s %9s %9s %9s %11s %12s\n", "level", "threads", "wall s", "MB/s", "cpu s",
              "archive MB", "vs level 9");
  for (int level : levels) {
    for (int n : {1, threads}) {
      const QString archive = folder + "/level.zip";
      const Timing t = Time([&] { CompressFile(file, archive, {}, {}, level, n); });
      const double archiveMb = Megabytes(archive);
      if (!size.count(level)) size[level] = archiveMb;
      const double vs9 = size.count(9) ? archiveMb / size[9] : 0;
      std::printf("%-6d %-8d %9.1f %9.1f %9.1f %11.1f %11.1f%%\n", level, n, t.wall, mb / t.wall,
                  t.cpu, archiveMb, vs9 > 0 ? 100 * (vs9 - 1) : 0.0);
      std::fflush(stdout);
      QFile::remove(archive);
    }
  }
}

// The old way beside the program's, and reading back, on `file` in `folder`
// (the working folder).
void CompareWays(const QString& file, const QDir& dir) {
  const double mb = Megabytes(file);
  // The archive: the old way beside the program's.
  const QString oldZip = dir.filePath("old.zip"), newZip = dir.filePath("new.zip");
  const Timing oldArchive = Time([&] { CompressFile(file, oldZip, {}, {}, 9, 1); });
  const Timing newArchive = Time([&] { CompressFile(file, newZip); });
  const double oldMb = Megabytes(oldZip), newMb = Megabytes(newZip);

  // Reading it back: bare inflate, DecompressFile, and the restore's check.
  const QString out = dir.filePath("out.fdb");
  const Timing bareOld = Time([&] { BareInflate(oldZip, out); });
  QFile::remove(out);
  const Timing bare = Time([&] { BareInflate(newZip, out); });
  if (!SameBytes(out, file)) throw OrvelaError("the new archive does not inflate to the file");
  QFile::remove(out);
  const Timing decompress = Time([&] { DecompressFile(newZip, out); });
  QFile::remove(out);

  // The program's commands on the open link; the restore's steps timed
  // one by one through its runner.
  DataModule db;
  OpenEmbedded(db.IBDatabase1, file);
  SetDataModule(&db);
  const QString archive = dbservice::DatedArchive(QDate(2026, 12, 8));
  const Timing command =
      Time([&] { dbservice::ArchiveDatabase(db, archive, dbservice::RunDirectly); });
  std::map<QString, Timing> steps;
  QElapsedTimer sinceStart;
  double unpackStart = 0, checkEnd = 0;
  const dbservice::Runner timed = [&](const QString& text,
                                      const std::function<void(const ArchiveProgress&)>& work) {
    if (text.startsWith(QStringLiteral("Розпакування"))) unpackStart = Seconds(sinceStart);
    steps[text] = Time([&] { work(ArchiveProgress()); });
    if (text.startsWith(QStringLiteral("Перевірка"))) checkEnd = Seconds(sinceStart);
  };
  sinceStart.start();
  const Timing restore = Time([&] {
    dbservice::ReplaceDatabase(db, archive, QDateTime(QDate(2026, 12, 8), QTime(12, 0)), timed);
  });
  db.IBDatabase1.Close();
  SetDataModule(nullptr);
  Timing unpack, validate, safety;
  for (const auto& [text, t] : steps) {
    if (text.startsWith(QStringLiteral("Розпакування"))) unpack = t;
    if (text.startsWith(QStringLiteral("Перевірка"))) validate = t;
    if (text.startsWith(QStringLiteral("Збереження"))) safety = t;
  }
  const Timing check{checkEnd - unpackStart, unpack.cpu + validate.cpu};

  std::printf("archive: old way %.1f MB (%.1f %% of the database), new %.1f MB (%+.1f %%)\n", oldMb,
              100 * oldMb / mb, newMb, 100 * (newMb / oldMb - 1));
  Row("archive, new way", mb, newArchive, "old way", oldArchive);
  Row("\"Архівація\" (link closed)", mb, command, "bare new way", newArchive);
  Row("bare inflate of the new archive", mb, bare, "of the old", bareOld);
  Row("DecompressFile", mb, decompress, "bare inflate", bare);
  Row("restore's check", mb, check, "bare inflate", bare);
  Row("  of it: unpack", mb, unpack, "bare inflate", bare);
  Row("  of it: validation", mb, validate, "bare inflate", bare);
  Row("restore, whole", mb, restore, "bare inflate", bare);
  Row("  of it: safety archive (level 1)", mb, safety, "bare inflate", bare);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int rc = 0;
  {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    std::vector<int> levels;
    if (args.size() > 1 && args.last().startsWith("levels")) {
      const QString list = args.takeLast().section('=', 1);
      for (const QString& l :
           (list.isEmpty() ? QStringLiteral("9,8,7,6,5,4,3,1") : list).split(','))
        levels.push_back(l.toInt());
    }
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
      const double mb = Megabytes(file);
      std::printf("database %.1f MB, %d threads\n", mb, ArchiveThreads());
      if (levels.empty())
        CompareWays(file, QDir(dir.path()));
      else
        Levels(file, dir.path(), levels);
    } catch (const OrvelaError& e) {
      std::fprintf(stderr, "%s\n", e.what());
      rc = 1;
    }
  }
  ShutdownDatabaseEngine();
  return rc;
}
