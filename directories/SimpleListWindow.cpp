/*
 * Implements one dialog that four pick lists share, each subclass passing its table and texts in
 * SimpleListTexts. Prepare reads the table into a two-column report list (text, hidden ID) and
 * only then marks it loaded. Adding by the button, the popup or Enter goes through AddClicked,
 * which stores the text and reloads the list; removing deletes the record by the row's ID and
 * drops just that row. Every close passes through done, which runs the subclass's Closing hook
 * only for a loaded list, so TForm33 writes name.lst from what the list shows.
 */
#include "directories/SimpleListWindow.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/Cp1251.h"
#include "app/ListFile.h"
#include "app/TextLength.h"
#include "widgets/BusyCursor.h"
#include "widgets/Controls.h"
#include "widgets/Dialogs.h"
#include "widgets/ErrorHandler.h"
#include "widgets/ReportList.h"
#include "widgets/WindowPlacement.h"

namespace {

QString Text(const char* utf8) {
  return QString::fromUtf8(utf8);
}

// The text without the characters Windows-1251 cannot hold (each becomes one
// "?" when encoded, so the places line up).
QString KeepCp1251(const QString& text) {
  // The encoding is taken to give one byte per character, so bytes[i] lines up with text[i]; a '?'
  // byte from any character other than '?' marks one the code page lacks, and that character is
  // dropped. For example "a中b" encodes as "a?b" and is kept as "ab", while "a?b" keeps its '?'.
  const QByteArray bytes = EncodeCp1251(text);
  QString kept;
  kept.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i)
    if (bytes[i] != '?' || text[i] == u'?') kept += text[i];
  return kept;
}

}  // namespace

SimpleListWindow::SimpleListWindow(const SimpleListTexts& texts, QWidget* parent)
    : QDialog(parent), texts_(texts) {
  setObjectName(QLatin1String(texts.objectName));
  setWindowTitle(Text(texts.caption));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);

  // The "ID" column has width 0, so it is hidden, but RemoveClicked still reads it through
  // item->text(1).
  list_ = MakeReportList(this, "ListView1", {{"", 300}, {"ID", 0}}, false);
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  entry_ = Named(new QLineEdit(this), "Edit1");
  // The filter turns Enter in the entry box into a click on the add button; see eventFilter.
  entry_->installEventFilter(this);
  add_ = Named(new QToolButton(this), "SpeedButton1");
  add_->setToolTip(Text(texts.addHint));
  add_->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
  add_->setAutoRaise(true);

  popup_ = Named(new QMenu(this), "PopupMenu1");
  QAction* addAction = Named(popup_->addAction(Text(texts.addEntry)), "N1");
  QAction* removeAction = Named(popup_->addAction(Text(texts.removeEntry)), "N2");

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(entry_, 1);
  bottom->addWidget(add_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(list_, 1);
  layout->addLayout(bottom);
  setFixedSize(330, 420);

  connect(add_, &QToolButton::clicked, this, [this] { RunGuarded([this] { AddClicked(); }); });
  connect(addAction, &QAction::triggered, this, [this] { RunGuarded([this] { AddClicked(); }); });
  connect(removeAction, &QAction::triggered, this,
          [this] { RunGuarded([this] { RemoveClicked(); }); });
  connect(list_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { popup_->popup(list_->viewport()->mapToGlobal(at)); });
}

void SimpleListWindow::Prepare() {
  // Cleared first, so that if Load throws, loaded_ stays false and closing writes nothing from a
  // half-read list.
  loaded_ = false;
  Load();
  loaded_ = true;
  entry_->clear();
  FocusField(entry_);
}

void SimpleListWindow::OpenDirectory() {
  Prepare();
  CenterOver(this, parentWidget());
  exec();
}

void SimpleListWindow::Load() {
  const BusyCursor busy;
  const QList<references::ListEntry> entries = references::LoadEntries(texts_.table);
  QList<QStringList> rows;
  rows.reserve(entries.size());
  for (const references::ListEntry& e : entries) rows << QStringList{e.text, e.id};
  FillReportList(list_, rows);
}

void SimpleListWindow::AddClicked() {
  const QString text = entry_->text();
  // maxLength counts code points, not UTF-16 units, and 0 turns the check off. Only TForm43 sets
  // it, to 10, so an 11-character unit is refused before it reaches the database.
  if (texts_.maxLength > 0 && CodePoints(text) > texts_.maxLength) {
    ShowWarning(QStringLiteral("Дозволено не більше %1 символів!").arg(texts_.maxLength));
    // The text is to be shortened, not typed again: the caret stays, nothing is selected.
    entry_->setFocus();
    return;
  }
  // An empty entry is refused here with the list's own message and caption, and the box gets the
  // focus back.
  if (text.isEmpty()) {
    FocusField(entry_);
    ShowMessage(Text(texts_.emptyMessage), Text(texts_.emptyCaption), MsgIcon::Error);
    return;
  }
  QString error;
  if (!references::AddEntry(texts_.table, text, &error, Text(texts_.entryLabel))) {
    // The list and the entry stay as they were, so that the text can be put right.
    ShowError(error, QStringLiteral("Помилка"));
    entry_->setFocus();
    return;
  }
  // The list is reloaded from the table rather than given a local row, so the new entry gets its
  // stored ID and its sorted place.
  Load();
  // The new entry is shown where it sorts.
  SelectRowWith(list_, 0, text, SearchFrom::Bottom);
  entry_->clear();
  FocusField(entry_);
}

