// TForm20, "Відправка замовлення": the letter of wanted parts to a supplier,
// collected from the journal's orders, with one file attached, sent over SMTP.
#pragma once

#include <QDialog>
#include <functional>

#include "orders/MailSender.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TForm41;

class TForm20 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm20(QWidget* parent = nullptr);

  // Where the letter's lines come from: every line the journal's "На відправку"
  // has collected so far, oldest first. Each opening appends the ones not yet
  // taken into the letter.
  void SetLetterLines(std::function<QStringList()> lines);

  // The journal's "Відправка": reset, take the new lines and show modally.
  void OpenMail();
  // The opening without the showing.
  void Prepare();

  // Time-outs of the sending (tests shorten them).
  void SetSendOptions(const mail::Options& options) { options_ = options; }
  bool Sending() const { return sending_; }
  TForm41* SettingsWindow() const { return settings_; }

 public slots:
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void TakeLetterLines();
  void SupplierChosen();
  void ChooseFile();
  void AttachToggled();
  void NewLetter();
  void OpenSettings();
  void SendClicked();
  mail::Outcome SendOffThread(const mail::Account& account, const mail::Letter& letter);

  QComboBox* supplier_ = nullptr;
  QLineEdit* address_ = nullptr;
  QLineEdit* subject_ = nullptr;
  QPlainTextEdit* text_ = nullptr;
  QGroupBox* fileGroup_ = nullptr;
  QLineEdit* attachment_ = nullptr;
  QPushButton* chooseFile_ = nullptr;
  QCheckBox* attach_ = nullptr;
  QPushButton* settingsButton_ = nullptr;
  QPushButton* newLetter_ = nullptr;
  QPushButton* send_ = nullptr;
  TForm41* settings_ = nullptr;

  std::function<QStringList()> lines_;
  int taken_ = 0;  // lines of lines_() already in the letter
  mail::Options options_;
  bool sending_ = false;
};
