/*
 * TForm3 is the order editor: a header of client, payment and order states, currency, dates, money
 * fields and discount sits above a grid of order lines, with tool buttons and bold totals beside
 * it. Every opening passes through Reset, and then either a new number or LoadOrder and ShowOrder
 * fill the window. Edits in the grid or the money fields feed ComputeLineOf, ComputeTotals,
 * ComputeDiscount and ComputeDebt, which rewrite the sum cells and the total labels. The lookup,
 * offer and car pickers and kit ordering write into the lines through this editor. Saving checks
 * the order, stores it against the line fingerprint taken at opening, and settles a change made at
 * another workstation through ResolveChangedElsewhere.
 */
#include "orders/OrderEditor.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/ClientNames.h"
#include "app/ColumnLimits.h"
#include "app/Database.h"
#include "app/Formats.h"
#include "app/Seams.h"
#include "lookup/LookupPicker.h"
#include "orders/OrderMath.h"
#include "orders/OrderPrintout.h"
#include "orders/OrderSheet.h"
#include "widgets/BusyCursor.h"
#include "widgets/Controls.h"
#include "widgets/Dialogs.h"
#include "widgets/EditingGrid.h"
#include "widgets/ErrorHandler.h"
#include "widgets/TextCap.h"
#include "widgets/WindowPlacement.h"

namespace {

// Grid captions in column order, indexed like the kCol constants; Reset puts them on the header at
// every opening.
const char* const kCaptions[kOrderColumns] = {
    "Код товару", "Найменування", "Виробник",     "Автомобіль", "Кільк.",       "Закуп.ціна",
    "Прод.ціна",  "Сума закуп.",  "Сума продажу", "Прибуток",   "Постачальник", "Примітка"};
// Pixel widths per column, in the same order as kCaptions; BuildGrid applies them once.
const int kWidths[kOrderColumns] = {127, 300, 143, 206, 113, 104, 130, 126, 127, 123, 240, 208};
// Characters a number field or numeric cell takes: more than any amount needs.
constexpr int kNumberFieldLength = 24;

// Relies on the numeric columns lying next to each other from kColCount to kColProfit; BuildGrid
// registers the same range as number columns.
bool IsNumberColumn(int column) {
  return column >= kColCount && column <= kColProfit;
}

// The columns whose cell offers the lookup picker; the car column has the
// car picker instead (TForm3::SetCarPicker).
constexpr int kLookupColumns[] = {kColName, kColBrand, kColSupplier};

}  // namespace

// Builds the widgets once; the order's data comes later, from PrepareNew or PrepareExisting.
TForm3::TForm3(JournalView* journal, QWidget* parent) : QDialog(parent), journal_(journal) {
  setObjectName(QStringLiteral("TForm3"));
  BuildWindow();
}

TForm3::~TForm3() = default;

