/*
 * Edits one supplier in a modal dialog of ten line edits, laid out in the order of
 * Supplier::Values. Edit calls Prepare with a mode: changing fills the fields from the given
 * supplier, while adding leaves them blank with a discount of "0". SaveClicked requires a name,
 * asks for confirmation, converts the fields with SupplierAsStored and hands them to SaveSupplier.
 * Only after a successful save are stored_ and saved_ set and the dialog accepted, so a caller
 * reads Stored() to refresh its row.
 */
#include "directories/SupplierEditor.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/BusyCursor.h"
#include "widgets/Controls.h"
#include "widgets/Dialogs.h"
#include "widgets/ErrorHandler.h"
#include "widgets/WindowPlacement.h"

namespace {

// The fields' captions, in the order of the supplier's values.
const char* const kLabels[] = {
    "Постачальник:", "Адреса:",    "Моб.телефон:", "Роб.телефон:", "Факс:",
    "Сайт:",         "ICQ/Skype:", "E-mail:",      "Знижка(%):",   "Реквізити:"};

}  // namespace

TForm14::TForm14(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TForm14"));
  setWindowTitle(QStringLiteral("Новий постачальник"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint |
                 Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  auto* grid = new QGridLayout;
  // Indices follow kLabels: 0 is the name and 8 the discount, and Prepare and SaveClicked use
  // those positions directly.
  for (int i = 0; i < 10; ++i) {
    auto* field = new QLineEdit(this);
    field->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
    field->setMinimumWidth(320);
    field->setMaxLength(32767);
    fields_ << field;
    grid->addWidget(new QLabel(QString::fromUtf8(kLabels[i]), this), i, 0, Qt::AlignRight);
    grid->addWidget(field, i, 1);
  }
  save_ = Named(new QPushButton(QStringLiteral("Зберегти"), this), "BitBtn1");
  save_->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(save_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  connect(save_, &QPushButton::clicked, this, [this] { RunGuarded([this] { SaveClicked(); }); });
  auto* chain = new EnterChain(this);
  for (QLineEdit* field : fields_) chain->Append(field);
  // After the last box, Enter clicks the save button instead of moving on.
  chain->SetLast([this] { save_->click(); });
}

void TForm14::Prepare(EditMode mode, const references::Supplier& supplier) {
  mode_ = mode;
  saved_ = false;
  // Cleared so that Stored() never carries a supplier from an earlier showing after a cancel.
  stored_ = {};
  const bool change = mode == EditMode::Change;
  setWindowTitle(change ? QStringLiteral("Змінити дані") : QStringLiteral("Новий постачальник"));
  // A new supplier keeps an empty ID, which SaveSupplier takes as an insert; changing keeps the
  // row's ID, so that record is replaced.
  id_ = change ? supplier.id : QString();
  const QStringList values = change ? supplier.Values() : QStringList();
  // values.value(i) gives an empty text past the end, so the empty list of New mode clears all ten
  // fields.
  for (int i = 0; i < fields_.size(); ++i) fields_[i]->setText(values.value(i));
  if (!change) fields_[8]->setText(QStringLiteral("0"));
  FocusField(fields_[0]);
}

bool TForm14::Edit(EditMode mode, const references::Supplier& supplier) {
  Prepare(mode, supplier);
  CenterOver(this, parentWidget());
  exec();
  return saved_;
}

references::Supplier TForm14::ReadFields() const {
  QStringList values;
  for (const QLineEdit* f : fields_) values << f->text();
  references::Supplier s = references::Supplier::FromValues(values);
  s.id = id_;
  return s;
}

void TForm14::SaveClicked() {
  if (fields_[0]->text().isEmpty()) {
    ShowWarning(QStringLiteral("Вкажіть постачальника!"));
    return;
  }
  if (!AskQuestion(QStringLiteral("Зберегти постачальника?"))) return;
  // The stored form (" " for each empty text, the discount as the database's number text) is also
  // what stored_ receives, so the directory's row shows what the table holds.
  const references::Supplier supplier = references::SupplierAsStored(ReadFields());
  QString error;
  bool stored;
  {
    const BusyCursor busy;
    QStringList labels;
    // chopped(1) drops each caption's colon, so the label names a field whose text is too long.
    for (const char* label : kLabels) labels << QString::fromUtf8(label).chopped(1);
    stored = references::SaveSupplier(supplier, &error, labels);
  }
  if (!stored) {
    // The fields keep what was typed, so that it can be put right.
    ShowError(error, QStringLiteral("Помилка"));
    return;
  }
  stored_ = supplier;
  saved_ = true;
  accept();
}
