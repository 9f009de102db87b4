/*
 * Price-list rules with no database or widget code. NormaliseCode lets differently written part
 * codes match. ParsePrice turns a supplier's cell into a fixed-point integer scaled by 10000.
 * CurrencyKey folds the spellings of a currency into one key, and RateOf and Convert look that key
 * up in PriceRules::rates, so a rate stored under any other key is never found. SalePrice applies
 * the supplier's markup or the general one, then rounds.
 */
#include "prices/PriceRules.h"

#include <cmath>

namespace prices {

QString NormaliseCode(const QString& code) {
  QString out;
  out.reserve(code.size());
  for (const QChar c : code) {
    if (c.isSpace() || c == u'-' || c == u'.' || c == u'/' || c == u'\\') continue;
    // Dashes of other widths that spreadsheets put in for '-'.
    if (c == QChar(0x2010) || c == QChar(0x2011) || c == QChar(0x2012) || c == QChar(0x2013) ||
        c == QChar(0x2014) || c == QChar(0x2212))
      continue;
    out.append(c);
  }
  // Upper-casing comes after the filtering, so "0986-452-041 " and "0986 452 041" both give
  // "0986452041".
  return out.toUpper();
}

// Trace of "1 234,5": whole becomes 1234, the blank is accepted between digit groups, the fraction
// becomes 5 with one digit, padding makes it 5000, and the result is 12345000. "1 ,5" fails
// because a separator may not follow a blank.
std::optional<qint64> ParsePrice(const QString& cell) {
  const QString text = cell.trimmed();
  qint64 whole = 0;
  qint64 fraction = 0;
  int fractionDigits = 0;
  bool separator = false;
  bool digits = false;
  bool lastWasBlank = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (i == 0 && c == u'+') continue;
    if (c.isDigit() && c.unicode() < 128) {
      const int d = c.unicode() - '0';
      digits = true;
      lastWasBlank = false;
      if (separator) {
        // Past four decimals the digits are dropped, not rounded: no shop
        // prices below a hundredth of a kopeck.
        if (fractionDigits < 4) {
          fraction = fraction * 10 + d;
          ++fractionDigits;
        }
      } else {
        whole = whole * 10 + d;
        // Checked after every integer digit, so whole stays at most 10^12 and whole × 10000 (at
        // most 10^16) fits in a qint64.
        if (whole > 1'000'000'000'000LL) return std::nullopt;
      }
    } else if (c == u',' || c == u'.') {
      if (separator || !digits || lastWasBlank) return std::nullopt;
      separator = true;
    } else if ((c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F)) && digits && !separator) {
      // A blank between digit groups; it must stand between digits.
      if (lastWasBlank) return std::nullopt;
      lastWasBlank = true;
    } else {
      return std::nullopt;
    }
  }
  if (!digits || lastWasBlank) return std::nullopt;
  if (separator && fractionDigits == 0) return std::nullopt;  // "12,"
  // Pads the fraction to four digits: ",5" gives 5000 and ",05" gives 500.
  while (fractionDigits < 4) {
    fraction *= 10;
    ++fractionDigits;
  }
  return whole * 10000 + fraction;
}

QString CurrencyKey(const QString& currency) {
  QString key;
  for (const QChar c : currency) {
    if (c.isSpace() || c == u'.') continue;
    key.append(c);
  }
  key = key.toUpper();
  // Dots and blanks are already removed, so "Грн." and "грн" both reach "ГРН" here.
  if (key == QStringLiteral("ГРН") || key == QStringLiteral("UAH") || key == QStringLiteral("₴") ||
      key == QStringLiteral("ГРИВНЯ") || key == QStringLiteral("ГРИВНІ") || key == QStringLiteral("ГРИВЕНЬ"))
    return QStringLiteral("UAH");
  if (key == QStringLiteral("$") || key == QStringLiteral("ДОЛ") || key == QStringLiteral("ДОЛАР"))
    return QStringLiteral("USD");
  if (key == QStringLiteral("€") || key == QStringLiteral("ЄВРО")) return QStringLiteral("EUR");
  return key;
}

std::optional<double> RateOf(const PriceRules& rules, const QString& currency) {
  const QString key = CurrencyKey(currency);
  // A list that names no currency is in the shop's own.
  if (key.isEmpty() || key == QStringLiteral("UAH")) return 1.0;
  const auto it = rules.rates.constFind(key);
  // A stored rate that is zero, negative or NaN counts as missing, because !(x > 0) is true for
  // all three.
  if (it == rules.rates.constEnd() || !(*it > 0)) return std::nullopt;
  return *it;
}

std::optional<double> Convert(const PriceRules& rules, double price, const QString& from,
                              const QString& to) {
  // Equal keys return the price unchanged, even when neither currency has a rate. Otherwise, 10
  // USD to UAH at a USD rate of 40 gives 10 × 40 / 1 = 400.
  if (CurrencyKey(from) == CurrencyKey(to)) return price;
  const auto fromRate = RateOf(rules, from);
  const auto toRate = RateOf(rules, to);
  if (!fromRate || !toRate) return std::nullopt;
  return price * *fromRate / *toRate;
}

double SalePrice(const PriceRules& rules, double purchasePrice,
                 std::optional<double> supplierMarkup) {
  const double markup = supplierMarkup ? *supplierMarkup : rules.markupPercent;
  const double raw = purchasePrice * (1.0 + markup / 100.0);
  // A hair added before rounding, so that 10,005 typed as a double (10,00499...)
  // rounds as the user reads it.
  const double unit = rules.rounding == Rounding::Hryvnias ? 1.0 : 0.01;
  const double scaled = raw / unit;
  const double rounded = std::round(scaled + (scaled >= 0 ? 1e-7 : -1e-7));
  return rounded * unit;
}

}  // namespace prices
