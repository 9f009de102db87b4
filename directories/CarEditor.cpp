/*
 * The car editor dialog builds one widget per car field from kFields, indexed by the
 * cars::CarField values, lays them out in a fixed-size grid, and reads and writes them by field
 * number through FieldText and SetFieldText. Edit calls Prepare to reset every field and, in
 * change mode, copy the given row in. It then runs the dialog modally and returns whether
 * SaveClicked stored the car. SaveClicked checks the client, make and year, then hands all sixteen
 * texts and their labels to SaveCar under a busy cursor. It accepts the dialog only when that
 * succeeds. id_ is "-1" for a new car and the row's ID otherwise.
 */
#include "directories/CarEditor.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/ClientNames.h"
#include "app/Seams.h"
#include "directories/CarStore.h"
#include "widgets/BusyCursor.h"
#include "widgets/Controls.h"
#include "widgets/Dialogs.h"
#include "widgets/ErrorHandler.h"
#include "widgets/WindowPlacement.h"

using namespace cars;

namespace {

// One editable field: its caption, its object name, and whether it is a combo box rather than a
// line edit.
struct FieldSpec {
  const char* label;
  const char* name;
  bool dropDown;
};
// Indexed by CarField from kClient to kNote, so the order must match the enum. BuildWindow and
// SaveClicked walk it by index, and each caption's trailing colon is dropped to make the label
// passed to SaveCar.
const FieldSpec kFields[kNote + 1] = {{"Клієнт:", "ComboBox1", true},
                                      {"Адреса:", "Edit1", false},
                                      {"Телефон:", "Edit2", false},
                                      {"Марка автомобіля:", "ComboBox2", true},
                                      {"Модель автомобіля:", "Edit3", false},
                                      {"VIN-код:", "Edit4", false},
                                      {"Рік випуску:", "Edit5", false},
                                      {"Держ.номер:", "Edit6", false},
                                      {"Колір:", "Edit7", false},
                                      {"Пробіг:", "Edit8", false},
                                      {"Код двигуна:", "Edit9", false},
                                      {"Об'єм двигуна:", "Edit10", false},
                                      {"Паливо:", "ComboBox3", true},
                                      {"Тип приводу:", "ComboBox4", true},
                                      {"Тип кузову:", "ComboBox5", true},
                                      {"Примітка:", "Edit11", false}};

// The client combo's first item, put there by Prepare; SaveClicked treats it as no client chosen.
const QString kClientPrompt = QStringLiteral("Клієнт");

// Only the empty text and a single space count as blank; two spaces do not.
bool Blank(const QString& text) {
  return text.isEmpty() || text == QStringLiteral(" ");
}

}  // namespace

TForm54::TForm54(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TForm54"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
  BuildWindow();
}

