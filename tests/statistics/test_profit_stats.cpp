// The profit window against a real database, driven through its controls.
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "app/Formats.h"
#include "app/Seams.h"
#include "statistics/ProfitStats.h"
#include "statistics/ProfitWindow.h"
#include "tests/support/GuiSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/XlsxReader.h"
#include "widgets/Dialogs.h"

namespace {

// Fixes today as 10 March 2026, so opening the window lands on Березень 2026, whose lines give the
// two-currency list expected in several tests.
const QDate kToday(2026, 3, 10);

// One order row: its values fill the insert's placeholders in order, so purchase, sale and profit
// go to ZSUMMA, PSUMMA and SUMPRIB.
struct Line {
  QDate date;
  const char* currency;
  const char* paymentState;
  double purchase;
  double sale;
  double profit;
};

// Lines on both sides of every month boundary the tests look at, and this
// month's lines in two currencies, one of them sold at a loss.
const Line kLines[] = {
    {{2024, 1, 31}, "грн", "Оплачено", 1, 2, 1},
    {{2024, 2, 1}, "грн", "Борг", 10, 15, 5},
    {{2024, 2, 29}, "грн", "Оплачено", 100, 150, 50},
    {{2024, 3, 1}, "грн", "Оплачено", 1000, 1500, 500},
    {{2023, 2, 28}, "USD", "Оплачено", 20, 30, 10},
    {{2023, 3, 1}, "USD", "Оплачено", 7, 9, 2},
    {{2025, 4, 30}, "EUR", "Оплачено", 1234.5, 2000, 765.5},
    {{2025, 5, 1}, "EUR", "Оплачено", 3, 4, 1},
    {{2026, 3, 1}, "грн", "Оплачено", 100, 150, 50},
    {{2026, 3, 31}, "грн", "Борг", 200, 160, -40},  // sold at a loss
    {{2026, 3, 15}, "USD", "Оплачено", 10, 12.5, 2.5},
    {{2026, 3, 16}, "USD", "оплачено", 1, 2, 1},  // not exactly the paid state
    {{2022, 7, 1}, "", "Оплачено", 5, 6, 1},
    {{2022, 7, 2}, nullptr, "Оплачено", 5, 7, 2},  // no currency at all
    {{2022, 7, 3}, "грн", "Оплачено", 1, 1, 0},
};

void AddLines(DataModule& db) {
  // A null currency pointer is bound as an empty DbValue, so that row gets no currency at all,
  // unlike the row with an empty string.
  for (const Line& l : kLines)
    Execute(db,
            "insert into ZAKAZLIST (CLIENT, OSOSTJANIE, EDOPLATI, ZDATE, NUMZAKAZ, ZSUMMA, "
            "PSUMMA, SUMPRIB) values ('Іван Петренко', :S, :C, :D, 1, :Z, :P, :R)",
            {QString::fromUtf8(l.paymentState),
             l.currency ? DbValue(QString::fromUtf8(l.currency)) : DbValue(), l.date, l.purchase,
             l.sale, l.profit});
}

// "purchase|sale|profit|currency" per list line, with plain spaces for groups.
QStringList Lines(const QTreeWidget* list) {
  QStringList out;
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = list->topLevelItem(i);
    QStringList cells;
    // Group separators become plain spaces, so expected texts such as 1 234,50 read the same
    // whatever character kThousandSeparator is.
    for (int c = 0; c < 4; ++c) cells << item->text(c).replace(kThousandSeparator, u' ');
    out << cells.join(u'|');
  }
  return out;
}

}  // namespace

class ProfitStatsTest : public QObject {
  Q_OBJECT
  std::unique_ptr<TestFolder> folder_;
  std::unique_ptr<TestDatabase> database_;
  std::unique_ptr<TForm15> w_;

