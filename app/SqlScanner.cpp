/*
 * Splits the text into consecutive pieces that cover it with no gaps. Next asks KindAt what begins
 * at pos_, extends the piece by that kind's own rule, and moves pos_ past it.
 */
#include "app/SqlScanner.h"

namespace {

bool IsNameChar(QChar c) {
  return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

}  // namespace

SqlPiece::Kind SqlScanner::KindAt(int i) const {
  const int n = int(sql_.size());
  const QChar c = sql_[i];
  if (c == u'\'' || c == u'"') return SqlPiece::Literal;
  if (c == u'-' && i + 1 < n && sql_[i + 1] == u'-') return SqlPiece::LineComment;
  if (c == u'/' && i + 1 < n && sql_[i + 1] == u'*') return SqlPiece::BlockComment;
  // Checked after quotes and comments, which are consumed whole, so a terminator inside them is
  // never seen.
  if (!terminator_.isEmpty() && QStringView(sql_).mid(i).startsWith(terminator_))
    return SqlPiece::Terminator;
  if (c == u':' && i + 1 < n && (sql_[i + 1].isLetter() || sql_[i + 1] == u'_'))
    return SqlPiece::Parameter;
  return SqlPiece::Text;
}

bool SqlScanner::Next(SqlPiece* piece) {
  const int n = int(sql_.size());
  if (pos_ >= n) return false;
  const int i = pos_;
  const SqlPiece::Kind kind = KindAt(i);
  int j = i + 1;
  switch (kind) {
    case SqlPiece::Terminator:
      // The terminator is taken at its full length, however many characters it has.
      j = i + int(terminator_.size());
      break;
    case SqlPiece::Literal: {
      const QChar quote = sql_[i];
      for (;;) {
        if (j >= n) break;
        if (sql_[j] == quote) {
          // A doubled quote stays inside: for 'it''s' the scan steps over the pair and stops after
          // the last quote, giving length 7.
          if (j + 1 < n && sql_[j + 1] == quote) {
            j += 2;
            continue;
          }
          ++j;
          break;
        }
        ++j;
      }
      break;
    }
    case SqlPiece::LineComment: {
      const qsizetype end = sql_.indexOf(u'\n', i);
      // The line break itself is left to the following Text piece.
      j = end < 0 ? n : int(end);
      break;
    }
    case SqlPiece::BlockComment: {
      const qsizetype end = sql_.indexOf(QStringLiteral("*/"), i + 2);
      j = end < 0 ? n : int(end) + 2;
      break;
    }
    case SqlPiece::Parameter:
      while (j < n && IsNameChar(sql_[j])) ++j;
      break;
    case SqlPiece::Text:
      while (j < n && KindAt(j) == SqlPiece::Text) ++j;
      break;
  }
  piece->kind = kind;
  piece->start = i;
  piece->length = j - i;
  pos_ = j;
  return true;
}
