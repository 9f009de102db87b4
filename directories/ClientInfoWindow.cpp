/*
 * Shows a read-only, two-column card of one client, with a caption beside each value stored in the
 * clients' table. OpenForJournal takes the client from the journal's selected row and warns when
 * there is none. Fill loads the values by exact name, and the context menu copies the value of the
 * selected row or closes the card.
 */
#include "directories/ClientInfoWindow.h"

#include <QHeaderView>
#include <QMenu>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/Seams.h"
#include "directories/ClientStore.h"
#include "widgets/Controls.h"
#include "widgets/Dialogs.h"
#include "widgets/ErrorHandler.h"
#include "widgets/ReportList.h"
#include "widgets/WindowPlacement.h"

namespace {

// Fourteen captions, one per value that ClientInfo returns and in the same order; Fill pairs them
// by index.
const char* const kLabels[] = {"Клієнт:",
                               "Фірма:",
                               "Посадп:",
                               "Адреса:",
                               "Автомобіль",
                               "VIN-код:",
                               "Мобільний телефон:",
                               "Робочий телефон:",
                               "Домашній телефон:",
                               "Дисконтна картка №:",
                               "Сайт:",
                               "E-mail:",
                               "ICQ/Skype:",
                               "Знижка в %:"};

}  // namespace

TForm12::TForm12(JournalClients* journal, QWidget* parent) : QDialog(parent), journal_(journal) {
  setObjectName(QStringLiteral("TForm12"));
  setWindowTitle(QStringLiteral("Інформація про клієнта"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(790, 300);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  // Two columns of 170 and 600 with empty captions: caption on the left, value on the right.
  list_ = MakeReportList(this, "ListView1", {{"", 170}, {"", 600}}, false);
  layout->addWidget(list_);

  popup_ = Named(new QMenu(this), "PopupMenu1");
  popup_->addAction(QStringLiteral("Копіювати"), this,
                    [this] { RunGuarded([this] { CopyValue(); }); });
  popup_->addAction(QStringLiteral("Закрити"), this, &QDialog::close);
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(list_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { popup_->popup(list_->viewport()->mapToGlobal(at)); });
}

void TForm12::OpenForJournal() {
  // A missing journal counts as no selection: the warning shows and the card stays closed.
  const std::optional<QString> client = journal_ ? journal_->SelectedClient() : std::nullopt;
  if (!client) {
    ShowMessage(QStringLiteral("Оберіть клієнта з переліку!"), QStringLiteral("Увага!"),
                MsgIcon::Warning);
    return;
  }
  Fill(*client);
  CenterOver(this, parentWidget());
  exec();
}

void TForm12::Fill(const QString& client) {
  list_->clear();
  // ClientInfo always gives fourteen values, empty texts when no client has that name, so the card
  // always has fourteen rows.
  const QStringList values = clients::ClientInfo(client);
  QList<QStringList> rows;
  for (int i = 0; i < 14; ++i) rows.append({QString::fromUtf8(kLabels[i]), values.value(i)});
  FillReportList(list_, rows);
}

void TForm12::CopyValue() {
  // Copies column 1, the value, not its caption; with no row selected nothing is copied.
  if (QTreeWidgetItem* item = SelectedRow(list_)) SetClipboardText(item->text(1));
}
