// TForm34, "Календарь": a month calendar that opens on today.
#pragma once

#include <QDialog>

class QCalendarWidget;

class TForm34 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm34(QWidget* parent = nullptr);
  void ShowCalendar();  // modally over its parent

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QCalendarWidget* calendar_ = nullptr;
};
