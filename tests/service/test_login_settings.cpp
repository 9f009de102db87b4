// The login passwords (hashed, and the older clear-text ones), the login
// window and the settings window, through their controls.
#include <QCheckBox>
#include <QDir>
#include <QCryptographicHash>
#include <QLineEdit>
#include <QPasswordDigestor>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/Connection.h"
#include "app/Database.h"
#include "app/Passwords.h"
#include "app/Settings.h"
#include "service/LoginWindow.h"
#include "service/SettingsWindow.h"
#include "tests/support/GuiSupport.h"
#include "tests/support/TestSupport.h"
#include "widgets/Dialogs.h"

namespace {

// Runs `steps` on the login window once it shows, then calls Login().
bool LoginWith(TForm40& window, const std::function<void()>& steps) {
  // The zero-delay timer fires only when an event loop handles it, so the steps run while Login()
  // waits on the shown window. `steps` is captured by copy, so the lambda does not depend on the
  // caller's reference.
  QTimer::singleShot(0, &window, [&window, steps] {
    steps();
    // If the steps leave the window open (no accepted password), reject() closes it, so Login()
    // returns instead of waiting; loginWithoutDatabase depends on this to get false.
    if (window.isVisible()) window.reject();
  });
  // Login()'s result is the helper's result: true once a password is accepted and the database
  // opens, false when the window was rejected.
  return window.Login();
}

// Each call replaces the field's text, so earlier refused attempts do not add up; Return submits
// it as a user would.
void TypePassword(TForm40& window, const QString& password) {
  auto* field = Find<QLineEdit>(window, "Edit1");
  field->setText(password);
  QTest::keyClick(field, Qt::Key_Return);
}

}  // namespace

// Every slot starts from its own TestFolder, and cleanup() below resets the login globals the
// slots change.
class LoginSettingsTest : public QObject {
  Q_OBJECT
 private slots:
  // Runs after each test function, because login tests leave AccessLevel and LoggedIn set, and
  // loginWindow checks Access::None before its own login.
  void cleanup() {
    AccessLevel = Access::None;
    LoggedIn = false;
  }

  void hashes() {
    // Two hashes of the same password are compared below: they differ yet both match, so the salt
    // is stored inside the hash.
    const QString a = HashPassword("Секрет1"), b = HashPassword("Секрет1");
    QVERIFY(IsPasswordHash(a));
    QVERIFY(a.startsWith("pbkdf2-sha256$"));
    QVERIFY(!a.contains("Секрет1"));
    QVERIFY(a != b);  // salted
    QVERIFY(PasswordMatches("Секрет1", a));
    QVERIFY(PasswordMatches("Секрет1", b));
    // The lowercase first letter fails, so matching is case-sensitive, and an empty password never
    // matches a hash.
    QVERIFY(!PasswordMatches("секрет1", a));
    QVERIFY(!PasswordMatches("", a));
    QVERIFY(!IsPasswordHash("Секрет1"));
    // A stored value that is not a hash is compared as plain text, still case-sensitively (next
    // line).
    QVERIFY(PasswordMatches("old", "old"));  // clear text of an older version
    QVERIFY(!PasswordMatches("Old", "old"));
  }

  // A hash of a password with `rounds` PBKDF2-SHA256 rounds, made by Qt's own
  // digestor, as an older version stored it.
  static QString OlderHash(const QString& password, int rounds) {
    // The stored form joins four fields with '$': tag, rounds, base64 salt and base64 32-byte key,
    // e.g. "pbkdf2-sha256$60000$<salt>$<key>".
    const QByteArray salt("0123456789abcdef");
    const QByteArray key = QPasswordDigestor::deriveKeyPbkdf2(
        QCryptographicHash::Sha256, password.toUtf8(), salt, rounds, 32);
    return QStringList{"pbkdf2-sha256", QString::number(rounds), QString::fromLatin1(salt.toBase64()),
                       QString::fromLatin1(key.toBase64())}
        .join(u'$');
  }

  void newHashesHaveTodaysRounds() {
    // Field 1 of "pbkdf2-sha256$600000$salt$key" is "600000", the rounds count each new hash
    // carries.
    QCOMPARE(HashPassword("x").section(u'$', 1, 1).toInt(), 600000);
  }

