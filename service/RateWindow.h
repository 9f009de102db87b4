// TForm10, "Курс валют": the exchange-rate page of the working folder
// (kurs.html, kurs2.html or kurs3.html) and the calculator button.
#pragma once

#include <QDialog>

class QRadioButton;
class QTextBrowser;
class QToolButton;

class TForm10 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm10(QWidget* parent = nullptr);

  // Shows the window modally over its parent, on the chosen country's page.
  void ShowRates();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ShowPage(const QString& fileName);

  QTextBrowser* browser_ = nullptr;
  QToolButton* calculatorButton_ = nullptr;
  QRadioButton* ukraine_ = nullptr;
  QRadioButton* russia_ = nullptr;
  QRadioButton* belarus_ = nullptr;
};
