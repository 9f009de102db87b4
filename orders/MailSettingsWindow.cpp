/*
 * A modal dialog for the mail account: the constructor lays out the fields and wires each control
 * to a slot through Guarded, Load fills them from mail::LoadAccount, and SaveClicked checks them
 * and passes them to mail::SaveAccount. The security combo's indices map to mail::Security values
 * through kSecurities, so Load and SaveClicked both depend on that array keeping the combo's item
 * order. PlaceText turns the password's storage place into the note shown under the fields, both
 * after loading and after saving.
 */
#include "orders/MailSettingsWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <iterator>

#include "orders/MailAccount.h"
#include "widgets/Controls.h"
#include "widgets/Dialogs.h"
#include "widgets/ErrorHandler.h"
#include "widgets/WindowPlacement.h"

namespace {

// The choices of "Шифрування:", in list order.
const mail::Security kSecurities[] = {mail::Security::StartTls, mail::Security::Tls,
                                      mail::Security::None};

// Nowhere, for example when no account has been saved yet, falls through to the text that says
// where the password will be kept.
QString PlaceText(mail::PasswordPlace place) {
  switch (place) {
    case mail::PasswordPlace::Keyring:
      return QStringLiteral("Пароль зберігається у сховищі паролів системи.");
    case mail::PasswordPlace::File:
      return QStringLiteral(
                 "Сховище паролів системи недоступне: пароль зберігається у файлі %1, "
                 "доступному лише вашому користувачеві.")
          .arg(QDir::toNativeSeparators(mail::PasswordFile()));
    case mail::PasswordPlace::Nowhere:
      break;
  }
  return QStringLiteral(
      "Пароль буде збережено у сховищі паролів системи (або, коли воно недоступне, у файлі, "
      "доступному лише вашому користувачеві).");
}

}  // namespace

