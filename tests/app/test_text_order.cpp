// The alphabetical order of lists shown to people.
#include <QTest>
#include <algorithm>

#include "app/TextOrder.h"

class TextOrderTest : public QObject {
  Q_OBJECT
 private slots:
  // Each row names two texts that must sort strictly in the given order. The rows place the
  // Ukrainian letters ґ, є, і, ї among their neighbours, put digits and Latin before Cyrillic, and
  // let letter case decide only between otherwise equal texts. They also skip the apostrophe, so
  // "м'ясо" compares as "мясо" and comes before "мята" on с < т.
  void pairs_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::newRow("latin before cyrillic") << "NGK" << "Амортизатор";
    QTest::newRow("latin case aside") << "bosch" << "Brembo";
    QTest::newRow("cyrillic case aside") << "фара ліва" << "ФАРА права";
    QTest::newRow("digits before letters") << "12V лампа" << "Bosch";
    QTest::newRow("ґ after г") << "Гума" << "Ґудзик";
    QTest::newRow("ґ before д") << "Ґудзик" << "Диск";
    QTest::newRow("є after е") << "Еко" << "Єва";
    QTest::newRow("є before ж") << "Єва" << "Жиклер";
    QTest::newRow("і after и") << "Икра" << "Іскра";
    QTest::newRow("ї after і") << "Іскра" << "Їжак";
    QTest::newRow("й after ї") << "Їжак" << "Йорж";
    QTest::newRow("ь before ю") << "Ь" << "Юла";
    QTest::newRow("shorter first") << "Фара" << "Фара ліва";
    QTest::newRow("apostrophe ignored") << "м'ясо" << "мята";
    QTest::newRow("same letters, upper case first") << "ФАРА" << "фара";
  }
  void pairs() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    // Each pair is checked both ways and against itself: negative one way, positive the other and
    // zero for equal texts, so the function behaves as a consistent order, which sorting relies
    // on.
    QVERIFY(CompareAlphabetically(before, after) < 0);
    QVERIFY(CompareAlphabetically(after, before) > 0);
    QCOMPARE(CompareAlphabetically(before, before), 0);
  }

  void sortsAWholeList() {
    QStringList list{"Фільтр масляний", "Brake pad", "фара ліва", "Свічка", "Амортизатор",
                     "ФАРА права",      "Фіксатор",  "NGK",       "ігла",   "Їжак"};
    // AlphabeticallyBefore serves as the sort's less-than. "фара ліва" lands before "ФАРА права"
    // because case is set aside and "ліва" precedes "права".
    std::sort(list.begin(), list.end(), AlphabeticallyBefore);
    QCOMPARE(list, (QStringList{"Brake pad", "NGK", "Амортизатор", "ігла", "Їжак", "Свічка",
                                "фара ліва", "ФАРА права", "Фіксатор", "Фільтр масляний"}));
  }
};

QTEST_GUILESS_MAIN(TextOrderTest)
#include "test_text_order.moc"
