// TForm21, "Рахунок": the invoice editor (recipient, payer, supplier, pay-by
// date and the goods lines).
#pragma once

#include "documents/DocumentEditor.h"

class QComboBox;
class QDateEdit;
class QLineEdit;

class TForm21 : public DocumentEditor {
  Q_OBJECT
 public:
  explicit TForm21(DocumentListView* journal, QWidget* parent = nullptr);

  // What the invoice printout shows, as the editor holds it now.
  InvoicePrintData PrintData() const;

 protected:
  void ResetHeader(const QString& number) override;
  void ShowHeader(const documents::DocumentHeader& header) override;
  documents::DocumentHeader ReadHeader() const override;
  documents::HeaderLabels HeaderLabels() const override;
  bool CheckHeader() override;
  QLineEdit* NumberBox() const override { return number_; }
  QString KeyTakenText(const documents::DocumentKey& key) const override;
  void PrintDocument() override;

 private:
  QLineEdit* number_ = nullptr;
  QDateEdit* date_ = nullptr;
  QComboBox* recipient_ = nullptr;
  QLineEdit* payer_ = nullptr;
  QLineEdit* supplier_ = nullptr;
  QDateEdit* payBy_ = nullptr;
};
