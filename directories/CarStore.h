// The clients' cars table as the cars' windows use it: the directory's rows,
// the search, storing and removing one car, one client's cars and the car
// description that orders store.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace cars {

// The sixteen values of a car in list order, then the ID (as text).
enum CarField {
  kClient,
  kAddress,
  kPhone,
  kMake,
  kModel,
  kVin,
  kYear,
  kPlate,
  kColour,
  kMileage,
  kEngineCode,
  kEngineVolume,
  kFuel,
  kDrive,
  kBody,
  kNote,
  kId,
  kCarFieldCount
};

struct CarRow {
  QStringList values;  // kCarFieldCount texts, NULL as ""
  QString value(int field) const { return values.value(field); }
  qint64 Id() const { return values.value(kId).toLongLong(); }
};

// Every car, by client alphabetically.
QList<CarRow> LoadCars();
// Cars whose client, make, model, VIN code, note or plate contains `text`,
// letter case aside, by client.
QList<CarRow> SearchCars(const QString& text);
// One client's cars (exact name), in the order they were stored.
QList<CarRow> ClientCars(const QString& client);

// The thirteen values from the make to the note joined by ",": the car as an
// order line and the journal's car filter hold it.
QString CarDescription(const CarRow& car);

// Stores the car (a new one for id -1); false with the database's text in
// *error when nothing was stored. `labels` name the fields the values come
// from, in the same order, for a text too long for its column.
bool SaveCar(qint64 id, const QStringList& values, QString* error, const QStringList& labels = {});

// Removes the car with that id in its own transaction; false with the
// database's text in *error when nothing was removed.
bool DeleteCar(qint64 id, QString* error);

// The fixed choices of the editor's drop-downs.
QStringList FuelChoices();
QStringList DriveChoices();
QStringList BodyChoices();
// The car makes for the editor, alphabetically (the client names are the
// program's shared list, app/ClientNames).
QStringList CarMakes();

}  // namespace cars