void TForm54::BuildWindow() {
  auto* grid = new QGridLayout(this);
  grid->setSizeConstraint(QLayout::SetFixedSize);
  // Widgets are appended in field order, so fields_.at(f) is field f. The static_casts below rely
  // on each field's dropDown flag.
  for (int f = 0; f <= kNote; ++f) {
    QWidget* w;
    if (kFields[f].dropDown) {
      auto* box = Named(new QComboBox(this), kFields[f].name);
      SuggestWithoutCompleting(box);
      box->setMaxVisibleItems(20);
      // The window keeps its size whatever the length of the names listed.
      box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
      box->setMinimumContentsLength(20);
      w = box;
    } else {
      w = Named(new QLineEdit(this), kFields[f].name);
    }
    fields_.append(w);
  }
  // Only fuel, drive and body get fixed lists here; the client and make lists are reloaded by
  // Prepare every time the editor opens.
  static_cast<QComboBox*>(fields_[kFuel])->addItems(FuelChoices());
  static_cast<QComboBox*>(fields_[kDrive])->addItems(DriveChoices());
  static_cast<QComboBox*>(fields_[kBody])->addItems(BodyChoices());
  // One validator is shared by year and mileage. It allows digits only, and the empty text matches
  // too, so the year can be cleared.
  auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), this);
  static_cast<QLineEdit*>(fields_[kYear])->setValidator(digits);
  static_cast<QLineEdit*>(fields_[kMileage])->setValidator(digits);

  // The buddy lets the caption's shortcut move focus to its field.
  auto label = [this](int f) {
    auto* l = new QLabel(QString::fromUtf8(kFields[f].label), this);
    l->setBuddy(fields_.at(f));
    return l;
  };
  int row = 0;
  // These fields take a full row each, spanning grid columns 1 to 4.
  for (int f : {kClient, kAddress, kPhone, kMake, kModel, kVin}) {
    grid->addWidget(label(f), row, 0);
    grid->addWidget(fields_.at(f), row++, 1, 1, 4);
  }
  // The year with its spinner, the plate beside it.
  auto* yearBox = new QHBoxLayout;
  yearBox->setSpacing(0);
  yearBox->addWidget(fields_.at(kYear));
  // Two tool buttons stacked in a 17x24 widget act as the year's spinner, stepping by one when
  // pressed.
  auto* spinner = Named(new QWidget(this), "UpDown1");
  spinner->setFixedSize(17, 24);
  auto* up = Named(new QToolButton(spinner), "UpDown1Up");
  up->setArrowType(Qt::UpArrow);
  up->setGeometry(0, 0, 17, 12);
  auto* down = Named(new QToolButton(spinner), "UpDown1Down");
  down->setArrowType(Qt::DownArrow);
  down->setGeometry(0, 12, 17, 12);
  connect(up, &QToolButton::pressed, this, [this] { StepYear(1); });
  connect(down, &QToolButton::pressed, this, [this] { StepYear(-1); });
  yearBox->addWidget(spinner);
  grid->addWidget(label(kYear), row, 0);
  grid->addLayout(yearBox, row, 1);
  grid->addWidget(label(kPlate), row, 2);
  grid->addWidget(fields_.at(kPlate), row++, 3, 1, 2);
  grid->addWidget(label(kColour), row, 0);
  grid->addWidget(fields_.at(kColour), row, 1);
  grid->addWidget(label(kMileage), row, 2);
  grid->addWidget(fields_.at(kMileage), row, 3);
  grid->addWidget(new QLabel(QStringLiteral("км"), this), row++, 4);
  for (int f : {kEngineCode, kEngineVolume, kFuel, kDrive, kBody, kNote}) {
    grid->addWidget(label(f), row, 0);
    grid->addWidget(fields_.at(f), row++, 1, 1, 4);
  }
  fields_.at(kClient)->setMinimumWidth(420);

  auto* buttons = new QHBoxLayout;
  calculatorButton_ = StartsCalculator(Named(new QToolButton(this), "BitBtn2"));
  calculatorButton_->setText(QStringLiteral("Калькулятор"));
  saveButton_ = Named(new QToolButton(this), "BitBtn1");
  saveButton_->setText(QStringLiteral("Зберегти"));
  for (QToolButton* b : {calculatorButton_, saveButton_}) {
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setMinimumSize(100, 28);
  }
  buttons->addStretch();
  buttons->addWidget(calculatorButton_);
  buttons->addWidget(saveButton_);
  grid->addLayout(buttons, row, 0, 1, 5);
  connect(saveButton_, &QToolButton::clicked, this,
          [this] { Guarded(this, &TForm54::SaveClicked); });

  // The chain is given the fields in CarField order and, as its final action, a click on the save
  // button.
  new EnterChain(this, fields_, [this] { saveButton_->click(); });
}

QWidget* TForm54::FieldWidget(int field) const {
  return fields_.at(field);
}

QString TForm54::FieldText(int field) const {
  // The widget's real type decides how it is read; anything that is not a combo box is taken to be
  // a line edit.
  if (auto* box = qobject_cast<QComboBox*>(fields_.at(field))) return box->currentText();
  return static_cast<QLineEdit*>(fields_.at(field))->text();
}

void TForm54::SetFieldText(int field, const QString& text) {
  if (auto* box = qobject_cast<QComboBox*>(fields_.at(field))) {
    // findText gives -1 for a text that is not in the list, which clears the selection.
    // setEditText then puts the text itself in an editable box, so a value outside the list is
    // still shown.
    const int at = box->findText(text);
    box->setCurrentIndex(at);
    box->setEditText(text);
  } else {
    static_cast<QLineEdit*>(fields_.at(field))->setText(text);
  }
}

// Next calendar year, so next year's models can be entered: in year Y this is Y+1.
int TForm54::LastYear() {
  return Today().year() + 1;
}

