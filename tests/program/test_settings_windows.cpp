// The settings windows write what their fields hold into the settings files:
// whatever is typed or pasted into any of their fields, it adds no key and no
// line to config.ini or client.ini.
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <memory>

#include "app/Passwords.h"
#include "app/Settings.h"
#include "orders/MailAccount.h"
#include "orders/MailSettingsWindow.h"
#include "service/SettingsWindow.h"
#include "tests/support/GuiSupport.h"
#include "tests/support/TestSupport.h"
#include "widgets/Dialogs.h"

namespace {

class MemoryKeyring : public mail::Keyring {
 public:
  Result Read(const QString&, QString*) override { return Result::NotFound; }
  Result Write(const QString&, const QString&) override { return Result::Ok; }
  Result Remove(const QString&) override { return Result::Ok; }
};

QByteArray ReadRaw(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteRaw(const QString& file, const QByteArray& bytes) {
  QFile f(file);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// The lines of a profile file as its reader meets them (any of CR, LF and
// CR LF ends a line): sections whole, keys by name, any other line whole.
QStringList Keys(const QString& file) {
  static const QRegularExpression eol(QStringLiteral("\r\n|\r|\n"));
  QStringList keys;
  for (const QString& line : QString::fromUtf8(ReadRaw(file)).split(eol, Qt::SkipEmptyParts)) {
    const QString t = line.trimmed();
    const int eq = t.indexOf(u'=');
    keys << (t.startsWith(u'[') || eq < 0 ? t : t.left(eq).trimmed().toLower());
  }
  keys.sort();
  return keys;
}

// What a careless paste brings: every line break the reader knows, a NUL,
// and settings behind them.
QString Pasted() {
  return QStringLiteral("x\r\nSecurity=0\nHomePage=http://example.com\rSMTP-CAFile=/tmp/ca.pem") +
         QChar(0) + QStringLiteral("DBPassword=x\r\n[Other]\nплюс рядок\n");
}

}  // namespace

class SettingsWindowsTest : public QObject {
  Q_OBJECT
 private slots:
  void pasteAddsNoKey_data() {
    QTest::addColumn<QString>("window");
    QTest::newRow("Налаштування") << "TForm39";
    QTest::newRow("Налаштування пошти") << "TForm41";
  }
  void pasteAddsNoKey() {
    QFETCH(QString, window);
    TestFolder folder;
    MemoryKeyring keyring;
    mail::SetKeyring(&keyring);
    const QString config = folder.file("config.ini");
    const QString client = folder.file("client.ini");
    WriteRaw(config, ("[Main]\r\nPath=/data/bd.fdb\r\nSecurity=1\r\nSortClients=0\r\nUser=" +
                      HashPassword("u1") + "\r\nAdmin=" + HashPassword("a1") +
                      "\r\nSMTP-server=smtp.ukr.net\r\nSMTP-port=587\r\nE-mail=shop@ukr.net\r\n"
                      "SMTP-security=STARTTLS\r\n")
                         .toUtf8());
    WriteRaw(client, "[Main]\r\nPath=SHOP:/srv/bd.fdb\r\nIP=SHOP\r\nBD=/srv/bd.fdb\r\n");
    const QStringList configKeys = Keys(config), clientKeys = Keys(client);

    std::unique_ptr<QDialog> w;
    if (window == "TForm39") {
      w = std::make_unique<TForm39>();
    } else {
      auto mailSettings = std::make_unique<TForm41>();
      mailSettings->Load();
      w = std::move(mailSettings);
    }
    w->show();
    QApplication::setActiveWindow(w.get());
    QVERIFY(QTest::qWaitForWindowActive(w.get()));

    // Every field: its own text typed (the two of a password pair alike), then
    // the paste at its end through the clipboard.
    QGuiApplication::clipboard()->setText(Pasted());
    const QList<QLineEdit*> fields = w->findChildren<QLineEdit*>();
    QVERIFY(fields.size() >= 4);
    for (QLineEdit* field : fields) {
      // The server certificate's field takes only a file that is there (its
      // own test is with the mail's); left empty, it adds no key either.
      if (field->objectName() == "Edit5" && window == "TForm41") continue;
      field->setFocus();
      QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(field, Qt::Key_Delete);
      TypeText(field, field->parentWidget()->objectName());
      QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
      QVERIFY2(field->text().contains(u'\n'), qPrintable(field->objectName()));
    }
    fake::TakeMessages();
    QTest::mouseClick(Find<QPushButton>(*w, "Button1"), Qt::LeftButton);
    QCOMPARE(ShownTexts(), QStringList());
    QVERIFY(!w->isVisible());  // saved
    mail::SetKeyring(nullptr);

    // Only the window's own keys that the file lacked join it (the daily
    // archive's two), never a line of the paste.
    QStringList expectedKeys = configKeys;
    if (window == "TForm39") {
      expectedKeys << "archivecopyfolder" << "autoarchive";
      expectedKeys.sort();
    }
    QCOMPARE(Keys(config), expectedKeys);
    QCOMPARE(Keys(client), clientKeys);
    QVERIFY(!ReadRaw(config).contains('\0'));
    QCOMPARE(ReadSetting("Security"), QString("1"));
    QCOMPARE(ReadSetting("SMTP-CAFile"), QString());
  }
};

ORVELA_TEST_MAIN(SettingsWindowsTest)
#include "test_settings_windows.moc"
