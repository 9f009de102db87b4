#include "statistics/ProfitWindow.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeWidget>

#include "app/BusyCursor.h"
#include "app/ErrorHandler.h"
#include "app/Errors.h"
#include "app/Formats.h"
#include "app/Seams.h"
#include "app/WindowPlacement.h"
#include "statistics/ProfitStats.h"

namespace {

template <typename W>
W* Named(W* widget, const char* objectName) {
  widget->setObjectName(QString::fromLatin1(objectName));
  return widget;
}

enum Column { kPurchase, kSale, kProfit, kCurrency, kColumnCount };

// The year box takes digits, the comma, Backspace and Enter; every other key
// that would type something is swallowed. Keys that only move the caret pass.
bool YearKeyAllowed(const QKeyEvent* key) {
  switch (key->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return true;
    default:
      break;
  }
  if (key->matches(QKeySequence::Paste)) return false;
  const QString text = key->text();
  if (text.isEmpty()) return true;
  if (text.size() != 1) return false;
  const QChar c = text[0];
  if (c.unicode() < 0x20) return false;  // control characters other than the above
  return (c >= u'0' && c <= u'9') || c == u',';
}

}  // namespace

TForm15::TForm15(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TForm15"));
  setWindowTitle(QStringLiteral("Статистика по прибутку"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(447, 250);
  BuildPeriodBoxes();
  BuildList();
}

void TForm15::Guarded(void (TForm15::*action)()) {
  RunGuarded([this, action] { (this->*action)(); });
}

void TForm15::BuildPeriodBoxes() {
  month_ = Named(new QComboBox(this), "ComboBox1");
  month_->addItems(statistics::MonthNames());
  month_->setMaxVisibleItems(12);
  month_->setGeometry(8, 8, 100, 24);
  connect(month_, &QComboBox::activated, this, [this] { Guarded(&TForm15::Refresh); });

  year_ = Named(new QLineEdit(this), "Edit1");
  year_->setGeometry(114, 8, 52, 24);
  year_->installEventFilter(this);

  // The spinner beside the year box: each press steps the year and refreshes.
  yearSpinner_ = Named(new QWidget(this), "UpDown1");
  yearSpinner_->setToolTip(QStringLiteral("Увеличить/уменьшить"));
  yearSpinner_->setGeometry(166, 8, 17, 24);
  yearUp_ = Named(new QToolButton(yearSpinner_), "UpDown1Up");
  yearUp_->setArrowType(Qt::UpArrow);
  yearUp_->setGeometry(0, 0, 17, 12);
  yearDown_ = Named(new QToolButton(yearSpinner_), "UpDown1Down");
  yearDown_->setArrowType(Qt::DownArrow);
  yearDown_->setGeometry(0, 12, 17, 12);
  for (QToolButton* b : {yearUp_, yearDown_}) b->setToolTip(yearSpinner_->toolTip());
  connect(yearUp_, &QToolButton::pressed, this, [this] { RunGuarded([this] { StepYear(1); }); });
  connect(yearDown_, &QToolButton::pressed, this, [this] { RunGuarded([this] { StepYear(-1); }); });

  filter_ = Named(new QComboBox(this), "ComboBox2");
  filter_->addItems({QStringLiteral("Всі замовлення"), QStringLiteral("Оплачені")});
  filter_->setGeometry(191, 8, 136, 24);
  connect(filter_, &QComboBox::activated, this, [this] { Guarded(&TForm15::Refresh); });

  calculatorButton_ = Named(new QToolButton(this), "SpeedButton1");
  calculatorButton_->setAutoRaise(true);
  calculatorButton_->setText(QStringLiteral("Калькулятор"));
  calculatorButton_->setToolTip(QStringLiteral("Калькулятор"));
  calculatorButton_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  calculatorButton_->setGeometry(335, 6, 104, 28);
  connect(calculatorButton_, &QToolButton::clicked, this, [] { RunGuarded(StartCalculator); });
}

void TForm15::BuildList() {
  list_ = Named(new QTreeWidget(this), "ListView1");
  list_->setGeometry(8, 40, 431, 202);
  list_->setColumnCount(kColumnCount);
  list_->setHeaderLabels({QStringLiteral("Зак.сума"), QStringLiteral("Прод.сума"),
                          QStringLiteral("Прибуток"), QStringLiteral("Валюта")});
  const int widths[kColumnCount] = {110, 115, 108, 90};
  for (int c = 0; c < kColumnCount; ++c) {
    list_->setColumnWidth(c, widths[c]);
    const bool centred = c == kSale || c == kCurrency;
    list_->headerItem()->setTextAlignment(
        c, centred ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
  }
  list_->header()->setStretchLastSection(false);
  list_->setRootIsDecorated(false);
  list_->setUniformRowHeights(true);
  list_->setItemsExpandable(false);
  list_->setSortingEnabled(false);
  list_->setAllColumnsShowFocus(true);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setStyleSheet(QStringLiteral(
      "QTreeView::item { border-right: 1px solid #d0d0d0; border-bottom: 1px solid #d0d0d0; }"));
}

void TForm15::OpenProfitStatistics() {
  CenterOver(this, parentWidget());
  exec();
}

void TForm15::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Every showing starts on today's month of every order.
  const QDate today = Today();
  year_->setText(QString::number(today.year()));
  month_->setCurrentIndex(today.month() - 1);
  filter_->setCurrentIndex(0);
  calculatorButton_->setEnabled(CalculatorAvailable());
  Guarded(&TForm15::Refresh);
}

bool TForm15::eventFilter(QObject* watched, QEvent* event) {
  if (watched == year_ && event->type() == QEvent::KeyPress &&
      !YearKeyAllowed(static_cast<QKeyEvent*>(event)))
    return true;
  if (watched == year_ && event->type() == QEvent::ShortcutOverride &&
      static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste))
    return true;
  return QDialog::eventFilter(watched, event);
}

int TForm15::TypedYear() const {
  bool ok = false;
  const int year = year_->text().toInt(&ok);
  if (!ok)
    throw OrvelaError(QStringLiteral("'%1' не є правильним цілим числом").arg(year_->text()));
  return year;
}

void TForm15::StepYear(int step) {
  // The spinner steps from the year in the box, within its bounds; a box
  // that holds no whole number is left for the refresh to report.
  bool ok = false;
  const int year = year_->text().toInt(&ok);
  if (ok) year_->setText(QString::number(qBound(kFirstSpinYear, year + step, kLastSpinYear)));
  Refresh();
}

void TForm15::Refresh() {
  list_->clear();
  const int year = TypedYear();
  const statistics::MonthSpan span = statistics::MonthOf(month_->currentIndex(), year);
  if (!span.first.isValid())
    throw OrvelaError(QStringLiteral("'%1' не є правильною датою").arg(year_->text()));
  BusyCursor busy;
  const auto lines = statistics::LoadProfit(span.first, span.last, filter_->currentIndex() == 1);
  for (const statistics::ProfitLine& line : lines) {
    auto* item = new QTreeWidgetItem(list_);
    item->setText(kPurchase, FormatNumber(line.purchase, 2));
    item->setText(kSale, FormatNumber(line.sale, 2));
    item->setText(kProfit, FormatNumber(line.profit, 2));
    item->setText(kCurrency, line.currency);
    item->setTextAlignment(kSale, Qt::AlignCenter);
    item->setTextAlignment(kCurrency, Qt::AlignCenter);
  }
}
