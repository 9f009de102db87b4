// What makes an order an order: the five values that group its lines, the
// states it moves through, and the statements that read or delete its lines.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace orders {

// The five values that group order lines into one order.
struct OrderIdentity {
  QDate date;            // ZDATE
  QString client;        // CLIENT
  QString orderState;    // ZSOSTJANIE
  QString paymentState;  // OSOSTJANIE
  QString number;        // NUMZAKAZ as its text
};

// The order number of a text as the journal and the editor show it; 0 when
// the text holds no whole number.
qint64 OrderNumberValue(const QString& text);

// The identity bound to the five parameters of kOrderLinesSql / kDeleteOrderSql.
QList<QVariant> IdentityValues(const OrderIdentity& identity);

inline const QString kDebtState = QStringLiteral("Борг");
inline const QString kPaidState = QStringLiteral("Оплачено");

// "Прийняте", "В роботі", "До видачі", "Видано".
const QStringList& OrderStates();
// "Борг", "Оплачено".
const QStringList& PaymentStates();

// Every line of one order, sorted by goods name.
extern const QString kOrderLinesSql;
// The same lines in no particular order (no sort of wide rows).
extern const QString kOrderLinesUnsortedSql;
// Deletes every line of one order.
extern const QString kDeleteOrderSql;
// Delete the order heads (ZAKAZHEAD, ZAKAZHEADAUTO) of one order; the same
// five parameters.
extern const QString kDeleteOrderHeadsSql;
extern const QString kDeleteOrderHeadsAutoSql;

}  // namespace orders
