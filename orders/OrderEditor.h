// TForm3, the order editor: the header of an order and its lines typed into a
// grid, priced while the user types, checked and stored.
#pragma once

#include <QDialog>
#include <optional>

#include "app/OrderLinks.h"
#include "lookup/LookupCaller.h"
#include "orders/OrderStore.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTableWidget;
class QToolButton;
class TForm4;
class OrderGridDelegate;

class TForm3 : public QDialog, public OrderEditorLauncher, public LookupCaller {
  Q_OBJECT
 public:
  // The grid's line rows; the caption row is the grid's header, so line n
  // (1-based) is table row n - 1.
  static constexpr int kLineRows = 999;

  explicit TForm3(JournalView* journal, QWidget* parent = nullptr);
  ~TForm3() override;

  // OrderEditorLauncher: reset, fill and show modally.
  void OpenNewOrder() override;
  void OpenOrder(const OrderIdentity& identity) override;

  // Reset and fill the window without showing it (mode 1 / mode 2).
  void PrepareNew();
  void PrepareExisting(const OrderIdentity& identity);

  int Mode() const { return mode_; }
  bool Saved() const { return saved_; }
  TForm4* LookupPicker();

  // LookupCaller
  int CurrentColumn() const override;
  void WriteCurrentCell(const QString& text) override;
  void FocusGrid() override;

  // Grid cells by table row (line - 1) and column.
  QString CellText(int row, int column) const;
  void SetCellText(int row, int column, const QString& text);

  QComboBox* ComboBox5 = nullptr;        // client
  QComboBox* ComboBox1 = nullptr;        // payment state
  QComboBox* ComboBox3 = nullptr;        // order state
  QComboBox* ComboBox2 = nullptr;        // currency
  QDateEdit* DateTimePicker1 = nullptr;  // order date
  QDateEdit* DateTimePicker2 = nullptr;  // issue date
  QLineEdit* Edit4 = nullptr;            // debt
  QLineEdit* Edit12 = nullptr;           // prepayment
  QLineEdit* Edit1 = nullptr;            // discount
  QLineEdit* Edit2 = nullptr;            // order number
  QCheckBox* CheckBox1 = nullptr;        // apply discount
  QCheckBox* CheckBox2 = nullptr;        // print without goods code
  QTableWidget* StringGrid1 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label7 = nullptr;
  QLabel* Label8 = nullptr;
  QToolButton* SpeedButton2 = nullptr;   // save
  QToolButton* SpeedButton1 = nullptr;   // print
  QToolButton* SpeedButton7 = nullptr;   // spreadsheet
  QToolButton* SpeedButton5 = nullptr;   // remove line
  QToolButton* SpeedButton8 = nullptr;   // kit
  QToolButton* SpeedButton4 = nullptr;   // calculator
  QToolButton* SpeedButton9 = nullptr;   // debt
  QToolButton* SpeedButton10 = nullptr;  // reload clients
  QToolButton* BitBtn1 = nullptr;        // "..." in the current cell

 public slots:
  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // Called by the grid's cell editor for its key events; true when handled.
  bool GridEditorEvent(QWidget* editor, QEvent* event);
  void BuildWindow();
  void Reset(int mode);
  void ShowOrder(const OrderData& order);
  OrderData ReadOrder() const;
  QList<OrderRow> ReadLines() const;

  void GridKeyUp();
  bool GridEnter();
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
  void StartCalculator();
  void OpenLookup();
  void PlaceLookupButton();
  void CloseGridEditor();

  JournalView* journal_ = nullptr;
  TForm4* picker_ = nullptr;
  OrderGridDelegate* delegate_ = nullptr;
  QWidget* openEditor_ = nullptr;
  QList<QWidget*> enterChain_;
  int mode_ = 1;
  bool saved_ = false;
  std::optional<OrderIdentity> opened_;

  friend class OrderGridDelegate;
};
