/*
 * Lists each supplier with the date, row count and file of its last imported price list and its
 * own markup, lets users above Access::User level save that markup, and imports a new list from a
 * file. Fill reads the suppliers and rebuilds the list, then reselects the supplier that was
 * selected by the hidden ID column. RowChosen copies the current row's markup into the edit box.
 * SaveMarkupClicked stores the markup in a transaction and refills. ImportClicked gets a column
 * mapping from the columns window, runs the import off the UI thread with progress, and refills
 * whatever the outcome.
 */
#include "prices/PriceListsWindow.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/Connection.h"
#include "app/Errors.h"
#include "app/Formats.h"
#include "app/Seams.h"
#include "prices/CurrencyNames.h"
#include "prices/PriceColumnsWindow.h"
#include "prices/PriceRulesWindow.h"
#include "prices/PriceSearchWindow.h"
#include "widgets/BusyCursor.h"
#include "widgets/Controls.h"
#include "widgets/Dialogs.h"
#include "widgets/ErrorHandler.h"
#include "widgets/OffThreadWork.h"
#include "widgets/ReportList.h"
#include "widgets/WindowPlacement.h"

namespace {

// Same order as the headings given to MakeReportList; kId is the zero-width column holding the
// supplier ID that SelectedSupplier reads and Fill reselects by.
enum Column { kSupplier, kDate, kRows, kFile, kMarkup, kId };

const QString kChooseSupplier = QStringLiteral("Оберіть постачальника з переліку!");

}  // namespace

