#include "orders/OrderEditor.h"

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
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/Database.h"
#include "app/Formats.h"
#include "app/ListFile.h"
#include "app/Seams.h"
#include "app/WindowPlacement.h"
#include "lookup/LookupPicker.h"
#include "orders/OrderMath.h"

namespace {

const char* const kCaptions[kOrderColumns] = {
    "Код товару", "Найменування", "Виробник",     "Автомобіль", "Кільк.",       "Закуп.ціна",
    "Прод.ціна",  "Сума закуп.",  "Сума продажу", "Прибуток",   "Постачальник", "Примітка"};
const int kWidths[kOrderColumns] = {127, 300, 143, 206, 113, 104, 130, 126, 127, 123, 240, 208};

bool IsEnter(const QKeyEvent* key) {
  return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

bool IsNumberColumn(int column) {
  return column >= kColCount && column <= kColProfit;
}

// The columns whose cell offers the "..." button. The car column joins them
// when its picker exists.
bool HasLookup(int column) {
  return column == kColName || column == kColBrand || column == kColSupplier;
}

// Lets a typed character through a numeric line edit, turning "." into ",".
// True when the key was handled here (refused or inserted).
bool FilterNumberKey(QLineEdit* edit, QKeyEvent* key, bool oneCommaOnly) {
  const QString text = key->text();
  if (text.size() != 1 || text.at(0).unicode() < 0x20) return false;
  QString current = edit->text();
  if (edit->hasSelectedText()) current.remove(edit->selectionStart(), edit->selectedText().size());
  const QChar out = FilterNumberChar(text.at(0), current, oneCommaOnly);
  if (out.isNull()) return true;
  if (out == text.at(0)) return false;
  edit->insert(QString(out));
  return true;
}

}  // namespace

// In-place cell editor that writes every change into the cell at once, so the
// key-release computations see what is being typed.
class OrderGridDelegate : public QStyledItemDelegate {
 public:
  explicit OrderGridDelegate(TForm3* form) : QStyledItemDelegate(form), form_(form) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                        const QModelIndex&) const override {
    auto* edit = new QLineEdit(parent);
    edit->setFrame(false);
    connect(edit, &QLineEdit::textChanged, this,
            [this, edit] { emit const_cast<OrderGridDelegate*>(this)->commitData(edit); });
    connect(edit, &QObject::destroyed, form_, [f = form_, edit] {
      if (f->openEditor_ == edit) f->openEditor_ = nullptr;
    });
    form_->openEditor_ = edit;
    return edit;
  }

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    auto* edit = static_cast<QLineEdit*>(editor);
    const QString text = index.data(Qt::EditRole).toString();
    if (edit->text() != text) edit->setText(text);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (auto* editor = qobject_cast<QWidget*>(watched))
      if (form_->GridEditorEvent(editor, event)) return true;
    return QStyledItemDelegate::eventFilter(watched, event);
  }

 private:
  TForm3* form_;
};

TForm3::TForm3(JournalView* journal, QWidget* parent) : QDialog(parent), journal_(journal) {
  setObjectName(QStringLiteral("Form3"));
  BuildWindow();
}

TForm3::~TForm3() = default;

