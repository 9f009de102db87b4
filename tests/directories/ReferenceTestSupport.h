// Helpers of the reference-list tests: acting inside a modal dialog while its
// caller waits in exec(), and a database that refuses to delete a table's rows.
#pragma once

#include <QDialog>
#include <QTimer>
#include <functional>

#include "tests/support/TestSupport.h"

// Arms `inside` to run once `dialog`'s modal loop runs; the dialog is closed
// afterwards if `inside` left it open. `ran` (when given) tells whether it did.
inline void WhenShown(QDialog* dialog, std::function<void()> inside, bool* ran = nullptr) {
  QTimer::singleShot(0, dialog, [dialog, inside, ran] {
    if (ran) *ran = dialog->isVisible();
    if (dialog->isVisible()) inside();
    if (dialog->isVisible()) dialog->reject();
  });
}

// Every delete from `table` fails from now on, as a database that refuses it.
inline void RefuseDeletes(DataModule& db, const QString& table) {
  db.IBQuery1.Unprepare();
  Execute(db, "create exception DELETE_REFUSED 'Видалення заборонено'");
  Execute(db, QString("create trigger %1_KEEP for %1 before delete as begin exception "
                      "DELETE_REFUSED; end")
                  .arg(table));
}
