// The reference tables behind the suppliers directory, the simple lists and
// the shop's requisites: reading them in the people's alphabetical order,
// and every write in its own transaction, record IDs bound like any value.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "app/Database.h"

namespace references {

// ---- suppliers -------------------------------------------------------------

// One POSTAVKA row as the directory holds it: every value as text.
struct Supplier {
  QString id;  // empty for a supplier not stored yet
  QString name;
  QString address;
  QString mobilePhone;
  QString workPhone;
  QString fax;
  QString site;
  QString icqSkype;
  QString email;
  QString discount;
  QString requisites;

  // The ten values in the directory's column order (the name first).
  QStringList Values() const;
  // From the ten values (and the ID after them, when given).
  static Supplier FromValues(const QStringList& values);
  bool operator==(const Supplier&) const = default;
};

// Every supplier, or those whose name starts with `search` whatever its
// letter case; alphabetical by name.
QList<Supplier> LoadSuppliers(const QString& search = QString());
// Each supplier's price list as the directory shows it beside the supplier:
// by the supplier's ID text, the list's import date ("dd.MM.yyyy") and its
// number of offers. Suppliers without a list are not in it.
struct SupplierPriceList {
  QString date;
  QString rows;
};
QHash<QString, SupplierPriceList> LoadSupplierPriceLists();

// What a save stores: a blank " " for each empty text, and the discount read
// as a number ("0" when empty) in the text the database gives back for it.
Supplier SupplierAsStored(Supplier supplier);

// Inserts (empty ID) or replaces the supplier as given. False with the
// database's text in *error; nothing is stored then.
// `labels` name the fields of the ten values (the name first), for a text too
// long for its column.
bool SaveSupplier(const Supplier& supplier, QString* error, const QStringList& labels = {});

// ---- one-column lists and currencies -----------------------------------------

// A pick list of one text column.
struct SimpleTable {
  QString table;      // AUTOLIST
  QString column;     // NAMEAUTO
  QString procedure;  // PROCAUTOLIST
};

struct ListEntry {
  QString text;
  QString id;
};

// Every entry, alphabetical by text.
QList<ListEntry> LoadEntries(const SimpleTable& table);
// Adds one entry; false with the database's text in *error. `label` names
// the entry as the window does, for a text too long for its column.
bool AddEntry(const SimpleTable& table, const QString& text, QString* error,
              const QString& label = {});

struct Currency {
  QString code;  // VAL
  QString name;  // VNAMES
  QString country;
  QString id;
};

// Every currency, alphabetical by its code.
QList<Currency> LoadCurrencies();
// `labels` name the code, the name and the country as the window does, for a
// text too long for its column.
bool AddCurrency(const Currency& currency, QString* error, const QStringList& labels = {});

// ---- any of these tables -----------------------------------------------------

// Deletes the record `id` of `table` (one of the program's own table names).
// False with the database's text in *error.
bool DeleteRecord(const QString& table, const QString& id, QString* error);

// ---- the shop's requisites ---------------------------------------------------

struct Requisites {
  QString id;  // of the row loaded; empty when the table was empty
  QString shop;
  QString address;
  QString phone;
  QString email;
  QString whatsApp;  // SITE
  QString telegram;  // ICQSKYPE
  bool operator==(const Requisites&) const = default;
};

// The first row of REKVIZITI; all empty when there is none.
Requisites LoadRequisites();

// Replaces whatever the table holds by one row of these values, in one
// transaction: on failure the old row stays and *error has the database's text.
// `labels` name the six texts (the shop first) as the window does, for a text
// too long for its column.
bool ReplaceRequisites(const Requisites& requisites, QString* error,
                       const QStringList& labels = {});

}  // namespace references
