// TForm28, "Статистика": sales per goods, per supplier and per client of one
// currency, over all time or a period, as sortable lists with a top-20 chart.
#pragma once

#include <QDialog>
#include <QList>
#include <functional>

#include "statistics/SalesStats.h"

class QChartView;
class QComboBox;
class QDateEdit;
class QLabel;
class QProgressBar;
class QTabWidget;
class QToolButton;
class QTreeWidget;

class OffThreadWork;

class TForm28 : public QDialog {
  Q_OBJECT
 public:
  // Reads a view's lines; the window runs it off its own thread.
  using Loader = std::function<QList<statistics::SalesRow>(
      statistics::SalesView, const QString& currency, const statistics::SalesPeriod&)>;

  explicit TForm28(QWidget* parent = nullptr, Loader loader = statistics::LoadSales);
  ~TForm28() override;

  // Shown modally over its parent; returns when it has closed.
  void OpenSalesStatistics();

  // Loads the view of a tab (0 goods, 1 suppliers, 2 clients) for its
  // currency and the period.
  void LoadView(int tab);
  // Sorts the lines the tab's list holds now by its sort box's entry.
  void SortView(int tab);
  // Writes the current tab's view to a spreadsheet and opens it.
  void ExportView();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  struct Tab {
    statistics::SalesView view;
    QComboBox* sort = nullptr;
    QComboBox* currency = nullptr;
    QTreeWidget* list = nullptr;
    QChartView* chart = nullptr;
    QList<statistics::SalesRow> rows;
    statistics::SalesPeriod loadedPeriod;
    bool loaded = false;
  };

  void BuildPeriodRow();
  QWidget* BuildTab(int index, const char* sortName, const char* currencyName, const char* listName,
                    const char* buttonName);
  void TabChanged(int index);
  void PeriodChanged();
  statistics::SalesPeriod ChosenPeriod() const;  // throws when the range is turned round
  void FillList(Tab& tab);
  void FillChart(Tab& tab);
  void ShowWorking(bool working);
  void SetNote(const QString& text);

  Loader loader_;
  OffThreadWork* load_ = nullptr;
  QComboBox* period_ = nullptr;
  QDateEdit* from_ = nullptr;
  QDateEdit* to_ = nullptr;
  QToolButton* exportButton_ = nullptr;
  QTabWidget* pages_ = nullptr;
  QList<Tab> tabs_;
  QLabel* note_ = nullptr;
  QProgressBar* busy_ = nullptr;
};
