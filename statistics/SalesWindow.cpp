/*
 * A modal dialog with a period row and three tabs, one per SalesView. Each Tab in tabs_ holds its
 * own sort and currency boxes, list, chart and loaded rows. Each showing resets every tab, loads
 * the currency list once for all of them and loads the first tab. After that, a currency choice, a
 * period change or a tab switch reloads through LoadView, which runs loader_ under the
 * OffThreadWork in load_. Sorting, filling the list and chart, and export all work from the rows
 * kept in the Tab without asking the database again.
 */
#include "statistics/SalesWindow.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include "app/Errors.h"
#include "app/Formats.h"
#include "app/Seams.h"
#include "reports/SpreadsheetExport.h"
#include "statistics/SalesSheet.h"
#include "widgets/Controls.h"
#include "widgets/ErrorHandler.h"
#include "widgets/OffThreadWork.h"
#include "widgets/ReportList.h"
#include "widgets/WindowPlacement.h"

using statistics::SalesPeriod;
using statistics::SalesRow;
using statistics::SalesView;

namespace {

// Bars per chart, used both for the chart title and for TopBySale.
constexpr int kChartBars = 20;

}  // namespace

// Every load goes through the given loader_; nothing here reads the database for rows directly.
TForm28::TForm28(QWidget* parent, Loader loader) : QDialog(parent), loader_(std::move(loader)) {
  setObjectName(QStringLiteral("TForm28"));
  setWindowTitle(QStringLiteral("Статистика"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowMaximizeButtonHint);
  // Fits a screen of 1280 by 800 with every column of every tab in view.
  resize(1200, 640);
  // The callback shows the busy bar and the working note while a read runs, and hides the bar
  // after it.
  load_ = NewDatabaseRead(this, [this](bool working) { ShowWorking(working); });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  BuildPeriodRow();
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("Період:"), this));
  top->addWidget(period_);
  top->addWidget(from_);
  top->addWidget(new QLabel(QStringLiteral("—"), this));
  top->addWidget(to_);
  top->addStretch(1);
  top->addWidget(exportButton_);
  layout->addLayout(top);

  pages_ = Named(new QTabWidget(this), "PageControl1");
  // Object names per tab, in the order sort box, currency box, list, calculator button, as
  // BuildTab takes them.
  const char* names[3][4] = {{"ComboBox2", "ComboBox1", "ListView1", "SpeedButton1"},
                             {"ComboBox3", "ComboBox4", "ListView2", "SpeedButton2"},
                             {"ComboBox6", "ComboBox5", "ListView3", "SpeedButton3"}};
  // The Tab is appended before BuildTab, which fills it through tabs_[index]; the index doubles as
  // the SalesView value.
  for (int i = 0; i < statistics::kSalesViewCount; ++i) {
    Tab tab;
    tab.view = SalesView(i);
    tabs_.append(tab);
    QWidget* page = BuildTab(i, names[i][0], names[i][1], names[i][2], names[i][3]);
    page->setObjectName(QStringLiteral("TabSheet%1").arg(i + 1));
    pages_->addTab(page, statistics::ViewTitle(SalesView(i)));
  }
  connect(pages_, &QTabWidget::currentChanged, this,
          [this](int index) { RunGuarded([this, index] { TabChanged(index); }); });
  layout->addWidget(pages_, 1);

  auto* bottom = new QHBoxLayout;
  note_ = Named(new QLabel(this), "NoteLabel");
  busy_ = Named(new QProgressBar(this), "BusyBar");
  // A range of 0 to 0 makes the bar run without a known end.
  busy_->setRange(0, 0);  // working, length unknown
  busy_->setMaximumWidth(200);
  busy_->hide();
  bottom->addWidget(note_, 1);
  bottom->addWidget(busy_);
  layout->addLayout(bottom);
}

TForm28::~TForm28() = default;

