// Every message box and file dialog of the program goes through here, so that
// nothing in a test waits on one: while the fake seams are installed
// (fake::Install, app/Seams.h) the boxes answer from a queue and are recorded,
// and the file dialogs answer the queued names.
#pragma once

#include <QList>
#include <QString>

#include "app/MessageKinds.h"

class QWidget;

// Shows a modal message box and returns the button pressed (Escape or closing
// the box gives No when there is one, otherwise Cancel or Ok).
int ShowMessage(const QString& text, const QString& caption, MsgIcon icon, int buttons = MsgOk,
                int defaultButton = 0);

// The usual boxes of the program.
void ShowWarning(const QString& text);                        // "Увага!"
void ShowInformation(const QString& text);                    // "Інформація"
void ShowError(const QString& text, const QString& caption);  // error icon
bool AskQuestion(const QString& text);  // "Запит", Yes and No, No the default
bool AskWarning(const QString& text);   // "Увага!", warning icon, Yes and No, No the default

// File dialogs; "" when cancelled.
QString ChooseOpenFile(QWidget* parent, const QString& caption, const QString& folder,
                       const QString& filter);
QString ChooseSaveFile(QWidget* parent, const QString& caption, const QString& fileName,
                       const QString& filter);
QString ChooseFolder(QWidget* parent, const QString& caption, const QString& folder);

// The test double's side of the boxes and dialogs; installed and reset with
// the rest of the fake seams.
namespace fake {

struct ShownMessage {
  QString text;
  QString caption;
  MsgIcon icon = MsgIcon::None;
  int buttons = MsgOk;
  int defaultButton = 0;
};

// Answers for the next message boxes, in order; without one a box answers its
// default button (or Ok).
void QueueAnswer(int button);
// Everything shown since the last call, in order; the list is emptied.
QList<ShownMessage> TakeMessages();

void QueueFileName(const QString& name);  // next file or folder dialog's answer ("" = cancel)

}  // namespace fake
