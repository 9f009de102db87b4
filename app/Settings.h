// The two settings files beside the program (config.ini, client.ini), section
// "Main", read and written on every call with the classic profile-file rules.
#pragma once

#include <QString>
#include <QUrl>

QString ReadSetting(const QString& key);
void WriteSetting(const QString& key, const QString& value);
QString ReadClientSetting(const QString& key);
void WriteClientSetting(const QString& key, const QString& value);

// The database login: the settings DBUser and DBPassword, or the program's
// fixed login ("sysdba" / "vendraxel") where config.ini does not give them.
QString DatabaseUser();
QString DatabasePassword();

// The folder of the program file, where both settings files live. Tests point
// it at a folder of their own.
QString ProgramFolder();
void SetProgramFolder(const QString& folder);
QString ProgramFile(const QString& name);  // ProgramFolder() + "/" + name

// The program's home page: the setting HomePage, or the README that travels
// beside the program (an installed program's: in its working folder).
QUrl HomePageUrl();

// One value of a profile file. Absent file, section or key: "". Blanks around
// the value and one pair of enclosing quotes are dropped; at most 2047 chars.
QString ReadProfileString(const QString& file, const QString& section, const QString& key);
// Creates the file and the section when needed; every other line stays as it was.
// Every value is one line: carriage returns, line feeds and NULs in the section,
// the key or the value are left out. A file that holds a password in clear text
// (DBPassword, Password) is made readable by its owner only; other files keep
// their mode. Throws FileError naming the file when it cannot be written.
void WriteProfileString(const QString& file, const QString& section, const QString& key,
                        const QString& value);

// The workstation's network name; "" when the system does not tell it.
QString LocalComputerName();

// Drops every line of `key` from the section (classic profile rules: a key
// written with no value at all). A file or key that is not there is left be.
// Throws FileError naming the file when it cannot be written.
void RemoveProfileKey(const QString& file, const QString& section, const QString& key);
void RemoveSetting(const QString& key);  // config.ini, section "Main"