void TForm3::BuildWindow() {
  setWindowTitle(QStringLiteral("Нове замовлення"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowMinMaxButtonsHint);

  auto name = [](QWidget* w, const char* objectName) {
    w->setObjectName(QString::fromLatin1(objectName));
    return w;
  };
  auto combo = [&](const char* objectName, const QStringList& items) {
    auto* c = new QComboBox(this);
    name(c, objectName);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(items);
    return c;
  };
  auto numberEdit = [&](const char* objectName, bool readOnly) {
    auto* e = new QLineEdit(this);
    name(e, objectName);
    e->setReadOnly(readOnly);
    e->setMaximumWidth(110);
    return e;
  };
  auto dateEdit = [&](const char* objectName) {
    auto* d = new QDateEdit(this);
    name(d, objectName);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    return d;
  };
  auto label = [this](const QString& text) { return new QLabel(text, this); };

  ComboBox5 = combo("ComboBox5", {});
  ComboBox5->setFixedWidth(321);
  ComboBox1 = combo("ComboBox1", {QStringLiteral("Борг"), QStringLiteral("Оплачено")});
  ComboBox3 = combo("ComboBox3", {QStringLiteral("Прийняте"), QStringLiteral("В роботі"),
                                  QStringLiteral("До видачі"), QStringLiteral("Видано")});
  ComboBox2 = combo("ComboBox2", {});
  DateTimePicker1 = dateEdit("DateTimePicker1");
  DateTimePicker2 = dateEdit("DateTimePicker2");
  Edit4 = numberEdit("Edit4", true);
  Edit12 = numberEdit("Edit12", false);
  Edit2 = numberEdit("Edit2", true);
  CheckBox1 = new QCheckBox(QStringLiteral("Врах.знижку"), this);
  name(CheckBox1, "CheckBox1");
  CheckBox2 = new QCheckBox(QStringLiteral("Друк без коду товару"), this);
  name(CheckBox2, "CheckBox2");

  // The discount field sits inside its label, between "Знижка:" and "%".
  auto* discountLabel = label(QStringLiteral("Знижка:                  %"));
  Edit1 = new QLineEdit(discountLabel);
  name(Edit1, "Edit1");
  {
    const QFontMetrics fm(discountLabel->font());
    const int left = fm.horizontalAdvance(QStringLiteral("Знижка: "));
    const int right = fm.horizontalAdvance(QStringLiteral("Знижка:                  "));
    const int height = Edit1->sizeHint().height();
    discountLabel->setMinimumHeight(height);
    discountLabel->setMinimumWidth(fm.horizontalAdvance(discountLabel->text()) + 2);
    Edit1->setGeometry(left, 0, std::max(24, right - left - 2), height);
  }

  auto* header = new QGridLayout;
  header->setHorizontalSpacing(6);
  header->addWidget(label(QStringLiteral("Клієнт:")), 0, 0);
  header->addWidget(ComboBox5, 0, 1, 1, 3);
  header->addWidget(label(QStringLiteral("Стан оплати:")), 0, 4);
  header->addWidget(ComboBox1, 0, 5);
  header->addWidget(label(QStringLiteral("Борг:")), 0, 6);
  header->addWidget(Edit4, 0, 7);
  header->addWidget(label(QStringLiteral("Передплата:")), 0, 8);
  header->addWidget(Edit12, 0, 9);

  header->addWidget(label(QStringLiteral("Валюта:")), 1, 0);
  header->addWidget(ComboBox2, 1, 1);
  header->addWidget(label(QStringLiteral("Дата замовлення:")), 1, 2);
  header->addWidget(DateTimePicker1, 1, 3);
  header->addWidget(label(QStringLiteral("Дата видачі:")), 1, 4);
  header->addWidget(DateTimePicker2, 1, 5);
  header->addWidget(label(QStringLiteral("Стан замовлення:")), 1, 6, 1, 2);
  header->addWidget(ComboBox3, 1, 8, 1, 2);

  header->addWidget(discountLabel, 2, 0, 1, 2);
  header->addWidget(CheckBox1, 2, 2);
  header->addWidget(label(QStringLiteral("№ замовлення:")), 2, 4);
  header->addWidget(Edit2, 2, 5);
  header->addWidget(CheckBox2, 2, 6, 1, 4);

  auto tool = [&](const char* objectName, const QString& hint, QStyle::StandardPixmap pixmap) {
    auto* b = new QToolButton(this);
    name(b, objectName);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setIcon(style()->standardIcon(pixmap));
    b->setIconSize(QSize(24, 24));
    return b;
  };
  SpeedButton2 =
      tool("SpeedButton2", QStringLiteral("Зберегти замовлення"), QStyle::SP_DialogSaveButton);
  SpeedButton1 =
      tool("SpeedButton1", QStringLiteral("Друк замовлення"), QStyle::SP_FileDialogDetailedView);
  SpeedButton7 =
      tool("SpeedButton7", QStringLiteral("Експорт в Excel"), QStyle::SP_FileDialogContentsView);
  SpeedButton5 = tool("SpeedButton5", QStringLiteral("Прибрати з переліку"), QStyle::SP_TrashIcon);
  SpeedButton8 =
      tool("SpeedButton8", QStringLiteral("Замовлення комплекту"), QStyle::SP_FileDialogNewFolder);
  SpeedButton4 = tool("SpeedButton4", QStringLiteral("Калькулятор"), QStyle::SP_ComputerIcon);
  SpeedButton9 = tool("SpeedButton9", QStringLiteral("Сума боргу"), QStyle::SP_DialogApplyButton);
  SpeedButton10 =
      tool("SpeedButton10", QStringLiteral("Оновити клієнтів"), QStyle::SP_BrowserReload);
  // Printing, the spreadsheet and kits are not part of the program yet.
  SpeedButton1->setEnabled(false);
  SpeedButton7->setEnabled(false);
  SpeedButton8->setEnabled(false);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(2);
  buttons->addStretch();
  for (QToolButton* b : {SpeedButton2, SpeedButton1, SpeedButton7, SpeedButton5, SpeedButton8,
                         SpeedButton4, SpeedButton9, SpeedButton10})
    buttons->addWidget(b);

  Label4 = label(QString());
  name(Label4, "Label4");
  Label7 = label(QString());
  name(Label7, "Label7");
  Label8 = label(QString());
  name(Label8, "Label8");
  QFont bold = Label4->font();
  bold.setBold(true);
  for (QLabel* l : {Label4, Label7, Label8}) {
    l->setFont(bold);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
  auto* right = new QVBoxLayout;
  right->setSpacing(2);
  right->addLayout(buttons);
  right->addWidget(Label4);
  right->addWidget(Label7);
  right->addWidget(Label8);
  right->addStretch();

  auto* top = new QHBoxLayout;
  top->addLayout(header);
  top->addStretch();
  top->addLayout(right);

  StringGrid1 = new QTableWidget(kLineRows, kOrderColumns, this);
  name(StringGrid1, "StringGrid1");
  StringGrid1->verticalHeader()->hide();
  StringGrid1->verticalHeader()->setMinimumSectionSize(18);
  StringGrid1->verticalHeader()->setDefaultSectionSize(18);
  StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  StringGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                               QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::SelectedClicked);
  delegate_ = new OrderGridDelegate(this);
  StringGrid1->setItemDelegate(delegate_);
  for (int c = 0; c < kOrderColumns; ++c) StringGrid1->setColumnWidth(c, kWidths[c]);
  StringGrid1->installEventFilter(this);

  BitBtn1 = new QToolButton(StringGrid1->viewport());
  name(BitBtn1, "BitBtn1");
  BitBtn1->setText(QStringLiteral("..."));
  BitBtn1->setToolTip(QStringLiteral("Довідник"));
  BitBtn1->setFixedSize(22, 18);
  BitBtn1->setFocusPolicy(Qt::NoFocus);
  BitBtn1->hide();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addLayout(top);
  layout->addWidget(StringGrid1, 1);

  enterChain_ = {ComboBox5,       ComboBox1,       Edit4,     Edit12, ComboBox2,
                 DateTimePicker1, DateTimePicker2, ComboBox3, Edit1,  CheckBox1};
  for (QWidget* w : enterChain_) {
    w->installEventFilter(this);
    if (auto* c = qobject_cast<QComboBox*>(w)) c->lineEdit()->installEventFilter(this);
  }

  connect(SpeedButton2, &QToolButton::clicked, this, &TForm3::SaveClicked);
  connect(SpeedButton5, &QToolButton::clicked, this, &TForm3::RemoveLine);
  connect(SpeedButton4, &QToolButton::clicked, this, &TForm3::StartCalculator);
  connect(SpeedButton9, &QToolButton::clicked, this, &TForm3::ComputeDebt);
  connect(SpeedButton10, &QToolButton::clicked, this, &TForm3::ReloadClients);
  connect(BitBtn1, &QToolButton::clicked, this, &TForm3::OpenLookup);
  connect(CheckBox1, &QCheckBox::toggled, this,
          [this](bool on) { on ? ComputeDiscount() : ComputeUndiscounted(); });
  connect(ComboBox2, &QComboBox::activated, this, &TForm3::ComputeTotals);
  connect(ComboBox5, &QComboBox::activated, this, &TForm3::ClientChosen);
  connect(StringGrid1, &QTableWidget::currentCellChanged, this, &TForm3::PlaceLookupButton);
  connect(StringGrid1->horizontalScrollBar(), &QScrollBar::valueChanged, this,
          &TForm3::PlaceLookupButton);
  connect(StringGrid1->verticalScrollBar(), &QScrollBar::valueChanged, this,
          &TForm3::PlaceLookupButton);
  connect(StringGrid1->horizontalHeader(), &QHeaderView::sectionResized, this,
          &TForm3::PlaceLookupButton);

  setMinimumSize(1222, 300);
  resize(1206, 559);
}

// ---- opening ---------------------------------------------------------------

void TForm3::Reset(int mode) {
  mode_ = mode;
  opened_.reset();
  saved_ = false;
  Edit1->setText(QStringLiteral("0"));
  BitBtn1->hide();
  CloseGridEditor();
  ComboBox5->clear();
  ComboBox5->setEditText(QString());

  QStringList currencies;
  DbQuery& q = Db().IBQuery1;
  q.Select(QStringLiteral("select VAL from VALUTA"));
  for (; !q.Eof(); q.Next()) currencies << q.FieldText(0);
  q.Close();
  ComboBox2->clear();
  ComboBox2->addItems(currencies);
  ComboBox2->setEditText(currencies.isEmpty() ? QStringLiteral("Грн.") : currencies.first());

  Edit2->setText(mode == 1 ? NextOrderNumber() : QString());
  ComboBox5->setFocus();
  QStringList captions;
  for (const char* c : kCaptions) captions << QString::fromUtf8(c);
  StringGrid1->setHorizontalHeaderLabels(captions);

  ComboBox1->setCurrentIndex(0);
  ComboBox3->setCurrentIndex(0);
  Edit1->setText(QStringLiteral("0"));
  Edit4->setText(QStringLiteral("0"));
  Edit12->setText(QStringLiteral("0"));
  {
    const QSignalBlocker block(CheckBox1);
    CheckBox1->setChecked(false);
  }
  DateTimePicker1->setDate(Today());
  DateTimePicker2->setDate(Today());

  StringGrid1->clearContents();
  StringGrid1->setRowCount(kLineRows);
  StringGrid1->setCurrentCell(0, 0);
  StringGrid1->scrollToTop();
  BitBtn1->hide();

  ComputeTotals();
  setWindowTitle(mode == 1 ? QStringLiteral("Нове замовлення")
                           : QStringLiteral("Змінити замовлення"));

  SpeedButton4->setEnabled(CalculatorAvailable());
}

void TForm3::PrepareNew() {
  Reset(1);
}

void TForm3::PrepareExisting(const OrderIdentity& identity) {
  Reset(2);
  opened_ = identity;
  ShowOrder(LoadOrder(identity));
}

void TForm3::OpenNewOrder() {
  PrepareNew();
  CenterOver(this, parentWidget());
  exec();
}

void TForm3::OpenOrder(const OrderIdentity& identity) {
  PrepareExisting(identity);
  CenterOver(this, parentWidget());
  exec();
}

void TForm3::ShowOrder(const OrderData& order) {
  if (!order.rows.isEmpty()) {
    const OrderHeader& h = order.header;
    ComboBox5->setEditText(h.client);
    ComboBox1->setEditText(h.paymentState);
    Edit12->setText(h.prepayment);
    Edit4->setText(h.debt);
    ComboBox2->setEditText(h.currency);
    DateTimePicker1->setDate(h.orderDate);
    DateTimePicker2->setDate(h.issueDate);
    ComboBox3->setEditText(h.orderState);
    Edit1->setText(h.discount);
    Edit2->setText(h.number);
  }
  StringGrid1->setUpdatesEnabled(false);
  const int n = std::min<int>(order.rows.size(), kLineRows);
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < kOrderColumns && c < order.rows.at(r).size(); ++c)
      SetCellText(r, c, order.rows.at(r).at(c));
  StringGrid1->setUpdatesEnabled(true);
  ComputeTotals();
}

