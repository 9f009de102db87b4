// The clients directory's spreadsheet: a title, a heading per value and one
// row per client.
#pragma once

#include <QList>

#include "directories/ClientStore.h"
#include "reports/Spreadsheet.h"

namespace clients {

// The directory's spreadsheet, rows in the given order.
sheet::Sheet ClientsSheet(const QList<ClientRow>& rows);

}  // namespace clients
