// A fresh database with the shop's requisites and three clients, and ways to
// store documents in it as the editors do or, row by row, as they stand.
#pragma once

#include "app/Database.h"
#include "app/Seams.h"
#include "documents/DocumentStore.h"
#include "tests/support/TestSupport.h"

struct DocumentDatabase {
  TestFolder folder;
  TestDatabase t{folder.path()};

  DocumentDatabase() {
    fake::SetNow(QDateTime(QDate(2026, 5, 14), QTime(10, 0)));
    Execute(t.db(), ProcedureCall("PROCREKVIZITI", 6),
            {"Автодеталі", "Київ, вул. Шевченка 1", "044-123-45-67", "", "", ""});
    for (const char* client : {"Петренко Іван", "ТОВ Альфа", "Коваль Олена"}) {
      QList<DbValue> v{QString::fromUtf8(client)};
      for (int i = 0; i < 12; ++i) v << QString(" ");
      v << DbValue();
      Execute(t.db(), ProcedureCall("PROCCLIENTS", 14), v);
    }
  }

  // A header of the kind with its date, number and key party; the other
  // fields filled with plain texts.
  static documents::DocumentHeader Header(documents::DocumentKind kind, const QDate& date,
                                          const QString& number, const QString& party) {
    documents::DocumentHeader h;
    for (const QString& column : documents::TableOf(kind).headerColumns)
      h[column] = column.toLower();
    const documents::DocumentTable& t = documents::TableOf(kind);
    h[t.dateColumn] = date;
    h[t.numberColumn] = number;
    h[t.partyColumn] = party;
    if (kind == documents::DocumentKind::Invoice) h["DATESPLATA"] = date.addDays(3);
    if (kind == documents::DocumentKind::DeliveryNote) h["DOVDATE"] = date;
    return h;
  }

  static QList<documents::DocumentLine> LinesOf(const QStringList& names,
                                                const QString& sum = "10") {
    QList<documents::DocumentLine> lines;
    for (const QString& n : names)
      lines << documents::DocumentLine{n, "K-" + n, "шт", "1", sum, sum, {}};
    return lines;
  }

  // Stores a new document; the test fails when it is not stored.
  static void Store(documents::DocumentKind kind, const QDate& date, const QString& number,
                    const QString& party, const QStringList& names, const QString& sum = "10") {
    QString error;
    QCOMPARE(documents::SaveDocument(kind, Header(kind, date, number, party), LinesOf(names, sum),
                                     std::nullopt, &error),
             documents::SaveResult::Saved);
  }

  // One line row written as it stands, past every check (as older versions
  // wrote them, each spelling of a key on its own).
  void RawRow(documents::DocumentKind kind, const QDate& date, const QString& number,
              const QString& party, const QString& name, double sum, qint64 line = 1) {
    const documents::DocumentTable& d = documents::TableOf(kind);
    const documents::DocumentHeader h = Header(kind, date, number, party);
    QList<DbValue> v;
    for (const QString& column : d.headerColumns) v << h.value(column);
    v << line << name << "K"
      << "шт" << 1.0 << sum << sum;
    Execute(t.db(), ProcedureCall(d.procedure, int(v.size())), v);
  }

  // A trigger that refuses to delete any row of the kind, as the database
  // refuses a delete.
  void RefuseDeletes(documents::DocumentKind kind) {
    DbScript(t.db().IBDatabase1)
        .Run(QString("CREATE EXCEPTION DELETE_REFUSED 'Видалення відхилено';\n"
                     "SET TERM ^ ;\n"
                     "CREATE TRIGGER REFUSE_DELETE FOR %1 BEFORE DELETE AS BEGIN\n"
                     "  EXCEPTION DELETE_REFUSED;\n"
                     "END^\n"
                     "SET TERM ; ^\n")
                 .arg(documents::TableOf(kind).table));
  }

  // "date|number|party|line|name" of every row of the kind, by ID.
  QStringList StoredRows(documents::DocumentKind kind) {
    const documents::DocumentTable& d = documents::TableOf(kind);
    QStringList out;
    for (const QStringList& r :
         Rows(t.db().IBQuery1, QString("select %1, %2, %3, LINENUM, ZNAMES, ID from %4 order by ID")
                                   .arg(d.dateColumn, d.numberColumn, d.partyColumn, d.table)))
      out << r.mid(0, 5).join(u'|');
    return out;
  }
};
