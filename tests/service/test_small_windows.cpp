// The exchange-rate, calendar, about and splash windows through their controls.
#include <QCalendarWidget>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>

#include "app/Seams.h"
#include "app/Settings.h"
#include "service/AboutWindow.h"
#include "service/CalendarWindow.h"
#include "service/RateWindow.h"
#include "service/SplashWindow.h"
#include "tests/support/GuiSupport.h"
#include "tests/support/TestSupport.h"
#include "widgets/Dialogs.h"

namespace {

// Writes a bare HTML page under the given name, relative to the current directory; when the file
// cannot be opened it writes nothing and reports nothing.
void WritePage(const QString& name, const QString& body) {
  QFile f(name);
  if (f.open(QIODevice::WriteOnly)) f.write(("<html><body>" + body + "</body></html>").toUtf8());
}

}  // namespace

class SmallWindowsTest : public QObject {
  Q_OBJECT
 private slots:
  // The first page shows on opening; the choices switch pages; a missing page
  // says so in the browser and nothing else happens.
  void exchangeRatePages() {
    TestFolder folder;
    // Only pages 1 and 3 are written, so the second choice below meets a missing kurs2.html.
    WritePage("kurs.html", "USD 41,25 грн");
    WritePage("kurs3.html", "BYN 12,60 грн");
    TForm10 w;
    QCOMPARE(w.windowTitle(), QString("Курс валют"));
    QCOMPARE(w.size(), QSize(236, 230));
    w.show();
    auto* browser = Find<QTextBrowser>(w, "WebBrowser1");
    QVERIFY(browser->toPlainText().contains("USD 41,25 грн"));
    Find<QRadioButton>(w, "RadioButton3")->click();
    QVERIFY(browser->toPlainText().contains("BYN 12,60 грн"));
    Find<QRadioButton>(w, "RadioButton2")->click();
    // The missing page is reported inside the browser itself, naming the file, while no message
    // box is shown.
    QVERIFY2(browser->toPlainText().contains("kurs2.html"), qPrintable(browser->toPlainText()));
    QVERIFY(browser->toPlainText().contains("не знайдено"));
    QVERIFY(fake::TakeMessages().isEmpty());
    // The choices lie beyond the window's visible area.
    QVERIFY(!w.rect().contains(Find<QRadioButton>(w, "RadioButton1")->geometry()));
  }

  void exchangeRateCalculator() {
    TestFolder folder;
    fake::SetProgramsOnPath({"galculator"});
    TForm10 w;
    // ShowRates does not return until the window closes, so the actions are queued to run inside
    // its own loop: press the calculator button, then accept to end it.
    QTimer::singleShot(0, &w, [&w] {
      Find<QToolButton>(w, "SpeedButton1")->click();
      w.accept();
    });
    w.ShowRates();
    const auto started = fake::TakeStarted();
    // With galculator the only program on the faked path, exactly one start of it is expected.
    QCOMPARE(started.size(), 1);
    QCOMPARE(started[0].program, QString("galculator"));
  }

  void calendarOpensOnToday() {
    TestFolder folder;
    TForm34 w;
    QCOMPARE(w.windowTitle(), QString("Календарь"));
    auto* calendar = Find<QCalendarWidget>(w, "MonthCalendar1");
    // The clock is set after construction, so the date must be read on showing, not when the
    // window is made.
    fake::SetNow(QDateTime(QDate(2026, 3, 9), QTime(10, 0)));
    w.show();
    QCOMPARE(calendar->selectedDate(), QDate(2026, 3, 9));
    // A date picked by hand must not survive hiding: the next show jumps to the new today, and the
    // shown month follows.
    calendar->setSelectedDate(QDate(2026, 7, 1));
    w.hide();
    fake::SetNow(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    w.show();
    QCOMPARE(calendar->selectedDate(), QDate(2026, 12, 13));
    QCOMPARE(calendar->monthShown(), 12);
  }

  // The site line opens the home page: the HomePage setting, or the README
  // beside the program.
  void aboutBoxOpensTheHomePage() {
    TestFolder folder;
    TForm35 w;
    QCOMPARE(w.windowTitle(), QString("Про програму..."));
    QCOMPARE(w.size(), QSize(434, 170));
    QCOMPARE(Find<QLabel>(w, "Label1")->text(), QString("Програма \"Orvela\" "));
    auto* site = Find<QLabel>(w, "Label4");
    QCOMPARE(site->cursor().shape(), Qt::PointingHandCursor);
    w.show();
    QTest::mouseClick(site, Qt::LeftButton);
    // With no HomePage setting, the click opens README.md beside the program as a file URL.
    auto started = fake::TakeStarted();
    QCOMPARE(started.size(), 1);
    QCOMPARE(started[0].program, QString("url"));
    QCOMPARE(started[0].arguments[0], QUrl::fromLocalFile(folder.file("README.md")).toString());
    // The setting is written after the window exists, so it must be read on each click rather than
    // once.
    WriteSetting("HomePage", "https://shop.example/orvela");
    QTest::mouseClick(site, Qt::LeftButton);
    started = fake::TakeStarted();
    QCOMPARE(started[0].arguments[0], QString("https://shop.example/orvela"));
  }

  // Shown without waiting for it, the splash closes itself after a second.
  void splashClosesAfterASecond() {
    TFormSplash splash;
    // The call returns at once with the splash up; the wait below spins the event loop for up to
    // 3000 ms so its one-second timer can fire.
    splash.ShowForOneSecond(false);
    QVERIFY(splash.isVisible());
    QCOMPARE(splash.size(), QSize(582, 358));
    QTRY_VERIFY_WITH_TIMEOUT(!splash.isVisible(), 3000);
  }
};

ORVELA_TEST_MAIN(SmallWindowsTest)
#include "test_small_windows.moc"
