// TFormPriceRules, "Правила цін": the markup that makes a sale price from an
// offer (for suppliers without their own), its rounding, the age at which a
// price list counts as old, and the currencies' rates to the hryvnia. One set
// for the whole shop, kept in the database.
#pragma once

#include <QDialog>

#include "prices/PriceRules.h"

class QComboBox;
class QLineEdit;
class QSpinBox;
class QTableWidget;

class TFormPriceRules : public QDialog {
  Q_OBJECT
 public:
  explicit TFormPriceRules(QWidget* parent = nullptr);
  ~TFormPriceRules() override;

  // Reads the rules into the controls; OpenRules does this, then shows it.
  void Prepare();
  void OpenRules();
  // Checks and stores what the controls hold; true when stored.
  bool SaveClicked();

 private:
  QLineEdit* markup_ = nullptr;
  QComboBox* rounding_ = nullptr;
  QSpinBox* staleDays_ = nullptr;
  QTableWidget* rates_ = nullptr;
};
