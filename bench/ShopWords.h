// The words the benchmark shop is made of: part types, makers, car models,
// people's names, streets, suppliers. Plain tables; ShopCatalogue draws from them.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace shop {

// How many of a part go into one order line.
enum class Quantity { Single, Pair, Set, Many, Liquid };

// Which makers make a part: most parts come from the general makers, oils
// and fluids, batteries and bulbs from their own.
enum class MakerKind { General, Fluids, Batteries, Lamps };

struct PartType {
  QString name;       // goods name as a shop writes it
  QStringList sides;  // variants appended to the name ("лівий", "правий"), may be empty
  QString unit;       // unit of measure on documents
  int priceLow;       // purchase price range today, hryvnias
  int priceHigh;
  int weight;  // how often it is sold
  Quantity quantity;
  MakerKind makers;
  bool perModel;     // a shop often writes the car model into the name
  bool inKits;       // a usual part of a car's kit
  QChar group = {};  // which general makers make it (see Maker::groups)
};

struct Maker {
  QString name;
  MakerKind kind;
  double priceFactor;  // premium makers above 1, budget ones below
  QString groups;      // the groups of parts a general maker makes; empty: all
};

struct CarModel {
  QString make;
  QString model;
  int yearFrom;
  int yearTo;
  QStringList engines;  // "volume|fuel|engine code"
  QStringList bodies;
  QString drive;
  int weight;  // how common on the roads
};

struct Surname {
  QString male;
  QString female;
  int weight;
};

struct SupplierWords {
  QString name;
  QString city;
  QString street;
  QString legalName;  // name on the requisites
  QString site;
  QString mail;
  double discount;
  int leadDays;  // usual days from order to issue
  int weight;    // share of the goods it delivers
};

const std::vector<PartType>& PartTypes();
const std::vector<Maker>& Makers();
const std::vector<CarModel>& CarModels();
const std::vector<Surname>& Surnames();
const QStringList& MaleNames();
const QStringList& FemaleNames();
const std::vector<std::pair<QString, QString>>& Patronymics();  // male, female
const QStringList& FirmKinds();
const QStringList& FirmNames();
const QStringList& Cities();  // the shop's town first
const QStringList& Streets();
const QStringList& Colours();
const QStringList& CarNotes();
const QStringList& LineNotes();
const QStringList& RegionCodes();  // number-plate regions, the shop's first
const QStringList& MobilePrefixes();
const std::vector<SupplierWords>& SupplierList();
const QStringList& Units();

// "Wmi" of a make: the first three VIN characters.
QString WorldMakerCode(const QString& make);
// Latin letters for a Ukrainian name (for e-mail addresses).
QString Transliterate(const QString& text);

}  // namespace shop
