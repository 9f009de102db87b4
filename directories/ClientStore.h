// The clients' table as the clients' windows use it: reading the directory's
// rows, searching, storing one client (with the carry-over of a new name into
// the rows that name the client) and removing one.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace clients {

// The fourteen values of a client in list order, then the ID (as text).
enum ClientField {
  kClient,
  kFirm,
  kPosition,
  kAddress,
  kCar,
  kVin,
  kMobile,
  kWorkPhone,
  kHomePhone,
  kCard,
  kWhatsApp,
  kEmail,
  kTelegram,
  kDiscount,
  kId,
  kClientFieldCount
};

struct ClientRow {
  QStringList values;  // kClientFieldCount texts, NULL as ""
  QString value(int field) const { return values.value(field); }
  qint64 Id() const { return values.value(kId).toLongLong(); }
};

// The order of the directory's list when it opens: by name, alphabetically
// (the setting SortClients "1"), or in the order the clients were stored.
enum class ListOrder { ByName, Stored };
ListOrder ListOrderSetting();  // SortClients: "0" stored, anything else by name

QList<ClientRow> LoadClients(ListOrder order);
// Clients whose name starts with `text`, letter case aside, by name; all of
// them by name for an empty text.
QList<ClientRow> SearchClients(const QString& text);
// Sorts by name alphabetically (stable).
void SortByName(QList<ClientRow>& rows);

// The car models of the editor's drop-down, alphabetically.
QStringList CarModels();

// The values the editor stores: every optional text left empty becomes " "
// and the discount is read as a number.
QStringList StoredValues(QStringList values);

// How many rows of other tables carry the client's name.
struct NameUses {
  int orderLines = 0;
  int cars = 0;
  int documentLines = 0;
  int Total() const { return orderLines + cars + documentLines; }
};
NameUses CountNameUses(const QString& name);

// Stores the client in one transaction: a new one for id -1, otherwise the
// row with that id. With `carryFrom` set (the old name) the orders, cars and
// documents that name the client by it take the new name in the same
// transaction. False with the database's text in *error when nothing was stored.
// `labels` name the fields the values come from, in the same order, for a
// text too long for its column.
bool SaveClient(qint64 id, const QStringList& values, const QString& carryFrom, QString* error,
                const QStringList& labels = {});

// Removes the client with that id in its own transaction; false with the
// database's text in *error when nothing was removed.
bool DeleteClient(qint64 id, QString* error);

// The ID of the newest client of that name (after an insert), or -1.
qint64 NewestClientId(const QString& name);

// The client of that exact name as the information window shows it: the
// fourteen values of the first row, or empty texts.
QStringList ClientInfo(const QString& name);

}  // namespace clients
