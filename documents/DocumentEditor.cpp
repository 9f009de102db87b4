/*
 * Implements the editor shared by the document kinds. A derived constructor calls BuildWindow,
 * which creates the buttons, the total label and the grid and fixes the window size. Reset clears
 * the state and asks the derived class for a fresh header. PrepareNew or PrepareStored is followed
 * by a modal exec. Typing in the grid recomputes the line sum and the total label. SaveClicked
 * runs the grid-size check, the header checks, the goods check, numbering and confirmation, then
 * saves and handles the Failed and KeyTaken results. closeEvent asks before closing unless the
 * document was saved.
 */
#include "documents/DocumentEditor.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/ClientNames.h"
#include "app/Database.h"
#include "app/Formats.h"
#include "app/ListFile.h"
#include "app/Seams.h"
#include "app/TextOrder.h"
#include "lookup/LookupPicker.h"
#include "widgets/BusyCursor.h"
#include "widgets/Controls.h"
#include "widgets/Dialogs.h"
#include "widgets/EditingGrid.h"
#include "widgets/ErrorHandler.h"
#include "widgets/WindowPlacement.h"

// Only the data is stored here. grid_ and lookupButton_ stay null until BuildWindow runs, so Reset
// and everything that uses the grid must not run before it.
DocumentEditor::DocumentEditor(documents::DocumentKind kind, int callerCode, Texts texts,
                               DocumentListView* journal, QWidget* parent)
    : QDialog(parent),
      kind_(kind),
      callerCode_(callerCode),
      texts_(std::move(texts)),
      journal_(journal) {
  setWindowTitle(texts_.caption);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
}

DocumentEditor::~DocumentEditor() = default;

void DocumentEditor::BuildWindow(QLayout* header, const int widths[6], const Controls& controls) {
  saveButton_ = MakeToolButton(this, controls.save, controls.saveHint, QStyle::SP_DialogSaveButton);
  calculatorButton_ = StartsCalculator(MakeToolButton(
      this, controls.calculator, QStringLiteral("Калькулятор"), QStyle::SP_ComputerIcon));
  printButton_ =
      MakeToolButton(this, controls.print, controls.printHint, QStyle::SP_FileDialogDetailedView);
  removeButton_ = MakeToolButton(this, controls.remove, controls.removeHint, QStyle::SP_TrashIcon);
  // The print action runs through RunGuarded, like the save and remove actions that go through
  // Guarded.
  connect(printButton_, &QToolButton::clicked, this, [this] {
    RunGuarded([this] {
      grid_->CloseEditor();  // a cell being typed counts as shown
      PrintDocument();
    });
  });

  // This starting text is the same one Reset writes back.
  totalLabel_ = Named(new QLabel(QStringLiteral("Загальна сума: 0,00"), this), controls.total);
  QFont bold = totalLabel_->font();
  bold.setBold(true);
  bold.setPointSize(bold.pointSize() + 2);
  totalLabel_->setFont(bold);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(2);
  for (QToolButton* b : {saveButton_, calculatorButton_, printButton_, removeButton_})
    buttons->addWidget(b);
  buttons->addStretch();
  auto* right = new QVBoxLayout;
  right->addStretch();
  right->addWidget(totalLabel_);
  right->addLayout(buttons);

  auto* top = new QHBoxLayout;
  top->addLayout(header);
  top->addSpacing(24);
  top->addLayout(right, 1);

  BuildGrid(widths);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addLayout(top);
  layout->addWidget(grid_, 1);

  // on connects a signal to a member function wrapped in Guarded. The function takes no arguments,
  // so the signal's own arguments are dropped.
  auto on = [this](auto* sender, auto signal, void (DocumentEditor::*action)()) {
    connect(sender, signal, this, [this, action] { Guarded(this, action); });
  };
  on(saveButton_, &QToolButton::clicked, &DocumentEditor::SaveClicked);
  on(removeButton_, &QToolButton::clicked, &DocumentEditor::RemoveLine);

  // The window width is the sum of the six columns plus 36. For the delivery note that is 974 + 36
  // = 1010, with the height fixed at 640.
  int width = 0;
  for (int c = 0; c < 6; ++c) width += widths[c];
  setFixedSize(width + 36, 640);
}

