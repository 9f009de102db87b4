#include "bench/DataGenerator.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include "app/Archive.h"
#include "app/Database.h"

namespace {

const QStringList kFirstNames = {"Іван",   "Олена",  "Петро",   "Марія",  "Андрій",
                                 "Оксана", "Юрій",   "Наталія", "Сергій", "Ірина",
                                 "Василь", "Тетяна", "Богдан",  "Галина", "Євген",
                                 "Ганна",  "Олег",   "Людмила", "Тарас",  "Ольга"};
const QStringList kLastNames = {"Петренко",  "Коваль",   "Шевчук",   "Бондаренко", "Ткаченко",
                                "Кравченко", "Мельник",  "Олійник",  "Савчук",     "Руденко",
                                "Лисенко",   "Мороз",    "Павленко", "Гончаренко", "Їжакевич",
                                "Ґудзенко",  "Єременко", "Іваненко", "Бойко",      "Кузьменко"};
const QStringList kParts = {"Фільтр масляний",
                            "Фільтр повітряний",
                            "Фільтр салону",
                            "Колодки гальмівні передні",
                            "Колодки гальмівні задні",
                            "Диск гальмівний",
                            "Свічка запалювання",
                            "Ремінь ГРМ",
                            "Ролик натяжний",
                            "Помпа",
                            "Амортизатор передній",
                            "Амортизатор задній",
                            "Шарова опора",
                            "Рульова тяга",
                            "Сайлентблок важеля",
                            "Підшипник маточини",
                            "Лампа H7",
                            "Щітки склоочисника",
                            "Олива моторна 5W-30 4л",
                            "Антифриз G12 5л",
                            "Термостат",
                            "Датчик ABS",
                            "Зчеплення комплект",
                            "Стартер",
                            "Генератор",
                            "Акумулятор 60Аг",
                            "Радіатор",
                            "Прокладка ГБЦ"};
const QStringList kBrands = {"Bosch", "Mann",  "Febi",      "TRW",     "Sachs", "Gates",     "SKF",
                             "NGK",   "Valeo", "Lemförder", "Castrol", "Denso", "Мотор Січ", "ЗАЗ"};
const QStringList kMakes = {"Škoda", "Volkswagen", "Renault", "Toyota", "Ford",      "Opel",
                            "ВАЗ",   "ЗАЗ",        "Hyundai", "Kia",    "Chevrolet", "Nissan"};
const QStringList kModels = {"Octavia", "Passat", "Logan",  "Corolla", "Focus", "Astra",
                             "2107",    "Sens",   "Accent", "Ceed",    "Aveo",  "Qashqai"};
const QStringList kSuppliers = {"Автотехнік",   "Омега-Авто", "Юнік Трейд",
                                "Еліт-Україна", "Інтеркарс",  "Автоцентр Дніпро"};
const QStringList kOrderStates = {"Прийняте", "В роботі", "До видачі", "Видано"};

QString Pick(QRandomGenerator& g, const QStringList& list) {
  return list[int(g.bounded(quint32(list.size())))];
}

QString Code(QRandomGenerator& g) {
  static const char* letters = "ABCDEFGHKMNPRSTXYZ";
  QString s;
  for (int i = 0; i < 3; ++i) s += QChar(letters[g.bounded(18u)]);
  return s + QString::number(g.bounded(100000u, 999999u));
}

}  // namespace

