/*
 * Implements the documents journal: three tabs with one list per document kind, filled with a
 * month's documents or with search results. Tab i shows lists_[i], and ActiveKind reads tab i as
 * kind i, so the tabs, lists_ and editors_ must all stay in DocumentKind order. Each row keeps its
 * key in kKeyRole data beside the texts it shows, and SelectedKey reads the key from there.
 * Editors registered with SetEditors open stored documents from here and call ReloadDocuments
 * back. OpenJournal runs Prepare, which loads the active tab, and then shows the dialog modally.
 */
#include "documents/DocumentJournal.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/Formats.h"
#include "app/Seams.h"
#include "widgets/BusyCursor.h"
#include "widgets/Controls.h"
#include "widgets/Dialogs.h"
#include "widgets/ErrorHandler.h"
#include "widgets/ReportList.h"
#include "widgets/WindowPlacement.h"

namespace {

// The key of a row: its date and the upper-cased number and party, kept
// beside the texts shown.
constexpr int kKeyRole = Qt::UserRole;

}  // namespace

TForm42::TForm42(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TForm42"));
  setWindowTitle(QStringLiteral("Журнал виписок"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowMinMaxButtonsHint);
  BuildControls();
  // The constructor and OpenJournal both use this same size.
  resize(1024, 596);
}

void TForm42::BuildControls() {
  // big makes a tool button with its text under the icon and a minimum width of 110.
  auto big = [this](const char* objectName, const QString& text, QStyle::StandardPixmap pixmap) {
    auto* b = MakeToolButton(this, objectName, text, pixmap, Qt::ToolButtonTextUnderIcon);
    b->setMinimumWidth(110);
    return b;
  };
  monthButton_ =
      big("SpeedButton4", QStringLiteral("Перегляд за місяць"), QStyle::SP_BrowserReload);
  viewButton_ =
      big("SpeedButton2", QStringLiteral("Перегляд документу"), QStyle::SP_FileDialogDetailedView);
  calculatorButton_ =
      StartsCalculator(big("SpeedButton1", QStringLiteral("Калькулятор"), QStyle::SP_ComputerIcon));
  totalButton_ = big("SpeedButton5", QStringLiteral("Загальна сума"), QStyle::SP_DialogApplyButton);
  deleteButton_ = big("SpeedButton6", QStringLiteral("Видалити документ"), QStyle::SP_TrashIcon);

  month_ = Named(new QComboBox(this), "ComboBox3");
  // Index 0 is January, so the month is index + 1 when the period is built and month() - 1 when it
  // is set.
  month_->addItems({"Січень", "Лютий", "Березень", "Квітень", "Травень", "Червень", "Липень",
                    "Серпень", "Вересень", "Жовтень", "Листопад", "Грудень"});
  month_->setMaxVisibleItems(12);
  year_ = Named(new QLineEdit(this), "Edit2");
  // The year cannot be typed. Only the arrow buttons change it, through StepYear.
  year_->setReadOnly(true);
  year_->setFixedWidth(52);
  auto* spinner = Named(new QWidget(this), "UpDown1");
  spinner->setToolTip(QStringLiteral("Выберите год"));
  spinner->setFixedSize(17, 24);
  yearUp_ = Named(new QToolButton(spinner), "UpDown1Up");
  yearUp_->setArrowType(Qt::UpArrow);
  yearUp_->setGeometry(0, 0, 17, 12);
  yearDown_ = Named(new QToolButton(spinner), "UpDown1Down");
  yearDown_->setArrowType(Qt::DownArrow);
  yearDown_->setGeometry(0, 12, 17, 12);
  for (QToolButton* b : {yearUp_, yearDown_}) b->setToolTip(spinner->toolTip());

  // The field starts with the prompt text. eventFilter removes it when the first printable key
  // arrives, and the filter is installed just below.
  search_ = Named(new QLineEdit(kSearchPrompt, this), "Edit1");
  search_->setToolTip(QStringLiteral("Пошук"));
  search_->setFixedWidth(260);
  search_->installEventFilter(this);
  searchButton_ = Named(new QToolButton(this), "SpeedButton3");
  searchButton_->setText(QStringLiteral("Пошук"));
  searchButton_->setAutoRaise(true);

  pages_ = Named(new QTabWidget(this), "PageControl1");
  // Each list is stored at its kind's index, and the tabs are added in index order, so tab i shows
  // lists_[i].
  lists_[int(documents::DocumentKind::Invoice)] = BuildList(
      "ListView1", {"Дата виписки", "№ рахунка", "Платник", "Сума"}, {120, 120, 615, 110});
  lists_[int(documents::DocumentKind::DeliveryNote)] = BuildList(
      "ListView2", {"Дата виписки", "№ накладної", "Отримувач", "Сума"}, {120, 120, 615, 110});
  lists_[int(documents::DocumentKind::Receipt)] = BuildList(
      "ListView4", {"Дата видачі", "№ тов.чеку", "Продавець", "Сума"}, {120, 120, 610, 110});
  pages_->addTab(lists_[0], QStringLiteral("Рахунки"));
  pages_->addTab(lists_[1], QStringLiteral("Накладні"));
  pages_->addTab(lists_[2], QStringLiteral("Товарні чеки"));

  auto* periodRow = new QHBoxLayout;
  periodRow->setSpacing(2);
  periodRow->addWidget(month_);
  periodRow->addSpacing(6);
  periodRow->addWidget(year_);
  periodRow->addWidget(spinner);
  periodRow->addStretch();
  auto* searchRow = new QHBoxLayout;
  searchRow->setSpacing(2);
  searchRow->addWidget(search_);
  searchRow->addWidget(searchButton_);
  searchRow->addStretch();
  auto* boxes = new QVBoxLayout;
  boxes->addLayout(periodRow);
  boxes->addLayout(searchRow);
  auto* top = new QHBoxLayout;
  for (QToolButton* b : {monthButton_, viewButton_, calculatorButton_, totalButton_, deleteButton_})
    top->addWidget(b);
  top->addSpacing(12);
  top->addLayout(boxes);
  top->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addLayout(top);
  layout->addWidget(pages_, 1);

  auto on = [this](auto* sender, auto signal, void (TForm42::*action)()) {
    connect(sender, signal, this, [this, action] { Guarded(this, action); });
  };
  // The month combo and a tab change reload only the active list. Each list loads when its tab is
  // shown.
  on(monthButton_, &QToolButton::clicked, &TForm42::LoadToday);
  on(viewButton_, &QToolButton::clicked, &TForm42::ViewDocument);
  on(totalButton_, &QToolButton::clicked, &TForm42::ShowTotal);
  on(deleteButton_, &QToolButton::clicked, &TForm42::DeleteSelected);
  on(searchButton_, &QToolButton::clicked, &TForm42::Search);
  on(month_, &QComboBox::activated, &TForm42::LoadActive);
  on(pages_, &QTabWidget::currentChanged, &TForm42::LoadActive);
  // The year arrows react on pressed rather than clicked.
  connect(yearUp_, &QToolButton::pressed, this, [this] { RunGuarded([this] { StepYear(1); }); });
  connect(yearDown_, &QToolButton::pressed, this, [this] { RunGuarded([this] { StepYear(-1); }); });
  for (QTreeWidget* list : lists_)
    on(list, &QTreeWidget::itemDoubleClicked, &TForm42::ViewDocument);
}

QTreeWidget* TForm42::BuildList(const char* objectName, const QStringList& captions,
                                const QList<int>& widths) {
  auto* list = Named(new QTreeWidget(this), objectName);
  list->setColumnCount(int(captions.size()));
  list->setHeaderLabels(captions);
  // The list only gets as many widths as are given.
  for (int c = 0; c < widths.size(); ++c) list->setColumnWidth(c, widths[c]);
  GiveReportLook(list);
  list->setToolTip(QStringLiteral("Дв.клік-Перегляд"));
  return list;
}

void TForm42::SetEditors(DocumentEditorLauncher* invoice, DocumentEditorLauncher* deliveryNote,
                         DocumentEditorLauncher* receipt) {
  // A kind may be left null. ViewDocument then does nothing for that tab.
  editors_[int(documents::DocumentKind::Invoice)] = invoice;
  editors_[int(documents::DocumentKind::DeliveryNote)] = deliveryNote;
  editors_[int(documents::DocumentKind::Receipt)] = receipt;
}

void TForm42::OpenJournal() {
  resize(1024, 596);
  CenterOver(this, parentWidget());
  Prepare();
  exec();
}

void TForm42::Prepare() {
  {
    // The blocker keeps the switch to tab 0 from loading the list before the year and month have
    // been set below.
    const QSignalBlocker block(pages_);
    pages_->setCurrentIndex(0);
  }
  const QDate today = Today();
  year_->setText(QString::number(today.year()));
  month_->setCurrentIndex(today.month() - 1);
  calculatorButton_->setEnabled(CalculatorAvailable());
  // All three lists are cleared, but only the active one is loaded, so the other tabs do not show
  // rows from an earlier opening.
  for (QTreeWidget* list : lists_) list->clear();
  search_->setFocus();
  // The cursor moves to the end of the text without selecting it.
  search_->end(false);
  Guarded(this, &TForm42::LoadActive);
}

documents::DocumentKind TForm42::ActiveKind() const {
  // With no tab current, currentIndex is -1, and the clamp turns that into kind 0.
  return documents::DocumentKind(std::max(0, pages_->currentIndex()));
}

QTreeWidget* TForm42::ListOf(documents::DocumentKind kind) const {
  return lists_[int(kind)];
}

QTreeWidget* TForm42::ActiveList() const {
  return ListOf(ActiveKind());
}

// The items are built first and then swapped in with updates switched off. The sum column is
// written with two decimals, and ShowTotal parses it back. The date, number and party go into
// kKeyRole data in columns 0 to 2.
void TForm42::Fill(QTreeWidget* list, const QList<documents::DocumentRow>& rows) {
  QList<QTreeWidgetItem*> items;
  items.reserve(rows.size());
  for (const documents::DocumentRow& r : rows) {
    auto* item = new QTreeWidgetItem(
        QStringList{FormatDate(r.key.date), r.number, r.party, FormatNumber(r.sum, 2)});
    item->setData(0, kKeyRole, r.key.date);
    item->setData(1, kKeyRole, r.key.number);
    item->setData(2, kKeyRole, r.key.party);
    items << item;
  }
  list->setUpdatesEnabled(false);
  list->clear();
  list->addTopLevelItems(items);
  list->setUpdatesEnabled(true);
}

void TForm42::ReloadDocuments(documents::DocumentKind kind) {
  // A year text that is not a number gives year 0, which makes the date invalid, so nothing is
  // loaded.
  const QDate first(year_->text().toInt(), month_->currentIndex() + 1, 1);
  if (!first.isValid()) return;
  const BusyCursor busy;
  // The period runs from the first day to first + daysInMonth - 1. For February of a leap year
  // that is the 1st to the 29th. The editors may call this for a kind whose tab is not active.
  Fill(ListOf(kind),
       documents::LoadMonthDocuments(kind, first, first.addDays(first.daysInMonth() - 1)));
}

void TForm42::LoadActive() {
  ReloadDocuments(ActiveKind());
}

void TForm42::LoadToday() {
  const QDate today = Today();
  year_->setText(QString::number(today.year()));
  month_->setCurrentIndex(today.month() - 1);
  LoadActive();
}

void TForm42::StepYear(int step) {
  // The year stays within kFirstYear to kLastYear. At a bound the year does not move, but the list
  // is still reloaded.
  const int year = qBound(kFirstYear, year_->text().toInt() + step, kLastYear);
  year_->setText(QString::number(year));
  LoadActive();
}

std::optional<documents::DocumentKey> TForm42::SelectedKey() const {
  const QTreeWidgetItem* item = ActiveList()->currentItem();
  // A row must be both current and selected. A current row that the user has deselected yields
  // nothing.
  if (!item || !item->isSelected()) return std::nullopt;
  return documents::DocumentKey{item->data(0, kKeyRole).toDate(),
                                item->data(1, kKeyRole).toString(),
                                item->data(2, kKeyRole).toString()};
}

void TForm42::ViewDocument() {
  const std::optional<documents::DocumentKey> key = SelectedKey();
  DocumentEditorLauncher* editor = editors_[int(ActiveKind())];
  if (!key || !editor) return;
  editor->OpenStoredDocument(*key);
}

void TForm42::ShowTotal() {
  double total = 0;
  const QTreeWidget* list = ActiveList();
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    total += ParseNumber(list->topLevelItem(i)->text(3));
  ShowInformation(QStringLiteral("Загальна сума: ") + FormatNumber(total, 2));
}

void TForm42::DeleteSelected() {
  const std::optional<documents::DocumentKey> key = SelectedKey();
  if (!key) return;
  QTreeWidget* list = ActiveList();
  QTreeWidgetItem* item = list->currentItem();
  static const char* const questions[3] = {"Видалити рахунок №", "Видалити накладну №",
                                           "Видалити тов.чек №"};
  // The question is chosen by kind index and names the number as shown in column 1.
  if (!AskQuestion(QString::fromUtf8(questions[int(ActiveKind())]) + item->text(1) + u'?')) return;
  QString error;
  // The row is removed only after the store deletes the document. The list is not reloaded.
  if (!documents::DeleteDocument(ActiveKind(), *key, &error)) {
    ShowError(error, QStringLiteral("Помилка"));
    return;
  }
  delete item;
}

void TForm42::Search() {
  // SearchText reads the query from the field.
  const QString text = SearchText(search_);
  if (text.isEmpty()) {
    ShowMessage(QStringLiteral("Вкажіть дані для пошуку!"), QStringLiteral("Увага!"),
                MsgIcon::Error);
    search_->setFocus();
    return;
  }
  const BusyCursor busy;
  // The results replace the active list. The month and year stay as they were, so the next period
  // reload brings the month view back.
  Fill(ActiveList(), documents::SearchDocuments(ActiveKind(), text));
}

bool TForm42::eventFilter(QObject* watched, QEvent* event) {
  if (watched == search_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Enter runs the search and is consumed, so the dialog does not see it as a default-button
    // press.
    if (IsEnter(key)) {
      Guarded(this, &TForm42::Search);
      return true;
    }
    // The prompt goes as soon as the user starts typing.
    if (search_->text() == kSearchPrompt && !key->text().isEmpty() &&
        key->text().at(0).unicode() >= 0x20)
      search_->clear();
  }
  // Other watched objects and events go to the base class. Control keys such as Backspace produce
  // a character below 0x20, so they leave the prompt in place.
  return QDialog::eventFilter(watched, event);
}
