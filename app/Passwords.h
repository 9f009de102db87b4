// The login passwords of config.ini (User, Admin): stored as salted PBKDF2
// hashes; a clear-text value written by an older version is still accepted
// and replaced by its hash at the next login or save.
#pragma once

#include <QString>

#include "app/Access.h"

// "pbkdf2-sha256$<iterations>$<salt, base64>$<hash, base64>" of a fresh salt.
QString HashPassword(const QString& password);
bool IsPasswordHash(const QString& stored);
// The typed password against a stored hash, or against an old clear-text value
// (compared as it stands, case-sensitive).
bool PasswordMatches(const QString& typed, const QString& stored);

// The access level a typed password gives (Access::None for a wrong one).
// The user's password is checked last, so a password stored for both gives
// the user level. An administrator without a stored password cannot log in.
Access LoginLevel(const QString& typed);

// Replaces clear-text User and Admin settings by their hashes.
void HashLegacyPasswords();
// Makes anew, with today's rounds, each stored hash of fewer rounds that the
// typed password matches (the password is known only at a login).
void StrengthenPasswordHashes(const QString& typed);
