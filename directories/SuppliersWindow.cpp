/*
 * Shows the suppliers directory as a report list with one row per supplier: its ten values, a
 * hidden ID column, and the date and offer count of its price list. Prepare loads all suppliers,
 * puts the search prompt in the search box, and enables changing and deleting only above the user
 * access level. Each key release in the search box reloads the list filtered by name. Adding
 * reloads the whole list; changing rewrites the edited row from what the editor stored and moves
 * it to its alphabetical place; deleting removes the record and then its row.
 */
#include "directories/SuppliersWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/Connection.h"
#include "directories/SupplierEditor.h"
#include "directories/SuppliersSheet.h"
#include "widgets/BusyCursor.h"
#include "widgets/Controls.h"
#include "widgets/Dialogs.h"
#include "widgets/ErrorHandler.h"
#include "widgets/ReportList.h"
#include "widgets/WindowPlacement.h"

namespace {

const QString kChooseSupplier = QStringLiteral("Оберіть постачальника з переліку!");
// Index of the hidden ID column, right after the ten values. RowSupplier reads columns 0 to 10,
// and FromValues takes the eleventh as the ID.
constexpr int kIdColumn = 10;

}  // namespace

// One editor is created with the window and reused for every add and change.
TForm13::TForm13(QWidget* parent) : QDialog(parent), editor_(new TForm14(this)) {
  setObjectName(QStringLiteral("TForm13"));
  setWindowTitle(QStringLiteral("Довідник постачальників"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);

  add_ = MakeToolButton(this, "SpeedButton1", QStringLiteral("Додати постачальника"),
                        QStyle::SP_FileIcon);
  export_ = MakeToolButton(this, "SpeedButton4", QStringLiteral("Експорт в MS Exce"),
                           QStyle::SP_FileDialogContentsView);
  change_ = MakeToolButton(this, "SpeedButton2", QStringLiteral("Змінити дані"),
                           QStyle::SP_FileDialogDetailedView);
  delete_ = MakeToolButton(this, "SpeedButton3", QStringLiteral("Видалити постачальника"),
                           QStyle::SP_TrashIcon);
  search_ = Named(new QLineEdit(this), "Edit1");
  search_->setFixedWidth(250);
  search_->installEventFilter(this);

  list_ = MakeReportList(this, "ListView1",
                         {{"Постачальник", 220},
                          {"Адреса", 220},
                          {"Моб.телефон", 130},
                          {"Роб.телефон", 130},
                          {"Факс", 130},
                          {"Сайт", 130},
                          {"ICQ, Skype", 130},
                          {"E-Mail", 130},
                          {"Знижка в %", 90},
                          {"Реквізити:", 220},
                          {"ID", 0},
                          // Beside the supplier's data, its price list (the
                          // price lists window keeps them).
                          {"Прайс-лист від", 110},
                          {"Позицій", 90}});
  list_->setToolTip(QStringLiteral("Дв.клік-Змінити дані"));
  // Every heading except the first one and the hidden ID is centred.
  for (int c = 1; c < list_->columnCount(); ++c)
    if (c != kIdColumn) list_->headerItem()->setTextAlignment(c, Qt::AlignCenter);

  auto* bar = new QHBoxLayout;
  bar->setSpacing(2);
  for (QToolButton* b : {add_, export_, change_, delete_}) bar->addWidget(b);
  bar->addSpacing(12);
  bar->addWidget(new QLabel(QStringLiteral("Постачальник:"), this));
  bar->addWidget(search_);
  bar->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addLayout(bar);
  layout->addWidget(list_);
  FixSizeFittingControls(this, QSize(1000, 520));

  auto on = [this](QToolButton* b, auto action) {
    connect(b, &QToolButton::clicked, this,
            [this, action] { RunGuarded([this, action] { action(this); }); });
  };
  on(add_, [](TForm13* w) { w->AddClicked(); });
  on(export_, [](TForm13* w) { w->ExportClicked(); });
  on(change_, [](TForm13* w) { w->ChangeClicked(false); });
  on(delete_, [](TForm13* w) { w->DeleteClicked(); });
  connect(list_, &QTreeWidget::itemDoubleClicked, this,
          [this] { RunGuarded([this] { ChangeClicked(true); }); });
}

TForm13::~TForm13() = default;

void TForm13::Prepare() {
  {
    const BusyCursor busy;
    // The busy cursor lasts only through the load, not through the prompt and focus that follow.
    Fill(references::LoadSuppliers());
  }
  search_->setText(kSearchPrompt);
  search_->setFocus();
  // The caret goes to the end of the prompt; the first key that types text clears the prompt in
  // eventFilter.
  search_->setCursorPosition(search_->text().size());
  const bool mayChange = MayChange();
  change_->setEnabled(mayChange);
  delete_->setEnabled(mayChange);
}

void TForm13::OpenDirectory() {
  Prepare();
  CenterOver(this, parentWidget());
  exec();
}

bool TForm13::MayChange() const {
  return AccessLevel != Access::User;
}

void TForm13::Fill(const QList<references::Supplier>& suppliers) {
  const QHash<QString, references::SupplierPriceList> lists = references::LoadSupplierPriceLists();
  QList<QStringList> rows;
  rows.reserve(suppliers.size());
  for (const references::Supplier& s : suppliers) {
    // A supplier without a price list gets an empty SupplierPriceList, so its last two columns
    // stay blank.
    const references::SupplierPriceList list = lists.value(s.id);
    // Row order: the ten values, the ID at kIdColumn, then the date and the offer count, as the
    // headings are laid out.
    rows << (s.Values() << s.id << list.date << list.rows);
  }
  FillReportList(list_, rows, 1);
}

void TForm13::Search() {
  Fill(references::LoadSuppliers(SearchText(search_)));
}

references::Supplier TForm13::RowSupplier(const QTreeWidgetItem* item) const {
  QStringList values;
  for (int c = 0; c <= kIdColumn; ++c) values << item->text(c);
  return references::Supplier::FromValues(values);
}

QList<references::Supplier> TForm13::ListedSuppliers() const {
  QList<references::Supplier> suppliers;
  for (int i = 0; i < list_->topLevelItemCount(); ++i)
    suppliers << RowSupplier(list_->topLevelItem(i));
  return suppliers;
}

void TForm13::AddClicked() {
  // The whole list is reloaded without the search filter, since a new supplier's Stored() has no
  // ID.
  if (editor_->Edit(EditMode::New)) Fill(references::LoadSuppliers());
}

void TForm13::ChangeClicked(bool byDoubleClick) {
  // Not by the button, nor by a double-click: the user level cannot change.
  if (!MayChange()) return;
  QTreeWidgetItem* item = SelectedRow(list_);
  if (!item) {
    // The same text is shown as a warning after a double-click and as an error after the button.
    if (byDoubleClick)
      ShowWarning(kChooseSupplier);
    else
      ShowError(kChooseSupplier, QStringLiteral("Помилка"));
    return;
  }
  if (!editor_->Edit(EditMode::Change, RowSupplier(item))) return;
  // Stored: now the row shows it.
  const QStringList values = editor_->Stored().Values();
  // Only the ten value columns are rewritten; the ID and price-list columns keep their text.
  for (int c = 0; c < values.size(); ++c) item->setText(c, values[c]);
  // A changed name may move the row, so it is put back in order and scrolled into view.
  KeepInAlphabeticalPlace(list_, item);
  list_->scrollToItem(item);
}

void TForm13::DeleteClicked() {
  if (!MayChange()) return;
  QTreeWidgetItem* item = SelectedRow(list_);
  if (!item) {
    ShowError(kChooseSupplier, QStringLiteral("Помилка"));
    return;
  }
  if (!AskQuestion(QStringLiteral("Видалити постачальника ") + item->text(0) + u'?')) return;
  QString error;
  // The ID comes from the hidden column; when the delete fails, the row stays.
  if (!references::DeleteRecord(QStringLiteral("POSTAVKA"), item->text(kIdColumn), &error)) {
    ShowError(error, QStringLiteral("Помилка"));
    return;
  }
  delete item;
}

void TForm13::ExportClicked() {
  // The list is already in alphabetical order, as the sheet lists them.
  references::ExportSuppliers(ListedSuppliers(), this);
}

bool TForm13::eventFilter(QObject* watched, QEvent* event) {
  if (watched == search_) {
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      // Only a key that produces text clears the prompt, so arrows or Shift leave it in place.
      if (!key->text().isEmpty() && search_->text() == kSearchPrompt) search_->clear();
    } else if (event->type() == QEvent::KeyRelease) {
      // Each key release queries the table again with the box's search text.
      RunGuarded([this] { Search(); });
    }
  }
  // The event is passed on, so the edit still receives the key.
  return QDialog::eventFilter(watched, event);
}
