// Order lines are written in turns across workstations: every write of an
// order's lines first updates one row (ORDERSAVELOCK) and holds it until its
// commit, so that a save's checks (the number is free, the lines are as they
// were loaded) still hold when it writes.
#pragma once

#include <QString>
#include <functional>

#include "app/Database.h"

namespace orders {

// Runs `body` in one transaction that first takes the turn. While another
// workstation holds it, the transaction is rolled back and tried again after
// a short pause, longer each time, for up to five seconds; then it gives up
// with `busyText` before the database's text in *error. Any other error ends
// it at once with that error. *attempts (when given) gets the tries made.
// A snapshot transaction that finds a row changed since it began is tried
// again the same way.
bool RunInOrderTurn(const std::function<void(DbQuery&)>& body, QString* error,
                    const QString& busyText, int* attempts = nullptr,
                    Isolation isolation = Isolation::ReadCommitted);

// Whether a database error says that another transaction holds or has
// changed a row this one wanted, or has made the order head this one was
// about to make: worth trying again once the other has finished.
bool IsConflict(const DatabaseError& error);

}  // namespace orders
