// TForm35, "Про програму...": the program's name, its contact lines and a
// link to its home page.
#pragma once

#include <QDialog>

class QLabel;

class TForm35 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm35(QWidget* parent = nullptr);
  void ShowAbout();  // modally over its parent

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLabel* siteLine_ = nullptr;
};
