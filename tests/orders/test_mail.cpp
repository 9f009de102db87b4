// The e-mail window, its mail settings and the sending, against a real mail
// server on loopback (STARTTLS and AUTH LOGIN) and a real embedded database.
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTcpServer>
#include <QTimer>

#include "app/Cp1251.h"
#include "app/Errors.h"
#include "app/Seams.h"
#include "app/Settings.h"
#include "orders/MailAccount.h"
#include "orders/MailSender.h"
#include "orders/MailSettingsWindow.h"
#include "orders/MailWindow.h"
#include "tests/support/GuiSupport.h"
#include "tests/support/SmtpServer.h"
#include "tests/support/TestSupport.h"
#include "widgets/Dialogs.h"

namespace {

// The keyring as a test wants it: answering from memory, or not at all.
class FakeKeyring : public mail::Keyring {
 public:
  // When false, every call answers Unavailable, which is how a test makes the mail code fall back
  // to the password file.
  bool available = true;
  // Passwords by key, kept only in memory; init empties it before each test.
  QHash<QString, QString> entries;

  // Reports NotFound for an absent key and leaves *password untouched in that case.
  Result Read(const QString& key, QString* password) override {
    if (!available) return Result::Unavailable;
    if (!entries.contains(key)) return Result::NotFound;
    *password = entries.value(key);
    return Result::Ok;
  }
  Result Write(const QString& key, const QString& password) override {
    if (!available) return Result::Unavailable;
    entries.insert(key, password);
    return Result::Ok;
  }
  // Removing a key that is not there still answers Ok, since QHash::remove simply does nothing
  // then.
  Result Remove(const QString& key) override {
    if (!available) return Result::Unavailable;
    entries.remove(key);
    return Result::Ok;
  }
  // Lets a test check what ended up stored without knowing the key the mail code uses; QHash gives
  // its values in no set order, so tests compare the list only when one entry is stored.
  QStringList Passwords() const { return entries.values(); }
};

// Journal lines the letter text is built from; kLine3 is only ever added later, to check that
// reopening the window appends just the newly collected lines.
const QString kLine1 = QStringLiteral("Колодки гальмівні Bosch 0986494 - 2 шт.");
const QString kLine2 = QStringLiteral("Фільтр масляний Mann W712/75 - 1 шт.");
const QString kLine3 = QStringLiteral("Свічка запалювання NGK BKR6E - 4 шт.");

// Returns an empty string when config.ini is absent, so "does not contain" checks also pass for a
// folder with no config at all.
QString ConfigText(const QString& folder) {
  QFile f(folder + "/config.ini");
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Decodes the Base64 body the loopback server reports for a part under "data", for a byte-for-byte
// comparison with the file that was attached.
QByteArray Bytes(const QJsonObject& part) {
  return QByteArray::fromBase64(part.value("data").toString().toLatin1());
}

// The server reports the text part with CR LF line ends while the window uses LF only, so CRs are
// dropped before comparing.
QString NoCr(QString text) {
  return text.remove(u'\r');
}

}  // namespace

// One window, one loopback server, one fake keyring and one database serve every test, which run
// in declaration order; init resets only the settings, the password store, the server's received
// messages and the queued message boxes, so each test that changes the letter text sets it back to
// "Товари:" for the tests that follow.
class MailTest : public QObject {
  Q_OBJECT
  std::unique_ptr<TestFolder> folder_;
  std::unique_ptr<TestDatabase> database_;
  std::unique_ptr<SmtpServer> server_;
  FakeKeyring keyring_;
  // Created once in initTestCase, so the text, the attachment path and the supplier list carry
  // over from one test to the next.
  std::unique_ptr<TForm20> w_;
  // What the window's letter-line callback returns; it only grows in the later tests, and Prepare
  // is expected to append just the lines added since its previous call.
  QStringList journalLines_;

  // The window's widgets are reached by their object names, so these helpers must follow any
  // rename in the window.
  QComboBox* Supplier() { return Find<QComboBox>(*w_, "ComboBox1"); }
  QLineEdit* Address() { return Find<QLineEdit>(*w_, "Edit1"); }
  QLineEdit* Subject() { return Find<QLineEdit>(*w_, "Edit2"); }
  QPlainTextEdit* Text() { return Find<QPlainTextEdit>(*w_, "Memo1"); }
  QLineEdit* Attachment() { return Find<QLineEdit>(*w_, "Edit3"); }
  QCheckBox* Attach() { return Find<QCheckBox>(*w_, "CheckBox1"); }
  void Click(const char* button) {
    QTest::mouseClick(Find<QPushButton>(*w_, button), Qt::LeftButton);
  }

  // The account of the loopback server, the password in the (fake) keyring.
  void SetAccount(const QString& security = "STARTTLS") {
    // Points the account at the loopback server; the port is the one the server picked when it
    // started.
    WriteSetting("SMTP-server", "127.0.0.1");
    WriteSetting("SMTP-port", QString::number(server_->Port()));
    WriteSetting("E-mail", SmtpServer::kUser);
    WriteSetting("SMTP-security", security);
    // The server's own certificate, so the check of the server during the TLS handshake passes;
    // the "certificate" failure case clears this setting to see the connection refused.
    WriteSetting("SMTP-CAFile", server_->CertFile());
    // With the keyring available, as init leaves it, the password lands in keyring_ rather than in
    // the file.
    mail::WritePassword(QString::fromUtf8(SmtpServer::kPassword));
  }

  mail::Account Account() {
    mail::Account a = mail::LoadAccount();
    return a;
  }

  // Fills the letter for one send: address typed, attachment as given.
  void Compose(const QString& address, const QString& file = {}) {
    // Prepare resets the form, including unchecking the attachment box, so a file chosen by an
    // earlier test never rides along.
    w_->Prepare();
    Address()->setText(address);
    if (!file.isEmpty()) {
      // The fake file dialog hands back the queued name when "Button1" opens it, so the name must
      // be queued before the click.
      fake::QueueFileName(file);
      Click("Button1");
      // Checked only after a file is chosen; checking first makes the window refuse with "Оберіть
      // файл!", as attachmentNeedsAFile shows.
      Attach()->setChecked(true);
    }
  }

