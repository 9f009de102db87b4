/*
 * The cars directory dialog: a toolbar, a search box, and a list of every car's sixteen values
 * plus a hidden ID. Each showing fills the list with LoadCars; Search refills it with SearchCars
 * and ShowAll with every car again. Adding and changing go through one TForm54 kept for the
 * dialog's life, and the list is refilled only when that editor saves; a changed car is then
 * reselected by its ID. Removing deletes the car in the database and drops just its item. When
 * OpenDirectory's modal run ends, the journal, if any, refills its car filter.
 */
#include "directories/CarsWindow.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/Connection.h"
#include "app/Seams.h"
#include "directories/CarColumns.h"
#include "directories/CarEditor.h"
#include "directories/CarStore.h"
#include "directories/CarsSheet.h"
#include "reports/SpreadsheetExport.h"
#include "widgets/BusyCursor.h"
#include "widgets/Controls.h"
#include "widgets/Dialogs.h"
#include "widgets/ErrorHandler.h"
#include "widgets/ReportList.h"
#include "widgets/ShownWrite.h"
#include "widgets/WindowPlacement.h"

using namespace cars;

namespace {

// A row's values go in as they are, so list column c holds CarField c.
QList<QStringList> ListRows(const QList<CarRow>& rows) {
  QList<QStringList> out;
  out.reserve(rows.size());
  for (const CarRow& r : rows) out.append(r.values);
  return out;
}

void WarnNoCar(const QString& text = QStringLiteral("Виберіть автомобіль з переліку!")) {
  ShowMessage(text, QStringLiteral("Увага!"), MsgIcon::Error);
}

}  // namespace

TForm53::TForm53(JournalClients* journal, QWidget* parent) : QDialog(parent), journal_(journal) {
  setObjectName(QStringLiteral("TForm53"));
  setWindowTitle(QStringLiteral("Автомобілі клієнтів"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);

  auto* bar = new QHBoxLayout;
  // Each toolbar button is named here and wired to its member slot through Guarded; the slot
  // pointer is copied into the lambda.
  const struct {
    const char* name;
    const char* hint;
    void (TForm53::*slot)();
  } buttons[] = {{"SpeedButton5", "Додати автомобіль", &TForm53::AddCar},
                 {"SpeedButton3", "Змінити дані", &TForm53::ChangeCar},
                 {"SpeedButton1", "Прибрати авто", &TForm53::RemoveCar},
                 {"SpeedButton7", "Експорт в Ms Excel", &TForm53::ExportList},
                 {"SpeedButton6", "Копіювати VIN-код", &TForm53::CopyVin},
                 {"SpeedButton2", "Показати всі авто", &TForm53::ShowAll}};
  for (const auto& b : buttons) {
    auto* button = MakeToolButton(this, b.name, QString::fromUtf8(b.hint), QStyle::SP_CustomBase,
                                  Qt::ToolButtonTextOnly);
    const auto slot = b.slot;
    connect(button, &QToolButton::clicked, this, [this, slot] { Guarded(this, slot); });
    bar->addWidget(button);
  }
  bar->addSpacing(12);
  bar->addWidget(new QLabel(QStringLiteral("Пошук:"), this));
  search_ = Named(new QLineEdit(this), "Edit1");
  search_->setMinimumWidth(180);
  // The filter turns Enter in the search box into a search.
  search_->installEventFilter(this);
  bar->addWidget(search_);
  auto* find = Named(new QToolButton(this), "SpeedButton4");
  find->setText(QStringLiteral("Пошук"));
  find->setToolTip(QStringLiteral("Пошук"));
  find->setAutoRaise(true);
  connect(find, &QToolButton::clicked, this, [this] { Guarded(this, &TForm53::Search); });
  bar->addWidget(find);
  bar->addStretch();
  layout->addLayout(bar);

  // The columns run client, address, phone, the car columns and a zero-width ID, matching
  // CarField, so item->text(kId), kVin, kMake and kClient read the right columns.
  list_ = MakeReportList(this, "ListView1",
                         QList<ReportColumn>{{"Клієнт", 220}, {"Адреса", 250}, {"Телефон", 150}}
                             << CarColumns("Паливо") << ReportColumn{"ID", 0});
  list_->setToolTip(QStringLiteral("Дв.клік-Змінити дані"));
  layout->addWidget(list_);
  FixSizeFittingControls(this, QSize(1000, 560));
  connect(list_, &QTreeWidget::itemDoubleClicked, this,
          [this] { Guarded(this, &TForm53::ChangeCar); });

  // The popup's entries carry the captions of the clients directory; they run
  // the car commands.
  popup_ = Named(new QMenu(this), "PopupMenu1");
  // Add, change and remove run the same slots as the toolbar's buttons.
  popup_->addAction(QStringLiteral("Додати клієнта"), this,
                    [this] { Guarded(this, &TForm53::AddCar); });
  popup_->addAction(QStringLiteral("Змінити дані"), this,
                    [this] { Guarded(this, &TForm53::ChangeCar); });
  popup_->addAction(QStringLiteral("Прибрати клієнта"), this,
                    [this] { Guarded(this, &TForm53::RemoveCar); });
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(list_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { popup_->popup(list_->viewport()->mapToGlobal(at)); });

  // One editor is created for the dialog's life and reused for every add and change.
  editor_ = new TForm54(this);
}

void TForm53::OpenDirectory() {
  CenterOver(this, parentWidget());
  exec();
  // Runs after exec returns, so the journal's filter reflects any cars added, changed or removed
  // here.
  if (journal_) journal_->RefillCarFilter();
}

// The list is reloaded on every showing, so reopening the directory shows current data and forgets
// the last search.
void TForm53::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  RunGuarded([this] {
    FillAll();
    search_->setFocus();
  });
}

