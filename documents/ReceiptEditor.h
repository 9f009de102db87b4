// TForm23, "Товарний чек": the sales-receipt editor (the selling shop, who
// released the goods, four return conditions and the goods lines).
#pragma once

#include "documents/DocumentEditor.h"

class QCheckBox;
class QDateEdit;
class QLineEdit;

class TForm23 : public DocumentEditor {
  Q_OBJECT
 public:
  explicit TForm23(DocumentListView* journal, QWidget* parent = nullptr);

  // What the receipt printout shows, built from the widgets as they stand now, with the condition
  // texts in box order.
  ReceiptPrintData PrintData() const;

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
  QLineEdit* seller_ = nullptr;
  QLineEdit* address_ = nullptr;
  QLineEdit* phone_ = nullptr;
  QLineEdit* releasedBy_ = nullptr;
  // The four return-condition boxes; index 0 is stored in UMOVA1 and index 3 in UMOVA4.
  QLineEdit* conditions_[4] = {};
  // Only PrintData reads this box; ReadHeader leaves it out, so its state is never saved with the
  // document.
  QCheckBox* withoutCode_ = nullptr;
};
