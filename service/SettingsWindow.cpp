/*
 * Builds and runs the settings dialog: login by password, the user and administrator password
 * pairs, client sorting, the daily automatic archive with an optional copy folder, and an optional
 * price-rules button. showEvent reloads the current values from the settings store and the
 * daily-archive module on every opening. It also empties all four password fields and marks with a
 * placeholder those whose password is already stored. SaveClicked checks the passwords only when
 * login is on, then writes the flags, the archive settings and any new password hashes, and closes
 * with accept.
 */
#include "service/SettingsWindow.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/DailyArchive.h"
#include "app/Passwords.h"
#include "app/Settings.h"
#include "service/SplashWindow.h"
#include "widgets/Controls.h"
#include "widgets/Dialogs.h"
#include "widgets/ErrorHandler.h"
#include "widgets/WindowPlacement.h"

namespace {

// Lays out one labelled password row inside a group box, with the caption at x 8 and the field at
// x 116, both at height y; the field starts masked through MaskedPassword.
QLineEdit* PasswordField(QWidget* parent, const char* name, const QString& label, int y) {
  auto* caption = new QLabel(label, parent);
  caption->setGeometry(8, y, 106, 21);
  auto* field = new QLineEdit(parent);
  field->setObjectName(QLatin1String(name));
  MaskedPassword(field);
  field->setGeometry(116, y, 158, 21);
  return field;
}

}  // namespace