  // "Відправка" answered Yes; the messages shown afterwards.
  QList<fake::ShownMessage> Send() {
    // Drains leftover boxes so the returned list holds only this send's; the queued Yes answers
    // the "Отправить письмо?" question, so after a send the outcome is the second entry, while
    // checks that refuse before asking leave a single entry.
    fake::TakeMessages();
    fake::QueueAnswer(MsgYes);
    Click("Button4");
    return fake::TakeMessages();
  }

 private slots:
  void initTestCase() {
    folder_ = std::make_unique<TestFolder>();
    database_ = std::make_unique<TestDatabase>(folder_->path());
    // Five suppliers, one with two addresses in a single field and one with no address, which is
    // stored as NULL through an empty DbValue.
    for (const auto& [name, email] :
         QList<QPair<QString, QString>>{{"Омега", "petro@omega.ua, sklad@omega.ua"},
                                        {"Єва-Авто", "eva@eva-auto.ua"},
                                        {"Автотехнікс", ""},
                                        {"Ґудзик", "gudzyk@example.ua"},
                                        {"Bosch Service", "bosch@example.com"}})
      Execute(database_->db(), "insert into POSTAVKA (ZPOSTAVKA, EMAIL) values (:N, :E)",
              {name, email.isEmpty() ? DbValue() : DbValue(email)});
    // The fake is a member of the test object, so cleanupTestCase unsets it before the object goes
    // away.
    mail::SetKeyring(&keyring_);
    server_ = std::make_unique<SmtpServer>();
    // Everything after this talks to the server, so a server that failed to start ends the run
    // here with a clear message.
    QVERIFY2(server_->Running(), "the loopback mail server did not start");
    w_ = std::make_unique<TForm20>();
    // The lambda captures this, so the window must not outlive the test object; cleanupTestCase
    // destroys it first.
    w_->SetLetterLines([this] { return journalLines_; });
    // The same two values are restored after silentServer shortens the second one to force a total
    // time-out.
    w_->SetSendOptions({5000, 20000});
    w_->show();
  }

  void cleanupTestCase() {
    // Torn down in reverse of setup: the window first, as it holds the callback and uses the
    // keyring and database, then the server, the keyring hook, the database, and last the folder
    // whose path the database was created in.
    w_.reset();
    server_.reset();
    mail::SetKeyring(nullptr);
    database_.reset();
    folder_.reset();
  }

  void init() {
    keyring_.available = true;
    keyring_.entries.clear();
    // Each test starts with no settings and no password file; a test that needs an account calls
    // SetAccount or writes the settings itself.
    QFile::remove(folder_->file("config.ini"));
    QFile::remove(mail::PasswordFile());
    server_->Clear();
    // Discards message boxes a previous test left unread, so counts start from zero.
    fake::TakeMessages();
  }

  // ---- the letter's pieces ------------------------------------------------

  void addresses_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("addresses");
    // Both separators may appear in one field, and blanks around the addresses are dropped.
    QTest::newRow("comma and semicolon")
        << "a@b.ua, c@d.ua;e@f.ua" << QStringList{"a@b.ua", "c@d.ua", "e@f.ua"};
    QTest::newRow("empty pieces dropped") << " ;a@b.ua;, " << QStringList{"a@b.ua"};
    // A field of only separators and blanks yields an empty list, not a list holding one empty
    // address.
    QTest::newRow("only separators") << " , ; " << QStringList{};
  }

  void addresses() {
    QFETCH(QString, field);
    QFETCH(QStringList, addresses);
    QCOMPARE(mail::SplitAddresses(field), addresses);
  }

