/*
 * Edits the shop-wide PriceRules: the general markup, the rounding, the number of days after which
 * a list is stale, and the rates to the hryvnia. Prepare reads the rules and the shop's currency
 * names into the controls. SaveClicked builds a fresh PriceRules from the controls alone, not from
 * what Prepare read, and stores it in one transaction. The Save button closes the dialog only when
 * SaveClicked returns true.
 */
#include "prices/PriceRulesWindow.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/Connection.h"
#include "app/Formats.h"
#include "prices/CurrencyNames.h"
#include "prices/PriceStore.h"
#include "widgets/BusyCursor.h"
#include "widgets/Controls.h"
#include "widgets/Dialogs.h"
#include "widgets/ErrorHandler.h"
#include "widgets/WindowPlacement.h"

namespace {

// Blank rows added under the known rates, where a new currency and its rate can be typed.
constexpr int kSpareRateRows = 3;

// A rate as the user reads it: no trailing zeros beyond the kopecks.
QString RateText(double rate) {
  // Trims zeros after the comma down to two decimals: "41,2500" becomes "41,250" and then "41,25",
  // while "41,1234" stays as it is. Text with no comma is left untouched.
  QString text = FormatNumber(rate, 4);
  while (text.endsWith(u'0') && text.contains(u',') && text.section(u',', 1).size() > 2)
    text.chop(1);
  return text;
}

}  // namespace

TFormPriceRules::TFormPriceRules(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFormPriceRules"));
  setWindowTitle(QStringLiteral("Правила цін"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);

  markup_ = Named(new QLineEdit(this), "Edit1");
  markup_->setToolTip(QStringLiteral("Для постачальників без власної націнки"));
  FilterTypedChars(markup_, NumberChars(true));
  rounding_ = Named(new QComboBox(this), "ComboBox1");
  // Index 0 is kopecks and index 1 is hryvnias; Prepare and SaveClicked both rely on this order.
  rounding_->addItems({QStringLiteral("до копійок"), QStringLiteral("до гривень")});
  staleDays_ = Named(new QSpinBox(this), "SpinBox1");
  // QSpinBox clamps a stored value outside 1 to 365 when Prepare sets it.
  staleDays_->setRange(1, 365);
  rates_ = Named(new QTableWidget(0, 2, this), "StringGrid1");
  rates_->setHorizontalHeaderLabels({QStringLiteral("Валюта"), QStringLiteral("Курс до гривні")});
  rates_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  rates_->verticalHeader()->hide();
  rates_->setMinimumHeight(170);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Націнка, %:"), markup_);
  form->addRow(QStringLiteral("Округлення ціни продажу:"), rounding_);
  form->addRow(QStringLiteral("Прайс-лист застарів через, днів:"), staleDays_);
  auto* save = Named(new QPushButton(QStringLiteral("Зберегти"), this), "Button1");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(save);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(new QLabel(QStringLiteral("Курси валют для порівняння цін і замовлення:"), this));
  layout->addWidget(rates_);
  layout->addLayout(buttons);
  FixSizeFittingControls(this, QSize(400, 380));

  connect(save, &QPushButton::clicked, this, [this] {
    RunGuarded([this] {
      // On a refused or failed save the dialog stays open, with focus on the offending cell or the
      // error shown.
      if (SaveClicked()) accept();
    });
  });
}

TFormPriceRules::~TFormPriceRules() = default;

void TFormPriceRules::Prepare() {
  prices::PriceRules rules;
  QStringList currencies;
  {
    const BusyCursor busy;
    rules = prices::ReadPriceRules(Db().IBQuery1);
    Db().IBQuery1.Close();
    currencies = prices::ReadCurrencyNames(Db().IBQuery1);
  }
  markup_->setText(FormatNumber(rules.markupPercent, 2));
  rounding_->setCurrentIndex(rules.rounding == prices::Rounding::Hryvnias ? 1 : 0);
  staleDays_->setValue(rules.staleDays);

  // The shop's currencies first, then any other rate already set.
  QList<QPair<QString, QString>> rows;
  // Keys already listed, so that two names with the same key (for example "$" and "USD") give one
  // row, the first. The hryvnia gets no row because its rate is always 1.
  QStringList keys;
  for (const QString& name : currencies) {
    const QString key = prices::CurrencyKey(name);
    if (key == QStringLiteral("UAH") || keys.contains(key)) continue;
    keys << key;
    const auto rate = rules.rates.constFind(key);
    rows.append({name, rate == rules.rates.constEnd() ? QString() : RateText(*rate)});
  }
  // Rates whose key no currency name produced come next, sorted, with the key itself shown as the
  // name.
  QStringList others = rules.rates.keys();
  others.sort();
  for (const QString& key : others) {
    if (keys.contains(key)) continue;
    keys << key;
    rows.append({key, RateText(rules.rates.value(key))});
  }
  // Every cell, spare ones included, gets a fresh item on each Prepare, replacing the rows of an
  // earlier opening.
  rates_->setRowCount(int(rows.size()) + kSpareRateRows);
  for (int r = 0; r < rates_->rowCount(); ++r)
    for (int c = 0; c < 2; ++c) {
      const QString text = r < rows.size() ? (c == 0 ? rows[r].first : rows[r].second) : QString();
      rates_->setItem(r, c, new QTableWidgetItem(text));
    }
  markup_->setFocus();
  markup_->selectAll();
}

void TFormPriceRules::OpenRules() {
  if (!RunGuarded([this] { Prepare(); })) return;
  CenterOver(this, parentWidget());
  exec();
}

bool TFormPriceRules::SaveClicked() {
  prices::PriceRules rules;
  rules.markupPercent = ParseNumber(markup_->text());
  rules.rounding = rounding_->currentIndex() == 1 ? prices::Rounding::Hryvnias
                                                 : prices::Rounding::Kopecks;
  rules.staleDays = staleDays_->value();
  for (int r = 0; r < rates_->rowCount(); ++r) {
    const QString currency = rates_->item(r, 0) ? rates_->item(r, 0)->text().trimmed() : QString();
    const QString rateText = rates_->item(r, 1) ? rates_->item(r, 1)->text().trimmed() : QString();
    // Fully blank rows are skipped. A currency with no rate is dropped without a warning, so
    // clearing a rate removes it from the saved rules.
    if (currency.isEmpty() && rateText.isEmpty()) continue;
    if (rateText.isEmpty()) continue;  // a currency without a rate is not compared
    const double rate = ParseNumber(rateText);
    // A rate given without a currency, or one that is not above zero, stops the save. The warning
    // gives the 1-based row, and the cell to fix is focused.
    if (currency.isEmpty() || !(rate > 0)) {
      ShowWarning(QStringLiteral("Рядок %1: вкажіть валюту і курс більше нуля!").arg(r + 1));
      rates_->setCurrentCell(r, currency.isEmpty() ? 0 : 1);
      rates_->setFocus();
      return false;
    }
    const QString key = prices::CurrencyKey(currency);
    // A row for the hryvnia is ignored, since RateOf returns 1 for it anyway. When two rows give
    // the same key, insert keeps the later one.
    if (key == QStringLiteral("UAH")) continue;  // the hryvnia is always 1
    rules.rates.insert(key, rate);
  }
  QString error;
  // The rules are stored in one transaction; on failure the error is shown and SaveClicked returns
  // false, so the dialog stays open.
  if (!RunInTransaction([&](DbQuery& q) { prices::SavePriceRules(q, rules); }, &error)) {
    ShowError(error, QStringLiteral("Помилка"));
    return false;
  }
  return true;
}
