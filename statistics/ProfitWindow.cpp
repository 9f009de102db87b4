/*
 * Shows one month's purchase, sale and profit sums per currency, for every order or only the paid
 * ones, with a bar chart of the chosen currency's monthly sale and profit over the year. Refresh
 * reads the month's lines and the year's months in one cancellable off-thread database read. It
 * then fills the list and keeps the year figures in yearProfit_ and chartYear_. FillChart rebuilds
 * the chart from those whenever the list's current line changes. Each showing resets the period to
 * today's month and all orders. The export builds its sheet from the texts the list shows.
 */
#include "statistics/ProfitWindow.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLegend>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QValueAxis>

#include "app/Errors.h"
#include "app/Formats.h"
#include "app/Seams.h"
#include "reports/SpreadsheetExport.h"
#include "statistics/ProfitSheet.h"
#include "statistics/ProfitStats.h"
#include "widgets/Controls.h"
#include "widgets/ErrorHandler.h"
#include "widgets/OffThreadWork.h"
#include "widgets/ReportList.h"
#include "widgets/WindowPlacement.h"

namespace {

// The list's column order; kColumnCount sizes both the width table and the column count.
enum Column { kPurchase, kSale, kProfit, kCurrency, kColumnCount };

// The year box takes digits and the comma (a year with a comma is refused
// when the list is read, and says so).
QChar YearChar(QChar typed, const QString&) {
  return (typed >= u'0' && typed <= u'9') || typed == u',' ? typed : QChar();
}

}  // namespace

