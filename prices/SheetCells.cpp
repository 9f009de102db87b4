/*
 * Helpers the sheet readers share: the text a spreadsheet shows for a number, trimming a finished
 * row and testing it for blanks, and a file's name in translated messages. The stored-text
 * NumberText keeps short canonical text as it is, and otherwise parses it and hands the double to
 * the other overload.
 */
#include <QCoreApplication>
#include <QFileInfo>
#include <charconv>
#include <cmath>

#include "prices/SheetReaders.h"

namespace prices {

QString PriceFileTr(const char* text) {
  return QCoreApplication::translate("PriceFile", text);
}

QString ShownName(const QString& path) {
  return QStringLiteral("«%1»").arg(QFileInfo(path).fileName());
}

QString NumberText(double value) {
  if (!std::isfinite(value)) return QString::number(value);
  if (value == 0) return QStringLiteral("0");
  // 15 significant digits, as the spreadsheet shows a number: the binary
  // noise of 0.1 + 0.2 is gone. to_chars ignores the locale, which the
  // program sets from the user's (a decimal comma there).
  char buf[64];
  // Scientific form with 14 digits after the point gives 15 significant ones. 0.1 + 0.2 becomes
  // 3.00000000000000e-01, whose digits trim to "3" with exponent -1, and the last branch makes
  // "0.3".
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
  if (ec != std::errc()) return QString::number(value, 'g', 15);
  const char* p = buf;
  const bool negative = *p == '-';
  if (negative) ++p;
  // d.dddddddddddddde±XX
  QByteArray digits;
  digits.reserve(15);
  digits += *p++;
  if (*p == '.') {
    ++p;
    while (p < end && *p != 'e') digits += *p++;
  }
  int exponent = 0;
  // from_chars accepts '-' but not '+', so a '+' after the 'e' is stepped over.
  if (p < end && *p == 'e') std::from_chars(p + 1 + (p[1] == '+'), end, exponent);
  while (digits.size() > 1 && digits.endsWith('0')) digits.chop(1);
  if (exponent > 20 || exponent < -20) return QString::number(value, 'g', 15);

  QByteArray out;
  out.reserve(40);
  if (negative) out += '-';
  const int n = int(digits.size());
  // Digits "12345" with exponent 3 give 1234.5, and "41" with exponent 1 adds no zeros and gives
  // 41.
  if (exponent >= n - 1) {
    out += digits;
    out += QByteArray(exponent - (n - 1), '0');
  } else if (exponent >= 0) {
    out += digits.left(exponent + 1);
    out += '.';
    out += digits.mid(exponent + 1);
  } else {
    out += "0.";
    out += QByteArray(-exponent - 1, '0');
    out += digits;
  }
  return QString::fromLatin1(out);
}

QString NumberText(QStringView stored) {
  // Most stored numbers already are their shortest text ("41", "12.5"): they
  // are taken as they stand, without a round trip through a double.
  qsizetype i = 0;
  const qsizetype n = stored.size();
  bool negative = false;
  if (i < n && stored[i] == u'-') {
    negative = true;
    ++i;
  }
  const qsizetype intStart = i;
  while (i < n && stored[i].isDigit() && stored[i].unicode() < 128) ++i;
  const qsizetype intLen = i - intStart;
  qsizetype fracLen = 0;
  // Plain text has ASCII digits, no leading zero and no trailing fractional zero, so "12.50",
  // "007" and "12." go through a double.
  bool plain = intLen > 0 && !(intLen > 1 && stored[intStart] == u'0');
  if (plain && i < n && stored[i] == u'.') {
    ++i;
    const qsizetype fracStart = i;
    while (i < n && stored[i].isDigit() && stored[i].unicode() < 128) ++i;
    fracLen = i - fracStart;
    plain = fracLen > 0 && stored[i - 1] != u'0';
  }
  if (plain && i == n) {
    // Significant digits: leading zeros ("0.0012") do not count.
    qsizetype significant = 0;
    bool started = false;
    for (qsizetype k = intStart; k < n; ++k) {
      if (stored[k] == u'.') continue;
      if (stored[k] != u'0') started = true;
      if (started) ++significant;
    }
    const bool zero = !started;
    // "-0" and "-0.0" also go through the double, which prints them as "0".
    if (significant <= 15 && !(negative && zero)) return stored.toString();
  }
  bool ok = false;
  const double value = stored.trimmed().toDouble(&ok);
  if (!ok) return stored.toString();
  return NumberText(value);
}

// A row holding only spaces counts as blank, though its space-only cells stay in the list.
bool FinishRow(QStringList& cells) {
  while (!cells.isEmpty() && cells.constLast().isEmpty()) cells.removeLast();
  for (const QString& cell : std::as_const(cells)) {
    for (QChar c : cell)
      if (!c.isSpace()) return true;
  }
  return false;
}

}  // namespace prices
