#include "app/OrderTurn.h"

#include <ibase.h>

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>
#include <algorithm>

#include "app/Connection.h"

namespace orders {

namespace {

const QString kTakeTurnSql = QStringLiteral(
    "update or insert into ORDERSAVELOCK (ID, SAVES) values (1, "
    "coalesce((select SAVES from ORDERSAVELOCK where ID = 1), 0) + 1) matching (ID)");

// How long a write waits for other workstations' writes before giving up.
constexpr qint64 kTurnWaitMs = 5000;

}  // namespace

bool IsConflict(const DatabaseError& e) {
  // A duplicate can only come from the order heads' unique key (one head per
  // group of lines): another transaction made the head since this one looked.
  return e.Has(isc_lock_conflict) || e.Has(isc_update_conflict) || e.Has(isc_deadlock) ||
         e.Has(isc_concurrent_transaction) || e.Has(isc_no_dup);
}

bool RunInOrderTurn(const std::function<void(DbQuery&)>& body, QString* error,
                    const QString& busyText, int* attempts, Isolation isolation) {
  QElapsedTimer waited;
  waited.start();
  for (int attempt = 1;; ++attempt) {
    bool conflict = false;
    QString text;
    const bool done = RunInTransaction(
        [&](DbQuery& q) {
          try {
            q.Exec(kTakeTurnSql);
            body(q);
          } catch (const DatabaseError& e) {
            conflict = IsConflict(e);
            throw;
          }
        },
        &text, isolation);
    if (attempts) *attempts = attempt;
    if (done) return true;
    if (!conflict) {
      if (error) *error = text;
      return false;
    }
    if (waited.elapsed() >= kTurnWaitMs) {
      if (error) *error = busyText + u'\n' + text;
      return false;
    }
    // Another workstation holds the turn: wait a little, longer each time,
    // at random so that two waiting workstations do not keep meeting.
    const int step = std::min(5 << std::min(attempt - 1, 5), 100);
    QThread::msleep(step / 2 + QRandomGenerator::global()->bounded(step));
  }
}

}  // namespace orders