GeneratedShop GenerateShop(DataModule& db, int lines, quint32 seed, const QDate& lastDate) {
  QRandomGenerator g(seed);
  GeneratedShop shop;
  shop.lastDate = lastDate;
  shop.firstDate = lastDate.addYears(-10);
  const int days = int(shop.firstDate.daysTo(lastDate));

  DbQuery& q = db.IBQuery1;
  DbTransaction& tr = db.IBTransaction1;
  tr.Start();
  tr.SetHeld(true);

  // Clients and their cars; a client's orders name one of its cars or none.
  QList<QStringList> carsOf;
  QSet<QString> seen;
  while (shop.clients.size() < 2000) {
    QString name = Pick(g, kLastNames) + " " + Pick(g, kFirstNames);
    if (seen.contains(name)) name += " " + QString::number(shop.clients.size());
    seen.insert(name);
    shop.clients << name;
    q.Exec(
        "insert into CLIENTS (CLIENT, MOBPHONE, SKIDKA) values (:P1, :P2, :P3)",
        {name, QString("+38067%1").arg(g.bounded(1000000u, 9999999u)), double(g.bounded(4u) * 5)});
    QStringList cars;
    const int carCount = g.bounded(10u) < 3 ? 0 : int(g.bounded(1u, 3u));
    for (int c = 0; c < carCount; ++c) {
      const QString make = Pick(g, kMakes), model = Pick(g, kModels);
      const QString vin = "VIN" + Code(g) + Code(g);
      const QString year = QString::number(g.bounded(1995u, 2026u));
      const QString plate = QString("АА%1ВК").arg(g.bounded(1000u, 9999u));
      q.Exec(
          "insert into CLIENTSAUTO (CLIENT, MARKA, MODELAUTO, VINCODE, YEARAUTO, NUMAUTO) "
          "values (:P1, :P2, :P3, :P4, :P5, :P6)",
          {name, make, model, vin, year, plate});
      cars << QStringList{make, model, vin, year, plate, "", "", "", "", "", "", "", ""}.join(",");
    }
    carsOf << cars;
  }
  for (const QString& s : kParts) q.Exec("insert into NAMEZ (ZNAMES) values (:P1)", {s});
  for (const QString& s : kBrands) q.Exec("insert into BRAND (NAMEBRAND) values (:P1)", {s});
  for (const QString& s : kModels) q.Exec("insert into AUTOLIST (NAMEAUTO) values (:P1)", {s});
  for (const QString& s : kSuppliers)
    q.Exec("insert into POSTAVKA (ZPOSTAVKA, SKIDKA) values (:P1, :P2)", {s, 0.0});

  const QString insert =
      "insert into ZAKAZLIST (CLIENT, OSOSTJANIE, PREDOPLATA, DOLG, EDOPLATI, ZDATE, VDATA, "
      "ZSOSTJANIE, SKIDKA, NUMZAKAZ, ZCODE, ZNAMES, ZBRAND, ZAUTO, COUNTS, ZAKCENA, PRODCENA, "
      "ZSUMMA, PSUMMA, SUMPRIB, ZPOSTAVKA, PRIMECHANIE) values "
      "(:P1,:P2,:P3,:P4,:P5,:P6,:P7,:P8,:P9,:P10,:P11,:P12,:P13,:P14,:P15,:P16,:P17,:P18,:P19,:P20,"
      ":P21,:P22)";
  int written = 0;
  while (written < lines) {
    ++shop.orders;
    const int clientIndex = int(g.bounded(quint32(shop.clients.size())));
    const QString client = shop.clients[clientIndex];
    const QStringList& cars = carsOf[clientIndex];
    const QString car = cars.isEmpty() ? QString() : cars[int(g.bounded(quint32(cars.size())))];
    const QDate date = shop.firstDate.addDays(g.bounded(quint32(days + 1)));
    const QDate issue = date.addDays(g.bounded(15u));
    const bool recent = date.daysTo(lastDate) < 30;
    const QString state = recent ? Pick(g, kOrderStates) : QStringLiteral("Видано");
    const bool debt = g.bounded(100u) < (recent ? 40u : 8u);
    const int count = std::min(int(g.bounded(1u, 21u)), lines - written);
    const double prepay = debt ? double(g.bounded(5u) * 100) : 0.0;
    double total = 0;
    struct Line {
      QString code, name, brand;
      double qty, buy, sell;
    };
    QList<Line> orderLines;
    for (int i = 0; i < count; ++i) {
      Line l{Code(g),
             Pick(g, kParts),
             Pick(g, kBrands),
             double(g.bounded(1u, 5u)),
             double(g.bounded(50u, 5000u)),
             0};
      l.sell = std::round(l.buy * 1.25);
      total += l.qty * l.sell;
      orderLines << l;
    }
    const double owed = debt ? std::max(0.0, total - prepay) : 0.0;
    for (const Line& l : orderLines) {
      q.Exec(insert, {client,
                      debt ? "Борг" : "Оплачено",
                      prepay,
                      owed,
                      "Грн.",
                      date,
                      issue,
                      state,
                      0.0,
                      double(shop.orders),
                      l.code,
                      l.name,
                      l.brand,
                      car,
                      l.qty,
                      l.buy,
                      l.sell,
                      l.qty * l.buy,
                      l.qty * l.sell,
                      l.qty * (l.sell - l.buy),
                      Pick(g, kSuppliers),
                      " "});
    }
    written += count;
    if (shop.orders % 5000 == 0) {
      tr.Commit();
      tr.Start();
    }
  }
  q.Close();
  tr.SetHeld(false);
  tr.Commit();
  shop.lines = written;
  return shop;
}

QString CachedShopDatabase(const QString& folder, const QString& templateArchive, int lines) {
  QDir().mkpath(folder);
  const QString file = QDir(folder).filePath(QString("shop-%1.fdb").arg(lines));
  if (QFile::exists(file)) return file;
  const QString partial = file + ".part";
  QFile::remove(partial);
  DecompressFile(templateArchive, partial);
  {
    DataModule db;
    OpenEmbedded(db.IBDatabase1, partial);
    GenerateShop(db, lines, 1, QDate::currentDate());
    db.IBDatabase1.Close();
  }
  QFile::rename(partial, file);
  return file;
}