  // Each accessor looks its control up by object name on every call.
  QTreeWidget* List() { return Find<QTreeWidget>(*w_, "ListView1"); }
  QLineEdit* Year() { return Find<QLineEdit>(*w_, "Edit1"); }
  QComboBox* Month() { return Find<QComboBox>(*w_, "ComboBox1"); }
  QComboBox* Filter() { return Find<QComboBox>(*w_, "ComboBox2"); }
  void PressSpinner(const char* arrow) {
    QTest::mouseClick(Find<QToolButton>(*w_, arrow), Qt::LeftButton);
  }
  // Sets the filter and the year text quietly, then picks the month, which
  // refreshes.
  QStringList Show(const QString& year, int month, int filter = 0) {
    Filter()->setCurrentIndex(filter);
    Year()->setText(year);
    // The month index is zero-based, 1 being February and 2 March; the list is read right after
    // the pick, so the refresh it triggers has to be done by then.
    Pick(Month(), Month()->itemText(month));
    return Lines(List());
  }

 private slots:
  // One database, one window and one clock serve every test in turn, so a test may find the
  // filter, year and month as the previous one left them.
  void initTestCase() {
    folder_ = std::make_unique<TestFolder>();
    database_ = std::make_unique<TestDatabase>(folder_->path());
    AddLines(database_->db());
    // The clock is set before the window is made and shown, so its first load is of March 2026.
    fake::SetNow(QDateTime(kToday, QTime(10, 0)));
    w_ = std::make_unique<TForm15>();
    w_->show();
  }

  void cleanupTestCase() {
    w_.reset();
    database_.reset();
    folder_.reset();
  }

  // Drains messages left by earlier steps, so each test counts only its own.
  void init() { fake::TakeMessages(); }

  void opensOnTodaysMonthOfEveryOrder() {
    QCOMPARE(w_->windowTitle(), QString("Статистика по прибутку"));
    // Filter and year are changed first; hiding and showing must then reset both to today's year
    // and month and to all orders.
    Pick(Filter(), "Оплачені");
    Year()->setText("2024");
    w_->hide();
    w_->show();
    QCOMPARE(Year()->text(), QString("2026"));
    QCOMPARE(Month()->currentText(), QString("Березень"));
    QCOMPARE(Filter()->currentText(), QString("Всі замовлення"));
    // March 2026, all orders: USD 10+1, 12,5+2, 2,5+1; грн 100+200, 150+160, 50-40, the loss line
    // bringing the profit down to 10.
    QCOMPARE(Lines(List()), (QStringList{"11,00|14,50|3,50|USD", "300,00|310,00|10,00|грн"}));
    QVERIFY(fake::TakeMessages().isEmpty());
  }

  void monthsAndFilters_data() {
    QTest::addColumn<QString>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QStringList>("lines");
    // Leap February 2024 takes 1 and 29 February (10+100, 15+150, 5+50) and leaves out 31 January
    // and 1 March.
    QTest::newRow("leap February") << "2024" << 1 << 0 << QStringList{"110,00|165,00|55,00|грн"};
    QTest::newRow("common February") << "2023" << 1 << 0 << QStringList{"20,00|30,00|10,00|USD"};
    QTest::newRow("April ends on the 30th, grouped figures")
        << "2025" << 3 << 0 << QStringList{"1 234,50|2 000,00|765,50|EUR"};
    // July 2022: the empty-string and the null currency rows add up into one line with a blank
    // currency (5+5, 6+7, 1+2), listed before грн.
    QTest::newRow("lines without a currency make one line")
        << "2022" << 6 << 0 << QStringList{"10,00|13,00|3,00|", "1,00|1,00|0,00|грн"};
    QTest::newRow("month without lines") << "2026" << 5 << 0 << QStringList{};
    QTest::newRow("two currencies, a loss line")
        << "2026" << 2 << 0 << QStringList{"11,00|14,50|3,50|USD", "300,00|310,00|10,00|грн"};
    // Paid only keeps exactly Оплачено: the Борг rows and the lower-case оплачено row drop out.
    QTest::newRow("paid only, leap February")
        << "2024" << 1 << 1 << QStringList{"100,00|150,00|50,00|грн"};
    QTest::newRow("paid only, exactly the paid state")
        << "2026" << 2 << 1 << QStringList{"10,00|12,50|2,50|USD", "100,00|150,00|50,00|грн"};
    // 2150 lies beyond the spinner's upper bound of 2099, yet the query runs with it and finds
    // nothing.
    QTest::newRow("a year beyond the spinner is used as typed")
        << "2150" << 2 << 0 << QStringList{};
  }

