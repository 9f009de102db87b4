// The standing data of the benchmark shop, drawn from a seed: goods with their
// makers and prices, suppliers, clients with their cars, parts kits and the
// shop's own requisites. Nothing here touches a database.
#pragma once

#include <QDate>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <vector>

namespace shop {

// The seeded generator with the draws the shop needs.
class Random {
 public:
  explicit Random(quint32 seed) : g_(seed) {}
  int Below(int n) { return int(g_.bounded(quint32(n))); }                // 0 .. n-1
  int Between(int low, int high) { return low + Below(high - low + 1); }  // both ends
  double Unit() { return g_.generateDouble(); }                           // [0, 1)
  bool Chance(double p) { return Unit() < p; }
  template <typename List>
  const auto& Pick(const List& list) {
    return list[Below(int(list.size()))];
  }

 private:
  QRandomGenerator g_;
};

// Draws indexes 0 .. n-1 in proportion to their weights.
class WeightedPick {
 public:
  WeightedPick() = default;
  explicit WeightedPick(const std::vector<double>& weights);
  // Zipf-like: index k (from 0) weighs 1 / (k + 1 + shift)^exponent, so a few
  // indexes are drawn very often and most rarely.
  static WeightedPick Zipf(int n, double exponent, double shift);
  int operator()(Random& r) const;

 private:
  std::vector<double> cumulative_;
};

struct Good {
  QString code;
  QString name;
  QString brand;
  QString unit;
  int type = 0;      // index into PartTypes()
  double price = 0;  // purchase price today, hryvnias
  int supplier = 0;  // the supplier it usually comes from
};

struct Supplier {
  QString name, address, mobile, work, fax, site, messenger, email, requisites;
  double discount = 0;
  int leadDays = 0;
};

struct Car {
  int client = 0;
  QString address, phone;  // the owner's, as the car editor keeps them
  QString make, model, vin, year, plate, colour, mileage, engineCode, volume, fuel, drive, body,
      note;
  // The thirteen values from the make to the note joined with ",", as an
  // order line stores the car.
  QString Description() const;
};

struct Client {
  QString name, firm, position, address, carModel, vin, mobile, work, home, card, whatsapp, email,
      telegram;
  double discount = 0;
  bool isFirm = false;
  std::vector<int> cars;  // indexes into Catalogue::cars
};

struct Kit {
  QString car, plate, vin;
  std::vector<int> goods;
};

struct ShopRequisites {
  QString shop, address, phone, email, whatsapp, telegram;
  // The supplier text of invoices and delivery notes.
  QString DocumentSupplier() const { return shop + ',' + address + ',' + phone; }
};

struct Catalogue {
  std::vector<Good> goods;  // in order of popularity, best seller first
  std::vector<Supplier> suppliers;
  WeightedPick supplierPick;
  std::vector<Client> clients;  // as they were entered
  std::vector<int> regulars;    // client indexes, the most frequent buyer first
  std::vector<Car> cars;
  std::vector<Kit> kits;
  QStringList makes;  // the car makes the shop keeps in its car-model list
  ShopRequisites requisites;
};

inline constexpr int kCatalogueGoods = 20000;
inline constexpr int kCatalogueClients = 2000;

Catalogue MakeCatalogue(Random& r, const QDate& today, int goods = kCatalogueGoods,
                        int clients = kCatalogueClients);

// "Škoda Octavia"; a model that is only a number keeps its make in front in
// goods names too ("ВАЗ 2107", "Mazda 3").
QString ModelName(const QString& make, const QString& model);

}  // namespace shop
