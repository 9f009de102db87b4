/*
 * Runs the clients directory: a toolbar, a search box and a list of every client, with add,
 * change, remove, copying of the car or VIN and export. Each showing reloads the list in the order
 * set by SortClients and applies the access level, and each key released in the search box refills
 * the list with matching clients. Add and change go through the one TForm8 made in the constructor
 * and read its stored row afterwards; removal goes through the clients store. After the window
 * closes in OpenDirectory, the journal refills its client filter.
 */
#include "directories/ClientsWindow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/Connection.h"
#include "app/Seams.h"
#include "directories/ClientEditor.h"
#include "directories/ClientStore.h"
#include "directories/ClientsSheet.h"
#include "reports/SpreadsheetExport.h"
#include "widgets/BusyCursor.h"
#include "widgets/Controls.h"
#include "widgets/Dialogs.h"
#include "widgets/ErrorHandler.h"
#include "widgets/ReportList.h"
#include "widgets/ShownWrite.h"
#include "widgets/WindowPlacement.h"

using namespace clients;

namespace {

const QString kChooseClient = QStringLiteral("Виберіть клієнта з переліку!");

// Each ClientRow's fifteen texts become one list row with the ID last, matching BuildList's
// fifteen columns.
QList<QStringList> ListRows(const QList<ClientRow>& rows) {
  QList<QStringList> out;
  out.reserve(rows.size());
  for (const ClientRow& r : rows) out.append(r.values);
  return out;
}

void WarnNoClient() {
  ShowMessage(kChooseClient, QStringLiteral("Увага!"), MsgIcon::Error);
}

}  // namespace

