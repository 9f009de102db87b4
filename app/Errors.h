// Error types that carry a user-facing text up to whoever shows it.
#pragma once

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

// The database refused something; the text is the server's own message.
class DatabaseError : public OrvelaError {
 public:
  using OrvelaError::OrvelaError;
};

// A file could not be read, written or decoded; the text names the file.
class FileError : public OrvelaError {
 public:
  using OrvelaError::OrvelaError;
};
