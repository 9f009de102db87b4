#include "lookup/LookupPicker.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/Errors.h"
#include "app/Seams.h"
#include "app/TextOrder.h"
#include "app/WindowPlacement.h"

namespace {

const QString kSearchPrompt = QStringLiteral("Пошук...");

// Entries in the people's alphabetical order, whatever order the database
// returns them in.
class Entry : public QTreeWidgetItem {
 public:
  explicit Entry(const QString& text)
      : QTreeWidgetItem(QStringList{text}), key_(AlphabeticalKey(text)) {}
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
  setObjectName(QStringLiteral("Form4"));
  setWindowTitle(QStringLiteral("Довідник"));
  setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  resize(338, 450);

  ListView1 = new QTreeWidget(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  ListView1->setColumnCount(1);
  ListView1->setHeaderHidden(true);
  ListView1->setRootIsDecorated(false);
  ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListView1->setToolTip(QStringLiteral("Дв.клік-Вибір"));
  ListView1->setMinimumWidth(325);
  ListView1->setStyleSheet(
      QStringLiteral("QTreeWidget::item { border-bottom: 1px solid palette(midlight); }"));
  ListView1->setSortingEnabled(true);
  ListView1->sortByColumn(0, Qt::AscendingOrder);

  Edit1 = new QLineEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setMinimumWidth(332);
  Edit1->installEventFilter(this);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(3, 3, 3, 3);
  layout->addWidget(ListView1);
  layout->addWidget(Edit1);

  connect(ListView1, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* item, int) { Choose(item); });
}

void TForm4::SetCaller(int callerCode, LookupCaller* caller) {
  callerCode_ = callerCode;
  caller_ = caller;
}

void TForm4::Prepare() {
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  ListView1->clear();
  list_ = LookupListFor(callerCode_, caller_ ? caller_->CurrentColumn() : -1);
  Fill(QString(), true);
  Edit1->setText(kSearchPrompt);
  Edit1->setFocus();
  Edit1->setCursorPosition(Edit1->text().size());
  QGuiApplication::restoreOverrideCursor();
}

void TForm4::ShowPicker() {
  Prepare();
  CenterOver(this, parentWidget());
  exec();
}

void TForm4::Fill(const QString& search, bool opening) {
  QStringList entries;
  try {
    entries = LoadLookupEntries(list_, search, opening);
  } catch (const OrvelaError& e) {
    ShowError(e.text(), QStringLiteral("Orvela"));
    return;
  }
  ListView1->setUpdatesEnabled(false);
  ListView1->clear();
  QList<QTreeWidgetItem*> items;
  items.reserve(entries.size());
  for (const QString& text : entries) items << new Entry(text);
  ListView1->addTopLevelItems(items);
  ListView1->setUpdatesEnabled(true);
}

void TForm4::Choose(QTreeWidgetItem* item) {
  if (!item || !caller_) return;
  caller_->WriteCurrentCell(item->text(0));
  accept();
  caller_->FocusGrid();
}

bool TForm4::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Edit1) {
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (!key->text().isEmpty() && Edit1->text() == kSearchPrompt) Edit1->clear();
    } else if (event->type() == QEvent::KeyRelease) {
      Fill(Edit1->text(), false);
    }
  }
  return QDialog::eventFilter(watched, event);
}