// The header goes left and the buttons with totals right, with a stretch between them, and the
// grid below takes all extra height. ConnectControls has to come after the builders, because it
// connects the widgets they create.
void TForm3::BuildWindow() {
  setWindowTitle(QStringLiteral("Нове замовлення"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowMinMaxButtonsHint);
  auto* top = new QHBoxLayout;
  top->addLayout(BuildHeader());
  top->addStretch();
  top->addLayout(BuildButtonsAndTotals());
  BuildGrid();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addLayout(top);
  layout->addWidget(grid_, 1);
  ConnectControls();
  setMinimumSize(1222, 300);
  resize(1206, 559);
}

QLayout* TForm3::BuildHeader() {
  auto combo = [this](const char* objectName, const QStringList& items) {
    auto* c = Named(new QComboBox(this), objectName);
    SuggestWithoutCompleting(c);
    c->addItems(items);
    return c;
  };
  auto numberEdit = [this](const char* objectName, bool readOnly) {
    auto* e = Named(new QLineEdit(this), objectName);
    e->setReadOnly(readOnly);
    e->setMaximumWidth(110);
    return e;
  };
  auto dateEdit = [this](const char* objectName) {
    auto* d = Named(new QDateEdit(this), objectName);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    return d;
  };
  auto label = [this](const QString& text) { return new QLabel(text, this); };

  // The client list starts empty; Reset clears it again, and ReloadClients fills it.
  client_ = combo("ComboBox5", {});
  client_->setFixedWidth(321);
  paymentState_ = combo("ComboBox1", orders::PaymentStates());
  orderState_ = combo("ComboBox3", orders::OrderStates());
  currency_ = combo("ComboBox2", {});
  orderDate_ = dateEdit("DateTimePicker1");
  issueDate_ = dateEdit("DateTimePicker2");
  // Debt and number are read-only: ComputeDebt fills the debt, and the number comes from
  // NextOrderNumber or from the loaded order.
  debt_ = numberEdit("Edit4", true);
  prepayment_ = numberEdit("Edit12", false);
  number_ = numberEdit("Edit2", true);
  applyDiscount_ = Named(new QCheckBox(QStringLiteral("Врах.знижку"), this), "CheckBox1");
  printWithoutCode_ =
      Named(new QCheckBox(QStringLiteral("Друк без коду товару"), this), "CheckBox2");
  for (QLineEdit* e : {debt_, prepayment_, number_}) e->setMaxLength(kNumberFieldLength);

  // The discount field stands between "Знижка:" and "%".
  discount_ = Named(new QLineEdit(this), "Edit1");
  discount_->setMaxLength(kNumberFieldLength);
  // Wide enough for a discount with four decimals such as "100,0000", plus 12 pixels of padding,
  // and never under 24 pixels.
  discount_->setFixedWidth(
      std::max(24, discount_->fontMetrics().horizontalAdvance(QStringLiteral("100,0000")) + 12));
  auto* discountRow = new QHBoxLayout;
  discountRow->setSpacing(4);
  discountRow->addWidget(label(QStringLiteral("Знижка:")));
  discountRow->addWidget(discount_);
  discountRow->addWidget(label(QStringLiteral("%")));
  discountRow->addStretch();

  auto* header = new QGridLayout;
  header->setHorizontalSpacing(6);
  header->addWidget(label(QStringLiteral("Клієнт:")), 0, 0);
  header->addWidget(client_, 0, 1, 1, 3);
  header->addWidget(label(QStringLiteral("Стан оплати:")), 0, 4);
  header->addWidget(paymentState_, 0, 5);
  header->addWidget(label(QStringLiteral("Борг:")), 0, 6);
  header->addWidget(debt_, 0, 7);
  header->addWidget(label(QStringLiteral("Передплата:")), 0, 8);
  header->addWidget(prepayment_, 0, 9);

  header->addWidget(label(QStringLiteral("Валюта:")), 1, 0);
  header->addWidget(currency_, 1, 1);
  header->addWidget(label(QStringLiteral("Дата замовлення:")), 1, 2);
  header->addWidget(orderDate_, 1, 3);
  header->addWidget(label(QStringLiteral("Дата видачі:")), 1, 4);
  header->addWidget(issueDate_, 1, 5);
  header->addWidget(label(QStringLiteral("Стан замовлення:")), 1, 6, 1, 2);
  header->addWidget(orderState_, 1, 8, 1, 2);

  header->addLayout(discountRow, 2, 0, 1, 2);
  header->addWidget(applyDiscount_, 2, 2);
  header->addWidget(label(QStringLiteral("№ замовлення:")), 2, 4);
  header->addWidget(number_, 2, 5);
  header->addWidget(printWithoutCode_, 2, 6, 1, 4);

  // Enter after the last field starts the lines at their first cell.
  new EnterChain(this,
                 {client_, paymentState_, debt_, prepayment_, currency_, orderDate_, issueDate_,
                  orderState_, discount_, applyDiscount_},
                 [this] {
                   // Runs after Enter in the last field of the chain: the editing moves to the
                   // first cell of the first line.
                   grid_->setCurrentCell(0, 0);
                   grid_->setFocus();
                 });
  // eventFilter screens the keys of these three fields; Enter is left to the chain above.
  for (QLineEdit* e : {debt_, prepayment_, discount_}) e->installEventFilter(this);
  return header;
}

QLayout* TForm3::BuildButtonsAndTotals() {
  saveButton_ = MakeToolButton(this, "SpeedButton2", QStringLiteral("Зберегти замовлення"),
                               QStyle::SP_DialogSaveButton);
  printButton_ = MakeToolButton(this, "SpeedButton1", QStringLiteral("Друк замовлення"),
                                QStyle::SP_FileDialogDetailedView);
  exportButton_ = MakeToolButton(this, "SpeedButton7", QStringLiteral("Експорт в Excel"),
                                 QStyle::SP_FileDialogContentsView);
  removeLineButton_ = MakeToolButton(this, "SpeedButton5", QStringLiteral("Прибрати з переліку"),
                                     QStyle::SP_TrashIcon);
  kitButton_ = MakeToolButton(this, "SpeedButton8", QStringLiteral("Замовлення комплекту"),
                              QStyle::SP_FileDialogNewFolder);
  // Whether a calculator is there is checked again at every opening (Reset).
  calculatorButton_ = StartsCalculator(
      MakeToolButton(this, "SpeedButton4", QStringLiteral("Калькулятор"), QStyle::SP_ComputerIcon));
  debtButton_ = MakeToolButton(this, "SpeedButton9", QStringLiteral("Сума боргу"),
                               QStyle::SP_DialogApplyButton);
  reloadClientsButton_ = MakeToolButton(this, "SpeedButton10", QStringLiteral("Оновити клієнтів"),
                                        QStyle::SP_BrowserReload);
  // Kits once their window is set.
  kitButton_->setEnabled(false);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(2);
  buttons->addStretch();
  for (QToolButton* b : {saveButton_, printButton_, exportButton_, removeLineButton_, kitButton_,
                         calculatorButton_, debtButton_, reloadClientsButton_})
    buttons->addWidget(b);

  // ComputeTotals writes these three labels, with the currency's name.
  purchaseTotal_ = Named(new QLabel(this), "Label4");
  saleTotal_ = Named(new QLabel(this), "Label7");
  profitTotal_ = Named(new QLabel(this), "Label8");
  QFont bold = purchaseTotal_->font();
  bold.setBold(true);
  auto* right = new QVBoxLayout;
  right->setSpacing(2);
  right->addLayout(buttons);
  for (QLabel* l : {purchaseTotal_, saleTotal_, profitTotal_}) {
    l->setFont(bold);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    right->addWidget(l);
  }
  right->addStretch();
  return right;
}

void TForm3::BuildGrid() {
  // The grid has a fixed kLineRows rows, so an order with more lines cannot be edited here: Fits
  // warns about it in ShowOrder and blocks SaveClicked.
  grid_ = Named(new EditingGrid(kLineRows, kOrderColumns, QSize(22, 18), this), "StringGrid1");
  for (int c = 0; c < kOrderColumns; ++c) grid_->setColumnWidth(c, kWidths[c]);
  lookupButton_ = grid_->Button();
  // Number cells take what any amount needs, text cells what their column
  // holds (read at every opening).
  grid_->SetCellCap([this](int column) {
    // A text column missing from columnLengths_ gets 32767, the default maximum length of a
    // QLineEdit.
    return IsNumberColumn(column) ? kNumberFieldLength
                                  : columnLengths_.value(orders::OrderLineColumn(column), 32767);
  });
  QList<int> numbers;
  for (int c = kColCount; c <= kColProfit; ++c) numbers << c;
  grid_->SetNumberColumns(numbers);
  // Name, maker and supplier cells get a button that opens the lookup picker.
  for (int c : kLookupColumns) grid_->SetButton(c, [this] { OpenLookup(); });
  grid_->SetLastColumn(kColNote, [] { ShowWarning(QStringLiteral("Заповнено останній рядок!")); });
  // Each key released in the grid recomputes the current line and everything that depends on it.
  grid_->SetKeyUp([this] { GridKeyUp(); });
  // F4 anywhere in the grid, its cell editor too: the suppliers' offers.
  auto* offers = new QAction(grid_);
  offers->setShortcut(QKeySequence(Qt::Key_F4));
  offers->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  grid_->addAction(offers);
  // Runs through Guarded; OpenOfferPicker does nothing while no offer picker is set.
  connect(offers, &QAction::triggered, this, [this] { Guarded(this, &TForm3::OpenOfferPicker); });
}

void TForm3::SetCarPicker(CarPicker* picker) {
  carPicker_ = picker;
  // A null picker removes the car column's button by giving it an empty function; pickers can be
  // set or removed after construction.
  grid_->SetButton(kColCar, picker ? std::function<void()>([this] { OpenCarPicker(); })
                                   : std::function<void()>());
}

void TForm3::SetOfferPicker(OfferPicker* picker) {
  offerPicker_ = picker;
  grid_->SetButton(kColCode, picker ? std::function<void()>([this] { OpenOfferPicker(); })
                                    : std::function<void()>());
}

// The chosen offer's code, name, maker, supplier and prices go into the
// current line; an empty quantity becomes 1, so that the line counts at once.
void TForm3::OpenOfferPicker() {
  // The editor is closed first so that a code still being typed is in the cell read below. The
  // search text is the code, or the name when the code is empty: code "" and name "Фільтр"
  // searches for "Фільтр". The car and note cells are left as they are. Afterwards the cursor
  // stands on the quantity, and GridKeyUp recomputes the line's sums, the totals, the discount and
  // the debt.
  if (!offerPicker_) return;
  grid_->CloseEditor();
  int row = grid_->currentRow();
  if (row < 0) row = 0;
  QString typed = CellText(row, kColCode).trimmed();
  if (typed.isEmpty()) typed = CellText(row, kColName).trimmed();
  ChosenOffer offer;
  const bool chosen = offerPicker_->PickOffer(typed, currency_->currentText(), &offer);
  lookupButton_->hide();
  grid_->setFocus();
  if (!chosen) return;
  SetCellText(row, kColCode, offer.code);
  SetCellText(row, kColName, offer.name);
  SetCellText(row, kColBrand, offer.brand);
  if (CellText(row, kColCount).trimmed().isEmpty()) SetCellText(row, kColCount, QStringLiteral("1"));
  SetCellText(row, kColPurchasePrice, offer.purchasePrice);
  SetCellText(row, kColSalePrice, offer.salePrice);
  SetCellText(row, kColSupplier, offer.supplier);
  grid_->setCurrentCell(row, kColCount);
  GridKeyUp();
}

void TForm3::ConnectControls() {
  // Connects a signal to a member command run through Guarded; the lambda takes no arguments, so
  // the index passed by QComboBox::activated is dropped.
  auto on = [this](auto* sender, auto signal, void (TForm3::*action)()) {
    connect(sender, signal, this, [this, action] { Guarded(this, action); });
  };
  on(saveButton_, &QToolButton::clicked, &TForm3::SaveClicked);
  on(exportButton_, &QToolButton::clicked, &TForm3::ExportClicked);
  on(printButton_, &QToolButton::clicked, &TForm3::PrintClicked);
  on(removeLineButton_, &QToolButton::clicked, &TForm3::RemoveLine);
  on(debtButton_, &QToolButton::clicked, &TForm3::ComputeDebt);
  on(reloadClientsButton_, &QToolButton::clicked, &TForm3::ReloadClients);
  on(kitButton_, &QToolButton::clicked, &TForm3::OpenKitOrdering);
  // Unchecking puts the undiscounted sale sums and profits back into the lines.
  connect(applyDiscount_, &QCheckBox::toggled, this, [this](bool checked) {
    Guarded(this, checked ? &TForm3::ComputeDiscount : &TForm3::ComputeUndiscounted);
  });
  // Picking a currency relabels the totals with its name.
  on(currency_, &QComboBox::activated, &TForm3::ComputeTotals);
  // activated fires only on a choice from the list, not on setEditText, so loading an order keeps
  // its stored discount.
  on(client_, &QComboBox::activated, &TForm3::ClientChosen);
}

// ---- opening ---------------------------------------------------------------

void TForm3::Reset(EditMode mode) {
  // Clears everything from the last opening: the opened order's identity, its line fingerprint,
  // the count of stored lines and the saved flag. The column lengths are read before any data is
  // shown. When no currency is stored, "Грн." is shown.
  mode_ = mode;
  opened_.reset();
  openedLines_.clear();
  storedLines_ = 0;
  saved_ = false;
  lookupButton_->hide();
  grid_->CloseEditor();
  client_->clear();
  client_->setEditText(QString());
  LimitFieldsToColumns();

  const QStringList currencies = orders::OrderCurrencies();
  currency_->clear();
  currency_->addItems(currencies);
  currency_->setEditText(currencies.isEmpty() ? QStringLiteral("Грн.") : currencies.first());

  // Only a new order gets its next number here; a changed one gets its number from ShowOrder.
  number_->setText(mode == EditMode::New ? orders::NextOrderNumber() : QString());
  FocusField(client_);
  QStringList captions;
  for (const char* c : kCaptions) captions << QString::fromUtf8(c);
  grid_->setHorizontalHeaderLabels(captions);

  paymentState_->setCurrentIndex(0);
  orderState_->setCurrentIndex(0);
  discount_->setText(QStringLiteral("0"));
  debt_->setText(QStringLiteral("0"));
  prepayment_->setText(QStringLiteral("0"));
  {
    // Blocked so that unchecking does not fire ComputeUndiscounted over the previous order's
    // lines, which are still in the grid at this point.
    const QSignalBlocker block(applyDiscount_);
    applyDiscount_->setChecked(false);
  }
  orderDate_->setDate(Today());
  issueDate_->setDate(Today());

  // Back to an empty grid of kLineRows rows.
  grid_->clearContents();
  grid_->setRowCount(kLineRows);
  grid_->setCurrentCell(0, 0);
  grid_->scrollToTop();
  lookupButton_->hide();

  // Over the empty grid this shows totals of nothing in the new currency.
  ComputeTotals();
  setWindowTitle(mode == EditMode::New ? QStringLiteral("Нове замовлення")
                                       : QStringLiteral("Змінити замовлення"));
  calculatorButton_->setEnabled(CalculatorAvailable());
}

// Header fields take no more than their columns hold; the cell editors get
// theirs when they open.
void TForm3::LimitFieldsToColumns() {
  // The same map later caps the grid cells and is handed to CheckOrder at save; a field whose
  // column is missing gets 32767.
  columnLengths_ = orders::OrderLineLengths();
  const std::pair<QComboBox*, const char*> fields[] = {{client_, "CLIENT"},
                                                       {paymentState_, "OSOSTJANIE"},
                                                       {currency_, "EDOPLATI"},
                                                       {orderState_, "ZSOSTJANIE"}};
  for (const auto& [box, column] : fields)
    CapTextLength(box->lineEdit(), columnLengths_.value(QLatin1String(column), 32767));
}

void TForm3::PrepareNew() {
  Reset(EditMode::New);
}

// Reset runs before loading, so a failed load leaves an empty window. An order without rows counts
// as not found: the warning is shown, the journal is reloaded and false is returned. The
// fingerprint is kept so that SaveClicked can tell whether the lines were changed elsewhere.
bool TForm3::PrepareExisting(const orders::OrderIdentity& identity) {
  Reset(EditMode::Change);
  opened_ = identity;
  const orders::OrderData order = orders::LoadOrder(identity);
  if (order.rows.isEmpty()) {
    // Deleted (or changed) at another workstation since the journal was filled.
    ShowWarning(
        QStringLiteral("Замовлення не знайдено: його видалено або змінено на іншому "
                       "робочому місці. Перелік замовлень оновлено."));
    if (journal_) journal_->ReloadAfterOrderEdit();
    return false;
  }
  openedLines_ = order.fingerprint;
  ShowOrder(order);
  return true;
}

// Modal: exec returns once closeEvent has accepted the close.
void TForm3::OpenNewOrder() {
  PrepareNew();
  CenterOver(this, parentWidget());
  exec();
}

// Nothing is shown when the order could not be loaded.
void TForm3::OpenOrder(const orders::OrderIdentity& identity) {
  if (!PrepareExisting(identity)) return;
  CenterOver(this, parentWidget());
  exec();
}

// Header values go in as edit text, so a stored state or currency missing from its list still
// shows as stored. storedLines_ keeps the loaded count for Fits, which fills in %1 and %2 and
// warns when the order has more lines than the grid.
void TForm3::ShowOrder(const orders::OrderData& order) {
  const orders::OrderHeader& h = order.header;
  client_->setEditText(h.client);
  paymentState_->setEditText(h.paymentState);
  prepayment_->setText(h.prepayment);
  debt_->setText(h.debt);
  currency_->setEditText(h.currency);
  orderDate_->setDate(h.orderDate);
  issueDate_->setDate(h.issueDate);
  orderState_->setEditText(h.orderState);
  discount_->setText(h.discount);
  number_->setText(h.number);
  storedLines_ = int(order.rows.size());
  grid_->ShowRows(order.rows);
  ComputeTotals();
  grid_->Fits(storedLines_,
              QStringLiteral("Замовлення має %1 рядків, а в редакторі вміщується лише %2. "
                             "Щоб не втратити решту рядків, змінити це замовлення тут не можна."));
}

// ---- grid cells ------------------------------------------------------------

QList<OrderRow> TForm3::ReadLines() const {
  // Reading stops at the first row whose code and name are both empty: with rows 0 and 1 filled,
  // row 2 blank and row 3 filled, two lines are read.
  QList<OrderRow> rows;
  for (int r = 0; r < grid_->rowCount(); ++r) {
    OrderRow row;
    row.reserve(kOrderColumns);
    for (int c = 0; c < kOrderColumns; ++c) row << CellText(r, c);
    if (row.at(kColCode).isEmpty() && row.at(kColName).isEmpty()) break;
    rows << row;
  }
  return rows;
}

// The texts are taken as shown; parsing and checking happen in CheckOrder at save.
orders::OrderData TForm3::ReadOrder() const {
  orders::OrderData o;
  orders::OrderHeader& h = o.header;
  h.client = client_->currentText();
  h.paymentState = paymentState_->currentText();
  h.prepayment = prepayment_->text();
  h.debt = debt_->text();
  h.currency = currency_->currentText();
  h.orderDate = orderDate_->date();
  h.issueDate = issueDate_->date();
  h.orderState = orderState_->currentText();
  h.discount = discount_->text();
  h.number = number_->text();
  o.rows = ReadLines();
  return o;
}

int TForm3::CurrentColumn() const {
  return grid_->currentColumn();
}

void TForm3::WriteCurrentCell(const QString& text) {
  grid_->WriteCurrentCell(text);
}

void TForm3::FocusGrid() {
  grid_->setFocus();
}

// ---- computations ----------------------------------------------------------

void TForm3::ComputeLineOf(int row) {
  // A line counts only with both a code and a name; without them, or with no current row (-1), its
  // sum cells stay as they are.
  if (row < 0 || CellText(row, kColCode).isEmpty() || CellText(row, kColName).isEmpty()) return;
  const LineSums s = ComputeLine(CellText(row, kColCount), CellText(row, kColPurchasePrice),
                                 CellText(row, kColSalePrice));
  SetCellText(row, kColPurchaseSum, s.purchaseSum);
  SetCellText(row, kColSaleSum, s.saleSum);
  SetCellText(row, kColProfit, s.profit);
}

void TForm3::ComputeTotals() {
  // The leading :: calls the free ComputeTotals, which the member of the same name would otherwise
  // hide.
  const OrderTotals t = ::ComputeTotals(ReadLines());
  const QString currency = currency_->currentText();
  purchaseTotal_->setText(PurchaseTotalText(t.purchase, currency));
  saleTotal_->setText(SaleTotalText(t.sale, currency));
  profitTotal_->setText(ProfitTotalText(t.profit, currency));
}

void TForm3::ComputeDiscount() {
  // A discount outside 0-100 % is refused where it is typed and at the save;
  // meanwhile it changes no sums.
  if (!applyDiscount_->isChecked() || !orders::DiscountInRange(discount_->text())) return;
  // The discount is normalized and written back first, so the field shows the figure the sums use.
  // The discounted sums start from the purchase sum already in each line, which ComputeLineOf must
  // have filled.
  discount_->setText(EffectiveDiscount(discount_->text()));
  const int n = CountedLines(ReadLines());
  for (int r = 0; r < n; ++r) {
    const LineSums s = ComputeDiscountedLine(CellText(r, kColCount), CellText(r, kColSalePrice),
                                             CellText(r, kColPurchaseSum), discount_->text());
    SetCellText(r, kColSaleSum, s.saleSum);
    SetCellText(r, kColProfit, s.profit);
  }
  ComputeTotals();
}

// The same computation run with no discount text recomputes the lines' sale sums and profits at
// their undiscounted values.
void TForm3::ComputeUndiscounted() {
  const int n = CountedLines(ReadLines());
  for (int r = 0; r < n; ++r) {
    const LineSums s = ComputeDiscountedLine(CellText(r, kColCount), CellText(r, kColSalePrice),
                                             CellText(r, kColPurchaseSum), QString());
    SetCellText(r, kColSaleSum, s.saleSum);
    SetCellText(r, kColProfit, s.profit);
  }
  ComputeTotals();
}

void TForm3::ComputeDebt() {
  // Uses the sale total of the cells as they stand, so a discount already applied to them lowers
  // the debt.
  debt_->setText(DebtText(::ComputeTotals(ReadLines()).sale, prepayment_->text()));
}

void TForm3::GridKeyUp() {
  // Order matters: the line's sums, then the totals, then the discount that rewrites sale sums and
  // profits and recomputes the totals, and the debt last, from the final sale total.
  ComputeLineOf(grid_->currentRow());
  ComputeTotals();
  if (applyDiscount_->isChecked()) ComputeDiscount();
  ComputeDebt();
}

void TForm3::DiscountKeyUp() {
  // Emptying the field unchecks the box, whose toggled signal restores the undiscounted sums. When
  // the box was already checked no toggle fires, so ComputeDiscount is called here as well.
  applyDiscount_->setChecked(!discount_->text().isEmpty());
  if (applyDiscount_->isChecked()) ComputeDiscount();
}

// ---- keys ------------------------------------------------------------------

// A key for the discount field: refused, with a word why, when it would make
// the discount more than 100 per cent.
bool TForm3::DiscountKeyAccepted(QKeyEvent* key) {
  // Keys without exactly one printable character pass unchecked. The check builds the text the
  // field would hold: the selection removed, the character put at the cursor, and '.' turned into
  // ','. With "10" and the cursor at the end, "5" gives "105", which is refused with the warning,
  // while "0" gives "100", which passes. std::min keeps the insert position inside the shortened
  // text.
  const QString typed = key->text();
  if (typed.size() != 1 || typed.at(0).unicode() < 0x20) return true;
  QString next = discount_->text();
  if (discount_->hasSelectedText())
    next.remove(discount_->selectionStart(), discount_->selectedText().size());
  next.insert(std::min<int>(discount_->cursorPosition(), next.size()),
              typed.at(0) == u'.' ? u',' : typed.at(0));
  if (ParseNumber(next) <= 100) return true;
  ShowWarning(QStringLiteral("Знижка не може бути більшою за 100 %!"));
  return false;
}

// The number fields of the header: their keys, and the discount's sums. Enter
// is the chain's (BuildHeader).
bool TForm3::eventFilter(QObject* watched, QEvent* event) {
  // Only key presses and releases of the discount, debt and prepayment fields are handled; all
  // other events go on to QDialog.
  const QEvent::Type type = event->type();
  auto* edit = qobject_cast<QLineEdit*>(watched);
  if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !edit ||
      (edit != discount_ && edit != debt_ && edit != prepayment_))
    return QDialog::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  if (IsEnter(key)) return QDialog::eventFilter(watched, event);

  if (type == QEvent::KeyPress) {
    // Returning false lets the key reach the read-only field, which does not edit itself.
    if (edit->isReadOnly()) return false;
    // Returning true drops the key, so a refused character never reaches the field.
    if (edit == discount_ && !DiscountKeyAccepted(key)) return true;
    return FilterNumberKey(edit, key, true);
  }
  if (edit == discount_ && key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) {
    // The release of the Enter or Tab that moved the focus here was not typed
    // into the field: it must not switch the discount on.
    Guarded(this, &TForm3::DiscountKeyUp);
  }
  return QDialog::eventFilter(watched, event);
}

