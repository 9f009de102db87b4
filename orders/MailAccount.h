// The mail account the e-mail window sends with: server, port, sender and
// encryption in config.ini, the password kept apart from it, in the desktop's
// keyring or, where no keyring answers, in a file only the user can read.
#pragma once

#include <QString>

namespace mail {

// How the connection to the mail server is protected.
enum class Security {
  StartTls,  // plain connect, then STARTTLS, required
  Tls,       // TLS from the first byte (port 465)
  None,      // no encryption at all: only when the user picks it
};

// The choices of "Шифрування:", in the order of its list.
QString SecurityText(Security security);  // "STARTTLS", "SSL/TLS", "без шифрування"
// The value kept in config.ini (SMTP-security) and back. Without a value the
// port decides: 465 is TLS from the start, every other port STARTTLS.
QString SecurityValue(Security security);  // "STARTTLS", "SSL/TLS", "none"
Security SecurityFromSetting(const QString& value, const QString& port);

struct Account {
  QString server;    // SMTP-server
  QString port;      // SMTP-port, as typed
  QString email;     // E-mail: the sender's address and the login name
  QString password;  // from the password store
  Security security = Security::StartTls;
  QString caFile;  // SMTP-CAFile: certificates trusted besides the system's, "" for none
};

// The desktop's keyring as the password store sees it.
class Keyring {
 public:
  enum class Result { Ok, NotFound, Unavailable };
  virtual ~Keyring() = default;
  virtual Result Read(const QString& key, QString* password) = 0;
  virtual Result Write(const QString& key, const QString& password) = 0;
  virtual Result Remove(const QString& key) = 0;
};

// The keyring in use: QtKeychain, unless a test put another in its place
// (nullptr puts QtKeychain back).
Keyring& CurrentKeyring();
void SetKeyring(Keyring* keyring);

enum class PasswordPlace { Keyring, File, Nowhere };

// The file that holds the password where no keyring answers: "mail-password"
// beside config.ini, readable and writable by its owner only.
QString PasswordFile();

// The stored password ("" when there is none) and where it was found.
QString ReadPassword(PasswordPlace* place = nullptr);
// Stores the password in the keyring, or in the file when no keyring answers;
// the other place is emptied. Throws FileError when the file cannot be written.
PasswordPlace WritePassword(const QString& password);

// Moves a Password key that older versions kept in config.ini to the store and
// out of the file; true when there was one. The program does it at start.
bool MoveLegacyPassword(PasswordPlace* place = nullptr);

// The account from config.ini and the password store. A Password key still in
// config.ini (as older versions kept it) moves to the store and leaves the file.
// `place` tells where the password lies now.
Account LoadAccount(PasswordPlace* place = nullptr);
// Writes SMTP-server, SMTP-port, E-mail and SMTP-security to config.ini and the
// password to the store; returns where the password went.
PasswordPlace SaveAccount(const Account& account);

}  // namespace mail
