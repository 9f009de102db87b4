/*
 * Sends one letter over SMTP with libcurl and reports the outcome in the user's words. Send first
 * refuses a letter that CheckLetter rejects, then builds one easy handle: SetUpConnection sets the
 * server, security, login, time limits and callbacks, SetUpEnvelope the recipients and headers,
 * and SetUpBody the text and optional attachment as MIME parts. The header lists and the MIME tree
 * must stay alive until curl_easy_perform returns, which Send keeps by holding them in locals. The
 * debug callback keeps the server's last 4xx or 5xx reply, the progress callback aborts when the
 * cancel flag is set, and OutcomeOf turns the result into sent, cancelled or an error text.
 */
#include "orders/MailSender.h"

#include <curl/curl.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QUuid>
#include <memory>
#include <mutex>
#include <new>

#include "app/Cp1251.h"
#include "app/Seams.h"

namespace mail {

namespace {

const QByteArray kCp1251 = "windows-1251";
const QByteArray kUtf8 = "utf-8";

// How an address looks in a message box: line breaks shown, not obeyed.
QString Visible(QString text) {
  // A CR becomes the two characters backslash and r, so an address with a line break shows on one
  // line.
  return text.replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n"));
}

bool FitsCp1251(const QString& text) {
  // A text fits when encoding it to windows-1251 and decoding it back gives the same text.
  return DecodeCp1251(EncodeCp1251(text)) == text;
}

// Control characters (line breaks above all) would end the header line.
QString OneLine(const QString& text) {
  QString out = text;
  for (QChar& c : out)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) c = u' ';
  return out;
}

// Only 0x20 to 0x7E count as plain; tabs and line breaks do not.
bool PlainAscii(const QString& text) {
  for (const QChar c : text)
    if (c.unicode() < 0x20 || c.unicode() >= 0x7F) return false;
  return true;
}

// The date header's value, in English whatever the locale (RFC 5322).
QByteArray DateHeader(const QDateTime& now) {
  const QDateTime local = now.toLocalTime();
  // The offset is in minutes; -330 gives '-' and 05 and 30, so the zone reads -0530.
  const int offset = local.offsetFromUtc() / 60;
  const QString zone =
      QString(offset < 0 ? u'-' : u'+') + QStringLiteral("%1%2")
                                              .arg(qAbs(offset) / 60, 2, 10, QChar(u'0'))
                                              .arg(qAbs(offset) % 60, 2, 10, QChar(u'0'));
  // QLocale::c() keeps day and month names in English, such as Mon and Jan, whatever the user's
  // locale.
  return (QLocale::c().toString(local, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")) + zone)
      .toLatin1();
}

struct CurlEasyDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct CurlMimeDeleter {
  void operator()(curl_mime* m) const { curl_mime_free(m); }
};
struct SlistDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
using SlistPtr = std::unique_ptr<curl_slist, SlistDeleter>;

// curl_slist_append returns null on failure and leaves the old list intact. On success the new
// head already links the old nodes, so the pointer is released before reset, which would otherwise
// free them.
void Append(SlistPtr& list, const QByteArray& line) {
  curl_slist* grown = curl_slist_append(list.get(), line.constData());
  if (!grown) throw std::bad_alloc();
  list.release();
  list.reset(grown);
}

// What the server said last, kept for the error text: its refusals carry the
// reason (a wrong password, an unknown recipient) that libcurl's own message
// leaves out. Only what came in is kept, never what was sent (the login).
struct Exchange {
  QByteArray lastReply;
  const std::atomic_bool* cancel = nullptr;
};

int OnDebug(CURL*, curl_infotype type, char* data, size_t size, void* user) {
  // Only lines that came in are looked at. A line of at least three characters starting with 4 or
  // 5 is a refusal, and each one replaces the one before, e.g. '535 Authentication failed'.
  if (type != CURLINFO_HEADER_IN) return 0;
  auto* exchange = static_cast<Exchange*>(user);
  const QByteArray line = QByteArray(data, qsizetype(size)).trimmed();
  if (line.size() >= 3 && (line[0] == '4' || line[0] == '5')) exchange->lastReply = line;
  return 0;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* exchange = static_cast<const Exchange*>(user);
  // A non-zero return makes libcurl stop the transfer with CURLE_ABORTED_BY_CALLBACK, which
  // OutcomeOf reads as cancelled.
  return exchange->cancel && exchange->cancel->load() ? 1 : 0;
}

QString Url(const Account& account) {
  QString host = account.server.trimmed();
  if (host.contains(u':') && !host.startsWith(u'[')) host = u'[' + host + u']';  // IPv6
  return (account.security == Security::Tls ? QStringLiteral("smtps://")
                                            : QStringLiteral("smtp://")) +
         host + u':' + QString::number(PortNumber(account.port));
}

void InitCurlOnce() {
  static std::once_flag once;
  // curl_global_init must run before the first handle; call_once runs it once, whichever thread
  // sends first.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

QStringList SplitAddresses(const QString& field) {
  static const QRegularExpression separators(QStringLiteral("[,;]"));
  QStringList out;
  // Commas and semicolons both separate; empty pieces, as in 'a@b;;c@d' or after a trailing
  // separator, are dropped.
  for (const QString& piece : field.split(separators)) {
    const QString address = piece.trimmed();
    if (!address.isEmpty()) out << address;
  }
  return out;
}

bool IsPlainAddress(const QString& address) {
  static const QRegularExpression plain(
      QStringLiteral("^[!#$%&'*+\\-/=?^_`{|}~.A-Za-z0-9]+@[A-Za-z0-9.\\-]+$"));
  // Only ASCII local parts and domains pass, with no spaces, quotes or display names, and no
  // leading, trailing or doubled dot; 'a..b@c' fails.
  return plain.match(address).hasMatch() && !address.startsWith(u'.') &&
         !address.contains(QStringLiteral("..")) && !address.endsWith(u'.');
}

int PortNumber(const QString& text) {
  bool ok = false;
  const int port = text.trimmed().toInt(&ok);
  // 0 marks any text that is not an integer in 1-65535: ' 587 ' gives 587, while '70000' and 'abc'
  // give 0.
  return ok && port >= 1 && port <= 65535 ? port : 0;
}

QByteArray LetterCharset(const QString& subject, const QString& text) {
  // One character outside windows-1251, in the subject or the text, puts the whole letter in
  // UTF-8.
  return FitsCp1251(subject) && FitsCp1251(text) ? kCp1251 : kUtf8;
}

QByteArray EncodeText(const QString& text, const QByteArray& charset) {
  return charset == kCp1251 ? EncodeCp1251(text) : text.toUtf8();
}

QByteArray EncodeSubject(const QString& subject, const QByteArray& charset) {
  const QString line = OneLine(subject);
  // A plain ASCII subject goes as it is unless it holds '=?', which would read as the start of an
  // encoded word, or is longer than 900 characters.
  if (PlainAscii(line) && !line.contains(QStringLiteral("=?")) && line.size() <= 900)
    return line.toLatin1();
  const QByteArray label = charset == kCp1251 ? QByteArray("windows-1251") : QByteArray("UTF-8");
  // "=?" label "?B?" ... "?=" within 75 characters; whole base64 quanta only.
  const int room = (75 - int(label.size()) - 7) / 4 * 3;
  QList<QByteArray> words;
  QByteArray chunk;
  for (int i = 0; i < line.size();) {
    // One character at a time, a surrogate pair kept together.
    const int length = line[i].isHighSurrogate() && i + 1 < line.size() ? 2 : 1;
    const QByteArray bytes = EncodeText(line.mid(i, length), charset);
    // A character is never split across words, since each word must decode on its own; a word
    // closes before the next character would pass room.
    if (!chunk.isEmpty() && chunk.size() + bytes.size() > room) {
      words << chunk;
      chunk.clear();
    }
    chunk += bytes;
    i += length;
  }
  if (!chunk.isEmpty()) words << chunk;
  QList<QByteArray> encoded;
  for (const QByteArray& w : words) encoded << "=?" + label + "?B?" + w.toBase64() + "?=";
  // Words are joined by CR LF and a space, which folds the header into short lines.
  return encoded.join("\r\n ");
}

QByteArray AttachmentDisposition(const QString& fileName) {
  const QString name = OneLine(fileName);
  // Quotes and backslashes would need escaping inside the quoted name, so such names, like
  // non-ASCII ones, take the filename* form.
  if (PlainAscii(name) && !name.contains(u'"') && !name.contains(u'\\'))
    return "attachment; filename=\"" + name.toLatin1() + '"';
  QByteArray out = "attachment; filename*=UTF-8''";
  static const QByteArray attrChars = "!#$&+-.^_`|~";
  for (const char c : name.toUtf8()) {
    const auto u = static_cast<unsigned char>(c);
    // Bytes outside the allowed set are percent-encoded in uppercase hex: a space becomes %20, and
    // a Cyrillic letter, two bytes in UTF-8, two escapes.
    if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
        attrChars.contains(c))
      out += c;
    else
      out += '%' + QByteArray::number(u, 16).toUpper().rightJustified(2, '0');
  }
  return out;
}

QString CheckLetter(const Account& account, const Letter& letter) {
  // The two causes of an unusable port get different texts: an integer out of range, or text that
  // is no integer.
  if (PortNumber(account.port) == 0) {
    bool isInteger = false;
    account.port.trimmed().toInt(&isInteger);
    return isInteger ? QStringLiteral("Порт %1 поза межами 1-65535").arg(account.port.trimmed())
                     : QStringLiteral("'%1' не є правильним цілим числом").arg(account.port);
  }
  // The checks run in a fixed order, and only the first failure is reported.
  if (!IsPlainAddress(letter.from))
    return QStringLiteral("Неправильна адреса відправника в налаштуваннях пошти: «%1»")
        .arg(Visible(letter.from));
  if (letter.to.isEmpty()) return QStringLiteral("Вкажіть E-Mail постачальника!");
  for (const QString& to : letter.to)
    if (!IsPlainAddress(to))
      return QStringLiteral("Неправильна адреса E-mail: «%1»").arg(Visible(to));
  // The attachment is checked before any connection, so a missing or unreadable file refuses the
  // letter instead of failing during the send.
  if (!letter.attachment.isEmpty()) {
    const QFileInfo file(letter.attachment);
    const QString shown = QDir::toNativeSeparators(letter.attachment);
    if (!file.isFile())
      return QStringLiteral(
                 "Файл «%1» не знайдено. Лист не надіслано: оберіть файл ще раз "
                 "або зніміть позначку «Додати файл у лист».")
          .arg(shown);
    if (!file.isReadable())
      return QStringLiteral("Файл «%1» не вдається прочитати. Лист не надіслано.").arg(shown);
  }
  return {};
}

namespace {

using MimePtr = std::unique_ptr<curl_mime, CurlMimeDeleter>;

// The connection: the server and its security, the login, the time limits,
// and the callbacks that watch the exchange and its cancelling.
void SetUpConnection(CURL* c, const Account& account, const Letter& letter, const Options& options,
                     Exchange& exchange, char* errorBuffer) {
  // libcurl keeps its own copies of these texts.
  const QByteArray url = Url(account).toUtf8();
  const QByteArray user = account.email.toUtf8();
  const QByteArray password = account.password.toUtf8();
  const QByteArray from = '<' + letter.from.toLatin1() + '>';
  const QByteArray caFile = QFile::encodeName(account.caFile);
  curl_easy_setopt(c, CURLOPT_URL, url.constData());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  curl_easy_setopt(c, CURLOPT_USE_SSL,
                   long(account.security == Security::None ? CURLUSESSL_NONE : CURLUSESSL_ALL));
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!caFile.isEmpty()) curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
  curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
  curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
  curl_easy_setopt(c, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
  curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(options.connectTimeoutMs));
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(options.totalTimeoutMs));
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
  // Verbose output is on so that OnDebug receives the incoming lines; with a debug function set
  // they go to it.
  curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
  curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, OnDebug);
  curl_easy_setopt(c, CURLOPT_DEBUGDATA, &exchange);
  // Progress callbacks run only with NOPROGRESS off, and they are what lets the cancel flag stop a
  // transfer.
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &exchange);
}

