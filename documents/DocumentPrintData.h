// What a document's printout shows, gathered from its editor as it stands,
// saved or not.
#pragma once

#include <QList>
#include <QString>

struct PrintLine {
  QString number;       // 1, 2, ...
  QString description;  // name, or name + " " + goods code
  QString unit;
  QString quantity;
  QString price;
  QString sum;
};

struct InvoicePrintData {
  QString number;
  QString date;  // dd.MM.yyyy
  QString recipient;
  QString payer;
  QString supplier;
  QString payBy;
  QList<PrintLine> lines;
  QString total;
  QString tax;  // always 0
  QString grandTotal;
};

struct DeliveryNotePrintData {
  QString number;
  QString date;
  QString recipient;
  QString payer;
  QString supplier;
  QString conditions;   // of sale
  QString trustSeries;  // the recipient's power of attorney
  QString trustNumber;
  QString trustDate;
  QList<PrintLine> lines;
  QString total;
  QString tax;
  QString grandTotal;
};

struct ReceiptPrintData {
  QString number;
  QString date;
  QString seller;
  QString address;
  QString phone;
  QString releasedBy;
  QString conditions[4];
  QList<PrintLine> lines;
  QString total;
};
