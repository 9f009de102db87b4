// The client's car picker as the order editor sees it: it needs nothing of the
// picker's window class, only this.
#pragma once

#include <QString>

class LookupCaller;

// Offered by the car picker to the order editor.
class CarPicker {
 public:
  virtual ~CarPicker() = default;
  // Shows the cars of `client` modally; the chosen car's description is
  // written into the caller's current cell. True when a car was written.
  virtual bool PickCar(const QString& client, LookupCaller& caller) = 0;
};