// The envelope's recipients and the letter's headers; the lists live until
// the letter is sent.
struct Envelope {
  SlistPtr recipients;
  SlistPtr headers;
};

Envelope SetUpEnvelope(CURL* c, const Letter& letter, const QByteArray& charset) {
  Envelope envelope;
  // The envelope recipients, in angle brackets, are the addresses the server delivers to.
  for (const QString& to : letter.to) Append(envelope.recipients, '<' + to.toLatin1() + '>');
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT, envelope.recipients.get());
  SlistPtr& headers = envelope.headers;
  // An invalid letter date falls back to Now().
  Append(headers, "Date: " + DateHeader(letter.date.isValid() ? letter.date : Now()));
  Append(headers, "From: " + letter.from.toLatin1());
  Append(headers, "To: " + letter.to.join(QStringLiteral(", ")).toLatin1());
  Append(headers, "Subject: " + EncodeSubject(letter.subject, charset));
  // The Message-ID's domain is the sender's domain; IsPlainAddress allows a single @ only.
  const QByteArray domain = letter.from.section(u'@', 1).toLatin1();
  Append(headers, "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + '@' +
                      domain + '>');
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  return envelope;
}

// The letter's text, with CR LF line ends in its charset, and the attached
// file, each a MIME part.
MimePtr SetUpBody(CURL* c, const Letter& letter, const QByteArray& charset) {
  MimePtr mime(curl_mime_init(c));
  QString text = letter.text;
  // Line ends are first brought to LF, CR LF and lone CR alike, then all made CR LF, so
  // 'a\r\nb\rc' ends as 'a\r\nb\r\nc'.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  text.replace(u'\n', QStringLiteral("\r\n"));
  const QByteArray body = EncodeText(text, charset);
  const QByteArray textType = "text/plain; charset=" + charset;
  curl_mimepart* textPart = curl_mime_addpart(mime.get());
  curl_mime_data(textPart, body.constData(), size_t(body.size()));
  curl_mime_type(textPart, textType.constData());
  // Quoted-printable keeps non-ASCII bytes and long lines within what SMTP carries.
  curl_mime_encoder(textPart, "quoted-printable");

  if (!letter.attachment.isEmpty()) {
    const QFileInfo file(letter.attachment);
    const QByteArray filePath = QFile::encodeName(file.absoluteFilePath());
    QByteArray fileType =
        QMimeDatabase().mimeTypeForFile(file, QMimeDatabase::MatchExtension).name().toLatin1();
    if (fileType.isEmpty() || fileType == "text/plain") fileType = "application/octet-stream";
    const QByteArray disposition = "Content-Disposition: " + AttachmentDisposition(file.fileName());
    curl_mimepart* filePart = curl_mime_addpart(mime.get());
    curl_mime_filedata(filePart, filePath.constData());
    curl_mime_filename(filePart, nullptr);  // named by the header below, non-ASCII included
    curl_mime_type(filePart, fileType.constData());
    curl_mime_encoder(filePart, "base64");
    SlistPtr partHeaders;
    Append(partHeaders, disposition);
    // The last argument 1 hands the header list to the part, which frees it; release keeps
    // partHeaders from freeing it too.
    curl_mime_headers(filePart, partHeaders.release(), 1);
  }
  curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());
  return mime;
}

