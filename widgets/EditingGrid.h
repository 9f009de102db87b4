// The string grid the editor windows type their lines into: a cell editor that
// writes every change into its cell at once and takes no more than the
// column holds, number columns that take digits and one kind of comma, Enter
// walking through the cells row by row, the "..." button over the current
// cell of a column that has one, and removing a line. A window tells it what
// differs: its columns' caps, its number columns, its buttons, what follows a
// key typed in a cell and what Enter after the last cell does.
#pragma once

#include <QHash>
#include <QList>
#include <QSize>
#include <QTableWidget>
#include <functional>

class QKeyEvent;
class QLineEdit;
class QToolButton;
class EditingGridDelegate;

// A key typed into a number field: "." becomes ",", digits and the comma pass
// (with `oneCommaOnly` only while the field holds none), any other character
// is refused; keys that type nothing are the field's (FilterTypedKey). True
// when the key was handled here (refused or inserted).
bool FilterNumberKey(QLineEdit* edit, QKeyEvent* key, bool oneCommaOnly);

class EditingGrid : public QTableWidget {
  Q_OBJECT
 public:
  // `buttonSize` is the size of the "..." button.
  EditingGrid(int rows, int columns, QSize buttonSize, QWidget* parent);
  ~EditingGrid() override;

  // The characters a cell editor of a column takes (0: no cap); what a cell
  // already holds is never cut.
  void SetCellCap(std::function<int(int column)> cap) { cap_ = std::move(cap); }
  // Columns that take numbers only.
  void SetNumberColumns(const QList<int>& columns) { numberColumns_ = columns; }
  // The "..." button in the current cell of `column` closes the cell editor
  // (what is being typed goes into the cell first, so that a choice replaces
  // it) and runs `action` as one user action; an empty action takes the
  // column's button away.
  void SetButton(int column, std::function<void()> action);
  // Enter in `column` moves to the next row's first cell; in the last row it
  // runs `afterLast` instead.
  void SetLastColumn(int column, std::function<void()> afterLast);
  // Runs (as one user action) after every key released in the grid or its
  // cell editor: the window's sums.
  void SetKeyUp(std::function<void()> keyUp) { keyUp_ = std::move(keyUp); }

  QString CellText(int row, int column) const;
  // Writes the cell; an empty text makes no item for a cell without one.
  void SetCellText(int row, int column, const QString& text);
  // Writes the current cell, when there is one.
  void WriteCurrentCell(const QString& text);
  // Writes stored rows from the first row down, as many as the grid has.
  void ShowRows(const QList<QStringList>& rows);
  // True when `lines` stored lines fit into the grid; otherwise shows
  // `tooMany` (%1 the lines, %2 the grid's rows) and is false.
  bool Fits(int lines, const QString& tooMany) const;

  bool HasButton(int column) const { return buttons_.contains(column); }
  QToolButton* Button() const { return button_; }
  bool EditorOpen() const { return openEditor_ != nullptr; }
  // Commits what the cell editor holds and closes it.
  void CloseEditor();
  // Puts the "..." button over the current cell, or hides it.
  void PlaceButton();
  // Removes the current row (the rows below move up; the grid keeps its row
  // count) and keeps the current column. False when there is no current row.
  bool RemoveCurrentLine();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class EditingGridDelegate;
  bool Enter();
  bool EditorEvent(QWidget* editor, QEvent* event);
  void EditorOpened(QLineEdit* editor);
  void KeyUp();

  EditingGridDelegate* delegate_ = nullptr;
  QToolButton* button_ = nullptr;
  QLineEdit* openEditor_ = nullptr;
  std::function<int(int)> cap_;
  QList<int> numberColumns_;
  QHash<int, std::function<void()>> buttons_;
  int lastColumn_ = -1;
  std::function<void()> afterLast_;
  std::function<void()> keyUp_;
};
