// The journal and the e-mail window together, as the program wires them: the
// lines of two orders go to the letter with "На відправку", "Відправка" opens
// the window, a supplier is chosen and the letter arrives at a real mail
// server on loopback over STARTTLS, with its attachment.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

#include "app/Seams.h"
#include "app/Settings.h"
#include "journal/JournalWindow.h"
#include "orders/MailAccount.h"
#include "orders/MailWindow.h"
#include "tests/support/GuiSupport.h"
#include "tests/support/SmtpServer.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WindowSupport.h"
#include "widgets/Dialogs.h"

namespace {

// Order dates count back from this day: AddLine dates order n that many days earlier.
const QDate kToday(2026, 5, 14);

// No desktop keyring runs under the tests: the password lives here.
class MemoryKeyring : public mail::Keyring {
 public:
  // Maps key to password; after sending, the test reads the values to see where the password ended
  // up.
  QHash<QString, QString> entries;
  // An absent key gives NotFound and leaves the password untouched.
  Result Read(const QString& key, QString* password) override {
    if (!entries.contains(key)) return Result::NotFound;
    *password = entries.value(key);
    return Result::Ok;
  }
  Result Write(const QString& key, const QString& password) override {
    entries.insert(key, password);
    return Result::Ok;
  }
  // Removing an absent key still reports Ok.
  Result Remove(const QString& key) override {
    entries.remove(key);
    return Result::Ok;
  }
};

// One order line with date and issue date both set to n days before today, state Борг/Прийняте,
// currency Грн. and a sum of 100.
void AddLine(DataModule& db, int number, const QString& client, const QString& name,
             const QString& brand, const QString& code, double count) {
  Execute(db,
          "insert into ZAKAZLIST (CLIENT, OSOSTJANIE, ZSOSTJANIE, ZDATE, VDATA, NUMZAKAZ, ZNAMES, "
          "ZBRAND, ZCODE, COUNTS, EDOPLATI, PSUMMA) values (:C, 'Борг', 'Прийняте', :D, :D, :N, "
          ":A, :B, :K, :Q, 'Грн.', 100)",
          {client, kToday.addDays(-number), qint64(number), name, brand, code, count});
}

}  // namespace