void TForm53::FillAll() {
  const BusyCursor busy;
  FillReportList(list_, ListRows(LoadCars()));
}

QTreeWidgetItem* TForm53::Selected() const {
  return SelectedRow(list_);
}

bool TForm53::eventFilter(QObject* watched, QEvent* event) {
  if (watched == search_ && IsEnter(event)) {
    Guarded(this, &TForm53::Search);
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TForm53::Search() {
  const BusyCursor busy;
  FillReportList(list_, ListRows(SearchCars(search_->text())));
}

void TForm53::ShowAll() {
  FillAll();
  search_->setFocus();
}

void TForm53::AddCar() {
  // The list is refilled only when the editor stored the car.
  if (editor_->Edit(EditMode::New)) FillAll();
}

void TForm53::ChangeCar() {
  QTreeWidgetItem* item = Selected();
  if (!item) {
    WarnNoCar();
    return;
  }
  // The ID is taken before editing because FillAll rebuilds the list. The car is then found again
  // by that ID.
  const QString id = item->text(kId);
  if (!editor_->Edit(EditMode::Change, RowTexts(item))) return;
  FillAll();
  SelectRowWith(list_, kId, id);
}

void TForm53::RemoveCar() {
  QTreeWidgetItem* item = Selected();
  if (!item) {
    WarnNoCar();
    return;
  }
  // The question names the car's make and client.
  if (!AskQuestion(QStringLiteral("Прибрати автомобіль ") + item->text(kMake) +
                   QStringLiteral(" клієнта ") + item->text(kClient) + u'?'))
    return;
  QString error;
  if (!DeleteCar(item->text(kId).toLongLong(), &error)) {
    ShowError(error, QStringLiteral("Помилка"));
    return;
  }
  // Deleting the item takes it out of the tree, so the list keeps its current search instead of
  // reloading.
  delete item;
}

void TForm53::CopyVin() {
  if (QTreeWidgetItem* item = Selected())
    SetClipboardText(item->text(kVin));
  else
    WarnNoCar(QStringLiteral("Виберіте автомобіль з переліку!"));
}

// Exports what the list shows now, search results included, in list order. RowTexts gives each
// row's columns in CarField order.
void TForm53::ExportList() {
  QList<CarRow> rows;
  for (int i = 0; i < list_->topLevelItemCount(); ++i)
    rows.append(CarRow{RowTexts(list_->topLevelItem(i))});
  sheet::ShowSheet(CarsSheet(rows), this);
}
