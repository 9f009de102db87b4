// orvela_bench_statistics [DATABASE] [RUNS] [ONLY]: times the statistics windows on a
// copy of a 1,000,000-line database in embedded mode, each view beside the
// bare engine (Firebird's own API: prepare, open, fetch every row, nothing
// converted) running the same statement, and the old form (the sales views'
// HAVING, the currencies' full scan) on the bare engine beside them.
#include <firebird/Interface.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>

#include "app/Database.h"
#include "app/Seams.h"
#include "bench/DataGenerator.h"
#include "statistics/ProfitStats.h"
#include "statistics/ProfitWindow.h"
#include "statistics/SalesStats.h"
#include "statistics/SalesWindow.h"

using namespace Firebird;
using namespace statistics;

namespace {

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The bare engine: one attachment of its own, no program code around it.
class Bare {
 public:
  explicit Bare(const QString& file) {
    master_ = fb_get_master_interface();
    ThrowStatusWrapper st(master_->getStatus());
    IXpbBuilder* dpb =
        master_->getUtilInterface()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&st, isc_dpb_user_name, "SYSDBA");
    dpb->insertString(&st, isc_dpb_lc_ctype, "UTF8");
    IProvider* provider = master_->getDispatcher();
    att_ = provider->attachDatabase(&st, file.toLocal8Bit().constData(), dpb->getBufferLength(&st),
                                    dpb->getBuffer(&st));
    dpb->dispose();
    provider->release();
    st.dispose();
  }
  ~Bare() {
    ThrowStatusWrapper st(master_->getStatus());
    att_->detach(&st);
    st.dispose();
  }

  // Prepares, opens and fetches every row; returns the row count.
  int Run(const QString& namedSql, const QList<DbValue>& values) {
    QString sql = namedSql;
    QList<DbValue> bound;
    static const QRegularExpression param(QStringLiteral(":Name_param(\\d+)"));
    for (auto m = param.globalMatch(namedSql); m.hasNext();)
      bound << values[m.next().captured(1).toInt() - 1];
    sql.replace(param, QStringLiteral("?"));
    const QByteArray text = sql.toUtf8();

    ThrowStatusWrapper st(master_->getStatus());
    IXpbBuilder* tpb =
        master_->getUtilInterface()->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0);
    tpb->insertTag(&st, isc_tpb_read_committed);
    tpb->insertTag(&st, isc_tpb_rec_version);
    tpb->insertTag(&st, isc_tpb_nowait);
    ITransaction* tra = att_->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st));
    tpb->dispose();
    IStatement* stmt =
        att_->prepare(&st, tra, 0, text.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA);
    IMessageMetadata* in = stmt->getInputMetadata(&st);
    std::vector<unsigned char> inBuf(in->getMessageLength(&st), 0);
    IUtil* util = master_->getUtilInterface();
    for (unsigned i = 0; i < in->getCount(&st); ++i) {
      unsigned char* p = inBuf.data() + in->getOffset(&st, i);
      const unsigned type = in->getType(&st, i) & ~1u;
      const unsigned length = in->getLength(&st, i);
      const DbValue& v = bound[int(i)];
      if (type == SQL_TYPE_DATE) {
        const QDate d = v.toDate();
        ISC_DATE date =
            util->encodeDate(unsigned(d.year()), unsigned(d.month()), unsigned(d.day()));
        std::memcpy(p, &date, sizeof date);
      } else if (type == SQL_VARYING) {
        const QByteArray b = v.toString().toUtf8().left(int(length));
        const quint16 len = quint16(b.size());
        std::memcpy(p, &len, 2);
        std::memcpy(p + 2, b.constData(), size_t(len));
      } else if (type == SQL_TEXT) {
        const QByteArray b = v.toString().toUtf8().left(int(length));
        std::memset(p, ' ', length);
        std::memcpy(p, b.constData(), size_t(b.size()));
      } else {
        std::fprintf(stderr, "unexpected parameter type %u\n", type);
      }
      *reinterpret_cast<short*>(inBuf.data() + in->getNullOffset(&st, i)) = 0;
    }
    IMessageMetadata* out = stmt->getOutputMetadata(&st);
    std::vector<unsigned char> row(out->getMessageLength(&st));
    IResultSet* cursor = stmt->openCursor(&st, tra, in, inBuf.data(), out, 0);
    int rows = 0;
    while (cursor->fetchNext(&st, row.data()) == IStatus::RESULT_OK) ++rows;
    cursor->close(&st);
    out->release();
    in->release();
    stmt->free(&st);
    tra->commit(&st);
    st.dispose();
    return rows;
  }

 private:
  IMaster* master_ = nullptr;
  IAttachment* att_ = nullptr;
};

