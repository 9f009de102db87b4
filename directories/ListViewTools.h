// Pieces the directory windows share: named controls, the report list,
// filling it in one batch, and keeping a row at its alphabetical place.
#pragma once

#include <QKeyEvent>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTreeWidget>

template <typename W>
W* NamedControl(W* widget, const char* objectName) {
  widget->setObjectName(QString::fromLatin1(objectName));
  return widget;
}

inline bool IsEnterKey(const QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<const QKeyEvent*>(event)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// A read-only report list with grid lines and whole-row selection whose last
// column (the record's ID) is hidden. Widths of 0 hide their column.
QTreeWidget* MakeReportList(QWidget* parent, const QStringList& captions, const QList<int>& widths,
                            bool showHeader);

// Replaces the rows by `rows` (caption, sub-items...) in one batch; columns
// from `centredFrom` on are centred.
void FillReportList(QTreeWidget* list, const QList<QStringList>& rows, int centredFrom = -1);

// Puts the item, whose caption may have changed, at its alphabetical place.
void KeepInAlphabeticalPlace(QTreeWidget* list, QTreeWidgetItem* item);

// The selected row, or null when none is selected.
QTreeWidgetItem* SelectedRow(const QTreeWidget* list);
