// Which dated archives an automatic archive leaves in the folder "Archive":
// the last 14 days' archives, and the newest archive of each of the last 12
// months. Only plain dated archives ("dd.MM.yyyy.zip") are ever removed; the
// archives kept before a restore and every file the user put there himself
// stay whatever their age.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace retention {

constexpr int kDailyKept = 14;
constexpr int kMonthsKept = 12;

// The day of a plain dated archive's name ("08.12.2026.zip"); an invalid date
// for any other name.
QDate ArchiveDay(const QString& fileName);

// Of the file names of one folder, those to remove on `today`, oldest first.
QStringList ArchivesToRemove(const QStringList& fileNames, const QDate& today);

// Removes them from `folder`; returns the names removed. A file that cannot
// be removed is left (the next automatic archive tries again).
QStringList PruneArchives(const QString& folder, const QDate& today);

}  // namespace retention
