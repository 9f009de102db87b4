/*
 * The window for composing an order letter to a supplier and sending it. Prepare fills the
 * supplier list and adds lines from the lines_ callback that are not yet in the text. Choosing a
 * supplier fills in the address. SendClicked loads the account, builds a Letter from the fields,
 * has mail::CheckLetter vet it, asks for confirmation, and hands it to SendOffThread. While a send
 * runs, sending_ blocks another send and any closing of the window.
 */
#include "orders/MailWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>

#include "app/Database.h"
#include "app/Seams.h"
#include "app/TextOrder.h"
#include "orders/MailSettingsWindow.h"
#include "orders/MailStore.h"
#include "widgets/BusyCursor.h"
#include "widgets/Controls.h"
#include "widgets/Dialogs.h"
#include "widgets/ErrorHandler.h"
#include "widgets/OffThreadWork.h"
#include "widgets/WindowPlacement.h"

namespace {

const QString kNoFile = QStringLiteral("Оберіть файл...");
const QString kSubject = QStringLiteral("Замовлення");
const QString kFileFilter = QStringLiteral(
    "Все файлы(*.*) (*);;Текстовые файлы(*.txt);;Документы Ms Excel XP(*.xls);;"
    "Документы Ms Excel 2007-2010(*.xlsx);;Документы Ms Word XP(*.doc);;"
    "Документы Ms Word 2007-2010(*.docx)");
// A send quicker than this shows no progress window, only the wait cursor.
constexpr int kProgressDelayMs = 300;

// A caption at (x, y), up to its field when the field is on its right.
QLabel* Caption(const QString& text, QWidget* buddy, int x, int y, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  // The caption stops 4 pixels before a field on its right, up to a width of 100. For "E-mail:" at
  // x 440 with the field at 500 the width is min(100, 56) = 56. For "Постачальник:" at 8 with the
  // field at 112 it is 100.
  const int width = buddy->x() > x ? std::min(100, buddy->x() - x - 4) : 100;
  label->setGeometry(x, y, width, 20);
  label->setBuddy(buddy);
  return label;
}

}  // namespace