// ---- grid cells ------------------------------------------------------------

QString TForm3::CellText(int row, int column) const {
  const QTableWidgetItem* item = StringGrid1->item(row, column);
  return item ? item->text() : QString();
}

void TForm3::SetCellText(int row, int column, const QString& text) {
  if (QTableWidgetItem* item = StringGrid1->item(row, column)) {
    if (item->text() != text) item->setText(text);
  } else if (!text.isEmpty()) {
    StringGrid1->setItem(row, column, new QTableWidgetItem(text));
  }
}

QList<OrderRow> TForm3::ReadLines() const {
  QList<OrderRow> rows;
  for (int r = 0; r < StringGrid1->rowCount(); ++r) {
    OrderRow row;
    row.reserve(kOrderColumns);
    for (int c = 0; c < kOrderColumns; ++c) row << CellText(r, c);
    if (row.at(kColCode).isEmpty() && row.at(kColName).isEmpty()) break;
    rows << row;
  }
  return rows;
}

OrderData TForm3::ReadOrder() const {
  OrderData o;
  OrderHeader& h = o.header;
  h.client = ComboBox5->currentText();
  h.paymentState = ComboBox1->currentText();
  h.prepayment = Edit12->text();
  h.debt = Edit4->text();
  h.currency = ComboBox2->currentText();
  h.orderDate = DateTimePicker1->date();
  h.issueDate = DateTimePicker2->date();
  h.orderState = ComboBox3->currentText();
  h.discount = Edit1->text();
  h.number = Edit2->text();
  o.rows = ReadLines();
  return o;
}

