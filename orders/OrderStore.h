// Orders in the database: the next number, loading an order by its identity,
// the checks before a save, and the save itself in one transaction; the
// lists and values the order editor and its receipt read besides.
#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "app/Database.h"
#include "app/MessageKinds.h"
#include "app/OrderLinks.h"
#include "orders/OrderMath.h"

namespace orders {

// The order header as the editor's fields show it.
struct OrderHeader {
  QString client;
  QString paymentState;  // "Борг" / "Оплачено"
  QString prepayment;
  QString debt;
  QString currency;
  QDate orderDate;
  QDate issueDate;
  QString orderState;
  QString discount;
  QString number;
};

struct OrderData {
  OrderHeader header;
  QList<OrderRow> rows;  // grid rows from the first line down; each kOrderColumns texts
  // LoadOrder's fingerprint of the stored lines it read (see LinesFingerprint).
  QByteArray fingerprint;
};

// The ZAKAZLIST column behind a grid column.
QString OrderLineColumn(int gridColumn);

// "1" on an empty table, otherwise the highest number plus one.
QString NextOrderNumber();

// The currencies the editor offers, in the order the database returns them.
QStringList OrderCurrencies();

// The discount stored with the client of that name, letter case aside; ""
// when there is no such client or no discount.
QString ClientDiscount(const QString& client);

// The lengths of ZAKAZLIST's text columns (see TextColumnLengths).
QHash<QString, int> OrderLineLengths();

// The shop's requisites as the receipt heads them: four lines.
struct OrderRequisites {
  QString shop;
  QString address;
  QString phoneAndEmail;  // PHONE, EMAIL
  QString messengers;     // WhatsApp (SITE), Telegram (ICQSKYPE)
};

// The first row of REKVIZITI; all empty on an empty table.
OrderRequisites ReadOrderRequisites();

// The lines of one order sorted by goods name, numbers as their plain text;
// the header comes from the rows (the last row's values stay). The
// fingerprint of the lines read comes with them.
OrderData LoadOrder(const OrderIdentity& identity);

// A digest of every column of every stored line of one order, the line's ID
// included, whatever their order: equal digests mean the very same lines.
// An order without lines has a digest too (not an empty one).
QByteArray LinesFingerprint(DbQuery& q, const OrderIdentity& identity);

// A check that stopped the save: its box and, for a line, the cell to show.
struct CheckFailure {
  QString text;
  QString caption;
  MsgIcon icon = MsgIcon::Warning;
  int line = 0;  // grid line (1 = first order line), 0 for header checks
  int column = -1;
};

struct CheckOutcome {
  bool focusGrid = false;  // the checks got past the header state
  QString debtInfo;        // "Суму боргу: ..." shown before going on, when set
  std::optional<CheckFailure> failure;
};

// The checks in their order. They also fill what the save needs: an empty debt
// of an order in debt, debt "0" when paid, a blank prepayment, blank notes.
// `lengths` (ZAKAZLIST's text columns, see TextColumnLengths) lets the last
// check refuse a text that the column cannot hold.
CheckOutcome CheckOrder(OrderData& order, const QHash<QString, int>& lengths = {});

// The discount a save accepts: empty or 0 to 100 per cent.
bool DiscountInRange(const QString& discount);

// The rows that are stored: from the first down while code or name is filled.
int StoredLines(const QList<OrderRow>& rows);

// One line's 22 procedure arguments.
QList<DbValue> OrderLineValues(const OrderHeader& header, const OrderRow& row);

extern const QString kInsertOrderLineSql;

// What a save checks beyond the order itself, for the workstations that share
// the database.
struct SaveChecks {
  // A new order, or a changed one whose number differs from the replaced
  // one's, is stored under the next free number when another order already
  // holds its number.
  bool uniqueNumber = false;
  // The fingerprint of the replaced order's lines as the user got them: when
  // the stored lines differ now, nothing is written.
  std::optional<QByteArray> expectedLines;
  // The user chose to save over what another workstation made of the
  // replaced order (expectedLines is not compared): its current lines are
  // replaced whatever identity they carry now. Those of the replaced identity
  // when it still has lines; otherwise those of the one order that now holds
  // the replaced number. When no order holds it, or several do (older
  // databases may share numbers), nothing is deleted and the number rule of
  // uniqueNumber applies, so that no second order of a number is added.
  bool saveOver = false;
};

enum class SaveStatus {
  Saved,
  LinesChanged,  // the replaced lines differ from expectedLines; nothing written
  Failed,        // the database refused; nothing written, error says why
};

struct SaveOutcome {
  SaveStatus status = SaveStatus::Failed;
  QString error;
  QString number;    // the number the order was stored under
  int attempts = 0;  // 1, or more when another workstation's save was waited for
};

// Stores the order in one transaction: every order save takes turns with the
// others on the database (a save held up by another workstation's is tried
// again for a few seconds), the checks are made, the old lines of `replaced`
// (when given) are deleted, every line is written, and the goods names,
// makers and cars new to their lists are added. All of it or nothing. The
// transaction is a snapshot: it reads and deletes the lines and heads as they
// stood when it began, whatever other programs commit meanwhile.
SaveOutcome StoreOrder(const OrderData& order, const std::optional<OrderIdentity>& replaced,
                       const SaveChecks& checks);

// Where the order loaded as `loaded` is now: that identity while it has
// lines, otherwise the one order that holds its number (its date, client or a
// state changed at another workstation); none when it was deleted, or when
// several orders hold the number.
std::optional<OrderIdentity> CurrentOrderIdentity(const OrderIdentity& loaded);

// StoreOrder without checks: false with the database's text in *error.
bool SaveOrder(const OrderData& order, const std::optional<OrderIdentity>& replaced,
               QString* error);

// The text the user is shown when another workstation's saves kept this one
// waiting too long.
extern const QString kSaveBusyText;

}  // namespace orders
