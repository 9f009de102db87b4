/*
 * Shows every message box and file dialog through one set of functions that either open Qt's real
 * dialogs or, while the fake seams are installed, record the box and answer from queues kept in
 * one function-local store. ShowMessage turns the program's Msg* button bits into Qt standard
 * buttons with Ukrainian labels and turns the clicked one back into a bit; the Show and Ask
 * helpers only fix caption, icon and buttons. The file choosers answer the next queued name. The
 * fake functions fill the queues and drain the record, and all three lists are emptied with the
 * other fakes.
 */
#include "widgets/Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <utility>

#include "app/Seams.h"

namespace {

struct DialogFakes {
  QList<int> answers;
  QList<fake::ShownMessage> shown;
  QStringList fileNames;
};

// Emptied whenever the fake seams are installed or removed.
DialogFakes& Fakes() {
  static DialogFakes fakes;
  // The static initializer registers the reset hook once, on the first call; later calls skip it,
  // and the hook refers back to this same store.
  static const bool reset = [] {
    fake::AlsoReset([] { Fakes() = DialogFakes{}; });
    return true;
  }();
  (void)reset;
  return fakes;
}

QMessageBox::Icon ToQtIcon(MsgIcon icon) {
  switch (icon) {
    case MsgIcon::Information:
      return QMessageBox::Information;
    case MsgIcon::Warning:
      return QMessageBox::Warning;
    case MsgIcon::Error:
      return QMessageBox::Critical;
    case MsgIcon::Question:
      return QMessageBox::Question;
    // None falls through to NoIcon below.
    case MsgIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

QString FakeFileAnswer() {
  QStringList& names = Fakes().fileNames;
  // An empty queue answers "", the same as a cancelled dialog.
  return names.isEmpty() ? QString() : names.takeFirst();
}

}  // namespace

int ShowMessage(const QString& text, const QString& caption, MsgIcon icon, int buttons,
                int defaultButton) {
  if (fake::Installed()) {
    DialogFakes& f = Fakes();
    f.shown.append({text, caption, icon, buttons, defaultButton});
    if (!f.answers.isEmpty()) return f.answers.takeFirst();
    // Without a queued answer the box gives its default button, else Ok when offered, else the
    // lowest bit set in buttons; for buttons 0b1100, buttons & -buttons is 0b0100.
    return defaultButton ? defaultButton : (buttons & MsgOk ? MsgOk : buttons & -buttons);
  }
  QMessageBox box(ToQtIcon(icon), caption, text, QMessageBox::NoButton,
                  QApplication::activeWindow());
  struct Pair {
    int ours;
    QMessageBox::StandardButton qt;
    const char* label;
  };
  // The order here sets the order the buttons are added, and each label replaces the text Qt would
  // give the button.
  const Pair pairs[] = {{MsgOk, QMessageBox::Ok, "OK"},
                        {MsgYes, QMessageBox::Yes, "Так"},
                        {MsgNo, QMessageBox::No, "Ні"},
                        {MsgCancel, QMessageBox::Cancel, "Скасувати"}};
  for (const Pair& p : pairs) {
    if (!(buttons & p.ours)) continue;
    QPushButton* b = box.addButton(p.qt);
    b->setText(QString::fromUtf8(p.label));
    if (p.ours == defaultButton) box.setDefaultButton(b);
  }
  // Escape gives No when No is shown, otherwise Cancel when shown; with neither, no escape button
  // is set here.
  if (buttons & MsgNo)
    box.setEscapeButton(box.button(QMessageBox::No));
  else if (buttons & MsgCancel)
    box.setEscapeButton(box.button(QMessageBox::Cancel));
  box.exec();
  for (const Pair& p : pairs)
    if (box.standardButton(box.clickedButton()) == p.qt) return p.ours;
  // When the clicked button matches none of the pairs, the answer is No if offered, otherwise
  // Cancel, whatever buttons the box had.
  return buttons & MsgNo ? MsgNo : MsgCancel;
}

void ShowWarning(const QString& text) {
  ShowMessage(text, QStringLiteral("Увага!"), MsgIcon::Warning);
}

void ShowInformation(const QString& text) {
  ShowMessage(text, QStringLiteral("Інформація"), MsgIcon::Information);
}

void ShowError(const QString& text, const QString& caption) {
  ShowMessage(text, caption, MsgIcon::Error);
}

bool AskQuestion(const QString& text) {
  // No is the default, so Enter alone declines.
  return ShowMessage(text, QStringLiteral("Запит"), MsgIcon::Question, MsgYes | MsgNo, MsgNo) ==
         MsgYes;
}

bool AskWarning(const QString& text) {
  return ShowMessage(text, QStringLiteral("Увага!"), MsgIcon::Warning, MsgYes | MsgNo, MsgNo) ==
         MsgYes;
}

QString ChooseOpenFile(QWidget* parent, const QString& caption, const QString& folder,
                       const QString& filter) {
  if (fake::Installed()) return FakeFileAnswer();
  return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QString ChooseSaveFile(QWidget* parent, const QString& caption, const QString& fileName,
                       const QString& filter) {
  if (fake::Installed()) return FakeFileAnswer();
  return QFileDialog::getSaveFileName(parent, caption, fileName, filter);
}

QString ChooseFolder(QWidget* parent, const QString& caption, const QString& folder) {
  if (fake::Installed()) return FakeFileAnswer();
  return QFileDialog::getExistingDirectory(parent, caption, folder);
}

namespace fake {

void QueueAnswer(int button) {
  Fakes().answers.append(button);
}

QList<ShownMessage> TakeMessages() {
  // The recorded list is returned and replaced by an empty one in one step.
  return std::exchange(Fakes().shown, {});
}

void QueueFileName(const QString& name) {
  Fakes().fileNames.append(name);
}

}  // namespace fake
