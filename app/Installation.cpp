/*
 * Decides whether the program runs as an installed copy and readies that layout for the run.
 * InstalledLayout recognises an installation by a backup.zip in ../share/orvela beside the program
 * folder and derives the config and working folders from the environment. PrepareInstalledRun
 * takes that layout, makes both folders, copies the working files the working folder lacks, moves
 * the settings to the config folder, gives a new installation its database path and makes the
 * working folder current. GuideFolder chooses between the installed guide and the one beside the
 * program.
 */
#include "app/Installation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/Errors.h"
#include "app/Settings.h"

namespace installation {

const QStringList& WorkingFiles() {
  static const QStringList files = {
      QStringLiteral("backup.zip"),        QStringLiteral("ClientsAuto.sql"),
      QStringLiteral("Complekt.sql"),      QStringLiteral("ColumnTypes.sql"),
      QStringLiteral("CurrencyIndex.sql"), QStringLiteral("JournalHeads.sql"),
      QStringLiteral("OrderNumbers.sql"),  QStringLiteral("HeadsBatch.sql"),
      QStringLiteral("SearchIndex.sql"),   QStringLiteral("SearchPending.sql"),
      QStringLiteral("SalesTotals.sql"),   QStringLiteral("PriceLists.sql"),
      QStringLiteral("README.md")};
  return files;
}

std::optional<Layout> InstalledLayout(const QString& programFolder, bool programFolderWritable,
                                      const std::function<QString(const char*)>& environment) {
  // For a program in /usr/bin this is /usr/share/orvela; cleanPath folds the "..".
  const QString share = QDir::cleanPath(programFolder + QStringLiteral("/../share/orvela"));
  if (!QFileInfo::exists(share + QStringLiteral("/backup.zip"))) return std::nullopt;
  const QString home = environment("HOME");
  // An unset or empty variable falls back to HOME plus the fallback: with HOME=/home/a and no
  // XDG_DATA_HOME the working folder is /home/a/.local/share/orvela.
  const auto xdg = [&](const char* variable, const QString& fallback) {
    const QString value = environment(variable);
    return value.isEmpty() ? home + fallback : value;
  };
  Layout layout;
  layout.share = share;
  layout.config = programFolderWritable
                      ? QDir::cleanPath(programFolder)
                      : QDir::cleanPath(xdg("XDG_CONFIG_HOME", QStringLiteral("/.config")) +
                                        QStringLiteral("/orvela"));
  // ORVELA_HOME, when set, is the working folder itself; no "/orvela" is added to it.
  const QString working = environment("ORVELA_HOME");
  layout.working =
      QDir::cleanPath(working.isEmpty() ? xdg("XDG_DATA_HOME", QStringLiteral("/.local/share")) +
                                              QStringLiteral("/orvela")
                                        : working);
  return layout;
}

void PrepareInstalledRun(const Layout& layout) {
  for (const QString& folder : {layout.config, layout.working})
    if (!QDir().mkpath(folder))
      throw FileError(
          QStringLiteral("Не вдалося створити теку %1").arg(QDir::toNativeSeparators(folder)));
  // Files already in the working folder are left as they are, so only missing ones come from the
  // share folder.
  for (const QString& name : WorkingFiles()) {
    const QString target = layout.working + u'/' + name;
    if (QFileInfo::exists(target)) continue;
    // Copied beside and renamed, so that a stopped copy never leaves half a
    // template behind.
    const QString partial = target + QStringLiteral(".part");
    // QFile::copy refuses an existing destination, so a .part left by an earlier stopped run is
    // removed first.
    QFile::remove(partial);
    if (!QFile::copy(layout.share + u'/' + name, partial) || !QFile::rename(partial, target)) {
      QFile::remove(partial);
      throw FileError(QStringLiteral("Не вдалося скопіювати %1 до теки %2")
                          .arg(name, QDir::toNativeSeparators(layout.working)));
    }
  }
  // Done after the copies, so the Path and Security settings below belong to the config folder.
  SetProgramFolder(layout.config);
  // A new installation opens the working folder's bd.fdb through the
  // embedded engine; the program makes it from backup.zip on its first start.
  if (ReadSetting(QStringLiteral("Path")).isEmpty()) {
    WriteSetting(QStringLiteral("Path"), layout.working + QStringLiteral("/bd.fdb"));
    // Security gets its default only together with a new Path; an existing Path leaves both
    // settings untouched.
    if (ReadSetting(QStringLiteral("Security")).isEmpty())
      WriteSetting(QStringLiteral("Security"), QStringLiteral("0"));
  }
  QDir::setCurrent(layout.working);
}

QString GuideFolder(const QString& programFolder) {
  const QString installed =
      QDir::cleanPath(programFolder + QStringLiteral("/../share/doc/orvela/guide"));
  // Without an installed index.html the guide beside the program is returned, whether or not it
  // exists.
  if (QFileInfo::exists(installed + QStringLiteral("/index.html"))) return installed;
  return QDir::cleanPath(programFolder + QStringLiteral("/guide"));
}

}  // namespace installation
