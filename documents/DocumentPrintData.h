// What the invoice, delivery-note and sales-receipt editors hand to their
// printouts: the document as the editor shows it, saved or not.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

struct DocumentPrintLine {
  QString number;  // 1, 2, ...
  QString description;
  QString unit;
  QString count;
  QString price;
  QString sum;
};

// The lines of an editor's grid and their total.
struct DocumentPrintLines {
  QList<DocumentPrintLine> lines;
  QString total;  // the sums read as numbers, with two decimals
};

// Grid rows of a document editor, each {name, goods code, unit, quantity,
// price, sum}: the lines from the first down to the row before the first
// empty name. The description is the name and the goods code after a blank,
// or the name alone when `withCode` is false; `reformatAmounts` rewrites price
// and sum with two decimals and grouping (the receipt editor does).
DocumentPrintLines MakeDocumentPrintLines(const QList<QStringList>& gridRows, bool withCode = true,
                                          bool reformatAmounts = false);

// TForm46.
struct InvoicePrintData {
  QString number;
  QDate date;
  QString recipient;
  QString payer;
  QString supplier;
  QDate payBy;
  QList<DocumentPrintLine> lines;
  QString total;
  QString tax = QStringLiteral("0");
  QString grandTotal;
};

// TForm48.
struct DeliveryNotePrintData {
  QString number;
  QDate date;
  QString recipient;
  QString payer;
  QString supplier;
  QString conditions;  // "Умови продажу"
  QString attorneySeries;
  QString attorneyNumber;
  QDate attorneyDate;
  QList<DocumentPrintLine> lines;
  QString total;
  QString tax = QStringLiteral("0");
  QString grandTotal;
};

// TForm44.
struct ReceiptPrintData {
  QString number;
  QDate date;
  QString seller;
  QString address;
  QString phone;
  QString releasedBy;
  QStringList conditions;  // the four return conditions
  QList<DocumentPrintLine> lines;
  QString total;
};
