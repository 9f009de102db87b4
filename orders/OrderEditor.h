// TForm3, the order editor: the header of an order and its lines typed into a
// grid, priced while the user types, checked and stored.
#pragma once

#include <QDialog>
#include <QHash>
#include <optional>

#include "app/CarPickerLink.h"
#include "app/KitOrderLink.h"
#include "app/OrderLinks.h"
#include "app/PriceOfferLink.h"
#include "lookup/LookupCaller.h"
#include "orders/OrderStore.h"
#include "widgets/Controls.h"
#include "widgets/EditingGrid.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QToolButton;
class TForm4;

class TForm3 : public QDialog,
               public OrderEditorLauncher,
               public LookupCaller,
               public OrderLineGrid {
  Q_OBJECT
 public:
  // The grid's line rows; the caption row is the grid's header, so line n
  // (1-based) is table row n - 1.
  static constexpr int kLineRows = 999;

  explicit TForm3(JournalView* journal, QWidget* parent = nullptr);
  ~TForm3() override;

  // OrderEditorLauncher: reset, fill and show modally.
  void OpenNewOrder() override;
  void OpenOrder(const orders::OrderIdentity& identity) override;

  // Reset and fill the window without showing it. PrepareExisting is false
  // (and has told the user) when the order is no longer stored.
  void PrepareNew();
  bool PrepareExisting(const orders::OrderIdentity& identity);

  EditMode Mode() const { return mode_; }
  bool Saved() const { return saved_; }
  TForm4* LookupPicker();
  // The client's car picker behind the car column's "..."; without one the
  // car column has no button.
  void SetCarPicker(CarPicker* picker);
  // The suppliers' offers behind the code column's "..." and F4: the chosen
  // offer fills the current line. Without one the code column has no button.
  void SetOfferPicker(OfferPicker* picker);
  // What F4 and the code column's "..." run.
  void OpenOfferPicker();

  // LookupCaller
  int CurrentColumn() const override;
  void WriteCurrentCell(const QString& text) override;
  void FocusGrid() override;

  // The kit ordering window behind "Замовлення комплекту"; the button is
  // enabled once it is set.
  void SetKitOrdering(KitOrdering* kits);

  // OrderLineGrid
  int LineRows() const override;
  int FirstFreeLine() const override;
  void WriteLineStart(int row, const OrderLineStart& line) override;
  void LinesWritten(int firstRow) override;

  // Grid cells by table row (line - 1) and column.
  QString CellText(int row, int column) const { return grid_->CellText(row, column); }
  void SetCellText(int row, int column, const QString& text) {
    grid_->SetCellText(row, column, text);
  }

 public slots:
  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // Building the window, by area.
  void BuildWindow();
  QLayout* BuildHeader();
  QLayout* BuildButtonsAndTotals();
  void BuildGrid();
  void ConnectControls();

  void Reset(EditMode mode);
  void LimitFieldsToColumns();
  void ShowOrder(const orders::OrderData& order);
  orders::OrderData ReadOrder() const;
  QList<OrderRow> ReadLines() const;

  void GridKeyUp();
  bool DiscountKeyAccepted(QKeyEvent* key);
  void ComputeLineOf(int row);
  void ComputeTotals();
  void ComputeDiscount();
  void ComputeUndiscounted();
  void ComputeDebt();
  void DiscountKeyUp();
  void ClientChosen();
  void ReloadClients();
  void RemoveLine();
  void SaveClicked();
  // Another workstation changed the opened order since it was loaded: reload
  // it, save over it, or go back to editing, as the user answers. True when
  // `outcome` now holds the save over's result.
  bool ResolveChangedElsewhere(const orders::OrderData& order, orders::SaveOutcome* outcome);
  void ExportClicked();
  void PrintClicked();
  void OpenLookup();
  void OpenKitOrdering();
  void OpenCarPicker();

  // Header fields.
  QComboBox* client_ = nullptr;
  QComboBox* paymentState_ = nullptr;
  QComboBox* orderState_ = nullptr;
  QComboBox* currency_ = nullptr;
  QDateEdit* orderDate_ = nullptr;
  QDateEdit* issueDate_ = nullptr;
  QLineEdit* debt_ = nullptr;
  QLineEdit* prepayment_ = nullptr;
  QLineEdit* discount_ = nullptr;
  QLineEdit* number_ = nullptr;
  QCheckBox* applyDiscount_ = nullptr;
  QCheckBox* printWithoutCode_ = nullptr;
  // Lines and totals.
  EditingGrid* grid_ = nullptr;
  QToolButton* lookupButton_ = nullptr;  // "..." in the current cell
  QLabel* purchaseTotal_ = nullptr;
  QLabel* saleTotal_ = nullptr;
  QLabel* profitTotal_ = nullptr;
  // Commands.
  QToolButton* saveButton_ = nullptr;
  QToolButton* printButton_ = nullptr;
  QToolButton* exportButton_ = nullptr;
  QToolButton* removeLineButton_ = nullptr;
  QToolButton* kitButton_ = nullptr;
  QToolButton* calculatorButton_ = nullptr;
  QToolButton* debtButton_ = nullptr;
  QToolButton* reloadClientsButton_ = nullptr;

  JournalView* journal_ = nullptr;
  TForm4* picker_ = nullptr;
  KitOrdering* kits_ = nullptr;
  CarPicker* carPicker_ = nullptr;
  OfferPicker* offerPicker_ = nullptr;
  QHash<QString, int> columnLengths_;  // ZAKAZLIST's text columns
  EditMode mode_ = EditMode::New;
  bool saved_ = false;
  int storedLines_ = 0;  // lines of the opened order in the database
  std::optional<orders::OrderIdentity> opened_;
  QByteArray openedLines_;  // fingerprint of the opened order's lines as loaded
};
