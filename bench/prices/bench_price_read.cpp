// orvela_bench_price_read [ROWS] [RUNS]: reads suppliers' price lists of ROWS
// rows (default 500,000) of seven columns (code, maker, name, price, currency,
// stock, delivery days) as the import does, row by row, and prints for each
// file the median time of RUNS readings (default 3), rows a second and how far
// the peak resident memory rose while reading. The files are written once
// into /tmp/orvela-bench-prices: .xlsx with inline strings (libxlsxwriter's
// constant memory mode) and with shared strings, CSV in UTF-8 and in
// Windows-1251, and a sheet of a million rows that only carry a format.
#include <xlsxwriter.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

#include "app/Cp1251.h"
#include "app/Errors.h"
#include "bench/Median.h"
#include "prices/PriceFile.h"

namespace {

const QString kFolder = QStringLiteral("/tmp/orvela-bench-prices");

// A figure of /proc/self/status in kB ("VmRSS", "VmHWM").
qint64 StatusKb(const char* key) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const QByteArray prefix = QByteArray(key) + ':';
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith(prefix)) return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
  return 0;
}

// Starts the peak anew from the present resident size.
void ResetPeak() {
  QFile f(QStringLiteral("/proc/self/clear_refs"));
  if (f.open(QIODevice::WriteOnly)) f.write("5");
}

struct Offer {
  QString code, maker, name;
  double price;
  QString currency;
  int stock, days;
};

// The rows, the same for a seed: codes in a maker's style, Cyrillic names.
std::vector<Offer> Offers(int rows) {
  const QStringList makers = {"BOSCH", "KNECHT", "MANN-FILTER", "TRW", "FEBI BILSTEIN", "SACHS",
                              "LEMFÖRDER", "NGK", "DENSO", "GATES", "CONTITECH", "VALEO", "LUK",
                              "SKF", "INA", "HELLA", "MAHLE", "DELPHI", "BREMBO", "ATE"};
  const QStringList kinds = {"Фільтр оливи", "Фільтр повітряний", "Колодки гальмівні передні",
                             "Диск гальмівний", "Ремінь ГРМ", "Свічка запалювання", "Амортизатор задній",
                             "Підшипник маточини", "Помпа системи охолодження", "Лампа H7 12V 55W"};
  const QStringList cars = {"VW Golf V", "Skoda Octavia A5", "Renault Logan", "Toyota Camry 40",
                            "Daewoo Lanos", "Ford Focus II", "Opel Astra H", "Hyundai Accent"};
  const QStringList currencies = {"UAH", "UAH", "UAH", "EUR", "USD"};
  QRandomGenerator random(20250201);
  std::vector<Offer> offers;
  offers.reserve(rows);
  for (int i = 0; i < rows; ++i) {
    Offer o;
    o.maker = makers[random.bounded(makers.size())];
    o.code = QStringLiteral("%1 %2 %3")
                 .arg(o.maker.left(2))
                 .arg(random.bounded(100, 1000))
                 .arg(random.bounded(100000, 1000000));
    o.name = QStringLiteral("%1 %2, к-т %3").arg(kinds[random.bounded(kinds.size())],
                                                   cars[random.bounded(cars.size())])
                 .arg(random.bounded(1, 5));
    o.price = random.bounded(100, 10000000) / 100.0;
    o.currency = currencies[random.bounded(currencies.size())];
    o.stock = random.bounded(0, 500);
    o.days = random.bounded(0, 15);
    offers.push_back(o);
  }
  return offers;
}

QString WriteXlsx(const std::vector<Offer>& offers, bool constantMemory) {
  const QString path = QStringLiteral("%1/offers-%2-%3.xlsx")
                           .arg(kFolder)
                           .arg(offers.size())
                           .arg(constantMemory ? "inline" : "shared");
  if (QFileInfo::exists(path)) return path;
  lxw_workbook_options options = {};
  options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
  const QString part = path + QStringLiteral(".part");
  lxw_workbook* wb = workbook_new_opt(part.toUtf8().constData(), &options);
  lxw_worksheet* ws = workbook_add_worksheet(wb, "Прайс");
  const char* heads[] = {"Код", "Виробник", "Назва", "Ціна", "Валюта", "Наявність", "Термін"};
  for (int c = 0; c < 7; ++c) worksheet_write_string(ws, 0, c, heads[c], nullptr);
  lxw_row_t r = 1;
  for (const Offer& o : offers) {
    worksheet_write_string(ws, r, 0, o.code.toUtf8().constData(), nullptr);
    worksheet_write_string(ws, r, 1, o.maker.toUtf8().constData(), nullptr);
    worksheet_write_string(ws, r, 2, o.name.toUtf8().constData(), nullptr);
    worksheet_write_number(ws, r, 3, o.price, nullptr);
    worksheet_write_string(ws, r, 4, o.currency.toUtf8().constData(), nullptr);
    worksheet_write_number(ws, r, 5, o.stock, nullptr);
    worksheet_write_number(ws, r, 6, o.days, nullptr);
    ++r;
  }
  if (workbook_close(wb) != LXW_NO_ERROR || !QFile::rename(part, path)) {
    std::fprintf(stderr, "could not write %s\n", qPrintable(path));
    std::exit(1);
  }
  return path;
}