TForm7::TForm7(JournalClients* journal, QWidget* parent) : QDialog(parent), journal_(journal) {
  setObjectName(QStringLiteral("TForm7"));
  setWindowTitle(QStringLiteral("Довідник клієнтів"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  BuildToolBar();
  BuildList();
  FixSizeFittingControls(this, QSize(900, 520));
  editor_ = new TForm8(this);
}

void TForm7::BuildToolBar() {
  auto* bar = new QHBoxLayout;
  // Each entry pairs an object name and caption with the member a click runs.
  const struct {
    const char* name;
    const char* hint;
    void (TForm7::*slot)();
  } buttons[] = {{"SpeedButton2", "Додати клієнта", &TForm7::AddClient},
                 {"SpeedButton5", "Копіювати авто", &TForm7::CopyCar},
                 {"SpeedButton6", "Копіювати VIN-код", &TForm7::CopyVin},
                 {"SpeedButton3", "Змінити дані", &TForm7::ChangeClient},
                 {"SpeedButton1", "Прибрати клієнта", &TForm7::RemoveClient},
                 {"SpeedButton7", "Експорт в Ms Excel", &TForm7::ExportList}};
  for (const auto& b : buttons) {
    auto* button = MakeToolButton(this, b.name, QString::fromUtf8(b.hint), QStyle::SP_CustomBase,
                                  Qt::ToolButtonTextOnly);
    const auto slot = b.slot;
    // The slot is copied into the lambda because the loop variable b goes out of scope after the
    // loop.
    connect(button, &QToolButton::clicked, this, [this, slot] { Guarded(this, slot); });
    bar->addWidget(button);
    // The change and remove buttons are picked out by their slot so that showEvent can disable
    // them.
    if (slot == &TForm7::ChangeClient) changeButton_ = button;
    if (slot == &TForm7::RemoveClient) removeButton_ = button;
  }
  bar->addSpacing(12);
  bar->addWidget(new QLabel(QStringLiteral("Клієнт:"), this));
  search_ = Named(new QLineEdit(this), "Edit1");
  search_->setMinimumWidth(200);
  // Key presses in the box pass through eventFilter below.
  search_->installEventFilter(this);
  bar->addWidget(search_);
  bar->addStretch();
  static_cast<QVBoxLayout*>(layout())->addLayout(bar);
}

void TForm7::BuildList() {
  // The columns follow ClientField order, so a column index is a field number and RowTexts gives
  // the editor its row; width 0 keeps the ID out of view.
  list_ = MakeReportList(this, "ListView1",
                         {{"Клієнт", 200},
                          {"Фірма", 100},
                          {"Посада", 100},
                          {"Адреса", 100},
                          {"Автомобіль", 100},
                          {"VIN-код", 100},
                          {"Моб.телефон", 100},
                          {"Роб.телефон", 100},
                          {"Дом.телефон", 100},
                          {"Диск.карта №", 100},
                          {"WhatsApp", 100},
                          {"E-Mail", 100},
                          {"Телеграм", 100},
                          {"Знижка в %", 100},
                          {"ID", 0}});
  list_->setToolTip(QStringLiteral("Дв.клік-Змінити дані"));
  static_cast<QVBoxLayout*>(layout())->addWidget(list_);
  // The double-click stays connected at the user level too; ChangeClient itself refuses there.
  connect(list_, &QTreeWidget::itemDoubleClicked, this,
          [this] { Guarded(this, &TForm7::ChangeClient); });
  // A click on a caption fits the columns to their content.
  list_->header()->setSectionsClickable(true);
  connect(list_->header(), &QHeaderView::sectionClicked, this, [this] {
    list_->setFocus();
    FitColumns(list_);
  });

  popup_ = Named(new QMenu(this), "PopupMenu1");
  popup_->addAction(QStringLiteral("Додати клієнта"), this,
                    [this] { Guarded(this, &TForm7::AddClient); });
  popupChange_ = popup_->addAction(QStringLiteral("Змінити дані"), this,
                                   [this] { Guarded(this, &TForm7::ChangeClient); });
  popupRemove_ = popup_->addAction(QStringLiteral("Прибрати клієнта"), this,
                                   [this] { Guarded(this, &TForm7::RemoveClient); });
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(list_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { popup_->popup(list_->viewport()->mapToGlobal(at)); });
}

void TForm7::OpenDirectory() {
  CenterOver(this, parentWidget());
  exec();
  // The filter is refilled after every close, whether or not anything changed.
  if (journal_) journal_->RefillClientFilter();
}

bool TForm7::Restricted() const {
  return AccessLevel == Access::User;
}

void TForm7::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Every showing, not only the first, reloads the list and applies the access level again.
  RunGuarded([this] {
    {
      const BusyCursor busy;
      Fill(ListRows(LoadClients(ListOrderSetting())));
    }
    // The prompt stays in the box until the first typed character, which eventFilter lets replace
    // it.
    search_->setText(kSearchPrompt);
    search_->setFocus();
    // The user level may neither change nor remove clients, by any route.
    const bool restricted = Restricted();
    changeButton_->setEnabled(!restricted);
    removeButton_->setEnabled(!restricted);
    popupChange_->setVisible(!restricted);
    popupRemove_->setVisible(!restricted);
  });
}

void TForm7::Fill(const QList<QStringList>& rows) {
  FillReportList(list_, rows);
}

QTreeWidgetItem* TForm7::Selected() const {
  return SelectedRow(list_);
}

bool TForm7::eventFilter(QObject* watched, QEvent* event) {
  if (watched == search_) {
    // Only keys that produce text clear the prompt; arrows and modifier keys leave it.
    if (event->type() == QEvent::KeyPress && search_->text() == kSearchPrompt &&
        !static_cast<QKeyEvent*>(event)->text().isEmpty())
      search_->clear();  // the typed character replaces the prompt
    else if (event->type() == QEvent::KeyRelease)
      Guarded(this, &TForm7::Search);
  }
  return QDialog::eventFilter(watched, event);
}

void TForm7::Search() {
  Fill(ListRows(SearchClients(SearchText(search_))));
}

void TForm7::AddClient() {
  // Closing the editor without storing leaves the list as it was.
  if (!editor_->Edit(EditMode::New)) return;
  // The list shows every client in the order they were stored, the new one
  // last and selected.
  const QString name = editor_->StoredRow().value(kClient);
  // The reload ignores the setting and the search text; the newest ID of the stored name is looked
  // for from the bottom, where ID order puts the new client.
  Fill(ListRows(LoadClients(ListOrder::Stored)));
  SelectRowWith(list_, kId, QString::number(NewestClientId(name)), SearchFrom::Bottom);
}

void TForm7::ChangeClient() {
  // The check covers the double-click and any other route that stays open for the user level.
  if (Restricted()) return;
  QTreeWidgetItem* item = Selected();
  if (!item) {
    WarnNoClient();
    return;
  }
  // RowTexts passes the whole row including the ID, which Prepare reads from kId.
  if (!editor_->Edit(EditMode::Change, RowTexts(item))) return;
  // Stored: the row shows what the table now holds.
  const QStringList& row = editor_->StoredRow();
  // StoredRow has fifteen texts with the ID last; the bound keeps the loop within the list's
  // columns.
  for (int c = 0; c < row.size() && c < list_->columnCount(); ++c) item->setText(c, row.at(c));
}

void TForm7::RemoveClient() {
  if (Restricted()) return;
  QTreeWidgetItem* item = Selected();
  if (!item) {
    WarnNoClient();
    return;
  }
  if (!AskQuestion(QStringLiteral("Прибрати клієнта ") + item->text(kClient) + u'?')) return;
  QString error;
  // The ID comes from the hidden column.
  if (!DeleteClient(item->text(kId).toLongLong(), &error)) {
    ShowError(error, QStringLiteral("Помилка"));
    return;
  }
  // Deleting the item takes it out of the tree, so the list is not reloaded.
  delete item;
}

void TForm7::CopyCar() {
  if (QTreeWidgetItem* item = Selected())
    SetClipboardText(item->text(kCar));
  else
    WarnNoClient();
}

void TForm7::CopyVin() {
  if (QTreeWidgetItem* item = Selected())
    SetClipboardText(item->text(kVin));
  else
    WarnNoClient();
}

void TForm7::ExportList() {
  // The list takes the sheet's order (by name) and keeps it on screen.
  QList<ClientRow> rows;
  // The rows are rebuilt from what the list shows, so a search narrows the sheet as well.
  for (int i = 0; i < list_->topLevelItemCount(); ++i)
    rows.append(ClientRow{RowTexts(list_->topLevelItem(i))});
  SortByName(rows);
  // The selected ID is read before Fill replaces the items, so the same client is made current
  // again afterwards.
  const QString selectedId = Selected() ? Selected()->text(kId) : QString();
  Fill(ListRows(rows));
  for (int i = 0; !selectedId.isEmpty() && i < list_->topLevelItemCount(); ++i)
    if (list_->topLevelItem(i)->text(kId) == selectedId)
      list_->setCurrentItem(list_->topLevelItem(i));
  // The sheet is built from the same sorted rows the list now shows.
  sheet::ShowSheet(ClientsSheet(rows), this);
}
