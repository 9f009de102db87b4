// Work off the window's thread: the windows go on meanwhile, the progress
// window follows the work and cancels it, a held window cancels with Esc, and
// what the work threw comes back to the caller.
#include <QApplication>
#include <QDialog>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <optional>

#include "app/Errors.h"
#include "tests/support/TestSupport.h"
#include "widgets/OffThreadWork.h"

namespace {

// The progress window on screen, if one is.
QProgressDialog* ShownProgress() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* dialog = qobject_cast<QProgressDialog*>(w); dialog && dialog->isVisible())
      return dialog;
  return nullptr;
}

// Work of a thousand steps of 10 ms that stops once its progress says so.
void Steps(const ArchiveProgress& progress) {
  for (int i = 0; i < 1000; ++i) {
    if (!progress(i, 1000)) throw CancelledError("Скасовано");
    QThread::msleep(10);
  }
}

}  // namespace

class OffThreadWorkTest : public QObject {
  Q_OBJECT
 private slots:
  // The work runs on its own thread while the window's events go on; the
  // progress window's "Скасувати" stops it.
  void progressWindowKeepsTheWindowGoing() {
    TestFolder folder;
    std::atomic<bool> ticked{false};
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ticked = true; });
    tick.start(10);
    OffThreadWork work(nullptr);
    work.ShowProgress("Робота...");
    const OffThreadWork::Result result = work.Run([&](const ArchiveProgress& progress) {
      // Done only once the window's own timer has fired meanwhile.
      for (int i = 0; i < 500 && !ticked; ++i) {
        progress(i, 500);
        QThread::msleep(10);
      }
    });
    QCOMPARE(result, OffThreadWork::Done);
    QVERIFY(ticked);
    QVERIFY(!ShownProgress());

    // The user presses "Скасувати".
    QString cancelling;
    QTimer::singleShot(100, [&cancelling] {
      QProgressDialog* dialog = ShownProgress();
      if (!dialog) return;
      dialog->findChild<QPushButton*>()->click();
      // The window stays, saying so, until the work has stopped.
      if (ShownProgress() == dialog) cancelling = dialog->labelText();
    });
    QCOMPARE(work.Run(Steps), OffThreadWork::Cancelled);
    QCOMPARE(cancelling, QString("Скасування..."));
    QVERIFY(!work.Running());
  }

  // Escape on the progress window cancels as well.
  void escapeCancels() {
    TestFolder folder;
    QTimer::singleShot(100, [] {
      if (QProgressDialog* dialog = ShownProgress()) QTest::keyClick(dialog, Qt::Key_Escape);
    });
    OffThreadWork work(nullptr);
    work.ShowProgress("Робота...");
    QCOMPARE(work.Run(Steps), OffThreadWork::Cancelled);
  }

  // The bar follows the work's share of its size; a work that tells no size
  // (a size below zero) gets a busy bar.
  void barFollowsTheWork() {
    TestFolder folder;
    std::atomic<int> stage{0};
    QList<QPair<int, int>> seen;  // (maximum, value) at each stage
    // Each stage lasts long enough for the window to have looked at the
    // work's progress a few times.
    int ticks = 0;
    QTimer look;
    look.setInterval(20);
    QObject::connect(&look, &QTimer::timeout, [&] {
      QProgressDialog* dialog = ShownProgress();
      if (!dialog || stage >= 3 || ++ticks < 8) return;
      ticks = 0;
      seen << qMakePair(dialog->maximum(), dialog->value());
      ++stage;
    });
    look.start();
    OffThreadWork work(nullptr);
    work.ShowProgress("Перевірка...");
    const auto result = work.Run([&](const ArchiveProgress& progress) {
      const qint64 steps[][2] = {{1, -1}, {250, 1000}, {1, -1}};
      for (const auto& step : steps) {
        const int at = stage;
        while (stage == at) {
          progress(step[0], step[1]);
          QThread::msleep(5);
        }
      }
    });
    QCOMPARE(result, OffThreadWork::Done);
    QCOMPARE(seen.size(), 3);
    QCOMPARE(seen[0].first, 0);  // busy
    QCOMPARE(seen[1], qMakePair(1000, 250));
    QCOMPARE(seen[2].first, 0);
  }

  // A progress window shown after a delay: a quick work shows none; a longer
  // one shows it over its window, which it keeps out of reach.
  void delayedProgressWindow() {
    TestFolder folder;
    QDialog window;
    window.show();
    OffThreadWork work(&window);
    work.ShowProgress("Відправка...", "Відправка", Qt::WindowModal, 300);
    bool shown = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] { shown = shown || ShownProgress(); });
    look.start(10);
    QCOMPARE(work.Run([] { QThread::msleep(100); }), OffThreadWork::Done);
    QVERIFY(!shown);

    // What the window shows once the delay has passed.
    struct Seen {
      QWidget* parent = nullptr;
      QString title;
      Qt::WindowModality modality = Qt::NonModal;
      int maximum = -1;
    };
    std::optional<Seen> seen;
    QTimer::singleShot(600, [&seen] {
      if (QProgressDialog* dialog = ShownProgress())
        seen = Seen{dialog->parentWidget(), dialog->windowTitle(), dialog->windowModality(),
                    dialog->maximum()};
    });
    std::atomic<bool> stopped{false};
    work.SetStop([&stopped] { stopped = true; });
    QTimer::singleShot(700, [] {
      if (QProgressDialog* dialog = ShownProgress()) dialog->findChild<QPushButton*>()->click();
    });
    const auto result = work.Run([&stopped] {
      while (!stopped) QThread::msleep(5);
    });
    // Stopped from outside, the work ran through: it is done, not cancelled.
    QCOMPARE(result, OffThreadWork::Done);
    QVERIFY(seen);
    QCOMPARE(seen->parent, &window);
    QCOMPARE(seen->title, QString("Відправка"));
    QCOMPARE(seen->modality, Qt::WindowModal);
    QCOMPARE(seen->maximum, 0);  // no size told: a busy bar
    QVERIFY(!ShownProgress());
  }

  // A held window: the notice comes once the work takes a while and goes with
  // it; Esc cancels through the stop, other keys wait for nothing.
  void heldWindowCancelsWithEscape() {
    TestFolder folder;
    QDialog window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QStringList notices;
    int keys = 0;
    struct KeyCounter : QObject {
      int* keys;
      bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) ++*keys;
        return false;
      }
    } counter;
    counter.keys = &keys;
    window.installEventFilter(&counter);

    OffThreadWork work(&window);
    work.SetNotice([&notices](bool on) { notices << (on ? "on" : "off"); }, 100);
    work.HoldInput();
    std::atomic<bool> stop{false};
    work.SetStop([&stop] { stop = true; });
    QTimer::singleShot(300, [&] {
      QTest::keyClick(&window, Qt::Key_A);
      QTest::keyClick(&window, Qt::Key_Escape);
    });
    const auto result = work.Run([&stop] {
      while (!stop) QThread::msleep(5);
      throw OrvelaError("stopped");
    });
    QCOMPARE(result, OffThreadWork::Cancelled);
    QCOMPARE(notices, (QStringList{"on", "off"}));
    QCOMPARE(keys, 0);
    // Afterwards the window has its keys again.
    QTest::keyClick(&window, Qt::Key_A);
    QCOMPARE(keys, 1);
  }

  // What the work threw, without a cancel, is thrown to the caller; a quick
  // work shows no notice.
  void errorsComeBackToTheCaller() {
    TestFolder folder;
    OffThreadWork work(nullptr);
    bool noticed = false;
    work.SetNotice([&noticed](bool) { noticed = true; });
    QVERIFY_THROWS_EXCEPTION(FileError, work.Run([] { throw FileError("Не вдалося"); }));
    QVERIFY(!work.Running());
    QVERIFY(!noticed);
  }
};

ORVELA_TEST_MAIN(OffThreadWorkTest)
#include "test_off_thread_work.moc"