void SimpleListWindow::RemoveClicked() {
  QTreeWidgetItem* item = SelectedRow(list_);
  if (!item) {
    ShowMessage(Text(texts_.noSelection), QStringLiteral("Увага!"), MsgIcon::Error);
    return;
  }
  // The prompt text ends in a space, so the question reads as the prompt, then the entry's text,
  // then "?".
  if (!AskQuestion(Text(texts_.removePrompt) + item->text(0) + u'?')) return;
  QString error;
  // texts_.table.table is the table's name, and column 1 holds the record's ID.
  if (!references::DeleteRecord(texts_.table.table, item->text(1), &error)) {
    ShowError(error, QStringLiteral("Помилка"));
    return;
  }
  // Deleting the item takes it out of the tree without reloading the other rows.
  delete item;
}

bool SimpleListWindow::eventFilter(QObject* watched, QEvent* event) {
  // Returning true swallows Enter so the edit never sees it; the button's click runs AddClicked
  // through the same guarded path as a mouse click.
  if (watched == entry_ && IsEnter(event)) {
    add_->click();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// The hook runs before QDialog::done closes the dialog, while the list still holds its rows.
void SimpleListWindow::done(int result) {
  // A list that could not be read is not the table's: nothing is written from it.
  if (loaded_) RunGuarded([this] { Closing(); });
  QDialog::done(result);
}

// ---- the four lists ----------------------------------------------------------

TForm9::TForm9(QWidget* parent)
    : SimpleListWindow(
          {{QStringLiteral("AUTOLIST"), QStringLiteral("NAMEAUTO"), QStringLiteral("PROCAUTOLIST")},
           "TForm9",
           "Довідник авто",
           "Додати авто",
           "Добавить",
           "Удалить",
           "Вкажіть автомобіль!",
           "Увага!",
           "Прибрати автомобіль ",
           "Виберіть автомобіль з переліку!",
           "Автомобіль"},
          parent) {}

TForm32::TForm32(QWidget* parent)
    : SimpleListWindow(
          {{QStringLiteral("BRAND"), QStringLiteral("NAMEBRAND"), QStringLiteral("PROCBRAND")},
           "TForm32",
           "Довідник виробників",
           "Додати",
           "Додати",
           "Прибрати",
           "Вкажіть виробника!",
           "Помилка",
           "Прибрати виробника ",
           "Виберіть виробника з переліку!",
           "Виробник"},
          parent) {}

// The goods names differ from the other lists only in Closing, which writes the list to name.lst.
TForm33::TForm33(QWidget* parent)
    : SimpleListWindow(
          {{QStringLiteral("NAMEZ"), QStringLiteral("ZNAMES"), QStringLiteral("PROCNAMEZ")},
           "TForm33",
           "Довідник товарів",
           "Додати",
           "Додати",
           "Прибрати",
           "Вкажіть найменування!",
           "Увага!",
           "Прибрати ",
           "Виберіть найменування з переліку!",
           "Найменування"},
          parent) {}

// Copies every row in the list's current order, text then ID, so entries added or removed during
// this showing are included.
void TForm33::Closing() {
  QList<QStringList> rows;
  const QTreeWidget* list = List();
  rows.reserve(list->topLevelItemCount());
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    rows << QStringList{list->topLevelItem(i)->text(0), list->topLevelItem(i)->text(1)};
  SaveNameList(rows, QStringLiteral("name.lst"));
}

// The trailing 10 is maxLength, which makes this the only list with a length check.
TForm43::TForm43(QWidget* parent)
    : SimpleListWindow(
          {{QStringLiteral("EDIZMLIST"), QStringLiteral("EDIZM"), QStringLiteral("PROCEDIZMLIST")},
           "TForm43",
           "Одиниці вимірювання",
           "Додати",
           "Додати",
           "Прибрати",
           "Вкажіть од.вимірювання!",
           "Увага!",
           "Видалити од.вим. ",
           "Виберіть од.вимірювання з переліку!",
           "Од.вимірювання",
           10},
          parent) {}

// Every cell, the ID included, is stripped of the characters Windows-1251 lacks before
// SaveListRowsToFile writes the rows.
void SaveNameList(const QList<QStringList>& rows, const QString& fileName) {
  QList<ListRow> kept;
  kept.reserve(rows.size());
  for (const QStringList& row : rows) {
    ListRow out;
    for (const QString& cell : row) out << KeepCp1251(cell);
    kept << out;
  }
  SaveListRowsToFile(kept, fileName);
}
