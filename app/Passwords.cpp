/*
 * Stores and checks login passwords as "pbkdf2-sha256$rounds$salt$hash" strings, built from a
 * random 16-byte salt with OpenSSL's PBKDF2-SHA256. HashPassword builds such a string, and
 * PasswordMatches splits it back on '$' to derive again with the stored salt and rounds. A value
 * not in that form is compared as plain text. LoginLevel, HashLegacyPasswords and
 * StrengthenPasswordHashes read and rewrite the User and Admin settings through these.
 */
#include "app/Passwords.h"

#include <QRandomGenerator>
#include <QStringList>

#include "app/Settings.h"

#include <openssl/evp.h>

namespace {

// PBKDF2-SHA256 rounds of a new hash; a stored hash of fewer rounds is still
// read, and made anew with these at the next login that matches it.
constexpr int kIterations = 600000;
// Derive returns this many bytes on success, so a stored hash of any other length never matches in
// SameBytes.
constexpr int kKeyLength = 32;
const QString kPrefix = QStringLiteral("pbkdf2-sha256");

// OpenSSL's PBKDF2 takes a fraction of a second for the rounds of a new
// hash, where a generic HMAC loop takes seconds at a login.
QByteArray Derive(const QString& password, const QByteArray& salt, int iterations) {
  const QByteArray secret = password.toUtf8();
  QByteArray key(kKeyLength, Qt::Uninitialized);
  if (PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()),
                        reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()),
                        iterations, EVP_sha256(), kKeyLength,
                        reinterpret_cast<unsigned char*>(key.data())) != 1)
    return {};  // matches no stored hash
  return key;
}

int Rounds(const QString& stored) {
  // A value not in hash form counts as 0 rounds.
  return IsPasswordHash(stored) ? stored.section(u'$', 1, 1).toInt() : 0;
}

bool SameBytes(const QByteArray& a, const QByteArray& b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  // Every byte is folded into diff with no early exit, so the loop's time does not depend on where
  // the first difference lies.
  for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

}  // namespace

QString HashPassword(const QString& password) {
  QByteArray salt(16, Qt::Uninitialized);
  QRandomGenerator* random = QRandomGenerator::system();
  // bounded(256) gives 0 to 255, so each salt byte can take any value.
  for (char& c : salt) c = char(random->bounded(256));
  return QStringList{kPrefix, QString::number(kIterations), QString::fromLatin1(salt.toBase64()),
                     QString::fromLatin1(Derive(password, salt, kIterations).toBase64())}
      .join(u'$');
}

bool IsPasswordHash(const QString& stored) {
  const QStringList parts = stored.split(u'$');
  return parts.size() == 4 && parts[0] == kPrefix && parts[1].toInt() > 0;
}

bool PasswordMatches(const QString& typed, const QString& stored) {
  if (!IsPasswordHash(stored)) return typed == stored;
  const QStringList parts = stored.split(u'$');
  const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
  const QByteArray hash = QByteArray::fromBase64(parts[3].toLatin1());
  return SameBytes(Derive(typed, salt, parts[1].toInt()), hash);
}

Access LoginLevel(const QString& typed) {
  const QString admin = ReadSetting(QStringLiteral("Admin"));
  const QString user = ReadSetting(QStringLiteral("User"));
  Access level = Access::None;
  if (!admin.isEmpty() && PasswordMatches(typed, admin)) level = Access::Administrator;
  // This runs after the administrator check, so a password matching both ends as Access::User.
  if (PasswordMatches(typed, user)) level = Access::User;
  return level;
}

void HashLegacyPasswords() {
  for (const QString& key : {QStringLiteral("User"), QStringLiteral("Admin")}) {
    const QString stored = ReadSetting(key);
    if (!stored.isEmpty() && !IsPasswordHash(stored)) WriteSetting(key, HashPassword(stored));
  }
}

void StrengthenPasswordHashes(const QString& typed) {
  for (const QString& key : {QStringLiteral("User"), QStringLiteral("Admin")}) {
    const QString stored = ReadSetting(key);
    // Only a stored hash with fewer rounds than kIterations is rewritten, and only when the typed
    // password matches it, so a login against a current hash writes nothing.
    if (IsPasswordHash(stored) && Rounds(stored) < kIterations && PasswordMatches(typed, stored))
      WriteSetting(key, HashPassword(typed));
  }
}