QString WriteCsv(const std::vector<Offer>& offers, bool cp1251) {
  const QString path = QStringLiteral("%1/offers-%2-%3.csv")
                           .arg(kFolder)
                           .arg(offers.size())
                           .arg(cp1251 ? "cp1251" : "utf8");
  if (QFileInfo::exists(path)) return path;
  QString text = QStringLiteral("Код;Виробник;Назва;Ціна;Валюта;Наявність;Термін\r\n");
  for (const Offer& o : offers) {
    text += QStringLiteral("%1;%2;\"%3\";%4;%5;%6;%7\r\n")
                .arg(o.code, o.maker, o.name, QString::number(o.price, 'f', 2).replace(u'.', u','),
                     o.currency)
                .arg(o.stock)
                .arg(o.days);
  }
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(cp1251 ? EncodeCp1251(text) : text.toUtf8()) < 0) {
    std::fprintf(stderr, "could not write %s\n", qPrintable(path));
    std::exit(1);
  }
  return path;
}

// A sheet of a million rows that hold nothing but a formatted blank cell each,
// as a sheet formatted far below its table is: the reader passes them all by.
QString WriteEmptyRows() {
  const QString path = kFolder + QStringLiteral("/empty-rows-1000000.xlsx");
  if (QFileInfo::exists(path)) return path;
  lxw_workbook_options options = {};
  options.constant_memory = LXW_TRUE;
  lxw_workbook* wb = workbook_new_opt(path.toUtf8().constData(), &options);
  lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
  lxw_format* bold = workbook_add_format(wb);
  format_set_bold(bold);
  for (lxw_row_t r = 0; r < 1000000; ++r) worksheet_write_blank(ws, r, 0, bold);
  workbook_close(wb);
  return path;
}

struct Reading {
  int rows = 0;
  double seconds = 0;
  double cpuSeconds = 0;  // the processor's time alone, whatever else runs beside
  qint64 peakGrowthKb = 0;
};

double CpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

Reading ReadOnce(const QString& path) {
  ResetPeak();
  const qint64 before = StatusKb("VmRSS");
  QElapsedTimer timer;
  timer.start();
  const double cpu = CpuSeconds();
  Reading reading;
  std::unique_ptr<prices::SheetReader> reader = prices::OpenSheet(path);
  prices::SheetRow row;
  qint64 cells = 0;
  while (reader->Next(row)) {
    ++reading.rows;
    cells += row.cells.size();
  }
  reading.seconds = timer.nsecsElapsed() / 1e9;
  reading.cpuSeconds = CpuSeconds() - cpu;
  reading.peakGrowthKb = StatusKb("VmHWM") - before;
  if (reader->Done() != reader->Total()) std::fprintf(stderr, "  (progress ended short of the total)\n");
  return reading;
}

// The readings of one file in a process of its own, so that what the files'
// writing left in the heap does not hide the reading's own memory: prints
// "rows seconds cpu-seconds peak-kB" a reading.
int ReadInThisProcess(const QString& path, int runs) {
  try {
    for (int run = 0; run < runs; ++run) {
      const Reading r = ReadOnce(path);
      std::printf("%d %.4f %.4f %lld\n", r.rows, r.seconds, r.cpuSeconds, r.peakGrowthKb);
    }
  } catch (const OrvelaError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc == 4 && QByteArray(argv[1]) == "--read")
    return ReadInThisProcess(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
  const int rows = argc > 1 ? std::atoi(argv[1]) : 500000;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
  QDir().mkpath(kFolder);

  QElapsedTimer timer;
  timer.start();
  const std::vector<Offer> offers = Offers(rows);
  const QList<std::pair<const char*, QString>> files = {
      {"xlsx, inline strings", WriteXlsx(offers, true)},
      {"xlsx, shared strings", WriteXlsx(offers, false)},
      {"csv, UTF-8", WriteCsv(offers, false)},
      {"csv, Windows-1251", WriteCsv(offers, true)},
      {"xlsx, 1,000,000 formatted empty rows", WriteEmptyRows()},
  };
  std::printf("files ready in %.1f s (%s)\n", timer.elapsed() / 1000.0, qPrintable(kFolder));

  std::printf("%-38s %8s %8s %8s %8s %10s %12s\n", "file", "size MB", "rows", "median s", "cpu s",
              "rows/s", "peak RSS +MB");
  for (const auto& [what, path] : files) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--read"), path, QString::number(runs)});
    child.waitForFinished(-1);
    if (child.exitCode() != 0) {
      std::printf("%-38s error: %s\n", what, child.readAllStandardError().constData());
      continue;
    }
    std::vector<double> seconds, cpu;
    int rowsRead = 0;
    qint64 peak = 0;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
      const QList<QByteArray> f = line.split(' ');
      if (f.size() != 4) continue;
      rowsRead = f[0].toInt();
      seconds.push_back(f[1].toDouble());
      cpu.push_back(f[2].toDouble());
      peak = std::max(peak, f[3].toLongLong());
    }
    const double median = Median(seconds);
    std::printf("%-38s %8.1f %8d %8.2f %8.2f %10.0f %12.1f\n", what, QFileInfo(path).size() / 1e6,
                rowsRead, median, Median(cpu), median > 0 ? rowsRead / median : 0, peak / 1024.0);
  }
  return 0;
}
