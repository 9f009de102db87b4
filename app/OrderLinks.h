// The small interfaces through which the journal and the order editor meet,
// so that neither needs the other's window class.
#pragma once

#include "app/OrderIdentity.h"

// Offered by the journal to the windows that change orders.
class JournalView {
 public:
  virtual ~JournalView() = default;
  // Refills the journal's list for its selected month, filters and sort, the
  // way the order editor does it whenever it closes.
  virtual void ReloadAfterOrderEdit() = 0;
};

// Offered by the order editor to the journal. Both calls show the editor
// modally and return when it has closed.
class OrderEditorLauncher {
 public:
  virtual ~OrderEditorLauncher() = default;
  virtual void OpenNewOrder() = 0;                            // mode 1
  virtual void OpenOrder(const orders::OrderIdentity& identity) = 0;  // mode 2
};
