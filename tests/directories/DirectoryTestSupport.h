// What the clients' tests share: the journal's side faked, typing into one
// control, and running a step inside a modal window once it is open.
#pragma once

#include <QDialog>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/ClientLinks.h"

class FakeJournal : public JournalClients {
 public:
  std::optional<QString> selected;
  int clientRefills = 0;
  int carRefills = 0;
  std::optional<QString> SelectedClient() const override { return selected; }
  void RefillClientFilter() override { ++clientRefills; }
  void RefillCarFilter() override { ++carRefills; }
};

// Types every character into `w` (Cyrillic included), press and release.
inline void TypeInto(QWidget* w, const QString& text) {
  for (QChar c : text) {
    if (c.unicode() < 0x80)
      QTest::keyClick(w, char(c.unicode()));
    else
      QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
}

// Runs `work` inside `dialog` once its modal loop has started; a dialog that
// is still open afterwards is closed, so that a failed step cannot hang.
// Hands back the timer, which a test deletes when the dialog may never open.
inline QTimer* WhenOpens(QDialog& dialog, std::function<void()> work) {
  auto* timer = new QTimer(&dialog);
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, &dialog, [timer, &dialog, work] {
    if (!dialog.isVisible()) return;
    timer->stop();
    timer->deleteLater();
    work();
    if (dialog.isVisible()) dialog.done(0);
  });
  timer->start();
  return timer;
}
