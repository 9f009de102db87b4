// Parts kits in the database: a kit is the COMPLEKT rows of one car, told by
// its name, plate and VIN code, one row per part. Reading the lists the kit
// windows offer, loading a kit, and rewriting it in one transaction.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "app/KitOrderLink.h"

namespace kits {

struct KitPart {
  QString name;   // ZNAME
  QString brand;  // ZBRAND
  QString code;   // ZCODE
  bool operator==(const KitPart&) const = default;
};

// The car a kit belongs to, as the three boxes hold it.
struct KitCar {
  QString car;    // MAUTO
  QString plate;  // GOSNOMER
  QString vin;    // VINCODE
};

struct Kit {
  KitCar car;  // of the first row found (empty texts when none was)
  QList<KitPart> parts;
  QList<qint64> ids;   // the rows' record IDs
  bool found = false;  // a row was found
};

// A name as the car, goods-name and manufacturer boxes offer it: the first
// character as it is, every further one lowered ("TOYOTA CAMRY" ->
// "Toyota camry").
QString DisplayName(const QString& text);

// Every car that has a kit, in display form, in the people's alphabetical order.
QStringList KitCars();

// The plates stored for a car (compared in upper case), and the VIN code of
// the first of them; as the windows show them when they open.
struct CarPlates {
  QStringList plates;
  QString firstVin;
};
CarPlates PlatesOnShow(const QString& car);
// The plates of a car in upper case, as offered after the car is chosen.
QStringList PlatesOfCar(const QString& car);

// The kit of a car and plate (both compared in upper case); car.vin is the
// VIN code of its first row.
Kit LoadKit(const QString& car, const QString& plate);
// The kit of a VIN code, compared in upper case; car holds the first row's
// texts as stored.
Kit FindKitByVin(const QString& vin);
// Whether any row is stored under the VIN code (upper case).
bool VinStored(const QString& vin);

// The goods names and the manufacturers the part editor offers, in display
// form and the people's alphabetical order.
QStringList GoodsNames();
QStringList Manufacturers();
// What both lists are read from, in a few numbers: the same text as long as
// no name or maker was added, removed or changed (at any workstation).
QString NamesAndMakersMark();

// The lengths of COMPLEKT's text columns (see TextColumnLengths).
QHash<QString, int> KitColumnLengths();

// The parts in the order the kit windows list them: by name as people sort.
void SortParts(QList<KitPart>& parts);

// Replaces exactly the rows `shownIds` (those of the kit on screen; none for
// a new kit) with one row per part, every row carrying `car`. All of it in
// one transaction: either every part is stored or the old kit stays. False
// with the database's text in *error on failure. `labels` name the car's
// three texts and a part's three as the windows do, for a text too long for
// its column (a part's with its row in the list).
bool RewriteKit(const QList<qint64>& shownIds, const KitCar& car, const QList<KitPart>& parts,
                QString* error, const QStringList& labels = {});

// The lines an order receives for the ticked parts: one per part, quantity
// "1", the car text given.
QList<OrderLineStart> KitOrderLines(const QList<KitPart>& ticked, const QString& car);

}  // namespace kits
