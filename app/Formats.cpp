#include "app/Formats.h"

#include <cmath>
#include <cstdio>

double ParseNumber(const QString& text) {
  QString kept;
  kept.reserve(text.size());
  for (QChar c : text) {
    if (c >= u'0' && c <= u'9')
      kept += c;
    else if (c == u',' || c == u'.' || c == u'/' || c == u'\\')
      kept += u'.';
  }
  if (kept.isEmpty()) return 0;
  // Exactly one number: digits with at most one separator and at least one digit.
  if (kept.count(u'.') > 1 || kept == u".") return 0;
  bool ok = false;
  double v = kept.toDouble(&ok);
  return ok ? v : 0;
}

namespace {

// Digits of |value| rounded to 15 significant digits, as (digits, position of
// the decimal point counted from the first digit).
void SignificantDigits(double value, QString& digits, int& pointPos) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
  // buf: d.dddddddddddddde[+-]XX
  QString s = QString::fromLatin1(buf);
  int e = s.indexOf(u'e');
  digits = s.left(e).remove(u'.');
  pointPos = s.mid(e + 1).toInt() + 1;
}

// Decimal digit string rounded half up to `decimals` places, returned as
// integer-part digits and fraction digits.
void RoundDigits(double value, int decimals, QString& intPart, QString& fracPart) {
  QString digits;
  int point = 0;
  SignificantDigits(value, digits, point);
  // Lay the digits out with enough zeros on both sides of the point.
  if (point <= 0) {
    digits = QString(-point + 1, u'0') + digits;
    point = 1;
  }
  if (digits.size() < point + decimals + 1)
    digits += QString(point + decimals + 1 - digits.size(), u'0');
  QString kept = digits.left(point + decimals);
  bool roundUp = digits[point + decimals] >= u'5';
  if (roundUp) {
    int i = kept.size() - 1;
    while (i >= 0) {
      if (kept[i] == u'9') {
        kept[i] = u'0';
        --i;
      } else {
        kept[i] = QChar(kept[i].unicode() + 1);
        break;
      }
    }
    if (i < 0) {
      kept.prepend(u'1');
      ++point;
    }
  }
  intPart = kept.left(point);
  fracPart = kept.mid(point);
  while (intPart.size() > 1 && intPart[0] == u'0') intPart.remove(0, 1);
  if (intPart.isEmpty()) intPart = QStringLiteral("0");
}

}  // namespace

QChar FilterNumberChar(QChar typed, const QString& current, bool oneCommaOnly) {
  if (typed.unicode() < 0x20) return typed;
  if (typed == u'.') typed = u',';
  if (typed >= u'0' && typed <= u'9') return typed;
  if (typed == u',') {
    if (oneCommaOnly && current.contains(u',')) return QChar();
    return typed;
  }
  return QChar();
}

QString FormatNumber(double value, int decimals) {
  if (!std::isfinite(value)) value = 0;
  if (decimals < 0) decimals = 0;
  QString intPart, fracPart;
  RoundDigits(value, decimals, intPart, fracPart);
  QString grouped;
  grouped.reserve(intPart.size() + intPart.size() / 3 + 4);
  for (int i = 0; i < intPart.size(); ++i) {
    if (i > 0 && (intPart.size() - i) % 3 == 0) grouped += kThousandSeparator;
    grouped += intPart[i];
  }
  bool zero = intPart == u"0" && fracPart.count(u'0') == fracPart.size();
  QString result = (value < 0 && !zero) ? QStringLiteral("-") + grouped : grouped;
  if (decimals > 0) result += kDecimalSeparator + fracPart;
  return result;
}

QString FormatAmount(const QString& text) {
  return FormatNumber(ParseNumber(text), 2);
}

QString GeneralNumberText(double value) {
  if (!std::isfinite(value) || value == 0) return QStringLiteral("0");
  // Always written out in full: an exponent ("1E15") would read back as other
  // digits, since ParseNumber keeps digits only.
  QString digits;
  int point = 0;
  SignificantDigits(value, digits, point);
  while (digits.size() > 1 && digits.endsWith(u'0')) digits.chop(1);
  QString s;
  if (point <= 0) {
    s = QStringLiteral("0") + kDecimalSeparator + QString(-point, u'0') + digits;
  } else if (point >= digits.size()) {
    s = digits + QString(point - digits.size(), u'0');
  } else {
    s = digits.left(point) + kDecimalSeparator + digits.mid(point);
  }
  return value < 0 ? QStringLiteral("-") + s : s;
}

QString FormatDate(const QDate& date) {
  if (!date.isValid()) return QString();
  int y = 0, m = 0, d = 0;
  date.getDate(&y, &m, &d);
  if (y < 1000 || y > 9999) return date.toString(QStringLiteral("dd.MM.yyyy"));
  // Lists show tens of thousands of dates: the digits are written directly.
  const char16_t text[10] = {
      char16_t(u'0' + d / 10),   char16_t(u'0' + d % 10),       u'.',
      char16_t(u'0' + m / 10),   char16_t(u'0' + m % 10),       u'.',
      char16_t(u'0' + y / 1000), char16_t(u'0' + y / 100 % 10), char16_t(u'0' + y / 10 % 10),
      char16_t(u'0' + y % 10)};
  return QString(reinterpret_cast<const QChar*>(text), 10);
}

QDate ParseDate(const QString& text) {
  return QDate::fromString(text.trimmed(), QStringLiteral("d.M.yyyy"));
}

QString FormatTime(const QTime& time) {
  return time.toString(QStringLiteral("HH:mm:ss"));
}

double ParseSignedNumber(const QString& text) {
  const double v = ParseNumber(text);
  return text.trimmed().startsWith(u'-') ? -v : v;
}
