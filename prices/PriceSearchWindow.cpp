/*
 * Searches price-list offers by code or name words as the user types. OpenSearch opens it for
 * browsing, and PickOffer opens it for choosing an offer for an order. Prepare reads the price
 * rules once per opening into rules_, which Search passes to SearchOffers and OfferCells uses for
 * conversion and markup. offers_ holds the result, and each list row's index is used to look up
 * its offer there. A single-shot timer restarts on every edit and runs Search after a pause;
 * Search stops it, so while the timer is active the list lags behind the text. An event filter on
 * the edit and the list routes Enter and the Down keys.
 */
#include "prices/PriceSearchWindow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/Formats.h"
#include "app/Seams.h"
#include "widgets/BusyCursor.h"
#include "widgets/Controls.h"
#include "widgets/Dialogs.h"
#include "widgets/ErrorHandler.h"
#include "widgets/ReportList.h"
#include "widgets/WindowPlacement.h"

namespace {

// Same order as the headings given to MakeReportList.
enum Column {
  kCode,
  kBrand,
  kName,
  kPrice,
  kCurrency,
  kHryvnias,
  kStock,
  kDays,
  kListDate,
  kSupplier,
};

// A pause in typing this long searches; a code search takes a few
// milliseconds, so the list follows the typing.
constexpr int kTypingPauseMs = 150;

QString PriceText(double price) {
  return FormatNumber(price, 2);
}

}  // namespace

