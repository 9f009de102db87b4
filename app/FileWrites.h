// What a failed file write tells the user, and the steps that make a written
// file last: a full disk is said as such, with the folder and the space the
// write needed, never as the system's bare text; a file that replaces another
// is synced before it takes the old one's name, and the folder after.
#pragma once

#include <QString>

class QFileDevice;

// "12 КБ", "187 МБ", "1,4 ГБ".
QString SizeText(qint64 bytes);

// Whether a failed write of `file` ran out of room: the system's error number
// of the failure (0 when not known), its text, and the folder's free space
// against what the write needed (-1 when not known).
bool IsDiskFull(const QString& file, int error, const QString& why, qint64 needed);

// "На диску недостатньо місця..." for `file`: its folder, the free space and
// the space needed (left out when not known). `reclaimed`: what the failed
// write itself holds and gives back (a half-written temporary file).
QString DiskFullText(const QString& file, qint64 needed, qint64 reclaimed = 0);

// The text for a failed write of `file` through `device` (its errorString and
// the errno of the failure): the disk-full text when it ran out of room,
// otherwise "<prefix>: <system's text>". A QSaveFile's half-written
// temporary file counts as free space, as it goes with the failure.
QString WriteFailureText(const QString& file, const QFileDevice& device, int error,
                         const QString& prefix, qint64 needed = -1);

// fsync of a file and of a folder (the rename of a file in it is only durable
// once its folder is synced). Throw FileError naming the file.
void SyncFile(const QString& file);
void SyncFolder(const QString& folder);
