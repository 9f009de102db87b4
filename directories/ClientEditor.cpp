/*
 * Builds and runs the modal editor of one client: fourteen fields in a grid, an Enter chain
 * through them and a save button. Edit calls Prepare, which resets every field and then either
 * fills them from a directory row or starts a new client, and then shows the window. SaveClicked
 * checks the required fields and asks before storing. It offers to carry a changed name into the
 * rows that still use the old one, then stores through the clients store. Only a successful store
 * keeps the stored row, sets saved_ and closes the window, and saved_ is what Edit returns.
 */
#include "directories/ClientEditor.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "app/Database.h"
#include "app/Formats.h"
#include "directories/ClientStore.h"
#include "widgets/BusyCursor.h"
#include "widgets/Controls.h"
#include "widgets/Dialogs.h"
#include "widgets/ErrorHandler.h"
#include "widgets/WindowPlacement.h"

using namespace clients;

namespace {

// The field label and control name of each value, in list order.
struct FieldSpec {
  const char* label;
  const char* name;
};
// Indexed by the ClientField values, so kFields[f] describes field f; the size kDiscount + 1
// leaves out the ID, which has no control.
const FieldSpec kFields[kDiscount + 1] = {
    {"Клієнт:", "Edit1"},          {"Фірма:", "Edit2"},          {"Посада:", "Edit3"},
    {"Адреса:", "Edit4"},          {"Автомобіль:", "ComboBox1"}, {"VIN-код:", "Edit5"},
    {"Моб.телефон 1:", "Edit6"},   {"Роб.телефон:", "Edit7"},    {"Дом.телефон:", "Edit8"},
    {"Дисконтна карта:", "Edit9"}, {"WhatsApp:", "Edit10"},      {"E-mail:", "Edit11"},
    {"Телеграм:", "Edit12"},       {"Знижка в %:", "Edit13"}};

// Where Enter goes next: down the full-width rows, then the left column, then
// the right one.
const int kEnterOrder[] = {kClient, kFirm,  kPosition, kAddress,   kCar,      kMobile, kWorkPhone,
                           kCard,   kEmail, kTelegram, kHomePhone, kWhatsApp, kVin,    kDiscount};

}  // namespace

TForm8::TForm8(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TForm8"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  BuildWindow();
}

void TForm8::BuildWindow() {
  auto* grid = new QGridLayout(this);
  grid->setSizeConstraint(QLayout::SetFixedSize);
  grid->setHorizontalSpacing(8);
  for (int f = 0; f <= kDiscount; ++f) {
    QWidget* field;
    if (f == kCar) {
      car_ = Named(new QComboBox(this), kFields[f].name);
      SuggestWithoutCompleting(car_);
      car_->setMaxVisibleItems(20);
      // The window keeps its size whatever the length of the models listed.
      car_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
      car_->setMinimumContentsLength(20);
      field = car_;
      // The null entry keeps edits_ indexed by field number, so edits_[kVin] is the VIN edit even
      // though the drop-down takes the slot of kCar.
      edits_.append(nullptr);
    } else {
      auto* edit = Named(new QLineEdit(this), kFields[f].name);
      edits_.append(edit);
      field = edit;
    }
    auto* label = new QLabel(QString::fromUtf8(kFields[f].label), this);
    label->setBuddy(field);
    // Full-width rows first, then two columns of label and field.
    if (f <= kCar) {
      // Fields kClient to kCar (0 to 4) take grid rows 0 to 4 and span columns 1 to 3; the later
      // fields are placed after the loop, so here only their labels are made.
      grid->addWidget(label, f, 0);
      grid->addWidget(field, f, 1, 1, 3);
    }
  }
  // Both lists start at grid row 5: kMobile goes to row 5 in columns 0 and 1, kHomePhone beside it
  // in columns 2 and 3, and the left list, one entry longer, ends in row 9.
  const int left[] = {kMobile, kWorkPhone, kCard, kEmail, kTelegram};
  const int right[] = {kHomePhone, kWhatsApp, kVin, kDiscount};
  // Labels were made with their buddies; find them again by buddy.
  const QList<QLabel*> labels = findChildren<QLabel*>();
  auto labelOf = [&labels](QWidget* w) -> QLabel* {
    for (QLabel* l : labels)
      if (l->buddy() == w) return l;
    return nullptr;
  };
  // The counts 5 and 4 are the lengths of left and right.
  for (int i = 0; i < 5; ++i) {
    grid->addWidget(labelOf(FieldWidget(left[i])), 5 + i, 0);
    grid->addWidget(FieldWidget(left[i]), 5 + i, 1);
  }
  for (int i = 0; i < 4; ++i) {
    grid->addWidget(labelOf(FieldWidget(right[i])), 5 + i, 2);
    grid->addWidget(FieldWidget(right[i]), 5 + i, 3);
  }
  for (QLineEdit* e : edits_)
    if (e) e->setMinimumWidth(150);
  // The drop-down is not in edits_, so it gets its width here.
  car_->setMinimumWidth(150);
  // The discount takes digits and one decimal comma only.
  FilterTypedChars(edits_[kDiscount], NumberChars(true));

  saveButton_ = Named(new QToolButton(this), "BitBtn1");
  saveButton_->setText(QStringLiteral("Зберегти"));
  saveButton_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  saveButton_->setMinimumSize(100, 28);
  // Row 10 is the first row below the left column's rows 5 to 9.
  grid->addWidget(saveButton_, 10, 3, Qt::AlignRight);
  connect(saveButton_, &QToolButton::clicked, this,
          [this] { Guarded(this, &TForm8::SaveClicked); });

  // The chain follows kEnterOrder, and Enter on its last field, the discount, clicks save, so the
  // keyboard reaches SaveClicked by the same route as the mouse.
  auto* chain = new EnterChain(this);
  for (int f : kEnterOrder) chain->Append(FieldWidget(f));
  chain->SetLast([this] { saveButton_->click(); });
}

