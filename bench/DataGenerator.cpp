/*
 * Fills an open database with a generated car-parts shop, drawing everything from one seeded
 * Random. GenerateShop builds the catalogue and writes the directories through a Writer. It then
 * plans order sizes and dates and draws each order's client, states, currency, car and lines,
 * writing every line as a ZAKAZLIST row; Documents adds invoices, delivery notes and receipts. The
 * name, brand and car pick lists the orders grew are written last. CachedShopDatabase keeps such a
 * file on disk, filling a copy of a template archive with forced writes off.
 */
#include "bench/DataGenerator.h"

#include <firebird/Interface.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <algorithm>
#include <cmath>

#include "app/Archive.h"
#include "app/Database.h"
#include "bench/ShopCatalogue.h"
#include "bench/ShopWords.h"

using namespace shop;

namespace {

// Written beside a cached database: a file made by another version of the
// generator has another shape and is made again.
const QByteArray kShapeVersion = "shop 3: catalogue, cars, documents, order heads";

// A single space stands for an empty line note; Invoice also treats a client firm equal to it as
// no firm.
const QString kBlank = QStringLiteral(" ");
const QString kHryvnia = QStringLiteral("Грн.");
const QString kIssued = QStringLiteral("Видано");
const QString kPaid = QStringLiteral("Оплачено");
const QString kDebt = QStringLiteral("Борг");

// The 22 placeholders are bound by position, so the value list in GenerateShop must keep this
// column order.
const QString kInsertLine = QStringLiteral(
    "insert into ZAKAZLIST (CLIENT, OSOSTJANIE, PREDOPLATA, DOLG, EDOPLATI, ZDATE, VDATA, "
    "ZSOSTJANIE, SKIDKA, NUMZAKAZ, ZCODE, ZNAMES, ZBRAND, ZAUTO, COUNTS, ZAKCENA, PRODCENA, "
    "ZSUMMA, PSUMMA, SUMPRIB, ZPOSTAVKA, PRIMECHANIE) values "
    "(:P1,:P2,:P3,:P4,:P5,:P6,:P7,:P8,:P9,:P10,:P11,:P12,:P13,:P14,:P15,:P16,:P17,:P18,:P19,:P20,"
    ":P21,:P22)");

// "execute procedure NAME(-1,:P1,...,:Pn)", as the program writes a new row.
QString Insert(const QString& procedure, int arguments) {
  // For example Insert("PROCAUTOLIST", 1) gives "execute procedure PROCAUTOLIST(-1,:P1)"; with 0
  // arguments only the -1 is passed.
  QString sql = "execute procedure " + procedure + "(-1";
  for (int i = 1; i <= arguments; ++i) sql += ",:P" + QString::number(i);
  return sql + u')';
}

double Round2(double x) {
  // Rounds to cents, half away from zero: 3.14159 becomes 314.159, then 314, then 3.14.
  return std::round(x * 100) / 100;
}

// A pick list as the order editor grows it: a name is added when no entry
// equals it in upper case; an empty name adds nothing.
class PickList {
 public:
  void Add(const QString& name) {
    if (name.isEmpty()) return;
    // The upper-case form is the key but the first spelling is kept: adding "Filter" then "FILTER"
    // lists only "Filter".
    const QString key = name.toUpper();
    if (seen_.contains(key)) return;
    seen_.insert(key);
    items_ << name;
  }
  const QStringList& Items() const { return items_; }

