// The shop's requisites over a real embedded database: one row after every
// save, replaced in one transaction, and a refused save keeping the old row
// and the window with what was typed.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "directories/ReferenceStore.h"
#include "directories/RequisitesWindow.h"
#include "tests/support/GuiSupport.h"
#include "tests/support/TestSupport.h"
#include "widgets/Dialogs.h"

namespace {

// Drives the requisites window against a fresh embedded database built in a temporary folder for
// each test. The fixture's helpers fill the edit boxes in order, queue the answer to the save
// question and click the save button, then read back every REKVIZITI row. Each test calls Prepare
// before reading or typing so the boxes show what is stored. Tests then compare the window's
// state, the messages the fake dialogs recorded, and the table contents.
struct Fixture {
  TestFolder folder;
  TestDatabase t{folder.path()};
  TForm36 w;
  // Numbering starts at 1 to match the object names, so Field(1) is the box named "Edit1".
  QLineEdit* Field(int n) {
    return Find<QLineEdit>(w, QString("Edit%1").arg(n).toLatin1().constData());
  }
  // values[0] goes to Edit1, so the six values of kFirst fill Edit1 to Edit6 and leave Edit7
  // untouched.
  void Type(const QStringList& values) {
    for (int i = 0; i < values.size(); ++i) Field(i + 1)->setText(values[i]);
  }
  // The answer has to be queued before the click because the window asks its question while
  // handling the click; the default MsgYes makes a plain Save() confirm.
  void Save(int answer = MsgYes) {
    fake::QueueAnswer(answer);
    Find<QPushButton>(w, "BitBtn1")->click();
  }
  // The columns are in the same order as kFirst, so a stored row compares directly with a typed
  // list.
  QList<QStringList> Table() {
    return Rows(t.db().IBQuery1, "select SHOP, ADRES, PHONE, EMAIL, SITE, ICQSKYPE from REKVIZITI");
  }
};

const QStringList kFirst{"Автодеталі «Орвела»", "м. Київ, вул. Січова, 5", "+380 44 000 00 00",
                         "shop@orvela.ua",      "+380 67 111 11 11",       "@orvela"};

}  // namespace

class RequisitesTest : public QObject {
  Q_OBJECT
 private slots:
  void firstSaveThenReplace() {
    Fixture f;
    f.w.Prepare();
    QCOMPARE(f.w.windowTitle(), QString("Реквізити"));
    // A fresh database has no row, so all seven boxes start empty, the hidden seventh included.
    for (int n = 1; n <= 7; ++n) QCOMPARE(f.Field(n)->text(), QString());
    QVERIFY(f.Field(7)->isHidden());
    f.Type(kFirst);
    f.Save();
    QCOMPARE(ShownTexts(), QStringList{"Зберегти реквізити?"});
    QVERIFY(f.w.Saved());
    QCOMPARE(f.Table(), QList<QStringList>{kFirst});

    // Shown again, then saved with empty boxes: still one row, empties stored empty.
    f.w.Prepare();
    for (int n = 1; n <= 6; ++n) QCOMPARE(f.Field(n)->text(), kFirst[n - 1]);
    // Once a row exists the hidden seventh box is filled as well.
    QVERIFY(!f.Field(7)->text().isEmpty());
    // Five empty strings check that empties are stored as empty text and come back as "".
    const QStringList second{"Нова назва", "", "", "", "", ""};
    f.Type(second);
    f.Save();
    QCOMPARE(f.Table(), QList<QStringList>{second});
    QCOMPARE(references::LoadRequisites().shop, QString("Нова назва"));
  }

  void extraRowsGoToo() {
    Fixture f;
    // Two rows left by some older save: a save leaves one.
    for (const char* shop : {"Старий 1", "Старий 2"})
      Execute(f.t.db(), ProcedureCall("PROCREKVIZITI", 6), {QString(shop), "", "", "", "", ""});
    f.w.Prepare();
    QCOMPARE(f.Field(1)->text(), QString("Старий 1"));
    f.Type(kFirst);
    f.Save();
    QCOMPARE(f.Table(), QList<QStringList>{kFirst});
  }

  void declinedChangesNothing() {
    Fixture f;
    f.w.Prepare();
    f.Type(kFirst);
    f.Save(MsgNo);
    QVERIFY(!f.w.Saved());
    QVERIFY(f.Table().isEmpty());
    QCOMPARE(f.Field(1)->text(), kFirst[0]);
  }

  void refusedInsertKeepsTheOldRow() {
    Fixture f;
    f.w.Prepare();
    f.Type(kFirst);
    f.Save();
    // Drops the first save's question so that the count of two below covers only the second save.
    fake::TakeMessages();
    const auto idBefore = Rows(f.t.db().IBQuery1, "select ID from REKVIZITI");
    f.w.Prepare();
    f.w.show();
    // The delete goes through, the insert is refused: nothing of it stays.
    QStringList typed = kFirst;
    // The name is long enough for the insert to be refused after the delete has run.
    typed[0] = QString(251, QChar(u'Ї'));
    f.Type(typed);
    f.Save();
    const auto shown = fake::TakeMessages();
    // The first message is the save question, the second is the error.
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[1].caption, QString("Помилка"));
    QCOMPARE(shown[1].icon, MsgIcon::Error);
    QVERIFY(!f.w.Saved());
    QVERIFY(f.w.isVisible());
    QCOMPARE(f.Field(1)->text(), typed[0]);
    QCOMPARE(f.Table(), QList<QStringList>{kFirst});
    // Unchanged IDs show that the old row itself survived, rather than being written again.
    QCOMPARE(Rows(f.t.db().IBQuery1, "select ID from REKVIZITI"), idBefore);
    f.w.hide();
  }

  void enterMovesDown() {
    Fixture f;
    f.w.Prepare();
    f.w.show();
    f.w.activateWindow();
    // Key presses are sent to the focus widget, so the window has to be active first.
    QVERIFY(QTest::qWaitForWindowActive(&f.w));
    f.Field(1)->setFocus();
    // Five presses step the focus from Edit1 to Edit6 without changing any text.
    for (int n = 1; n < 6; ++n) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      QCOMPARE(QApplication::focusWidget(), f.Field(n + 1));
    }
    QCOMPARE(f.Field(1)->text(), QString());
    f.w.hide();
  }
};

ORVELA_TEST_MAIN(RequisitesTest)
#include "test_requisites.moc"