// ---- commands --------------------------------------------------------------

void TForm3::ClientChosen() {
  // Only the field is replaced; the sums follow at the next key in the grid or the discount field.
  discount_->setText(orders::ClientDiscount(client_->currentText()));
}

void TForm3::ReloadClients() {
  // The typed text is kept across the reload: the list begins with the "Клієнт" item, index 0 is
  // chosen, and then the old text is put back into the edit.
  const BusyCursor busy;
  const QString typed = client_->currentText();
  QStringList clients{QStringLiteral("Клієнт")};
  clients += clients::ClientNames();
  client_->clear();
  client_->addItems(clients);
  client_->setCurrentIndex(0);
  client_->setEditText(typed);
}

void TForm3::RemoveLine() {
  // When the grid removes nothing, no sums change.
  if (!AskQuestion(QStringLiteral("Видалити обраний товар?"))) return;
  if (!grid_->RemoveCurrentLine()) return;
  ComputeTotals();
  if (applyDiscount_->isChecked()) ComputeDiscount();
}

void TForm3::OpenLookup() {
  TForm4* picker = LookupPicker();
  picker->SetCaller(kCallerOrderEditor, this);
  picker->ShowPicker();
}

TForm4* TForm3::LookupPicker() {
  // Made on first use and owned by this dialog; later openings reuse it.
  if (!picker_) picker_ = new TForm4(this);
  return picker_;
}

