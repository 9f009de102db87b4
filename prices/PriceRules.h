// The plain rules of the price lists: a part code as offers meet on it, a
// price read from a supplier's cell, a currency's rate, the markup that makes
// a sale price from an offer's price.
#pragma once

#include <QHash>
#include <QString>
#include <optional>

namespace prices {

// The code upper-cased, without spaces (any blank), dashes, dots and slashes
// (both), so that "0 986 452 041", "0986-452-041" and "0986452041" are one code.
QString NormaliseCode(const QString& code);

// A price as a supplier writes it, in hundredths of a hundredth (value ×
// 10000, the column's scale): digits with at most one decimal separator ('.'
// or ','), blanks or no-break spaces between digit groups, an optional
// leading '+'. Nothing else: "12,5 грн", "-3", "", "1.2.3", "ціна" are not
// prices (nullopt), and neither is a value over 10^12.
std::optional<qint64> ParsePrice(const QString& cell);

// How a sale price is rounded.
enum class Rounding { Kopecks = 0, Hryvnias = 1 };

// The shop's price rules, one set for every workstation (kept in the database).
struct PriceRules {
  double markupPercent = 0;  // for suppliers without their own
  Rounding rounding = Rounding::Kopecks;
  int staleDays = 7;  // a list older than this is marked in the search
  // Rates of the currencies to the shop's own (hryvnia = 1), by CurrencyKey.
  QHash<QString, double> rates;
};

// The key a currency is known by in the rates: its text upper-cased without
// blanks and dots; the hryvnia's spellings ("Грн.", "грн", "UAH", "₴") all
// give "UAH".
QString CurrencyKey(const QString& currency);

// The rate of `currency` to the hryvnia: 1 for the hryvnia, the set rate for
// another, nullopt for a currency without a rate.
std::optional<double> RateOf(const PriceRules& rules, const QString& currency);

// `price` (in `from`) in the currency `to`; nullopt when either has no rate.
// Equal currencies (by CurrencyKey) never need a rate.
std::optional<double> Convert(const PriceRules& rules, double price, const QString& from,
                              const QString& to);

// The sale price of a purchase price: price × (1 + markup / 100), rounded
// half away from zero to kopecks or to whole hryvnias as the rules say.
// `supplierMarkup` is the supplier's own percentage when it has one.
double SalePrice(const PriceRules& rules, double purchasePrice,
                 std::optional<double> supplierMarkup);

}  // namespace prices
