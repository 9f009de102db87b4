// Where an installed program keeps its settings and its working folder.
//
// A program started from its build folder (./run.sh, the tests) keeps
// config.ini beside itself and works in the current folder, as always. An
// installed one (a share folder ../share/orvela beside its bin folder, as the
// package lays it out) works in $ORVELA_HOME or ~/.local/share/orvela, made
// from the share folder on its first start, and keeps config.ini beside
// itself only where it may write there, otherwise in ~/.config/orvela.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace installation {

struct Layout {
  QString share;    // the installed templates, scripts and guide
  QString config;   // the folder of config.ini (and client.ini, mail-password)
  QString working;  // the working folder: bd.fdb, Archive, the one-time scripts
};

// The files a working folder gets from the share folder when it lacks them.
const QStringList& WorkingFiles();

// The layout of a program whose file lies in `programFolder`, or none when it
// is not installed. `environment` answers ORVELA_HOME, XDG_CONFIG_HOME,
// XDG_DATA_HOME and HOME.
std::optional<Layout> InstalledLayout(const QString& programFolder, bool programFolderWritable,
                                      const std::function<QString(const char*)>& environment);

// For an installed program: makes the working folder (copying what it lacks
// from the share folder), points the settings at the config folder, gives a
// new installation its database path and makes the working folder current.
// Throws FileError when a folder cannot be made or a file copied.
void PrepareInstalledRun(const Layout& layout);

// The folder of the user guide (index.html and a page per part of the
// program) for a program whose file lies in `programFolder`: an installed
// program's ../share/doc/orvela/guide when that holds the guide, otherwise
// guide/ beside the program file, where the build copies it.
QString GuideFolder(const QString& programFolder);

}  // namespace installation
