/*
 * Builds a seeded, self-contained catalogue for a benchmark parts shop (suppliers, goods, clients
 * with their cars, parts kits) from the word tables, drawing every random choice from one Random.
 * WeightedPick turns a weight list into running sums and draws an index by binary search; the Zipf
 * form favours the front of a list. MakeCatalogue runs the steps in a fixed order: suppliers, then
 * goods (which need the supplier pick), then clients and their cars, then kits (which need both
 * goods and cars). Because all draws share one generator, reordering or adding any draw changes
 * the whole catalogue for a given seed.
 */
#include "bench/ShopCatalogue.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>

#include "bench/ShopWords.h"

namespace shop {

WeightedPick::WeightedPick(const std::vector<double>& weights) {
  cumulative_.reserve(weights.size());
  double sum = 0;
  // Stores running totals, so weights {1, 3} become {1, 4}; the last entry is the total weight.
  for (double w : weights) cumulative_.push_back(sum += w);
}

// With exponent 1 and shift 2, indexes 0, 1 and 2 weigh 1/3, 1/4 and 1/5; a negative n yields an
// empty table.
WeightedPick WeightedPick::Zipf(int n, double exponent, double shift) {
  std::vector<double> w(size_t(std::max(n, 0)));
  for (int k = 0; k < n; ++k) w[size_t(k)] = 1.0 / std::pow(k + 1 + shift, exponent);
  return WeightedPick(w);
}

int WeightedPick::operator()(Random& r) const {
  // Scales a draw in [0, 1) to [0, total); the table must not be empty.
  const double x = r.Unit() * cumulative_.back();
  // The first running total above x gives the index: with {1, 4} and x = 2.5 that is index 1, so
  // each index wins in proportion to its weight.
  const auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), x);
  // Clamps to the last index in case x lands on or past the final total through rounding.
  return std::min(int(it - cumulative_.begin()), int(cumulative_.size()) - 1);
}

QString Car::Description() const {
  return QStringList{make,       model,  vin,  year,  plate, colour, mileage,
                     engineCode, volume, fuel, drive, body,  note}
      .join(u',');
}

QString ModelName(const QString& make, const QString& model) {
  // The model must not be empty, as front() is read.
  return model.front().isDigit() ? make + u' ' + model : model;
}

