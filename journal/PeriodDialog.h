// The period dialog "За період": lists the orders of a chosen date range.
#pragma once

#include <QDialog>

class QComboBox;
class QDateEdit;
class QPushButton;

class TForm27 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm27(QWidget* parent = nullptr);

  // Both dates to today; the kind keeps its choice; "Перегляд" takes the focus.
  void Reset();

  QDate From() const;
  QDate To() const;
  // 0 "Всі замовлення", 1 "Оплачені", 2 "Борги".
  int Kind() const;

 signals:
  void viewRequested();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QDateEdit* from_;
  QDateEdit* to_;
  QComboBox* kind_;
  QPushButton* view_;
};