TForm15::TForm15(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TForm15"));
  setWindowTitle(QStringLiteral("Статистика по прибутку"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(447, 530);
  BuildPeriodBoxes();
  BuildList();
  BuildChart();
  // The callback only sets the loading note when work starts; clearing the note and the other
  // notes are left to Refresh.
  load_ = NewDatabaseRead(this, [this](bool working) {
    if (working) note_->setText(QStringLiteral("Завантаження... (Esc — скасувати)"));
  });
}

void TForm15::BuildPeriodBoxes() {
  month_ = Named(new QComboBox(this), "ComboBox1");
  month_->addItems(statistics::MonthNames());
  month_->setMaxVisibleItems(12);
  month_->setGeometry(8, 8, 100, 24);
  // activated fires only on the user's choice, so the setCurrentIndex calls in showEvent do not
  // start extra loads before its own Refresh.
  connect(month_, &QComboBox::activated, this, [this] { Guarded(this, &TForm15::Refresh); });

  year_ = Named(new QLineEdit(this), "Edit1");
  year_->setGeometry(114, 8, 52, 24);
  FilterTypedChars(year_, YearChar);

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
  // The year steps on press rather than on click.
  connect(yearUp_, &QToolButton::pressed, this, [this] { RunGuarded([this] { StepYear(1); }); });
  connect(yearDown_, &QToolButton::pressed, this, [this] { RunGuarded([this] { StepYear(-1); }); });

  filter_ = Named(new QComboBox(this), "ComboBox2");
  filter_->addItems({QStringLiteral("Всі замовлення"), QStringLiteral("Оплачені")});
  filter_->setGeometry(191, 8, 136, 24);
  connect(filter_, &QComboBox::activated, this, [this] { Guarded(this, &TForm15::Refresh); });

  calculatorButton_ = StartsCalculator(MakeToolButton(this, "SpeedButton1",
                                                      QStringLiteral("Калькулятор"),
                                                      QStyle::SP_CustomBase, Qt::ToolButtonTextOnly));
  calculatorButton_->setGeometry(335, 6, 104, 28);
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
    // The sale and currency columns are centred in the header; Refresh gives the rows the same
    // alignment.
    const bool centred = c == kSale || c == kCurrency;
    list_->headerItem()->setTextAlignment(
        c, centred ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
  }
  GiveReportLook(list_);
}

void TForm15::BuildChart() {
  chart_ = new QChartView(this);
  chart_->setObjectName(QStringLiteral("Chart1"));
  chart_->setGeometry(8, 248, 431, 244);
  chart_->setRenderHint(QPainter::Antialiasing);
  // The chart follows the currency of the list's current line.
  connect(list_, &QTreeWidget::currentItemChanged, this, [this] { FillChart(); });

  note_ = Named(new QLabel(this), "NoteLabel");
  note_->setGeometry(8, 498, 320, 24);
  exportButton_ = MakeToolButton(this, "ExportButton", QStringLiteral("Експорт в Excel"),
                                 QStyle::SP_CustomBase, Qt::ToolButtonTextOnly);
  exportButton_->setGeometry(335, 496, 104, 28);
  connect(exportButton_, &QToolButton::clicked, this,
          [this] { Guarded(this, &TForm15::ExportList); });
}

void TForm15::FillChart() {
  // A fresh chart each time: axes taken off a chart can stay drawn.
  auto* chart = new QChart;
  chart->legend()->setAlignment(Qt::AlignBottom);
  chart->setMargins(QMargins(2, 2, 2, 2));
  // The view releases ownership of the previous chart, so the old one is deleted here, but only
  // once the view already holds the new one.
  QChart* old = chart_->chart();
  chart_->setChart(chart);
  delete old;
  const QTreeWidgetItem* current = list_->currentItem();
  // With no current line, for example an empty list, the chart is left blank.
  if (!current) return;
  const QString currency = current->text(kCurrency);
  const statistics::YearProfit* year = nullptr;
  // The match is on the currency text, with "" included, because the list and yearProfit_ both
  // carry the same text from the loads.
  for (const auto& y : yearProfit_)
    if (y.currency == currency) year = &y;
  if (!year) return;
  chart->setTitle(QStringLiteral("%1 рік, %2")
                      .arg(chartYear_)
                      .arg(currency.isEmpty() ? QStringLiteral("без валюти") : currency));
  auto* sale = new QBarSet(QStringLiteral("Прод.сума"));
  auto* profit = new QBarSet(QStringLiteral("Прибуток"));
  // Low and high start at 0, so the axis always includes zero; values from −50 to 300 give a range
  // of −50 to 300.
  double low = 0, high = 0;
  for (int m = 0; m < 12; ++m) {
    *sale << year->sale[m];
    *profit << year->profit[m];
    for (double v : {year->sale[m], year->profit[m]}) {
      low = std::min(low, v);
      high = std::max(high, v);
    }
  }
  auto* series = new QBarSeries;
  series->append(sale);
  series->append(profit);
  chart->addSeries(series);
  QFont small = chart_->font();
  small.setPointSize(7);
  auto* months = new QBarCategoryAxis;
  months->setLabelsFont(small);
  // Each category label is the first three letters of a month name.
  for (const QString& name : statistics::MonthNames()) months->append(name.left(3));
  chart->addAxis(months, Qt::AlignBottom);
  series->attachAxis(months);
  auto* values = new QValueAxis;
  // When every value is zero, high equals low, so the range becomes 0 to 1 rather than an empty
  // one.
  values->setRange(low, high > low ? high : low + 1);
  values->setLabelFormat(QStringLiteral("%.0f"));
  values->setLabelsFont(small);
  chart->addAxis(values, Qt::AlignLeft);
  series->attachAxis(values);
}

void TForm15::ExportList() {
  QList<statistics::ProfitLine> lines;
  for (int i = 0; i < list_->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = list_->topLevelItem(i);
    // The sheet takes the texts shown in the list, parsed back into numbers, rather than the
    // loaded values.
    lines.append({item->text(kCurrency), ParseSignedNumber(item->text(kPurchase)),
                  ParseSignedNumber(item->text(kSale)), ParseSignedNumber(item->text(kProfit))});
  }
  sheet::ShowSheet(
      statistics::ProfitSheet(month_->currentText(), year_->text(), filter_->currentText(), lines),
      this);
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
  // today.month() runs from 1 to 12, while the combo index starts at 0.
  month_->setCurrentIndex(today.month() - 1);
  filter_->setCurrentIndex(0);
  Guarded(this, &TForm15::Refresh);
}

int TForm15::TypedYear() const {
  bool ok = false;
  const int year = year_->text().toInt(&ok);
  // A non-number throws here, for example "2,024", which the year box lets through.
  if (!ok)
    throw OrvelaError(QStringLiteral("'%1' не є правильним цілим числом").arg(year_->text()));
  return year;
}

void TForm15::StepYear(int step) {
  // The spinner steps from the year in the box, within its bounds; a box
  // that holds no whole number is left for the refresh to report.
  bool ok = false;
  const int year = year_->text().toInt(&ok);
  // For example, 2024 with step 1 becomes 2025, clamped to the range kFirstSpinYear to
  // kLastSpinYear.
  if (ok) year_->setText(QString::number(qBound(kFirstSpinYear, year + step, kLastSpinYear)));
  // Refresh runs even after an invalid year, so that it can report the problem.
  Refresh();
}

void TForm15::Refresh() {
  // A request made while a load is running is dropped, not queued.
  if (load_->Running()) return;
  // The list and chart are cleared before the year is read, so an invalid year leaves them empty
  // instead of showing another period's figures.
  list_->clear();
  yearProfit_.clear();
  FillChart();
  note_->clear();
  const int year = TypedYear();
  const statistics::MonthSpan span = statistics::MonthOf(month_->currentIndex(), year);
  // MonthOf gives an invalid date for a year QDate rejects, such as 0.
  if (!span.first.isValid())
    throw OrvelaError(QStringLiteral("'%1' не є правильною датою").arg(year_->text()));
  const bool paidOnly = filter_->currentIndex() == 1;
  QList<statistics::ProfitLine> lines;
  QList<statistics::YearProfit> months;
  OffThreadWork::Result result;
  try {
    // Both reads happen in one run, so a cancel drops both and the list and the chart never come
    // from different reads.
    result = load_->Run([&] {
      lines = statistics::LoadProfit(span.first, span.last, paidOnly);
      months = statistics::LoadYearProfit(year, paidOnly);
    });
  } catch (...) {
    note_->setText(QStringLiteral("Не вдалося завантажити статистику"));
    throw;
  }
  if (result == OffThreadWork::Cancelled) {
    note_->setText(QStringLiteral("Завантаження скасовано"));
    return;
  }
  note_->clear();
  // The year data is stored before any line becomes current, so the FillChart triggered by
  // setCurrentItem already sees the new year.
  yearProfit_ = months;
  chartYear_ = year;
  QList<QTreeWidgetItem*> items;
  for (const statistics::ProfitLine& line : lines) {
    auto* item = new QTreeWidgetItem;
    item->setText(kPurchase, FormatNumber(line.purchase, 2));
    item->setText(kSale, FormatNumber(line.sale, 2));
    item->setText(kProfit, FormatNumber(line.profit, 2));
    item->setText(kCurrency, line.currency);
    item->setTextAlignment(kSale, Qt::AlignCenter);
    item->setTextAlignment(kCurrency, Qt::AlignCenter);
    items.append(item);
  }
  list_->addTopLevelItems(items);
  // The chart starts on the first line, which is not shown selected.
  if (!items.isEmpty()) list_->setCurrentItem(items.first(), 0, QItemSelectionModel::NoUpdate);
}