TFormPriceSearch::TFormPriceSearch(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFormPriceSearch"));
  setWindowTitle(QStringLiteral("Пошук по прайсах"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowMaximizeButtonHint);

  search_ = Named(new QLineEdit(this), "Edit1");
  search_->setPlaceholderText(QStringLiteral("код у будь-якому написанні або слова назви"));
  // The filter is installed on both the edit and the list so that eventFilter sees their key
  // presses before they do.
  search_->installEventFilter(this);
  found_ = Named(new QLabel(this), "Label1");

  list_ = MakeReportList(this, "ListView1",
                         {{"Код", 120},
                          {"Виробник", 110},
                          {"Найменування", 280},
                          {"Ціна", 90},
                          {"Валюта", 60},
                          {"Ціна, грн", 95},
                          {"Наявність", 80},
                          {"Днів", 45},
                          {"Прайс від", 160},
                          {"Постачальник", 200}});
  list_->setToolTip(QStringLiteral("Дв.клік або Enter - обрати пропозицію"));
  list_->installEventFilter(this);
  // Centres the headers from kPrice through kListDate, both included.
  for (int c = kPrice; c <= kListDate; ++c) list_->headerItem()->setTextAlignment(c, Qt::AlignCenter);

  choose_ = Named(new QPushButton(QStringLiteral("Обрати"), this), "Button1");
  close_ = Named(new QPushButton(QStringLiteral("Закрити"), this), "Button2");
  choose_->setAutoDefault(false);
  close_->setAutoDefault(false);

  auto* top = new QHBoxLayout;
  auto* caption = new QLabel(QStringLiteral("Код або назва:"), this);
  caption->setBuddy(search_);
  top->addWidget(caption);
  top->addWidget(search_, 1);
  top->addSpacing(12);
  top->addWidget(found_);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(choose_);
  bottom->addWidget(close_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addLayout(top);
  layout->addWidget(list_, 1);
  layout->addLayout(bottom);
  resize(1264, 560);

  pause_ = new QTimer(this);
  pause_->setSingleShot(true);
  pause_->setInterval(kTypingPauseMs);
  connect(pause_, &QTimer::timeout, this, [this] { RunGuarded([this] { Search(); }); });
  // textEdited is not emitted for setText, so Prepare's own search does not also start the timer;
  // each keystroke restarts the pause.
  connect(search_, &QLineEdit::textEdited, pause_, qOverload<>(&QTimer::start));
  connect(choose_, &QPushButton::clicked, this, [this] { RunGuarded([this] { ChooseClicked(); }); });
  // Closing rejects the dialog, so PickOffer then returns false.
  connect(close_, &QPushButton::clicked, this, &QDialog::reject);
  connect(list_, &QTreeWidget::itemDoubleClicked, this,
          [this] { RunGuarded([this] { ChooseClicked(); }); });
}

TFormPriceSearch::~TFormPriceSearch() = default;

// Outside picking mode the choose button is hidden and the list has no tooltip; ChooseClicked also
// returns early.
void TFormPriceSearch::Prepare(const QString& typed, bool picking) {
  picking_ = picking;
  choose_->setVisible(picking);
  list_->setToolTip(picking ? QStringLiteral("Дв.клік або Enter - обрати пропозицію") : QString());
  {
    const BusyCursor busy;
    rules_ = prices::ReadPriceRules(Db().IBQuery1);
    Db().IBQuery1.Close();
  }
  search_->setText(typed.trimmed());
  // The old results are cleared, then Search runs at once, so text passed to PickOffer shows its
  // offers as soon as the window opens.
  offers_.clear();
  list_->clear();
  found_->clear();
  Search();
  search_->setFocus();
  search_->selectAll();
}

void TFormPriceSearch::OpenSearch() {
  RunGuarded([this] { Prepare(QString(), false); });
  CenterOver(this, parentWidget());
  exec();
}

bool TFormPriceSearch::PickOffer(const QString& typed, const QString& orderCurrency,
                                 ChosenOffer* chosen) {
  // The order currency and a cleared chosen_ are set before Prepare. *chosen is written only on
  // acceptance, which only ChooseClicked gives, after OfferCells succeeds.
  orderCurrency_ = orderCurrency;
  chosen_ = {};
  RunGuarded([this, &typed] { Prepare(typed, true); });
  CenterOver(this, parentWidget());
  if (exec() != QDialog::Accepted) return false;
  *chosen = chosen_;
  return true;
}

void TFormPriceSearch::Search() {
  // The timer is stopped so that a search run by Enter or Down is not repeated when the timer
  // fires.
  pause_->stop();
  const QString typed = search_->text().trimmed();
  prices::OfferSearch result;
  // With nothing typed there is no query; the empty result clears the list and the label.
  if (!typed.isEmpty()) {
    const BusyCursor busy;
    result = prices::SearchOffers(Db().IBQuery1, typed, rules_, Now());
    Db().IBQuery1.Close();
  }
  offers_ = result.offers;

  QList<QStringList> rows;
  rows.reserve(offers_.size());
  for (const prices::Offer& o : offers_) {
    QString date = FormatDate(o.listDate.date());
    // A stale offer has this suffix added to its date; the loop below also colours the cell and
    // adds a tooltip.
    if (o.stale) date += QStringLiteral(", застарів");
    rows << QStringList{o.code,
                        o.brand,
                        o.name,
                        PriceText(o.price),
                        o.currency,
                        o.priceInHryvnias ? PriceText(*o.priceInHryvnias) : QStringLiteral("—"),
                        o.stock,
                        o.days >= 0 ? QString::number(o.days) : QString(),
                        date,
                        o.supplier};
  }
  FillReportList(list_, rows);
  // Row i is matched to offers_[i], in the order the rows were given to FillReportList.
  for (int i = 0; i < list_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = list_->topLevelItem(i);
    for (int c : {kPrice, kHryvnias}) item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    for (int c : {kCurrency, kStock, kDays, kListDate}) item->setTextAlignment(c, Qt::AlignCenter);
    if (offers_[i].stale) {
      item->setForeground(kListDate, QColor(0xB0, 0x20, 0x20));
      item->setToolTip(kListDate,
                       QStringLiteral("Прайс-лист старший за %1 дн.").arg(rules_.staleDays));
    }
  }
  if (list_->topLevelItemCount() > 0) list_->setCurrentItem(list_->topLevelItem(0));

  if (typed.isEmpty())
    found_->setText(QString());
  else if (offers_.isEmpty())
    found_->setText(QStringLiteral("Нічого не знайдено"));
  else if (result.cut)
    found_->setText(QStringLiteral("Показано перші %1 пропозицій: уточніть пошук")
                        .arg(FormatNumber(offers_.size(), 0)));
  else
    found_->setText(QStringLiteral("Пропозицій: %1").arg(FormatNumber(offers_.size(), 0)));
}

bool TFormPriceSearch::OfferCells(const prices::Offer& offer, const prices::PriceRules& rules,
                                  const QString& orderCurrency, ChosenOffer* cells, QString* why) {
  // The price is converted into the order's currency, not necessarily into hryvnias.
  const std::optional<double> purchase =
      prices::Convert(rules, offer.price, offer.currency, orderCurrency);
  if (!purchase) {
    // If the offer's currency has a rate, the order's currency must be the one without it. For
    // example, a USD offer with a rate and an EUR order without one gives a message naming EUR.
    const bool offerHasRate = prices::RateOf(rules, offer.currency).has_value();
    *why = QStringLiteral("Немає курсу валюти «%1» до гривні: вкажіть його в «Правила цін».")
               .arg(offerHasRate ? orderCurrency : offer.currency);
    return false;
  }
  cells->code = offer.code;
  cells->name = offer.name;
  cells->brand = offer.brand;
  cells->supplier = offer.supplier;
  // The purchase price keeps the kopecks; the markup's rounding is the sale's.
  cells->purchasePrice = FormatNumber(*purchase, 2);
  cells->salePrice =
      FormatNumber(prices::SalePrice(rules, ParseNumber(cells->purchasePrice), offer.supplierMarkup), 2);
  return true;
}

void TFormPriceSearch::ChooseClicked() {
  if (!picking_) return;
  QTreeWidgetItem* item = SelectedRow(list_);
  // The row's position is the index into offers_; it is checked against offers_ before use.
  const int index = item ? list_->indexOfTopLevelItem(item) : -1;
  if (index < 0 || index >= offers_.size()) {
    ShowWarning(QStringLiteral("Оберіть пропозицію з переліку!"));
    return;
  }
  QString why;
  // OfferCells returns before writing any cell on failure, so chosen_ stays empty and the window
  // stays open.
  if (!OfferCells(offers_[index], rules_, orderCurrency_, &chosen_, &why)) {
    ShowWarning(why);
    return;
  }
  accept();
}

bool TFormPriceSearch::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == search_) {
      if (IsEnter(key)) {
        // Enter searches at once; on a list already showing what is typed it
        // chooses the current offer.
        if (pause_->isActive() || offers_.isEmpty())
          RunGuarded([this] { Search(); });
        else
          RunGuarded([this] { ChooseClicked(); });
        // Returning true keeps Enter from the edit and from the dialog's own Enter handling.
        return true;
      }
      // A pending search runs first, so focus moves to the current results, where Search has
      // already made the first row current. The key itself is consumed.
      if ((key->key() == Qt::Key_Down || key->key() == Qt::Key_PageDown) &&
          list_->topLevelItemCount() > 0) {
        if (pause_->isActive()) RunGuarded([this] { Search(); });
        list_->setFocus();
        return true;
      }
    } else if (watched == list_ && IsEnter(key)) {
      // Enter in the list chooses the current offer; when browsing, ChooseClicked does nothing.
      RunGuarded([this] { ChooseClicked(); });
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}
