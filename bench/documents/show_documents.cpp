// Opens a copy of a database and shows the document journal on the busiest
// month of invoices, then each document editor on the biggest stored document
// of its kind, saving a picture of every window into FOLDER.
//
//   show_documents FOLDER [database]   (default: the generated 1,000,000-line
//                                       shop, made first when it is not there)
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <cstdio>

#include "app/Database.h"
#include "app/Seams.h"
#include "bench/DataGenerator.h"
#include "documents/DeliveryNoteEditor.h"
#include "documents/DocumentJournal.h"
#include "documents/InvoiceEditor.h"
#include "documents/ReceiptEditor.h"
#include "widgets/Dialogs.h"

namespace {

// Shows and activates the window, then waits 20 times 50 ms while processing events, about a
// second, before saving its picture. The window is left shown.
void Snap(QWidget* w, const QString& file) {
  w->show();
  QApplication::setActiveWindow(w);
  for (int i = 0; i < 20; ++i) QTest::qWait(50);
  w->grab().save(file);
  std::printf("%s\n", qPrintable(file));
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: show_documents FOLDER [database]\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(folder);
  const QString source = argc > 2 ? QString::fromLocal8Bit(argv[2])
                                  : CachedShopDatabase(ORVELA_BENCH_DATA, ORVELA_TEMPLATE, 1000000);
  // The work copy has a fixed name in the temporary folder. Any old copy is removed first, since
  // QFile::copy does not overwrite an existing file.
  const QString work = QDir::temp().filePath("orvela-show-documents.fdb");
  QFile::remove(work);
  if (!QFile::copy(source, work)) {
    std::fprintf(stderr, "cannot copy %s\n", qPrintable(source));
    return 1;
  }
  fake::Install();  // the close questions answer themselves
  {
    DataModule module;
    OpenEmbedded(module.IBDatabase1, work);
    SetDataModule(&module);
    DbQuery& q = module.IBQuery1;
    TForm42 journal;
    TForm21 invoice(&journal);
    TForm25 note(&journal);
    TForm23 receipt(&journal);
    DocumentEditor* editors[3] = {&invoice, &note, &receipt};
    const char* names[3] = {"TForm21-invoice", "TForm25-delivery-note", "TForm23-receipt"};

    // The newest invoice date sets the program's clock to noon of that day before the journal is
    // prepared, so the journal works from that date.
    q.Select(QStringLiteral("select max(DATERNK) from LISTRAHUNKI"));
    const QDate newest = q.FieldValue(0).toDate();
    q.Close();
    fake::SetNow(QDateTime(newest, QTime(12, 0)));
    journal.Prepare();
    auto* list = journal.findChild<QTreeWidget*>(QStringLiteral("ListView1"));
    // The second row is selected only when the list has more than one item.
    if (list->topLevelItemCount() > 1) list->setCurrentItem(list->topLevelItem(1));
    Snap(&journal, folder + "/TForm42-document-journal.png");
    journal.hide();

    for (int k = 0; k < 3; ++k) {
      const documents::DocumentTable& t = documents::TableOf(documents::DocumentKind(k));
      // The biggest stored document of the kind is the date, number and party group with the most
      // lines. The number and party are upper-cased, and on a tie the newest date wins.
      q.Select(QStringLiteral("select first 1 %1, upper(%2), upper(%3), count(*) from %4 "
                              "group by 1, 2, 3 order by 4 desc, 1 desc")
                   .arg(t.dateColumn, t.numberColumn, t.partyColumn, t.table));
      const documents::DocumentKey key{q.FieldValue(0).toDate(), q.FieldText(1), q.FieldText(2)};
      q.Close();
      editors[k]->PrepareStored(key);
      auto* grid = editors[k]->findChild<QTableWidget*>(QStringLiteral("StringGrid1"));
      grid->setCurrentCell(1, DocumentEditor::kName);  // shows the "..." button
      grid->setFocus();
      Snap(editors[k], folder + "/" + names[k] + ".png");
      // The Yes answer is queued before close(), so the close question is answered without
      // waiting.
      fake::QueueAnswer(MsgYes);
      editors[k]->close();
    }
    SetDataModule(nullptr);
  }
  ShutdownDatabaseEngine();
  // The work copy is removed only after the engine has been shut down.
  QFile::remove(work);
  return 0;
}