// What the exchange came to, in the user's words: sent, cancelled, or the
// server's last refusal with libcurl's cause.
Outcome OutcomeOf(CURLcode result, const std::atomic_bool* cancel, const char* errorBuffer,
                  const Exchange& exchange) {
  Outcome outcome;
  if (result == CURLE_OK) {
    outcome.sent = true;
    return outcome;
  }
  // Only an abort while the flag is set counts as cancelled; any other failure falls through to
  // the error text.
  if (result == CURLE_ABORTED_BY_CALLBACK && cancel && cancel->load()) {
    outcome.cancelled = true;
    outcome.error = QStringLiteral("Відправку скасовано");
    return outcome;
  }
  QString cause = QString::fromUtf8(errorBuffer).trimmed();
  // The error buffer stays empty when libcurl gave no detail, and the code's generic text is used
  // instead.
  if (cause.isEmpty()) cause = QString::fromUtf8(curl_easy_strerror(result));
  outcome.error =
      exchange.lastReply.isEmpty() ? cause : QString::fromUtf8(exchange.lastReply) + u'\n' + cause;
  return outcome;
}

}  // namespace

Outcome Send(const Account& account, const Letter& letter, const Options& options,
             const std::atomic_bool* cancel) {
  Outcome outcome;
  if (const QString refused = CheckLetter(account, letter); !refused.isEmpty()) {
    outcome.error = refused;
    return outcome;
  }
  InitCurlOnce();
  std::unique_ptr<CURL, CurlEasyDeleter> curl(curl_easy_init());
  if (!curl) {
    outcome.error = QStringLiteral("Не вдалося підготувати з'єднання з поштовим сервером");
    return outcome;
  }
  CURL* c = curl.get();
  // errorBuffer and exchange are given to libcurl by address and live in this frame until
  // curl_easy_perform returns.
  char errorBuffer[CURL_ERROR_SIZE] = {};
  Exchange exchange;
  exchange.cancel = cancel;
  SetUpConnection(c, account, letter, options, exchange, errorBuffer);
  // The charset is chosen once, so the subject and the text use the same one.
  const QByteArray charset = LetterCharset(letter.subject, letter.text);
  // The handle points into envelope and mime, so both are held here until curl_easy_perform has
  // returned.
  const Envelope envelope = SetUpEnvelope(c, letter, charset);
  const MimePtr mime = SetUpBody(c, letter, charset);
  return OutcomeOf(curl_easy_perform(c), cancel, errorBuffer, exchange);
}

}  // namespace mail
