/*
 * Lists one client's cars and writes the chosen one, as a car description, into the caller's
 * current cell. Prepare loads ClientCars into a list holding only the make-to-note values plus a
 * hidden ID column. PickCar shows the dialog modally and clears caller_ afterwards. ChooseSelected
 * runs on a double-click or Enter, rebuilds a CarRow from the visible columns and passes
 * CarDescription to the caller.
 */
#include "directories/CarPickerWindow.h"

#include <QTreeWidget>
#include <QVBoxLayout>

#include "directories/CarColumns.h"
#include "directories/CarStore.h"
#include "lookup/LookupCaller.h"
#include "widgets/Controls.h"
#include "widgets/ErrorHandler.h"
#include "widgets/ReportList.h"
#include "widgets/WindowPlacement.h"

using namespace cars;

TForm55::TForm55(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TForm55"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(900, 300);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  // Column i holds field kMake + i, with the ID last at width 0; ChooseSelected's f - kMake index
  // depends on this order.
  list_ = MakeReportList(this, "ListView1", CarColumns("Папливо") << ReportColumn{"ID", 0});
  list_->setToolTip(QStringLiteral("Дв.клік-Вибір авто"));
  layout->addWidget(list_);
  connect(list_, &QTreeWidget::itemDoubleClicked, this,
          [this] { RunGuarded([this] { ChooseSelected(); }); });
  // The filter catches Enter on the list.
  list_->installEventFilter(this);
}

bool TForm55::eventFilter(QObject* watched, QEvent* event) {
  // Enter on the selected car picks it as a double-click does.
  if (watched == list_ && IsEnter(event)) {
    RunGuarded([this] { ChooseSelected(); });
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TForm55::Prepare(const QString& client, LookupCaller* caller) {
  caller_ = caller;
  chosen_ = false;
  setWindowTitle(QStringLiteral("Автомобілі клієнта ") + client);
  QList<QStringList> rows;
  for (const CarRow& car : ClientCars(client)) {
    // mid(kMake, kNote - kMake + 1) takes the thirteen values from the make to the note: mid(3,
    // 13).
    QStringList row = car.values.mid(kMake, kNote - kMake + 1);
    row.append(car.value(kId));
    rows.append(row);
  }
  FillReportList(list_, rows);
}

bool TForm55::PickCar(const QString& client, LookupCaller& caller) {
  Prepare(client, &caller);
  CenterOver(this, parentWidget());
  exec();
  // With caller_ cleared, a later ChooseSelected outside PickCar does nothing.
  caller_ = nullptr;
  return chosen_;
}

void TForm55::ChooseSelected() {
  QTreeWidgetItem* item = SelectedRow(list_);
  if (!item || !caller_) return;
  CarRow car;
  // values are sized to kCarFieldCount so that CarDescription can index by CarField. Client,
  // address, phone and ID stay empty because the description does not use them.
  car.values = QStringList(kCarFieldCount);
  for (int f = kMake; f <= kNote; ++f) car.values[f] = item->text(f - kMake);
  caller_->WriteCurrentCell(CarDescription(car));
  chosen_ = true;
  accept();
}
