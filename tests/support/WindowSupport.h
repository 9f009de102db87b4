// Acting inside a modal window while its caller waits in exec(), and the
// journal's side of the client windows, faked.
#pragma once

#include <QDialog>
#include <QTimer>
#include <functional>
#include <optional>

#include "app/ClientLinks.h"

// Runs `work` inside `dialog` once its modal loop has started; a dialog that
// is still open afterwards is closed, so that a failed step cannot hang the
// test. `ran` (when given) tells whether the work ran. Hands back the
// watching timer, which a test deletes when the dialog may never open.
inline QTimer* WhenOpens(QDialog& dialog, std::function<void()> work, bool* ran = nullptr) {
  if (ran) *ran = false;
  auto* timer = new QTimer(&dialog);
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, &dialog, [timer, &dialog, work, ran] {
    if (!dialog.isVisible()) return;
    timer->stop();
    timer->deleteLater();
    if (ran) *ran = true;
    work();
    if (dialog.isVisible()) dialog.done(0);
  });
  timer->start();
  return timer;
}

// The journal as the client windows see it: which client it has selected,
// and how often they asked it to refill its filters.
class FakeJournal : public JournalClients {
 public:
  std::optional<QString> selected;
  int clientRefills = 0;
  int carRefills = 0;
  std::optional<QString> SelectedClient() const override { return selected; }
  void RefillClientFilter() override { ++clientRefills; }
  void RefillCarFilter() override { ++carRefills; }
};
