// What the lookup picker needs of the editor that opened it: the grid's current
// column, a way to write the chosen text into the current cell, and the focus.
#pragma once

#include <QString>

class LookupCaller {
 public:
  virtual ~LookupCaller() = default;
  virtual int CurrentColumn() const = 0;
  virtual void WriteCurrentCell(const QString& text) = 0;
  virtual void FocusGrid() = 0;
};

// Which editor opened the picker.
enum LookupCallerCode : int {
  kCallerOrderEditor = 1,
  kCallerReceiptEditor = 2,
  kCallerInvoiceEditor = 3,
  kCallerDeliveryNoteEditor = 4
};
