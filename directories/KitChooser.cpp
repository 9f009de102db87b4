/*
 * Drives the car, plate and VIN boxes and the parts list of a kit. Reset shows the first car's
 * first plate. CarChosen refills the plates and falls through to PlateChosen, while SearchByVin
 * looks the kit up by VIN instead. Each way of showing a kit stores in reload_ a closure that
 * reads it again the same way. ShowKit records the kit and the box texts it was shown for, and
 * HandleKey later compares against those texts. HandleKey is called from the window's event
 * filter, which the constructor installs on the boxes.
 */
#include "directories/KitChooser.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeWidget>

#include "app/ColumnLimits.h"
#include "app/Database.h"
#include "app/Formats.h"
#include "widgets/Controls.h"
#include "widgets/Dialogs.h"
#include "widgets/ErrorHandler.h"
#include "widgets/ReportList.h"
#include "widgets/TextCap.h"

using kits::Kit;
using kits::KitPart;

namespace {

// Column indexes of the parts list; the check box sits in the name column.
enum Column { kName, kBrand, kCode, kColumnCount };

QComboBox* EditableBox(QComboBox* box, const QString& name) {
  box->setObjectName(name);
  SuggestWithoutCompleting(box);
  box->setMaxVisibleItems(20);
  return box;
}

}  // namespace

KitChooser::KitChooser(QWidget* window, bool checkable, const QString& vinMissingText)
    : QObject(window), checkable_(checkable), vinMissingText_(vinMissingText) {
  car_ = EditableBox(new QComboBox(window), QStringLiteral("ComboBox1"));
  plate_ = EditableBox(new QComboBox(window), QStringLiteral("ComboBox2"));
  vin_ = new QLineEdit(window);
  vin_->setObjectName(QStringLiteral("Edit2"));

  list_ = MakeReportList(window, "ListView1",
                         {{"Найменування", 300}, {"Виробник", 185}, {"Код товару", 150}});
  // The code column takes the spare width of the list.
  list_->header()->setStretchLastSection(true);

  // A combo box takes the keys itself while it has the focus, and hands
  // them to its line edit directly: both are watched.
  for (QWidget* w : {static_cast<QWidget*>(car_), static_cast<QWidget*>(car_->lineEdit()),
                     static_cast<QWidget*>(plate_), static_cast<QWidget*>(plate_->lineEdit()),
                     static_cast<QWidget*>(vin_)})
    w->installEventFilter(window);
  connect(car_, &QComboBox::activated, this, [this] { RunGuarded([this] { CarChosen(); }); });
  connect(plate_, &QComboBox::activated, this, [this] { RunGuarded([this] { PlateChosen(); }); });
}

void KitChooser::LimitLengths() {
  const QHash<QString, int> lengths = kits::KitColumnLengths();
  // 32767 is the cap used when KitColumnLengths has no entry for the column.
  CapTextLength(car_->lineEdit(), lengths.value(QStringLiteral("MAUTO"), 32767));
  CapTextLength(plate_->lineEdit(), lengths.value(QStringLiteral("GOSNOMER"), 32767));
  CapTextLength(vin_, lengths.value(QStringLiteral("VINCODE"), 32767));
}

void KitChooser::Reset() {
  list_->clear();
  car_->clear();
  plate_->clear();
  vin_->clear();
  // Everything that names the shown kit is cleared first, so nothing of an earlier kit survives a
  // new opening.
  shown_ = Kit();
  shownCar_.clear();
  shownPlate_.clear();
  reload_ = {};
  LimitLengths();

  car_->addItems(kits::KitCars());
  // With no cars the boxes and the list stay empty, and only the VIN box gets the focus.
  if (car_->count() > 0) {
    car_->setCurrentIndex(0);
    const kits::CarPlates plates = kits::PlatesOnShow(car_->currentText());
    // The VIN from PlatesOnShow is shown first. It is replaced by the kit's own VIN only when
    // LoadKit finds the kit.
    vin_->setText(plates.firstVin);
    plate_->addItems(plates.plates);
    if (plate_->count() > 0) plate_->setCurrentIndex(0);
    const Kit kit = kits::LoadKit(car_->currentText(), plate_->currentText());
    if (kit.found) vin_->setText(kit.car.vin);
    ShowByCarAndPlate(kit);
  }
  FocusField(vin_);
}

void KitChooser::CarChosen() {
  list_->clear();
  plate_->clear();
  // The plates follow the car text now in the box, whether it was typed or chosen. When the car
  // has no plates, PlateChosen loads with an empty plate text.
  plate_->addItems(kits::PlatesOfCar(car_->currentText()));
  if (plate_->count() > 0) plate_->setCurrentIndex(0);
  PlateChosen();
}

void KitChooser::PlateChosen() {
  const Kit kit = kits::LoadKit(car_->currentText(), plate_->currentText());
  // Unlike Reset, this takes the kit's VIN whether or not the kit was found.
  vin_->setText(kit.car.vin);
  ShowByCarAndPlate(kit);
}