 private:
  QSet<QString> seen_;
  QStringList items_;
};

// Lines per order: most orders are small, some are a workshop's long list.
std::vector<int> PlanLineCounts(Random& r, int lines) {
  std::vector<int> counts;
  int sum = 0;
  while (sum < lines) {
    const double x = r.Unit();
    int n = x < 0.30   ? r.Between(1, 3)
            : x < 0.70 ? r.Between(4, 12)
            : x < 0.95 ? r.Between(13, 25)
                       : r.Between(26, 60);
    n = std::min(n, lines - sum);
    counts.push_back(n);
    sum += n;
  }
  return counts;
}

// Order dates: the shop grows over the years, is busier in spring and autumn,
// quiet on Sundays and on the New Year and Christmas days.
std::vector<QDate> PlanDates(Random& r, int count, const QDate& first, const QDate& last) {
  static const double month[12] = {0.75, 0.8,  1.05, 1.15, 1.1, 1.0,
                                   0.95, 0.95, 1.05, 1.15, 1.1, 0.9};
  // Indexed by dayOfWeek() - 1, Monday first, so Saturday weighs 0.6 and Sunday 0.1.
  static const double weekday[7] = {1.0, 1.0, 1.0, 1.0, 1.0, 0.6, 0.1};
  const int days = int(first.daysTo(last));
  std::vector<double> weights;
  for (int d = 0; d <= days; ++d) {
    const QDate date = first.addDays(d);
    // Grows linearly from 0.45 on the first day to 1.0 on the last, times the month and weekday
    // factors: a January Monday on day 0 weighs 0.45 × 0.75 × 1.0 = 0.3375. max(days, 1) avoids
    // dividing by zero when first equals last.
    double w = (0.45 + 0.55 * d / std::max(days, 1)) * month[date.month() - 1] *
               weekday[date.dayOfWeek() - 1];
    // January 1 and 7 keep a twentieth of their weight.
    if (date.month() == 1 && (date.day() == 1 || date.day() == 7)) w *= 0.05;
    weights.push_back(w);
  }
  const WeightedPick pick(weights);
  std::vector<QDate> dates;
  dates.reserve(size_t(count));
  for (int i = 0; i < count; ++i) dates.push_back(first.addDays(pick(r)));
  // Sorted so that order numbers, given in this sequence, rise with the date.
  std::sort(dates.begin(), dates.end());
  return dates;
}

struct States {
  QString order;
  QString payment;
};

// Orders of a few days ago are still being worked on; older ones are nearly
// all issued and paid, with a few debts and a few never collected.
States DrawStates(Random& r, int age) {
  const double x = r.Unit();
  QString state;
  // One draw x picks the state for the age band; a fresh draw then decides the payment.
  if (age <= 2)
    state = x < 0.5 ? "Прийняте" : x < 0.85 ? "В роботі" : "До видачі";
  else if (age <= 10)
    state = x < 0.1 ? "Прийняте" : x < 0.4 ? "В роботі" : x < 0.75 ? "До видачі" : kIssued;
  else if (age <= 45)
    state = x < 0.03 ? "Прийняте" : x < 0.08 ? "В роботі" : x < 0.2 ? "До видачі" : kIssued;
  else
    state = x < 0.005 ? "Прийняте" : x < 0.008 ? "В роботі" : x < 0.015 ? "До видачі" : kIssued;
  // Chance of a debt: 0.55 for any order not yet issued, 0.03 for an issued one older than 45
  // days, 0.1 otherwise.
  const double debt = state != kIssued ? 0.55 : age > 45 ? 0.03 : 0.1;
  return {state, r.Chance(debt) ? kDebt : kPaid};
}

// Hryvnias per unit of a currency over the ten years (t from 0 to 1).
double Rate(const QString& currency, double t) {
  // Linear in t: at t = 0.5 a dollar is 34.75 and a euro 39.0; any other currency is taken at 1.
  if (currency == "USD") return 27.0 + 14.5 * t;
  if (currency == "EUR") return 30.0 + 18.0 * t;
  return 1.0;
}

double DrawQuantity(Random& r, const PartType& type) {
  const double x = r.Unit();
  switch (type.quantity) {
    case Quantity::Single:
      return x < 0.88 ? 1 : x < 0.98 ? 2 : r.Between(3, 4);
    case Quantity::Pair:
      return x < 0.55 ? 2 : x < 0.95 ? 1 : 4;
    case Quantity::Set:
      // A set is mostly 4, sometimes 6 or 8, otherwise 1 or 2.
      return x < 0.6 ? 4 : x < 0.7 ? r.Between(3, 4) * 2 : r.Between(1, 2);
    case Quantity::Many:
      return r.Between(1, 10);
    case Quantity::Liquid:
      // Litres come in half steps from 0.5 to 5.0; other liquid units in whole numbers.
      if (type.unit == "л") return r.Between(1, 10) * 0.5;
      return x < 0.7 ? 1 : x < 0.95 ? 2 : r.Between(3, 5);
  }
  return 1;
}

struct Line {
  int good = 0;
  double qty = 0, buy = 0, sell = 0, buySum = 0, sellSum = 0, profit = 0;
  int supplier = 0;
  QString note;
};

// Runs statements in one long transaction, committed every so often.
class Writer {
 public:
  // Starts the transaction at once and marks it held, so the destructor rolls it back unless
  // Finish has run, for instance when an insert throws.
  explicit Writer(DataModule& db) : q_(db.IBQuery1), tr_(db.IBTransaction1) {
    tr_.Start();
    tr_.SetHeld(true);
  }
  ~Writer() {
    if (tr_.Held()) {
      tr_.SetHeld(false);
      tr_.Rollback();
    }
  }
  void Exec(const QString& sql, const QList<DbValue>& values) { q_.Exec(sql, values); }
  void Commit() {
    // Commits what is written so far and starts a new transaction, so the next Exec has one.
    tr_.Commit();
    tr_.Start();
  }
  void Finish() {
    // Closes the query before the final commit and clears the held flag so the destructor does
    // nothing.
    q_.Close();
    tr_.SetHeld(false);
    tr_.Commit();
  }