TFormPriceLists::TFormPriceLists(QWidget* parent)
    : QDialog(parent),
      columns_(new TFormPriceColumns(this)),
      rules_(new TFormPriceRules(this)),
      search_(new TFormPriceSearch(this)) {
  setObjectName(QStringLiteral("TFormPriceLists"));
  setWindowTitle(QStringLiteral("Прайс-листи"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  import_ = MakeToolButton(this, "SpeedButton1", QStringLiteral("Імпортувати прайс-лист"),
                           QStyle::SP_DialogOpenButton, Qt::ToolButtonTextBesideIcon);
  searchButton_ = MakeToolButton(this, "SpeedButton2", QStringLiteral("Пошук по прайсах"),
                                 QStyle::SP_FileDialogContentsView, Qt::ToolButtonTextBesideIcon);
  rulesButton_ = MakeToolButton(this, "SpeedButton3", QStringLiteral("Правила цін"),
                                QStyle::SP_FileDialogDetailedView, Qt::ToolButtonTextBesideIcon);

  list_ = MakeReportList(this, "ListView1",
                         {{"Постачальник", 240},
                          {"Прайс-лист від", 130},
                          {"Позицій", 90},
                          {"Файл", 240},
                          {"Націнка, %", 90},
                          {"ID", 0}});
  list_->setToolTip(QStringLiteral("Дв.клік - імпортувати прайс-лист"));
  // Centres the headers from kDate up to, but not including, kId; the supplier name and the hidden
  // ID keep the default alignment.
  for (int c = kDate; c < kId; ++c) list_->headerItem()->setTextAlignment(c, Qt::AlignCenter);

  markup_ = Named(new QLineEdit(this), "Edit1");
  markup_->setFixedWidth(90);
  markup_->setToolTip(QStringLiteral("Порожньо - загальна націнка з «Правила цін»"));
  // Only the characters NumberChars allows can be typed; an empty box is saved as no markup of the
  // supplier's own.
  FilterTypedChars(markup_, NumberChars(true));
  saveMarkup_ = Named(new QPushButton(QStringLiteral("Зберегти націнку"), this), "Button1");
  saveMarkup_->setAutoDefault(false);

  auto* bar = new QHBoxLayout;
  bar->setSpacing(2);
  for (QToolButton* b : {import_, searchButton_, rulesButton_}) bar->addWidget(b);
  bar->addStretch();
  auto* markupRow = new QHBoxLayout;
  auto* caption = new QLabel(QStringLiteral("Націнка постачальника, %:"), this);
  caption->setBuddy(markup_);
  markupRow->addWidget(caption);
  markupRow->addWidget(markup_);
  markupRow->addWidget(saveMarkup_);
  markupRow->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addLayout(bar);
  layout->addWidget(list_, 1);
  layout->addLayout(markupRow);
  resize(860, 480);

  // The commands that touch the database run through RunGuarded; the search and rules buttons call
  // Open methods that guard their own preparation.
  connect(import_, &QToolButton::clicked, this, [this] { RunGuarded([this] { ImportClicked(); }); });
  connect(searchButton_, &QToolButton::clicked, this, [this] { search_->OpenSearch(); });
  connect(rulesButton_, &QToolButton::clicked, this, [this] { rules_->OpenRules(); });
  connect(saveMarkup_, &QPushButton::clicked, this,
          [this] { RunGuarded([this] { SaveMarkupClicked(); }); });
  // Double-clicking runs the same import as the button, for whatever row SelectedRow then reports.
  connect(list_, &QTreeWidget::itemDoubleClicked, this,
          [this] { RunGuarded([this] { ImportClicked(); }); });
  // This also fires on every current-row change that Fill causes, so the box follows the list and
  // any unsaved typed markup is replaced.
  connect(list_, &QTreeWidget::currentItemChanged, this, [this] { RowChosen(); });
}

TFormPriceLists::~TFormPriceLists() = default;

void TFormPriceLists::Prepare() {
  Fill();
  // The first row becomes current even when Fill has just reselected another supplier, so each
  // opening starts at the top.
  if (list_->topLevelItemCount() > 0) list_->setCurrentItem(list_->topLevelItem(0));
  // Users at the Access::User level can browse, search and import, but cannot change the rules or
  // markups; SaveMarkupClicked checks again because it is public.
  const bool mayChange = AccessLevel != Access::User;
  rulesButton_->setEnabled(mayChange);
  markup_->setEnabled(mayChange);
  saveMarkup_->setEnabled(mayChange);
  list_->setFocus();
}

void TFormPriceLists::OpenPriceLists() {
  // When RunGuarded reports a failure (false), the window is not shown at all.
  if (!RunGuarded([this] { Prepare(); })) return;
  CenterOver(this, parentWidget());
  exec();
}

void TFormPriceLists::Fill() {
  // The selected ID is taken before the rows are replaced; 0 means nothing was selected, and then
  // nothing is reselected.
  const int kept = SelectedSupplier();
  {
    // The busy cursor covers only the database read; the query is closed so the next reader of
    // IBQuery1 starts fresh.
    const BusyCursor busy;
    suppliers_ = prices::ReadSuppliersPrices(Db().IBQuery1);
    Db().IBQuery1.Close();
  }
  QList<QStringList> rows;
  rows.reserve(suppliers_.size());
  for (const prices::SupplierPrices& s : suppliers_) {
    // A supplier that has never imported a list has an invalid timestamp, so its date and row
    // count stay blank; with no markup of its own, the markup cell stays blank too.
    const bool hasList = s.imported.isValid();
    rows << QStringList{s.supplier,
                        hasList ? FormatDate(s.imported.date()) + u' ' +
                                      s.imported.time().toString(QStringLiteral("HH:mm"))
                                : QString(),
                        hasList ? FormatNumber(double(s.rows), 0) : QString(),
                        s.fileName,
                        s.markupPercent ? FormatNumber(*s.markupPercent, 2) : QString(),
                        QString::number(s.supplierId)};
  }
  FillReportList(list_, rows, kDate);
  if (kept) SelectRowWith(list_, kId, QString::number(kept));
}

// Returns 0 when no row is selected, and also when the ID text does not parse as an integer.
int TFormPriceLists::SelectedSupplier() const {
  const QTreeWidgetItem* item = SelectedRow(list_);
  return item ? item->text(kId).toInt() : 0;
}

void TFormPriceLists::RowChosen() {
  const QTreeWidgetItem* item = SelectedRow(list_);
  markup_->setText(item ? item->text(kMarkup) : QString());
}

void TFormPriceLists::SaveMarkupClicked() {
  // This returns silently, because the button is already disabled for these users.
  if (AccessLevel == Access::User) return;
  const int supplier = SelectedSupplier();
  if (!supplier) {
    ShowError(kChooseSupplier, QStringLiteral("Помилка"));
    return;
  }
  const QString text = markup_->text().trimmed();
  // Blank text becomes nullopt, meaning the supplier has no markup of its own; SalePrice then
  // falls back to the general markupPercent from the price rules.
  const std::optional<double> markup =
      text.isEmpty() ? std::nullopt : std::optional<double>(ParseNumber(text));
  QString error;
  // On failure the error text is shown and the list is left as it was, including the unsaved text
  // in the box.
  if (!RunInTransaction([&](DbQuery& q) { prices::SaveSupplierMarkup(q, supplier, markup); },
                        &error)) {
    ShowError(error, QStringLiteral("Помилка"));
    return;
  }
  // The refill shows the markup as stored; because of the kept ID, the same supplier stays
  // selected.
  Fill();
}

void TFormPriceLists::ImportClicked() {
  const int supplier = SelectedSupplier();
  if (!supplier) {
    ShowError(kChooseSupplier, QStringLiteral("Помилка"));
    return;
  }
  // This cannot be null: a nonzero supplier came from this same row.
  const QString supplierName = SelectedRow(list_)->text(kSupplier);
  const QString path = ChooseOpenFile(
      this, QStringLiteral("Прайс-лист постачальника ") + supplierName, QString(),
      QStringLiteral("Прайс-листи (*.xlsx *.xls *.csv *.txt);;Усі файли (*)"));
  if (path.isEmpty()) return;

  // The column map from the supplier's earlier import, if there was one, is offered as the
  // starting mapping. The currency names feed the mapping window.
  std::optional<prices::ColumnMap> remembered;
  QStringList currencies;
  {
    const BusyCursor busy;
    if (const auto known = prices::ReadSupplierPrices(Db().IBQuery1, supplier))
      remembered = known->columns;
    // IBQuery1 is closed between the two reads that share it.
    Db().IBQuery1.Close();
    currencies = prices::ReadCurrencyNames(Db().IBQuery1);
  }
  std::optional<prices::ColumnMap> map;
  // A FileError from reading the file ends the import with a message. A nullopt map means the user
  // dismissed the mapping, and the import ends quietly.
  try {
    map = columns_->AskColumns(path, remembered, currencies);
  } catch (const FileError& e) {
    ShowError(e.text(), QStringLiteral("Помилка"));
    return;
  }
  if (!map) return;

  const QString fileName = QFileInfo(path).fileName();
  prices::ImportSummary summary;
  // The lambda writes summary by reference on the worker. Run returns Done or Cancelled, or
  // rethrows what the work threw.
  OffThreadWork work(this);
  work.ShowProgress(QStringLiteral("Імпорт прайс-листа «%1»...").arg(fileName),
                    QStringLiteral("Прайс-листи"));
  OffThreadWork::Result result = OffThreadWork::Done;
  try {
    result = work.Run([&](const ArchiveProgress& progress) {
      std::unique_ptr<prices::SheetReader> sheet =
          prices::OpenSheet(path, map->csv ? &*map->csv : nullptr);
      summary = prices::ImportPriceList(supplier, *sheet, *map, fileName, Now(), progress);
    });
  } catch (const std::exception& e) {
    Fill();
    const auto* ours = dynamic_cast<const OrvelaError*>(&e);
    const QString why = ours ? ours->text() : QString::fromLocal8Bit(e.what());
    ShowError(why + QStringLiteral("\n\nПопередній прайс-лист постачальника залишився без змін."),
              QStringLiteral("Помилка"));
    return;
  }
  // The refill runs after both a finished and a cancelled import, so the dates and counts show
  // what the database now holds.
  Fill();
  if (result == OffThreadWork::Cancelled) {
    ShowInformation(
        QStringLiteral("Імпорт скасовано. Попередній прайс-лист постачальника залишився без змін."));
    return;
  }
  ShowInformation(prices::SummaryText(summary));
}