  void plainAddresses_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("plain");
    QTest::newRow("usual") << "petro.ivanenko+parts@omega-auto.com.ua" << true;
    // A line break would let the rest of the field become an SMTP command or a header, so any CR
    // or LF makes the address not plain; so do brackets, blanks, a missing or second at sign, an
    // empty local part and non-ASCII letters.
    QTest::newRow("line break and a command") << "a@b.ua\r\nRCPT TO:<spy@evil.ua>" << false;
    QTest::newRow("line feed alone") << "a@b.ua\nBcc: spy@evil.ua" << false;
    QTest::newRow("angle brackets") << "<a@b.ua>" << false;
    QTest::newRow("blank inside") << "a b@c.ua" << false;
    QTest::newRow("no at sign") << "omega.ua" << false;
    QTest::newRow("two at signs") << "a@b@c.ua" << false;
    QTest::newRow("Cyrillic") << "петро@omega.ua" << false;
    QTest::newRow("empty local part") << "@omega.ua" << false;
  }

  void plainAddresses() {
    QFETCH(QString, address);
    QFETCH(bool, plain);
    QCOMPARE(mail::IsPlainAddress(address), plain);
  }

  void charset_data() {
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("charset");
    // All of ґ, є, ї, і, € and № exist in the windows-1251 code page, so the letter stays in it.
    QTest::newRow("Ukrainian, ґ є ї і included")
        << "Замовлення"
        << "Ґрунтовка, Єврокабель, їжак, і ще € та №" << QByteArray("windows-1251");
    // A single character the code page lacks, in either the subject or the text, moves the whole
    // letter to UTF-8.
    QTest::newRow("a letter beyond the code page in the text")
        << "Замовлення"
        << "Łożysko SKF - 2 шт." << QByteArray("utf-8");
    QTest::newRow("beyond the code page in the subject") << "Замовлення ✓"
                                                         << "Товари:" << QByteArray("utf-8");
    // A real question mark must not be taken for a character the code page could not encode.
    QTest::newRow("a question mark is no lost letter")
        << "Ціна?"
        << "Що з ціною?" << QByteArray("windows-1251");
  }

  void charset() {
    QFETCH(QString, subject);
    QFETCH(QString, text);
    QFETCH(QByteArray, charset);
    QCOMPARE(mail::LetterCharset(subject, text), charset);
  }

  void subjectHeader_data() {
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QByteArray>("charset");
    QTest::addColumn<QString>("decoded");
    QTest::newRow("plain ASCII as it stands")
        << "Order 15" << QByteArray("windows-1251") << "Order 15";
    QTest::newRow("Cyrillic") << "Замовлення" << QByteArray("windows-1251") << "Замовлення";
    // Each of CR and LF becomes a blank, so "\r\n" gives two blanks and the header stays on one
    // line.
    QTest::newRow("CR LF become blanks")
        << "Order\r\nBcc: spy@evil.ua" << QByteArray("windows-1251") << "Order  Bcc: spy@evil.ua";
    // Long enough to need folding, and its emoji is a surrogate pair in QString, so the encoder
    // must not split it between two encoded words.
    QTest::newRow("long, folded, UTF-8 with a character outside the BMP")
        << QString("Замовлення запчастин для СТО «Ґанок» 😀 ").repeated(4) << QByteArray("utf-8")
        << QString("Замовлення запчастин для СТО «Ґанок» 😀 ").repeated(4);
    // An ASCII subject goes as it stands even when it looks like an encoded word.
    QTest::newRow("ASCII that looks like an encoded word")
        << "=?utf-8?B?QUJD?=" << QByteArray("windows-1251") << "=?utf-8?B?QUJD?=";
  }

  void subjectHeader() {
    QFETCH(QString, subject);
    QFETCH(QByteArray, charset);
    QFETCH(QString, decoded);
    const QByteArray header = mail::EncodeSubject(subject, charset);
    // No line of the header may end it early or run over 76 characters.
    const QList<QByteArray> lines = header.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
      QByteArray line = lines[i];
      if (i + 1 < lines.size()) {
        QVERIFY(line.endsWith('\r'));
        line.chop(1);
      }
      QVERIFY(!line.contains('\r'));
      // A continuation line must start with a blank, otherwise a reader takes it for a new header.
      if (i > 0) QVERIFY(line.startsWith(' '));
      // Only encoded headers are held to the length; trimming drops the leading blank, so 75 here
      // allows 76 characters with it.
      if (header.startsWith("=?")) QVERIFY2(line.trimmed().size() <= 75, line.constData());
    }
    // Decoded word by word: each word carries whole characters.
    QString back;
    // A header that is not encoded must equal the expected subject after the CR/LF replacement,
    // read back byte for byte.
    if (!header.startsWith("=?")) {
      back = QString::fromLatin1(header);
    } else {
      for (QByteArray word : header.split('\n')) {
        word = word.trimmed();
        QVERIFY(word.startsWith("=?") && word.endsWith("?="));
        // An encoded word such as "=?utf-8?B?QUJD?=" splits on '?' into five pieces: "=", the
        // charset, "B", the Base64 text and "=".
        const QList<QByteArray> pieces = word.split('?');
        QCOMPARE(pieces.size(), 5);
        QCOMPARE(pieces[2], QByteArray("B"));
        const QByteArray bytes = QByteArray::fromBase64(pieces[3]);
        const QString piece =
            pieces[1].toLower() == "utf-8" ? QString::fromUtf8(bytes) : DecodeCp1251(bytes);
        // A word whose bytes stop inside a character decodes to a replacement character, so this
        // catches a character split between two words.
        QVERIFY(!piece.contains(QChar::ReplacementCharacter));
        back += piece;
      }
    }
    QCOMPARE(back, decoded);
  }

  void attachmentNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("disposition");
    QTest::newRow("ASCII") << "order 15.xlsx"
                           << QByteArray("attachment; filename=\"order 15.xlsx\"");
    // Even in ASCII, a quote cannot stand inside the quoted filename, so the name goes in the
    // filename* form with the quote percent-escaped.
    QTest::newRow("quote") << "a\"b.txt" << QByteArray("attachment; filename*=UTF-8''a%22b.txt");
    // Non-ASCII names go as percent-escaped UTF-8 in the filename* form.
    QTest::newRow("Cyrillic") << "Ціни.xls"
                              << QByteArray(
                                     "attachment; filename*=UTF-8''%D0%A6%D1%96%D0%BD%D0%B8.xls");
  }

  void attachmentNames() {
    QFETCH(QString, name);
    QFETCH(QByteArray, disposition);
    QCOMPARE(mail::AttachmentDisposition(name), disposition);
  }

  // ---- the password store -------------------------------------------------

  void passwordGoesToTheKeyring() {
    // A password left in config.ini under "Password" must be gone once the account is saved.
    WriteSetting("Password", "old-secret");  // as older versions kept it
    mail::Account a;
    a.server = "smtp.ukr.net";
    a.port = "465";
    a.email = "shop@ukr.net";
    a.password = "Ключ:1";
    // SaveAccount answers where the password went.
    QCOMPARE(mail::SaveAccount(a), mail::PasswordPlace::Keyring);
    QCOMPARE(keyring_.Passwords(), QStringList{"Ключ:1"});
    QVERIFY(!QFile::exists(mail::PasswordFile()));
    const QString config = ConfigText(folder_->path());
    QVERIFY(!config.contains("Password"));
    QVERIFY(!config.contains("Ключ"));
    QVERIFY(config.contains("SMTP-server=smtp.ukr.net"));
    mail::PasswordPlace place;
    const mail::Account back = mail::LoadAccount(&place);
    QCOMPARE(place, mail::PasswordPlace::Keyring);
    QCOMPARE(back.password, QString("Ключ:1"));
    // The security was never set, yet it loads as StartTls here, while port 465 with no setting
    // loads as Tls in passwordInConfigMovesToTheStore; so saving wrote the account's own choice,
    // and that choice, not the port, decides.
    QCOMPARE(back.security, mail::Security::StartTls);
  }

  void withoutKeyringAFileOnlyTheUserReads() {
    keyring_.available = false;
    mail::Account a;
    a.server = "smtp.ukr.net";
    a.port = "587";
    a.email = "shop@ukr.net";
    a.password = "таємниця";
    // With no keyring the password goes to mail::PasswordFile, outside config.ini.
    QCOMPARE(mail::SaveAccount(a), mail::PasswordPlace::File);
    struct stat st {};
    QCOMPARE(stat(QFile::encodeName(mail::PasswordFile()).constData(), &st), 0);
    // Only the permission bits are compared: 0600 is read and write for the owner, nothing for
    // group or others.
    QCOMPARE(int(st.st_mode & 0777), 0600);
    QVERIFY(!ConfigText(folder_->path()).contains("таємниця"));
    mail::PasswordPlace place;
    QCOMPARE(mail::ReadPassword(&place), QString("таємниця"));
    QCOMPARE(place, mail::PasswordPlace::File);
    // Once a keyring answers, the next save moves the password there.
    keyring_.available = true;
    // WritePassword tries the keyring first on every call; success there also removes the file.
    QCOMPARE(mail::WritePassword("нова"), mail::PasswordPlace::Keyring);
    QVERIFY(!QFile::exists(mail::PasswordFile()));
  }

  // The password file is replaced whole or not at all: a write that fails
  // (here the process may not write a single byte into a file) leaves the old
  // password and no stray file; a write that succeeds gives a file only its
  // owner reads, also where the old one was wider and the umask allows more.
  void passwordFileReplacedWholeOrNotAtAll() {
    // The first password goes to the file, which is then widened to 0644, so the later successful
    // write has to narrow it again.
    keyring_.available = false;
    QCOMPARE(mail::WritePassword("стара"), mail::PasswordPlace::File);
    QVERIFY(QFile::setPermissions(mail::PasswordFile(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ReadGroup | QFileDevice::ReadOther));
    // With RLIMIT_FSIZE at 0, writing even one byte to a file fails; the hard limit is kept so the
    // old soft limit can be restored.
    rlimit limit{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit none{0, limit.rlim_max};
    // Going over the limit raises SIGXFSZ, which ends the process by default; with it ignored, the
    // write fails with an error instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &none), 0);
    bool refused = false;
    try {
      mail::WritePassword("нова");
    } catch (const FileError&) {
      refused = true;
    }
    // Restored before any check, because a failing QVERIFY returns from the test at once and would
    // leave the rest of the run unable to write files.
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, oldHandler);
    QVERIFY(refused);
    QCOMPARE(mail::ReadPassword(), QString("стара"));
    // Hidden files are listed too, so a temporary file left behind by the refused write would show
    // up here.
    QCOMPARE(QDir(folder_->path()).entryList({"mail-password*"}, QDir::Files | QDir::Hidden),
             QStringList{"mail-password"});

    // With the umask at 0 nothing narrows new files, so the 0600 below must come from the password
    // code itself; the old mask is restored right after.
    const mode_t mask = umask(0);
    QCOMPARE(mail::WritePassword("нова"), mail::PasswordPlace::File);
    umask(mask);
    QCOMPARE(mail::ReadPassword(), QString("нова"));
    struct stat st {};
    QCOMPARE(stat(QFile::encodeName(mail::PasswordFile()).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 0777), 0600);
    QCOMPARE(QDir(folder_->path()).entryList({"mail-password*"}, QDir::Files | QDir::Hidden),
             QStringList{"mail-password"});
  }

  void passwordInConfigMovesToTheStore_data() {
    QTest::addColumn<bool>("keyring");
    QTest::newRow("keyring") << true;
    QTest::newRow("no keyring") << false;
  }

  // Run once with and once without a keyring; either way the password leaves config.ini while
  // other settings, such as Path, stay.
  void passwordInConfigMovesToTheStore() {
    QFETCH(bool, keyring);
    keyring_.available = keyring;
    WriteSetting("SMTP-server", "smtp.ukr.net");
    WriteSetting("SMTP-port", "465");
    WriteSetting("E-mail", "shop@ukr.net");
    WriteSetting("Password", "old-secret");
    WriteSetting("Path", "/data/bd.fdb");
    mail::PasswordPlace place;
    QVERIFY(mail::MoveLegacyPassword(&place));  // as the program does at start
    QCOMPARE(place, keyring ? mail::PasswordPlace::Keyring : mail::PasswordPlace::File);
    // A second call finds nothing left to move and answers false.
    QVERIFY(!mail::MoveLegacyPassword());
    const mail::Account a = mail::LoadAccount();
    QCOMPARE(a.password, QString("old-secret"));
    QCOMPARE(a.security, mail::Security::Tls);  // port 465 without a choice
    const QString config = ConfigText(folder_->path());
    QVERIFY(!config.contains("old-secret"));
    QVERIFY(config.contains("Path=/data/bd.fdb"));
    QCOMPARE(mail::ReadPassword(), QString("old-secret"));
    // The file exists only when the keyring was unavailable.
    QCOMPARE(QFile::exists(mail::PasswordFile()), !keyring);
  }

  // ---- the settings window ------------------------------------------------

  void settingsWindow() {
    // No keyring and a password still in config.ini: loading the settings window moves it into the
    // file, which Label6 then names.
    keyring_.available = false;
    WriteSetting("SMTP-server", "smtp.ukr.net");
    WriteSetting("SMTP-port", "25");
    WriteSetting("E-mail", "shop@ukr.net");
    WriteSetting("Password", "old");
    TForm41& s = *w_->SettingsWindow();
    QCOMPARE(s.windowTitle(), QString("Налаштування пошти"));
    QVERIFY(s.windowFlags() & Qt::WindowStaysOnTopHint);
    s.Load();
    auto* password = Find<QLineEdit>(s, "Edit4");
    QCOMPARE(Find<QLineEdit>(s, "Edit1")->text(), QString("smtp.ukr.net"));
    QCOMPARE(Find<QLineEdit>(s, "Edit2")->text(), QString("25"));
    QCOMPARE(Find<QLineEdit>(s, "Edit3")->text(), QString("shop@ukr.net"));
    QCOMPARE(password->text(), QString("old"));
    // With no SMTP-security setting, port 25 shows as STARTTLS.
    QCOMPARE(Find<QComboBox>(s, "ComboBox1")->currentText(), QString("STARTTLS"));
    QVERIFY(Find<QLabel>(s, "Label6")->text().contains(mail::PasswordFile()));
    QVERIFY(!ConfigText(folder_->path()).contains("Password"));

    // CheckBox1 switches the password between hidden and shown.
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    Find<QCheckBox>(s, "CheckBox1")->setChecked(true);
    QCOMPARE(password->echoMode(), QLineEdit::Normal);
    Find<QCheckBox>(s, "CheckBox1")->setChecked(false);
    QCOMPARE(password->echoMode(), QLineEdit::Password);

    s.show();
    // An empty password counts as a missing required field, so saving is refused with one error
    // box and the window stays open.
    password->clear();
    QTest::mouseClick(Find<QPushButton>(s, "Button1"), Qt::LeftButton);
    auto shown = fake::TakeMessages();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, QString("Вкажите потрібні данні!"));
    QCOMPARE(shown[0].caption, QString("Увага!"));
    QCOMPARE(shown[0].icon, MsgIcon::Error);
    QVERIFY(s.isVisible());

    // The keyring answers again before saving, so the new password goes there and the file left by
    // the load above is removed.
    keyring_.available = true;
    password->setText("нове");
    // The "без шифрування" choice is stored as "none" and loads as Security::None.
    Pick(Find<QComboBox>(s, "ComboBox1"), "без шифрування");
    QTest::mouseClick(Find<QPushButton>(s, "Button1"), Qt::LeftButton);
    QVERIFY(fake::TakeMessages().isEmpty());
    QVERIFY(!s.isVisible());
    QCOMPARE(keyring_.Passwords(), QStringList{"нове"});
    QVERIFY(!QFile::exists(mail::PasswordFile()));
    QCOMPARE(ReadSetting("SMTP-security"), QString("none"));
    QCOMPARE(mail::LoadAccount().security, mail::Security::None);
  }

  // The server's certificate file: typed or chosen, kept in SMTP-CAFile and
  // shown again; a file that is not there is refused before anything is saved.
  void settingsKeepTheCertificateFile() {
    keyring_.available = true;
    WriteSetting("SMTP-server", "smtp.ukr.net");
    WriteSetting("SMTP-port", "465");
    WriteSetting("E-mail", "shop@ukr.net");
    // Empty beforehand, so the refusal below can be seen to save nothing.
    WriteSetting("SMTP-CAFile", "");
    mail::WritePassword("pw");
    TForm41& s = *w_->SettingsWindow();
    s.Load();
    s.show();
    auto* certificate = Find<QLineEdit>(s, "Edit5");
    QCOMPARE(certificate->text(), QString());
    certificate->setFocus();
    // A file that does not exist: saving is refused with a box naming it, and SMTP-CAFile keeps
    // its empty value.
    TypeText(certificate, folder_->file("absent.pem"));
    QTest::mouseClick(Find<QPushButton>(s, "Button1"), Qt::LeftButton);
    const auto shown = fake::TakeMessages();
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown[0].text.contains("absent.pem"));
    QVERIFY(s.isVisible());
    QCOMPARE(ReadSetting("SMTP-CAFile"), QString());

    // "Button2" opens the file dialog, whose fake returns the queued path into Edit5.
    fake::QueueFileName(server_->CertFile());
    QTest::mouseClick(Find<QPushButton>(s, "Button2"), Qt::LeftButton);
    QCOMPARE(certificate->text(), server_->CertFile());
    QTest::mouseClick(Find<QPushButton>(s, "Button1"), Qt::LeftButton);
    QVERIFY(fake::TakeMessages().isEmpty());
    QVERIFY(!s.isVisible());
    QCOMPARE(ReadSetting("SMTP-CAFile"), server_->CertFile());
    QCOMPARE(mail::LoadAccount().caFile, server_->CertFile());
    // A fresh Load reads SMTP-CAFile back into Edit5.
    s.Load();
    QCOMPARE(certificate->text(), server_->CertFile());
  }

  void settingsSavedWithoutKeyringSaySo() {
    keyring_.available = false;
    TForm41& s = *w_->SettingsWindow();
    s.Load();
    // With no keyring, Label6 warns before saving that the password will go to the file.
    QVERIFY(Find<QLabel>(s, "Label6")->text().startsWith("Пароль буде збережено"));
    Find<QLineEdit>(s, "Edit1")->setText("smtp.ukr.net");
    Find<QLineEdit>(s, "Edit2")->setText("465");
    Find<QLineEdit>(s, "Edit3")->setText("shop@ukr.net");
    Find<QLineEdit>(s, "Edit4")->setText("pw");
    s.show();
    QTest::mouseClick(Find<QPushButton>(s, "Button1"), Qt::LeftButton);
    const auto shown = fake::TakeMessages();
    QCOMPARE(shown.size(), 1);
    // The information box after saving names the password file.
    QVERIFY(shown[0].text.contains(mail::PasswordFile()));
    QCOMPARE(shown[0].caption, QString("Інформація"));
    QCOMPARE(mail::ReadPassword(), QString("pw"));
  }

  // ---- the e-mail window --------------------------------------------------

  void openingResetsAllButTheText() {
    // Replaced, not appended, so the list starts with exactly these two lines.
    journalLines_ = {kLine1, kLine2};
    w_->Prepare();
    QCOMPARE(w_->windowTitle(), QString("Відправка замовлення"));
    QCOMPARE(Supplier()->count(), 5);
    QStringList names;
    for (int i = 0; i < Supplier()->count(); ++i) names << Supplier()->itemText(i);
    // The five suppliers sorted by the Ukrainian alphabet, with Ґ after А and Є before О; by code
    // point Є would come first and Ґ last.
    QCOMPARE(names, (QStringList{"Bosch Service", "Автотехнікс", "Ґудзик", "Єва-Авто", "Омега"}));
    // No supplier is selected, so no address is filled in until one is chosen.
    QCOMPARE(Supplier()->currentIndex(), -1);
    QCOMPARE(Address()->text(), QString());
    QCOMPARE(Subject()->text(), QString("Замовлення"));
    QCOMPARE(Attachment()->text(), QString("Оберіть файл..."));
    QVERIFY(Attachment()->isReadOnly());
    QVERIFY(!Attach()->isChecked());
    // The heading, then one line per collected entry.
    QCOMPARE(Text()->toPlainText(), "Товари:\n" + kLine1 + "\n" + kLine2);

    // Typed text stays; the next opening adds only the lines collected since.
    Subject()->setText("Інше");
    Text()->appendPlainText("Терміново!");
    journalLines_ << kLine3;
    w_->Prepare();
    // The subject goes back to "Замовлення", while the typed text is kept and kLine3 is appended
    // after it.
    QCOMPARE(Subject()->text(), QString("Замовлення"));
    QCOMPARE(Text()->toPlainText(),
             "Товари:\n" + kLine1 + "\n" + kLine2 + "\nТерміново!\n" + kLine3);
    // A second opening with nothing new collected must not add kLine3 again.
    w_->Prepare();
    QCOMPARE(Text()->toPlainText().count(kLine3), 1);
  }

  void choosingASupplier_data() {
    QTest::addColumn<QString>("supplier");
    QTest::addColumn<QString>("address");
    QTest::newRow("two addresses") << "Омега"
                                   << "petro@omega.ua, sklad@omega.ua";
    QTest::newRow("none in the directory") << "Автотехнікс"
                                           << "";
  }

  void choosingASupplier() {
    QFETCH(QString, supplier);
    QFETCH(QString, address);
    w_->Prepare();
    // Choosing a supplier replaces a typed address, even with an empty one when the directory
    // holds none.
    Address()->setText("typed@by.hand");
    Pick(Supplier(), supplier);
    QCOMPARE(Address()->text(), address);
  }

  void attachmentNeedsAFile() {
    w_->Prepare();
    // Checking the box with no file chosen shows an error and unchecks it again.
    Attach()->setChecked(true);
    const auto shown = fake::TakeMessages();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, QString("Оберіть файл!"));
    QCOMPARE(shown[0].caption, QString("Помилка"));
    QVERIFY(!Attach()->isChecked());

    // A cancelled dialog returns an empty name, and the placeholder text stays.
    fake::QueueFileName("");  // cancelled
    Click("Button1");
    QCOMPARE(Attachment()->text(), QString("Оберіть файл..."));
    fake::QueueFileName(folder_->file("Ціни.xlsx"));
    Click("Button1");
    QCOMPARE(Attachment()->text(), folder_->file("Ціни.xlsx"));
    Attach()->setChecked(true);
    QVERIFY(Attach()->isChecked());
    QVERIFY(fake::TakeMessages().isEmpty());
  }

  void newLetter() {
    w_->Prepare();
    Pick(Supplier(), "Омега");
    Subject()->setText("Інше");
    fake::QueueFileName(folder_->file("a.txt"));
    Click("Button1");
    const QString text = Text()->toPlainText();
    // Answering No leaves the letter untouched.
    fake::QueueAnswer(MsgNo);
    Click("Button3");
    auto shown = fake::TakeMessages();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, QString("Створити новий лист?"));
    QCOMPARE(shown[0].caption, QString("Запит"));
    QCOMPARE(shown[0].defaultButton, int(MsgNo));
    QCOMPARE(Text()->toPlainText(), text);

    // With Yes the text, address, subject and supplier reset, but the chosen attachment path
    // stays.
    fake::QueueAnswer(MsgYes);
    Click("Button3");
    QCOMPARE(Text()->toPlainText(), QString());
    QCOMPARE(Address()->text(), QString());
    QCOMPARE(Subject()->text(), QString("Замовлення"));
    QCOMPARE(Supplier()->currentIndex(), -1);
    QCOMPARE(Attachment()->text(), folder_->file("a.txt"));
    // Lines collected afterwards start the new letter.
    journalLines_ << kLine1;
    w_->Prepare();
    // The cleared letter gets only the line collected since, with no "Товари:" heading in front.
    QCOMPARE(Text()->toPlainText(), kLine1);
    // Puts the heading back, since later tests expect the letter to start with it.
    Text()->setPlainText("Товари:");
  }

  void checksBeforeAnythingIsContacted_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("account");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    // Every row fails in the window's own checks before the question is asked, so one box is shown
    // and no message reaches the server.
    QTest::newRow("no address") << "" << true << ""
                                << "Вкажіть E-Mail постачальника!"
                                << "Увага!";
    QTest::newRow("a single blank") << " " << true << ""
                                    << "Вкажіть E-Mail постачальника!"
                                    << "Увага!";
    QTest::newRow("no account") << "a@b.ua" << false << ""
                                << "Налаштуйте пошту перед відправкою!"
                                << "Помилка!";
    // The port is read as an integer, and "25a" is refused with the conversion message.
    QTest::newRow("port not a number") << "a@b.ua" << true << "25a"
                                       << "'25a' не є правильним цілим числом"
                                       << "Помилка";
    // The refusal shows CR and LF as the two-character escapes \r and \n, so the message box
    // itself holds no line break.
    QTest::newRow("address with a line break")
        << "a@b.ua\r\nRCPT TO:<spy@evil.ua>" << true << ""
        << "Неправильна адреса E-mail: «a@b.ua\\r\\nRCPT TO:<spy@evil.ua>»"
        << "Помилка";
  }

  void checksBeforeAnythingIsContacted() {
    QFETCH(QString, address);
    QFETCH(bool, account);
    QFETCH(QString, port);
    QFETCH(QString, text);
    QFETCH(QString, caption);
    // The "no account" row skips SetAccount, and init has left no settings at all.
    if (account) SetAccount();
    if (!port.isEmpty()) WriteSetting("SMTP-port", port);
    Compose(address);
    const auto shown = Send();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, text);
    QCOMPARE(shown[0].caption, caption);
    QVERIFY(server_->Messages().isEmpty());
  }

  void questionNoSendsNothing() {
    SetAccount();
    Compose("a@b.ua");
    // No to the question stops the send before any message reaches the server.
    fake::QueueAnswer(MsgNo);
    Click("Button4");
    const auto shown = fake::TakeMessages();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, QString("Отправить письмо?"));
    QCOMPARE(shown[0].caption, QString("Отправка"));
    QCOMPARE(shown[0].buttons, MsgYes | MsgNo);
    QCOMPARE(shown[0].defaultButton, int(MsgNo));
    QVERIFY(server_->Messages().isEmpty());
  }

  // The whole road: two orders' lines, a supplier with two addresses, a
  // Cyrillic subject and a file, over STARTTLS with AUTH LOGIN.
  void letterArrivesWithItsAttachment() {
    SetAccount();
    QFile file(folder_->file("Замовлення №5.xls"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QByteArray bytes;
    // Every byte value occurs because 7 is odd: i = 0..255 gives each of 0..255 once (i = 37 gives
    // 259 % 256 = 3), so the Base64 round trip is checked on all bytes.
    for (int i = 0; i < 70000; ++i) bytes += char(i * 7 % 256);
    file.write(bytes);
    file.close();
    w_->Prepare();  // takes what the journal collected before
    // The text is cut back to the heading, so the letter holds only the two lines collected next.
    Text()->setPlainText("Товари:");
    journalLines_ << kLine1 << kLine2;  // two orders more
    const QDateTime now(QDate(2026, 5, 14), QTime(10, 15, 30));
    // A fixed clock makes the Date header predictable; it is compared in UTC below.
    fake::SetNow(now);
    w_->Prepare();
    Pick(Supplier(), "Омега");
    Subject()->setText("Замовлення від «Автодеталь» ґ є");
    fake::QueueFileName(file.fileName());
    Click("Button1");
    Attach()->setChecked(true);

    // The first box is the question, the second the outcome.
    const auto shown = Send();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[1].text, QString("Лист успішно надісланий"));
    QCOMPARE(shown[1].caption, QString("Інформація"));
    QCOMPARE(shown[1].icon, MsgIcon::Information);

    const auto messages = server_->Messages();
    QCOMPARE(messages.size(), 1);
    const QJsonObject m = messages[0];
    // Prints the received headers without CRs, to read when a check below fails.
    qInfo("received headers:\n%s", qPrintable(m.value("header_block").toString().remove(u'\r')));
    // The server records a protocol here only for a connection that switched to TLS.
    QVERIFY(m.value("tls").toString().startsWith("TLS"));
    QCOMPARE(m.value("auth_mechanism").toString(), QString("LOGIN"));
    QCOMPARE(m.value("auth_login").toString(), QString(SmtpServer::kUser));
    QCOMPARE(m.value("mail_from").toString(), QString(SmtpServer::kUser));
    // The envelope gets the two addresses split from the one field, while the To header keeps them
    // as typed.
    QCOMPARE(m.value("rcpt_tos").toVariant().toStringList(),
             (QStringList{"petro@omega.ua", "sklad@omega.ua"}));
    QCOMPARE(m.value("from").toString(), QString(SmtpServer::kUser));
    QCOMPARE(m.value("to").toString(), QString("petro@omega.ua, sklad@omega.ua"));
    QCOMPARE(m.value("subject").toString(), QString("Замовлення від «Автодеталь» ґ є"));
    QCOMPARE(m.value("date_utc").toString(), now.toUTC().toString(Qt::ISODate));
    QCOMPARE(m.value("content_type").toString(), QString("multipart/mixed"));
    const QJsonArray parts = m.value("parts").toArray();
    QCOMPARE(parts.size(), 2);
    const QJsonObject text = parts[0].toObject();
    QCOMPARE(text.value("content_type").toString(), QString("text/plain"));
    // The whole letter fits windows-1251, so the text part is sent in it.
    QCOMPARE(text.value("charset").toString(), QString("windows-1251"));
    QCOMPARE(NoCr(text.value("text").toString()), "Товари:\n" + kLine1 + "\n" + kLine2);
    const QJsonObject attached = parts[1].toObject();
    QCOMPARE(attached.value("filename").toString(), QString("Замовлення №5.xls"));
    QCOMPARE(attached.value("disposition").toString(), QString("attachment"));
    // The .xls name is expected to give the Excel type.
    QCOMPARE(attached.value("content_type").toString(), QString("application/vnd.ms-excel"));
    QCOMPARE(Bytes(attached), bytes);
    // The letter stays in the window.
    QCOMPARE(Text()->toPlainText(), "Товари:\n" + kLine1 + "\n" + kLine2);
    // Success leaves the letter in the window as well.
    QCOMPARE(Address()->text(), QString("petro@omega.ua, sklad@omega.ua"));
  }

  void textBeyondTheCodePageGoesAsUtf8() {
    SetAccount();
    Compose("eva@eva-auto.ua");
    const QString letter = "Товари:\nŁożysko SKF 6204 - 2 шт.\nФільтр ✓";
    Text()->setPlainText(letter);
    const auto shown = Send();
    QCOMPARE(shown.last().text, QString("Лист успішно надісланий"));
    const auto messages = server_->Messages();
    QCOMPARE(messages.size(), 1);
    const QJsonObject text = messages[0].value("parts").toArray()[0].toObject();
    // Ł and ✓ are not in windows-1251, so the text part goes as UTF-8.
    QCOMPARE(text.value("charset").toString(), QString("utf-8"));
    QCOMPARE(NoCr(text.value("text").toString()), letter);
    // Prepare unchecked the box, so no attachment part is sent.
    QCOMPARE(messages[0].value("parts").toArray().size(), 1);
    Text()->setPlainText("Товари:");
  }

  void lineBreaksInTheSubjectStartNoHeader_data() {
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("received");
    QTest::newRow("ASCII") << "Order\r\nBcc: spy@evil.ua"
                           << "Order  Bcc: spy@evil.ua";
    QTest::newRow("Cyrillic") << "Замовлення\nBcc: spy@evil.ua\nX-Evil: 1"
                              << "Замовлення Bcc: spy@evil.ua X-Evil: 1";
  }

  void lineBreaksInTheSubjectStartNoHeader() {
    QFETCH(QString, subject);
    QFETCH(QString, received);
    SetAccount();
    Compose("eva@eva-auto.ua");
    Subject()->setText(subject);
    QCOMPARE(Send().last().text, QString("Лист успішно надісланий"));
    const auto messages = server_->Messages();
    QCOMPARE(messages.size(), 1);
    // Only the one typed recipient is in the envelope; a Bcc line inside the subject must add
    // none.
    QCOMPARE(messages[0].value("rcpt_tos").toVariant().toStringList(),
             QStringList{"eva@eva-auto.ua"});
    const QStringList names = messages[0].value("header_names").toVariant().toStringList();
    // Header names as the server parsed them; a line break passed through would have made Bcc or
    // X-Evil a header of its own.
    QVERIFY(!names.contains("Bcc", Qt::CaseInsensitive));
    QVERIFY(!names.contains("X-Evil", Qt::CaseInsensitive));
    QCOMPARE(messages[0].value("subject").toString(), received);
  }

  void missingAttachmentIsRefused() {
    SetAccount();
    const QString path = folder_->file("Прайс.xlsx");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    Compose("eva@eva-auto.ua", path);
    QVERIFY(Attach()->isChecked());
    // The file disappears after being chosen, so its absence must be caught at send time.
    QVERIFY(QFile::remove(path));
    const auto shown = Send();
    // One box only: the refusal comes before the question, and nothing is sent.
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].text.contains(path), qPrintable(shown[0].text));
    QVERIFY(shown[0].text.contains("не знайдено"));
    QCOMPARE(shown[0].icon, MsgIcon::Error);
    QVERIFY(server_->Messages().isEmpty());
  }

  // Each row names a fault to stage and a piece of text the error must contain, such as the
  // server's reply code.
  void failuresShowTheCauseAndKeepTheLetter_data() {
    QTest::addColumn<QString>("case_");
    QTest::addColumn<QString>("expected");
    QTest::newRow("refused login") << "password"
                                   << "535";
    QTest::newRow("unreachable server") << "port"
                                        << "127.0.0.1";
    QTest::newRow("certificate not trusted") << "certificate"
                                             << "certificate";
    QTest::newRow("plain connection to a server that wants STARTTLS") << "plain"
                                                                      << "530";
    QTest::newRow("refused recipient") << "recipient"
                                       << "550 5.1.1 <nobody@omega.ua>";
  }

  void failuresShowTheCauseAndKeepTheLetter() {
    QFETCH(QString, case_);
    QFETCH(QString, expected);
    SetAccount();
    // WritePassword replaces the keyring entry that SetAccount wrote.
    if (case_ == "password") mail::WritePassword("wrong");
    if (case_ == "certificate") WriteSetting("SMTP-CAFile", "");
    // The loopback server wants STARTTLS before login, so a plain session is refused with its 530
    // reply.
    if (case_ == "plain") WriteSetting("SMTP-security", "none");
    if (case_ == "port") {
      QTcpServer probe;  // a port that was free a moment ago
      // Listening without a port lets the system pick a free one; once it is closed nothing
      // accepts there, the connection fails, and the error names 127.0.0.1.
      QVERIFY(probe.listen(QHostAddress::LocalHost));
      const quint16 port = probe.serverPort();
      probe.close();
      WriteSetting("SMTP-port", QString::number(port));
    }
    // Two recipients, of which the server refuses the second; the error must quote that reply, and
    // no message may be delivered to the first either.
    Compose(case_ == "recipient" ? "eva@eva-auto.ua; nobody@omega.ua" : "eva@eva-auto.ua");
    Text()->setPlainText("Товари:\n" + kLine1);
    const auto shown = Send();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[1].caption, QString("Помилка"));
    QCOMPARE(shown[1].icon, MsgIcon::Error);
    QVERIFY2(shown[1].text.startsWith("Лист не надіслано.\n"), qPrintable(shown[1].text));
    QVERIFY2(shown[1].text.contains(expected, Qt::CaseInsensitive), qPrintable(shown[1].text));
    // No error text may carry the password.
    QVERIFY(!shown[1].text.contains(SmtpServer::kPassword));
    QVERIFY(server_->Messages().isEmpty());
    // A failed send keeps the text and address for another try.
    QCOMPARE(Text()->toPlainText(), "Товари:\n" + kLine1);
    QVERIFY(Address()->text().startsWith("eva@eva-auto.ua"));
    // Resets the text for the tests that follow.
    Text()->setPlainText("Товари:");
  }

  void implicitTls() {
    // A separate server started with true and paired with Security::Tls; mail::Send is called
    // directly, without the window.
    SmtpServer tls(true);
    QVERIFY(tls.Running());
    mail::Account a;
    a.server = "127.0.0.1";
    a.port = QString::number(tls.Port());
    a.email = SmtpServer::kUser;
    a.password = QString::fromUtf8(SmtpServer::kPassword);
    a.security = mail::Security::Tls;
    a.caFile = tls.CertFile();
    mail::Letter letter;
    letter.from = a.email;
    letter.to = QStringList{"eva@eva-auto.ua"};
    letter.subject = "Замовлення";
    letter.text = "Товари:\n" + kLine1;
    // The same option values the window uses; Outcome.error carries the reason when sent is false.
    const mail::Outcome out = mail::Send(a, letter, {5000, 20000});
    QVERIFY2(out.sent, qPrintable(out.error));
    const auto messages = tls.Messages();
    QCOMPARE(messages.size(), 1);
    QVERIFY(messages[0].value("tls").toString().startsWith("TLS"));
    QCOMPARE(messages[0].value("subject").toString(), QString("Замовлення"));
  }

  // A server that takes the connection and never answers: the window stays
  // responsive, the progress window's "Скасувати" ends the wait, and without
  // it the total time-out does.
  void silentServer_data() {
    QTest::addColumn<bool>("cancel");
    QTest::newRow("cancelled") << true;
    QTest::newRow("timed out") << false;
  }

  void silentServer() {
    QFETCH(bool, cancel);
    QTcpServer silent;
    // Accepts connections but never answers, as nothing here reads or writes on them.
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    SetAccount();
    WriteSetting("SMTP-port", QString::number(silent.serverPort()));
    // The cancelled row gets 30000, so only the click can end it within the 10000 ms checked
    // below; the timed-out row gets 1500.
    w_->SetSendOptions({5000, cancel ? 30000 : 1500});
    Compose("eva@eva-auto.ua");
    bool sawProgress = false;
    QTimer poll;
    poll.setInterval(50);
    // The timer keeps firing while Send waits, which shows the event loop still runs; every 50 ms
    // it looks for the progress window by object name.
    connect(&poll, &QTimer::timeout, this, [&] {
      auto* progress = w_->findChild<QProgressDialog*>("ProgressDialog");
      if (!progress || !progress->isVisible()) return;
      sawProgress = true;
      QVERIFY(w_->Sending());
      if (cancel) {
        // Stopped before clicking, so the cancel button is clicked only once.
        poll.stop();
        // The first push button found in the progress window is taken as its cancel button.
        QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
      }
    });
    poll.start();
    QElapsedTimer clock;
    clock.start();
    const auto shown = Send();
    poll.stop();
    // Restores the options set in initTestCase, since the window is shared by all tests.
    w_->SetSendOptions({5000, 20000});
    QVERIFY(sawProgress);
    // Either way well under 10000 ms, far below the 30000 total time-out of the cancelled row.
    QVERIFY(clock.elapsed() < 10000);
    QVERIFY(!w_->Sending());
    QCOMPARE(shown.size(), 2);
    if (cancel) {
      QCOMPARE(shown[1].text, QString("Відправку скасовано. Лист залишився у вікні."));
    } else {
      // Either spelling of a time-out is accepted.
      QVERIFY2(shown[1].text.contains("timed out", Qt::CaseInsensitive) ||
                   shown[1].text.contains("timeout", Qt::CaseInsensitive),
               qPrintable(shown[1].text));
    }
  }
};

ORVELA_TEST_MAIN(MailTest)
#include "test_mail.moc"
