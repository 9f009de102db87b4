// The price search as the order editor sees it: it needs nothing of the
// search window's class, only this.
#pragma once

#include <QString>

// The cells of an order line that an offer fills, in the order's currency.
struct ChosenOffer {
  QString code;
  QString name;
  QString brand;
  QString supplier;
  QString purchasePrice;  // as the grid shows a price ("1 234,50")
  QString salePrice;
};

// Offered by the price search window to the order editor.
class OfferPicker {
 public:
  virtual ~OfferPicker() = default;
  // Shows the offers for `typed` (a code or a name; may be empty) modally,
  // priced in `orderCurrency`. True with `chosen` filled when the user chose one.
  virtual bool PickOffer(const QString& typed, const QString& orderCurrency,
                         ChosenOffer* chosen) = 0;
};
