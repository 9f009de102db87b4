// orvela_bench_documents [DATABASE] [RUNS]: the sales documents on a copy of
// the benchmark shop in embedded mode. For each kind: the document journal's
// month list of the busiest month beside the bare engine running the plain
// grouped statement with the month bounds in WHERE (and in HAVING, as they
// once were); the next number beside counting the stored documents; a
// 998-line document saved new and re-saved in one transaction beside a commit
// after every statement; the editor opening it.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "app/Database.h"
#include "app/Formats.h"
#include "app/Seams.h"
#include "bench/BareEngine.h"
#include "bench/DataGenerator.h"
#include "bench/Median.h"
#include "documents/DeliveryNoteEditor.h"
#include "documents/DocumentJournal.h"
#include "documents/DocumentStore.h"
#include "documents/InvoiceEditor.h"
#include "documents/ReceiptEditor.h"
#include "widgets/ShownWrite.h"

using namespace documents;

namespace {

// Median milliseconds of `runs` calls, after one call to warm the caches.
double Time(int runs, const std::function<void()>& call) {
  // The warm-up call is not counted, so the median covers only runs that find warm caches.
  call();
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    call();
    ms.push_back(t.nsecsElapsed() / 1e6);
  }
  return Median(ms);
}

// The plain grouped statement of a kind, the month in WHERE or in HAVING.
QString PlainMonthSql(DocumentKind kind, bool having) {
  // Builds the month statement from the kind's table description. With having false it reads
  // "SELECT D,N,P,sum(suma) as suma FROM T WHERE (:Name_param1<=D) and (D<=:Name_param2) group by
  // D,N,P ORDER BY D". With having true, the group by comes first and the same bounds follow in
  // HAVING. Either way the two parameters are the month's first and last day, in that order.
  const DocumentTable& t = TableOf(kind);
  const QString bounds = QString("(:Name_param1<=%1) and (%1<=:Name_param2)").arg(t.dateColumn);
  const QString group =
      QString("group by %1,%2,%3").arg(t.dateColumn, t.numberColumn, t.partyColumn);
  return QString("SELECT %1,%2,%3,sum(suma) as suma FROM %4 %5 %6 ORDER BY %1")
      .arg(t.dateColumn, t.numberColumn, t.partyColumn, t.table, having ? group : "WHERE " + bounds,
           having ? "HAVING " + bounds : group);
}

// Every header column first gets placeholder text, then the date and number are overwritten.
// Invoices also get DATESPLATA and delivery notes DOVDATE, both as dates, since those two columns
// are dates.
DocumentHeader BenchHeader(DocumentKind kind, const QString& number) {
  DocumentHeader h;
  for (const QString& column : TableOf(kind).headerColumns) h[column] = "Бенчмарк " + column;
  const DocumentTable& t = TableOf(kind);
  h[t.dateColumn] = QDate(2020, 1, 2);
  h[t.numberColumn] = number;
  if (kind == DocumentKind::Invoice) h["DATESPLATA"] = QDate(2020, 1, 5);
  if (kind == DocumentKind::DeliveryNote) h["DOVDATE"] = QDate(2020, 1, 2);
  return h;
}

// Builds 998 identical-shaped lines, numbered 1 to 998, each with count 2, price 150,50 and sum
// 301,00. The amounts are written with a decimal comma and parsed later by ParseNumber.
QList<DocumentLine> BenchLines() {
  QList<DocumentLine> lines;
  for (int i = 1; i <= 998; ++i)
    lines << DocumentLine{"Деталь №" + QString::number(i),
                          "K" + QString::number(i),
                          "шт",
                          "2",
                          "150,50",
                          "301,00",
                          {}};
  return lines;
}

