/*
 * Counts UTF-16 units, minus one for each surrogate pair.
 */
#include "app/TextLength.h"

qsizetype CodePoints(QStringView text) {
  qsizetype n = text.size();
  for (qsizetype i = 1; i < text.size(); ++i)
    if (text[i].isLowSurrogate() && text[i - 1].isHighSurrogate()) --n;
  return n;
}
