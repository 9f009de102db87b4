// TFormPriceLists, "Прайс-листи": each supplier with the date and size of its
// price list and its own markup; a supplier's list imported from a file
// (.xlsx, .xls, .csv) after the columns are mapped; the offers searched; the
// shop's price rules.
#pragma once

#include <QDialog>

#include "prices/PriceStore.h"

class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class TFormPriceColumns;
class TFormPriceRules;
class TFormPriceSearch;

class TFormPriceLists : public QDialog {
  Q_OBJECT
 public:
  explicit TFormPriceLists(QWidget* parent = nullptr);
  ~TFormPriceLists() override;

  // Resets and fills the window; OpenPriceLists does this, then shows it.
  void Prepare();
  void OpenPriceLists();

  TFormPriceColumns* ColumnsWindow() const { return columns_; }
  TFormPriceRules* RulesWindow() const { return rules_; }
  TFormPriceSearch* SearchWindow() const { return search_; }

  // The commands, as the buttons run them.
  void ImportClicked();
  void SaveMarkupClicked();

 private:
  void Fill();
  void RowChosen();
  int SelectedSupplier() const;  // its POSTAVKA.ID, or 0

  QToolButton* import_ = nullptr;
  QToolButton* searchButton_ = nullptr;
  QToolButton* rulesButton_ = nullptr;
  QTreeWidget* list_ = nullptr;
  QLineEdit* markup_ = nullptr;
  QPushButton* saveMarkup_ = nullptr;
  TFormPriceColumns* columns_ = nullptr;
  TFormPriceRules* rules_ = nullptr;
  TFormPriceSearch* search_ = nullptr;
  QList<prices::SupplierPrices> suppliers_;
};