TForm39::TForm39(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TForm39"));
  setWindowTitle(QStringLiteral("Налаштування"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(456, 306);

  auto* userBox = new QGroupBox(QStringLiteral(" Користувач "), this);
  userBox->setObjectName(QStringLiteral("GroupBox1"));
  userBox->setGeometry(8, 6, 282, 78);
  user_ = PasswordField(userBox, "Edit1", QStringLiteral("Пароль:"), 20);
  userConfirm_ = PasswordField(userBox, "Edit2", QStringLiteral("Підтвердження:"), 48);

  auto* adminBox = new QGroupBox(QStringLiteral(" Адміністратор "), this);
  adminBox->setObjectName(QStringLiteral("GroupBox2"));
  adminBox->setGeometry(8, 88, 282, 78);
  admin_ = PasswordField(adminBox, "Edit3", QStringLiteral("Пароль:"), 20);
  adminConfirm_ = PasswordField(adminBox, "Edit4", QStringLiteral("Підтвердження:"), 48);

  security_ = new QCheckBox(QStringLiteral("Вхід по паролю"), this);
  security_->setObjectName(QStringLiteral("CheckBox1"));
  // Beside the sorting box, which begins at 200.
  security_->setGeometry(12, 170, 180, 20);
  show_ = new QCheckBox(QStringLiteral("Показати паролі"), this);
  show_->setObjectName(QStringLiteral("CheckBox2"));
  show_->setGeometry(12, 194, 180, 20);
  sortClients_ = new QCheckBox(QStringLiteral("Сортування клієнтів у довіднику"), this);
  sortClients_->setObjectName(QStringLiteral("CheckBox3"));
  sortClients_->setGeometry(200, 170, 250, 20);
  connect(show_, &QCheckBox::toggled, this, [this](bool on) { ShowPasswords(on); });

  autoArchive_ = new QCheckBox(QStringLiteral("Архівувати автоматично"), this);
  autoArchive_->setObjectName(QStringLiteral("CheckBox4"));
  autoArchive_->setToolTip(
      QStringLiteral("Раз на день під час запуску програми: Archive/дд.мм.рррр.zip"));
  autoArchive_->setGeometry(12, 222, 280, 20);
  auto* copyCaption = new QLabel(QStringLiteral("Копія архіву в теку (необов'язково):"), this);
  copyCaption->setGeometry(12, 246, 330, 20);
  copyFolder_ = new QLineEdit(this);
  copyFolder_->setObjectName(QStringLiteral("Edit5"));
  copyFolder_->setGeometry(12, 268, 296, 24);
  copyCaption->setBuddy(copyFolder_);
  auto* choose = new QPushButton(QStringLiteral("..."), this);
  choose->setObjectName(QStringLiteral("Button2"));
  choose->setToolTip(QStringLiteral("Вибрати теку"));
  choose->setGeometry(312, 268, 30, 24);
  connect(choose, &QPushButton::clicked, this, [this] { ChooseCopyFolder(); });

  priceRules_ = new QPushButton(QStringLiteral("Правила цін..."), this);
  priceRules_->setObjectName(QStringLiteral("Button3"));
  priceRules_->setToolTip(QStringLiteral("Націнка, округлення цін і курси валют для прайс-листів"));
  priceRules_->setGeometry(298, 196, 150, 24);
  // The button stays hidden until SetPriceRules supplies a handler, and the lambda checks the
  // handler again, so a click with no handler does nothing.
  priceRules_->hide();
  connect(priceRules_, &QPushButton::clicked, this, [this] {
    if (openPriceRules_) openPriceRules_();
  });

  auto* picture = new QLabel(this);
  picture->setObjectName(QStringLiteral("Image1"));
  // The splash picture is scaled to fit 150 × 120 while keeping its proportions, so from 582 × 358
  // it comes out at about 150 × 92.
  picture->setPixmap(
      TFormSplash::Picture().scaled(150, 120, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  picture->setAlignment(Qt::AlignCenter);
  picture->setGeometry(298, 12, 150, 150);

  auto* save = new QPushButton(QStringLiteral("Зберегти"), this);
  save->setObjectName(QStringLiteral("Button1"));
  save->setGeometry(348, 267, 100, 26);
  connect(save, &QPushButton::clicked, this, [this] { RunGuarded([this] { SaveClicked(); }); });
}

void TForm39::SetPriceRules(std::function<void()> open) {
  openPriceRules_ = std::move(open);
  // A std::function converts to true only when it holds a callable, so passing an empty function
  // hides the button again.
  priceRules_->setVisible(bool(openPriceRules_));
}

void TForm39::ShowSettings() {
  CenterOver(this, parentWidget());
  exec();
}

void TForm39::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only the exact text "1" turns a box on; any other stored value, empty included, leaves it off.
  security_->setChecked(ReadSetting(QStringLiteral("Security")) == QLatin1String("1"));
  sortClients_->setChecked(ReadSetting(QStringLiteral("SortClients")) == QLatin1String("1"));
  autoArchive_->setChecked(daily::AutoArchiveOn());
  copyFolder_->setText(QDir::toNativeSeparators(daily::CopyFolder()));
  // Stored passwords are never shown: empty fields keep them.
  const bool userStored = !ReadSetting(QStringLiteral("User")).isEmpty();
  const bool adminStored = !ReadSetting(QStringLiteral("Admin")).isEmpty();
  // The fields are cleared on each showing, so passwords typed during an earlier, unsaved visit do
  // not linger.
  for (QLineEdit* field : {user_, userConfirm_, admin_, adminConfirm_}) field->clear();
  const QString kept = QStringLiteral("(без змін)");
  user_->setPlaceholderText(userStored ? kept : QString());
  userConfirm_->setPlaceholderText(userStored ? kept : QString());
  admin_->setPlaceholderText(adminStored ? kept : QString());
  adminConfirm_->setPlaceholderText(adminStored ? kept : QString());
  // Every showing starts masked. ShowPasswords is called directly because setChecked(false) emits
  // toggled only when the state actually changes.
  show_->setChecked(false);
  ShowPasswords(false);
}

void TForm39::ShowPasswords(bool shown) {
  for (QLineEdit* field : {user_, userConfirm_, admin_, adminConfirm_})
    field->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
}

void TForm39::ChooseCopyFolder() {
  // The trimmed current text is passed as the starting folder; an empty result, such as a
  // cancelled chooser, leaves the field unchanged.
  const QString folder =
      ChooseFolder(this, QStringLiteral("Тека для копії архіву"), copyFolder_->text().trimmed());
  if (folder.isEmpty()) return;
  // The folder is shown with native separators, and SaveClicked converts it back with
  // fromNativeSeparators.
  copyFolder_->setText(QDir::toNativeSeparators(folder));
}

void TForm39::SaveClicked() {
  const bool login = security_->isChecked();
  const QString storedUser = ReadSetting(QStringLiteral("User"));
  const QString storedAdmin = ReadSetting(QStringLiteral("Admin"));
  // A stored password stays when both of its fields are left empty.
  const bool keepUser =
      !storedUser.isEmpty() && user_->text().isEmpty() && userConfirm_->text().isEmpty();
  const bool keepAdmin =
      !storedAdmin.isEmpty() && admin_->text().isEmpty() && adminConfirm_->text().isEmpty();
  // With login off, neither the fields nor the stored values are checked and no password is
  // written, although the other settings are still saved.
  if (login) {
    auto fail = [](const char* text, QLineEdit* focus) {
      ShowMessage(QString::fromUtf8(text), QStringLiteral("Увага!"), MsgIcon::Error);
      FocusField(focus);
    };
    // The checks run in order and stop at the first failure, which shows a message and focuses the
    // field. For example, with both user fields empty and no stored user password, saving stops
    // here before the administrator fields are looked at.
    if (!keepUser && user_->text().isEmpty()) return fail("Введіть пароль користувача!", user_);
    if (!keepUser && userConfirm_->text().isEmpty())
      return fail("Підтвердіть пароль користувача!", userConfirm_);
    if (!keepAdmin && admin_->text().isEmpty())
      return fail("Введіть пароль адміністратора!", admin_);
    if (!keepAdmin && adminConfirm_->text().isEmpty())
      return fail("Підтвердіть пароль адміністратора!", adminConfirm_);
    if (!keepUser && user_->text() != userConfirm_->text())
      return fail("Паролі користувача не однакові!", user_);
    if (!keepAdmin && admin_->text() != adminConfirm_->text())
      return fail("Паролі адміністратора не однакові!", admin_);
    // The user and administrator passwords must differ. Two new passwords are compared as texts. A
    // new password is checked against the other's stored value through PasswordMatches. When both
    // passwords are kept, the stored values are compared only when neither is a hash.
    bool same = false;
    if (!keepUser && !keepAdmin)
      same = user_->text() == admin_->text();
    else if (!keepUser)
      same = PasswordMatches(user_->text(), storedAdmin);
    else if (!keepAdmin)
      same = PasswordMatches(admin_->text(), storedUser);
    else if (!IsPasswordHash(storedUser) && !IsPasswordHash(storedAdmin))
      same = storedUser == storedAdmin;
    if (same) return fail("Паролі адміністратора та користувача мають бути різні!", user_);
  }
  // Nothing is stored until every check has passed, because a failed check returns before this
  // point.
  WriteSetting(QStringLiteral("Security"), login ? QStringLiteral("1") : QStringLiteral("0"));
  WriteSetting(QStringLiteral("SortClients"),
               sortClients_->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
  daily::SetAutoArchiveOn(autoArchive_->isChecked());
  daily::SetCopyFolder(QDir::fromNativeSeparators(copyFolder_->text().trimmed()));
  if (login) {
    // The confirmation field is hashed; by now it equals the password field, since the mismatch
    // check above has passed.
    if (!keepUser) WriteSetting(QStringLiteral("User"), HashPassword(userConfirm_->text()));
    if (!keepAdmin) WriteSetting(QStringLiteral("Admin"), HashPassword(adminConfirm_->text()));
  }
  HashLegacyPasswords();
  // The fields are emptied before accept, so plain passwords are not left in the dialog.
  for (QLineEdit* field : {user_, userConfirm_, admin_, adminConfirm_}) field->clear();
  accept();
}