// ---- kit ordering ----------------------------------------------------------

void TForm3::SetKitOrdering(KitOrdering* kits) {
  kits_ = kits;
  // The kit button is active only while a handler is set.
  kitButton_->setEnabled(kits_ != nullptr);
}

void TForm3::OpenKitOrdering() {
  if (!kits_) return;
  lookupButton_->hide();
  grid_->CloseEditor();  // a cell being typed counts as part of the order
  kits_->OpenKitOrdering(this);
}

int TForm3::LineRows() const {
  return grid_->rowCount();
}

int TForm3::FirstFreeLine() const {
  // Scans from the bottom for the last row with any non-empty cell and returns the row after it: a
  // row 4 holding only a note gives 5, an empty grid 0, a full grid rowCount. Gaps above that row
  // are not reused.
  for (int r = grid_->rowCount() - 1; r >= 0; --r)
    for (int c = 0; c < kOrderColumns; ++c)
      if (!CellText(r, c).isEmpty()) return r + 1;
  return 0;
}

void TForm3::WriteLineStart(int row, const OrderLineStart& line) {
  // Rows outside the grid are ignored. Prices and sum cells are not written; LinesWritten
  // recomputes the totals once the writing is done.
  if (row < 0 || row >= grid_->rowCount()) return;
  SetCellText(row, kColCode, line.code);
  SetCellText(row, kColName, line.name);
  SetCellText(row, kColBrand, line.brand);
  SetCellText(row, kColCar, line.car);
  SetCellText(row, kColCount, line.count);
}

