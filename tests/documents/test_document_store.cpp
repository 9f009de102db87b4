// Sales documents in a real embedded database: numbering, saving in one
// transaction (a refused line leaves everything as it was), a key that is
// already taken, the stored line order, the month lists and searches grouped
// by the key as the editors see it, and deleting.
#include <QTest>

#include "app/Database.h"
#include "app/Formats.h"
#include "documents/DocumentStore.h"
#include "tests/documents/DocumentFixture.h"
#include "tests/support/TestSupport.h"
#include "widgets/Dialogs.h"

Q_DECLARE_METATYPE(documents::DocumentKind)

using namespace documents;

namespace {

const QDate may14(2026, 5, 14);

void AddKinds() {
  QTest::addColumn<DocumentKind>("kind");
  QTest::newRow("invoice") << DocumentKind::Invoice;
  QTest::newRow("delivery note") << DocumentKind::DeliveryNote;
  QTest::newRow("receipt") << DocumentKind::Receipt;
}

// A trigger that refuses every line named "ЗБІЙ", as the database refuses a line.
void RefuseLinesNamed(DataModule& db, DocumentKind kind) {
  const QString table = TableOf(kind).table;
  DbScript(db.IBDatabase1)
      .Run(QString("CREATE EXCEPTION LINE_REFUSED 'Рядок відхилено';\n"
                   "SET TERM ^ ;\n"
                   "CREATE TRIGGER REFUSE_LINE FOR %1 BEFORE INSERT AS BEGIN\n"
                   "  IF (NEW.ZNAMES = 'ЗБІЙ') THEN EXCEPTION LINE_REFUSED;\n"
                   "END^\n"
                   "SET TERM ; ^\n")
               .arg(table));
}

}  // namespace

class DocumentStoreTest : public QObject {
  Q_OBJECT
 private slots:
  void numbering_data() { AddKinds(); }
  // One more than the largest whole number: a deleted document's number is
  // not given again while a larger one stands; numbers that are not whole
  // numbers are left aside.
  void numbering() {
    QFETCH(DocumentKind, kind);
    DocumentDatabase d;
    QCOMPARE(NextDocumentNumber(kind), QString("1"));
    d.Store(kind, may14, "1", "A", {"Фільтр"});
    d.Store(kind, may14, "2", "B", {"Свічка"});
    QCOMPARE(NextDocumentNumber(kind), QString("3"));
    QString error;
    QVERIFY2(DeleteDocument(kind, MakeKey(may14, "1", "A"), &error), qPrintable(error));
    QCOMPARE(NextDocumentNumber(kind), QString("3"));
    d.Store(kind, may14, "12a", "C", {"Ремінь"});
    d.Store(kind, may14, " 9 ", "C", {"Ремінь"});
    d.Store(kind, may14, "99999999999999999999", "C", {"Ремінь"});
    QCOMPARE(NextDocumentNumber(kind), QString("10"));
  }

  void saveNewAndReplace_data() { AddKinds(); }
  // Lines are numbered 1, 2, ... in the order given and come back in that
  // order; re-saving under a changed key moves the document there.
  void saveNewAndReplace() {
    QFETCH(DocumentKind, kind);
    DocumentDatabase d;
    d.Store(kind, may14, "1", "Петренко Іван", {"Фільтр", "Свічка", "Ремінь"}, "12,5");
    const DocumentKey key = MakeKey(may14, "1", "петренко іван");
    QVERIFY(DocumentExists(kind, key));
    StoredDocument doc = LoadDocument(kind, key);
    QCOMPARE(doc.lines.size(), 3);
    QCOMPARE(doc.lines[0].name, QString("Фільтр"));
    QCOMPARE(doc.lines[2].name, QString("Ремінь"));
    QCOMPARE(doc.lines[0].sum, QString("12,5"));
    QCOMPARE(doc.lines[0].unit, QString("шт"));
    QCOMPARE(doc.header.value(TableOf(kind).partyColumn).toString(), QString("Петренко Іван"));
    QCOMPARE(doc.header.value(TableOf(kind).dateColumn).toDate(), may14);

    DocumentHeader h = doc.header;
    h[TableOf(kind).partyColumn] = QString("ТОВ Альфа");
    QString error;
    QCOMPARE(SaveDocument(kind, h, DocumentDatabase::LinesOf({"Свічка", "Фільтр"}), key, &error),
             SaveResult::Saved);
    QVERIFY(!DocumentExists(kind, key));
    QCOMPARE(d.StoredRows(kind),
             QStringList({"14.05.2026|1|ТОВ Альфа|1|Свічка", "14.05.2026|1|ТОВ Альфа|2|Фільтр"}));
  }