void KitChooser::ShowByCarAndPlate(const Kit& kit) {
  const QString car = car_->currentText();
  const QString plate = plate_->currentText();
  // The texts are captured by value, so ReloadShown reads the same kit even after the boxes are
  // edited.
  reload_ = [car, plate] { return kits::LoadKit(car, plate); };
  ShowKit(kit);
}

bool KitChooser::SearchByVin() {
  if (vin_->text().trimmed().isEmpty()) {
    ShowMessage(vinMissingText_, QStringLiteral("Увага!"), MsgIcon::Error);
    FocusField(vin_);
    return false;
  }
  // The boxes, the list and the reload closure are cleared before the lookup, so a VIN with no kit
  // leaves an empty screen.
  car_->setEditText(QString());
  plate_->setEditText(QString());
  list_->clear();
  shown_ = Kit();
  reload_ = {};
  // The VIN is used as typed; only the emptiness check above trims it.
  const QString vin = vin_->text();
  const Kit kit = kits::FindKitByVin(vin);
  if (!kit.found) {
    shownCar_.clear();
    shownPlate_.clear();
    ShowMessage(QStringLiteral("Нема результатів. Перевірте VIN-код!"), QStringLiteral("Увага!!"),
                MsgIcon::Warning);
    FocusField(vin_);
    return false;
  }
  car_->setEditText(kit.car.car);
  plate_->setEditText(kit.car.plate);
  vin_->setText(kit.car.vin);
  // A reload goes by the VIN that was searched, not by the one the kit reports back.
  reload_ = [vin] { return kits::FindKitByVin(vin); };
  ShowKit(kit);
  return true;
}

void KitChooser::ReloadShown() {
  // Without a closure, as after a failed search or a Reset with no cars, the list is emptied.
  ShowKit(reload_ ? reload_() : Kit());
}

void KitChooser::ShowStored(const QString& vin) {
  reload_ = [vin] { return kits::FindKitByVin(vin); };
  ReloadShown();
}

void KitChooser::ShowKit(const Kit& kit) {
  shown_ = kit;
  // These are the box texts at show time. After a VIN search they are the kit's own car and plate,
  // set just before.
  shownCar_ = car_->currentText();
  shownPlate_ = plate_->currentText();
  list_->setUpdatesEnabled(false);
  list_->clear();
  QList<QTreeWidgetItem*> items;
  items.reserve(kit.parts.size());
  for (const KitPart& p : kit.parts) {
    auto* item = new QTreeWidgetItem(QStringList{p.name, p.brand, p.code});
    if (checkable_) {
      // TickedParts reads the check state of this same column.
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(kName, Qt::Unchecked);
    }
    items << item;
  }
  list_->addTopLevelItems(items);
  list_->setUpdatesEnabled(true);
}

QList<KitPart> KitChooser::Parts() const {
  QList<KitPart> parts;
  for (int i = 0; i < list_->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = list_->topLevelItem(i);
    // Parts are rebuilt from the row texts, so they follow the list as shown rather than shown_.
    parts.append(KitPart{item->text(kName), item->text(kBrand), item->text(kCode)});
  }
  return parts;
}

QList<KitPart> KitChooser::TickedParts() const {
  QList<KitPart> parts;
  for (int i = 0; i < list_->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = list_->topLevelItem(i);
    if (item->checkState(kName) == Qt::Checked)
      parts.append(KitPart{item->text(kName), item->text(kBrand), item->text(kCode)});
  }
  return parts;
}

int KitChooser::SelectedRow() const {
  // The leading :: picks the free helper; the member of the same name would be found otherwise.
  QTreeWidgetItem* item = ::SelectedRow(list_);
  return item ? list_->indexOfTopLevelItem(item) : -1;
}

void KitChooser::SelectRow(int row) {
  if (QTreeWidgetItem* item = list_->topLevelItem(row)) {
    list_->setCurrentItem(item);
    list_->scrollToItem(item);
  }
}

bool KitChooser::HandleKey(QObject* watched, QEvent* event) {
  if (!IsEnter(event)) return false;
  if (watched == car_ || watched == car_->lineEdit()) {
    // The car is reloaded only when its text, after UpperText, differs from the text the kit on
    // screen was shown for. Either way the focus moves to the plate box and the key is consumed.
    if (UpperText(car_->currentText()) != UpperText(shownCar_)) RunGuarded([this] { CarChosen(); });
    FocusField(plate_);
    return true;
  }
  if (watched == plate_ || watched == plate_->lineEdit()) {
    if (UpperText(plate_->currentText()) != UpperText(shownPlate_))
      RunGuarded([this] { PlateChosen(); });
    FocusField(vin_);
    return true;
  }
  if (watched == vin_) {
    // The key is consumed even when the search finds nothing.
    RunGuarded([this] { SearchByVin(); });
    return true;
  }
  return false;
}
