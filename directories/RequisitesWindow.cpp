/*
 * Edits the shop's requisites in a fixed-size modal dialog. Prepare loads the single row into six
 * line edits and keeps its ID in a hidden edit. The save button asks for confirmation, gathers the
 * texts into a Requisites value and hands them to ReplaceRequisites. Only a successful replace
 * sets saved_ and closes the dialog with accept, so Saved() tells the caller whether the table
 * changed; after a failure the typed texts stay in the boxes for correction.
 */
#include "directories/RequisitesWindow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "directories/ReferenceStore.h"
#include "widgets/BusyCursor.h"
#include "widgets/Controls.h"
#include "widgets/Dialogs.h"
#include "widgets/ErrorHandler.h"
#include "widgets/WindowPlacement.h"

namespace {

// The fields' captions, in the order of the requisites' texts. The fifth
// label's "А" is the Cyrillic letter, as the shop has always seen it.
const char* const kLabels[] = {"Магазин:", "Адреса:",   "Телефон:",
                               "E-mail:",  "WhatsАpp:", "Телеграм:"};

}  // namespace

TForm36::TForm36(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TForm36"));
  setWindowTitle(QStringLiteral("Реквізити"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  auto* grid = new QGridLayout;
  // Six boxes, one per caption in kLabels; fields_ keeps them in that order, and Prepare and
  // SaveClicked both index it by position.
  for (int i = 0; i < 6; ++i) {
    auto* field = new QLineEdit(this);
    field->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
    field->setFixedWidth(340);
    field->setMaxLength(32767);
    fields_ << field;
    grid->addWidget(new QLabel(QString::fromUtf8(kLabels[i]), this), i, 0, Qt::AlignRight);
    grid->addWidget(field, i, 1);
  }
  // The loaded row's ID is kept in a hidden edit rather than shown, and SaveClicked passes it to
  // ReplaceRequisites with the texts.
  id_ = Named(new QLineEdit(this), "Edit7");
  id_->hide();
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
  // Enter moves down the boxes and never types.
  auto* chain = new EnterChain(this);
  for (QLineEdit* field : fields_) chain->Append(field);
}

void TForm36::Prepare() {
  // Reset on every showing, so a cancelled reopening does not report an earlier save.
  saved_ = false;
  const references::Requisites r = references::LoadRequisites();
  // Same order as fields_ and kLabels; an empty table gives six empty texts and an empty ID.
  const QString values[] = {r.shop, r.address, r.phone, r.email, r.whatsApp, r.telegram};
  for (int i = 0; i < fields_.size(); ++i) fields_[i]->setText(values[i]);
  id_->setText(r.id);
  FocusField(fields_[0]);
}

void TForm36::OpenDirectory() {
  Prepare();
  CenterOver(this, parentWidget());
  exec();
}

void TForm36::SaveClicked() {
  if (!AskQuestion(QStringLiteral("Зберегти реквізити?"))) return;
  references::Requisites r;
  r.id = id_->text();
  r.shop = fields_[0]->text();
  r.address = fields_[1]->text();
  r.phone = fields_[2]->text();
  r.email = fields_[3]->text();
  r.whatsApp = fields_[4]->text();
  r.telegram = fields_[5]->text();
  QString error;
  bool stored;
  {
    const BusyCursor busy;
    QStringList labels;
    // chopped(1) drops the trailing colon, so "Магазин:" becomes "Магазин" when it names a text
    // too long for its column.
    for (const char* label : kLabels) labels << QString::fromUtf8(label).chopped(1);
    stored = references::ReplaceRequisites(r, &error, labels);
  }
  if (!stored) {
    // The old requisites are still stored, and the window keeps what was typed.
    ShowError(error, QStringLiteral("Помилка"));
    return;
  }
  saved_ = true;
  accept();
}