  // The older hashes stay readable, and a login that matches one makes it
  // anew with today's rounds; the other password's hash is left as it was.
  void olderHashesStrengthenedAtLogin() {
    TestFolder folder;
    // Both rounds counts are below today's 600000, and they differ, so strengthening one can be
    // told apart from the other.
    const QString user = OlderHash("u-pass", 60000), admin = OlderHash("a-pass", 1000);
    QVERIFY(PasswordMatches("u-pass", user));
    QVERIFY(!PasswordMatches("a-pass", user));
    WriteSetting("User", user);
    WriteSetting("Admin", admin);
    QCOMPARE(LoginLevel("u-pass"), Access::User);
    // Only the hash the typed password matches is rewritten; the admin hash is left because its
    // password was not given.
    StrengthenPasswordHashes("u-pass");
    const QString now = ReadSetting("User");
    QCOMPARE(now.section(u'$', 1, 1).toInt(), 600000);
    QCOMPARE(LoginLevel("u-pass"), Access::User);
    QCOMPARE(ReadSetting("Admin"), admin);  // not typed: not known, not touched
    // A password matching neither hash writes nothing: the user hash stays equal to the one saved
    // at the previous strengthening.
    StrengthenPasswordHashes("wrong");
    QCOMPARE(ReadSetting("User"), now);
    QCOMPARE(LoginLevel("a-pass"), Access::Administrator);
  }

