// The letter to a supplier and its sending over SMTP with libcurl: the checks
// before anything is contacted, the headers and the MIME parts, and the send
// itself, which runs on a worker thread and can be cancelled.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <atomic>

#include "orders/MailAccount.h"

namespace mail {

struct Letter {
  QString from;        // the account's E-mail
  QStringList to;      // one address each
  QString subject;     // as typed
  QString text;        // the letter's text, lines separated by "\n"
  QString attachment;  // full path of the file to attach, "" for none
  QDateTime date;      // of the Date header; the clock's now when not given
};

// The addresses of the "E-mail:" field, split at "," and ";", blanks around
// each dropped, empty pieces left out.
QStringList SplitAddresses(const QString& field);
// A bare address (local@domain) that can go into the envelope and a header
// as it stands: printable ASCII, no blanks, line breaks or <>,;:"()[]\.
bool IsPlainAddress(const QString& address);

// The port as a number 1-65535; 0 when the text is none.
int PortNumber(const QString& text);

// "windows-1251" when the subject and the text fit that code page (Ukrainian
// does, ґ and є included); otherwise "utf-8", so that nothing is lost.
QByteArray LetterCharset(const QString& subject, const QString& text);
QByteArray EncodeText(const QString& text, const QByteArray& charset);

// The subject as a header value: line breaks and other control characters
// become blanks, so that no new header line can start; a subject that is not
// plain ASCII goes in RFC 2047 encoded words (base64, at most 75 characters
// each, never splitting a character), folded onto continuation lines.
QByteArray EncodeSubject(const QString& subject, const QByteArray& charset);

// The Content-Disposition value of an attachment named `fileName`: a quoted
// name when it is plain ASCII, otherwise an RFC 2231 parameter in UTF-8.
QByteArray AttachmentDisposition(const QString& fileName);

// The first reason the letter cannot go, as the user is told it, or "" when
// it can: the port, the sender's and the recipients' addresses, and a chosen
// attachment that is no longer there.
QString CheckLetter(const Account& account, const Letter& letter);

struct Options {
  int connectTimeoutMs = 20000;  // until the server has answered the connection
  int totalTimeoutMs = 300000;   // the whole exchange, the attachment included
};

struct Outcome {
  bool sent = false;
  bool cancelled = false;
  QString error;  // the server's own answer when it gave one, and the cause
};

// Sends the letter; safe to call on a worker thread. `cancel` set from another
// thread ends the exchange at the next chance.
Outcome Send(const Account& account, const Letter& letter, const Options& options,
             const std::atomic_bool* cancel = nullptr);

}  // namespace mail
