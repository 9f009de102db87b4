// The part the kits window and the kit ordering window share: the car, plate
// and VIN boxes and the parts list, how a kit is chosen by car and plate or
// found by VIN code, and which kit is on screen.
#pragma once

#include <QObject>
#include <functional>

#include "directories/KitStore.h"

class QComboBox;
class QLineEdit;
class QTreeWidget;
class QWidget;

class KitChooser : public QObject {
  Q_OBJECT
 public:
  // Builds the controls as children of `window`: ComboBox1, ComboBox2, Edit2
  // and ListView1 (with a check box on every row when `checkable`).
  // `vinMissingText` is the window's own word for an empty VIN box.
  KitChooser(QWidget* window, bool checkable, const QString& vinMissingText);

  QComboBox* CarBox() const { return car_; }
  QComboBox* PlateBox() const { return plate_; }
  QLineEdit* VinBox() const { return vin_; }
  QTreeWidget* List() const { return list_; }

  // The window's showing: the first car, its first plate, their kit.
  void Reset();
  // A car chosen (or typed and confirmed): its plates, the first one's kit.
  void CarChosen();
  // A plate chosen (or typed and confirmed): the kit of the car and plate.
  void PlateChosen();
  // "Пошук по VIN-коду"; false when nothing was found (the user was told).
  bool SearchByVin();

  // The kit on screen as it was read from the table.
  const kits::Kit& Shown() const { return shown_; }
  // Shows the rows stored now under `vin` (the kit just written, or the old
  // one after a failed write); the boxes keep their texts.
  void ShowStored(const QString& vin);
  // Shows again what the table holds of the kit on screen, read the way it
  // was chosen.
  void ReloadShown();

  // The list rows, in list order; the ticked ones.
  QList<kits::KitPart> Parts() const;
  QList<kits::KitPart> TickedParts() const;
  // The selected row, -1 when none.
  int SelectedRow() const;
  void SelectRow(int row);

  // Enter in the car box moves to the plate box, in the plate box to the VIN
  // box, in the VIN box runs the search; a car or plate typed differently
  // from the kit on screen is taken as chosen first. True when handled.
  bool HandleKey(QObject* watched, QEvent* event);

 private:
  void ShowKit(const kits::Kit& kit);
  void ShowByCarAndPlate(const kits::Kit& kit);
  void LimitLengths();

  QComboBox* car_ = nullptr;
  QComboBox* plate_ = nullptr;
  QLineEdit* vin_ = nullptr;
  QTreeWidget* list_ = nullptr;
  bool checkable_ = false;
  QString vinMissingText_;
  kits::Kit shown_;
  QString shownCar_;  // the car and plate texts the kit on screen was chosen by
  QString shownPlate_;
  std::function<kits::Kit()> reload_;  // reads the kit on screen again
};
