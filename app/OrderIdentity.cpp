/*
 * Builds the statements that read or delete one order's rows by its five identity columns, and the
 * values bound to them. Each statement shares one condition, and IdentityValues gives its values
 * in the order of that condition's parameters.
 */
#include "app/OrderIdentity.h"

namespace orders {

namespace {

// Parameters 1 to 5 follow the order of IdentityValues; changing either order alone binds values
// to the wrong columns.
const QString kIdentityCondition = QStringLiteral(
    "(ZDATE=:Name_param1) and (CLIENT=:Name_param2) and (ZSOSTJANIE=:Name_param3) and "
    "(OSOSTJANIE=:Name_param4) and (NUMZAKAZ=:Name_param5)");

}  // namespace

const QString kOrderLinesSql = QStringLiteral("select * from ZAKAZLIST where ") +
                               kIdentityCondition + QStringLiteral(" order by ZNAMES");
const QString kOrderLinesUnsortedSql =
    QStringLiteral("select * from ZAKAZLIST where ") + kIdentityCondition;
const QString kDeleteOrderSql = QStringLiteral("delete from ZAKAZLIST where ") + kIdentityCondition;
const QString kDeleteOrderHeadsSql =
    QStringLiteral("delete from ZAKAZHEAD where ") + kIdentityCondition;
const QString kDeleteOrderHeadsAutoSql =
    QStringLiteral("delete from ZAKAZHEADAUTO where ") + kIdentityCondition;

qint64 OrderNumberValue(const QString& text) {
  bool ok = false;
  // Surrounding spaces are trimmed: " 42 " gives 42, while "4a" or "" gives 0.
  const qint64 value = text.trimmed().toLongLong(&ok);
  return ok ? value : 0;
}

QList<QVariant> IdentityValues(const OrderIdentity& identity) {
  // NUMZAKAZ is bound as a number, not as its text.
  return {identity.date, identity.client, identity.orderState, identity.paymentState,
          OrderNumberValue(identity.number)};
}

const QStringList& OrderStates() {
  static const QStringList states = {QStringLiteral("Прийняте"), QStringLiteral("В роботі"),
                                     QStringLiteral("До видачі"), QStringLiteral("Видано")};
  return states;
}

const QStringList& PaymentStates() {
  static const QStringList states = {kDebtState, kPaidState};
  return states;
}

}  // namespace orders
