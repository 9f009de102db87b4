// Amount texts on paper: every amount with two decimals as the windows show
// it, and the grand total of a document in Ukrainian words.
#pragma once

#include <QString>
#include <optional>

namespace report {

// The value of a text that reads as an amount: an optional minus sign, digits
// (grouped by blanks or not) and an optional decimal comma or full stop with
// digits after it. Nothing for anything else, the empty text included.
std::optional<double> AmountValue(const QString& text);

// An amount text as printed: a number gets exactly two decimals and grouped
// thousands (12 -> "12,00", "12.5" -> "12,50", "1 234,56" stays); a text that
// is not a number is printed as it is.
QString CompleteAmount(const QString& text);

// The hryvnias in words and the kopecks in figures, the words agreeing with
// the number: 21.05 -> "двадцять одна гривня 05 копійок". "" for amounts of
// a quadrillion and over, or not finite.
QString AmountInWords(double amount);

// The setting AmountInWords in config.ini: on unless it is "0".
bool AmountInWordsEnabled();

}  // namespace report