 private:
  DbQuery& q_;
  DbTransaction& tr_;
};

// Writes currencies, units, the shop's requisites, suppliers, car makes, clients, their cars and
// the kits, then commits; it also records the client names and the counts of cars and kit lines in
// `shop`.
void WriteDirectories(Writer& w, const Catalogue& cat, GeneratedShop& shop) {
  const QString valuta = Insert("PROCVALUTA", 3);
  w.Exec(valuta, {kHryvnia, "Гривня", "Україна"});
  w.Exec(valuta, {"USD", "Долар США", "США"});
  w.Exec(valuta, {"EUR", "Євро", "Європейський Союз"});
  w.Exec(valuta, {"PLN", "Злотий", "Польща"});
  for (const QString& unit : Units()) w.Exec(Insert("PROCEDIZMLIST", 1), {unit});
  const ShopRequisites& s = cat.requisites;
  w.Exec(Insert("PROCREKVIZITI", 6), {s.shop, s.address, s.phone, s.email, s.whatsapp, s.telegram});
  for (const Supplier& p : cat.suppliers)
    w.Exec(Insert("PROCPOSTAVKA", 10), {p.name, p.address, p.mobile, p.work, p.fax, p.site,
                                        p.messenger, p.email, p.discount, p.requisites});
  // The makes come first: the car editor offers them from the car-model list.
  for (const QString& make : cat.makes) w.Exec(Insert("PROCAUTOLIST", 1), {make});
  for (const Client& c : cat.clients) {
    w.Exec(Insert("PROCCLIENTS", 14),
           {c.name, c.firm, c.position, c.address, c.carModel, c.vin, c.mobile, c.work, c.home,
            c.card, c.whatsapp, c.email, c.telegram, c.discount});
    shop.clients << c.name;
  }
  // A car row names its owner by the name of the client at car.client.
  for (const Car& car : cat.cars)
    w.Exec(Insert("PROCCLIENTSAUTO", 16),
           {cat.clients[size_t(car.client)].name, car.address, car.phone, car.make, car.model,
            car.vin, car.year, car.plate, car.colour, car.mileage, car.engineCode, car.volume,
            car.fuel, car.drive, car.body, car.note});
  shop.cars = int(cat.cars.size());
  // A kit is written in the order its window lists it, by goods name.
  for (const Kit& k : cat.kits) {
    std::vector<int> parts = k.goods;
    std::sort(parts.begin(), parts.end(), [&](int a, int b) {
      return cat.goods[size_t(a)].name.toUpper() < cat.goods[size_t(b)].name.toUpper();
    });
    for (int g : parts) {
      const Good& good = cat.goods[size_t(g)];
      w.Exec(Insert("PROCCOMPLEKT", 6), {k.car, k.plate, k.vin, good.name, good.brand, good.code});
      ++shop.kitLines;
    }
  }
  w.Commit();
}

// The sales documents a shop writes for some of its orders: invoices and
// delivery notes for firms, receipts for people; each new one numbered as
// the stored count plus one.
class Documents {
 public:
  Documents(Writer& w, const Catalogue& cat, GeneratedShop& shop)
      : w_(w), cat_(cat), shop_(shop), supplier_(cat.requisites.DocumentSupplier()) {}

