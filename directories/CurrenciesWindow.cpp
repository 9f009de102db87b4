/*
 * Keeps the currency directory: a four-column list read from the reference store, three boxes for
 * a new currency's code, name and country, and Add and Remove buttons. Load rebuilds the whole
 * list from references::LoadCurrencies. AddClicked checks the boxes, writes the record and
 * reloads. RemoveClicked deletes the selected record by its ID and then drops only that row.
 */
#include "directories/CurrenciesWindow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "directories/ReferenceStore.h"
#include "widgets/BusyCursor.h"
#include "widgets/Controls.h"
#include "widgets/Dialogs.h"
#include "widgets/ErrorHandler.h"
#include "widgets/ReportList.h"
#include "widgets/WindowPlacement.h"

namespace {
// The fourth list column holds the record ID that RemoveClicked passes to DeleteRecord. It must
// match the column order given to MakeReportList and the row built in Load.
constexpr int kIdColumn = 3;
}

TForm19::TForm19(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TForm19"));
  setWindowTitle(QStringLiteral("Валюти"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  list_ = MakeReportList(this, "ListView1",
                         {{"Позначення:", 85}, {"Найменування", 185}, {"Країна", 185}, {"ID", 0}});
  code_ = Named(new QLineEdit(this), "Edit1");
  name_ = Named(new QLineEdit(this), "Edit2");
  country_ = Named(new QLineEdit(this), "Edit3");
  remove_ = Named(new QPushButton(QStringLiteral("Видалити"), this), "BitBtn2");
  add_ = Named(new QPushButton(QStringLiteral("Додати"), this), "BitBtn1");
  // Turned off so that neither button becomes the dialog's default and presses itself on Enter.
  for (QPushButton* b : {remove_, add_}) b->setAutoDefault(false);

  auto* fields = new QGridLayout;
  fields->addWidget(new QLabel(QStringLiteral("Позначення:"), this), 0, 0);
  fields->addWidget(code_, 0, 1);
  fields->addWidget(new QLabel(QStringLiteral("Найменування:"), this), 1, 0);
  fields->addWidget(name_, 1, 1);
  fields->addWidget(new QLabel(QStringLiteral("Країна:"), this), 2, 0);
  fields->addWidget(country_, 2, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(remove_);
  buttons->addWidget(add_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(list_, 1);
  layout->addLayout(fields);
  layout->addLayout(buttons);
  setFixedSize(480, 420);

  connect(add_, &QPushButton::clicked, this, [this] { RunGuarded([this] { AddClicked(); }); });
  connect(remove_, &QPushButton::clicked, this,
          [this] { RunGuarded([this] { RemoveClicked(); }); });
  // The chain gets the three boxes in order and a callback that clicks Add, so an add from the
  // keyboard goes through the same guarded handler as the button.
  new EnterChain(this, {code_, name_, country_}, [this] { add_->click(); });
}

void TForm19::Prepare() {
  Load();
  // Only the code box is cleared; the name and country boxes keep what they held the last time the
  // window was open.
  code_->clear();
  FocusField(code_);
}

void TForm19::OpenDirectory() {
  Prepare();
  CenterOver(this, parentWidget());
  exec();
}

void TForm19::Load() {
  const BusyCursor busy;
  QList<QStringList> rows;
  for (const references::Currency& c : references::LoadCurrencies())
    rows << QStringList{c.code, c.name, c.country, c.id};
  FillReportList(list_, rows);
}

void TForm19::AddClicked() {
  const std::pair<QLineEdit*, const char*> checks[] = {{code_, "Вкажіть позначення валюти!"},
                                                       {name_, "Вкажіть найменування валюти!"},
                                                       {country_, "Вкажіть країну валюти!"}};
  // The boxes are checked in screen order, and only the first empty one is reported and focused.
  // The text is not trimmed, so a box holding only spaces counts as filled.
  for (const auto& [field, message] : checks)
    if (field->text().isEmpty()) {
      FocusField(field);
      ShowError(QString::fromUtf8(message), QStringLiteral("Помилка"));
      return;
    }
  QString error;
  const QStringList labels{QStringLiteral("Позначення"), QStringLiteral("Найменування"),
                           QStringLiteral("Країна")};
  // The ID is passed empty. When the call fails, error carries the text shown to the user.
  if (!references::AddCurrency({code_->text(), name_->text(), country_->text(), {}}, &error,
                               labels)) {
    // The boxes keep what was typed, and the list stays as it was.
    ShowError(error, QStringLiteral("Помилка"));
    return;
  }
  // After a successful add the list is read again rather than having a row appended, so the new
  // row carries the ID the store gave it.
  Load();
  for (QLineEdit* e : {code_, name_, country_}) e->clear();
  FocusField(code_);
}

void TForm19::RemoveClicked() {
  QTreeWidgetItem* item = SelectedRow(list_);
  if (!item) {
    ShowError(QStringLiteral("Оберіть валюту з переліку!"), QStringLiteral("Помилка"));
    return;
  }
  // Column 1 is the name, so the question names the currency rather than its code.
  if (!AskQuestion(QStringLiteral("Видалити валюту ") + item->text(1) + u'?')) return;
  QString error;
  if (!references::DeleteRecord(QStringLiteral("VALUTA"), item->text(kIdColumn), &error)) {
    ShowError(error, QStringLiteral("Помилка"));
    return;
  }
  // Only this row leaves the tree and the rest are not reloaded. When the delete fails, the early
  // return keeps the row.
  delete item;
}
