// The cars directory's spreadsheet: a title, a heading per value and one row
// per car.
#pragma once

#include <QList>

#include "directories/CarStore.h"
#include "reports/Spreadsheet.h"

namespace cars {

// The directory's spreadsheet, rows in the given order.
sheet::Sheet CarsSheet(const QList<CarRow>& rows);

}  // namespace cars
