// TForm25, "Товарна накладна": the delivery-note editor (recipient, payer,
// supplier, the recipient's power of attorney, conditions of sale and the
// goods lines).
#pragma once

#include "documents/DocumentEditor.h"

class QComboBox;
class QDateEdit;
class QLineEdit;

// Supplies only the header. The grid, the total, saving and the close question all live in
// DocumentEditor.
class TForm25 : public DocumentEditor {
  Q_OBJECT
 public:
  explicit TForm25(DocumentListView* journal, QWidget* parent = nullptr);

  // Public, and built from whatever the widgets hold at the moment it is called.
  DeliveryNotePrintData PrintData() const;

 protected:
  void ResetHeader(const QString& number) override;
  void ShowHeader(const documents::DocumentHeader& header) override;
  documents::DocumentHeader ReadHeader() const override;
  documents::HeaderLabels HeaderLabels() const override;
  bool CheckHeader() override;
  // SaveClicked fills this box when it is empty. It also checks whether the box is read-only
  // before offering a new number for a taken key.
  QLineEdit* NumberBox() const override { return number_; }
  QString KeyTakenText(const documents::DocumentKey& key) const override;
  void PrintDocument() override;

 private:
  QLineEdit* number_ = nullptr;
  QDateEdit* date_ = nullptr;
  QComboBox* recipient_ = nullptr;
  QLineEdit* payer_ = nullptr;
  QLineEdit* supplier_ = nullptr;
  QLineEdit* trustSeries_ = nullptr;
  QLineEdit* trustNumber_ = nullptr;
  QDateEdit* trustDate_ = nullptr;
  QLineEdit* conditions_ = nullptr;
};