void TForm3::LinesWritten(int firstRow) {
  ComputeTotals();
  // The cursor goes to the code of the first line written, when that row exists.
  if (firstRow >= 0 && firstRow < grid_->rowCount()) grid_->setCurrentCell(firstRow, kColCode);
  grid_->setFocus();
}

// The car of the header's client goes into the car cell; the grid then moves
// on to the next column.
void TForm3::OpenCarPicker() {
  // PickCar gets the header's client and this editor to write into. After a cancel the lookup
  // button and the focus are left as they are.
  if (!carPicker_) return;
  grid_->CloseEditor();
  if (!carPicker_->PickCar(client_->currentText(), *this)) return;
  lookupButton_->hide();
  grid_->setFocus();
  const int row = grid_->currentRow();
  // The column after the car cell, which by the captions' order is the quantity.
  if (row >= 0) grid_->setCurrentCell(row, kColCar + 1);
}

void TForm3::ExportClicked() {
  grid_->CloseEditor();  // a cell being typed counts as shown
  // The export follows the state of the discount box.
  orders::ExportOrder(ReadOrder(), applyDiscount_->isChecked(), this);
}

void TForm3::PrintClicked() {
  grid_->CloseEditor();  // a cell being typed counts as shown
  // The printout follows the state of the "Друк без коду товару" box.
  ShowOrderPrintout(ReadOrder(), printWithoutCode_->isChecked(), this);
}

