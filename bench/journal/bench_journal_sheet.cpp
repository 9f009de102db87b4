// orvela_bench_journal_sheet [ROWS] [RUNS]: writes the journal's spreadsheet of
// ROWS generated rows (95,000 by default, about "Всі замовлення" of the
// benchmark shop) in constant-memory mode and, side by side, with the whole
// sheet held in memory. Prints rows per second and the peak resident memory
// above what the process held before each export, and the ratios.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/Formats.h"
#include "journal/JournalSheet.h"
#include "reports/Spreadsheet.h"

using namespace journal;

namespace {

// kB from /proc/self/status.
long StatusKb(const char* key) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith(key)) return line.mid(int(qstrlen(key))).trimmed().split(' ')[0].toLong();
  return -1;
}

// Starts a new peak: the kernel sets the high-water mark back to the present size.
void ResetPeak() {
  QFile f(QStringLiteral("/proc/self/clear_refs"));
  if (f.open(QIODevice::WriteOnly)) f.write("5");
}

QList<JournalRow> Generate(int n) {
  static const char* clients[] = {"Петренко Іван Васильович", "ТОВ \"Автосвіт-Поділля\"",
                                  "Коваль Олена", "Шевчук Андрій Петрович", "СТО Мотор"};
  static const char* states[] = {"Прийняте", "В роботі", "До видачі", "Видано"};
  QList<JournalRow> rows;
  rows.reserve(n);
  const QDate first(2019, 1, 1);
  for (int i = 0; i < n; ++i) {
    const double sum = (i * 7919 % 250000) / 10.0;
    rows.append({FormatDate(first.addDays((i * 37) % 2900)),
                 QString::fromUtf8(clients[i % 5]) + u' ' + QString::number(i % 4000),
                 FormatNumber(sum, 2), FormatNumber(i % 3 ? 0 : sum / 2, 2), QStringLiteral("Грн."),
                 i % 3 ? QStringLiteral("Оплачено") : QStringLiteral("Борг"),
                 QString::fromUtf8(states[i % 4]), QString::number(i + 1)});
  }
  return rows;
}

struct Result {
  double seconds;
  long peakKb;
  qint64 bytes;
};

Result Run(const QList<JournalRow>& rows, bool constantMemory, const QString& path) {
  QFile::remove(path);
  ResetPeak();
  const long before = StatusKb("VmRSS:");
  QElapsedTimer timer;
  timer.start();
  // What the menu entry does: a date-ordered copy of the rows, then the sheet.
  sheet::WriteSheet(JournalSheet(RowsByDate(rows)), path, {}, constantMemory);
  const double seconds = timer.nsecsElapsed() / 1e9;
  return {seconds, StatusKb("VmHWM:") - before, QFileInfo(path).size()};
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int n = argc > 1 ? atoi(argv[1]) : 95000;
  const int runs = argc > 2 ? atoi(argv[2]) : 3;
  QTemporaryDir dir;
  const QList<JournalRow> rows = Generate(n);
  std::printf(
      "journal sheet, %d rows, best of %d runs; memory = peak resident size above the "
      "size before the export\n",
      n, runs);
  std::printf("%-16s %10s %12s %12s %12s\n", "mode", "seconds", "rows/s", "peak MB", "file MB");
  Result best[2];
  for (int mode = 0; mode < 2; ++mode) {
    const bool constant = mode == 0;
    std::vector<Result> results;
    for (int r = 0; r < runs; ++r) results.push_back(Run(rows, constant, dir.filePath("j.xlsx")));
    Result b =
        *std::min_element(results.begin(), results.end(),
                          [](const Result& a, const Result& c) { return a.seconds < c.seconds; });
    b.peakKb =
        std::max_element(results.begin(), results.end(), [](const Result& a, const Result& c) {
          return a.peakKb < c.peakKb;
        })->peakKb;
    best[mode] = b;
    std::printf("%-16s %10.2f %12.0f %12.1f %12.1f\n", constant ? "constant memory" : "in memory",
                b.seconds, n / b.seconds, b.peakKb / 1024.0, b.bytes / 1048576.0);
  }
  std::printf("in memory / constant memory: time %.2f, peak memory %.2f\n",
              best[1].seconds / best[0].seconds,
              double(best[1].peakKb) / std::max(1L, best[0].peakKb));
  return 0;
}