  // Each kind is drawn separately: an invoice for about 8% of a firm's orders and 0.5% of a
  // person's, a delivery note only for an issued order, a receipt only for an issued and paid one.
  void ForOrder(Random& r, const Client& client, const QDate& date, const QDate& issue,
                const States& states, const std::vector<Line>& lines) {
    const bool issued = states.order == kIssued;
    if (r.Chance(client.isFirm ? 0.08 : 0.005)) Invoice(r, client, date, lines);
    if (issued && r.Chance(client.isFirm ? 0.06 : 0.003)) DeliveryNote(r, client, issue, lines);
    if (issued && states.payment == kPaid && r.Chance(client.isFirm ? 0.01 : 0.03))
      Receipt(r, issue, lines);
  }

 private:
  // A document lists at most the first 12 lines of an order.
  static int Shown(const std::vector<Line>& lines) { return std::min(int(lines.size()), 12); }

  void Invoice(Random& r, const Client& client, const QDate& date, const std::vector<Line>& lines) {
    // Each kind keeps its own counter in this object, so the first invoice written is number 1.
    const QString number = QString::number(++invoices_);
    // A firm always pays under its own name; a person does so nine times in ten, otherwise the
    // payer is the firm field, and a firm field of one space falls back to the client's name.
    const QString payer = client.isFirm || !r.Chance(0.1) ? client.name : client.firm;
    const QString sql = Insert("PROCLISTRAHUNKI", 13);
    for (int i = 0; i < Shown(lines); ++i) {
      const Line& l = lines[size_t(i)];
      const Good& g = cat_.goods[size_t(l.good)];
      // Payment is due three days after the order date; the line number goes as a double.
      w_.Exec(sql, {number, date, client.name, payer == kBlank ? client.name : payer, supplier_,
                    date.addDays(3), double(i + 1), g.name, g.code, g.unit, l.qty, l.sell,
                    Round2(l.qty * l.sell)});
      ++shop_.documentLines;
    }
    ++shop_.documents;
  }

  void DeliveryNote(Random& r, const Client& client, const QDate& date,
                    const std::vector<Line>& lines) {
    static const QStringList terms = {"Безготівковий розрахунок", "Оплата готівкою",
                                      "Відстрочка платежу 14 днів", ""};
    static const QString series = QStringLiteral("АВЕКМНОРСТ");
    const QString number = QString::number(++notes_);
    QString trustSeries, trustNumber;
    // Four notes in ten carry a trust document: three letters drawn from the ten in `series` and a
    // six-digit number; the others leave both empty.
    if (r.Chance(0.4)) {
      for (int i = 0; i < 3; ++i) trustSeries += series[r.Below(10)];
      trustNumber = QString::number(r.Between(100000, 999999));
    }
    const QString condition = r.Pick(terms);
    const QString sql = Insert("PROCLISTNAKLADNI", 16);
    for (int i = 0; i < Shown(lines); ++i) {
      const Line& l = lines[size_t(i)];
      const Good& g = cat_.goods[size_t(l.good)];
      w_.Exec(sql, {number, date, client.name, client.name, supplier_, trustSeries, trustNumber,
                    date, condition, double(i + 1), g.name, g.code, g.unit, l.qty, l.sell,
                    Round2(l.qty * l.sell)});
      ++shop_.documentLines;
    }
    ++shop_.documents;
  }

