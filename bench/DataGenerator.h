// Fills a database with orders of a real shop's shape for the benchmarks:
// orders of 1-20 lines over ten years, about 2,000 clients (most with cars),
// Cyrillic names, codes and cars, both payment states.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

class DataModule;

struct GeneratedShop {
  int orders = 0;
  int lines = 0;
  QStringList clients;
  QDate firstDate;
  QDate lastDate;
};

// Adds `lines` order lines (and the clients, cars and name lists they use) to
// the open database of `db`. The same seed gives the same data.
GeneratedShop GenerateShop(DataModule& db, int lines, quint32 seed = 1,
                           const QDate& lastDate = QDate::currentDate());

// A database file of `lines` order lines made from the template archive,
// kept under `folder` and made only when it is not there yet.
QString CachedShopDatabase(const QString& folder, const QString& templateArchive, int lines);
