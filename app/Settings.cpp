#include "app/Settings.h"

#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <cerrno>

#include "app/Cp1251.h"
#include "app/Errors.h"
#include "app/FileWrites.h"

namespace {

QString& ProgramFolderOverride() {
  static QString folder;
  return folder;
}

QString DecodeSettingsText(const QByteArray& raw) {
  QByteArray bytes = raw;
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  if (!utf8.hasError()) return text;
  return DecodeCp1251(bytes);  // files written by the older Windows program
}

QStringList ReadLines(const QString& file, bool* exists, bool* crlf) {
  QFile f(file);
  *exists = f.open(QIODevice::ReadOnly);
  if (!*exists) return {};
  QByteArray raw = f.readAll();
  *crlf = raw.contains("\r\n");
  QString text = DecodeSettingsText(raw);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  QStringList lines = text.split(u'\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

bool IsSectionHeader(const QString& line, QString* name) {
  QString t = line.trimmed();
  if (!t.startsWith(u'[')) return false;
  int close = t.indexOf(u']');
  if (close < 0) return false;
  *name = t.mid(1, close - 1).trimmed();
  return true;
}

// Key of a "key=value" line, or a null string for anything else.
QString LineKey(const QString& line) {
  QString t = line.trimmed();
  if (t.isEmpty() || t.startsWith(u';')) return {};
  int eq = t.indexOf(u'=');
  if (eq < 0) return {};
  return t.left(eq).trimmed();
}

bool SameName(const QString& a, const QString& b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A profile file holds one key per line: a line break or a NUL inside a key or
// a value (a pasted address, say) would start a key of its own, and the reader
// takes the first of two. They are left out.
QString OneLine(QString text) {
  text.remove(u'\r');
  text.remove(u'\n');
  text.remove(QChar(0));
  return text;
}

// Keys whose value is a password of another system in clear text (the database
// server's, the mail server's of older versions). The login passwords User and
// Admin are stored as salted hashes and do not count.
bool HoldsSecret(const QStringList& lines) {
  for (const QString& line : lines) {
    const QString key = LineKey(line);
    if (key.isNull() || line.mid(line.indexOf(u'=') + 1).trimmed().isEmpty()) continue;
    if (SameName(key, QStringLiteral("DBPassword")) || SameName(key, QStringLiteral("Password")))
      return true;
  }
  return false;
}

// Writes the lines beside the file and renames them over it. A file that holds
// a secret is readable by its owner only (set before a byte is written); the
// mode of any other file stays as it was, so a file once made private stays so.
void WriteLines(const QString& file, const QStringList& lines, bool crlf) {
  const QString eol = crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
  const QByteArray bytes = (lines.isEmpty() ? QString() : lines.join(eol) + eol).toUtf8();
  QSaveFile out(file);
  out.setDirectWriteFallback(true);
  const bool ok = out.open(QIODevice::WriteOnly) &&
                  (!HoldsSecret(lines) ||
                   out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) &&
                  out.write(bytes) >= 0 && out.commit();
  if (!ok) {
    const int error = errno;
    throw FileError(
        WriteFailureText(file, out, error,
                         QCoreApplication::translate("Settings", "Не вдалося записати файл %1")
                             .arg(QDir::toNativeSeparators(file)),
                         bytes.size()));
  }
}

}  // namespace

QString ProgramFolder() {
  if (!ProgramFolderOverride().isEmpty()) return ProgramFolderOverride();
  return QCoreApplication::applicationDirPath();
}

void SetProgramFolder(const QString& folder) {
  ProgramFolderOverride() = folder;
}

QString ProgramFile(const QString& name) {
  QString folder = ProgramFolder();
  if (!folder.endsWith(u'/')) folder += u'/';
  return folder + name;
}

QUrl HomePageUrl() {
  const QString setting = ReadSetting(QStringLiteral("HomePage"));
  if (!setting.isEmpty()) return QUrl::fromUserInput(setting);
  // An installed program keeps the README in its working folder.
  const QString beside = ProgramFile(QStringLiteral("README.md"));
  const QString working = QDir::current().filePath(QStringLiteral("README.md"));
  return QUrl::fromLocalFile(!QFileInfo::exists(beside) && QFileInfo::exists(working) ? working
                                                                                      : beside);
}

QString ReadProfileString(const QString& file, const QString& section, const QString& key) {
  bool exists = false, crlf = false;
  const QStringList lines = ReadLines(file, &exists, &crlf);
  bool inSection = false;
  for (const QString& line : lines) {
    QString name;
    if (IsSectionHeader(line, &name)) {
      inSection = SameName(name, section);
      continue;
    }
    if (!inSection || !SameName(LineKey(line), key)) continue;
    QString value = line.mid(line.indexOf(u'=') + 1).trimmed();
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
      value = value.mid(1, value.size() - 2);
    return value.left(2047);
  }
  return {};
}

void WriteProfileString(const QString& file, const QString& rawSection, const QString& rawKey,
                        const QString& value) {
  const QString section = OneLine(rawSection);
  const QString key = OneLine(rawKey);
  bool exists = false, crlf = false;
  QStringList lines = ReadLines(file, &exists, &crlf);
  if (!exists) crlf = false;
  const QString newLine = key + u'=' + OneLine(value);
  int sectionStart = -1, sectionEnd = -1, keyLine = -1;
  for (int i = 0; i < lines.size(); ++i) {
    QString name;
    if (IsSectionHeader(lines[i], &name)) {
      if (sectionStart >= 0 && sectionEnd < 0) sectionEnd = i;
      if (sectionStart < 0 && SameName(name, section)) sectionStart = i;
      continue;
    }
    if (sectionStart >= 0 && sectionEnd < 0 && keyLine < 0 && SameName(LineKey(lines[i]), key))
      keyLine = i;
  }
  if (keyLine >= 0) {
    lines[keyLine] = newLine;
  } else if (sectionStart >= 0) {
    int at = sectionEnd < 0 ? lines.size() : sectionEnd;
    while (at > sectionStart + 1 && lines[at - 1].trimmed().isEmpty()) --at;  // before blank gap
    lines.insert(at, newLine);
  } else {
    lines << u'[' + section + u']' << newLine;
  }
  WriteLines(file, lines, crlf);
}

QString ReadSetting(const QString& key) {
  return ReadProfileString(ProgramFile(QStringLiteral("config.ini")), QStringLiteral("Main"), key);
}

void WriteSetting(const QString& key, const QString& value) {
  WriteProfileString(ProgramFile(QStringLiteral("config.ini")), QStringLiteral("Main"), key, value);
}

QString ReadClientSetting(const QString& key) {
  return ReadProfileString(ProgramFile(QStringLiteral("client.ini")), QStringLiteral("Main"), key);
}

void WriteClientSetting(const QString& key, const QString& value) {
  WriteProfileString(ProgramFile(QStringLiteral("client.ini")), QStringLiteral("Main"), key, value);
}

QString DatabaseUser() {
  const QString user = ReadSetting(QStringLiteral("DBUser"));
  return user.isEmpty() ? QStringLiteral("sysdba") : user;
}

QString DatabasePassword() {
  const QString password = ReadSetting(QStringLiteral("DBPassword"));
  return password.isEmpty() ? QStringLiteral("vendraxel") : password;
}

QString LocalComputerName() {
  char name[261] = {};
  if (gethostname(name, sizeof name - 1) != 0) return {};
  return QString::fromLocal8Bit(name);
}

void RemoveProfileKey(const QString& file, const QString& section, const QString& key) {
  bool exists = false, crlf = false;
  QStringList lines = ReadLines(file, &exists, &crlf);
  if (!exists) return;
  bool inSection = false, removed = false;
  for (int i = 0; i < lines.size();) {
    QString name;
    if (IsSectionHeader(lines[i], &name)) {
      inSection = SameName(name, section);
    } else if (inSection && SameName(LineKey(lines[i]), key)) {
      lines.removeAt(i);
      removed = true;
      continue;
    }
    ++i;
  }
  if (!removed) return;
  WriteLines(file, lines, crlf);
}

void RemoveSetting(const QString& key) {
  RemoveProfileKey(ProgramFile(QStringLiteral("config.ini")), QStringLiteral("Main"), key);
}
