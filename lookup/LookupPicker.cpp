/*
 * Runs the "Довідник" picker, an always-on-top dialog with one sorted list above a search field.
 * SetCaller records which editor opened it and that editor's interface. Prepare asks
 * lookup::LookupListFor for the list that matches the caller's code and current grid column, fills
 * it whole and puts a prompt into the search field. Each key release in the field reloads the list
 * from the database with the typed prefix. A double-click writes the entry into the caller's
 * current cell, closes the dialog and hands the focus back to the grid.
 */
#include "lookup/LookupPicker.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/TextOrder.h"
#include "widgets/BusyCursor.h"
#include "widgets/Controls.h"
#include "widgets/ErrorHandler.h"
#include "widgets/ReportList.h"
#include "widgets/WindowPlacement.h"

namespace {

// Entries in the people's alphabetical order, whatever order the database
// returns them in.
class Entry : public QTreeWidgetItem {
 public:
  explicit Entry(const QString& text)
      : QTreeWidgetItem(QStringList{text}), key_(AlphabeticalKey(text)) {}
  // Compares by the alphabetical key first and by the raw text only when two keys are equal, so
  // entries with equal keys still get a fixed order. The cast holds because Fill adds only Entry
  // items.
  bool operator<(const QTreeWidgetItem& other) const override {
    const auto& o = static_cast<const Entry&>(other);
    const int c = QString::compare(key_, o.key_, Qt::CaseSensitive);
    return c != 0 ? c < 0 : QString::compare(text(0), o.text(0), Qt::CaseSensitive) < 0;
  }

 private:
  QString key_;
};

}  // namespace

TForm4::TForm4(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TForm4"));
  setWindowTitle(QStringLiteral("Довідник"));
  setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  resize(338, 450);

  list_ = Named(new QTreeWidget(this), "ListView1");
  list_->setColumnCount(1);
  list_->setHeaderHidden(true);
  GiveReportLook(list_);
  // The one column fills the list.
  list_->header()->setStretchLastSection(true);
  list_->setToolTip(QStringLiteral("Дв.клік-Вибір"));
  list_->setMinimumWidth(325);
  // With sorting on, the list orders entries by Entry::operator< whatever order the query returned
  // them in.
  list_->setSortingEnabled(true);
  list_->sortByColumn(0, Qt::AscendingOrder);

  search_ = new QLineEdit(this);
  search_->setObjectName(QStringLiteral("Edit1"));
  search_->setMinimumWidth(332);
  search_->installEventFilter(this);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(3, 3, 3, 3);
  layout->addWidget(list_);
  layout->addWidget(search_);

  connect(list_, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* item, int) { RunGuarded([this, item] { Choose(item); }); });
}

void TForm4::SetCaller(int callerCode, LookupCaller* caller) {
  callerCode_ = callerCode;
  caller_ = caller;
}

void TForm4::Prepare() {
  const BusyCursor busy;
  list_->clear();
  // Without a caller the column is -1, for which LookupListFor gives an empty list, and the list
  // stays empty.
  source_ = lookup::LookupListFor(callerCode_, caller_ ? caller_->CurrentColumn() : -1);
  Fill(QString(), true);
  // The prompt stays until the first key press that types a character; the cursor goes to its end.
  search_->setText(kSearchPrompt);
  search_->setFocus();
  search_->setCursorPosition(search_->text().size());
}

void TForm4::ShowPicker() {
  Prepare();
  CenterOver(this, parentWidget());
  exec();
}

void TForm4::Fill(const QString& search, bool opening) {
  // A failed read leaves the list as it was (the error is shown by the caller's guard).
  const QStringList entries = lookup::LoadLookupEntries(source_, search, opening);
  // Updates are off during the clear and refill, so the list repaints once.
  list_->setUpdatesEnabled(false);
  list_->clear();
  QList<QTreeWidgetItem*> items;
  items.reserve(entries.size());
  for (const QString& text : entries) items << new Entry(text);
  list_->addTopLevelItems(items);
  list_->setUpdatesEnabled(true);
}

void TForm4::Choose(QTreeWidgetItem* item) {
  if (!item || !caller_) return;
  caller_->WriteCurrentCell(item->text(0));
  // The cell is written before accept, and the grid gets the focus only after accept has closed
  // the dialog.
  accept();
  caller_->FocusGrid();
}

bool TForm4::eventFilter(QObject* watched, QEvent* event) {
  if (watched == search_) {
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      // Only keys that produce text clear the prompt, so arrows or Shift leave it in place.
      if (!key->text().isEmpty() && search_->text() == kSearchPrompt) search_->clear();
    } else if (event->type() == QEvent::KeyRelease) {
      // The refill runs on release, after the line edit has applied the key, so SearchText reads
      // the new text; a failed read is left to RunGuarded. The event is not consumed.
      RunGuarded([this] { Fill(SearchText(search_), false); });
    }
  }
  return QDialog::eventFilter(watched, event);
}
