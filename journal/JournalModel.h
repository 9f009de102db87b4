// The rows of the journal's list (ListView1): the texts as read, with the
// list's headings; the view draws only the rows it shows, so a list of a
// hundred thousand orders fills as fast as it is read.
#pragma once

#include <QAbstractTableModel>
#include <QList>

#include "journal/JournalQueries.h"

namespace journal {

class JournalModel : public QAbstractTableModel {
 public:
  explicit JournalModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

  const QList<JournalRow>& Rows() const { return rows_; }
  const JournalRow& Row(int row) const { return rows_.at(row); }

  // Replaces every row in one reset.
  void SetRows(QList<JournalRow> rows);
  // Puts the rows in a new order: row i of the result is old row order[i];
  // rows missing from `order` leave the list.
  void Reorder(const QList<int>& order);
  void RemoveRow(int row);

  // Whether a column's texts (and heading) are centred.
  static bool Centred(int column) { return column >= kSum && column <= kOrderState; }

 private:
  QList<JournalRow> rows_;
};

}  // namespace journal