  void Receipt(Random& r, const QDate& date, const std::vector<Line>& lines) {
    static const QStringList conditions = {
        "1.Упаковка чиста,без пошкоджень(без написів маркером та слідів скотчу, наклейок "
        "перевізника)",
        "2.Деталь чиста без слідів встановлення", "3.Деталь без пошкоджень у повній комплектації",
        "4.Повернення розглядається протягом 10 днів з моменту отриманння товару"};
    static const QStringList staff = {"Коваль О.В.", "Мельник І.П.", "Савчук Т.М."};
    const ShopRequisites& s = cat_.requisites;
    const QString number = QString::number(++receipts_);
    // Released by the shop seven times in ten, otherwise by one of the three staff names.
    const QString releasedBy = r.Chance(0.7) ? s.shop : r.Pick(staff);
    const QString sql = Insert("PROCCHECKS", 17);
    for (int i = 0; i < Shown(lines); ++i) {
      const Line& l = lines[size_t(i)];
      const Good& g = cat_.goods[size_t(l.good)];
      // Here the line number goes as text, not as a double as in the other two documents.
      w_.Exec(sql, {number, date, s.shop, s.address, s.phone, releasedBy, conditions[0],
                    conditions[1], conditions[2], conditions[3], QString::number(i + 1), g.name,
                    g.code, g.unit, l.qty, l.sell, Round2(l.qty * l.sell)});
      ++shop_.documentLines;
    }
    ++shop_.documents;
  }

  Writer& w_;
  const Catalogue& cat_;
  GeneratedShop& shop_;
  const QString supplier_;
  int invoices_ = 0, notes_ = 0, receipts_ = 0;
};

}  // namespace