void TForm3::SaveClicked() {
  // The editor is closed first so that a cell still being typed is saved. The save is refused
  // outright when the loaded order has more lines than the grid holds.
  lookupButton_->hide();
  grid_->CloseEditor();
  if (!grid_->Fits(storedLines_,
                   QStringLiteral("Замовлення має %1 рядків, а в редакторі вміщується лише %2: "
                                  "збереження звідси втратило б решту рядків.")))
    return;
  orders::OrderData order = ReadOrder();
  const orders::CheckOutcome check = orders::CheckOrder(order, columnLengths_);
  if (check.focusGrid) grid_->setFocus();
  // CheckOrder may normalize the debt and prepayment in the order; the fields are set to match,
  // even when the check then fails.
  debt_->setText(order.header.debt);
  prepayment_->setText(order.header.prepayment);
  if (!check.debtInfo.isEmpty())
    ShowMessage(check.debtInfo, QStringLiteral("Інформація"), MsgIcon::Information);
  if (check.failure) {
    const orders::CheckFailure& f = *check.failure;
    // A failure's line is 1-based, and 0 means no grid line; the cursor goes to the cell at fault
    // before the message.
    if (f.line > 0) grid_->setCurrentCell(f.line - 1, f.column);
    ShowMessage(f.text, f.caption, f.icon);
    return;
  }
  if (!AskQuestion(QStringLiteral("Зберегти замовлення?"))) return;

  const bool changing = mode_ == EditMode::Change;
  orders::SaveChecks checks;
  checks.uniqueNumber = true;
  // The fingerprint is compared only when an opened order is changed; a new order is stored
  // without an identity.
  if (changing && opened_) checks.expectedLines = openedLines_;
  orders::SaveOutcome outcome;
  {
    const BusyCursor busy;
    outcome = orders::StoreOrder(order, changing ? opened_ : std::nullopt, checks);
  }
  // When the lines were changed elsewhere and the user neither saves over nor gets a reload that
  // succeeds, editing simply goes on.
  if (outcome.status == orders::SaveStatus::LinesChanged &&
      !ResolveChangedElsewhere(order, &outcome))
    return;
  if (outcome.status != orders::SaveStatus::Saved) {
    ShowError(outcome.error, QStringLiteral("Помилка"));
    return;
  }
  // The typed number is kept before the field takes the one actually stored.
  const QString typed = order.header.number;
  number_->setText(outcome.number);
  // Set before close() so that closeEvent asks nothing and sets Accepted.
  saved_ = true;
  close();
  // Numbers are compared by value, so a change that only differs in spelling (say "007" stored as
  // "7") is not reported as taken.
  if (orders::OrderNumberValue(outcome.number) != orders::OrderNumberValue(typed))
    ShowInformation(QStringLiteral("Номер %1 вже зайняв інший користувач. Замовлення збережено "
                                   "під номером %2.")
                        .arg(typed, outcome.number));
  else
    ShowInformation(QStringLiteral("Замовлення збережено"));
}

