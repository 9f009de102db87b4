/*
 * Lays out the kit window at fixed positions around a KitChooser, which holds the car, plate and
 * VIN boxes and the parts list, and one TForm51 editor made once and reused for every add and
 * change. Each button and the list's double-click run through Guarded. Adding, changing and
 * removing share one path: VinAllowsWrite checks the VIN box, the chooser's Parts are copied and
 * edited, and Rewrite stores the whole list in place of the shown kit's rows, then has the chooser
 * show what is stored under that VIN.
 */
#include "directories/KitsWindow.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>

#include "app/Formats.h"
#include "directories/KitChooser.h"
#include "directories/KitPartEditor.h"
#include "widgets/BusyCursor.h"
#include "widgets/Controls.h"
#include "widgets/Dialogs.h"
#include "widgets/ErrorHandler.h"
#include "widgets/WindowPlacement.h"

using kits::KitPart;

namespace {

// The captions of the car's three boxes.
const QStringList kCarLabels{QStringLiteral("Автомобіль"), QStringLiteral("Держ.номер"),
                             QStringLiteral("VIN-код")};

}  // namespace

TForm50::TForm50(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TForm50"));
  setWindowTitle(QStringLiteral("Комплект автозапчастин"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(676, 470);

  auto* picture = new QLabel(this);
  picture->setObjectName(QStringLiteral("Image1"));
  picture->setPixmap(style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(64, 64));
  picture->setGeometry(10, 10, 70, 70);

  chooser_ = new KitChooser(this, false, QStringLiteral("Вкажить VIN-код!"));
  auto label = [this](const QString& text, int y) {
    auto* l = new QLabel(text, this);
    l->setGeometry(92, y, 90, 24);
  };
  // Labels at y 8, 38 and 68 line up with the three boxes placed below.
  for (int i = 0; i < 3; ++i) label(kCarLabels[i] + u':', 8 + 30 * i);
  chooser_->CarBox()->setGeometry(184, 8, 300, 24);
  chooser_->PlateBox()->setGeometry(184, 38, 300, 24);
  chooser_->VinBox()->setGeometry(184, 68, 300, 24);

  auto tool = [this](const char* name, const QString& text, QStyle::StandardPixmap pixmap) {
    return MakeToolButton(this, name, text, pixmap, Qt::ToolButtonTextBesideIcon);
  };
  searchButton_ =
      tool("SpeedButton6", QStringLiteral("Пошук по VIN-коду"), QStyle::SP_FileDialogContentsView);
  searchButton_->setGeometry(492, 66, 176, 28);
  addButton_ =
      tool("SpeedButton1", QStringLiteral("Додати запчастину"), QStyle::SP_FileDialogNewFolder);
  addButton_->setGeometry(10, 100, 200, 28);
  changeButton_ =
      tool("SpeedButton2", QStringLiteral("Змінити дані"), QStyle::SP_FileDialogDetailedView);
  changeButton_->setGeometry(216, 100, 200, 28);
  removeButton_ = tool("SpeedButton3", QStringLiteral("Прибрати запчастину"), QStyle::SP_TrashIcon);
  removeButton_->setGeometry(422, 100, 200, 28);

  QTreeWidget* list = chooser_->List();
  list->setGeometry(10, 134, 656, 326);
  list->setToolTip(QStringLiteral("Дв.клік - Змінити дані"));

  editor_ = new TForm51(this);

  connect(searchButton_, &QToolButton::clicked, this,
          [this] { Guarded(this, &TForm50::SearchClicked); });
  connect(addButton_, &QToolButton::clicked, this, [this] { Guarded(this, &TForm50::AddClicked); });
  connect(changeButton_, &QToolButton::clicked, this,
          [this] { Guarded(this, &TForm50::ChangeClicked); });
  connect(removeButton_, &QToolButton::clicked, this,
          [this] { Guarded(this, &TForm50::RemoveClicked); });
  // A double-click on a row does what the change button does.
  connect(list, &QTreeWidget::itemDoubleClicked, this,
          [this] { Guarded(this, &TForm50::ChangeClicked); });
}

void TForm50::Prepare() {
  const BusyCursor busy;
  chooser_->Reset();
}

void TForm50::OpenKits() {
  Prepare();
  CenterOver(this, parentWidget());
  exec();
}

bool TForm50::eventFilter(QObject* watched, QEvent* event) {
  // The chooser sees each filtered event first; true from it means the event is consumed here.
  if (chooser_ && chooser_->HandleKey(watched, event)) return true;
  return QDialog::eventFilter(watched, event);
}

void TForm50::SearchClicked() {
  const BusyCursor busy;
  chooser_->SearchByVin();
}

bool TForm50::RowSelected() {
  if (chooser_->SelectedRow() >= 0) return true;
  ShowMessage(QStringLiteral("Виберіть запчастину з переліку!"), QStringLiteral("Увага!"),
              MsgIcon::Error);
  return false;
}

bool TForm50::VinAllowsWrite() {
  QLineEdit* vinBox = chooser_->VinBox();
  const QString vin = vinBox->text();
  if (vin.trimmed().isEmpty()) {
    // A kit is known by its VIN code: without one it could not be found again.
    ShowMessage(QStringLiteral("Вкажіть VIN-код автомобіля: без нього комплект не зберегти!"),
                QStringLiteral("Увага!"), MsgIcon::Error);
    FocusField(vinBox);
    return false;
  }
  const kits::Kit& shown = chooser_->Shown();
  // Case is ignored: with "abc123" shown and "ABC123" typed the kit is the same and the database
  // is not asked; with no kit shown, any stored VIN is refused.
  const bool sameKit = shown.found && UpperText(vin) == UpperText(shown.car.vin);
  if (!sameKit && kits::VinStored(vin)) {
    // Writing here would mix two kits under one code.
    ShowMessage(QStringLiteral("Комплект з VIN-кодом %1 вже є. Знайдіть його кнопкою "
                               "\"Пошук по VIN-коду\".")
                    .arg(vin),
                QStringLiteral("Увага!"), MsgIcon::Warning);
    FocusField(vinBox);
    return false;
  }
  return true;
}

void TForm50::AddClicked() {
  if (!VinAllowsWrite()) return;
  const std::optional<KitPart> part = editor_->Open(EditMode::New);
  if (!part) return;
  // The new part is appended; Rewrite selects it afterwards by its value, not by this position.
  QList<KitPart> parts = chooser_->Parts();
  parts << *part;
  Rewrite(parts, &*part);
}

void TForm50::ChangeClicked() {
  if (!RowSelected() || !VinAllowsWrite()) return;
  const int row = chooser_->SelectedRow();
  QList<KitPart> parts = chooser_->Parts();
  // row indexes Parts() as it does the list, so the editor starts from the selected part's texts.
  const std::optional<KitPart> part = editor_->Open(EditMode::Change, parts.at(row));
  if (!part) return;
  parts[row] = *part;
  Rewrite(parts, &*part);
}

void TForm50::RemoveClicked() {
  if (!RowSelected() || !VinAllowsWrite()) return;
  const int row = chooser_->SelectedRow();
  QList<KitPart> parts = chooser_->Parts();
  const KitPart& p = parts.at(row);
  // The question shows the name lowered, then brand and code as stored.
  if (!AskQuestion(QStringLiteral("Прибрати ") + p.name.toLower() + u' ' + p.brand + u' ' + p.code +
                   u'?'))
    return;
  parts.removeAt(row);
  Rewrite(parts, nullptr);
}

void TForm50::Rewrite(const QList<KitPart>& parts, const KitPart* select) {
  const BusyCursor busy;
  // The car texts are read from the boxes at write time, so every row written, old parts included,
  // takes the car, plate and VIN the boxes now hold.
  const kits::KitCar car{chooser_->CarBox()->currentText(), chooser_->PlateBox()->currentText(),
                         chooser_->VinBox()->text()};
  QString error;
  // Shown().ids are the rows of the kit last loaded; only they are replaced, whatever the boxes
  // were changed to since.
  if (!kits::RewriteKit(chooser_->Shown().ids, car, parts, &error,
                        kCarLabels + TForm51::FieldLabels())) {
    ShowError(error, QStringLiteral("Помилка"));
    // Nothing of the change was stored: show the kit as the table holds it.
    chooser_->ReloadShown();
    return;
  }
  // Reloads by the VIN just written, so the list shows the kit as stored.
  chooser_->ShowStored(car.vin);
  if (select) {
    const QList<KitPart> shown = chooser_->Parts();
    // The part is found again by value: with two equal parts, the first of them is selected.
    chooser_->SelectRow(int(shown.indexOf(*select)));
  }
}
