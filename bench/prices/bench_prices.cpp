// The price lists' benchmark: seven suppliers' lists of two million offers
// in all, made from the benchmark shop's goods (their codes in the spellings
// suppliers use) and from codes of no shop's goods, imported through the
// store; a 500,000-row .csv and .xlsx written and imported end to end
// (OpenSheet and the import) with the memory the import took above the
// program's; then the search by a code as typed key by key and by names'
// words, each beside the bare engine's statements of the same rows.
//
//   orvela_bench_prices [offers in all, default 2000000] [database file]
//
// Without a database file a new one is made from the template in a folder of
// its own under the bench data folder, and removed at the end.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <cstdio>
#include <map>

#include "app/Archive.h"
#include "app/Connection.h"
#include "app/Database.h"
#include "bench/BareEngine.h"
#include "bench/DataGenerator.h"
#include "bench/Median.h"
#include "bench/ShopCatalogue.h"
#include "prices/PriceStore.h"

#ifdef ORVELA_PRICE_READERS
#include <xlsxwriter.h>
#endif

using namespace prices;

namespace {

// kB of the process's resident memory, now and at its peak (which writing 5
// to clear_refs sets back to now).
qint64 StatusKb(const char* key) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith(key)) return line.mid(int(qstrlen(key))).trimmed().split(' ')[0].toLongLong();
  return 0;
}
void ResetPeak() {
  QFile f(QStringLiteral("/proc/self/clear_refs"));
  if (f.open(QIODevice::WriteOnly)) f.write("5");
}

// The rows of one supplier's list, made as they are read: the same seed gives
// the same rows. About half are the shop's goods, their codes as this
// supplier writes them; the rest are codes of no shop's goods, named after a
// kind of goods, a car make and a number, so that most of their names are met
// once.
class GeneratedList : public SheetReader {
 public:
  GeneratedList(const shop::Catalogue& catalogue, int supplier, int rows, quint32 seed)
      : c_(catalogue), supplier_(supplier), rows_(rows), r_(seed) {}
  bool Next(SheetRow& row) override {
    if (next_ > rows_) return false;
    row.number = next_ + 1;  // a heading above
    row.cells.clear();
    ++next_;
    QString code, name, brand;
    double price;
    if (r_.Chance(0.5)) {
      const shop::Good& g = c_.goods[size_t(r_.Below(int(c_.goods.size())))];
      code = Spelled(g.code);
      name = g.name;
      brand = g.brand;
      price = g.price * (0.8 + 0.4 * r_.Unit());
    } else {
      code = QStringLiteral("%1%2-%3")
                 .arg(QChar(u'A' + r_.Below(26)))
                 .arg(r_.Between(100, 999))
                 .arg(r_.Between(10000, 99999));
      const shop::Good& g = c_.goods[size_t(r_.Below(int(c_.goods.size())))];
      name = g.name + u' ' + r_.Pick(c_.makes) + u' ' + QString::number(r_.Between(10, 9999));
      brand = g.brand;
      price = 20 + r_.Below(500000) / 100.0;
    }
    const bool dollars = supplier_ % 3 == 1;
    if (dollars) price /= 41.5;
    row.cells << code << brand << name << QString::number(price, 'f', 2)
              << (dollars ? QStringLiteral("USD") : QStringLiteral("грн"))
              << QString::number(r_.Below(60)) << QString::number(r_.Between(0, 14));
    return true;
  }
  qint64 Done() const override { return next_; }
  qint64 Total() const override { return rows_; }

 private:
  QString Spelled(const QString& code) {
    switch (supplier_ % 4) {
      case 0: return code;
      case 1: return NormaliseCode(code);
      case 2: {
        QString s = NormaliseCode(code);
        for (int i = 3; i < s.size(); i += 4) s.insert(i++, u' ');
        return s;
      }
      default: return QString(code).replace(u' ', u'-');
    }
  }
  const shop::Catalogue& c_;
  int supplier_;
  int rows_;
  int next_ = 0;
  shop::Random r_;
};

ColumnMap ListColumns() {
  ColumnMap m;
  m.code = 0;
  m.brand = 1;
  m.name = 2;
  m.price = 3;
  m.currency = 4;
  m.stock = 5;
  m.days = 6;
  m.firstRow = 2;
  return m;
}

double Seconds(const QElapsedTimer& t) {
  return double(t.nsecsElapsed()) / 1e9;
}

