// The printouts of the sales documents: TForm46 the invoice, TForm48 the
// delivery note, TForm44 the sales receipt (two copies side by side). Each is
// made from the print data its editor hands over and never reads the database.
#pragma once

#include "documents/DocumentPrintData.h"
#include "reports/Amounts.h"
#include "reports/Report.h"

class QWidget;

class TForm46 : public report::BandedReport {
 public:
  // `amountInWords` prints the grand total in words; off leaves the line blank.
  explicit TForm46(InvoicePrintData data, bool amountInWords = report::AmountInWordsEnabled());

  report::PageSetup Setup() const override;
  bool PreviewMaximized() const override { return true; }
  QString DocumentName() const override;

 protected:
  bool NumberedPages() const override { return true; }
  int LineCount() const override { return int(data_.lines.size()); }
  void SetHeaderTexts() override;
  void SetDetailTexts(int index) override { line_ = data_.lines[index]; }
  report::Band TitleBand() const override;
  report::Band TableHeadBand() const override;
  report::Band DetailBand() const override;
  report::Band SummaryBand() const override;

 private:
  InvoicePrintData data_;
  InvoicePrintData shown_;
  DocumentPrintLine line_;
  bool amountInWords_;
};

class TForm48 : public report::BandedReport {
 public:
  explicit TForm48(DeliveryNotePrintData data, bool amountInWords = report::AmountInWordsEnabled());

  report::PageSetup Setup() const override;
  bool PreviewMaximized() const override { return true; }
  QString DocumentName() const override;

 protected:
  bool NumberedPages() const override { return true; }
  int LineCount() const override { return int(data_.lines.size()); }
  void SetHeaderTexts() override;
  void SetDetailTexts(int index) override { line_ = data_.lines[index]; }
  report::Band TitleBand() const override;
  report::Band TableHeadBand() const override;
  report::Band DetailBand() const override;
  report::Band SummaryBand() const override;

 private:
  DeliveryNotePrintData data_;
  DeliveryNotePrintData shown_;
  DocumentPrintLine line_;
  bool amountInWords_;
};

class TForm44 : public report::BandedReport {
 public:
  explicit TForm44(ReceiptPrintData data) : data_(std::move(data)) {}

  report::PageSetup Setup() const override;
  QString DocumentName() const override;

 protected:
  bool NumberedPages() const override { return true; }
  int LineCount() const override { return int(data_.lines.size()); }
  void SetHeaderTexts() override;
  void SetDetailTexts(int index) override { line_ = data_.lines[index]; }
  report::Band TitleBand() const override;
  report::Band TableHeadBand() const override;
  report::Band DetailBand() const override;
  report::Band SummaryBand() const override;

 private:
  ReceiptPrintData data_;
  ReceiptPrintData shown_;
  DocumentPrintLine line_;
};

// The print buttons of the editors: the printout's modal preview over `parent`.
void ShowInvoicePrintout(const InvoicePrintData& data, QWidget* parent);
void ShowDeliveryNotePrintout(const DeliveryNotePrintData& data, QWidget* parent);
void ShowReceiptPrintout(const ReceiptPrintData& data, QWidget* parent);