TForm41::TForm41(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TForm41"));
  setWindowTitle(QStringLiteral("Налаштування пошти"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
  setFixedSize(330, 352);

  // Each row gives the caption, the object name and the member that receives the new field. The
  // loop fills the four members in this order.
  const struct {
    const char* caption;
    const char* name;
    QLineEdit** field;
  } fields[] = {
      {"SMTP-сервер:", "Edit1", &server_},
      {"SMTP-порт:", "Edit2", &port_},
      {"E-mail відправника:", "Edit3", &email_},
      {"Пароль:", "Edit4", &password_},
  };
  // Rows are 32 pixels apart, so the four fields sit at y = 12, 44, 76 and 108, and the loop
  // leaves y at 140 for the checkbox. Captions are set 3 pixels lower to line up with the text in
  // the fields.
  int y = 12;
  int labelNo = 1;
  for (const auto& f : fields) {
    auto* label = new QLabel(QString::fromUtf8(f.caption), this);
    label->setObjectName(QStringLiteral("Label%1").arg(labelNo++));
    label->setGeometry(12, y + 3, 130, 18);
    *f.field = Named(new QLineEdit(this), f.name);
    (*f.field)->setGeometry(146, y, 172, 24);
    label->setBuddy(*f.field);
    y += 32;
  }
  // Runs after the loop because password_ is only assigned inside it.
  MaskedPassword(password_);

  showPassword_ = Named(new QCheckBox(QStringLiteral("Показати пароль"), this), "CheckBox1");
  showPassword_->setGeometry(146, y, 172, 20);
  y += 28;

  auto* securityLabel = Named(new QLabel(QStringLiteral("Шифрування:"), this), "Label5");
  securityLabel->setGeometry(12, y + 3, 130, 18);
  security_ = Named(new QComboBox(this), "ComboBox1");
  // Items are added in kSecurities order, so the combo's index i stands for kSecurities[i].
  for (const mail::Security s : kSecurities) security_->addItem(mail::SecurityText(s));
  security_->setGeometry(146, y, 172, 24);
  securityLabel->setBuddy(security_);
  y += 32;

  // A server whose certificate no authority of the system vouches for (one
  // the shop's provider made itself) is trusted through this file.
  auto* certificateLabel =
      Named(new QLabel(QStringLiteral("Сертифікат сервера (необов'язково):"), this), "Label7");
  certificateLabel->setGeometry(12, y, 306, 18);
  certificate_ = Named(new QLineEdit(this), "Edit5");
  certificate_->setGeometry(12, y + 20, 270, 24);
  certificateLabel->setBuddy(certificate_);
  chooseCertificate_ = Named(new QPushButton(QStringLiteral("..."), this), "Button2");
  chooseCertificate_->setToolTip(QStringLiteral("Вибрати файл сертифіката"));
  chooseCertificate_->setGeometry(288, y + 20, 30, 24);
  chooseCertificate_->setAutoDefault(false);
  y += 52;

  place_ = Named(new QLabel(this), "Label6");
  place_->setWordWrap(true);
  place_->setGeometry(12, y, 306, 54);
  y += 58;

  save_ = Named(new QPushButton(QStringLiteral("Зберегти"), this), "Button1");
  save_->setGeometry(218, y, 100, 28);
  save_->setDefault(true);

  // Each slot runs through Guarded, so errors thrown inside the slots are handled there rather
  // than escaping into the event loop.
  connect(showPassword_, &QCheckBox::toggled, this,
          [this] { Guarded(this, &TForm41::ShowPasswordToggled); });
  connect(chooseCertificate_, &QPushButton::clicked, this,
          [this] { Guarded(this, &TForm41::ChooseCertificate); });
  connect(save_, &QPushButton::clicked, this, [this] { Guarded(this, &TForm41::SaveClicked); });
}

void TForm41::OpenSettings() {
  // If loading fails, the window is not shown.
  if (!RunGuarded([this] { Load(); })) return;
  CenterOver(this, parentWidget());
  exec();
}

void TForm41::Load() {
  mail::PasswordPlace place = mail::PasswordPlace::Nowhere;
  // LoadAccount also reports where the password was found, and that place feeds the note set
  // below.
  const mail::Account account = mail::LoadAccount(&place);
  server_->setText(account.server);
  port_->setText(account.port);
  email_->setText(account.email);
  password_->setText(account.password);
  // The position of the stored security value within kSecurities becomes the combo index, for
  // example Tls gives 1.
  security_->setCurrentIndex(
      int(std::find(std::begin(kSecurities), std::end(kSecurities), account.security) -
          std::begin(kSecurities)));
  certificate_->setText(account.caFile);
  // The echo mode is also set directly because unchecking a box that is already unchecked emits no
  // toggled signal. Together the two lines hide the password every time the window opens.
  showPassword_->setChecked(false);
  password_->setEchoMode(QLineEdit::Password);
  place_->setText(PlaceText(place));
  FocusField(server_);
}

void TForm41::ShowPasswordToggled() {
  password_->setEchoMode(showPassword_->isChecked() ? QLineEdit::Normal : QLineEdit::Password);
}

void TForm41::SaveClicked() {
  // The certificate is optional, so only these four fields must be filled in.
  for (const QLineEdit* field : {server_, port_, email_, password_}) {
    if (field->text().isEmpty()) {
      ShowMessage(QStringLiteral("Вкажите потрібні данні!"), QStringLiteral("Увага!"),
                  MsgIcon::Error);
      return;
    }
  }
  mail::Account account;
  account.server = server_->text();
  account.port = port_->text();
  account.email = email_->text();
  account.password = password_->text();
  // qBound keeps the index inside the array. An index of -1, meaning no item is chosen, becomes 0,
  // which is StartTls.
  account.security = kSecurities[qBound(0, security_->currentIndex(), 2)];
  account.caFile = certificate_->text().trimmed();
  // An empty certificate path is allowed. A path that is given must name an existing file,
  // otherwise nothing is saved and focus goes to that field.
  if (!account.caFile.isEmpty() && !QFileInfo(account.caFile).isFile()) {
    ShowMessage(QStringLiteral("Файл сертифіката «%1» не знайдено.")
                    .arg(QDir::toNativeSeparators(account.caFile)),
                QStringLiteral("Увага!"), MsgIcon::Error);
    certificate_->setFocus();
    return;
  }
  // The note is refreshed from where SaveAccount actually put the password. When the password went
  // to the file fallback, the user is also told so before the dialog closes.
  const mail::PasswordPlace place = mail::SaveAccount(account);
  place_->setText(PlaceText(place));
  if (place == mail::PasswordPlace::File)
    ShowMessage(QStringLiteral("Сховище паролів системи недоступне, тому пароль збережено у "
                               "файлі %1, доступному лише вашому користувачеві.")
                    .arg(QDir::toNativeSeparators(mail::PasswordFile())),
                QStringLiteral("Інформація"), MsgIcon::Information);
  accept();
}

void TForm41::ChooseCertificate() {
  const QString start = certificate_->text().trimmed();
  // The dialog opens in the folder of the path already typed, or in the home folder when the field
  // is empty. Cancelling returns an empty string, which leaves the field unchanged.
  const QString chosen =
      ChooseOpenFile(this, QStringLiteral("Сертифікат сервера"),
                     start.isEmpty() ? QDir::homePath() : QFileInfo(start).absolutePath(),
                     QStringLiteral("Сертифікати (*.pem *.crt *.cer);;Усі файли (*)"));
  if (!chosen.isEmpty()) certificate_->setText(chosen);
}
