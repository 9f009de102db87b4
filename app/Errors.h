// Error types that carry a user-facing text up to whoever shows it.
#pragma once

#include <QList>
#include <QString>
#include <exception>

// Any failure the program reports to the user; the text is shown as it stands.
class OrvelaError : public std::exception {
 public:
  explicit OrvelaError(QString text) : text_(std::move(text)), utf8_(text_.toUtf8()) {}
  const QString& text() const { return text_; }
  const char* what() const noexcept override { return utf8_.constData(); }

 private:
  QString text_;
  QByteArray utf8_;
};

// The database refused something. An error of the engine carries its status
// codes (the gds codes, in order) and the engine's own text; text() then says
// in Ukrainian what happened, with the engine's text as its second line.
class DatabaseError : public OrvelaError {
 public:
  using OrvelaError::OrvelaError;
  DatabaseError(QString text, QList<qint64> codes, QString engineText)
      : OrvelaError(std::move(text)),
        codes_(std::move(codes)),
        engineText_(std::move(engineText)) {}

  const QList<qint64>& codes() const { return codes_; }
  bool Has(qint64 code) const { return codes_.contains(code); }
  const QString& engineText() const { return engineText_; }

 private:
  QList<qint64> codes_;
  QString engineText_;
};

// A file could not be read, written or decoded; the text names the file.
class FileError : public OrvelaError {
 public:
  using OrvelaError::OrvelaError;
};

// The user stopped a long piece of work; nothing was changed.
class CancelledError : public OrvelaError {
 public:
  using OrvelaError::OrvelaError;
};