  // The level column holds int(Access): the rows show 0 for no access, 1 for administrator and 2
  // for user.
  void loginLevel_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("admin");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("level");
    const QString u = HashPassword("u-pass"), a = HashPassword("a-pass");
    QTest::newRow("hashed admin") << u << a << "a-pass" << 1;
    QTest::newRow("hashed user") << u << a << "u-pass" << 2;
    QTest::newRow("wrong") << u << a << "x" << 0;
    QTest::newRow("empty typed") << u << a << "" << 0;
    QTest::newRow("legacy admin") << "u1"
                                  << "a1"
                                  << "a1" << 1;
    QTest::newRow("legacy user") << "u1"
                                 << "a1"
                                 << "u1" << 2;
    QTest::newRow("legacy case") << "u1"
                                 << "a1"
                                 << "A1" << 0;
    // When both stored passwords are the same, typing it gives user access.
    QTest::newRow("same for both: user") << "same"
                                         << "same"
                                         << "same" << 2;
    // An empty stored user password lets an empty entry in as user, while an empty stored admin
    // password does not (next row).
    QTest::newRow("empty user setting") << "" << a << "" << 2;
    QTest::newRow("no admin password") << u << ""
                                       << "" << 0;
  }
  void loginLevel() {
    QFETCH(QString, user);
    QFETCH(QString, admin);
    QFETCH(QString, typed);
    QFETCH(int, level);
    TestFolder folder;
    WriteSetting("User", user);
    WriteSetting("Admin", admin);
    // The enum is cast to int to compare with the int column.
    QCOMPARE(int(LoginLevel(typed)), level);
  }

  // A wrong password is refused any number of times; a legacy clear-text
  // password logs in, opens the database and is stored hashed from then on.
  void loginWindow() {
    // The database is created inside the TestDatabase scope; SetDataModule(&db) is repeated after
    // it, so db is the module set when the window logs in.
    TestFolder folder;
    DataModule db;
    SetDataModule(&db);
    { TestDatabase make(folder.path()); }
    SetDataModule(&db);
    WriteSetting("Path", folder.file("bd.fdb"));
    // Login is on; the user password is stored in clear text, as older versions did, and the admin
    // one hashed.
    WriteSetting("Security", "1");
    WriteSetting("User", "u1");
    WriteSetting("Admin", HashPassword("a1"));
    TForm40 window;
    QCOMPARE(window.windowTitle(), QString("Orvela"));
    QCOMPARE(window.size(), QSize(257, 93));
    QCOMPARE(Find<QLineEdit>(window, "Edit1")->echoMode(), QLineEdit::Password);
    // Two typed characters show as two stars; the field is then cleared so the login starts from
    // an empty field.
    QTest::keyClicks(Find<QLineEdit>(window, "Edit1"), "u1");
    QCOMPARE(Find<QLineEdit>(window, "Edit1")->displayText(), QString("**"));
    Find<QLineEdit>(window, "Edit1")->clear();

    QString levelShown;
    const bool ok = LoginWith(window, [&] {
      // Before any login the level field shows "не вибрано".
      QCOMPARE(Find<QLineEdit>(window, "Edit2")->text(), QString("не вибрано"));
      TypePassword(window, "wrong");
      // "U1" differs only in case from the stored "u1" and is refused like "wrong".
      TypePassword(window, "U1");
      QVERIFY(window.isVisible());
      QCOMPARE(AccessLevel, Access::None);
      TypePassword(window, "u1");
      // The level text is read inside the steps, after the accepted password and before the test
      // leaves the steps.
      levelShown = Find<QLineEdit>(window, "Edit2")->text();
    });
    QVERIFY(ok);
    QCOMPARE(levelShown, QString("користувача"));
    QCOMPARE(AccessLevel, Access::User);
    QVERIFY(LoggedIn);
    QVERIFY(db.IBDatabase1.Connected());
    const auto shown = fake::TakeMessages();
    // Two messages, one for each of the two refused attempts; the first is checked for its text,
    // caption and icon.
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0].text, QString("Невірний пароль!"));
    QCOMPARE(shown[0].caption, QString("Увага!"));
    QCOMPARE(shown[0].icon, MsgIcon::Error);
    // Stored as a hash now, and still accepted.
    QVERIFY(IsPasswordHash(ReadSetting("User")));
    QCOMPARE(LoginLevel("u1"), Access::User);
    // The data module is unset so the global does not point at db once it leaves scope.
    db.IBDatabase1.Close();
    SetDataModule(nullptr);
  }

  void loginAsAdministrator() {
    TestFolder folder;
    DataModule db;
    { TestDatabase make(folder.path()); }
    SetDataModule(&db);
    WriteSetting("Path", folder.file("bd.fdb"));
    WriteSetting("User", HashPassword("u1"));
    // The reverse of loginWindow: the admin password is clear text and the user one hashed; the
    // admin one is hashed by this login (618).
    WriteSetting("Admin", "a1");
    TForm40 window;
    QVERIFY(LoginWith(window, [&] { TypePassword(window, "a1"); }));
    QCOMPARE(AccessLevel, Access::Administrator);
    QVERIFY(IsPasswordHash(ReadSetting("Admin")));
    // A login accepted at the first try shows no message.
    QVERIFY(fake::TakeMessages().isEmpty());
    db.IBDatabase1.Close();
    SetDataModule(nullptr);
  }

  // A database that does not open: the error, and the window stays for
  // another try; closed, the login fails (the program ends).
  void loginWithoutDatabase() {
    TestFolder folder;
    DataModule db;
    SetDataModule(&db);
    // A path that cannot exist, so opening the database fails after the password is accepted.
    WriteSetting("Path", "/nonexistent/folder/bd.fdb");
    WriteSetting("User", "u1");
    WriteSetting("Admin", "a1");
    TForm40 window;
    bool stayed = false;
    QVERIFY(!LoginWith(window, [&] {
      Find<QLineEdit>(window, "Edit1")->setText("a1");
      // Button1 submits instead of Return, and `stayed` is read before the timer's reject() closes
      // the window.
      Find<QPushButton>(window, "Button1")->click();
      stayed = window.isVisible();
    }));
    QVERIFY(stayed);
    QVERIFY(!LoggedIn);
    QCOMPARE(AccessLevel, Access::None);
    const auto shown = fake::TakeMessages();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].caption, QString("Помилка"));
    SetDataModule(nullptr);
  }

  // The settings window shows no stored password; empty fields keep them.
  void settingsShowAndKeep() {
    // Login on, client sorting on, a clear-text user password and a hashed admin password.
    TestFolder folder;
    WriteSetting("Security", "1");
    WriteSetting("SortClients", "1");
    WriteSetting("User", "u1");  // clear text of an older version
    const QString admin = HashPassword("a1");
    WriteSetting("Admin", admin);
    TForm39 window;
    window.show();
    QCOMPARE(window.windowTitle(), QString("Налаштування"));
    // CheckBox1 shows Security and CheckBox3 SortClients; unchecking CheckBox3 writes SortClients
    // "0" (683).
    QVERIFY(Find<QCheckBox>(window, "CheckBox1")->isChecked());
    QVERIFY(Find<QCheckBox>(window, "CheckBox3")->isChecked());
    // All four password fields open empty: no stored password or hash is loaded into them.
    for (const char* name : {"Edit1", "Edit2", "Edit3", "Edit4"}) {
      QVERIFY(Find<QLineEdit>(window, name)->text().isEmpty());
      QCOMPARE(Find<QLineEdit>(window, name)->echoMode(), QLineEdit::Password);
      // What is typed shows as stars.
      QTest::keyClicks(Find<QLineEdit>(window, name), "ab1");
      // Three typed characters, three stars.
      QCOMPARE(Find<QLineEdit>(window, name)->displayText(), QString("***"));
      Find<QLineEdit>(window, name)->clear();
    }
    // "Показати паролі" shows what was typed, and only that.
    Find<QLineEdit>(window, "Edit3")->setText("new-admin");
    Find<QCheckBox>(window, "CheckBox2")->setChecked(true);
    QCOMPARE(Find<QLineEdit>(window, "Edit3")->echoMode(), QLineEdit::Normal);
    // Showing passwords reveals only what was typed: Edit1 stays empty, with no stored value.
    QVERIFY(Find<QLineEdit>(window, "Edit1")->text().isEmpty());
    Find<QCheckBox>(window, "CheckBox2")->setChecked(false);
    QCOMPARE(Find<QLineEdit>(window, "Edit3")->echoMode(), QLineEdit::Password);

    // All password fields are empty again at save, so both stored passwords are kept.
    Find<QLineEdit>(window, "Edit3")->clear();
    Find<QCheckBox>(window, "CheckBox3")->setChecked(false);
    Find<QPushButton>(window, "Button1")->click();
    // Empty fields raise no message here because passwords are already stored; the "user empty"
    // row of settingsChecks starts with login off and none stored.
    QVERIFY(fake::TakeMessages().isEmpty());
    QVERIFY(!window.isVisible());
    QCOMPARE(ReadSetting("SortClients"), QString("0"));
    QCOMPARE(ReadSetting("Admin"), admin);
    // The clear-text one goes at this save.
    QVERIFY(IsPasswordHash(ReadSetting("User")));
    QCOMPARE(LoginLevel("u1"), Access::User);
    QCOMPARE(LoginLevel("a1"), Access::Administrator);
  }

  // An empty message marks a save that must be accepted; otherwise `focus` names the field that
  // must hold focus after the warning.
  void settingsChecks_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("userConfirm");
    QTest::addColumn<QString>("admin");
    QTest::addColumn<QString>("adminConfirm");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("user empty") << ""
                                << ""
                                << "a"
                                << "a"
                                << "Введіть пароль користувача!"
                                << "Edit1";
    QTest::newRow("user confirmation") << "u"
                                       << ""
                                       << "a"
                                       << "a"
                                       << "Підтвердіть пароль користувача!"
                                       << "Edit2";
    QTest::newRow("admin empty") << "u"
                                 << "u"
                                 << ""
                                 << ""
                                 << "Введіть пароль адміністратора!"
                                 << "Edit3";
    QTest::newRow("admin confirmation") << "u"
                                        << "u"
                                        << "a"
                                        << ""
                                        << "Підтвердіть пароль адміністратора!"
                                        << "Edit4";
    // Two filled but different confirmations report the mismatch on the first field of the pair,
    // not on the confirmation.
    QTest::newRow("user differs") << "u"
                                  << "v"
                                  << "a"
                                  << "a"
                                  << "Паролі користувача не однакові!"
                                  << "Edit1";
    QTest::newRow("admin differs") << "u"
                                   << "u"
                                   << "a"
                                   << "b"
                                   << "Паролі адміністратора не однакові!"
                                   << "Edit3";
    QTest::newRow("same") << "p"
                          << "p"
                          << "p"
                          << "p"
                          << "Паролі адміністратора та користувача мають бути різні!"
                          << "Edit1";
    QTest::newRow("saved") << "u"
                           << "u"
                           << "a"
                           << "a"
                           << ""
                           << "";
  }
  void settingsChecks() {
    QFETCH(QString, user);
    QFETCH(QString, userConfirm);
    QFETCH(QString, admin);
    QFETCH(QString, adminConfirm);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    TestFolder folder;
    // Login starts off with no stored passwords, so turning it on (760) requires all four fields.
    WriteSetting("Security", "0");
    TForm39 window;
    window.show();
    // The window must be exposed and active for QApplication::focusWidget() to report the focused
    // field at 778.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    Find<QCheckBox>(window, "CheckBox1")->setChecked(true);
    Find<QLineEdit>(window, "Edit1")->setText(user);
    Find<QLineEdit>(window, "Edit2")->setText(userConfirm);
    Find<QLineEdit>(window, "Edit3")->setText(admin);
    Find<QLineEdit>(window, "Edit4")->setText(adminConfirm);
    window.SaveClicked();
    const auto shown = fake::TakeMessages();
    if (message.isEmpty()) {
      QVERIFY(shown.isEmpty());
      QCOMPARE(ReadSetting("Security"), QString("1"));
      QVERIFY(IsPasswordHash(ReadSetting("User")));
      QCOMPARE(LoginLevel(user), Access::User);
      QCOMPARE(LoginLevel(admin), Access::Administrator);
      return;
    }
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, message);
    QCOMPARE(shown[0].caption, QString("Увага!"));
    QCOMPARE(QApplication::focusWidget(), Find<QLineEdit>(window, qPrintable(focus)));
    // A refused save writes nothing, so Security keeps the "0" written above.
    QCOMPARE(ReadSetting("Security"), QString("0"));  // nothing written
  }

  // A new password equal to the other, stored one is refused as well; with
  // login off nothing is checked and the passwords stay.
  void settingsAgainstStored() {
    TestFolder folder;
    WriteSetting("Security", "1");
    WriteSetting("User", HashPassword("u1"));
    WriteSetting("Admin", HashPassword("a1"));
    TForm39 window;
    window.show();
    // The new admin password equals the stored user password "u1" and is refused, though both
    // admin fields agree.
    Find<QLineEdit>(window, "Edit3")->setText("u1");
    Find<QLineEdit>(window, "Edit4")->setText("u1");
    window.SaveClicked();
    QCOMPARE(ShownTexts(), QStringList{"Паролі адміністратора та користувача мають бути різні!"});
    // The refused save left the stored admin hash unchanged.
    QCOMPARE(LoginLevel("a1"), Access::Administrator);

    // With login turned off the save checks nothing, writes Security "0" and keeps both stored
    // passwords.
    Find<QCheckBox>(window, "CheckBox1")->setChecked(false);
    window.SaveClicked();
    QVERIFY(fake::TakeMessages().isEmpty());
    QCOMPARE(ReadSetting("Security"), QString("0"));
    QCOMPARE(LoginLevel("a1"), Access::Administrator);
    QCOMPARE(LoginLevel("u1"), Access::User);
  }
  // The day's automatic archive: on for a new installation, switched off and
  // on again by the check box, and its second folder typed or chosen.
  void settingsAutoArchive() {
    TestFolder folder;
    // The "copies" folder is what the queued file dialog answer returns at 833.
    QDir(folder.path()).mkdir("copies");
    {
      TForm39 window;
      window.show();
      QVERIFY(QTest::qWaitForWindowExposed(&window));
      window.activateWindow();
      // With no AutoArchive key yet the check box starts checked, so the automatic archive is on
      // by default.
      QVERIFY(Find<QCheckBox>(window, "CheckBox4")->isChecked());  // no key yet
      QVERIFY(Find<QLineEdit>(window, "Edit5")->text().isEmpty());
      Find<QCheckBox>(window, "CheckBox4")->click();
      QLineEdit* field = Find<QLineEdit>(window, "Edit5");
      field->setFocus();
      // The spaces around the typed path are trimmed at save (823).
      TypeText(field, "  /mnt/флешка/архів ");
      Find<QPushButton>(window, "Button1")->click();
      QVERIFY(fake::TakeMessages().isEmpty());
      QCOMPARE(ReadSetting("AutoArchive"), QString("0"));
      QCOMPARE(ReadSetting("ArchiveCopyFolder"), QString("/mnt/флешка/архів"));
    }
    // A second window shows the values the first one saved.
    TForm39 window;
    window.show();
    QVERIFY(!Find<QCheckBox>(window, "CheckBox4")->isChecked());
    QCOMPARE(Find<QLineEdit>(window, "Edit5")->text(), QString("/mnt/флешка/архів"));
    // "..." chooses the folder; cancelling the dialog keeps the one shown.
    fake::QueueFileName("");
    Find<QPushButton>(window, "Button2")->click();
    QCOMPARE(Find<QLineEdit>(window, "Edit5")->text(), QString("/mnt/флешка/архів"));
    fake::QueueFileName(folder.file("copies"));
    Find<QPushButton>(window, "Button2")->click();
    QCOMPARE(Find<QLineEdit>(window, "Edit5")->text(), folder.file("copies"));
    Find<QCheckBox>(window, "CheckBox4")->click();
    Find<QPushButton>(window, "Button1")->click();
    QCOMPARE(ReadSetting("AutoArchive"), QString("1"));
    QCOMPARE(ReadSetting("ArchiveCopyFolder"), folder.file("copies"));
    // An emptied field means no copy.
    window.show();
    QLineEdit* field = Find<QLineEdit>(window, "Edit5");
    field->setFocus();
    field->selectAll();
    // Selecting all and deleting empties the field; saving then writes an empty ArchiveCopyFolder.
    QTest::keyClick(field, Qt::Key_Delete);
    Find<QPushButton>(window, "Button1")->click();
    QCOMPARE(ReadSetting("ArchiveCopyFolder"), QString());
    QVERIFY(fake::TakeMessages().isEmpty());
  }
};

// The .moc include after this line supplies the Q_OBJECT code for LoginSettingsTest, which is
// declared in this .cpp.
ORVELA_TEST_MAIN(LoginSettingsTest)
#include "test_login_settings.moc"