int TForm3::CurrentColumn() const {
  return StringGrid1->currentColumn();
}

void TForm3::WriteCurrentCell(const QString& text) {
  const int row = StringGrid1->currentRow();
  const int column = StringGrid1->currentColumn();
  if (row >= 0 && column >= 0) SetCellText(row, column, text);
}

void TForm3::FocusGrid() {
  StringGrid1->setFocus();
}

void TForm3::CloseGridEditor() {
  if (openEditor_) {
    QWidget* editor = openEditor_;
    emit delegate_->commitData(editor);
    emit delegate_->closeEditor(editor, QAbstractItemDelegate::NoHint);
    openEditor_ = nullptr;
  }
}

// ---- computations ----------------------------------------------------------

void TForm3::ComputeLineOf(int row) {
  if (row < 0 || CellText(row, kColCode).isEmpty() || CellText(row, kColName).isEmpty()) return;
  const LineSums s = ComputeLine(CellText(row, kColCount), CellText(row, kColPurchasePrice),
                                 CellText(row, kColSalePrice));
  SetCellText(row, kColPurchaseSum, s.purchaseSum);
  SetCellText(row, kColSaleSum, s.saleSum);
  SetCellText(row, kColProfit, s.profit);
}

void TForm3::ComputeTotals() {
  const OrderTotals t = ::ComputeTotals(ReadLines());
  const QString currency = ComboBox2->currentText();
  Label4->setText(PurchaseTotalText(t.purchase, currency));
  Label7->setText(SaleTotalText(t.sale, currency));
  Label8->setText(ProfitTotalText(t.profit, currency));
}

