// The interfaces through which the order editor and the kit ordering window
// meet, so that neither needs the other's window class.
#pragma once

#include <QString>

// The first five cells of an order line, as a kit part fills them.
struct OrderLineStart {
  QString code;   // "Код товару"
  QString name;   // "Найменування"
  QString brand;  // "Виробник"
  QString car;    // "Автомобіль"
  QString count;  // "Кільк."
};

// Offered by the order editor: its line grid.
class OrderLineGrid {
 public:
  virtual ~OrderLineGrid() = default;
  // How many lines the grid holds.
  virtual int LineRows() const = 0;
  // The 0-based row after the last row that holds any text: the first line
  // that new lines can take without touching what the order holds.
  virtual int FirstFreeLine() const = 0;
  // Writes the first five cells of a row; its other cells stay as they are.
  virtual void WriteLineStart(int row, const OrderLineStart& line) = 0;
  // After a batch of writes: the totals are recomputed and the first written
  // row becomes the current one.
  virtual void LinesWritten(int firstRow) = 0;
};

// Offered by the kit ordering window to the order editor. The call shows the
// window modally and returns when it has closed.
class KitOrdering {
 public:
  virtual ~KitOrdering() = default;
  virtual void OpenKitOrdering(OrderLineGrid* grid) = 0;
};
