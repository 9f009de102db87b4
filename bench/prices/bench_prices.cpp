// The price lists' benchmark: seven suppliers' lists of two million offers
// in all, made from the benchmark shop's goods (their codes in the spellings
// suppliers use) and from codes of no shop's goods, imported through the
// store; then the ways of inserting side by side, a list replaced, the
// search by a code as typed key by key and by a name's word, each beside the
// plain statement on the bare engine. With the file readers built in, a
// 500,000-row .csv and .xlsx are written and imported end to end (OpenSheet
// and the import), with the memory the import took above the program's.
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
#include <cstdio>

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
  QElapsedTimer t;
  t.start();
  const ImportSummary s = ImportPriceList(supplier, sheet, ListColumns(), QStringLiteral("bench"),
                                          QDateTime::currentDateTime(), {});
  const double secs = Seconds(t);
  std::printf("  %-46s %8lld rows  %6.2f s  %7.0f rows/s\n", what, qint64(s.imported), secs,
              double(s.imported) / secs);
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

void ImportFile(int supplier, const QString& path, const char* what) {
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
  std::printf("  %-46s %8lld rows  %6.2f s  peak memory +%lld MB (program %lld MB)\n", what,
              qint64(s.imported), secs, (peak - before) / 1024, before / 1024);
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
      std::printf("Price lists: %d offers of 7 suppliers, database %s\n\n", total,
                  qPrintable(file));

      std::printf("The ways of inserting (100,000 rows, a supplier's first list each time):\n");
      for (const int perCall : {1, 8, 32, 64}) {
        SetImportRowsPerCall(perCall);
        GeneratedList list(catalogue, 0, 100000, 99);
        const QString what = perCall == 1 ? QStringLiteral("one row a statement")
                                          : QStringLiteral("%1 rows a block").arg(perCall);
        TimedImport(suppliers[6], list, qPrintable(what));
        // Each run starts from no list: the list just made goes again.
        QString error;
        RunInTransaction(
            [&](DbQuery& w) {
              w.Exec(QStringLiteral("delete from PRICE_OFFERS"));
              w.Exec(QStringLiteral("delete from PRICE_SUPPLIERS"));
            },
            &error);
      }
      SetImportRowsPerCall(32);

      std::printf("\nThe lists (through an in-memory reader, the import alone):\n");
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
      ImportFile(suppliers[1], csv, ".csv");
      ImportFile(suppliers[1], xlsx, ".xlsx");
#else
      std::printf("\n(no file readers built in: the end-to-end imports are left out)\n");
#endif

      // The codes a clerk types: shop goods' codes, key by key.
      q.Select(QStringLiteral("select count(*) from PRICE_OFFERS"));
      std::printf("\nSearch among %lld offers (ms, median / worst):\n", q.FieldInteger(0));
      q.Close();
      const PriceRules rules = [&] {
        PriceRules p;
        p.rates.insert(QStringLiteral("USD"), 41.5);
        return p;
      }();
      const QDateTime now = QDateTime::currentDateTime();
      BareEngine bare(file);
      std::vector<double> keystrokes, bareKeystrokes;
      double worstKey = 0;
      QString worstTyped;
      for (int g = 0; g < 20; ++g) {
        const QString code = catalogue.goods[size_t(g * 97 % int(catalogue.goods.size()))].code;
        for (int n = 1; n <= code.size(); ++n) {
          const QString typed = code.left(n);
          if (NormaliseCode(typed).isEmpty()) continue;
          const Timing t = TimeMs(3, [&] { SearchOffers(q, typed, rules, now); });
          keystrokes.push_back(t.median);
          if (t.median > worstKey) {
            worstKey = t.median;
            worstTyped = typed;
          }
          const Timing b = TimeMs(3, [&] {
            bare.Run(QStringLiteral("select first 1001 CODE, BRAND, NAME, PRICE, CURRENCY from "
                                    "PRICE_OFFERS where CODE_N starting with ? order by CODE_N"),
                     {NormaliseCode(typed)});
          });
          bareKeystrokes.push_back(b.median);
        }
      }
      std::printf("  by code, every keystroke of 20 codes: %.1f (worst %.1f, \"%s\"); bare "
                  "prefix statement %.1f; ratio %.1f\n",
                  Median(keystrokes), worstKey, qPrintable(worstTyped), Median(bareKeystrokes),
                  Median(keystrokes) / std::max(Median(bareKeystrokes), 0.001));
      for (const QString& word :
           {QStringLiteral("фільтр"), QStringLiteral("колодки"), QStringLiteral("свічка"),
            QStringLiteral("ремінь ГРМ"), QStringLiteral("амортизатор")}) {
        int found = 0;
        bool cut = false;
        const Timing t = TimeMs(5, [&] {
          const OfferSearch s = SearchOffers(q, word, rules, now);
          found = int(s.offers.size());
          cut = s.cut;
        });
        int bareRows = 0;
        const Timing b = TimeMs(1, [&] {
          bareRows = bare.Run(QStringLiteral("select CODE, BRAND, NAME, PRICE, CURRENCY from "
                                             "PRICE_OFFERS where NAME containing ?"),
                              {word.split(u' ').first()});
        });
        std::printf("  by name \"%s\": %.1f (worst %.1f), %d offers%s; bare CONTAINING %.1f "
                    "(%d rows); ratio %.2f\n",
                    qPrintable(word), t.median, t.worst, found, cut ? " (cut)" : "", b.median,
                    bareRows, t.median / b.median);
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