void TForm3::ComputeDiscount() {
  if (!CheckBox1->isChecked()) return;
  Edit1->setText(EffectiveDiscount(Edit1->text()));
  const int n = CountedLines(ReadLines());
  for (int r = 0; r < n; ++r) {
    const LineSums s = ComputeDiscountedLine(CellText(r, kColCount), CellText(r, kColSalePrice),
                                             CellText(r, kColPurchaseSum), Edit1->text());
    SetCellText(r, kColSaleSum, s.saleSum);
    SetCellText(r, kColProfit, s.profit);
  }
  ComputeTotals();
}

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
  Edit4->setText(DebtText(::ComputeTotals(ReadLines()).sale, Edit12->text()));
}

void TForm3::GridKeyUp() {
  ComputeLineOf(StringGrid1->currentRow());
  ComputeTotals();
  if (CheckBox1->isChecked()) ComputeDiscount();
  ComputeDebt();
}

void TForm3::DiscountKeyUp() {
  CheckBox1->setChecked(!Edit1->text().isEmpty());
  if (CheckBox1->isChecked()) ComputeDiscount();
}

// ---- keys ------------------------------------------------------------------

bool TForm3::GridEnter() {
  const int row = StringGrid1->currentRow();
  const int column = StringGrid1->currentColumn();
  CloseGridEditor();
  if (column < kColNote) {
    StringGrid1->setCurrentCell(row, column + 1);
  } else if (row + 1 < StringGrid1->rowCount()) {
    StringGrid1->setCurrentCell(row + 1, 0);
  } else {
    ShowWarning(QStringLiteral("Заповнено останній рядок!"));
  }
  StringGrid1->setFocus();
  return true;
}