// A non-number, including an empty field, jumps to the current year. Otherwise the year is stepped
// and clamped: 1900 stepped by -1 stays 1900, and LastYear stepped by +1 stays LastYear.
void TForm54::StepYear(int step) {
  auto* year = static_cast<QLineEdit*>(fields_.at(kYear));
  bool ok = false;
  const int value = year->text().toInt(&ok);
  year->setText(QString::number(ok ? qBound(kFirstYear, value + step, LastYear()) : Today().year()));
}

// Every field is reset so nothing from the previous car remains. In change mode row.value gives ""
// for entries the row lacks.
void TForm54::Prepare(EditMode mode, const QStringList& row) {
  mode_ = mode;
  saved_ = false;
  setWindowTitle(mode == EditMode::New ? QStringLiteral("Додати автомобіль")
                                       : QStringLiteral("Змінити дані"));
  // The plain text fields are emptied; the year gets the current year instead.
  for (int f : {kAddress, kPhone, kModel, kVin, kPlate, kColour, kMileage, kEngineCode,
                kEngineVolume, kNote})
    SetFieldText(f, QString());
  SetFieldText(kYear, QString::number(Today().year()));
  auto* client = static_cast<QComboBox*>(fields_.at(kClient));
  client->clear();
  client->addItem(kClientPrompt);
  // The client list is reloaded on each opening, after the prompt entry at index 0.
  client->addItems(clients::ClientNames());
  client->setCurrentIndex(0);
  auto* make = static_cast<QComboBox*>(fields_.at(kMake));
  make->clear();
  make->addItems(CarMakes());
  // Index -1 and an empty edit text leave no make chosen, so a forgotten make is caught by
  // SaveClicked.
  make->setCurrentIndex(-1);
  make->setEditText(QString());
  // Each fixed drop-down starts on its first choice.
  for (int f : {kFuel, kDrive, kBody}) static_cast<QComboBox*>(fields_.at(f))->setCurrentIndex(0);
  // -1 marks a new car for SaveCar.
  id_ = QStringLiteral("-1");
  if (mode == EditMode::Change) {
    // Overwrites the defaults above, client and drop-downs included, with the row's texts. The ID
    // is read from kId, after the sixteen values.
    for (int f = 0; f <= kNote; ++f) SetFieldText(f, row.value(f));
    id_ = row.value(kId);
  }
  calculatorButton_->setEnabled(CalculatorAvailable());
  FocusField(fields_.at(kClient));
}

// saved_ is cleared by Prepare and set only by SaveClicked, so closing the window any other way
// returns false.
bool TForm54::Edit(EditMode mode, const QStringList& row) {
  Prepare(mode, row);
  CenterOver(this, parentWidget());
  exec();
  return saved_;
}

void TForm54::SaveClicked() {
  const QString client = FieldText(kClient);
  // The drop-down's first entry only asks for a client; it names nobody.
  if (Blank(client) || client == kClientPrompt) {
    ShowMessage(QStringLiteral("Вкажіть клієнта!"), QStringLiteral("Увага!"), MsgIcon::Error);
    return;
  }
  if (Blank(FieldText(kMake))) {
    ShowMessage(QStringLiteral("Вкажіть марку автомобіля!"), QStringLiteral("Увага!"),
                MsgIcon::Error);
    return;
  }
  // An unknown year may stay empty; any other must be a year a car is made in.
  if (const QString year = FieldText(kYear).trimmed(); !year.isEmpty()) {
    bool number = false;
    const int value = year.toInt(&number);
    if (!number || value < kFirstYear || value > LastYear()) {
      ShowMessage(QStringLiteral("Рік випуску має бути від %1 до %2!").arg(kFirstYear).arg(LastYear()),
                  QStringLiteral("Увага!"), MsgIcon::Error);
      FocusField(fields_.at(kYear));
      return;
    }
  }
  // labels come from the captions with their colon removed, e.g. "Колір:" becomes "Колір", in the
  // same order as values.
  QStringList values, labels;
  for (int f = 0; f <= kNote; ++f) {
    values << FieldText(f);
    labels << QString::fromUtf8(kFields[f].label).chopped(1);  // without its colon
  }
  QString error;
  bool ok;
  {
    // The busy cursor ends with this block, before any error box is shown.
    const BusyCursor busy;
    // id_ "-1" becomes -1, which SaveCar stores as a new car.
    ok = SaveCar(id_.toLongLong(), values, &error, labels);
  }
  if (!ok) {
    ShowError(error, QStringLiteral("Помилка"));
    return;
  }
  // saved_ is set before accept so that Edit, returning after exec, reports the save.
  saved_ = true;
  accept();
}