class MailJournalTest : public QObject {
  Q_OBJECT
 private slots:
  void twoOrdersArriveInOneLetter() {
    SmtpServer server;
    QVERIFY2(server.Running(), "the loopback mail server did not start");
    TestFolder folder;
    TestDatabase t(folder.path());
    MemoryKeyring keyring;
    mail::SetKeyring(&keyring);
    // Two lines share order 1 and one line is order 2, so the journal lists two rows and the
    // letter gets three lines.
    AddLine(t.db(), 1, "Іван Петренко", "Фільтр масляний", "Bosch", "F-1", 2);
    AddLine(t.db(), 1, "Іван Петренко", "Амортизатор", "Sachs", "A-7", 1);
    AddLine(t.db(), 2, "Олена Коваль", "Свічка", "NGK", "BKR6E", 4);
    // Two addresses in one field; the server must receive each of them as a separate recipient.
    Execute(t.db(), "insert into POSTAVKA (ZPOSTAVKA, EMAIL) values (:N, :E)",
            {"Омега", "petro@omega.ua; sklad@omega.ua"});
    WriteSetting("Path", folder.file("bd.fdb"));
    WriteSetting("Security", "0");
    // The mail settings point at the loopback server's port, and the CA file lets the TLS
    // handshake check its certificate.
    WriteSetting("SMTP-server", "127.0.0.1");
    WriteSetting("SMTP-port", QString::number(server.Port()));
    WriteSetting("E-mail", SmtpServer::kUser);
    WriteSetting("SMTP-CAFile", server.CertFile());
    // An older configuration: the password in the clear, moved on first use.
    WriteSetting("Password", QString::fromUtf8(SmtpServer::kPassword));
    QFile price(folder.file("Прайс Омега.xlsx"));
    QVERIFY(price.open(QIODevice::WriteOnly));
    // An explicit length of 26 keeps the zero and 0xff bytes; the same bytes are compared after
    // base64 decoding at the server.
    price.write(QByteArray("PK\x03\x04 spreadsheet bytes \x00\xff", 26));
    price.close();
    fake::SetNow(QDateTime(kToday, QTime(10, 0)));

    TForm1 journal;
    TForm20 email(&journal);
    // The e-mail window pulls its lines from the journal through this callback whenever it asks
    // for them.
    email.SetLetterLines([&journal] { return journal.MailLines(); });
    journal.SetCommand("actSend", [&email] { email.OpenMail(); });
    journal.show();
    QVERIFY(journal.FirstShown());
    fake::TakeMessages();
    auto* list = Find<QTreeView>(journal, "ListView1");
    QCOMPARE(RowCount(list), 2);

    // "На відправку" for both orders, answered Yes.
    for (const char* client : {"Іван Петренко", "Олена Коваль"}) {
      // Each order is picked by the client in column 1 of the list.
      QVERIFY(SelectRow(list, 1, QString::fromUtf8(client)));
      fake::QueueAnswer(MsgYes);
      Find<QAction>(journal, "actToMail")->trigger();
    }
    QCOMPARE(journal.MailLines().size(), 3);
    fake::TakeMessages();

    QStringList shown;
    QString letter;
    // Inside the opened window: read the letter, choose the supplier, attach the file whose name
    // is queued for Button1, tick the box, answer Yes, send with Button4, and keep what was shown.
    WhenOpens(email, [&] {
      letter = Find<QPlainTextEdit>(email, "Memo1")->toPlainText();
      Pick(Find<QComboBox>(email, "ComboBox1"), "Омега");
      fake::QueueFileName(price.fileName());
      QTest::mouseClick(Find<QPushButton>(email, "Button1"), Qt::LeftButton);
      Find<QCheckBox>(email, "CheckBox1")->setChecked(true);
      fake::QueueAnswer(MsgYes);
      QTest::mouseClick(Find<QPushButton>(email, "Button4"), Qt::LeftButton);
      shown = ShownTexts();
    });
    QVERIFY(Find<QAction>(journal, "actSend")->isEnabled());
    Find<QAction>(journal, "actSend")->trigger();

    // Each line reads name, brand, code, then " - count шт."; "Амортизатор" comes before "Фільтр
    // масляний" even though it was inserted after it.
    const QString expected =
        "Товари:\nАмортизатор Sachs A-7 - 1 шт.\nФільтр масляний Bosch F-1 - 2 шт.\n"
        "Свічка NGK BKR6E - 4 шт.";
    QCOMPARE(letter, expected);
    QCOMPARE(shown, (QStringList{"Отправить письмо?", "Лист успішно надісланий"}));
    QVERIFY(!ReadSetting("Password").size());
    QCOMPARE(keyring.entries.values(), QStringList{QString::fromUtf8(SmtpServer::kPassword)});

    const auto messages = server.Messages();
    QCOMPARE(messages.size(), 1);
    const QJsonObject m = messages[0];
    // Logged only, so the test log shows how the letter travelled.
    qInfo("received over %s, AUTH %s as %s; headers:\n%s", qPrintable(m.value("tls").toString()),
          qPrintable(m.value("auth_mechanism").toString()),
          qPrintable(m.value("auth_login").toString()),
          qPrintable(m.value("header_block").toString().remove(u'\r')));
    QVERIFY(m.value("tls").toString().startsWith("TLS"));
    QCOMPARE(m.value("rcpt_tos").toVariant().toStringList(),
             (QStringList{"petro@omega.ua", "sklad@omega.ua"}));
    QCOMPARE(m.value("subject").toString(), QString("Замовлення"));
    const QJsonArray parts = m.value("parts").toArray();
    QCOMPARE(parts.size(), 2);
    // The text part is compared with its carriage returns removed, and its charset must be
    // windows-1251.
    QCOMPARE(parts[0].toObject().value("text").toString().remove(u'\r'), expected);
    QCOMPARE(parts[0].toObject().value("charset").toString(), QString("windows-1251"));
    QCOMPARE(parts[1].toObject().value("filename").toString(), QString("Прайс Омега.xlsx"));
    QCOMPARE(QByteArray::fromBase64(parts[1].toObject().value("data").toString().toLatin1()),
             QByteArray("PK\x03\x04 spreadsheet bytes \x00\xff", 26));
    // The keyring lives on this function's stack, so the pointer to it is cleared before the
    // function returns.
    mail::SetKeyring(nullptr);
  }
};

ORVELA_TEST_MAIN(MailJournalTest)
#include "test_mail_journal.moc"
