/*
 * Builds the login dialog and runs the sign-in. Login resets both fields, centres the window with
 * no parent, runs it modally and returns the global LoggedIn. EnterClicked, reached from "Вхід" or
 * from Enter in the password field, maps the password to an access level, updates stored password
 * hashes, shows the level briefly and opens the database under a busy cursor. A failed open clears
 * AccessLevel and leaves the dialog up for another try; a successful one clears the password, sets
 * LoggedIn and accepts.
 */
#include "service/LoginWindow.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "app/Connection.h"
#include "app/Passwords.h"
#include "app/Seams.h"
#include "service/SplashWindow.h"
#include "widgets/BusyCursor.h"
#include "widgets/Controls.h"
#include "widgets/Dialogs.h"
#include "widgets/ErrorHandler.h"
#include "widgets/WindowPlacement.h"

TForm40::TForm40(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TForm40"));
  setWindowTitle(QStringLiteral("Orvela"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(257, 93);

  auto* picture = new QLabel(this);
  picture->setObjectName(QStringLiteral("Image1"));
  picture->setPixmap(
      TFormSplash::Picture().scaled(64, 77, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  picture->setAlignment(Qt::AlignCenter);
  picture->setGeometry(8, 8, 64, 77);

  auto* passwordLabel = new QLabel(QStringLiteral("Пароль:"), this);
  passwordLabel->setObjectName(QStringLiteral("Label1"));
  passwordLabel->setGeometry(80, 10, 50, 21);
  password_ = new QLineEdit(this);
  password_->setObjectName(QStringLiteral("Edit1"));
  MaskedPassword(password_);
  password_->setGeometry(132, 10, 117, 21);
  password_->installEventFilter(this);

  auto* levelLabel = new QLabel(QStringLiteral("Доступ:"), this);
  levelLabel->setObjectName(QStringLiteral("Label2"));
  levelLabel->setGeometry(80, 36, 50, 21);
  level_ = new QLineEdit(QStringLiteral("не вибрано"), this);
  level_->setObjectName(QStringLiteral("Edit2"));
  level_->setReadOnly(true);
  level_->setEnabled(false);
  level_->setGeometry(132, 36, 117, 21);

  auto* enter = new QPushButton(QStringLiteral("Вхід"), this);
  enter->setObjectName(QStringLiteral("Button1"));
  // Because the button is not auto-default, Enter in the password field is handled only by the
  // event filter and does not also press the button.
  enter->setAutoDefault(false);
  enter->setGeometry(132, 62, 117, 25);
  connect(enter, &QPushButton::clicked, this, [this] { RunGuarded([this] { EnterClicked(); }); });
}

bool TForm40::Login() {
  password_->clear();
  level_->setText(QStringLiteral("не вибрано"));
  CenterOver(this, nullptr);
  FocusField(password_);
  exec();
  return LoggedIn;
}

void TForm40::EnterClicked() {
  const Access level = LoginLevel(password_->text());
  if (level == Access::None) {
    ShowMessage(QStringLiteral("Невірний пароль!"), QStringLiteral("Увага!"), MsgIcon::Error);
    FocusField(password_);
    return;
  }
  // A password stored by an older version in clear text, or hashed with
  // fewer rounds, is replaced now.
  HashLegacyPasswords();
  StrengthenPasswordHashes(password_->text());
  AccessLevel = level;
  level_->setText(level == Access::Administrator ? QStringLiteral("адміністратора")
                                                 : QStringLiteral("користувача"));
  repaint();
  if (!fake::Installed()) {
    // The chosen level stays in view for a moment before the window goes.
    QEventLoop wait;
    QTimer::singleShot(1000, &wait, &QEventLoop::quit);
    // ExcludeUserInputEvents keeps keys and clicks from reaching the dialog during the one-second
    // pause, so a second Enter cannot start another login meanwhile.
    wait.exec(QEventLoop::ExcludeUserInputEvents);
  }
  QString error;
  // Warnings while opening are put to the user through AskWarning; opening.made comes back
  // non-empty when there is something to report after a successful open.
  DatabaseOpening opening{AskWarning, {}};
  bool opened;
  {
    // The busy cursor lives only in this block, so it is gone before any error box appears.
    const BusyCursor busy;
    opened = OpenDatabase(&error, &opening);
  }
  if (!opened) {
    // AccessLevel was set before the database opened, so it is cleared again here; the dialog
    // stays open for another password.
    AccessLevel = Access::None;
    ShowError(error, QStringLiteral("Помилка"));
    return;
  }
  if (!opening.made.isEmpty()) ShowInformation(opening.made);
  password_->clear();
  LoggedIn = true;
  accept();
}

bool TForm40::eventFilter(QObject* watched, QEvent* event) {
  if (watched == password_ && IsEnter(event)) {
    RunGuarded([this] { EnterClicked(); });
    // Returning true consumes the Enter key, so neither the line edit nor the dialog's own Enter
    // handling sees it.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}
