/*
 * Picks the dated archives to delete: names in the plain pattern are parsed to days, sorted newest
 * first and walked once, keeping the newest days and each recent month's newest archive;
 * PruneArchives then deletes the rest.
 */
#include "app/ArchiveRetention.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace retention {

QDate ArchiveDay(const QString& fileName) {
  static const QRegularExpression plain(
      QStringLiteral("^(\\d\\d)\\.(\\d\\d)\\.(\\d{4})\\.zip$"));
  const auto m = plain.match(fileName);
  if (!m.hasMatch()) return {};
  // An impossible day such as 31.02 gives an invalid QDate, so that name counts as not dated.
  return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
}

QStringList ArchivesToRemove(const QStringList& fileNames, const QDate& today) {
  struct Dated {
    QDate day;
    QString name;
  };
  QList<Dated> dated;
  for (const QString& name : fileNames) {
    const QDate day = ArchiveDay(name);
    if (day.isValid()) dated.append({day, name});
  }
  // Newest first.
  std::sort(dated.begin(), dated.end(),
            [](const Dated& a, const Dated& b) { return a.day > b.day; });

  // Months as one running count across years: with today in December 2026, January 2026 is 11 back
  // and may be kept, December 2025 is 12 back and may not.
  const int thisMonth = today.year() * 12 + today.month() - 1;
  QSet<int> monthsSeen;
  QStringList removed;
  int daysKept = 0;
  for (int i = 0; i < dated.size(); ++i) {
    const QDate day = dated[i].day;
    const int month = day.year() * 12 + day.month() - 1;
    // The first one met of a month is that month's newest.
    const bool newestOfMonth = !monthsSeen.contains(month);
    monthsSeen.insert(month);
    // A day after today (a clock set wrong at some time) is never guessed old.
    if (day > today) continue;
    if (daysKept < kDailyKept) {
      ++daysKept;
      continue;
    }
    if (newestOfMonth && thisMonth - month < kMonthsKept) continue;
    // The walk runs newest first, so prepending leaves the list oldest first.
    removed.prepend(dated[i].name);
  }
  return removed;
}

QStringList PruneArchives(const QString& folder, const QDate& today) {
  const QDir dir(folder);
  QStringList removed;
  for (const QString& name : ArchivesToRemove(dir.entryList(QDir::Files), today))
    if (QFile::remove(dir.filePath(name))) removed << name;
  return removed;
}

}  // namespace retention