GeneratedShop GenerateShop(DataModule& db, int lines, quint32 seed, const QDate& lastDate) {
  Random r(seed);
  GeneratedShop shop;
  shop.lastDate = lastDate;
  // Orders span ten years ending on lastDate; days is that span, used for t below.
  shop.firstDate = lastDate.addYears(-10);
  const int days = int(shop.firstDate.daysTo(lastDate));

  const Catalogue cat = MakeCatalogue(r, lastDate);
  shop.goods = int(cat.goods.size());
  Writer w(db);
  WriteDirectories(w, cat, shop);

  const WeightedPick goodsPick = WeightedPick::Zipf(int(cat.goods.size()), 1.0, 5.0);
  const WeightedPick clientPick = WeightedPick::Zipf(int(cat.clients.size()), 0.8, 1.0);
  const std::vector<int> counts = PlanLineCounts(r, lines);
  const std::vector<QDate> dates = PlanDates(r, int(counts.size()), shop.firstDate, lastDate);

  PickList names, brands, cars;
  // Seeded with the makes, so orders never add a make again and the makes are skipped when the
  // list is written at the end.
  for (const QString& make : cat.makes) cars.Add(make);
  Documents documents(w, cat, shop);
  std::vector<Line> orderLines;
  for (size_t o = 0; o < counts.size(); ++o) {
    const QDate date = dates[o];
    const int age = int(date.daysTo(lastDate));
    // t runs from 0 on the first date to 1 on lastDate and sets the exchange rate.
    const double t = 1.0 - double(age) / days;
    const Client& client = cat.clients[size_t(cat.regulars[size_t(clientPick(r))])];
    const States states = DrawStates(r, age);
    const double c = r.Unit();
    // 93% of orders in hryvnias, 5% in dollars, 2% in euros.
    const QString currency = c < 0.93 ? kHryvnia : c < 0.98 ? "USD" : "EUR";
    const double rate = Rate(currency, t);
    QString car;
    if (r.Chance(client.isFirm ? 0.9 : 0.85)) {
      // Six times in ten the client's first car, otherwise any of them, the first included.
      const int which = r.Chance(0.6) ? 0 : r.Below(int(client.cars.size()));
      car = cat.cars[size_t(client.cars[size_t(which)])].Description();
    }

    // The lines: goods by popularity, each once in an order.
    orderLines.clear();
    QSet<int> taken;
    double total = 0;
    int lead = 0;
    // Prices are deflated by 11% per year of age: an order 730 days old gets about 1.11^-2 ≈ 0.81
    // of the catalogue price.
    const double inflation = std::pow(1.11, -age / 365.25);
    while (int(orderLines.size()) < counts[o]) {
      Line l;
      l.good = goodsPick(r);
      // A good already in this order is drawn again, so each appears at most once.
      if (taken.contains(l.good)) continue;
      taken.insert(l.good);
      const Good& g = cat.goods[size_t(l.good)];
      const PartType& type = PartTypes()[size_t(g.type)];
      l.qty = DrawQuantity(r, type);
      // The purchase price varies by ±4% and is converted to the order's currency.
      l.buy = Round2(g.price * inflation * (0.96 + 0.08 * r.Unit()) / rate);
      if (r.Chance(0.004)) {
        l.sell = Round2(l.buy * (0.8 + 0.17 * r.Unit()));  // sold off below cost
      } else {
        const double markup = client.isFirm ? 1.12 + 0.13 * r.Unit() : 1.18 + 0.24 * r.Unit();
        // A hryvnia price above 20 is rounded to whole hryvnias, others to cents: buy 123.40 at
        // markup 1.2 sells at 148.
        l.sell = currency == kHryvnia && l.buy > 20 ? std::round(l.buy * markup)
                                                    : Round2(l.buy * markup);
      }
      l.buySum = Round2(l.qty * l.buy);
      // The client's percent discount applies to the selling sum only: 2 × 150 at 5% gives 285.
      l.sellSum = Round2(l.qty * l.sell * (1 - client.discount / 100));
      l.profit = Round2(l.sellSum - l.buySum);
      l.supplier = r.Chance(0.85) ? g.supplier : cat.supplierPick(r);
      // The order waits for its slowest supplier; that lead sets the issue date.
      lead = std::max(lead, cat.suppliers[size_t(l.supplier)].leadDays);
      l.note = r.Chance(0.9) ? kBlank : r.Pick(LineNotes());
      total += l.sellSum;
      orderLines.push_back(l);
    }

    double prepay = 0, debt = 0;
    if (states.payment == kDebt) {
      if (r.Chance(0.6)) {
        const double step = currency == kHryvnia ? 50 : 10;
        // Six times in ten a debtor prepays 20–70% in steps of 50 (10 in other currencies): total
        // 1234 at 50% gives floor(617 / 50) × 50 = 600, leaving a debt of 634.
        prepay = std::floor(total * (0.2 + 0.5 * r.Unit()) / step) * step;
      }
      debt = Round2(total - prepay);
    } else if (states.order != kIssued || r.Chance(0.3)) {
      // Reached by any order not yet issued, and by three in ten issued ones, when there is no
      // debt.
      prepay = Round2(total);  // paid in advance
    }
    QDate issue = date.addDays(lead + r.Between(0, 2));
    // An issued order cannot be issued after lastDate; others may carry a later planned date.
    if (states.order == kIssued && issue > lastDate) issue = lastDate;

    // Order numbers are 1-based positions in the date-sorted plan, repeated on each of the order's
    // lines.
    const qint64 number = qint64(o + 1);
    for (const Line& l : orderLines) {
      const Good& g = cat.goods[size_t(l.good)];
      w.Exec(kInsertLine, {client.name,
                           states.payment,
                           prepay,
                           debt,
                           currency,
                           date,
                           issue,
                           states.order,
                           client.discount,
                           number,
                           g.code,
                           g.name,
                           g.brand,
                           car,
                           l.qty,
                           l.buy,
                           l.sell,
                           l.buySum,
                           l.sellSum,
                           l.profit,
                           cat.suppliers[size_t(l.supplier)].name,
                           l.note});
      names.Add(g.name);
      brands.Add(g.brand);
      cars.Add(car);
    }
    if (currency == kHryvnia) documents.ForOrder(r, client, date, issue, states, orderLines);
    shop.lines += int(orderLines.size());
    ++shop.orders;
    // Commits after every 5000th order; the rest are committed by Finish.
    if (shop.orders % 5000 == 0) w.Commit();
  }

  // The lists as the saved orders grew them, in the order the names came.
  for (const QString& s : names.Items()) w.Exec(Insert("PROCNAMEZ", 1), {s});
  for (const QString& s : brands.Items()) w.Exec(Insert("PROCBRAND", 1), {s});
  // Skips the first entries, the makes already written by WriteDirectories, so only car
  // descriptions the orders added are written.
  for (const QString& s : cars.Items().mid(int(cat.makes.size())))
    w.Exec(Insert("PROCAUTOLIST", 1), {s});
  w.Finish();
  return shop;
}