namespace {

const QString kBlank = QStringLiteral(" ");  // what the editors store for an empty field

// Fills a pattern: '#' a digit, 'A' a capital Latin letter, the rest as is.
QString FromPattern(Random& r, const QString& pattern) {
  static const QString letters = QStringLiteral("ABCDEFGHJKLMNPRSTUVWXYZ");
  QString s;
  for (const QChar c : pattern) {
    // Digits use Below(10), so each '#' becomes one of 0..9.
    if (c == u'#')
      s += QChar(u'0' + r.Below(10));
    else if (c == u'A')
      s += letters[r.Below(int(letters.size()))];
    else
      s += c;
  }
  return s;
}

// The shapes of part numbers: the big makers their own, the others one of the
// common shapes chosen by their name.
QString CodePattern(Random& r, const QString& maker) {
  static const QHash<QString, QStringList> own = {
      {"Bosch", {"0986######", "F026######", "1987######"}},
      {"Febi Bilstein", {"#####"}},
      {"Mann-Filter", {"W ###/##", "C ####", "CU ####", "HU ###/#x", "WK ###/#"}},
      {"TRW", {"GDB####", "JTE###", "JBU###"}},
      {"Sachs", {"3#####", "3000 ### ###"}},
      {"Gates", {"K0#####", "5PK####", "T#####"}},
      {"SKF", {"VKBA ####", "VKMA #####", "VKPC #####"}},
      {"NGK", {"####", "BKR#E-##"}},
      {"Valeo", {"######"}},
      {"Lemförder", {"## ### ##"}},
      {"Denso", {"DCP#####", "IK##"}},
      {"Castrol", {"15######"}},
      {"Varta", {"5########"}},
      {"Osram", {"64###", "64###-01B"}},
      {"Philips", {"12###PRC1", "12###C1"}}};
  static const QStringList common = {"AA####",   "#####",  "###-###", "AA-####",
                                     "########", "A###AA", "##.####", "AA ###"};
  const auto it = own.find(maker);
  // A listed maker gets one of its own shapes at random, and the result is still run through
  // FromPattern by the caller.
  if (it != own.end()) return r.Pick(*it);
  int sum = 0;  // a hash of our own: Qt's may differ between machines
  for (const QChar c : maker) sum += c.unicode();
  // A name whose code points sum to 131 gives 131 % 8 = 3, the shape "AA-####"; the same maker
  // always gets the same common shape.
  return common[sum % int(common.size())];
}

QString MobileNumber(Random& r) {
  const QString prefix = r.Pick(MobilePrefixes());
  return prefix + FromPattern(r, "#######");
}

// A mobile number as people type it.
QString TypedMobile(Random& r, const QString& number) {
  const double x = r.Unit();
  // The three cases split 40/30/30; the grouped form of "0001112233" is "000-111-22-33".
  if (x < 0.4) return "+38" + number;
  if (x < 0.7)
    return number.left(3) + u'-' + number.mid(3, 3) + u'-' + number.mid(6, 2) + u'-' +
           number.mid(8);
  return number;
}

QString CityPhone(Random& r, const QString& city) {
  static const QHash<QString, QString> codes = {
      {"Житомир", "0412"},    {"Бердичів", "04143"},  {"Коростишів", "04130"},
      {"Звягель", "04141"},   {"Коростень", "04142"}, {"Малин", "04133"},
      {"Радомишль", "04132"}, {"Черняхів", "04134"},  {"Андрушівка", "04136"},
      {"Київ", "044"},        {"Львів", "032"},       {"Дніпро", "056"},
      {"Вінниця", "0432"},    {"Одеса", "048"}};
  // An unknown city falls back to the first code, and the local part is sized so that code plus
  // digits make ten digits.
  const QString code = codes.value(city, "0412");
  const QString digits = FromPattern(r, code.size() == 3   ? "#######"
                                        : code.size() == 4 ? "######"
                                                           : "#####");
  QString grouped;
  if (digits.size() == 7)
    grouped = digits.left(3) + u'-' + digits.mid(3, 2) + u'-' + digits.mid(5);
  else if (digits.size() == 6)
    grouped = digits.left(2) + u'-' + digits.mid(2, 2) + u'-' + digits.mid(4);
  else
    grouped = digits.left(1) + u'-' + digits.mid(1, 2) + u'-' + digits.mid(3);
  // For example "(044) 123-45-67" for a three-digit code.
  return "(" + code + ") " + grouped;
}

QString Address(Random& r, const QString& city, bool flat) {
  const QString street = r.Pick(Streets());
  // House numbers run 1..180 and flats 1..120, both ends included.
  QString a = "м. " + city + ", " + street + ", " + QString::number(r.Between(1, 180));
  if (flat) a += ", кв. " + QString::number(r.Between(1, 120));
  return a;
}

// A bank account number with its check digits.
QString Iban(Random& r, const QString& bankCode) {
  // The account body is the bank code, a fixed seven-digit block and twelve random digits.
  const QString bban = bankCode + "0000026" + FromPattern(r, "############");
  const QString digits = bban + "301000";  // "UA00" with U = 30, A = 10
  int mod = 0;
  // Reduces the long digit string modulo 97 one digit at a time, so no intermediate value exceeds
  // 96 * 10 + 9.
  for (const QChar c : digits) mod = (mod * 10 + (c.unicode() - u'0')) % 97;
  // The check digits are 98 minus the remainder, zero-padded to two places: a remainder of 96
  // gives "02", one of 1 gives "97".
  return QString("UA%1%2").arg(98 - mod, 2, 10, QChar(u'0')).arg(bban);
}

QString Vin(Random& r, const QString& make, int year) {
  static const QString chars = QStringLiteral("ABCDEFGHJKLMNPRSTUVWXYZ0123456789");
  static const QString yearCodes = QStringLiteral("ABCDEFGHJKLMNPRSTVWXY123456789");
  QString vin = WorldMakerCode(make);
  for (int i = 0; i < 5; ++i) vin += chars[r.Below(int(chars.size()))];
  // A placeholder so the string is seventeen characters long when the checksum is computed; it is
  // overwritten at index 8 below.
  vin += u'0';  // the check digit, below
  // The year code cycles with the 30 characters: 1980 and 2010 both map to index 0, 'A'; years
  // before 1980 are treated as 1980.
  vin += yearCodes[(std::max(year, 1980) - 1980) % int(yearCodes.size())];
  // Only the first 23 characters of chars, the letters, are eligible here.
  vin += chars[r.Below(23)];
  vin += FromPattern(r, "######");
  // The check digit of the ninth place, as North America reckons it.
  static const int weights[17] = {8, 7, 6, 5, 4, 3, 2, 10, 0, 9, 8, 7, 6, 5, 4, 3, 2};
  static const QString values = QStringLiteral("ABCDEFGH.JKLMN.P.R..STUVWXYZ");
  static const int letterValue[] = {1, 2, 3, 4, 5, 6, 7, 8, 0, 1, 2, 3, 4, 5,
                                    0, 7, 0, 9, 0, 0, 2, 3, 4, 5, 6, 7, 8, 9};
  int sum = 0;
  for (int i = 0; i < 17; ++i) {
    const QChar c = vin[i];
    int v = 0;
    if (c.isDigit())
      v = c.digitValue();
    else if (c.unicode() < 128 && c.isLetter())
      v = letterValue[values.indexOf(c)];
    else
      v = 0;  // a Cyrillic maker code has no value
    sum += v * weights[i];
  }
  const int check = sum % 11;
  // The weighted sum modulo 11 gives the digit, with 10 written as 'X'.
  vin[8] = check == 10 ? QChar(u'X') : QChar(u'0' + check);
  return vin;
}

QString Plate(Random& r) {
  static const QString series = QStringLiteral("АВЕІКМНОРСТХ");
  // Sixty percent of plates take the first region outright; the rest draw from all regions, the
  // first included.
  QString plate = r.Chance(0.6) ? RegionCodes().front() : r.Pick(RegionCodes());
  plate += FromPattern(r, "####");
  plate += series[r.Below(int(series.size()))];
  plate += series[r.Below(int(series.size()))];
  return plate;
}

QString FirmName(Random& r) {
  const QString kind = r.Pick(FirmKinds());
  return kind + " «" + r.Pick(FirmNames()) + u'»';
}

std::vector<Supplier> MakeSuppliers(Random& r) {
  static const std::vector<std::pair<QString, QString>> banks = {{"АТ КБ «ПриватБанк»", "305299"},
                                                                 {"АТ «Ощадбанк»", "300465"},
                                                                 {"АТ «Райффайзен Банк»", "380805"},
                                                                 {"АТ «Укрсиббанк»", "351005"},
                                                                 {"АТ «ПУМБ»", "334851"}};
  std::vector<Supplier> list;
  // One supplier per SupplierList entry, in the same order, so supplier indexes match the weights
  // built in MakeCatalogue.
  for (const SupplierWords& w : SupplierList()) {
    Supplier s;
    s.name = w.name;
    s.address = "м. " + w.city + ", " + w.street;
    s.mobile = "+38" + MobileNumber(r);
    s.work = CityPhone(r, w.city);
    // Half the suppliers have a fax, which is then the same number as their work phone.
    s.fax = r.Chance(0.5) ? s.work : kBlank;
    s.site = "www." + w.site;
    s.messenger = "Viber: " + s.mobile;
    s.email = w.mail;
    s.discount = w.discount;
    s.leadDays = w.leadDays;
    // The same bank code feeds both the IBAN and the МФО field, so the requisites agree with each
    // other.
    const auto& [bank, code] = r.Pick(banks);
    s.requisites = w.legalName + ", код ЄДРПОУ " + FromPattern(r, "3#######");
    s.requisites += ", IBAN " + Iban(r, code) + " в " + bank + ", МФО " + code;
    s.requisites += ", ІПН " + FromPattern(r, "3###########");
    list.push_back(s);
  }
  return list;
}

// How many of each maker's kind there are, in list order, to draw from.
struct MakerDraw {
  // Indexes into Makers() of the makers allowed for one part type, in Makers() order; pick draws a
  // position in this list.
  std::vector<int> makers;
  WeightedPick pick;
};

std::vector<Good> MakeGoods(Random& r, int count, const WeightedPick& supplierPick) {
  const auto& types = PartTypes();
  const auto& makers = Makers();
  std::vector<double> typeWeights;
  for (const PartType& t : types) typeWeights.push_back(t.weight);
  const WeightedPick typePick(typeWeights);
  std::vector<double> modelWeights;
  for (const CarModel& m : CarModels()) modelWeights.push_back(m.weight);
  const WeightedPick modelPick(modelWeights);

  // Per part type its makers, the best sellers first.
  std::vector<MakerDraw> draws(types.size());
  for (size_t t = 0; t < types.size(); ++t) {
    for (int i = 0; i < int(makers.size()); ++i) {
      const Maker& m = makers[size_t(i)];
      // A maker qualifies when its kind matches the type, and a General maker with a non-empty
      // groups string must also list the type's group; other kinds ignore groups.
      if (m.kind == types[t].makers &&
          (m.groups.isEmpty() || m.kind != MakerKind::General || m.groups.contains(types[t].group)))
        draws[t].makers.push_back(i);
    }
    // Earlier makers in the list are drawn more often; every part type needs at least one
    // qualifying maker, since an empty pick cannot draw.
    draws[t].pick = WeightedPick::Zipf(int(draws[t].makers.size()), 1.0, 2.0);
  }

  std::vector<Good> goods;
  QSet<QString> codes;
  goods.reserve(size_t(count));
  while (int(goods.size()) < count) {
    Good g;
    g.type = typePick(r);
    const PartType& t = types[size_t(g.type)];
    g.name = t.name;
    if (!t.sides.isEmpty()) g.name += u' ' + r.Pick(t.sides);
    // Only part types marked perModel can carry a car model in the name, and then only 35% of the
    // time.
    if (t.perModel && r.Chance(0.35)) {
      const CarModel& m = CarModels()[size_t(modelPick(r))];
      g.name += u' ' + ModelName(m.make, m.model);
    }
    const MakerDraw& draw = draws[size_t(g.type)];
    const Maker& maker = makers[size_t(draw.makers[size_t(draw.pick(r))])];
    g.brand = maker.name;
    // Redraws until the code is new, comparing upper-cased so that codes differing only in case
    // count as duplicates.
    do {
      g.code = FromPattern(r, CodePattern(r, maker.name));
    } while (codes.contains(g.code.toUpper()));
    codes.insert(g.code.toUpper());
    g.unit = t.unit;
    // Raising a uniform draw to 1.6 pushes it toward 0: a draw of 0.5 gives about 0.33.
    const double x = std::pow(r.Unit(), 1.6);  // cheaper parts are the more common
    g.price =
        std::round((t.priceLow + x * (t.priceHigh - t.priceLow)) * maker.priceFactor * 100) / 100;
    g.supplier = supplierPick(r);
    goods.push_back(g);
  }
  return goods;
}

Car MakeCar(Random& r, const Client& owner, int ownerIndex, int thisYear,
            const WeightedPick& modelPick) {
  const CarModel& m = CarModels()[size_t(modelPick(r))];
  Car c;
  c.client = ownerIndex;
  if (r.Chance(0.5)) {
    // Half the cars copy the owner's address and mobile, turning the blank-field marker into an
    // empty string.
    c.address = owner.address == kBlank ? QString() : owner.address;
    c.phone = owner.mobile;
  }
  c.make = m.make;
  c.model = m.model;
  const int last = std::min(m.yearTo, thisYear);
  const int first = std::max(m.yearFrom, thisYear - 30);
  // Older cars are the more common in a parts shop.
  const int year = first + int(std::pow(r.Unit(), 0.8) * (last - first + 1));
  c.year = QString::number(std::min(year, last));
  const double v = r.Unit();
  // One draw decides both extremes: about 3% of cars have no VIN and about 2% have it lowercased,
  // never both.
  if (v < 0.03)
    c.vin.clear();
  else
    c.vin = Vin(r, m.make, year);
  if (v > 0.98) c.vin = c.vin.toLower();  // typed as read from the papers
  c.plate = r.Chance(0.02) ? QString() : Plate(r);
  c.colour = r.Chance(0.1) ? QString() : r.Pick(Colours());
  // Eighty-five percent get a mileage: a car of 11 model years at 15 thousand per year gives
  // 165000.
  if (!r.Chance(0.15)) c.mileage = QString::number((thisYear - year + 1) * r.Between(8, 25) * 1000);
  // Each engine entry must split into at least three fields: volume, fuel and engine code.
  const QStringList engine = r.Pick(m.engines).split(u'|');
  c.volume = engine[0];
  c.fuel = engine[1];
  if (c.fuel == "Бензин") {
    const double f = r.Unit();
    // Thresholds are cumulative: 20% become gas/petrol, 3% propane-butane, 1% methane, and the
    // rest stay petrol.
    if (f < 0.2)
      c.fuel = "Газ/бензин";
    else if (f < 0.23)
      c.fuel = "Газ пропан-бутан";
    else if (f < 0.24)
      c.fuel = "Газ метан";
  }
  if (r.Chance(0.7)) c.engineCode = engine[2];
  c.drive = m.drive;
  c.body = r.Pick(m.bodies);
  if (r.Chance(0.15)) c.note = r.Pick(CarNotes());
  return c;
}

void MakeClients(Random& r, Catalogue& cat, int count, int thisYear) {
  const auto& surnames = Surnames();
  std::vector<double> surnameWeights;
  for (const Surname& s : surnames) surnameWeights.push_back(s.weight);
  const WeightedPick surnamePick(surnameWeights);
  const WeightedPick malePick = WeightedPick::Zipf(int(MaleNames().size()), 1.0, 3.0);
  const WeightedPick femalePick = WeightedPick::Zipf(int(FemaleNames().size()), 1.0, 3.0);
  std::vector<double> modelWeights;
  for (const CarModel& m : CarModels()) modelWeights.push_back(m.weight);
  const WeightedPick modelPick(modelWeights);
  // Exponent 1.5 with no shift makes the first city weigh 1 and the second about 0.35, so the
  // shop's town dominates.
  const WeightedPick cityPick = WeightedPick::Zipf(int(Cities().size()), 1.5, 0.0);
  static const QStringList mailHosts = {"gmail.com", "ukr.net", "i.ua", "meta.ua"};
  static const QStringList positions = {"Директор", "Механік", "Завгосп", "Менеджер",
                                        "Головний інженер"};

  QSet<QString> used;
  while (int(cat.clients.size()) < count) {
    Client c;
    const QString city = Cities()[size_t(cityPick(r))];
    const Surname& sur = surnames[size_t(surnamePick(r))];
    const bool female = r.Chance(0.3);
    const QString first = female ? FemaleNames()[femalePick(r)] : MaleNames()[malePick(r)];
    const auto& patronymic = r.Pick(Patronymics());
    c.isFirm = r.Chance(0.08);
    if (c.isFirm) {
      if (r.Chance(0.3))
        c.name = "ФОП " + sur.male + u' ' + first.left(1) + u'.' + patronymic.first.left(1) + u'.';
      else
        c.name = FirmName(r);
      // A duplicate firm name discards the candidate and retries; the draws already made are still
      // consumed.
      if (used.contains(c.name)) continue;
    } else {
      c.name = (female ? sur.female : sur.male) + u' ' + first;
      // A repeated personal name first gets the patronymic appended, and only if that still
      // collides is the candidate dropped.
      if (used.contains(c.name)) c.name += u' ' + (female ? patronymic.second : patronymic.first);
      if (used.contains(c.name)) continue;
    }
    used.insert(c.name);
    const QString number = MobileNumber(r);
    c.mobile = TypedMobile(r, number);
    // Firms name themselves as firm; 5% of private clients get a firm name, and the rest the blank
    // marker.
    c.firm = c.isFirm ? c.name : r.Chance(0.05) ? FirmName(r) : kBlank;
    c.position = c.isFirm && r.Chance(0.6) ? r.Pick(positions) : kBlank;
    c.address =
        r.Chance(c.isFirm ? 0.9 : 0.6) ? Address(r, city, !c.isFirm && r.Chance(0.4)) : kBlank;
    c.work = r.Chance(c.isFirm ? 0.7 : 0.05) ? CityPhone(r, city) : kBlank;
    c.home = r.Chance(0.1) ? CityPhone(r, city) : kBlank;
    c.card = r.Chance(0.3) ? FromPattern(r, "00####") : kBlank;
    // WhatsApp always uses the bare number with +38, whatever form the typed mobile took.
    c.whatsapp = r.Chance(0.3) ? "+38" + number : kBlank;
    const QString latin = Transliterate(first) + u'.' + Transliterate(sur.male);
    c.email = kBlank;
    if (r.Chance(c.isFirm ? 0.6 : 0.25)) {
      c.email = latin + QString::number(r.Between(1, 99));
      c.email += u'@' + r.Pick(mailHosts);
    }
    c.telegram = r.Chance(0.15) ? u'@' + QString(latin).replace(u'.', u'_') : kBlank;
    const double d = r.Unit();
    if (c.isFirm)
      c.discount = d < 0.4 ? 0 : d < 0.6 ? 3 : d < 0.85 ? 5 : 10;
    else
      c.discount = d < 0.85 ? 0 : d < 0.93 ? 3 : d < 0.98 ? 5 : 10;

    // Taken before the push, so it equals this client's final index, which each car stores.
    const int index = int(cat.clients.size());
    const double k = r.Unit();
    // Firms always own three cars; private clients own one (60%), two (30%) or three (10%).
    const int carCount = c.isFirm ? 3 : k < 0.6 ? 1 : k < 0.9 ? 2 : 3;
    for (int i = 0; i < carCount; ++i) {
      c.cars.push_back(int(cat.cars.size()));
      cat.cars.push_back(MakeCar(r, c, index, thisYear, modelPick));
    }
    // Every client owns at least one car, so front() is always valid; the client record mirrors
    // the first car.
    const Car& firstCar = cat.cars[size_t(c.cars.front())];
    c.carModel = firstCar.make + u' ' + firstCar.model;
    c.vin = firstCar.vin.isEmpty() ? kBlank : firstCar.vin;
    cat.clients.push_back(c);
  }

  // Firms and workshops buy most: they tend to the front of the regulars.
  std::vector<std::pair<double, int>> order;
  for (int i = 0; i < count; ++i)
    order.push_back({r.Unit() * (cat.clients[size_t(i)].isFirm ? 0.15 : 1.0), i});
  std::sort(order.begin(), order.end());
  for (const auto& o : order) cat.regulars.push_back(o.second);
}

void MakeKits(Random& r, Catalogue& cat) {
  // Kit parts are the usual service parts.
  std::vector<int> kitGoods;
  for (int i = 0; i < int(cat.goods.size()); ++i)
    if (PartTypes()[size_t(cat.goods[size_t(i)].type)].inKits) kitGoods.push_back(i);
  // Kit candidates keep goods order, and shift 5 gives a flatter bias toward the earlier ones.
  const WeightedPick goodsPick = WeightedPick::Zipf(int(kitGoods.size()), 1.0, 5.0);
  QSet<QString> vins;
  for (const Car& car : cat.cars) {
    // Cars without a VIN consume no draw; each other car has an 8% chance, and a VIN already used,
    // in any case, is skipped.
    if (car.vin.isEmpty() || !r.Chance(0.08) || vins.contains(car.vin.toUpper())) continue;
    vins.insert(car.vin.toUpper());
    Kit k;
    k.car = car.make + u' ' + car.model;
    if (r.Chance(0.2)) k.car = k.car.toUpper();
    k.plate = car.plate;
    k.vin = car.vin;
    const int parts = r.Between(4, 12);
    QSet<int> types;  // one oil filter, one set of pads... per kit
    // The loop ends only when the kit goods span at least as many distinct part types as parts,
    // which can be up to 12.
    while (int(k.goods.size()) < parts) {
      const int g = kitGoods[size_t(goodsPick(r))];
      if (types.contains(cat.goods[size_t(g)].type)) continue;
      types.insert(cat.goods[size_t(g)].type);
      k.goods.push_back(g);
    }
    cat.kits.push_back(k);
  }
}

}  // namespace

Catalogue MakeCatalogue(Random& r, const QDate& today, int goods, int clients) {
  Catalogue cat;
  cat.suppliers = MakeSuppliers(r);
  std::vector<double> supplierWeights;
  for (const SupplierWords& w : SupplierList()) supplierWeights.push_back(w.weight);
  // Built from SupplierList in the same order as MakeSuppliers, so drawn indexes address
  // cat.suppliers.
  cat.supplierPick = WeightedPick(supplierWeights);
  cat.goods = MakeGoods(r, goods, cat.supplierPick);
  // Clients and their cars must follow goods and precede kits, which read cat.goods and cat.cars.
  MakeClients(r, cat, clients, today.year());
  MakeKits(r, cat);
  for (const CarModel& m : CarModels())
    if (!cat.makes.contains(m.make)) cat.makes << m.make;
  // Filled in declaration order: shop, address, phone, e-mail, WhatsApp, Telegram.
  cat.requisites = {"Магазин автозапчастин «Автодеталь»",
                    "м. Житомир, вул. Київська, 77",
                    "+380674121735",
                    "autodetal.zt@ukr.net",
                    "+380674121735",
                    "@autodetal_zt"};
  return cat;
}

}  // namespace shop