// Imports `sheet` as the supplier's list; prints and returns the seconds.
double TimedImport(int supplier, SheetReader& sheet, const char* what) {
  const qint64 before = StatusKb("VmRSS:");
  ResetPeak();
  QElapsedTimer t;
  t.start();
  const ImportSummary s = ImportPriceList(supplier, sheet, ListColumns(), QStringLiteral("bench"),
                                          QDateTime::currentDateTime(), {});
  const double secs = Seconds(t);
  std::printf("  %-40s %8lld rows  %6.2f s  %7.0f rows/s  peak memory +%lld MB\n", what,
              qint64(s.imported), secs, double(s.imported) / secs,
              (StatusKb("VmHWM:") - before) / 1024);
  std::fflush(stdout);
  return secs;
}

struct Timing {
  double median = 0;
  double worst = 0;
};

// ms per call of `f`, `runs` times, after one run that warms the cache.
template <typename F>
Timing TimeMs(int runs, F&& f) {
  f();
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    f();
    ms.push_back(double(t.nsecsElapsed()) / 1e6);
  }
  return {Median(ms), *std::max_element(ms.begin(), ms.end())};
}

#ifdef ORVELA_PRICE_READERS
// The generated list written as a file the way suppliers send them.
void WriteCsv(const QString& path, SheetReader&& rows) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) throw FileError(path);
  QByteArray out = "Код;Виробник;Назва;Ціна;Валюта;Наявність;Днів\r\n";
  SheetRow row;
  while (rows.Next(row)) {
    QStringList cells = row.cells;
    cells[3].replace(u'.', u',');
    out += cells.join(u';').toUtf8() + "\r\n";
    if (out.size() > (1 << 20)) {
      f.write(out);
      out.clear();
    }
  }
  f.write(out);
}

void WriteXlsx(const QString& path, SheetReader&& rows) {
  lxw_workbook_options options = {};
  options.constant_memory = LXW_TRUE;
  lxw_workbook* book = workbook_new_opt(path.toUtf8().constData(), &options);
  lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
  const char* heads[] = {"Код", "Виробник", "Назва", "Ціна", "Валюта", "Наявність", "Днів"};
  for (int c = 0; c < 7; ++c) worksheet_write_string(sheet, 0, lxw_col_t(c), heads[c], nullptr);
  SheetRow row;
  while (rows.Next(row)) {
    const lxw_row_t r = lxw_row_t(row.number - 1);
    for (int c = 0; c < 7; ++c) {
      if (c == 3 || c == 5 || c == 6)
        worksheet_write_number(sheet, r, lxw_col_t(c), row.cells[c].toDouble(), nullptr);
      else
        worksheet_write_string(sheet, r, lxw_col_t(c), row.cells[c].toUtf8().constData(),
                               nullptr);
    }
  }
  if (workbook_close(book) != LXW_NO_ERROR) throw FileError(path);
}