void SetForcedWrites(const QString& file, bool on) {
  using namespace Firebird;
  IMaster* master = fb_get_master_interface();
  ThrowStatusWrapper st(master->getStatus());
  IProvider* provider = master->getDispatcher();
  IXpbBuilder* dpb = nullptr;
  try {
    dpb = master->getUtilInterface()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&st, isc_dpb_user_name, "SYSDBA");
    // The force-write tag changes the file's setting on attach, so attaching and detaching at once
    // is enough.
    dpb->insertInt(&st, isc_dpb_force_write, on ? 1 : 0);
    IAttachment* att = provider->attachDatabase(&st, file.toLocal8Bit().constData(),
                                                dpb->getBufferLength(&st), dpb->getBuffer(&st));
    att->detach(&st);
  } catch (const FbException& e) {
    char text[512];
    master->getUtilInterface()->formatStatus(text, sizeof text, e.getStatus());
    if (dpb) dpb->dispose();
    provider->release();
    st.dispose();
    throw DatabaseError(QString::fromLocal8Bit(text));
  }
  dpb->dispose();
  provider->release();
  st.dispose();
}

QString CachedShopDatabase(const QString& folder, const QString& templateArchive, int lines) {
  QDir().mkpath(folder);
  const QString file = QDir(folder).filePath(QString("shop-%1.fdb").arg(lines));
  const QString shape = file + ".shape";
  {
    QFile f(shape);
    // Reused only when the database exists and its shape file holds exactly kShapeVersion.
    if (QFile::exists(file) && f.open(QIODevice::ReadOnly) && f.readAll() == kShapeVersion)
      return file;
  }
  QFile::remove(file);
  QFile::remove(shape);
  // Filled under a .part name and renamed only when done, and the shape file is written last, so
  // an interrupted fill is made again next time.
  const QString partial = file + ".part";
  QFile::remove(partial);
  DecompressFile(templateArchive, partial);
  SetForcedWrites(partial, false);  // made in minutes instead of many more
  {
    DataModule db;
    OpenEmbedded(db.IBDatabase1, partial);
    // Always seed 1 and today's date, so the newest orders fall on the day the file was made.
    GenerateShop(db, lines, 1, QDate::currentDate());
    db.IBDatabase1.Close();
  }
  // Turned back on only after the module's scope has ended and the database is closed.
  SetForcedWrites(partial, true);  // as the program's own databases
  QFile::rename(partial, file);
  QFile f(shape);
  if (f.open(QIODevice::WriteOnly)) f.write(kShapeVersion);
  return file;
}
