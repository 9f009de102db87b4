// orvela_bench_clients [DATABASE] [RUNS] [--wall]: times the clients directory and the
// cars directory on a copy of the benchmark shop (2,000 clients, about 4,000
// cars) in embedded mode: opening each window until its list is filled, every
// keystroke of the clients' incremental search, the cars' search and the car
// picker. Beside each, the same rows read through the database driver alone
// (the statement run and every value read, nothing shown), and the ratio.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

#include "app/Database.h"
#include "app/Seams.h"
#include "bench/DataGenerator.h"
#include "bench/Median.h"
#include "directories/CarPickerWindow.h"
#include "directories/CarsWindow.h"
#include "directories/ClientsWindow.h"
#include "lookup/LookupCaller.h"

namespace {

double CpuMs() {
  timespec ts;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// The time of `work`: the processor time of this process (the embedded engine
// runs in it) when kCpu, so that a machine busy with other work does not count;
// the wall-clock time otherwise.
bool gCpu = true;
double Ms(const std::function<void()>& work) {
  QElapsedTimer t;
  t.start();
  const double cpu = CpuMs();
  work();
  return gCpu ? CpuMs() - cpu : t.nsecsElapsed() / 1e6;
}

// The statement and every value of every row, through the driver alone.
int ReadAll(const QString& sql, const QList<DbValue>& values = {}) {
  DbQuery& q = Db().IBQuery1;
  q.Select(sql, values);
  int rows = 0;
  for (; !q.Eof(); q.Next(), ++rows)
    for (int c = 0; c < q.FieldCount(); ++c) (void)q.FieldText(c);
  q.Close();
  return rows;
}

void Report(const char* what, int rows, double window, double driver, double target) {
  std::printf("%-44s %6d rows  window %8.2f ms  driver %8.2f ms  ratio %5.2f  %s\n", what, rows,
              window, driver, driver > 0 ? window / driver : 0.0,
              window <= target ? "within target" : "OVER TARGET");
}

// A key as the user types it: pressed, then released.
void Type(QWidget* w, int key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &release);
}

class NoGrid : public LookupCaller {
 public:
  int CurrentColumn() const override { return 3; }
  void WriteCurrentCell(const QString&) override {}
  void FocusGrid() override {}
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  fake::Install();
  QStringList args = app.arguments();
  gCpu = args.removeAll(QStringLiteral("--wall")) == 0;
  const int runs = args.size() > 2 ? args[2].toInt() : 7;
  QString source = args.size() > 1 ? args[1] : QString();
  if (source.isEmpty())
    source = CachedShopDatabase(QStringLiteral(ORVELA_BENCH_DATA), QStringLiteral(ORVELA_TEMPLATE),
                                20000);
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("bench.fdb"));
  if (!QFile::copy(source, file)) {
    std::fprintf(stderr, "cannot copy %s\n", qPrintable(source));
    return 1;
  }
  QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
  int rc = 0;
  {
    DataModule db;
    SetDataModule(&db);
    OpenEmbedded(db.IBDatabase1, file);
    std::printf("database %s, %d runs each (medians; keystrokes: median and worst), %s\n",
                qPrintable(source), runs, gCpu ? "processor time" : "wall-clock time");

    // Opening the clients directory.
    TForm7 clients(nullptr);
    std::vector<double> open, read;
    int n = 0;
    for (int i = 0; i < runs; ++i) {
      open.push_back(Ms([&] {
        clients.show();
        QApplication::processEvents();
      }));
      n = clients.findChild<QTreeWidget*>(QStringLiteral("ListView1"))->topLevelItemCount();
      clients.hide();
      read.push_back(Ms([] { ReadAll(QStringLiteral("SELECT * FROM CLIENTS order by CLIENT")); }));
    }
    Report("clients directory: open", n, Median(open), Median(read), 300);

    // Every keystroke of typing client names into the search box.
    clients.show();
    QApplication::processEvents();
    auto* search = clients.findChild<QLineEdit*>(QStringLiteral("Edit1"));
    auto* list = clients.findChild<QTreeWidget*>(QStringLiteral("ListView1"));
    std::vector<double> keys, keyReads;
    for (const QString& name : {QStringLiteral("Коваль Іван"), QStringLiteral("Левченко"),
                                QStringLiteral("ТОВ «"), QStringLiteral("СТО")}) {
      search->setText(QStringLiteral("Пошук..."));
      for (int i = 0; i < name.size(); ++i) {
        keys.push_back(Ms([&] {
          Type(search, Qt::Key_unknown, QString(name[i]));
          QApplication::processEvents();
        }));
        const QString typed = name.left(i + 1).toUpper();
        keyReads.push_back(Ms([&] {
          ReadAll(QStringLiteral("select * from CLIENTS WHERE UPPER(CLIENT) STARTING WITH "
                                 ":Name_param order by UPPER(CLIENT)"),
                  {typed});
        }));
      }
    }
    Report("clients directory: search keystroke (median)", list->topLevelItemCount(), Median(keys),
           Median(keyReads), 50);
    Report("clients directory: search keystroke (worst)", 0,
           *std::max_element(keys.begin(), keys.end()),
           *std::max_element(keyReads.begin(), keyReads.end()), 50);
    clients.hide();

    // Opening the cars directory, and its search.
    TForm53 cars(nullptr);
    open.clear();
    read.clear();
    for (int i = 0; i < runs; ++i) {
      open.push_back(Ms([&] {
        cars.show();
        QApplication::processEvents();
      }));
      n = cars.findChild<QTreeWidget*>(QStringLiteral("ListView1"))->topLevelItemCount();
      cars.hide();
      read.push_back(
          Ms([] { ReadAll(QStringLiteral("SELECT * FROM CLIENTSAUTO order by CLIENT")); }));
    }
    Report("cars directory: open", n, Median(open), Median(read), 300);
    cars.show();
    auto* carSearch = cars.findChild<QLineEdit*>(QStringLiteral("Edit1"));
    std::vector<double> finds, findReads;
    for (const QString& text : {QStringLiteral("Toyota"), QStringLiteral("олен"),
                                QStringLiteral("AA"), QStringLiteral("Octavia")}) {
      carSearch->setText(text);
      finds.push_back(Ms([&] {
        Type(carSearch, Qt::Key_Return, QStringLiteral("\r"));
        QApplication::processEvents();
      }));
      findReads.push_back(Ms([&] {
        ReadAll(QStringLiteral(
                    "SELECT * FROM CLIENTSAUTO where (CLIENT CONTAINING :Name_param1) or (MARKA "
                    "CONTAINING :Name_param1) or (MODELAUTO CONTAINING :Name_param1) or (VINCODE "
                    "CONTAINING :Name_param1) or (PRIMECHANIE CONTAINING :Name_param1) or "
                    "(NUMAUTO CONTAINING :Name_param1) order by CLIENT"),
                {text});
      }));
    }
    Report("cars directory: search (median)", 0, Median(finds), Median(findReads), 300);
    cars.hide();

    // The car picker of one client.
    DbQuery& q = db.IBQuery1;
    q.Select(QStringLiteral("select first 1 CLIENT from CLIENTSAUTO order by ID"));
    const QString client = q.FieldText(0);
    q.Close();
    TForm55 picker;
    NoGrid grid;
    std::vector<double> picks, pickReads;
    for (int i = 0; i < runs; ++i) {
      picks.push_back(Ms([&] {
        picker.Prepare(client, &grid);
        picker.show();
        QApplication::processEvents();
      }));
      picker.hide();
      pickReads.push_back(Ms([&] {
        ReadAll(QStringLiteral("SELECT * FROM CLIENTSAUTO where CLIENT=:Name_param1 order by "
                               "CLIENT"),
                {client});
      }));
    }
    Report("car picker: open", 0, Median(picks), Median(pickReads), 300);
    SetDataModule(nullptr);
  }
  ShutdownDatabaseEngine();
  return rc;
}
