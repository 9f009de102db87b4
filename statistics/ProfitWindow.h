// TForm15, "Статистика по прибутку": one month's purchase, sale and profit,
// one line per currency, of every order or of the paid ones.
#pragma once

#include <QDialog>

#include "app/StatisticsLinks.h"

class QComboBox;
class QLineEdit;
class QToolButton;
class QTreeWidget;

class TForm15 : public QDialog, public ProfitStatisticsLauncher {
  Q_OBJECT
 public:
  explicit TForm15(QWidget* parent = nullptr);

  // ProfitStatisticsLauncher: shown modally over its parent.
  void OpenProfitStatistics() override;

  // Refills the list for the chosen month, year and filter.
  void Refresh();

  static constexpr int kFirstSpinYear = 2010;
  static constexpr int kLastSpinYear = 2099;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildPeriodBoxes();
  void BuildList();
  void Guarded(void (TForm15::*action)());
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
};
