/*
 * Lists the database archives in the working folder's "Archive" directory, labelling each row with
 * a caption built from its file name while keeping the file name itself in the row's user data and
 * tooltip. Every showing refills the list. Both buttons act on the selected row and only after a
 * Yes/No question whose default answer is No. A restore is handed to the ArchiveRestorer, which
 * ends the program once the window has hidden and told the user. A delete removes the file and
 * then its row. Every handler runs inside RunGuarded.
 */
#include "service/RestoreWindow.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

#include "app/DbService.h"
#include "widgets/Controls.h"
#include "widgets/Dialogs.h"
#include "widgets/ErrorHandler.h"
#include "widgets/ReportList.h"
#include "widgets/WindowPlacement.h"

TForm29::TForm29(ArchiveRestorer& commands, QWidget* parent)
    : QDialog(parent), commands_(commands) {
  setObjectName(QStringLiteral("TForm29"));
  setWindowTitle(QStringLiteral("Відновлення БД"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(202, 403);

  // The chosen archive stays visible while a question box has the focus.
  list_ = MakeReportList(this, "ListView1", {{"Дата створення", 185}});
  list_->setGeometry(4, 4, 194, 355);

  auto* remove = Named(new QPushButton(QStringLiteral("Видалити"), this), "Button2");
  remove->setGeometry(8, 367, 89, 28);
  auto* restore = Named(new QPushButton(QStringLiteral("Відновити"), this), "Button1");
  restore->setGeometry(105, 367, 89, 28);
  // Neither is the default: Enter, pressed from habit, must neither delete
  // an archive nor start replacing the database.
  for (QPushButton* b : {remove, restore}) b->setAutoDefault(false);
  connect(remove, &QPushButton::clicked, this, [this] { RunGuarded([this] { DeleteClicked(); }); });
  connect(restore, &QPushButton::clicked, this,
          [this] { RunGuarded([this] { RestoreClicked(); }); });
}

void TForm29::ShowRestore() {
  CenterOver(this, parentWidget());
  exec();
}

void TForm29::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The list is refilled on every showing, so archives made or removed since the last visit
  // appear; a listing failure goes to RunGuarded and does not break the show.
  RunGuarded([this] { FillList(); });
}

void TForm29::FillList() {
  list_->clear();
  QList<QTreeWidgetItem*> items;
  for (const QString& name : dbservice::ListArchives(QDir::current().filePath("Archive"))) {
    auto* item = new QTreeWidgetItem({dbservice::ArchiveCaption(name)});
    // The caption is only for display. The file name stored under Qt::UserRole is what
    // SelectedFile returns and what restore and delete act on, so two archives with the same
    // caption stay distinct.
    item->setData(0, Qt::UserRole, name);
    item->setToolTip(0, name);
    items.append(item);
  }
  list_->addTopLevelItems(items);
}

QString TForm29::SelectedFile() const {
  const QTreeWidgetItem* item = SelectedRow(list_);
  // With no selected row this returns an empty string, which both click handlers treat as nothing
  // chosen.
  return item ? item->data(0, Qt::UserRole).toString() : QString();
}

void TForm29::RestoreClicked() {
  const QString file = SelectedFile();
  if (file.isEmpty()) {
    ShowMessage(QStringLiteral("Виберіть дату!"), QStringLiteral("Увага!"), MsgIcon::Error);
    return;
  }
  // SelectedRow cannot be null here, because the empty-file check above has already returned when
  // no row is selected.
  const QString caption = SelectedRow(list_)->text(0);
  if (ShowMessage(QStringLiteral("Відновити БД від ") + caption + u'?', QStringLiteral("Запит"),
                  MsgIcon::Question, MsgYes | MsgNo, MsgNo) != MsgYes)
    return;
  // Exactly the chosen file, whatever its name beyond the date.
  if (!commands_.RestoreFrom(file)) {
    FillList();  // a failed restore may have left its safety archive
    return;
  }
  // The window is hidden before the information box, and the program is ended through the restorer
  // only after the user has been told.
  hide();
  ShowInformation(QStringLiteral("БД відновлена. Програма буде закрита"));
  commands_.EndAfterRestore();
}

void TForm29::DeleteClicked() {
  const QString file = SelectedFile();
  if (file.isEmpty()) {
    ShowMessage(QStringLiteral("Виберіть дату!"), QStringLiteral("Увага!"), MsgIcon::Error);
    return;
  }
  QTreeWidgetItem* item = SelectedRow(list_);
  if (ShowMessage(QStringLiteral("Видалити архів за ") + item->text(0) + u'?',
                  QStringLiteral("Запит"), MsgIcon::Warning, MsgYes | MsgNo, MsgNo) != MsgYes)
    return;
  // The path is rebuilt from the current directory and the stored file name, which is the same
  // folder FillList read.
  QFile f(QDir::current().filePath(QStringLiteral("Archive/") + file));
  if (!f.remove()) {
    ShowError(QStringLiteral("Не вдалося видалити архів %1: %2")
                  .arg(QDir::toNativeSeparators(f.fileName()), f.errorString()),
              QStringLiteral("Помилка"));
    return;
  }
  // Deleting the item also takes it out of the tree, so the list matches the folder without a
  // refill; when removal fails, the row stays.
  delete item;
}
