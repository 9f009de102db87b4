// TForm15, "Статистика по прибутку": one month's purchase, sale and profit,
// one line per currency, of every order or of the paid ones.
#pragma once

#include <QDialog>
#include <QList>

#include "app/StatisticsLinks.h"
#include "statistics/ProfitStats.h"

class QChartView;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QTreeWidget;

class OffThreadWork;

class TForm15 : public QDialog, public ProfitStatisticsLauncher {
  Q_OBJECT
 public:
  explicit TForm15(QWidget* parent = nullptr);

  // ProfitStatisticsLauncher: shown modally over its parent.
  void OpenProfitStatistics() override;

  // Refills the list for the chosen month, year and filter, and the chart
  // with the twelve months of that year.
  void Refresh();
  // Writes the list to a spreadsheet and opens it.
  void ExportList();

  static constexpr int kFirstSpinYear = 2010;
  static constexpr int kLastSpinYear = 2099;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildPeriodBoxes();
  void BuildList();
  void BuildChart();
  void FillChart();  // the year of the list's current currency
  void StepYear(int step);
  int TypedYear() const;  // throws when the year box holds no whole number

  QComboBox* month_ = nullptr;
  QLineEdit* year_ = nullptr;
  QWidget* yearSpinner_ = nullptr;
  QToolButton* yearUp_ = nullptr;
  QToolButton* yearDown_ = nullptr;
  QComboBox* filter_ = nullptr;
  QToolButton* calculatorButton_ = nullptr;
  QTreeWidget* list_ = nullptr;
  QChartView* chart_ = nullptr;
  QLabel* note_ = nullptr;
  QToolButton* exportButton_ = nullptr;
  OffThreadWork* load_ = nullptr;
  QList<statistics::YearProfit> yearProfit_;
  int chartYear_ = 0;
};
