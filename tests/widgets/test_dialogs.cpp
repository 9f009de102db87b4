// The message boxes and file dialogs under the fake seams: queued answers,
// the default answers, what was shown, and one switch for every fake; the
// windows' writing statement whose failure is shown.
#include <QTest>

#include "app/Database.h"
#include "app/Seams.h"
#include "tests/support/TestSupport.h"
#include "widgets/Dialogs.h"
#include "widgets/ShownWrite.h"

class DialogsTest : public QObject {
  Q_OBJECT
 private slots:
  void answersAndDefaults_data() {
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("defaultButton");
    QTest::addColumn<int>("answer");  // 0: none queued
    QTest::addColumn<int>("result");
    QTest::newRow("ok box") << int(MsgOk) << 0 << 0 << int(MsgOk);
    QTest::newRow("default no") << int(MsgYes | MsgNo) << int(MsgNo) << 0 << int(MsgNo);
    QTest::newRow("no default: the first") << int(MsgYes | MsgNo) << 0 << 0 << int(MsgYes);
    QTest::newRow("queued yes") << int(MsgYes | MsgNo) << int(MsgNo) << int(MsgYes) << int(MsgYes);
    QTest::newRow("queued cancel")
        << int(MsgYes | MsgNo | MsgCancel) << int(MsgYes) << int(MsgCancel) << int(MsgCancel);
  }
  void answersAndDefaults() {
    QFETCH(int, buttons);
    QFETCH(int, defaultButton);
    QFETCH(int, answer);
    QFETCH(int, result);
    TestFolder folder;
    if (answer) fake::QueueAnswer(answer);
    QCOMPARE(ShowMessage("Текст", "Заголовок", MsgIcon::Question, buttons, defaultButton), result);
    const QList<fake::ShownMessage> shown = fake::TakeMessages();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, QString("Текст"));
    QCOMPARE(shown[0].caption, QString("Заголовок"));
    QCOMPARE(shown[0].icon, MsgIcon::Question);
    QCOMPARE(shown[0].buttons, buttons);
    QCOMPARE(shown[0].defaultButton, defaultButton);
    QVERIFY(fake::TakeMessages().isEmpty());
  }

  // The usual boxes: their captions, icons and default answers.
  void usualBoxes() {
    TestFolder folder;
    ShowWarning("w");
    ShowInformation("i");
    ShowError("e", "Помилка запису");
    QVERIFY(!AskQuestion("q"));
    fake::QueueAnswer(MsgYes);
    QVERIFY(AskWarning("a"));
    const QList<fake::ShownMessage> shown = fake::TakeMessages();
    QCOMPARE(shown.size(), 5);
    const QList<QPair<QString, MsgIcon>> boxes = {{"Увага!", MsgIcon::Warning},
                                                  {"Інформація", MsgIcon::Information},
                                                  {"Помилка запису", MsgIcon::Error},
                                                  {"Запит", MsgIcon::Question},
                                                  {"Увага!", MsgIcon::Warning}};
    for (int i = 0; i < boxes.size(); ++i) {
      QCOMPARE(shown[i].caption, boxes[i].first);
      QCOMPARE(shown[i].icon, boxes[i].second);
    }
    QCOMPARE(shown[3].defaultButton, int(MsgNo));
    QCOMPARE(shown[4].defaultButton, int(MsgNo));
  }

  void fileDialogsAnswerTheQueuedNames() {
    TestFolder folder;
    fake::QueueFileName("/tmp/a.xlsx");
    fake::QueueFileName("");
    QCOMPARE(ChooseSaveFile(nullptr, "Зберегти", "a.xlsx", "*.xlsx"), QString("/tmp/a.xlsx"));
    QCOMPARE(ChooseOpenFile(nullptr, "Відкрити", "/tmp", "*"), QString());
    QCOMPARE(ChooseOpenFile(nullptr, "Відкрити", "/tmp", "*"), QString());  // none queued
  }

  // Installing or removing the fake seams starts the boxes' fakes afresh
  // with the rest: nothing queued or shown in one test reaches the next.
  void oneSwitchForEveryFake() {
    fake::Install();
    fake::QueueAnswer(MsgYes);
    fake::QueueFileName("x");
    ShowWarning("left over");
    fake::SetNow(QDateTime(QDate(2026, 1, 2), QTime(3, 4)));
    fake::Install();
    QVERIFY(fake::TakeMessages().isEmpty());
    QVERIFY(!AskQuestion("q"));  // no queued yes any more
    QCOMPARE(ChooseOpenFile(nullptr, "", "", ""), QString());
    QVERIFY(Today() != QDate(2026, 1, 2));
    fake::QueueAnswer(MsgYes);
    fake::Uninstall();
    QVERIFY(!fake::Installed());
    fake::Install();
    QVERIFY(!AskQuestion("q"));
    fake::Uninstall();
  }

  // A window's write: done without a word, or its failure shown under the
  // caller's caption with the error icon.
  void shownWrite() {
    TestFolder folder;
    TestDatabase t(folder.path());
    QVERIFY(ExecWrite("execute procedure PROCVALUTA(-1,:Name_param1,:Name_param2,:Name_param3)",
                      {"Грн.", "Гривня", "Україна"}));
    QVERIFY(fake::TakeMessages().isEmpty());
    QVERIFY(!ExecWrite("delete from NO_SUCH_TABLE", {}, "Помилка видалення"));
    QVERIFY(!ExecWrite("delete from NO_SUCH_TABLE", {}));
    const QList<fake::ShownMessage> shown = fake::TakeMessages();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0].caption, QString("Помилка видалення"));
    QCOMPARE(shown[0].icon, MsgIcon::Error);
    QVERIFY2(shown[0].text.contains("NO_SUCH_TABLE"), qPrintable(shown[0].text));
    QCOMPARE(shown[1].caption, QString("Помилка"));
    QVERIFY(!t.db().IBTransaction1.Active());
  }
};

ORVELA_TEST_MAIN(DialogsTest)
#include "test_dialogs.moc"
