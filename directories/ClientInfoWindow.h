// TForm12, "Інформація про клієнта": a read-only card of the client of the
// journal's selected order.
#pragma once

#include <QDialog>

#include "app/ClientLinks.h"

class QMenu;
class QTreeWidget;

class TForm12 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm12(JournalClients* journal, QWidget* parent = nullptr);

  // The journal's command: the card of the selected row's client, or a word
  // that a row must be chosen first.
  void OpenForJournal();
  // Fills the card for that client name (an exact match).
  void Fill(const QString& client);

  void CopyValue();

 private:
  JournalClients* journal_ = nullptr;
  QTreeWidget* list_ = nullptr;
  QMenu* popup_ = nullptr;
};