TForm20::TForm20(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TForm20"));
  setWindowTitle(QStringLiteral("Відправка замовлення"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(1014, 642);

  supplier_ = Named(new QComboBox(this), "ComboBox1");
  supplier_->setGeometry(112, 8, 312, 24);
  supplier_->setMaxVisibleItems(20);
  Caption(QStringLiteral("Постачальник:"), supplier_, 8, 10, this);
  address_ = Named(new QLineEdit(this), "Edit1");
  address_->setGeometry(500, 8, 506, 24);
  Caption(QStringLiteral("E-mail:"), address_, 440, 10, this);
  subject_ = Named(new QLineEdit(this), "Edit2");
  subject_->setGeometry(112, 40, 894, 24);
  Caption(QStringLiteral("Тема:"), subject_, 8, 42, this);

  text_ = Named(new QPlainTextEdit(this), "Memo1");
  text_->setGeometry(8, 72, 998, 461);
  text_->setPlainText(QStringLiteral("Товари:"));

  fileGroup_ = Named(new QGroupBox(QStringLiteral(" Відправка файлу "), this), "GroupBox1");
  fileGroup_->setGeometry(8, 540, 998, 56);
  attachment_ = Named(new QLineEdit(fileGroup_), "Edit3");
  attachment_->setReadOnly(true);
  attachment_->setGeometry(10, 22, 650, 24);
  chooseFile_ = Named(new QPushButton(QStringLiteral("Вибір файлу"), fileGroup_), "Button1");
  chooseFile_->setGeometry(668, 20, 120, 28);
  attach_ = Named(new QCheckBox(QStringLiteral("Додати файл у лист"), fileGroup_), "CheckBox1");
  attach_->setGeometry(800, 24, 190, 20);

  settingsButton_ = Named(new QPushButton(QStringLiteral("Налаштування"), this), "Button2");
  settingsButton_->setGeometry(8, 604, 130, 30);
  newLetter_ = Named(new QPushButton(QStringLiteral("Новий лист"), this), "Button3");
  newLetter_->setGeometry(746, 604, 120, 30);
  send_ = Named(new QPushButton(QStringLiteral("Відправка"), this), "Button4");
  send_->setGeometry(876, 604, 130, 30);
  for (QPushButton* b : {chooseFile_, settingsButton_, newLetter_, send_}) b->setAutoDefault(false);

  settings_ = new TForm41(this);

  // activated fires only on a user's choice, not when Prepare sets the index in code.
  connect(supplier_, &QComboBox::activated, this,
          [this] { Guarded(this, &TForm20::SupplierChosen); });
  connect(chooseFile_, &QPushButton::clicked, this,
          [this] { Guarded(this, &TForm20::ChooseFile); });
  connect(attach_, &QCheckBox::toggled, this, [this] { Guarded(this, &TForm20::AttachToggled); });
  connect(newLetter_, &QPushButton::clicked, this, [this] { Guarded(this, &TForm20::NewLetter); });
  connect(settingsButton_, &QPushButton::clicked, this,
          [this] { Guarded(this, &TForm20::OpenSettings); });
  connect(send_, &QPushButton::clicked, this, [this] { Guarded(this, &TForm20::SendClicked); });
}

void TForm20::SetLetterLines(std::function<QStringList()> lines) {
  lines_ = std::move(lines);
}

void TForm20::OpenMail() {
  if (!RunGuarded([this] { Prepare(); })) return;
  CenterOver(this, parentWidget());
  exec();
}

void TForm20::Prepare() {
  // New lines are taken before the rest is reset; the letter text itself is kept across openings.
  TakeLetterLines();
  supplier_->clear();
  address_->clear();
  subject_->setText(kSubject);
  attachment_->setText(kNoFile);
  {
    // The box is unchecked silently so that AttachToggled does not run during preparation.
    const QSignalBlocker quiet(attach_);
    attach_->setChecked(false);
  }
  supplier_->addItems(mail::SupplierNames());
  // No supplier appears chosen, matching the cleared address.
  supplier_->setCurrentIndex(-1);
}

void TForm20::TakeLetterLines() {
  if (!lines_) return;
  const QStringList all = lines_();
  if (taken_ > all.size()) taken_ = 0;
  if (taken_ == all.size()) return;
  QStringList fresh = all.mid(taken_);
  taken_ = int(all.size());
  // Below whatever the letter holds, on lines of their own.
  QString text = text_->toPlainText();
  // The default "Товари:" has no line break at the end, so one is added before the new lines.
  if (!text.isEmpty() && !text.endsWith(u'\n')) text += u'\n';
  text_->setPlainText(text + fresh.join(u'\n'));
  text_->moveCursor(QTextCursor::End);
}

void TForm20::SupplierChosen() {
  address_->setText(mail::SupplierEmail(supplier_->currentText()));
}

void TForm20::ChooseFile() {
  const QString file = ChooseOpenFile(this, QStringLiteral("Выбор файла"), QString(), kFileFilter);
  if (!file.isEmpty()) attachment_->setText(QDir::toNativeSeparators(file));
}

void TForm20::AttachToggled() {
  // Checking the box without a chosen file is undone. Signals are blocked during the undo so this
  // slot is not re-entered.
  if (attach_->isChecked() && attachment_->text() == kNoFile) {
    ShowMessage(QStringLiteral("Оберіть файл!"), QStringLiteral("Помилка"), MsgIcon::Error);
    const QSignalBlocker quiet(attach_);
    attach_->setChecked(false);
  }
}

// The attachment and taken_ are left as they are, so lines that were already taken are not added
// again after the text is cleared.
void TForm20::NewLetter() {
  if (!AskQuestion(QStringLiteral("Створити новий лист?"))) return;
  address_->clear();
  text_->clear();
  subject_->setText(kSubject);
  supplier_->setCurrentIndex(-1);
  text_->setFocus();
}

void TForm20::OpenSettings() {
  settings_->OpenSettings();
}

void TForm20::SendClicked() {
  // The progress window keeps events flowing during a send, so a second click could arrive here
  // while the first send is still running.
  if (sending_) return;
  const QString field = address_->text();
  // A single blank counts as no address.
  if (field.isEmpty() || field == QStringLiteral(" ")) {
    ShowWarning(QStringLiteral("Вкажіть E-Mail постачальника!"));
    return;
  }
  mail::Account account;
  {
    BusyCursor busy;  // the keyring may take a moment
    account = mail::LoadAccount();
  }
  if (account.server.isEmpty() || account.port.isEmpty() || account.email.isEmpty() ||
      account.password.isEmpty()) {
    ShowMessage(QStringLiteral("Налаштуйте пошту перед відправкою!"), QStringLiteral("Помилка!"),
                MsgIcon::Error);
    return;
  }
  // Every send composes the letter afresh from what the window holds now.
  mail::Letter letter;
  letter.from = account.email.trimmed();
  letter.to = mail::SplitAddresses(field);
  letter.subject = subject_->text();
  letter.text = text_->toPlainText();
  letter.date = Now();
  // The path goes back to '/' separators, undoing the native form it was displayed in.
  if (attach_->isChecked()) letter.attachment = QDir::fromNativeSeparators(attachment_->text());
  // Refused before anything is contacted: a wrong port or address, a chosen
  // file that is gone (sending without it would tell the supplier less than
  // the user believes was sent).
  if (const QString refused = mail::CheckLetter(account, letter); !refused.isEmpty()) {
    ShowMessage(refused, QStringLiteral("Помилка"), MsgIcon::Error);
    return;
  }
  // No is the default answer, so pressing Enter does not send.
  if (ShowMessage(QStringLiteral("Отправить письмо?"), QStringLiteral("Отправка"),
                  MsgIcon::Question, MsgYes | MsgNo, MsgNo) != MsgYes)
    return;
  // The three results are reported separately. On a cancel, the window and the letter stay as they
  // are for another try.
  const mail::Outcome outcome = SendOffThread(account, letter);
  if (outcome.sent)
    ShowMessage(QStringLiteral("Лист успішно надісланий"), QStringLiteral("Інформація"),
                MsgIcon::Information);
  else if (outcome.cancelled)
    ShowMessage(QStringLiteral("Відправку скасовано. Лист залишився у вікні."),
                QStringLiteral("Інформація"), MsgIcon::Information);
  else
    ShowMessage(QStringLiteral("Лист не надіслано.\n%1").arg(outcome.error),
                QStringLiteral("Помилка"), MsgIcon::Error);
}

// The exchange with the server runs on a thread of its own; this one keeps
// painting, shows the wait cursor and, after a moment, a progress window whose
// "Скасувати" ends the exchange.
mail::Outcome TForm20::SendOffThread(const mail::Account& account, const mail::Letter& letter) {
  BusyCursor busy;
  sending_ = true;
  // The lambdas capture these locals by reference. The Stop action sets cancel, and mail::Send
  // checks it while the exchange runs.
  std::atomic_bool cancel{false};
  mail::Outcome outcome;
  // The worker gets a local copy of the options rather than reading the member.
  const mail::Options options = options_;
  OffThreadWork send(this);
  send.ShowProgress(QStringLiteral("Відправка листа на сервер %1...").arg(account.server),
                    QStringLiteral("Відправка"), Qt::WindowModal, kProgressDelayMs);
  send.SetStop([&cancel] { cancel = true; });
  send.Run([&outcome, &account, &letter, &options, &cancel] {
    try {
      outcome = mail::Send(account, letter, options, &cancel);
    } catch (const std::exception& e) {  // the outcome tells every failure
      outcome.error = QString::fromUtf8(e.what());
    }
  });
  sending_ = false;
  return outcome;
}

void TForm20::reject() {
  // Covers Escape and other rejects. closeEvent below handles the title bar's close button in the
  // same way.
  if (sending_) return;  // the exchange ends first, or is cancelled
  QDialog::reject();
}

void TForm20::closeEvent(QCloseEvent* event) {
  if (sending_) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}