  void lineOrderOnLoad() {
    DocumentDatabase d;
    // Rows written out of order, as another program or a repair could leave them.
    for (int line : {3, 1, 2})
      Execute(d.t.db(), ProcedureCall("PROCLISTRAHUNKI", 13),
              {"7", may14, "Клієнт А", "Платник", "Постачальник", may14, qint64(line),
               QString("Рядок %1").arg(line), "K", "шт", 1.0, 1.0, 1.0});
    const StoredDocument doc = LoadDocument(DocumentKind::Invoice, MakeKey(may14, "7", "платник"));
    QStringList names;
    for (const DocumentLine& l : doc.lines) names << l.name;
    QCOMPARE(names, QStringList({"Рядок 1", "Рядок 2", "Рядок 3"}));
  }

  void keyTaken_data() { AddKinds(); }
  // A new document, or a stored one moved, onto a key that another stored
  // document has (letter case aside) is refused and nothing changes.
  void keyTaken() {
    QFETCH(DocumentKind, kind);
    DocumentDatabase d;
    d.Store(kind, may14, "5", "Abc Ґанок", {"Фільтр"});
    d.Store(kind, may14, "6", "Abc Ґанок", {"Свічка"});
    const QStringList before = d.StoredRows(kind);
    QString error;
    const auto header = DocumentDatabase::Header(kind, may14, "5", "aBC ґАНОК");
    QCOMPARE(SaveDocument(kind, header, DocumentDatabase::LinesOf({"Нове"}), std::nullopt, &error),
             SaveResult::KeyTaken);
    QCOMPARE(SaveDocument(kind, header, DocumentDatabase::LinesOf({"Нове"}),
                          MakeKey(may14, "6", "Abc Ґанок"), &error),
             SaveResult::KeyTaken);
    QCOMPARE(d.StoredRows(kind), before);
    // The same key as the one re-saved is its own.
    QCOMPARE(SaveDocument(kind, header, DocumentDatabase::LinesOf({"Нове"}),
                          MakeKey(may14, "5", "ABC ҐАНОК"), &error),
             SaveResult::Saved);
    QCOMPARE(d.StoredRows(kind).size(), 2);
  }

  void refusedLineKeepsTheStoredDocument_data() { AddKinds(); }
  void refusedLineKeepsTheStoredDocument() {
    QFETCH(DocumentKind, kind);
    DocumentDatabase d;
    d.Store(kind, may14, "1", "Петренко", {"Фільтр", "Свічка"});
    RefuseLinesNamed(d.t.db(), kind);
    const QStringList before = d.StoredRows(kind);
    QString error;
    QCOMPARE(SaveDocument(kind, DocumentDatabase::Header(kind, may14, "1", "Петренко"),
                          DocumentDatabase::LinesOf({"Ремінь", "ЗБІЙ", "Колодки"}),
                          MakeKey(may14, "1", "Петренко"), &error),
             SaveResult::Failed);
    QVERIFY2(error.contains("Рядок відхилено"), qPrintable(error));
    QCOMPARE(d.StoredRows(kind), before);
    // A new document is not half written either.
    QCOMPARE(SaveDocument(kind, DocumentDatabase::Header(kind, may14, "2", "Коваль"),
                          DocumentDatabase::LinesOf({"Ремінь", "ЗБІЙ"}), std::nullopt, &error),
             SaveResult::Failed);
    QCOMPARE(d.StoredRows(kind), before);
  }

