/*
 * Keeps a table of fixed size in which lines are typed cell by cell. A delegate gives each cell a
 * frameless line edit that commits every keystroke into the cell and passes its key events to the
 * grid, which also filters its own; on both paths Enter goes to Enter(), which walks the columns
 * up to lastColumn_, then the next row, then runs afterLast_, and a key release runs the keyUp_
 * callback. A "..." button floats over the current cell of the columns given an action by
 * SetButton and is placed again whenever the current cell, the scrolling or a column width
 * changes. openEditor_ holds the open editor so that CloseEditor commits and closes it before the
 * grid moves, deletes a line or runs a button's action.
 */
#include "widgets/EditingGrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <algorithm>

#include "app/Formats.h"
#include "widgets/Controls.h"
#include "widgets/Dialogs.h"
#include "widgets/ErrorHandler.h"
#include "widgets/GridRows.h"
#include "widgets/ReportList.h"
#include "widgets/TextCap.h"

// oneCommaOnly is passed on to the number rule, which turns "." into ",".
bool FilterNumberKey(QLineEdit* edit, QKeyEvent* key, bool oneCommaOnly) {
  return FilterTypedKey(edit, key, NumberChars(oneCommaOnly));
}

// In-place cell editor that writes every change into the cell at once, so that
// the key-release sums see what is being typed.
class EditingGridDelegate : public QStyledItemDelegate {
 public:
  explicit EditingGridDelegate(EditingGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                        const QModelIndex&) const override {
    auto* edit = new QLineEdit(parent);
    edit->setFrame(false);
    connect(edit, &QLineEdit::textChanged, this,
            [this, edit] { emit const_cast<EditingGridDelegate*>(this)->commitData(edit); });
    // The grid is the connection's context, so the pointer is cleared when the view destroys the
    // editor, and the lambda does not run once the grid is gone.
    connect(edit, &QObject::destroyed, grid_, [g = grid_, edit] {
      if (g->openEditor_ == edit) g->openEditor_ = nullptr;
    });
    grid_->EditorOpened(edit);
    return edit;
  }

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    auto* edit = static_cast<QLineEdit*>(editor);
    const QString text = index.data(Qt::EditRole).toString();
    // Text already equal is not set again, since setText would move the cursor to the end while
    // typing commits each keystroke.
    if (edit->text() != text) edit->setText(text);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Keys of the editor reach the grid first; whatever it leaves goes on to QStyledItemDelegate's
    // own filter.
    if (auto* editor = qobject_cast<QWidget*>(watched))
      if (grid_->EditorEvent(editor, event)) return true;
    return QStyledItemDelegate::eventFilter(watched, event);
  }

 private:
  EditingGrid* grid_;
};

EditingGrid::EditingGrid(int rows, int columns, QSize buttonSize, QWidget* parent)
    : QTableWidget(rows, columns, parent) {
  verticalHeader()->hide();
  verticalHeader()->setMinimumSectionSize(18);
  verticalHeader()->setDefaultSectionSize(18);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  horizontalHeader()->setStretchLastSection(false);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // The selected cell is marked as a selected row of any list is.
  GiveSelectionLook(this);
  // AnyKeyPressed lets typing into a selected cell open its editor with that key.
  setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                  QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  delegate_ = new EditingGridDelegate(this);
  setItemDelegate(delegate_);
  // The grid filters its own key events too, for when no cell editor is open.
  installEventFilter(this);

  // A child of the viewport shares its coordinates with visualRect; NoFocus keeps a click from
  // taking the focus out of the cell.
  button_ = Named(new QToolButton(viewport()), "BitBtn1");
  button_->setText(QStringLiteral("..."));
  button_->setToolTip(QStringLiteral("Довідник"));
  button_->setFixedSize(buttonSize);
  button_->setFocusPolicy(Qt::NoFocus);
  button_->hide();

  connect(button_, &QToolButton::clicked, this, [this] {
    // The column may lose its button while the click is on its way.
    if (const auto action = buttons_.value(currentColumn())) {
      // The editor is committed and closed first, so the action sees what was typed.
      CloseEditor();
      RunGuarded(action);
    }
  });
  // Each trigger only moves the button; RunGuarded keeps an error out of Qt's signal dispatch and
  // shows it.
  const auto place = [this] { RunGuarded([this] { PlaceButton(); }); };
  connect(this, &QTableWidget::currentCellChanged, this, place);
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, place);
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, place);
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, place);
}

EditingGrid::~EditingGrid() = default;

void EditingGrid::SetButton(int column, std::function<void()> action) {
  // An empty function removes the column's button.
  if (action)
    buttons_.insert(column, std::move(action));
  else
    buttons_.remove(column);
}

void EditingGrid::SetLastColumn(int column, std::function<void()> afterLast) {
  lastColumn_ = column;
  afterLast_ = std::move(afterLast);
}

QString EditingGrid::CellText(int row, int column) const {
  const QTableWidgetItem* it = item(row, column);
  return it ? it->text() : QString();
}

void EditingGrid::SetCellText(int row, int column, const QString& text) {
  if (QTableWidgetItem* it = item(row, column)) {
    // setText is skipped when nothing changes, and an empty text makes no new item, so an empty
    // cell may have no item at all.
    if (it->text() != text) it->setText(text);
  } else if (!text.isEmpty()) {
    setItem(row, column, new QTableWidgetItem(text));
  }
}

