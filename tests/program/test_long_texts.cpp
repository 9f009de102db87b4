// A text one character longer than its column is refused with the name the
// user knows its field by (and a line's row), never by the statement's
// parameter: typed into the directory windows, and handed to the order and
// document saves as a grid cell would be (the grids themselves stop at the
// column's length).
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/ColumnLimits.h"
#include "directories/CurrenciesWindow.h"
#include "directories/RequisitesWindow.h"
#include "directories/SimpleListWindow.h"
#include "documents/DocumentStore.h"
#include "orders/OrderStore.h"
#include "tests/support/GuiSupport.h"
#include "tests/support/TestSupport.h"
#include "widgets/Dialogs.h"

namespace {

// Each value names one place where the over-long text is handed in; the data rows pair it with the
// field name that the error must contain.
enum class Case { GoodsName, CurrencyCode, RequisitesPhone, OrderCell, OrderClient, DocumentCell };

// A text of `length` characters.
QString TextOf(int length) {
  // Built from a Cyrillic letter, so the length counts characters, while in UTF-8 each one takes
  // two bytes.
  return QString(length, u'Ж');
}

// The width is read from the database's own column lengths, so the tests follow the schema. A
// column that is missing or has no length stops the whole run, rather than letting a one-character
// text pass.
int Width(DbQuery& q, const char* table, const char* column) {
  const int width = TextColumnLengths(q, QLatin1String(table)).value(QLatin1String(column));
  if (width <= 0) qFatal("no column %s.%s", table, column);
  return width;
}

// Takes and clears the recorded messages and returns the last one, or an empty string when none
// was shown, so the later contains check fails.
QString LastMessage() {
  const QList<fake::ShownMessage> shown = fake::TakeMessages();
  return shown.isEmpty() ? QString() : shown.last().text;
}

// A complete order line whose name sits in cell 1, the cell that the OrderCell case overwrites.
OrderRow OrderLine(const QString& name) {
  return {"A1", name, "Bosch", "Ford Focus", "1", "100", "150", "100,00", "150,00", "50,00",
          "Омега", ""};
}

}  // namespace

Q_DECLARE_METATYPE(Case)

class LongTextsTest : public QObject {
  Q_OBJECT
 private slots:
  void namedByField_data() {
    QTest::addColumn<Case>("what");
    QTest::addColumn<QString>("field");
    QTest::newRow("goods name list") << Case::GoodsName << "поле «Найменування»";
    QTest::newRow("currency code") << Case::CurrencyCode << "поле «Позначення»";
    QTest::newRow("requisites phone") << Case::RequisitesPhone << "поле «Телефон»";
    // Rows are counted from one in the text: index 4 of the order lines is "рядок 5", and the
    // second document line is "рядок 2".
    QTest::newRow("order line cell") << Case::OrderCell << "поле «Найменування», рядок 5";
    QTest::newRow("order client") << Case::OrderClient << "поле «Клієнт»";
    QTest::newRow("document line cell") << Case::DocumentCell << "поле «Код товару», рядок 2";
  }

  void namedByField() {
    QFETCH(Case, what);
    QFETCH(QString, field);
    TestFolder folder;
    TestDatabase t(folder.path());
    DbQuery& q = t.db().IBQuery1;
    QString error;
    switch (what) {
      case Case::GoodsName: {
        TForm33 w;
        w.Prepare();
        auto* entry = Find<QLineEdit>(w, "Edit1");
        // One character past the column's width, submitted with Return.
        TypeText(entry, TextOf(Width(q, "NAMEZ", "ZNAMES") + 1));
        QTest::keyClick(entry, Qt::Key_Return);
        error = LastMessage();
        break;
      }
      case Case::CurrencyCode: {
        TForm19 w;
        w.Prepare();
        // The other two boxes are filled, so the code is the only thing wrong.
        TypeText(Find<QLineEdit>(w, "Edit1"), TextOf(Width(q, "VALUTA", "VAL") + 1));
        TypeText(Find<QLineEdit>(w, "Edit2"), "Євро");
        TypeText(Find<QLineEdit>(w, "Edit3"), "ЄС");
        QTest::mouseClick(Find<QPushButton>(w, "BitBtn1"), Qt::LeftButton);
        error = LastMessage();
        break;
      }
      case Case::RequisitesPhone: {
        TForm36 w;
        w.Prepare();
        TypeText(Find<QLineEdit>(w, "Edit1"), "Орвела");
        TypeText(Find<QLineEdit>(w, "Edit3"), TextOf(Width(q, "REKVIZITI", "PHONE") + 1));
        // The save asks a question first, and it is answered Yes.
        fake::QueueAnswer(MsgYes);
        QTest::mouseClick(Find<QPushButton>(w, "BitBtn1"), Qt::LeftButton);
        error = LastMessage();
        break;
      }
      case Case::OrderCell:
      case Case::OrderClient: {
        orders::OrderData o;
        o.header = {"Іван Петренко", "Борг", "0", "0", "Грн.", QDate(2026, 3, 7),
                    QDate(2026, 3, 9), "Прийняте", "0", "7"};
        for (int i = 0; i < 6; ++i) o.rows << OrderLine(QString("Фільтр %1").arg(i + 1));
        // The column is chosen by case; OrderCell puts the long name into the fifth line (index
        // 4), while OrderClient puts it into the header's client.
        const int width = Width(q, "ZAKAZLIST", what == Case::OrderCell ? "ZNAMES" : "CLIENT");
        if (what == Case::OrderCell)
          o.rows[4][1] = TextOf(width + 1);
        else
          o.header.client = TextOf(width + 1);
        QVERIFY(!orders::SaveOrder(o, std::nullopt, &error));
        break;
      }
      case Case::DocumentCell: {
        const documents::DocumentHeader header{
            {"NUMRNK", "1"},      {"DATERNK", QDate(2026, 3, 7)}, {"OTRIMUVACH", "Клієнт"},
            {"PLATNIK", "Іван"},  {"ZPOSTAVKA", "Орвела"},        {"DATESPLATA", QDate(2026, 3, 10)}};
        // The long code goes into the second line, so the save must fail and name that row.
        const QString code = TextOf(Width(q, "LISTRAHUNKI", "ZCODE") + 1);
        const QList<documents::DocumentLine> lines{{"Фільтр", "A1", "шт", "1", "100", "100", {}},
                                                   {"Свічка", code, "шт", "1", "50", "50", {}}};
        QCOMPARE(documents::SaveDocument(documents::DocumentKind::Invoice, header, lines,
                                         std::nullopt, &error),
                 documents::SaveResult::Failed);
        break;
      }
    }
    QVERIFY2(error.contains(field), qPrintable(error));
    // "Name_param" is the prefix of the statements' bound parameters, and it must not leak into
    // what the user reads.
    QVERIFY2(!error.contains("Name_param"), qPrintable(error));
  }
};

ORVELA_TEST_MAIN(LongTextsTest)
#include "test_long_texts.moc"
