// The suppliers directory's spreadsheet: a title, a heading per value and one
// row per supplier, in the directory's order.
#pragma once

#include <QList>

#include "directories/ReferenceStore.h"
#include "reports/Spreadsheet.h"

class QWidget;

namespace references {

sheet::Sheet SuppliersSheet(const QList<Supplier>& suppliers);

// The sheet shown as every export is; its failure keeps the suppliers
// export's own first line. Returns the file ("" when cancelled).
QString ExportSuppliers(const QList<Supplier>& suppliers, QWidget* parent);

}  // namespace references
