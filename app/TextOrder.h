// The one alphabetical order of lists shown to people (pickers, directories,
// statistics): letter case aside, Latin before Cyrillic, and the Ukrainian
// alphabet with є, і, ї and ґ in their places, whatever the machine's locale.
#pragma once

#include <QString>

// A key whose plain (code unit) order is that alphabetical order.
QString AlphabeticalKey(const QString& text);

// <0, 0, >0. Texts equal but for letter case are ordered by their own codes,
// so that the order never depends on the order the texts came in.
int CompareAlphabetically(const QString& a, const QString& b);

inline bool AlphabeticallyBefore(const QString& a, const QString& b) {
  return CompareAlphabetically(a, b) < 0;
}
