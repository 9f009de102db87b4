/*
 * Overload that shows the error-pointer ExecWrite's failure text under errorTitle and returns
 * false.
 */
#include "widgets/ShownWrite.h"

#include "app/Connection.h"
#include "widgets/Dialogs.h"

bool ExecWrite(const QString& sql, const QList<DbValue>& values, const QString& errorTitle) {
  QString error;
  if (ExecWrite(sql, values, &error)) return true;
  ShowError(error, errorTitle);
  return false;
}
