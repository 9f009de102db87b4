/*
 * Turns amount texts into values and back into printed form, and spells a sum in Ukrainian words.
 * CompleteAmount parses through AmountValue and reformats the value with FormatNumber.
 * AmountInWords rounds to kopecks, spells the hryvnias three digits at a time with Triple, and
 * lets Form pick each noun's plural from the number before it.
 */
#include "reports/Amounts.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>

#include "app/Formats.h"
#include "app/Settings.h"

namespace report {

namespace {

// Indexed by digit. Index 0 is empty because a zero digit adds no word, and Triple uses feminine
// forms for 1 and 2 instead.
const char16_t* const kOnesMale[] = {u"",      u"один",  u"два", u"три",   u"чотири",
                                     u"п’ять", u"шість", u"сім", u"вісім", u"дев’ять"};
const char16_t* const kTeens[] = {u"десять",       u"одинадцять",   u"дванадцять",  u"тринадцять",
                                  u"чотирнадцять", u"п’ятнадцять",  u"шістнадцять", u"сімнадцять",
                                  u"вісімнадцять", u"дев’ятнадцять"};
// Indexed by the tens digit. Entries 0 and 1 are empty because 10..19 come from kTeens.
const char16_t* const kTens[] = {u"",           u"",          u"двадцять",  u"тридцять",
                                 u"сорок",      u"п’ятдесят", u"шістдесят", u"сімдесят",
                                 u"вісімдесят", u"дев’яносто"};
const char16_t* const kHundreds[] = {u"",        u"сто",     u"двісті", u"триста",   u"чотириста",
                                     u"п’ятсот", u"шістсот", u"сімсот", u"вісімсот", u"дев’ятсот"};

struct Noun {
  const char16_t* one;   // 1, 21, 31...
  const char16_t* few;   // 2-4, 22-24...
  const char16_t* many;  // 0, 5-20, 25-30...
  bool feminine;
};

const Noun kHryvnia{u"гривня", u"гривні", u"гривень", true};
const Noun kKopeck{u"копійка", u"копійки", u"копійок", true};
// kScales[i - 1] names group i of three digits. Only the thousand is feminine, so 1000 reads "одна
// тисяча" but 1 000 000 reads "один мільйон".
const Noun kScales[] = {{u"тисяча", u"тисячі", u"тисяч", true},
                        {u"мільйон", u"мільйони", u"мільйонів", false},
                        {u"мільярд", u"мільярди", u"мільярдів", false},
                        {u"трильйон", u"трильйони", u"трильйонів", false}};

// 11..19 always take the many form, whatever their last digit: 12 gives "гривень", but 22 gives
// "гривні" and 21 gives "гривня".
QString Form(long long n, const Noun& noun) {
  const int lastTwo = int(n % 100);
  const int last = int(n % 10);
  if (lastTwo >= 11 && lastTwo <= 19) return QString::fromUtf16(noun.many);
  if (last == 1) return QString::fromUtf16(noun.one);
  if (last >= 2 && last <= 4) return QString::fromUtf16(noun.few);
  return QString::fromUtf16(noun.many);
}

// 1..999 in words, "одна"/"дві" for a feminine noun.
void Triple(int n, bool feminine, QStringList& words) {
  if (n >= 100) words.append(QString::fromUtf16(kHundreds[n / 100]));
  const int rest = n % 100;
  if (rest >= 10 && rest <= 19) {
    words.append(QString::fromUtf16(kTeens[rest - 10]));
    return;
  }
  if (rest >= 20) words.append(QString::fromUtf16(kTens[rest / 10]));
  const int one = rest % 10;
  if (one == 0) return;
  // With a feminine noun, 21 spells "двадцять одна"; with a masculine one it spells "двадцять
  // один".
  if (feminine && one == 1)
    words.append(QStringLiteral("одна"));
  else if (feminine && one == 2)
    words.append(QStringLiteral("дві"));
  else
    words.append(QString::fromUtf16(kOnesMale[one]));
}

}  // namespace

// Group 2 is either digits grouped in threes by a space, a no-break space or a narrow no-break
// space, or plain digits. For example, "-1 234,5" becomes "1234.5" and then -1234.5, while "12 34"
// does not match.
std::optional<double> AmountValue(const QString& text) {
  static const QRegularExpression pattern(QStringLiteral(
      "^\\s*(-)?\\s*(\\d{1,3}(?:[ \\x{00A0}\\x{202F}]\\d{3})+|\\d+)(?:[.,](\\d+))?\\s*$"));
  const QRegularExpressionMatch m = pattern.match(text);
  if (!m.hasMatch()) return std::nullopt;
  QString digits = m.captured(2);
  digits.remove(u' ');
  digits.remove(QChar(0x00A0));
  digits.remove(QChar(0x202F));
  QString number = digits;
  if (m.hasCaptured(3)) number += u'.' + m.captured(3);
  bool ok = false;
  const double value = number.toDouble(&ok);
  // Enough digits overflow to infinity, and such a value is refused.
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return m.hasCaptured(1) ? -value : value;
}

QString CompleteAmount(const QString& text) {
  const std::optional<double> value = AmountValue(text);
  if (!value) return text;
  const QString shown = FormatNumber(std::abs(*value), 2);
  // Shown text made only of zeros, commas and separators is an amount that rounded to nothing, so
  // "-0,004" prints as "0,00", not "-0,00".
  const bool zero =
      shown.count(u'0') + shown.count(u',') + shown.count(kThousandSeparator) == shown.size();
  return *value < 0 && !zero ? u'-' + shown : shown;
}

QString AmountInWords(double amount) {
  if (!std::isfinite(amount)) return {};
  const bool negative = amount < 0;
  // Rounding to whole kopecks first makes 1.999 read as 2 hryvnias 00 kopecks rather than 1
  // hryvnia and 99.9 kopecks.
  const double kopecksTotal = std::round(std::abs(amount) * 100);
  // 1e17 kopecks is a quadrillion hryvnias, more than the five groups below can hold.
  if (kopecksTotal >= 1e17) return {};
  const long long all = (long long)kopecksTotal;
  long long hryvnias = all / 100;
  const int kopecks = int(all % 100);

  QStringList words;
  // An amount that rounds to zero kopecks gets no minus.
  if (negative && all > 0) words.append(QStringLiteral("мінус"));
  if (hryvnias == 0) {
    words.append(QStringLiteral("нуль"));
  } else {
    int groups[5];
    long long rest = hryvnias;
    for (int& g : groups) {
      g = int(rest % 1000);
      rest /= 1000;
    }
    // Empty groups are skipped, so 1 000 005 reads "один мільйон п’ять".
    for (int i = 4; i >= 1; --i) {
      if (groups[i] == 0) continue;
      const Noun& scale = kScales[i - 1];
      Triple(groups[i], scale.feminine, words);
      words.append(Form(groups[i], scale));
    }
    if (groups[0] != 0) Triple(groups[0], kHryvnia.feminine, words);
  }
  // The hryvnia noun follows the whole number's last two digits, so 1000 reads "одна тисяча
  // гривень". Tracing 21.05: 2105 kopecks gives 21 and 5, which yields "двадцять одна гривня 05
  // копійок".
  words.append(Form(hryvnias, kHryvnia));
  words.append(QStringLiteral("%1").arg(kopecks, 2, 10, QChar(u'0')));
  words.append(Form(kopecks, kKopeck));
  return words.join(u' ');
}

// Only the trimmed value "0" turns the words off.
bool AmountInWordsEnabled() {
  return ReadSetting(QStringLiteral("AmountInWords")).trimmed() != QStringLiteral("0");
}

}  // namespace report