// Returns false when editing should go on or the order was reloaded, and true with outcome
// replaced by the result of saving over.
bool TForm3::ResolveChangedElsewhere(const orders::OrderData& order, orders::SaveOutcome* outcome) {
  // Two questions rather than one box of three buttons, so that Escape or a
  // hasty Enter (No is the default of both) only ever goes back to editing;
  // each choice that drops something says what.
  if (ShowMessage(QStringLiteral("Замовлення змінено на іншому робочому місці після того, як ви "
                                 "його відкрили.\n\nЗавантажити замовлення заново? Ваші зміни "
                                 "буде втрачено."),
                  QStringLiteral("Увага!"), MsgIcon::Warning, MsgYes | MsgNo, MsgNo) == MsgYes) {
    // The order as it is now, wherever the other workstation moved it; one
    // deleted meanwhile leaves nothing to edit: PrepareExisting has said so
    // and refilled the journal.
    const orders::OrderIdentity identity =
        orders::CurrentOrderIdentity(*opened_).value_or(*opened_);
    // A failed reload has already warned and refilled the journal, so the dialog ends with
    // Rejected.
    if (!PrepareExisting(identity)) done(QDialog::Rejected);
    return false;
  }
  if (!AskQuestion(QStringLiteral("Зберегти ваші зміни замість змін, зроблених на іншому "
                                  "робочому місці?")))
    return false;
  // The order as it stands now is replaced, even when its state, client or
  // date changed elsewhere; it never becomes a second order of its number.
  orders::SaveChecks checks;
  // saveOver makes StoreOrder replace the order at opened_ instead of comparing fingerprints.
  checks.uniqueNumber = true;
  checks.saveOver = true;
  const BusyCursor busy;
  *outcome = orders::StoreOrder(order, opened_, checks);
  return true;
}

// ---- closing ---------------------------------------------------------------

void TForm3::reject() {
  // Escape goes through close(), so closeEvent's question and journal reload apply to it too.
  close();
}

void TForm3::closeEvent(QCloseEvent* event) {
  lookupButton_->hide();
  // The journal is reloaded on every close attempt, even one that is then refused.
  if (journal_) journal_->ReloadAfterOrderEdit();
  if (saved_ || ShowMessage(QStringLiteral("Не зберігати замовлення?"), QStringLiteral("Увага!"),
                            MsgIcon::Warning, MsgYes | MsgNo, MsgNo) == MsgYes) {
    // Accepted only after a save; answering No keeps the window open for editing.
    setResult(saved_ ? QDialog::Accepted : QDialog::Rejected);
    event->accept();
  } else {
    event->ignore();
  }
}