void TForm28::BuildPeriodRow() {
  period_ = Named(new QComboBox(this), "PeriodBox");
  period_->addItems({QStringLiteral("За весь час"), QStringLiteral("За період")});
  // activated fires only on a user's choice, so the setCurrentIndex(0) in showEvent does not start
  // a load.
  connect(period_, &QComboBox::activated, this,
          [this] { RunGuarded([this] { PeriodChanged(); }); });
  for (QDateEdit** edit : {&from_, &to_}) {
    *edit = new QDateEdit(this);
    (*edit)->setCalendarPopup(true);
    (*edit)->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    (*edit)->setEnabled(false);
    // A date typed and left, or picked from the calendar, reloads at once.
    connect(*edit, &QDateEdit::editingFinished, this,
            [this] { RunGuarded([this] { PeriodChanged(); }); });
  }
  from_->setObjectName(QStringLiteral("DateFrom"));
  to_->setObjectName(QStringLiteral("DateTo"));

  // The button exports whichever tab is current.
  exportButton_ = MakeToolButton(this, "ExportButton", QStringLiteral("Експорт в Excel"),
                                 QStyle::SP_CustomBase, Qt::ToolButtonTextOnly);
  connect(exportButton_, &QToolButton::clicked, this,
          [this] { RunGuarded([this] { ExportView(); }); });
}

QWidget* TForm28::BuildTab(int index, const char* sortName, const char* currencyName,
                           const char* listName, const char* buttonName) {
  Tab& tab = tabs_[index];
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("Сортування:"), page));
  tab.sort = Named(new QComboBox(page), sortName);
  for (const statistics::SortEntry& e : statistics::SortEntriesOf(tab.view))
    tab.sort->addItem(e.text);
  tab.sort->setMinimumWidth(150);
  row->addWidget(tab.sort);
  row->addSpacing(12);
  row->addWidget(new QLabel(QStringLiteral("Валюта:"), page));
  tab.currency = Named(new QComboBox(page), currencyName);
  tab.currency->setMinimumWidth(90);
  row->addWidget(tab.currency);
  auto* calculator = StartsCalculator(MakeToolButton(
      page, buttonName, QStringLiteral("Калькулятор"), QStyle::SP_CustomBase, Qt::ToolButtonTextOnly));
  row->addWidget(calculator);
  row->addStretch(1);
  layout->addLayout(row);

  // Choosing a currency reloads that tab, while choosing a sort only reorders its rows in memory.
  connect(tab.currency, &QComboBox::activated, this,
          [this, index] { RunGuarded([this, index] { LoadView(index); }); });
  connect(tab.sort, &QComboBox::activated, this,
          [this, index] { RunGuarded([this, index] { SortView(index); }); });

  auto* split = new QSplitter(Qt::Horizontal, page);
  tab.list = Named(new QTreeWidget(split), listName);
  const QList<statistics::SalesColumn> columns = statistics::ColumnsOf(tab.view);
  tab.list->setColumnCount(int(columns.size()));
  QStringList titles;
  for (const auto& c : columns) titles << c.title;
  tab.list->setHeaderLabels(titles);
  for (int c = 0; c < columns.size(); ++c) {
    tab.list->setColumnWidth(c, columns[c].width);
    // Only the headers of the number columns are centred; FillList centres their cells.
    if (columns[c].number) tab.list->headerItem()->setTextAlignment(c, Qt::AlignCenter);
  }
  GiveReportLook(tab.list);
  // The figures come first: the list keeps the width of all its columns,
  // the chart takes what is left.
  tab.list->setMinimumWidth(WidthShowingColumns(tab.list));

  tab.chart = new QChartView(split);
  tab.chart->setObjectName(QStringLiteral("Chart%1").arg(index + 1));
  tab.chart->setRenderHint(QPainter::Antialiasing);
  tab.chart->setMinimumWidth(280);
  split->addWidget(tab.list);
  split->addWidget(tab.chart);
  split->setChildrenCollapsible(false);
  // Extra width goes to the chart alone, and neither pane can be collapsed.
  split->setStretchFactor(0, 0);
  split->setStretchFactor(1, 1);
  layout->addWidget(split, 1);
  return page;
}

// The dialog is centred over its parent, then shown modally; showEvent does the loading.
void TForm28::OpenSalesStatistics() {
  CenterOver(this, parentWidget());
  exec();
}

