// TForm55, "Автомобілі клієнта ...": the cars of the order editor's client,
// one of which a double-click, or Enter, writes into the editor's car cell.
#pragma once

#include <QDialog>

#include "app/CarPickerLink.h"

class LookupCaller;
class QTreeWidget;

class TForm55 : public QDialog, public CarPicker {
  Q_OBJECT
 public:
  explicit TForm55(QWidget* parent = nullptr);

  // CarPicker: shown modally over the caller's window.
  bool PickCar(const QString& client, LookupCaller& caller) override;

  // Fills the list with the client's cars without showing the window.
  void Prepare(const QString& client, LookupCaller* caller);
  // The double-click or Enter: the selected car into the caller's cell, then closes.
  void ChooseSelected();
  bool Chosen() const { return chosen_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QTreeWidget* list_ = nullptr;
  LookupCaller* caller_ = nullptr;
  bool chosen_ = false;
};