void DocumentEditor::BuildGrid(const int widths[6]) {
  // The grid has 998 data rows and seven columns. The last column, ID, is hidden and carries each
  // line's id through load and save.
  grid_ = Named(new EditingGrid(kLineRows, kColumns, QSize(20, 16), this), "StringGrid1");
  for (int c = 0; c < 6; ++c) grid_->setColumnWidth(c, widths[c]);
  grid_->setColumnHidden(kId, true);
  lookupButton_ = grid_->Button();
  // Text cells take what their column holds (read at every opening).
  grid_->SetCellCap([this](int column) { return lineLengths_.value(column, 0); });
  grid_->SetNumberColumns({kCount, kPrice, kSum});
  // Only the name and unit cells get the "..." button that opens the lookup picker.
  for (int c : {kName, kUnit}) grid_->SetButton(c, [this] { OpenLookup(); });
  grid_->SetLastColumn(kSum, [this] { ShowWarning(texts_.lastRowWarning); });
  grid_->SetKeyUp([this] { GridKeyUp(); });
}

void DocumentEditor::SetEnterChain(const QList<QWidget*>& chain) {
  // Enter in the last field of the chain moves the focus to the grid.
  new EnterChain(this, chain, [this] { grid_->setFocus(); });
}

// ---- opening ---------------------------------------------------------------

void DocumentEditor::Reset(bool stored) {
  // opened_ is cleared here, so StoredMode is false until PrepareStored sets the key after this
  // call. storedLines_ drops to 0 before any lines are shown.
  opened_.reset();
  storedLines_ = 0;
  saved_ = false;
  lineLengths_ = documents::DocumentLineLengths(kind_);
  lookupButton_->hide();
  grid_->CloseEditor();
  QStringList captions = documents::LineCaptions();
  captions << QStringLiteral("ID");
  grid_->setHorizontalHeaderLabels(captions);
  grid_->clearContents();
  // Setting the row count back to 998 undoes any rows that RemoveCurrentLine took away in the
  // previous showing.
  grid_->setRowCount(kLineRows);
  grid_->setColumnHidden(kId, true);
  grid_->setCurrentCell(0, 0);
  grid_->scrollToTop();
  totalLabel_->setText(QStringLiteral("Загальна сума: 0,00"));
  calculatorButton_->setEnabled(CalculatorAvailable());
  // In the stored mode the number is left empty, because ShowHeader writes the stored one. A new
  // document gets the next number for its kind.
  ResetHeader(stored ? QString() : documents::NextDocumentNumber(kind_));
}

void DocumentEditor::PrepareNew() {
  Reset(false);
}

bool DocumentEditor::PrepareStored(const documents::DocumentKey& key) {
  // Reset must come first because it clears opened_. The key is set even if loading fails, but
  // then the window is not shown.
  Reset(true);
  opened_ = key;
  const documents::StoredDocument doc = documents::LoadDocument(kind_, key);
  // A document without lines is treated as no longer stored. The journal is reloaded so that the
  // stale row disappears.
  if (doc.lines.isEmpty()) {
    // Deleted (or changed) at another workstation since the list was filled.
    ShowWarning(
        QStringLiteral("Документ не знайдено: його видалено або змінено на іншому "
                       "робочому місці. Перелік документів оновлено."));
    if (journal_) journal_->ReloadDocuments(kind_);
    return false;
  }
  ShowHeader(doc.header);
  ShowLines(doc.lines);
  return true;
}

void DocumentEditor::OpenNewDocument() {
  PrepareNew();
  CenterOver(this, parentWidget());
  exec();
}

void DocumentEditor::OpenStoredDocument(const documents::DocumentKey& key) {
  if (!PrepareStored(key)) return;
  CenterOver(this, parentWidget());
  exec();
}

void DocumentEditor::ShowLines(const QList<documents::DocumentLine>& lines) {
  // storedLines_ keeps the number of loaded lines. Fits compares it with the grid's capacity both
  // here and in SaveClicked, which refuses to save a document that did not fit.
  storedLines_ = int(lines.size());
  QList<QStringList> rows;
  for (const documents::DocumentLine& l : lines)
    rows << QStringList{l.name, l.code, l.unit, l.count, l.price, l.sum, l.id};
  grid_->ShowRows(rows);
  ComputeTotal();
  grid_->Fits(storedLines_,
              QStringLiteral("Документ має %1 рядків, а в редакторі вміщується лише %2. "
                             "Щоб не втратити решту рядків, змінити його тут не можна."));
}