// The sales statement as it used to be: every currency grouped, then all but
// one group thrown away.
QString HavingSql(SalesView view) {
  switch (view) {
    case SalesView::Goods:
      return "SELECT EDOPLATI,ZCODE,ZNAMES,ZBRAND,sum(COUNTS) as COUNTS,sum(PSUMMA) as PSUMMA "
             "FROM ZAKAZLIST group by EDOPLATI,ZCODE,ZNAMES,ZBRAND having "
             "(EDOPLATI=:Name_param1) order by ZNAMES";
    case SalesView::Suppliers:
      return "SELECT EDOPLATI,ZPOSTAVKA,sum(ZSUMMA) as ZSUMMA,sum(COUNTS) as COUNTS,sum(PSUMMA) "
             "as PSUMMA FROM ZAKAZLIST group by EDOPLATI,ZPOSTAVKA having (EDOPLATI=:Name_param1) "
             "order by ZPOSTAVKA";
    case SalesView::Clients:
      break;
  }
  return "SELECT EDOPLATI,CLIENT,sum(COUNTS) as COUNTS,sum(PSUMMA) as PSUMMA FROM ZAKAZLIST "
         "group by EDOPLATI,CLIENT having (EDOPLATI=:Name_param1) order by CLIENT";
}

struct Case {
  QString name;
  std::function<int()> program;  // fills the window, returns its row count
  QString sql;
  QList<DbValue> values;
  QString oldSql;  // the old form, timed on the bare engine; "" for none
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int rc = 0;
  {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int runs = args.size() > 2 ? args[2].toInt() : 5;
    try {
      const QString source = args.size() > 1
                                 ? args[1]
                                 : CachedShopDatabase(ORVELA_BENCH_DATA, ORVELA_TEMPLATE, 1000000);
      QTemporaryDir dir;
      const QString file = dir.filePath("bd.fdb");
      std::printf("copying %s\n", qPrintable(source));
      if (!QFile::copy(source, file)) throw FileError("cannot copy " + source);

      DataModule db;
      OpenEmbedded(db.IBDatabase1, file);
      SetDataModule(&db);
      // A shop made before the statistics' index gets it as the program does.
      db.IBScript1.Run(
          "SET TERM ^ ;\nEXECUTE BLOCK AS BEGIN IF (NOT EXISTS(SELECT 1 FROM RDB$INDICES WHERE "
          "RDB$INDEX_NAME = 'ZAKAZLIST_EDOPLATI_ZDATE')) THEN EXECUTE STATEMENT 'CREATE INDEX "
          "ZAKAZLIST_EDOPLATI_ZDATE ON ZAKAZLIST (EDOPLATI, ZDATE)'; END^\nSET TERM ; ^\n");
      fake::Install();

      db.IBQuery1.Select("select max(ZDATE) from ZAKAZLIST");
      const QDate newest = db.IBQuery1.FieldValue(0).toDate();
      db.IBQuery1.Close();
      fake::SetNow(QDateTime(newest, QTime(12, 0)));
      const QDate month = newest.addMonths(-1);
      const SalesPeriod lastYear{newest.addYears(-1), newest};

      TForm28 sales;
      sales.show();
      auto* pages = sales.findChild<QTabWidget*>("PageControl1");
      const char* currencyBoxes[] = {"ComboBox1", "ComboBox4", "ComboBox5"};
      const char* lists[] = {"ListView1", "ListView2", "ListView3"};
      auto* periodBox = sales.findChild<QComboBox*>("PeriodBox");
      auto* from = sales.findChild<QDateEdit*>("DateFrom");
      auto* to = sales.findChild<QDateEdit*>("DateTo");
      from->setDate(lastYear.first);
      to->setDate(lastYear.last);

      TForm15 profit;
      profit.show();
      auto* year = profit.findChild<QLineEdit*>("Edit1");
      auto* monthBox = profit.findChild<QComboBox*>("ComboBox1");

      std::vector<Case> cases;
      // The shop's own currency (most lines) and its rarest one.
      QStringList byLines;
      db.IBQuery1.Select("select EDOPLATI from ZAKAZLIST group by 1 order by count(*) desc");
      for (; !db.IBQuery1.Eof(); db.IBQuery1.Next()) byLines << db.IBQuery1.FieldText(0);
      db.IBQuery1.Close();
      for (const QString& currency : {byLines.first(), byLines.last()})
        for (int v = 0; v < kSalesViewCount; ++v)
          for (bool period : {false, true}) {
            if (period && currency != byLines.first()) continue;
            const SalesPeriod p = period ? lastYear : SalesPeriod{};
            cases.push_back(
                {QString("%1, %2%3").arg(ViewTitle(SalesView(v)), currency, period ? ", рік" : ""),
                 [&, v, currency, period] {
                   periodBox->setCurrentIndex(period ? 1 : 0);
                   pages->setCurrentIndex(v);
                   sales.findChild<QComboBox*>(currencyBoxes[v])->setCurrentText(currency);
                   sales.LoadView(v);
                   return sales.findChild<QTreeWidget*>(lists[v])->topLevelItemCount();
                 },
                 SalesSql(SalesView(v), false, period,
                          !period && CurrencyHoldsMostLines(db.IBQuery1, currency)),
                 SalesValues(currency, p), period ? QString() : HavingSql(SalesView(v))});
          }
      const MonthSpan span = MonthOf(month.month() - 1, month.year());
      cases.push_back(
          {QString("прибуток, місяць %1.%2").arg(month.month()).arg(month.year()),
           [&] {
             const QList<ProfitLine> lines = LoadProfit(span.first, span.last, false);
             return int(lines.size());
           },
           "select coalesce(EDOPLATI, '') as EDOPLATI, sum(ZSUMMA) as ZSUMMA, "
           "sum(PSUMMA) as PSUMMA, sum(SUMPRIB) as SUMPRIB from ZAKAZLIST "
           "where (:Name_param1<=ZDATE) and (ZDATE<=:Name_param2) group by 1 order by 1",
           {span.first, span.last},
           {}});
      cases.push_back({QString("прибуток, вікно (місяць і 12 місяців)"),
                       [&] {
                         year->setText(QString::number(month.year()));
                         monthBox->setCurrentIndex(month.month() - 1);
                         profit.Refresh();
                         return profit.findChild<QTreeWidget*>("ListView1")->topLevelItemCount();
                       },
                       "select coalesce(EDOPLATI, '') as EDOPLATI, extract(month from ZDATE), "
                       "sum(PSUMMA) as PSUMMA, sum(SUMPRIB) as SUMPRIB from ZAKAZLIST "
                       "where (:Name_param1<=ZDATE) and (ZDATE<=:Name_param2) "
                       "group by 1, 2 order by 1, 2",
                       {QDate(month.year(), 1, 1), QDate(month.year(), 12, 31)},
                       {}});
      cases.push_back({QString("список валют"),
                       [&] { return int(LoadCurrencies().size()); },
                       kUsedCurrenciesSql,
                       {},
                       "select distinct EDOPLATI from ZAKAZLIST"});

      Bare bare(file);
      std::printf("%d runs each, median ms; the bare engine runs the same statement\n", runs);
      std::printf("%-44s %7s %9s %9s %6s %11s\n", "view", "rows", "program", "bare", "ratio",
                  "old form");
      const QString only = args.size() > 3 ? args[3] : QString();
      for (Case& c : cases) {
        if (!only.isEmpty() && !c.name.contains(only)) continue;
        c.program();
        bare.Run(c.sql, c.values);
        std::vector<double> program, engine, old;
        int rows = 0, bareRows = 0;
        for (int i = 0; i < runs; ++i) {
          QElapsedTimer t;
          auto timeProgram = [&] {
            t.start();
            rows = c.program();
            program.push_back(t.nsecsElapsed() / 1e6);
          };
          auto timeBare = [&] {
            t.start();
            bareRows = bare.Run(c.sql, c.values);
            engine.push_back(t.nsecsElapsed() / 1e6);
          };
          if (i % 2 == 0) {
            timeProgram();
            timeBare();
          } else {
            timeBare();
            timeProgram();
          }
          if (!c.oldSql.isEmpty()) {
            t.start();
            bare.Run(c.oldSql, c.values.mid(0, 1));
            old.push_back(t.nsecsElapsed() / 1e6);
          }
        }
        const double p = Median(program), b = Median(engine);
        const QByteArray name = c.name.leftJustified(44).toUtf8();
        std::printf("%s %7d %9.1f %9.1f %6.2f %11s%s\n", name.constData(), rows, p, b, p / b,
                    old.empty() ? "" : qPrintable(QString::number(Median(old), 'f', 1)),
                    rows == bareRows || c.name.startsWith("список") || c.name.contains("вікно")
                        ? ""
                        : "  (row counts differ!)");
      }

      // Esc during the biggest view: how soon the window is free again.
      {
        periodBox->setCurrentIndex(0);
        pages->setCurrentIndex(0);
        sales.findChild<QComboBox*>(currencyBoxes[0])->setCurrentText(byLines.first());
        auto* list = sales.findChild<QTreeWidget*>(lists[0]);
        QElapsedTimer sinceEsc;
        QTimer::singleShot(300, &sales, [&] {
          sinceEsc.start();
          QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
          QCoreApplication::sendEvent(list, &esc);
        });
        sales.LoadView(0);
        const QByteArray note = sales.findChild<QLabel*>("NoteLabel")->text().toUtf8();
        std::printf("Esc 0.3 s into \"%s\": the window free %.1f ms after it, %d rows, \"%s\"\n",
                    qPrintable(cases.front().name), sinceEsc.nsecsElapsed() / 1e6,
                    list->topLevelItemCount(), note.constData());
      }
      SetDataModule(nullptr);
    } catch (const OrvelaError& e) {
      std::fprintf(stderr, "%s\n", e.what());
      rc = 1;
    }
  }
  ShutdownDatabaseEngine();
  return rc;
}
