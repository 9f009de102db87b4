/*
 * Asks for one kit part's name, maker and code, blank for a new part or filled from an existing
 * one. Open prepares the boxes and shows the dialog modally. It returns the typed part only when
 * Save accepted it. Prepare caps the box lengths, refills the name and maker lists only when their
 * mark changes, and sets the texts for the mode. SaveClicked checks that all three boxes are
 * filled before it stores them and accepts.
 */
#include "directories/KitPartEditor.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include "app/ColumnLimits.h"
#include "app/Database.h"
#include "app/Seams.h"
#include "widgets/Controls.h"
#include "widgets/Dialogs.h"
#include "widgets/ErrorHandler.h"
#include "widgets/TextCap.h"
#include "widgets/WindowPlacement.h"

namespace {

QComboBox* EditableBox(QWidget* parent, const char* name) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QLatin1String(name));
  SuggestWithoutCompleting(box);
  box->setMaxVisibleItems(20);
  return box;
}

}  // namespace

TForm51::TForm51(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TForm51"));
  setWindowTitle(QStringLiteral("Додати запчастину"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint |
                 Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(420, 150);

  auto label = [this](const QString& text, int y) {
    auto* l = new QLabel(text, this);
    l->setGeometry(10, y, 120, 24);
  };
  const QStringList labels = FieldLabels();
  // The labels sit 32 pixels apart from y 10, level with the boxes at 10, 42 and 74.
  for (int i = 0; i < 3; ++i) label(labels[i] + u':', 10 + 32 * i);
  name_ = EditableBox(this, "ComboBox1");
  name_->setGeometry(130, 10, 280, 24);
  brand_ = EditableBox(this, "ComboBox2");
  brand_->setGeometry(130, 42, 280, 24);
  code_ = new QLineEdit(this);
  code_->setObjectName(QStringLiteral("Edit3"));
  code_->setGeometry(130, 74, 280, 24);
  save_ = new QPushButton(QStringLiteral("Зберегти"), this);
  save_->setObjectName(QStringLiteral("BitBtn1"));
  save_->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
  save_->setAutoDefault(false);
  save_->setGeometry(290, 112, 120, 28);

  // The chain gets the three boxes in order and a callback that saves through Guarded, the same
  // check as the Save button.
  new EnterChain(this, {name_, brand_, code_}, [this] { Guarded(this, &TForm51::SaveClicked); });
  connect(save_, &QPushButton::clicked, this, [this] { RunGuarded([this] { SaveClicked(); }); });
}

QStringList TForm51::FieldLabels() {
  return {QStringLiteral("Найменування"), QStringLiteral("Виробник"),
          QStringLiteral("Код запчастини")};
}

void TForm51::Prepare(EditMode mode, const kits::KitPart& part) {
  mode_ = mode;
  // Cleared on each opening; it is set again only in SaveClicked, right before accept.
  typed_ = {};
  setWindowTitle(mode == EditMode::New ? QStringLiteral("Додати запчастину")
                                       : QStringLiteral("Змінити дані"));
  code_->clear();
  const QHash<QString, int> lengths = kits::KitColumnLengths();
  CapTextLength(name_->lineEdit(), lengths.value(QStringLiteral("ZNAME"), 32767));
  CapTextLength(brand_->lineEdit(), lengths.value(QStringLiteral("ZBRAND"), 32767));
  CapTextLength(code_, lengths.value(QStringLiteral("ZCODE"), 32767));
  // The clerk opens the editor for every part of a kit: the twenty thousand
  // names are read and listed again only when they changed.
  const QString mark = kits::NamesAndMakersMark();
  // A changed mark refills both lists, and the same mark keeps the lists already loaded.
  if (mark != listsMark_) {
    name_->clear();
    brand_->clear();
    name_->addItems(kits::GoodsNames());
    brand_->addItems(kits::Manufacturers());
    listsMark_ = mark;
  }
  // Index -1 and empty edit texts leave no entry chosen, so a new part starts blank although the
  // lists are filled.
  name_->setCurrentIndex(-1);
  brand_->setCurrentIndex(-1);
  name_->setEditText(QString());
  brand_->setEditText(QString());
  // Only Change mode puts in the part's texts; in New mode the part argument is not read.
  if (mode == EditMode::Change) {
    name_->setEditText(part.name);
    brand_->setEditText(part.brand);
    code_->setText(part.code);
  }
  FocusField(name_);
}

std::optional<kits::KitPart> TForm51::Open(EditMode mode, const kits::KitPart& part) {
  Prepare(mode, part);
  CenterOver(this, parentWidget());
  // Any result but Accepted, such as closing the window, gives nullopt.
  if (exec() != QDialog::Accepted) return std::nullopt;
  return typed_;
}

void TForm51::SaveClicked() {
  struct Check {
    QWidget* field;
    QString text;
    const char* message;
  };
  const Check checks[] = {
      {name_, name_->currentText(), "Вкажіть найменування!"},
      {brand_, brand_->currentText(), "Вкажіть виробника!"},
      {code_, code_->text(), "Вкажіть код запчастини!"},
  };
  for (const Check& c : checks) {
    // The texts are trimmed for this check, so a box of spaces is refused. The first empty box in
    // screen order is reported and focused.
    if (c.text.trimmed().isEmpty()) {
      ShowMessage(QString::fromUtf8(c.message), QStringLiteral("Увага!"), MsgIcon::Error);
      FocusField(c.field);
      return;
    }
  }
  // The texts are stored as typed, untrimmed.
  typed_ = {name_->currentText(), brand_->currentText(), code_->text()};
  accept();
}