  void monthListFoldsCase_data() { AddKinds(); }
  // One row per key as the editors see it; the month's first and last days
  // belong to it, the neighbours' days do not.
  void monthListFoldsCase() {
    QFETCH(DocumentKind, kind);
    DocumentDatabase d;
    d.Store(kind, QDate(2024, 2, 29), "ABC", "ПЕТРЕНКО", {"Свічка"}, "1000");
    d.RawRow(kind, QDate(2024, 2, 29), "abc", "петренко", "Фільтр", 100.5, 2);
    d.Store(kind, QDate(2024, 2, 29), "ABC", "Коваль", {"Ремінь"});
    d.Store(kind, QDate(2024, 2, 1), "1", "Коваль", {"Ремінь"});
    d.Store(kind, QDate(2024, 1, 31), "2", "Коваль", {"Ремінь"});
    d.Store(kind, QDate(2024, 3, 1), "3", "Коваль", {"Ремінь"});
    const QList<DocumentRow> rows = LoadMonthDocuments(kind, QDate(2024, 2, 1), QDate(2024, 2, 29));
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0].key, MakeKey(QDate(2024, 2, 1), "1", "Коваль"));
    QCOMPARE(rows[1].key.date, QDate(2024, 2, 29));
    QStringList parties;
    for (const DocumentRow& r : rows.mid(1)) parties << r.key.party + " " + FormatNumber(r.sum, 2);
    parties.sort();
    QCOMPARE(parties,
             QStringList({"КОВАЛЬ 10,00", "ПЕТРЕНКО 1" + QString(QChar(0xA0)) + "100,50"}));
  }

  void search_data() { AddKinds(); }
  // Letter case aside, in Cyrillic and Latin, in the party or the number,
  // whatever the month.
  void search() {
    QFETCH(DocumentKind, kind);
    DocumentDatabase d;
    d.Store(kind, QDate(2025, 1, 10), "1", "Abc", {"Фільтр"});
    d.Store(kind, QDate(2026, 5, 1), "2", "XAB", {"Фільтр"});
    d.Store(kind, QDate(2026, 4, 1), "12ab", "Коваль", {"Фільтр"});
    d.Store(kind, QDate(2026, 4, 2), "4", "Їжак Ґалина", {"Фільтр"});
    d.Store(kind, QDate(2026, 4, 3), "5", "Петренко", {"Фільтр"});
    auto numbers = [kind](const QString& text) {
      QStringList out;
      for (const DocumentRow& r : SearchDocuments(kind, text)) out << r.number;
      if (kind != DocumentKind::Receipt) out.sort();
      return out;
    };
    QCOMPARE(numbers("ab").size(), 3);
    QCOMPARE(numbers("AB"), numbers("ab"));
    QCOMPARE(numbers("їжак ґ"), QStringList({"4"}));
    QCOMPARE(numbers("ЇЖАК Ґ"), QStringList({"4"}));
    QCOMPARE(numbers("ПЕТР"), QStringList({"5"}));
    QCOMPARE(numbers("zz"), QStringList());
    if (kind == DocumentKind::Receipt)  // by the seller, upper-cased
      QCOMPARE(numbers("b"), QStringList({"1", "2", "12ab"}));
  }

  // Deleting takes every spelling of the key and nothing else.
  void deleteByKey() {
    DocumentDatabase d;
    d.Store(DocumentKind::Invoice, may14, "1", "Abc", {"Фільтр"});
    d.Store(DocumentKind::Invoice, may14, "1", "Інший", {"Свічка"});
    d.RawRow(DocumentKind::Invoice, may14, "1", "aBC", "Ремінь", 1.0, 2);
    QString error;
    QVERIFY2(DeleteDocument(DocumentKind::Invoice, MakeKey(may14, "1", "abc"), &error),
             qPrintable(error));
    QCOMPARE(d.StoredRows(DocumentKind::Invoice), QStringList({"14.05.2026|1|Інший|1|Свічка"}));
  }

  // A delete that the database refuses shows no box of its own: it says why
  // to the window that asked, and every row stays.
  void refusedDeleteShowsNothing() {
    DocumentDatabase d;
    d.Store(DocumentKind::Invoice, may14, "1", "Abc", {"Фільтр"});
    d.RefuseDeletes(DocumentKind::Invoice);
    fake::TakeMessages();
    QString error;
    QVERIFY(!DeleteDocument(DocumentKind::Invoice, MakeKey(may14, "1", "abc"), &error));
    QVERIFY2(error.contains("Видалення відхилено"), qPrintable(error));
    QCOMPARE(fake::TakeMessages().size(), 0);
    QCOMPARE(d.StoredRows(DocumentKind::Invoice), QStringList({"14.05.2026|1|Abc|1|Фільтр"}));
  }
};

ORVELA_TEST_MAIN(DocumentStoreTest)
#include "test_document_store.moc"