void TForm28::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The tab switch is made under a signal blocker so that TabChanged does not load before the
  // currency boxes are filled. The currencies are read once and given to all three tabs, then only
  // the goods tab is loaded.
  RunGuarded([this] {
    // Every showing starts over: all time, first entries, the goods tab.
    const QDate today = Today();
    period_->setCurrentIndex(0);
    from_->setDate(QDate(today.year(), 1, 1));
    to_->setDate(today);
    from_->setEnabled(false);
    to_->setEnabled(false);
    for (Tab& tab : tabs_) {
      tab.rows.clear();
      tab.loaded = false;
      FillList(tab);
      tab.currency->clear();
      tab.sort->setCurrentIndex(0);
    }
    SetNote(QString());
    {
      const QSignalBlocker block(pages_);
      pages_->setCurrentIndex(0);
    }
    const QStringList currencies = statistics::LoadCurrencies();
    for (Tab& tab : tabs_) {
      tab.currency->addItems(currencies);
      // With no currencies, the index is -1 and currentText is empty, so the load asks for the
      // lines without a currency.
      tab.currency->setCurrentIndex(currencies.isEmpty() ? -1 : 0);
    }
    LoadView(0);
  });
}

// currentChanged can pass -1, which is ignored. The goods tab reuses its rows only when loaded for
// the same period; the other tabs reload on every switch.
void TForm28::TabChanged(int index) {
  if (index < 0 || index >= tabs_.size()) return;
  // The first tab keeps what it showed, unless the period has changed since.
  if (index == 0 && tabs_[0].loaded && tabs_[0].loadedPeriod == ChosenPeriod()) return;
  LoadView(index);
}

// Opening the dialog changes the period box too, but loading waits until it is visible; showEvent
// loads then.
void TForm28::PeriodChanged() {
  const bool range = period_->currentIndex() == 1;
  from_->setEnabled(range);
  to_->setEnabled(range);
  if (!isVisible()) return;
  LoadView(pages_->currentIndex());
}

// Index 0 gives default null dates, which AllTime treats as all time. Equal dates are allowed and
// cover one day; a start after the end throws, and RunGuarded reports it.
SalesPeriod TForm28::ChosenPeriod() const {
  if (period_->currentIndex() != 1) return {};
  if (from_->date() > to_->date())
    throw OrvelaError(QStringLiteral("Початок періоду (%1) пізніше за його кінець (%2)")
                          .arg(FormatDate(from_->date()), FormatDate(to_->date())));
  return {from_->date(), to_->date()};
}

// A request that comes while a load runs is dropped, not queued. The currency and period are read
// before the work starts, and rows is written by the lambda through its reference.
void TForm28::LoadView(int index) {
  if (load_->Running()) return;
  Tab& tab = tabs_[index];
  const SalesPeriod period = ChosenPeriod();
  const QString currency = tab.currency->currentText();
  QList<SalesRow> rows;
  OffThreadWork::Result result;
  try {
    result = load_->Run([&] { rows = loader_(tab.view, currency, period); });
  } catch (...) {
    // Never half a list: a failed load leaves it empty, and the error is shown.
    tab.rows.clear();
    tab.loaded = false;
    FillList(tab);
    SetNote(QStringLiteral("Не вдалося завантажити статистику"));
    throw;
  }
  // A cancelled load, like a failed one, leaves the tab empty and unloaded, so the next tab switch
  // loads it again.
  if (result == OffThreadWork::Cancelled) {
    tab.rows.clear();
    tab.loaded = false;
    FillList(tab);
    SetNote(QStringLiteral("Завантаження скасовано"));
    return;
  }
  // loadedPeriod records the period the rows belong to, used by TabChanged and ExportView.
  tab.rows = std::move(rows);
  tab.loadedPeriod = period;
  tab.loaded = true;
  FillList(tab);
  SetNote(QStringLiteral("Рядків: %1").arg(tab.rows.size()));
}

// Re-sorts the kept rows without reloading; an index outside the view's entries does nothing.
void TForm28::SortView(int index) {
  Tab& tab = tabs_[index];
  const QList<statistics::SortEntry> entries = statistics::SortEntriesOf(tab.view);
  const int chosen = tab.sort->currentIndex();
  if (chosen < 0 || chosen >= entries.size()) return;
  statistics::SortRows(tab.rows, entries[chosen]);
  FillList(tab);
}