// ---- grid cells ------------------------------------------------------------

QList<documents::DocumentLine> DocumentEditor::Lines() const {
  // Reading stops at the first row with an empty name, so rows below a gap are ignored. For
  // example, names in rows 0, 1 and 3 give two lines. Total uses the same rule.
  QList<documents::DocumentLine> lines;
  for (int r = 0; r < grid_->rowCount(); ++r) {
    const QString name = CellText(r, kName);
    if (name.isEmpty()) break;
    lines << documents::DocumentLine{name,
                                     CellText(r, kCode),
                                     CellText(r, kUnit),
                                     CellText(r, kCount),
                                     CellText(r, kPrice),
                                     CellText(r, kSum),
                                     CellText(r, kId)};
  }
  return lines;
}

double DocumentEditor::Total() const {
  double total = 0;
  for (int r = 0; r < grid_->rowCount() && !CellText(r, kName).isEmpty(); ++r)
    total += ParseNumber(CellText(r, kSum));
  return total;
}

QString DocumentEditor::TotalText() const {
  return FormatNumber(Total(), 2);
}

void DocumentEditor::ComputeTotal() {
  totalLabel_->setText(QStringLiteral("Загальна сума: ") + TotalText());
}

// Lines are numbered from 1. With withCode the code follows the name after a space. With
// formatAmounts the price and sum are rewritten by FormatAmount.
QList<DocumentPrintLine> DocumentEditor::PrintLines(bool withCode, bool formatAmounts) const {
  QList<DocumentPrintLine> out;
  const QList<documents::DocumentLine> lines = Lines();
  for (int i = 0; i < lines.size(); ++i) {
    const documents::DocumentLine& l = lines.at(i);
    out << DocumentPrintLine{QString::number(i + 1),
                             withCode ? l.name + u' ' + l.code : l.name,
                             l.unit,
                             l.count,
                             formatAmounts ? FormatAmount(l.price) : l.price,
                             formatAmounts ? FormatAmount(l.sum) : l.sum};
  }
  return out;
}

int DocumentEditor::CurrentColumn() const {
  return grid_->currentColumn();
}

// This is the picker's way back into the grid. The total is recomputed because the written cell
// may be a sum.
void DocumentEditor::WriteCurrentCell(const QString& text) {
  grid_->WriteCurrentCell(text);
  ComputeTotal();
}

void DocumentEditor::FocusGrid() {
  grid_->setFocus();
}

// ---- keys ------------------------------------------------------------------

void DocumentEditor::GridKeyUp() {
  // This runs on every key release in the grid. The current row's sum becomes price times count
  // with two decimals, so a price of 12.5 and a count of 4 give a sum of 50 with two decimals, and
  // the total label is then refreshed.
  const int row = grid_->currentRow();
  if (row < 0) return;
  const double sum = ParseNumber(CellText(row, kPrice)) * ParseNumber(CellText(row, kCount));
  SetCellText(row, kSum, FormatNumber(sum, 2));
  ComputeTotal();
}

// ---- commands --------------------------------------------------------------

bool DocumentEditor::Refuse(const QString& text, const QString& caption, QWidget* focus) {
  ShowMessage(text, caption, MsgIcon::Error);
  if (focus) FocusField(focus);
  return false;
}

QLineEdit* DocumentEditor::AddEdit(const char* objectName, int width) {
  auto* e = Named(new QLineEdit(this), objectName);
  e->setFixedWidth(width);
  return e;
}

QDateEdit* DocumentEditor::AddDate(const char* objectName) {
  auto* d = Named(new QDateEdit(this), objectName);
  d->setCalendarPopup(true);
  d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
  return d;
}

QComboBox* DocumentEditor::AddCombo(const char* objectName, int width) {
  auto* c = Named(new QComboBox(this), objectName);
  // The combo box suggests entries as the user types.
  SuggestWithoutCompleting(c);
  c->setFixedWidth(width);
  c->setMaxVisibleItems(20);
  return c;
}

QStringList DocumentEditor::RecipientList() {
  QStringList clients = clients::ClientNames();
  // The placeholder comes first, at index 0, which ResetHeader selects.
  clients.prepend(QStringLiteral("Клієнт"));
  return clients;
}