bool TForm3::GridEditorEvent(QWidget* editor, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (IsEnter(key)) return GridEnter();
    if (IsNumberColumn(StringGrid1->currentColumn()))
      if (auto* edit = qobject_cast<QLineEdit*>(editor)) return FilterNumberKey(edit, key, false);
  } else if (event->type() == QEvent::KeyRelease) {
    GridKeyUp();
  }
  return false;
}

bool TForm3::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
    return QDialog::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);

  if (watched == StringGrid1) {
    if (type == QEvent::KeyRelease) {
      // An open cell editor has computed on its own release, which bubbles up here.
      if (openEditor_) return false;
      if (!HasLookup(StringGrid1->currentColumn())) BitBtn1->hide();
      GridKeyUp();
      return false;
    }
    if (IsEnter(key)) return GridEnter();
    if (!openEditor_ && IsNumberColumn(StringGrid1->currentColumn())) {
      const QString text = key->text();
      if (text.size() == 1 && text.at(0).unicode() >= 0x20 &&
          FilterNumberChar(text.at(0), QString(), false).isNull())
        return true;
    }
    return false;
  }

  QWidget* w = qobject_cast<QWidget*>(watched);
  // A combo box's line edit stands for its combo box.
  if (auto* edit = qobject_cast<QLineEdit*>(w))
    if (auto* c = qobject_cast<QComboBox*>(edit->parentWidget()); c && c->lineEdit() == edit) w = c;
  const int at = enterChain_.indexOf(w);
  if (at < 0) return QDialog::eventFilter(watched, event);

  if (type == QEvent::KeyPress) {
    if (IsEnter(key)) {
      if (at + 1 < enterChain_.size()) {
        enterChain_.at(at + 1)->setFocus();
      } else {
        StringGrid1->setCurrentCell(0, 0);
        StringGrid1->setFocus();
      }
      return true;
    }
    if (w == Edit1 || w == Edit4 || w == Edit12) {
      auto* edit = static_cast<QLineEdit*>(w);
      if (edit->isReadOnly()) return false;
      return FilterNumberKey(edit, key, true);
    }
  } else if (w == Edit1 && !IsEnter(key) && key->key() != Qt::Key_Tab &&
             key->key() != Qt::Key_Backtab) {
    // The release of the Enter or Tab that moved the focus here was not typed
    // into the field: it must not switch the discount on.
    DiscountKeyUp();
  }
  return QDialog::eventFilter(watched, event);
}

// ---- commands --------------------------------------------------------------

void TForm3::ClientChosen() {
  DbQuery& q = Db().IBQuery1;
  try {
    q.Select(QStringLiteral("SELECT CLIENT,SKIDKA FROM CLIENTS where upper(CLIENT)=:Param_name1"),
             {UpperText(ComboBox5->currentText())});
    const QString discount = q.Eof() ? QString() : q.FieldText(QStringLiteral("SKIDKA"));
    q.Close();
    Edit1->setText(discount);
  } catch (const OrvelaError& e) {
    q.Close();
    ShowError(e.text(), QStringLiteral("Orvela"));
  }
}

