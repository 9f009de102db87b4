// A real mail server on loopback for the e-mail tests: aiosmtpd (the system's
// Python) with a self-signed certificate made for the run, STARTTLS required
// (or TLS from the first byte) and AUTH LOGIN over TLS for one user. Every
// message it receives can be read back as JSON (see tests/orders/smtp_server.py).
#pragma once

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

class SmtpServer {
 public:
  static constexpr const char* kUser = "shop@avtodetal.ua";
  static constexpr const char* kPassword = "Ключ-42:x";

  // Starts the server; check Running() (the reason goes to the test log).
  explicit SmtpServer(bool implicitTls = false) {
    if (!dir_.isValid() || !QDir(dir_.path()).mkpath(QStringLiteral("out"))) return;
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-keyout",
                   dir_.filePath("key.pem"), "-out", CertFile(), "-subj", "/CN=localhost",
                   "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost"});
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) {
      qWarning("openssl: %s", openssl.readAllStandardError().constData());
      return;
    }
    QStringList args = {QStringLiteral(ORVELA_SOURCE_DIR "/tests/orders/smtp_server.py"),
                        "--cert",
                        CertFile(),
                        "--key",
                        dir_.filePath("key.pem"),
                        "--user",
                        QString::fromUtf8(kUser),
                        "--password",
                        QString::fromUtf8(kPassword),
                        "--out",
                        dir_.filePath("out")};
    if (implicitTls) args << "--implicit-tls";
    // The system's Python, which the Debian package of aiosmtpd belongs to.
    server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server_.start(QStringLiteral("/usr/bin/python3"), args);
    if (!server_.waitForStarted(10000)) return;
    while (!server_.canReadLine() && server_.waitForReadyRead(20000)) {
    }
    const QByteArray line = server_.readLine().trimmed();
    if (line.startsWith("PORT ")) port_ = line.mid(5).toInt();
  }

  ~SmtpServer() {
    if (server_.state() == QProcess::NotRunning) return;
    server_.closeWriteChannel();
    if (!server_.waitForFinished(10000)) {
      server_.kill();
      server_.waitForFinished(5000);
    }
  }

  bool Running() const { return port_ > 0; }
  int Port() const { return port_; }
  QString CertFile() const { return dir_.filePath("cert.pem"); }

  // The messages received so far, in order.
  QList<QJsonObject> Messages() const {
    QDir folder(dir_.filePath("out"));
    QList<int> numbers;
    for (const QString& name : folder.entryList({QStringLiteral("*.json")}, QDir::Files))
      numbers << name.section(u'.', 0, 0).toInt();
    std::sort(numbers.begin(), numbers.end());
    QList<QJsonObject> out;
    for (const int n : numbers) {
      QFile f(folder.filePath(QStringLiteral("%1.json").arg(n)));
      if (f.open(QIODevice::ReadOnly)) out << QJsonDocument::fromJson(f.readAll()).object();
    }
    return out;
  }

  // Forgets the messages received so far.
  void Clear() {
    QDir out(dir_.filePath("out"));
    for (const QString& name : out.entryList(QDir::Files)) out.remove(name);
  }

 private:
  QTemporaryDir dir_;
  QProcess server_;
  int port_ = 0;
};
