// The open order's spreadsheet: its header block, captions and lines.
#pragma once

#include "orders/OrderStore.h"
#include "reports/Spreadsheet.h"

class QWidget;

namespace orders {

// The sheet of the order as the editor shows it; `discountApplied` is the
// state of "Врах.знижку". The lines are those the totals count.
sheet::Sheet OrderSheet(const OrderData& order, bool discountApplied);

// Builds the sheet and shows it; returns the file.
QString ExportOrder(const OrderData& order, bool discountApplied, QWidget* parent);

}  // namespace orders