void TForm3::ReloadClients() {
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  const QString typed = ComboBox5->currentText();
  QStringList clients{QStringLiteral("Клієнт")};
  DbQuery& q = Db().IBQuery1;
  try {
    q.Select(QStringLiteral("select CLIENT from CLIENTS order by CLIENT"));
    for (; !q.Eof(); q.Next()) clients << q.FieldText(0);
    q.Close();
    ComboBox5->clear();
    ComboBox5->addItems(clients);
    ComboBox5->setCurrentIndex(0);
    ComboBox5->setEditText(typed);
  } catch (const OrvelaError& e) {
    q.Close();
    ShowError(e.text(), QStringLiteral("Orvela"));
  }
  QGuiApplication::restoreOverrideCursor();
}

void TForm3::RemoveLine() {
  if (!AskQuestion(QStringLiteral("Видалити обраний товар?"))) return;
  CloseGridEditor();
  const int row = StringGrid1->currentRow();
  const int column = std::max(0, StringGrid1->currentColumn());
  if (row < 0) return;
  DeleteGridRow(StringGrid1, row);
  StringGrid1->setRowCount(kLineRows);
  StringGrid1->setCurrentCell(std::min(row, kLineRows - 1), column);
  ComputeTotals();
  if (CheckBox1->isChecked()) ComputeDiscount();
}

void TForm3::StartCalculator() {
  ::StartCalculator();
}

void TForm3::OpenLookup() {
  const int column = StringGrid1->currentColumn();
  if (!HasLookup(column)) return;
  TForm4* picker = LookupPicker();
  picker->SetCaller(kCallerOrderEditor, this);
  picker->ShowPicker();
}

TForm4* TForm3::LookupPicker() {
  if (!picker_) picker_ = new TForm4(this);
  return picker_;
}

void TForm3::PlaceLookupButton() {
  const int row = StringGrid1->currentRow();
  const int column = StringGrid1->currentColumn();
  if (row < 0 || !HasLookup(column)) {
    BitBtn1->hide();
    return;
  }
  const QRect cell = StringGrid1->visualRect(StringGrid1->model()->index(row, column));
  if (!cell.intersects(StringGrid1->viewport()->rect())) {
    BitBtn1->hide();
    return;
  }
  BitBtn1->move(cell.right() + 1 - 21, cell.top() + 1);
  BitBtn1->show();
  BitBtn1->raise();
}

void TForm3::SaveClicked() {
  BitBtn1->hide();
  CloseGridEditor();
  OrderData order = ReadOrder();
  const CheckOutcome check = CheckOrder(order);
  if (check.focusGrid) StringGrid1->setFocus();
  Edit4->setText(order.header.debt);
  Edit12->setText(order.header.prepayment);
  if (!check.debtInfo.isEmpty())
    ShowMessage(check.debtInfo, QStringLiteral("Інформація"), MsgIcon::Information);
  if (check.failure) {
    const CheckFailure& f = *check.failure;
    if (f.line > 0) StringGrid1->setCurrentCell(f.line - 1, f.column);
    ShowMessage(f.text, f.caption, f.icon);
    return;
  }
  if (!AskQuestion(QStringLiteral("Зберегти замовлення?"))) return;

  QString error;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  const bool stored = SaveOrder(order, mode_ == 2 ? opened_ : std::nullopt, &error);
  QGuiApplication::restoreOverrideCursor();
  if (!stored) {
    ShowError(error, QStringLiteral("Помилка"));
    return;
  }
  saved_ = true;
  close();
  ShowInformation(QStringLiteral("Замовлення збережено"));
}

// ---- closing ---------------------------------------------------------------

void TForm3::reject() {
  close();
}

void TForm3::closeEvent(QCloseEvent* event) {
  BitBtn1->hide();
  if (journal_) journal_->ReloadAfterOrderEdit();
  if (saved_ || ShowMessage(QStringLiteral("Не зберігати замовлення?"), QStringLiteral("Увага!"),
                            MsgIcon::Warning, MsgYes | MsgNo, MsgNo) == MsgYes) {
    setResult(saved_ ? QDialog::Accepted : QDialog::Rejected);
    event->accept();
  } else {
    event->ignore();
  }
}