  void monthsAndFilters() {
    QFETCH(QString, year);
    QFETCH(int, month);
    QFETCH(int, filter);
    QFETCH(QStringList, lines);
    QCOMPARE(Show(year, month, filter), lines);
    QVERIFY(fake::TakeMessages().isEmpty());
  }

  void lossLineKeepsItsSign() {
    // Both ends of the range are the same day, so that day itself is included; false is the
    // unfiltered choice, since the loss line is in Борг and still comes back.
    const auto lines = statistics::LoadProfit({2026, 3, 31}, {2026, 3, 31}, false);
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines[0].profit, -40.0);
    // The list sums that -40 into грн's profit: 50 - 40 = 10.
    QCOMPARE(Show("2026", 2).last(), QString("300,00|310,00|10,00|грн"));
  }

  // The chart's data: the twelve months of the year, sale and profit of the
  // list's current currency, losses with their sign.
  void yearChart() {
    const auto years = statistics::LoadYearProfit(2026, false);
    QCOMPARE(years.size(), 2);
    QCOMPARE(years[0].currency, QString("USD"));
    QCOMPARE(years[1].currency, QString("грн"));
    QList<double> sale(12, 0.0), profit(12, 0.0);
    sale[2] = 310;
    profit[2] = 10;
    QCOMPARE(years[1].sale, sale);
    QCOMPARE(years[1].profit, profit);
    // Paid only in 2024: 31 January gives 2, 29 February 150 with the Борг row of 1 February left
    // out, and 1 March 1500.
    const auto paid = statistics::LoadYearProfit(2024, true);
    QCOMPARE(paid.size(), 1);
    QCOMPARE(paid[0].sale[0], 2.0);
    QCOMPARE(paid[0].sale[1], 150.0);
    QCOMPARE(paid[0].sale[2], 1500.0);
  }

  void windowChartFollowsTheCurrentLine() {
    // Both lambdas fetch the chart anew on every call rather than holding one.
    const auto chart = [this] { return Find<QChartView>(*w_, "Chart1")->chart(); };
    // Bar set 0 holds the twelve monthly sales and set 1 the profits; with no bar series an empty
    // list comes back.
    const auto bars = [chart](int set) {
      auto* series = qobject_cast<QBarSeries*>(chart()->series().value(0));
      QList<double> values;
      if (!series) return values;
      QBarSet* s = series->barSets().value(set);
      for (int m = 0; m < s->count(); ++m) values << s->at(m);
      return values;
    };
    Show("2026", 2);
    // After a refresh the first line, USD, is current and the chart follows it: March sale 14,5,
    // profit 3,5.
    QCOMPARE(List()->currentItem()->text(3), QString("USD"));
    QCOMPARE(bars(0).size(), 12);
    QCOMPARE(bars(0)[2], 14.5);
    QCOMPARE(bars(1)[2], 3.5);
    QVERIFY(chart()->title().contains("USD"));
    // Only the current line changes here, with no refresh, and the chart switches to грн's 310 and
    // 10.
    List()->setCurrentItem(List()->topLevelItem(1));
    QCOMPARE(bars(0)[2], 310.0);
    QCOMPARE(bars(1)[2], 10.0);
    // The chart covers the whole year, not the chosen month: in 2025 April (index 3) has EUR 2000
    // and May (index 4) has 4.
    Show("2025", 3);
    QCOMPARE(bars(0)[3], 2000.0);
    QCOMPARE(bars(0)[4], 4.0);
    Show("2026", 5);  // a month without lines
    QVERIFY(chart()->series().isEmpty());
  }

  void exportsTheMonth() {
    if (!HaveXlsxReader()) QSKIP("no xlsx reader");
    // Points XDG_CACHE_HOME into the test folder for the export; the exported file's path is then
    // taken from the started program's first argument.
    qputenv("XDG_CACHE_HOME", folder_->path().toUtf8());
    Show("2026", 2);
    Find<QToolButton>(*w_, "ExportButton")->click();
    QVERIFY(fake::TakeMessages().isEmpty());
    const auto started = fake::TakeStarted();
    QCOMPARE(started.size(), 1);
    const QJsonObject cells = ReadXlsx(started[0].arguments.value(0))["cells"].toObject();
    QCOMPARE(cells["A1"].toObject()["v"].toString(),
             QString("Статистика по прибутку: Березень 2026, всі замовлення"));
    // Row 4 holds the USD line and row 5 the грн line, in the list's order: C4 is USD's profit 3,5
    // and B5 грн's sale 310.
    QCOMPARE(cells["C3"].toObject()["v"].toString(), QString("Прибуток"));
    QCOMPARE(cells["D5"].toObject()["v"].toString(), QString("грн"));
    QCOMPARE(cells["B5"].toObject()["v"].toDouble(), 310.0);
    QCOMPARE(cells["C4"].toObject()["v"].toDouble(), 3.5);
  }

  void yearBoxTakesDigitsAndCommaOnly() {
    Year()->clear();
    Year()->setFocus();
    // Letters, minus, dot and space are dropped as typed while digits and the comma stay, so
    // 2a0-2.4 ,5 becomes 2024,5.
    TypeText(Year(), "2a0-2.4 ,5");
    QCOMPARE(Year()->text(), QString("2024,5"));
    // Two backspaces remove the trailing ,5.
    QTest::keyClick(Year(), Qt::Key_Backspace);
    QTest::keyClick(Year(), Qt::Key_Backspace);
    QCOMPARE(Year()->text(), QString("2024"));
  }

  void yearThatIsNoWholeNumberStopsTheRefresh_data() {
    QTest::addColumn<QString>("year");
    QTest::newRow("comma") << "2024,5";
    QTest::newRow("empty") << "";
  }

  void yearThatIsNoWholeNumberStopsTheRefresh() {
    QFETCH(QString, year);
    // A first refresh of March 2026 fills the list, so an empty list afterwards shows that the bad
    // year cleared it.
    QVERIFY(!Show("2026", 2).isEmpty());
    const QStringList lines = Show(year, 1);
    QVERIFY(lines.isEmpty());
    const auto shown = fake::TakeMessages();
    QCOMPARE(shown.size(), 1);
    // The message quotes the text as typed, the empty text included, and the window stays open.
    QCOMPARE(shown[0].text, QString("'%1' не є правильним цілим числом").arg(year));
    QVERIFY(w_->isVisible());
    // The spinner does not step such a text; it reports it the same way.
    PressSpinner("UpDown1Up");
    QCOMPARE(Year()->text(), year);
    QCOMPARE(fake::TakeMessages().size(), 1);
  }

  void spinnerStepsWithinItsBounds_data() {
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("arrow");
    QTest::addColumn<QString>("stepped");
    // The spinner's bounds are 2010 and 2099; a step past either leaves the year as it is.
    QTest::newRow("up") << "2023"
                        << "UpDown1Up"
                        << "2024";
    QTest::newRow("down") << "2025"
                          << "UpDown1Down"
                          << "2024";
    QTest::newRow("upper bound") << "2099"
                                 << "UpDown1Up"
                                 << "2099";
    QTest::newRow("lower bound") << "2010"
                                 << "UpDown1Down"
                                 << "2010";
    // A typed year beyond the bound is brought back to 2099, not stepped down to 2149.
    QTest::newRow("typed beyond the bound") << "2150"
                                            << "UpDown1Down"
                                            << "2099";
  }

  void spinnerStepsWithinItsBounds() {
    QFETCH(QString, year);
    QFETCH(QString, arrow);
    QFETCH(QString, stepped);
    Year()->setText(year);
    PressSpinner(arrow.toLatin1().constData());
    QCOMPARE(Year()->text(), stepped);
  }

  // Walks the refresh triggers in turn, starting from February 2024; what each step shows depends
  // on the step before it.
  void refreshTriggers() {
    // Typing a year alone changes nothing.
    QCOMPARE(Show("2024", 1), QStringList{"110,00|165,00|55,00|грн"});
    Year()->setText("2023");
    QCOMPARE(Lines(List()), QStringList{"110,00|165,00|55,00|грн"});
    // The spinner refreshes with the year it wrote.
    PressSpinner("UpDown1Down");
    // Down from the typed 2023 gives 2022, whose February has no lines; up again gives February
    // 2023 with its one USD line.
    QCOMPARE(Year()->text(), QString("2022"));
    QCOMPARE(Lines(List()), QStringList{});
    PressSpinner("UpDown1Up");
    QCOMPARE(Lines(List()), QStringList{"20,00|30,00|10,00|USD"});
    // Choosing a month uses the typed year.
    Year()->setText("2024");
    Pick(Month(), "Лютий");
    QCOMPARE(Lines(List()), QStringList{"110,00|165,00|55,00|грн"});
    // So does choosing a filter.
    Year()->setText("2023");
    Pick(Filter(), "Оплачені");
    QCOMPARE(Lines(List()), QStringList{"20,00|30,00|10,00|USD"});
    // The filter goes back to all orders for the tests that follow.
    Pick(Filter(), "Всі замовлення");
    QVERIFY(fake::TakeMessages().isEmpty());
  }

  void controlsAsTheShopKnowsThem() {
    QCOMPARE(Month()->count(), 12);
    QCOMPARE(Month()->itemText(0), QString("Січень"));
    QCOMPARE(Month()->itemText(11), QString("Грудень"));
    QCOMPARE(Filter()->count(), 2);
    const QTreeWidget* list = List();
    const QStringList headers{"Зак.сума", "Прод.сума", "Прибуток", "Валюта"};
    const int widths[] = {110, 115, 108, 90};
    for (int c = 0; c < 4; ++c) {
      QCOMPARE(list->headerItem()->text(c), headers[c]);
      QCOMPARE(list->columnWidth(c), widths[c]);
    }
    QCOMPARE(Find<QWidget>(*w_, "UpDown1")->toolTip(), QString("Увеличить/уменьшить"));
    QCOMPARE(Find<QToolButton>(*w_, "SpeedButton1")->toolTip(), QString("Калькулятор"));
  }

  // OpenProfitStatistics shows the window modally and returns only when it closes; it reopens on
  // today's month, so the March 2026 lines are expected whatever earlier tests left.
  void opensModallyAndStartsTheCalculator() {
    w_->hide();
    fake::SetProgramsOnPath({"galculator"});
    QStringList shown;
    // The first load runs while the window shows, off this thread: act once
    // its lines are there, that is in the window's own loop.
    std::function<void()> act = [this, &shown, &act] {
      if (List()->topLevelItemCount() == 0) {
        QTimer::singleShot(1, w_.get(), act);
        return;
      }
      shown = Lines(List());
      Find<QToolButton>(*w_, "SpeedButton1")->click();
      w_->accept();
    };
    QTimer::singleShot(0, w_.get(), act);
    w_->OpenProfitStatistics();
    QCOMPARE(shown, (QStringList{"11,00|14,50|3,50|USD", "300,00|310,00|10,00|грн"}));
    const auto started = fake::TakeStarted();
    QCOMPARE(started.size(), 1);
    QCOMPARE(started[0].program, QString("galculator"));
  }
};

ORVELA_TEST_MAIN(ProfitStatsTest)
#include "test_profit_stats.moc"