QWidget* TForm8::FieldWidget(int field) const {
  return field == kCar ? static_cast<QWidget*>(car_) : edits_.at(field);
}

// Each call clears stored_ and saved_ so nothing from an earlier session is returned, and the
// drop-down is filled again from the table so models added since then are listed.
void TForm8::Prepare(EditMode mode, const QStringList& row) {
  mode_ = mode;
  saved_ = false;
  stored_.clear();
  car_->clear();
  car_->addItems(CarModels());
  // Index -1 with empty edit text leaves no model preselected.
  car_->setCurrentIndex(-1);
  car_->setEditText(QString());
  for (QLineEdit* e : edits_)
    if (e) e->clear();
  if (mode == EditMode::New) {
    setWindowTitle(QStringLiteral("Новий клієнт"));
    // A new client starts with discount "0" and the ID "-1", which SaveClient takes as an insert.
    edits_[kDiscount]->setText(QStringLiteral("0"));
    id_ = QStringLiteral("-1");
    oldName_.clear();
  } else {
    setWindowTitle(QStringLiteral("Змінити дані"));
    for (int f = 0; f <= kDiscount; ++f) {
      if (f == kCar)
        car_->setEditText(row.value(f));
      else
        edits_[f]->setText(row.value(f));
    }
    // The row's ID at kId (index 14) is kept as text for the save, and oldName_ lets SaveClicked
    // notice a rename.
    id_ = row.value(kId);
    oldName_ = row.value(kClient);
  }
  FocusField(edits_[kClient]);
}

bool TForm8::Edit(EditMode mode, const QStringList& row) {
  Prepare(mode, row);
  CenterOver(this, parentWidget());
  exec();
  // Prepare set saved_ to false, so closing the window without storing returns false.
  return saved_;
}

// Fourteen texts in field order, without the ID.
QStringList TForm8::ReadFields() const {
  QStringList values;
  for (int f = 0; f <= kDiscount; ++f)
    values << (f == kCar ? car_->currentText() : edits_.at(f)->text());
  return values;
}

void TForm8::SaveClicked() {
  const QStringList values = ReadFields();
  // Only the client and the mobile phone are required; focus goes to the empty one, the client
  // first when both are empty.
  if (values.at(kClient).isEmpty() || values.at(kMobile).isEmpty()) {
    ShowMessage(QStringLiteral("Не вказано клієнта або йоего моб.телефон!"),
                QStringLiteral("Увага!!"), MsgIcon::Warning);
    FocusField(edits_[values.at(kClient).isEmpty() ? kClient : kMobile]);
    return;
  }
  // The default answer is No, so Enter on this question does not store.
  if (ShowMessage(QStringLiteral("Зберегти дані клієнта?"), QStringLiteral("Зюереження"),
                  MsgIcon::Question, MsgYes | MsgNo, MsgNo) != MsgYes)
    return;
  // StoredValues pads the list to kClientFieldCount and turns each empty optional text into " ";
  // the name, the mobile phone and the ID slot stay as given.
  QStringList stored = StoredValues(values);

  // A new name: the orders, cars and documents under the old one may follow.
  QString carryFrom;
  // A carry is offered only in change mode with a different name; when no other table uses the old
  // name, or the user declines, carryFrom stays empty and only the client row is stored.
  if (mode_ == EditMode::Change && !oldName_.isEmpty() && oldName_ != stored.at(kClient)) {
    const NameUses uses = CountNameUses(oldName_);
    if (uses.Total() > 0 &&
        AskQuestion(QStringLiteral("Замовлення, автомобілі або документи записані на «%1». "
                                   "Перенести в них нове ім'я «%2»?")
                        .arg(oldName_, stored.at(kClient))))
      carryFrom = oldName_;
  }

  QString error;
  bool ok;
  {
    // The busy cursor lives only in this block, so it is gone before any error message shows.
    const BusyCursor busy;
    QStringList labels;
    // Each label loses its last character, for example "Клієнт:" becomes "Клієнт", and goes to
    // SaveClient in field order to name a field.
    for (const FieldSpec& f : kFields) labels << QString::fromUtf8(f.label).chopped(1);
    ok = SaveClient(id_.toLongLong(), stored, carryFrom, &error, labels);
  }
  if (!ok) {
    // Nothing was stored: the window stays as the user left it.
    ShowError(error, QStringLiteral("Помилка"));
    return;
  }
  // The row shows what the table now holds: the discount as the number read back.
  stored[kDiscount] = GeneralNumberText(ParseNumber(stored.at(kDiscount)));
  // A new client keeps "-1" here; the directory's AddClient finds the real ID by name through
  // NewestClientId.
  stored[kId] = id_;
  stored_ = stored;
  saved_ = true;
  accept();
}
