/*
 * A flat table model for the journal. rows_ holds one list of texts per row, shown under eight
 * fixed headings, and views read it through data and headerData. SetRows replaces the whole list
 * inside a model reset, Reorder rebuilds the list in a given order and hands it to SetRows, and
 * RemoveRow drops a single row with a row-removal notice.
 */
#include "journal/JournalModel.h"

#include <thread>
#include <utility>

namespace journal {

namespace {

const char* const kHeadings[kColumnCount] = {
    "Дата", "Клієнт", "Cума", "Борг", "Валюта", "Стан оплати", "Стан замовлення", "№ замовлення"};

}  // namespace

JournalModel::JournalModel(QObject* parent) : QAbstractTableModel(parent) {}

int JournalModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(rows_.size());
}

int JournalModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant JournalModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_.size()) return {};
  if (role == Qt::DisplayRole) {
    const JournalRow& row = rows_.at(index.row());
    // A row with fewer than eight texts shows empty text in its missing cells.
    return index.column() < row.size() ? row.at(index.column()) : QString();
  }
  if (role == Qt::TextAlignmentRole)
    return QVariant::fromValue(Centred(index.column()) ? Qt::Alignment(Qt::AlignCenter)
                                                       : Qt::AlignLeft | Qt::AlignVCenter);
  return {};
}

QVariant JournalModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount) return {};
  if (role == Qt::DisplayRole) return QString::fromUtf8(kHeadings[section]);
  if (role == Qt::TextAlignmentRole)
    return QVariant::fromValue(Centred(section) ? Qt::Alignment(Qt::AlignCenter)
                                                : Qt::AlignLeft | Qt::AlignVCenter);
  return {};
}

void JournalModel::SetRows(QList<JournalRow> rows) {
  beginResetModel();
  QList<JournalRow> old = std::exchange(rows_, std::move(rows));
  endResetModel();
  // Freeing a hundred thousand rows takes longer than showing the new ones:
  // a big list goes on a thread of its own, and the window does not wait.
  if (old.size() > 10000 && old.isDetached()) std::thread([old = std::move(old)] {}).detach();
}

// Each entry of order is an index into the current rows_ and must be in range; rows left out of
// order are dropped with the old list.
void JournalModel::Reorder(const QList<int>& order) {
  QList<JournalRow> rows;
  rows.reserve(order.size());
  for (int i : order) rows.append(std::move(rows_[i]));
  SetRows(std::move(rows));
}

void JournalModel::RemoveRow(int row) {
  // A row number out of range is ignored, with no notice sent to views.
  if (row < 0 || row >= rows_.size()) return;
  beginRemoveRows({}, row, row);
  rows_.removeAt(row);
  endRemoveRows();
}

}  // namespace journal