// Rebuilds the list from the Tab's rows in their current order, then the chart from the same rows.
void TForm28::FillList(Tab& tab) {
  const QList<statistics::SalesColumn> columns = statistics::ColumnsOf(tab.view);
  // One batch: the list repaints once, not once per line.
  tab.list->setUpdatesEnabled(false);
  tab.list->clear();
  QList<QTreeWidgetItem*> items;
  items.reserve(tab.rows.size());
  for (const SalesRow& row : tab.rows) {
    auto* item = new QTreeWidgetItem(row.cells);
    for (int c = 0; c < columns.size(); ++c)
      if (columns[c].number) item->setTextAlignment(c, Qt::AlignCenter);
    items.append(item);
  }
  tab.list->addTopLevelItems(items);
  tab.list->setUpdatesEnabled(true);
  FillChart(tab);
}

void TForm28::FillChart(Tab& tab) {
  // A fresh chart each time: axes taken off a chart can stay drawn.
  auto* chart = new QChart;
  chart->legend()->hide();
  chart->setTitle(QStringLiteral("Найбільші продажі (топ %1)").arg(kChartBars));
  chart->setMargins(QMargins(2, 2, 2, 2));
  // setChart releases the old chart without deleting it, so it is deleted here once the view holds
  // the new one.
  QChart* old = tab.chart->chart();
  tab.chart->setChart(chart);
  delete old;
  const QList<statistics::ChartBar> bars = statistics::TopBySale(tab.rows, tab.view, kChartBars);
  // With no rows, the view shows an empty chart with only its title.
  if (bars.isEmpty()) return;
  // Horizontal bars stack upwards: the largest goes last, so that it stands on top.
  auto* set = new QBarSet(QStringLiteral("Прод.сума"));
  QStringList labels;
  // low and high start at 0, so the value axis always includes 0 and negative sums stretch it
  // leftward.
  double low = 0, high = 0;
  for (auto it = bars.crbegin(); it != bars.crend(); ++it) {
    *set << it->value;
    QString label = it->label;
    // A 40-character label becomes its first 31 characters plus an ellipsis, 32 in all.
    if (label.size() > 32) label = label.left(31) + QChar(0x2026);
    // The axis needs labels that differ; a repeated name gets a mark.
    while (labels.contains(label)) label += QChar(0x00A0);
    labels << label;
    low = std::min(low, it->value);
    high = std::max(high, it->value);
  }
  auto* series = new QHorizontalBarSeries;
  series->append(set);
  chart->addSeries(series);
  QFont small = tab.chart->font();
  small.setPointSize(7);
  auto* names = new QBarCategoryAxis;
  names->setLabelsFont(small);
  names->append(labels);
  chart->addAxis(names, Qt::AlignLeft);
  series->attachAxis(names);
  auto* values = new QValueAxis;
  // When every value is 0, the range becomes 0 to 1, so the axis never has zero width.
  values->setRange(low, high > low ? high : low + 1);
  values->setLabelFormat(QStringLiteral("%.0f"));
  values->setLabelsFont(small);
  values->setTickCount(3);
  chart->addAxis(values, Qt::AlignBottom);
  series->attachAxis(values);
}

void TForm28::ShowWorking(bool working) {
  busy_->setVisible(working);
  // When working ends, the note is left for LoadView to replace with the count or the failure.
  if (working) SetNote(QStringLiteral("Завантаження... (Esc — скасувати)"));
}

void TForm28::SetNote(const QString& text) {
  note_->setText(text);
}

// An unloaded tab is exported as all time, with whatever rows it holds.
void TForm28::ExportView() {
  const int index = pages_->currentIndex();
  const Tab& tab = tabs_[index];
  sheet::ShowSheet(statistics::SalesSheet(tab.view, tab.currency->currentText(),
                                          tab.loaded ? tab.loadedPeriod : SalesPeriod{}, tab.rows),
                   this);
}