// The same rows with a commit after each statement, as documents were once saved.
void SaveStepwise(DocumentKind kind, const DocumentHeader& h, const QList<DocumentLine>& lines,
                  const std::optional<DocumentKey>& replaced) {
  // The delete compares the date exactly but the number and the party upper-cased, so the key's
  // number and party must already be upper-case to match.
  const DocumentTable& t = TableOf(kind);
  if (replaced)
    ExecWrite(QString("delete from %1 where (%2=:Param_name1) and (Upper(%3)=:Param_name2) and "
                      "(Upper(%4)=:Param_name3)")
                  .arg(t.table, t.dateColumn, t.numberColumn, t.partyColumn),
              {replaced->date, replaced->number, replaced->party});
  // The procedure takes -1 first, then every header column and seven line values: line number,
  // name, code, unit, count, price and sum. A header of 10 columns gives 17 parameters after the
  // -1.
  QString sql = QString("execute procedure %1(-1").arg(t.procedure);
  for (int i = 1; i <= t.headerColumns.size() + 7; ++i) sql += QString(",:Name_param%1").arg(i);
  sql += ')';
  // One procedure call per line, each repeating the whole header, so a 998-line document is 998
  // separate writes.
  for (int i = 0; i < lines.size(); ++i) {
    QList<DbValue> v;
    for (const QString& c : t.headerColumns) v << h.value(c);
    const DocumentLine& l = lines[i];
    v << qint64(i + 1) << l.name << l.code << l.unit << ParseNumber(l.count) << ParseNumber(l.price)
      << ParseNumber(l.sum);
    ExecWrite(sql, v);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The offscreen platform is used unless the caller chose one.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int rc = 0;
  {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Runs default to 15.
    const int runs = args.size() > 2 ? args[2].toInt() : 15;
    const QString source =
        args.size() > 1 ? args[1] : CachedShopDatabase(ORVELA_BENCH_DATA, ORVELA_TEMPLATE, 1000000);
    QTemporaryDir dir;
    const QString file = dir.filePath("bd.fdb");
    std::printf("copying %s\n", qPrintable(source));
    if (!QFile::copy(source, file)) {
      std::fprintf(stderr, "cannot copy %s\n", qPrintable(source));
      return 1;
    }
    fake::Install();  // no box may wait for anyone
    {
      DataModule db;
      OpenEmbedded(db.IBDatabase1, file);
      SetDataModule(&db);
      BareEngine bare(file);
      DbQuery& q = db.IBQuery1;
      TForm42 journal;
      TForm21 invoice(&journal);
      TForm25 note(&journal);
      TForm23 receipt(&journal);
      // These three arrays and lists and names below are all indexed by k, the kind's number, so
      // their order must follow DocumentKind's.
      DocumentEditor* editors[3] = {&invoice, &note, &receipt};
      auto* month = journal.findChild<QComboBox*>("ComboBox3");
      auto* year = journal.findChild<QLineEdit*>("Edit2");
      const char* lists[3] = {"ListView1", "ListView2", "ListView4"};
      const char* names[3] = {"invoices", "delivery notes", "receipts"};

      std::printf("%-15s %6s %6s %9s %9s %9s %7s %9s | %8s %8s %8s | %9s %9s %9s %9s %7s %9s\n",
                  "kind", "lines", "docs", "month", "its query", "bare", "ratio", "HAVING",
                  "next №", "bare", "count+1", "save 998", "re-save", "stepwise", "re-stepw.",
                  "ratio", "open 998");
      for (int k = 0; k < 3; ++k) {
        const auto kind = DocumentKind(k);
        const DocumentTable& t = TableOf(kind);
        // The table's total line count, kept as text for the printed row.
        q.Select(QString("select count(*) from %1").arg(t.table));
        const QString lines = q.FieldText(0);
        q.Close();
        // The busiest month of the kind.
        q.Select(QString("select first 1 extract(year from %1), extract(month from %1), count(*) "
                         "from %2 group by 1, 2 order by 3 desc")
                     .arg(t.dateColumn, t.table));
        const QDate first(q.FieldValue(0).toInt(), q.FieldValue(1).toInt(), 1);
        q.Close();
        // This is the month's last day: for a first of 2024-02-01, daysInMonth is 29 and
        // addDays(28) gives 2024-02-29.
        const QDate last = first.addDays(first.daysInMonth() - 1);
        // The journal's year box and month box are set to that month. The month index is the month
        // number minus one, so March is index 2.
        year->setText(QString::number(first.year()));
        month->setCurrentIndex(first.month() - 1);

        auto* list = journal.findChild<QTreeWidget*>(lists[k]);
        const double window = Time(runs, [&] { journal.ReloadDocuments(kind); });
        const double query = Time(runs, [&] { LoadMonthDocuments(kind, first, last); });
        // The number of documents is read from the list after the timed reloads, so it is what the
        // window showed for that month.
        const int docs = list->topLevelItemCount();
        int bareRows = 0;
        const double plain = Time(runs, [&] {
          bareRows = bare.Run(PlainMonthSql(kind, false), {first, last});
        });
        // The HAVING form runs at most five times, however many runs were asked for.
        const double having = Time(std::min(runs, 5), [&] {
          bare.Run(PlainMonthSql(kind, true), {first, last});
        });
        // A note is printed only when the bare statement and the journal list disagree on the
        // number of documents.
        if (bareRows != docs) std::printf("  (bare rows %d, list rows %d)\n", bareRows, docs);

        const double next = Time(runs, [&] { NextDocumentNumber(kind); });
        // The floor of any way that looks at every stored number without an index.
        const double distinct = Time(runs, [&] {
          bare.Run(QString("SELECT DISTINCT %1 FROM %2").arg(t.numberColumn, t.table), {});
        });
        // Times the grouped statement over the whole table through the program's own query,
        // counting rows without converting them.
        const double count = Time(runs, [&] {
          q.Select(QString("SELECT %1,%2,%3,sum(suma) as suma FROM %4 group by %1,%2,%3")
                       .arg(t.dateColumn, t.numberColumn, t.partyColumn, t.table));
          int n = 0;
          for (; !q.Eof(); q.Next()) ++n;
          q.Close();
        });

        const QList<DocumentLine> body = BenchLines();
        const DocumentHeader h = BenchHeader(kind, "B-1");
        const DocumentKey key = KeyOfHeader(kind, h);
        QString error;
        QElapsedTimer t0;
        t0.start();
        // If the new save fails, the error is printed, rc becomes 1 and the loop ends, so any
        // later kinds are skipped.
        if (SaveDocument(kind, h, body, std::nullopt, &error) != SaveResult::Saved) {
          std::fprintf(stderr, "save failed: %s\n", qPrintable(error));
          rc = 1;
          break;
        }
        const double saveNew = t0.nsecsElapsed() / 1e6;
        t0.start();
        // The re-save passes the first save's key, so it replaces that document rather than adding
        // a second one.
        SaveDocument(kind, h, body, key, &error);
        const double resave = t0.nsecsElapsed() / 1e6;
        t0.start();
        // The editor opens the document just saved, with its 998 lines.
        editors[k]->PrepareStored(key);
        const double open = t0.nsecsElapsed() / 1e6;
        // The stepwise saves use the number B-2, so their rows never mix with those of the B-1
        // document.
        const DocumentHeader h2 = BenchHeader(kind, "B-2");
        t0.start();
        SaveStepwise(kind, h2, body, std::nullopt);
        const double stepNew = t0.nsecsElapsed() / 1e6;
        t0.start();
        // The stepwise re-save deletes by the key of B-2 first, then writes every line again.
        SaveStepwise(kind, h2, body, KeyOfHeader(kind, h2));
        const double stepResave = t0.nsecsElapsed() / 1e6;

        std::printf(
            "%-15s %6s %6d %6.2f ms %6.2f ms %6.2f ms %6.2fx %6.2f ms | %5.2f ms %5.2f ms %5.2f ms "
            "| %6.1f "
            "ms %6.1f "
            "ms %6.1f ms %6.1f ms %6.1fx %6.1f ms\n",
            names[k], qPrintable(lines), docs, window, query, plain, window / plain, having, next,
            distinct, count, saveNew, resave, stepNew, stepResave, stepResave / resave, open);
        // Each kind's row is flushed as soon as it is printed, so it shows while the next kind
        // runs.
        std::fflush(stdout);
      }
      SetDataModule(nullptr);
    }
  }
  // The engine is shut down after the block, once every window and the data module are gone.
  ShutdownDatabaseEngine();
  return rc;
}
