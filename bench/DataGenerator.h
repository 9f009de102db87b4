// Fills a database with a car-parts shop of a real shop's shape for the
// benchmarks: a catalogue of about 20,000 goods of a few hundred makers, sold
// by a Zipf-like law (a few goods in many lines, most in few), a handful of
// suppliers, 2,000 clients with one to three cars each, orders over ten years
// in the states a shop's orders age into, the pick lists as the order editor
// grows them, parts kits, invoices, delivery notes and receipts, and the
// shop's requisites.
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
  int goods = 0;          // goods in the catalogue
  int cars = 0;           // CLIENTSAUTO rows
  int kitLines = 0;       // COMPLEKT rows
  int documents = 0;      // invoices, delivery notes and receipts
  int documentLines = 0;  // their lines in all three tables
};

// Adds `lines` order lines (and the clients, cars, documents and lists that go
// with them) to the open database of `db`, the newest orders on `lastDate`.
// The same seed and date give the same data.
GeneratedShop GenerateShop(DataModule& db, int lines, quint32 seed = 1,
                           const QDate& lastDate = QDate::currentDate());

// A database file of `lines` order lines made from the template archive, kept
// under `folder` as shop-LINES.fdb and made only when it is not there yet (or
// was made by an earlier version of the generator).
QString CachedShopDatabase(const QString& folder, const QString& templateArchive, int lines);

// Turns the synchronous writes of a database file (not open elsewhere) off
// for a fast fill, or on again as the program's databases have them.
void SetForcedWrites(const QString& file, bool on);
