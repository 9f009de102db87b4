// Everything that would block a test or reach outside the program goes through
// here: message boxes, file dialogs, starting other programs, the clipboard and
// the clock. Tests switch on the fake, queue answers and read back what happened.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

class QWidget;

enum class MsgIcon { None, Information, Warning, Error, Question };

// Buttons of a message box, combined with |; the result is one of them.
enum MsgButton : int { MsgOk = 1, MsgYes = 2, MsgNo = 4, MsgCancel = 8 };

// Shows a modal message box and returns the button pressed (Escape or closing
// the box gives No when there is one, otherwise Cancel or Ok).
int ShowMessage(const QString& text, const QString& caption, MsgIcon icon, int buttons = MsgOk,
                int defaultButton = 0);

// The usual boxes of the program.
void ShowWarning(const QString& text);                        // "Увага!"
void ShowInformation(const QString& text);                    // "Інформація"
void ShowError(const QString& text, const QString& caption);  // error icon
bool AskQuestion(const QString& text);  // "Запит", Yes and No, No the default

// File dialogs; "" when cancelled.
QString ChooseOpenFile(QWidget* parent, const QString& caption, const QString& folder,
                       const QString& filter);
QString ChooseSaveFile(QWidget* parent, const QString& caption, const QString& fileName,
                       const QString& filter);

// Other programs and documents.
bool StartProgram(const QString& program, const QStringList& arguments = {});
bool OpenDocument(const QString& path);  // with the desktop's viewer
bool OpenUrl(const QUrl& url);
// The first of the candidates found on PATH, or "".
QString FindProgram(const QStringList& candidates);

QString ClipboardText();
void SetClipboardText(const QString& text);

QDate Today();
QDateTime Now();

// The test double. While installed nothing real is shown, started or read.
namespace fake {

struct ShownMessage {
  QString text;
  QString caption;
  MsgIcon icon = MsgIcon::None;
  int buttons = MsgOk;
  int defaultButton = 0;
};

struct StartedProgram {
  QString program;
  QStringList arguments;
};

void Install();
void Uninstall();
bool Installed();

// Answers for the next message boxes, in order; without one a box answers its
// default button (or Ok).
void QueueAnswer(int button);
// Everything shown since the last call, in order; the list is emptied.
QList<ShownMessage> TakeMessages();

void QueueFileName(const QString& name);  // next file dialog's answer ("" = cancel)
QList<StartedProgram> TakeStarted();      // programs, documents ("open") and URLs ("url")
void SetProgramsOnPath(const QStringList& programs);  // what FindProgram finds

void SetClipboard(const QString& text);
QString Clipboard();

void SetNow(const QDateTime& now);  // Today() follows it

}  // namespace fake
