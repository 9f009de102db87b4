#include "app/TextOrder.h"

namespace {

// Upper-case Cyrillic in the order of the Ukrainian alphabet, with the letters
// of Russian names beside their nearest Ukrainian neighbours.
const QString kCyrillic = QStringLiteral("АБВГҐДЕЁЄЖЗИІЇЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ");

enum : ushort {
  kSpaceWeight = 0x20,    // blanks first
  kDigitBase = 0x100,     // then digits
  kLatinBase = 0x200,     // then Latin
  kCyrillicBase = 0x300,  // then Cyrillic
  kOtherBase = 0x1000     // everything else by its own code, after the letters
};

// The weight of each upper-case letter of the Cyrillic block (U+0400 to
// U+04FF) that the alphabet holds, 0 for the others: one look-up a letter.
struct CyrillicWeights {
  ushort weight[0x100] = {};
  CyrillicWeights() {
    for (qsizetype i = 0; i < kCyrillic.size(); ++i)
      weight[kCyrillic[i].unicode() - 0x400] = ushort(kCyrillicBase + i);
  }
};

bool IsApostrophe(QChar c) {
  return c == u'\'' || c == QChar(0x2019) || c == QChar(0x02BC);
}

}  // namespace

QString AlphabeticalKey(const QString& text) {
  static const CyrillicWeights cyrillic;
  QString key;
  key.reserve(text.size());
  for (QChar c : text) {
    if (IsApostrophe(c)) continue;  // м'ясо sorts as мясо, as in dictionaries
    const QChar u = c.toUpper();
    ushort weight;
    if (u.isSpace())
      weight = kSpaceWeight;
    else if (u >= u'0' && u <= u'9')
      weight = ushort(kDigitBase + (u.unicode() - u'0'));
    else if (u >= u'A' && u <= u'Z')
      weight = ushort(kLatinBase + (u.unicode() - u'A'));
    else if (u.unicode() >= 0x400 && u.unicode() < 0x500 && cyrillic.weight[u.unicode() - 0x400])
      weight = cyrillic.weight[u.unicode() - 0x400];
    else if (u.unicode() < 0x80)
      weight = ushort(0x40 + u.unicode());  // punctuation: after blanks, before digits
    else
      weight = ushort(kOtherBase + u.unicode() % (0xFFFF - kOtherBase));
    key += QChar(weight);
  }
  return key;
}

int CompareAlphabetically(const QString& a, const QString& b) {
  const int c = QString::compare(AlphabeticalKey(a), AlphabeticalKey(b), Qt::CaseSensitive);
  if (c != 0) return c < 0 ? -1 : 1;
  const int d = QString::compare(a, b, Qt::CaseSensitive);
  return d < 0 ? -1 : (d > 0 ? 1 : 0);
}
