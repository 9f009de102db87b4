// Walks SQL text piece by piece: quoted literals and identifiers, comments,
// ":Name" parameters, statement terminators and the plain text between them.
// Both the parameter parsing of a statement and the splitting of a script use
// it, so that they agree on what is a literal or a comment.
#pragma once

#include <QString>

struct SqlPiece {
  enum Kind {
    Text,          // anything else, up to the next piece of another kind
    Literal,       // '...' or "..." with doubled quotes inside; unclosed runs to the end
    LineComment,   // "--" up to (not including) the line break
    BlockComment,  // "/* ... */"; unclosed runs to the end
    Parameter,     // ":Name" (a letter or "_" after the colon, then letters, digits, "_", "$")
    Terminator,    // the terminator text, when one is set
  };
  Kind kind = Text;
  int start = 0;
  int length = 0;
};

class SqlScanner {
 public:
  // Without a terminator no Terminator pieces are made.
  explicit SqlScanner(const QString& sql, const QString& terminator = QString())
      : sql_(sql), terminator_(terminator) {}

  // The next piece; false at the end of the text.
  bool Next(SqlPiece* piece);

  // Takes effect from the current position on (SET TERM in scripts).
  void SetTerminator(const QString& terminator) { terminator_ = terminator; }

  QString Text(const SqlPiece& piece) const { return sql_.mid(piece.start, piece.length); }
  // The parameter's name without the colon.
  QString ParameterName(const SqlPiece& piece) const {
    return sql_.mid(piece.start + 1, piece.length - 1);
  }

 private:
  // The kind of piece that starts at `i`, or Text.
  SqlPiece::Kind KindAt(int i) const;

  const QString sql_;  // shared, not copied
  QString terminator_;
  int pos_ = 0;
};