void EditingGrid::WriteCurrentCell(const QString& text) {
  const int row = currentRow();
  const int column = currentColumn();
  if (row >= 0 && column >= 0) SetCellText(row, column, text);
}

void EditingGrid::ShowRows(const QList<QStringList>& rows) {
  // Updates are off while filling, so the grid repaints once at the end.
  setUpdatesEnabled(false);
  // Rows beyond the grid's row count and cells beyond its column count are dropped; cells the rows
  // do not reach keep their text.
  const int n = std::min<int>(int(rows.size()), rowCount());
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < columnCount() && c < rows.at(r).size(); ++c)
      SetCellText(r, c, rows.at(r).at(c));
  setUpdatesEnabled(true);
}

bool EditingGrid::Fits(int lines, const QString& tooMany) const {
  if (lines <= rowCount()) return true;
  // tooMany takes two placeholders: %1 the lines asked for, %2 the grid's rows; 25 lines for 20
  // rows fill in 25 and 20.
  ShowWarning(tooMany.arg(lines).arg(rowCount()));
  return false;
}

void EditingGrid::CloseEditor() {
  if (openEditor_) {
    QWidget* editor = openEditor_;
    emit delegate_->commitData(editor);
    // Committed before closing so the last change is kept; the pointer is cleared here because the
    // destroyed handler may run later.
    emit delegate_->closeEditor(editor, QAbstractItemDelegate::NoHint);
    openEditor_ = nullptr;
  }
}

void EditingGrid::PlaceButton() {
  const int row = currentRow();
  const int column = currentColumn();
  // No current row, or a current column without an action, hides the button.
  if (row < 0 || !HasButton(column)) {
    button_->hide();
    return;
  }
  const QRect cell = visualRect(model()->index(row, column));
  if (!cell.intersects(viewport()->rect())) {
    button_->hide();
    return;
  }
  // The button sits 21 px left of the cell's right edge and 1 px below its top; for a cell whose
  // right is 99, x is 79.
  button_->move(cell.right() + 1 - 21, cell.top() + 1);
  button_->show();
  button_->raise();
}

bool EditingGrid::RemoveCurrentLine() {
  CloseEditor();
  const int row = currentRow();
  if (row < 0) return false;
  // With no current column the new current cell is in column 0.
  const int column = std::max(0, currentColumn());
  const int rows = rowCount();
  DeleteGridRow(this, row);
  // The grid always offers all its lines.
  setRowCount(rows);
  setCurrentCell(std::min(row, rows - 1), column);
  return true;
}

void EditingGrid::KeyUp() {
  if (keyUp_) RunGuarded(keyUp_);
}

bool EditingGrid::Enter() {
  const int row = currentRow();
  const int column = currentColumn();
  CloseEditor();
  // With lastColumn_ 3, Enter in column 3 of row 5 moves to row 6, column 0; in the last row it
  // runs afterLast_ when one is set.
  if (column < lastColumn_) {
    setCurrentCell(row, column + 1);
  } else if (row + 1 < rowCount()) {
    setCurrentCell(row + 1, 0);
  } else if (afterLast_) {
    afterLast_();
  }
  // The focus returns to the grid because the editor was closed; returning true consumes Enter.
  setFocus();
  return true;
}

bool EditingGrid::EditorEvent(QWidget* editor, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (IsEnter(key)) return Enter();
    // Only number columns filter characters, and with oneCommaOnly false.
    if (numberColumns_.contains(currentColumn()))
      if (auto* edit = qobject_cast<QLineEdit*>(editor)) return FilterNumberKey(edit, key, false);
  } else if (event->type() == QEvent::KeyRelease) {
    // The release of a key typed into the editor runs the sums after the change has been
    // committed.
    KeyUp();
  }
  return false;
}

// The cell editor takes no more than the column holds (what the cell already
// holds is never cut), and leaves the "..." button uncovered and clickable.
void EditingGrid::EditorOpened(QLineEdit* editor) {
  openEditor_ = editor;
  const int column = currentColumn();
  // cap_ gives a cap per column; no cap_, or 0, means no cap.
  if (const int cap = cap_ ? cap_(column) : 0; cap > 0) CapTextLength(editor, cap);
  // A right margin as wide as the button keeps typed text from running under it.
  if (HasButton(column)) editor->setTextMargins(0, 0, button_->width(), 0);
  PlaceButton();
}

bool EditingGrid::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched != this || (type != QEvent::KeyPress && type != QEvent::KeyRelease))
    return QTableWidget::eventFilter(watched, event);
  if (type == QEvent::KeyRelease) {
    // An open cell editor has computed on its own release, which bubbles up here.
    if (openEditor_) return false;
    // Hides a button left over from a column without an action, as after moving with an arrow key.
    if (!HasButton(currentColumn())) button_->hide();
    KeyUp();
    return false;
  }
  auto* key = static_cast<QKeyEvent*>(event);
  if (IsEnter(key)) return Enter();
  if (!openEditor_ && numberColumns_.contains(currentColumn())) {
    // A character the column refuses opens no cell editor; other keys
    // (Delete, arrows, shortcuts) are the grid's.
    const QString text = TypedText(key);
    // Only the first character is checked, against an empty kept text, since no cell editor is
    // open yet.
    if (!text.isEmpty() && FilterNumberChar(text.at(0), QString(), false).isNull()) return true;
  }
  return false;
}