// Reads the file alone (the reader's share), then reads and imports it: the
// seconds of each and the peak memory above the program's before the import.
void ImportFile(int supplier, const QString& path, const char* what, double target) {
  QElapsedTimer r;
  r.start();
  {
    std::unique_ptr<SheetReader> sheet = OpenSheet(path);
    SheetRow row;
    while (sheet->Next(row)) {
    }
  }
  const double readSecs = Seconds(r);
  const qint64 before = StatusKb("VmRSS:");
  ResetPeak();
  QElapsedTimer t;
  t.start();
  std::unique_ptr<SheetReader> sheet = OpenSheet(path);
  const ImportSummary s = ImportPriceList(supplier, *sheet, ListColumns(),
                                          QFileInfo(path).fileName(),
                                          QDateTime::currentDateTime(), {});
  const double secs = Seconds(t);
  const qint64 peak = StatusKb("VmHWM:");
  std::printf("  %-6s %8lld rows  %6.2f s (target %.0f s; reading alone %.2f s)  peak memory "
              "+%lld MB (target 200; program %lld MB)\n",
              what, qint64(s.imported), secs, target, readSecs, (peak - before) / 1024,
              before / 1024);
  std::fflush(stdout);
}
#endif

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int total = argc > 1 ? QString(argv[1]).toInt() : 2000000;
  QDir().mkpath(QStringLiteral(ORVELA_BENCH_DATA));
  QTemporaryDir scratch(QStringLiteral(ORVELA_BENCH_DATA "/prices-XXXXXX"));
  QString file = argc > 2 ? QString(argv[2]) : QString();
  try {
    if (file.isEmpty()) {
      file = scratch.filePath(QStringLiteral("prices.fdb"));
      DecompressFile(QStringLiteral(ORVELA_TEMPLATE), file);
    }
    // ORVELA_BENCH_FORCED_WRITES=0: the same without synchronous writes, to
    // tell the disk's share from the engine's.
    if (qgetenv("ORVELA_BENCH_FORCED_WRITES") == "0") SetForcedWrites(file, false);
    {
      DataModule db;
      OpenEmbedded(db.IBDatabase1, file);
      SetDataModule(&db);
      DbQuery& q = db.IBQuery1;

      shop::Random r(7);
      const shop::Catalogue catalogue = shop::MakeCatalogue(r, QDate::currentDate());
      // Seven suppliers; the first two lists of 500,000 rows each.
      const double shares[7] = {0.25, 0.25, 0.2, 0.125, 0.075, 0.06, 0.04};
      QList<int> suppliers;
      for (int s = 0; s < 7; ++s) {
        QString error;
        RunInTransaction(
            [&](DbQuery& w) {
              w.Exec(QStringLiteral("insert into POSTAVKA (ZPOSTAVKA) values (:N)"),
                     {catalogue.suppliers[size_t(s) % catalogue.suppliers.size()].name +
                      QStringLiteral(" %1").arg(s + 1)});
            },
            &error);
        q.Select(QStringLiteral("select max(ID) from POSTAVKA"));
        suppliers << int(q.FieldInteger(0));
        q.Close();
      }
      QFile loadFile(QStringLiteral("/proc/loadavg"));
      const QByteArray load =
          loadFile.open(QIODevice::ReadOnly) ? loadFile.readAll().trimmed() : QByteArray("?");
      std::printf("Price lists: %d offers of 7 suppliers, database %s\n"
                  "Machine: %d CPUs, load average %s at the start\n\n",
                  total, qPrintable(file), QThread::idealThreadCount(), load.constData());

      std::printf("The lists (through an in-memory reader, the import alone):\n");
      for (int s = 0; s < 7; ++s) {
        const int rows = int(total * shares[s]);
        GeneratedList list(catalogue, s, rows, quint32(100 + s));
        TimedImport(suppliers[s], list,
                    qPrintable(QStringLiteral("supplier %1, first list").arg(s + 1)));
      }
      {
        GeneratedList list(catalogue, 0, int(total * shares[0]), 200);
        TimedImport(suppliers[0], list, "supplier 1 again (old list deleted too)");
      }

#ifdef ORVELA_PRICE_READERS
      std::printf("\nEnd to end (the file read and imported), supplier 2's list replaced:\n");
      const QString csv = scratch.filePath(QStringLiteral("list.csv"));
      const QString xlsx = scratch.filePath(QStringLiteral("list.xlsx"));
      WriteCsv(csv, GeneratedList(catalogue, 1, int(total * shares[1]), 300));
      WriteXlsx(xlsx, GeneratedList(catalogue, 1, int(total * shares[1]), 301));
      ImportFile(suppliers[1], csv, ".csv", 8);
      ImportFile(suppliers[1], xlsx, ".xlsx", 15);
#else
      std::printf("\n(no file readers built in: the end-to-end imports are left out)\n");
#endif

      q.Select(QStringLiteral(
          "select coalesce(sum(C.OFFERS), 0), count(*), coalesce(sum(octet_length(C.DATA)), 0) "
          "from PRICE_CHUNKS C"));
      const qint64 offersNow = q.FieldInteger(0);
      std::printf("\nStored: %lld offers in %lld chunks of %.1f MB packed", offersNow,
                  q.FieldInteger(1), double(q.FieldInteger(2)) / 1048576.0);
      q.Close();
      q.Select(QStringLiteral("select count(*) from PRICE_WORDS"));
      std::printf(", %lld words' rows\n", q.FieldInteger(0));
      q.Close();
      QStringList lists;
      q.Select(QStringLiteral("select LIST_ID from PRICE_SUPPLIERS where LIST_ID is not null"));
      for (; !q.Eof(); q.Next()) lists << QString::number(q.FieldInteger(0));
      q.Close();

      std::printf("\nSearch among %lld offers (ms, median / worst):\n", offersNow);
      const PriceRules rules = [&] {
        PriceRules p;
        p.rates.insert(QStringLiteral("USD"), 41.5);
        return p;
      }();
      const QDateTime now = QDateTime::currentDateTime();
      BareEngine bare(file);
      // The bare engine's part of a search: the same statements, rows fetched
      // with nothing converted and no chunk unpacked (a chunk's blob is not
      // even opened).
      const auto bareChunks = [&](const QString& code) {
        for (const QString& l : lists)
          bare.Run(QStringLiteral("select first 3 FIRST_CODE, DATA from PRICE_CHUNKS where "
                                  "LIST_ID = %1 and LAST_CODE >= ? order by LIST_ID, LAST_CODE, SEQ")
                       .arg(l),
                   {code});
      };
      const auto bareWords = [&](const QString& word) {
        int rows = 0;
        for (const QString& l : lists)
          rows += bare.Run(QStringLiteral("select CHUNKS from PRICE_WORDS where LIST_ID = %1 and "
                                          "WORD starting with ?")
                               .arg(l),
                           {word});
        return rows;
      };
      std::vector<double> keystrokes, bareKeystrokes;
      double worstKey = 0;
      QString worstTyped;
      int typedCodes = 0;
      for (int g = 0; g < 20; ++g) {
        const QString code = catalogue.goods[size_t(g * 97 % int(catalogue.goods.size()))].code;
        ++typedCodes;
        for (int n = 1; n <= code.size(); ++n) {
          const QString typed = code.left(n);
          if (NormaliseCode(typed).isEmpty()) continue;
          const Timing t = TimeMs(3, [&] { SearchOffers(q, typed, rules, now); });
          keystrokes.push_back(t.median);
          if (t.worst > worstKey) {
            worstKey = t.worst;
            worstTyped = typed;
          }
          const Timing b = TimeMs(3, [&] { bareChunks(NormaliseCode(typed)); });
          bareKeystrokes.push_back(b.median);
        }
      }
      std::printf("  by code, every keystroke of %d shop codes (%zu searches): median %.1f, worst "
                  "%.1f (\"%s\") (target 30); bare chunk statements %.1f; ratio %.1f\n",
                  typedCodes, keystrokes.size(), Median(keystrokes), worstKey,
                  qPrintable(worstTyped), Median(bareKeystrokes),
                  Median(keystrokes) / std::max(Median(bareKeystrokes), 0.001));

      // A rare word of the goods' names: one of the fewest goods, of five
      // letters or more.
      std::map<QString, int> named;
      for (const shop::Good& g : catalogue.goods)
        for (const QString& w : g.name.toUpper().split(u' ', Qt::SkipEmptyParts))
          if (w.size() >= 5 && std::all_of(w.begin(), w.end(), [](QChar c) { return c.isLetter(); }))
            ++named[w];
      QString rare;
      int fewest = INT_MAX;
      for (const auto& [w, n] : named)
        if (n < fewest) {
          fewest = n;
          rare = w.toLower();
        }
      for (const QString& word :
           {QStringLiteral("фільтр"), QStringLiteral("колодки"), QStringLiteral("свічка"),
            QStringLiteral("ремінь ГРМ"), QStringLiteral("амортизатор"), rare}) {
        int found = 0;
        bool cut = false;
        const Timing t = TimeMs(5, [&] {
          const OfferSearch s = SearchOffers(q, word, rules, now);
          found = int(s.offers.size());
          cut = s.cut;
        });
        int bareRows = 0;
        const Timing b = TimeMs(5, [&] {
          bareRows = 0;
          for (const QString& w : word.split(u' '))
            bareRows += bareWords(w.toUpper());
        });
        std::printf("  by name \"%s\"%s: %.1f (worst %.1f) (target 300), %d offers%s; bare words' "
                    "statements %.1f (%d rows); ratio %.1f\n",
                    qPrintable(word), word == rare ? " (rare)" : "", t.median, t.worst, found,
                    cut ? " (cut)" : "", b.median, bareRows, t.median / std::max(b.median, 0.001));
      }
      SetDataModule(nullptr);
    }
  } catch (const OrvelaError& e) {
    std::fprintf(stderr, "%s\n", qPrintable(e.text()));
    return 1;
  }
  ShutdownDatabaseEngine();
  return 0;
}
