// TForm16, the order printout: the receipt handed to the customer for an
// order, made from what the order editor shows, saved or not.
#pragma once

#include <QList>
#include <QString>

#include "orders/OrderStore.h"
#include "reports/Report.h"

class QWidget;

struct OrderPrintLine {
  QString number;  // 1, 2, ...
  QString description;
  QString count;
  QString price;
  QString sum;
};

struct OrderPrintData {
  orders::OrderRequisites requisites;
  QString number;
  QString client;
  QString date;
  QString prepayment;  // field text, a blank and the currency
  QString debt;        // the same
  QList<OrderPrintLine> lines;
  QString total;  // with the currency
};

// The print data of an order as the editor shows it: the lines from the first
// down to the row before the first empty code cell; `withoutCode` is
// "Друк без коду товару".
OrderPrintData MakeOrderPrintData(const orders::OrderData& order, bool withoutCode,
                                  const orders::OrderRequisites& requisites);

class TForm16 : public report::BandedReport {
 public:
  explicit TForm16(OrderPrintData data) : data_(std::move(data)) {}

  report::PageSetup Setup() const override;
  QString DocumentName() const override;

 protected:
  bool NumberedPages() const override { return true; }
  int LineCount() const override { return int(data_.lines.size()); }
  void SetHeaderTexts() override;
  void SetDetailTexts(int index) override;
  report::Band TitleBand() const override;
  report::Band TableHeadBand() const override;
  report::Band DetailBand() const override;
  report::Band SummaryBand() const override;

 private:
  OrderPrintData data_;
  // What the bands show, set by the data requests.
  OrderPrintData shown_;
  OrderPrintLine line_;
};

// "Друк замовлення": the receipt's preview over `parent`.
void ShowOrderPrintout(const orders::OrderData& order, bool withoutCode, QWidget* parent);
