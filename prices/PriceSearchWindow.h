// TFormPriceSearch, "Пошук по прайсах": every supplier's offers of a part
// code (in any spelling) or of a name, cheapest first. Opened from the
// journal to look, and from the order editor's code column to fill a line.
#pragma once

#include <QDialog>
#include <QList>

#include "app/PriceOfferLink.h"
#include "prices/PriceStore.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeWidget;

class TFormPriceSearch : public QDialog, public OfferPicker {
  Q_OBJECT
 public:
  explicit TFormPriceSearch(QWidget* parent = nullptr);
  ~TFormPriceSearch() override;

  // Shows the window to look at offers (nothing is chosen).
  void OpenSearch();
  // OfferPicker.
  bool PickOffer(const QString& typed, const QString& orderCurrency,
                 ChosenOffer* chosen) override;

  // Resets the window for `typed` and searches at once; the opening commands
  // do this before showing it. `picking` shows "Обрати".
  void Prepare(const QString& typed, bool picking);
  // Searches for what the box holds now.
  void Search();
  const QList<prices::Offer>& Offers() const { return offers_; }

  // The cells an offer fills, priced in `orderCurrency` by `rules`; false with
  // the reason in *why when its currency has no rate.
  static bool OfferCells(const prices::Offer& offer, const prices::PriceRules& rules,
                         const QString& orderCurrency, ChosenOffer* cells, QString* why);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ChooseClicked();

  QLineEdit* search_ = nullptr;
  QLabel* found_ = nullptr;
  QTreeWidget* list_ = nullptr;
  QPushButton* choose_ = nullptr;
  QPushButton* close_ = nullptr;
  QTimer* pause_ = nullptr;

  prices::PriceRules rules_;
  QList<prices::Offer> offers_;
  bool picking_ = false;
  QString orderCurrency_;
  ChosenOffer chosen_;
};
