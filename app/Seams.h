// Everything that would block a test or reach outside the program, apart
// from the windows' own boxes and dialogs (widgets/Dialogs.h), goes through
// here: starting other programs, the clipboard and the clock. Tests switch on
// the fake, which takes the boxes and dialogs with it, queue answers and read
// back what happened.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

// Other programs and documents.
bool StartProgram(const QString& program, const QStringList& arguments = {});
// Opens the document with the desktop's viewer; false when nothing could be
// started. `failed` (when given) runs later, on the window's thread, when the
// desktop's opener ends saying it could not open it (no program for its kind).
bool OpenDocument(const QString& path, std::function<void()> failed = {});
bool OpenUrl(const QUrl& url);
// The first of the candidates found on PATH, or "".
QString FindProgram(const QStringList& candidates);

QString ClipboardText();
void SetClipboardText(const QString& text);

QDate Today();
QDateTime Now();

// The test double. While installed nothing real is shown, started or read.
namespace fake {

struct StartedProgram {
  QString program;
  QStringList arguments;
};

// Both start every fake afresh, those of the layers above included.
void Install();
void Uninstall();
bool Installed();
// Install and Uninstall also run `reset`: a layer above keeps the state of its
// own fakes (the boxes' answers, say) and empties it there.
void AlsoReset(std::function<void()> reset);

QList<StartedProgram> TakeStarted();  // programs, documents ("open") and URLs ("url")
void SetProgramsOnPath(const QStringList& programs);  // what FindProgram finds
// Every later OpenDocument's opener fails: its `failed` runs once the event
// loop next turns.
void SetOpeningsFail(bool fail);

void SetClipboard(const QString& text);
QString Clipboard();

void SetNow(const QDateTime& now);  // Today() follows it

}  // namespace fake
