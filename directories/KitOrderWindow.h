// TForm52, "Замовлення комплекта": the parts of a car's kit ticked and
// written into the order editor's lines.
#pragma once

#include <QDialog>

#include "app/KitOrderLink.h"

class KitChooser;
class QPushButton;
class QToolButton;

class TForm52 : public QDialog, public KitOrdering {
  Q_OBJECT
 public:
  explicit TForm52(QWidget* parent = nullptr);

  // KitOrdering: reset, fill and show modally over the order editor.
  void OpenKitOrdering(OrderLineGrid* grid) override;

  // Resets and fills the window for the grid without showing it.
  void Prepare(OrderLineGrid* grid);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SearchClicked();
  void ChooseClicked();

  KitChooser* chooser_ = nullptr;
  QToolButton* searchButton_ = nullptr;
  QPushButton* chooseButton_ = nullptr;
  OrderLineGrid* grid_ = nullptr;
};
