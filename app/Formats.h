// The program's one owner of number, date and time texts: decimal comma,
// U+00A0 thousands group, dd.MM.yyyy and HH:mm:ss, whatever the machine's locale.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

inline constexpr QChar kDecimalSeparator = u',';
inline constexpr QChar kThousandSeparator = QChar(0x00A0);

// Lenient reading of a number typed by the user: digits kept, "," "." "/" "\"
// taken as the decimal separator, everything else (minus sign too) dropped;
// 0 for anything that does not make a number.
double ParseNumber(const QString& text);

// Grouped number with exactly `decimals` digits after the comma, at most 15
// significant digits, halves rounded away from zero: 1234.5 -> "1 234,50".
QString FormatNumber(double value, int decimals);

// Keys typed into a numeric cell or field: "." becomes ",", only digits and
// one comma (in fields) are let through. Returns the character to insert, or
// a null QChar to refuse the key. Control characters pass unchanged.
QChar FilterNumberChar(QChar typed, const QString& current, bool oneCommaOnly);

// ParseNumber, then FormatNumber with 2 decimals.
QString FormatAmount(const QString& text);

// General number text as the database values read: up to 15 significant
// digits, no grouping, no trailing zeros, never an exponent (150 -> "150",
// 12.5 -> "12,5", 1e15 -> "1000000000000000", 1.5e-7 -> "0,00000015").
QString GeneralNumberText(double value);

QString FormatDate(const QDate& date);  // "dd.MM.yyyy"; "" for a null date
QDate ParseDate(const QString& text);   // "d.M.yyyy"; a null date when not a date
QString FormatTime(const QTime& time);  // "HH:mm:ss"

// The program's upper-casing, the same the database applies to UTF8 text.
inline QString UpperText(const QString& text) {
  return text.toUpper();
}

// ParseNumber that keeps a leading minus sign: for amounts the program itself
// wrote with their sign (debts, profits), so that sums and sorts keep losses.
double ParseSignedNumber(const QString& text);