void DocumentEditor::RemoveLine() {
  // The cell editor is closed first, so the question shows the committed text and the right row is
  // removed.
  grid_->CloseEditor();
  const int row = grid_->currentRow();
  if (row < 0) return;
  if (!AskQuestion(QStringLiteral("Видалити ") + CellText(row, kName).toLower() + u' ' +
                   CellText(row, kCode) + u'?'))
    return;
  grid_->RemoveCurrentLine();
  ComputeTotal();
}

void DocumentEditor::OpenLookup() {
  // The picker is created once and reused. SetCaller hands it this editor as the LookupCaller that
  // receives the chosen text.
  TForm4* picker = LookupPicker();
  picker->SetCaller(callerCode_, this);
  picker->ShowPicker();
}

TForm4* DocumentEditor::LookupPicker() {
  if (!picker_) picker_ = new TForm4(this);
  return picker_;
}

void DocumentEditor::SaveClicked() {
  // The checks run in this order, and each one can stop the save: grid capacity, header, at least
  // one goods line, numbering, and the user's confirmation.
  lookupButton_->hide();
  grid_->CloseEditor();
  if (!grid_->Fits(storedLines_,
                   QStringLiteral("Документ має %1 рядків, а в редакторі вміщується лише %2: "
                                  "збереження звідси втратило б решту рядків.")))
    return;
  if (!CheckHeader()) return;
  // Only the first row is checked, which matches Lines, since Lines ends at the first empty name.
  if (CellText(0, kName).isEmpty()) {
    Refuse(texts_.noGoods, texts_.noGoodsCaption, grid_);
    return;
  }
  QLineEdit* number = NumberBox();
  // An empty number, or one made of a single space, is replaced by the next number before the user
  // is asked to confirm.
  if (number->text().isEmpty() || number->text() == u" ")
    number->setText(documents::NextDocumentNumber(kind_));
  if (!AskQuestion(texts_.saveQuestion)) return;

  const documents::DocumentHeader header = ReadHeader();
  QString error;
  documents::SaveResult result;
  {
    // The busy cursor lasts only for the save call, so it is gone again before any message
    // appears.
    const BusyCursor busy;
    // opened_ is empty for a new document and holds the loaded key in the stored mode.
    result = documents::SaveDocument(kind_, header, Lines(), opened_, &error, HeaderLabels());
  }
  if (result == documents::SaveResult::Failed) {
    ShowError(error, QStringLiteral("Помилка"));
    return;
  }
  if (result == documents::SaveResult::KeyTaken) {
    QString text = KeyTakenText(documents::KeyOfHeader(kind_, header));
    // A fresh number is offered only for a new document whose number box is read-only. Otherwise
    // the user must change the fields themselves.
    if (!StoredMode() && number->isReadOnly()) {
      // Another workstation took the number meanwhile: offer the next one.
      number->setText(documents::NextDocumentNumber(kind_));
      text += QStringLiteral("\nДокументу дано наступний номер %1; збережіть його ще раз.")
                  .arg(number->text());
    }
    ShowWarning(text);
    return;
  }
  // The journal is reloaded only after changing a stored document.
  if (StoredMode() && journal_) journal_->ReloadDocuments(kind_);
  // saved_ is set before close(), so closeEvent skips the question and sets the result to
  // Accepted. The confirmation is shown after the window has closed.
  saved_ = true;
  close();
  ShowInformation(texts_.savedMessage);
}

// ---- closing ---------------------------------------------------------------

void DocumentEditor::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The cells have their places only once the window is laid out.
  QTimer::singleShot(0, this, [this] { RunGuarded([this] { grid_->PlaceButton(); }); });
}

void DocumentEditor::reject() {
  // Escape goes through close(), so the unsaved-changes question is asked there too.
  close();
}

void DocumentEditor::closeEvent(QCloseEvent* event) {
  lookupButton_->hide();
  // The default answer is No. Rejected is the result of any close that was not preceded by a save.
  if (saved_ || ShowMessage(texts_.closeQuestion, QStringLiteral("Увага!"), MsgIcon::Warning,
                            MsgYes | MsgNo, MsgNo) == MsgYes) {
    setResult(saved_ ? QDialog::Accepted : QDialog::Rejected);
    event->accept();
  } else {
    event->ignore();
  }
}
