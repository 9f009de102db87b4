// The suppliers as the e-mail window reads them: the names to pick from and
// the address of the one picked.
#pragma once

#include <QString>
#include <QStringList>

namespace mail {

// Every supplier's name in the people's alphabetical order.
QStringList SupplierNames();

// The e-mail address stored with the supplier of exactly that name; "" when
// there is none.
QString SupplierEmail(const QString& supplier);

}  // namespace mail
