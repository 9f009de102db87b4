/*
 * Builds and drives the program's report lists, QTreeWidgets of flat rows. Luminance and
 * ContrastRatio measure readability, and SelectedTextColour darkens text against the fixed
 * SelectionBackground. GiveSelectionLook puts both colours into the palette; GiveListLook and
 * GiveReportLook build on it, and MakeReportList applies them to a new list. The remaining
 * functions fill, read, size, search and reorder top-level rows, treating column 0 as the caption
 * when sorting.
 */
#include "widgets/ReportList.h"

#include <QHeaderView>
#include <QPalette>
#include <QScrollBar>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>

#include "app/TextOrder.h"
#include "widgets/Controls.h"

namespace {

// The smallest contrast a selected row's text has on the selection.
constexpr double kReadableContrast = 4.5;

double Luminance(const QColor& colour) {
  auto linear = [](double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
         0.0722 * linear(colour.blueF());
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  // Adding 0.05 to both keeps the ratio finite for black: black on white gives (1 + 0.05) / (0 +
  // 0.05) = 21, and equal colours give 1.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor SelectionBackground() { return QColor(0x7e, 0xb4, 0xea); }

QColor SelectedTextColour(const QColor& text) {
  // Darkening keeps the hue: red stays red, black stays black.
  QColor colour = text.toHsv();
  // Each step lowers the HSV value by 8 of 255, so at most 32 steps run. At value 0 the loop stops
  // even if the ratio is still below 4.5, and text that is already readable comes back unchanged.
  while (ContrastRatio(colour, SelectionBackground()) < kReadableContrast && colour.value() > 0)
    colour.setHsv(colour.hsvHue(), colour.hsvSaturation(), std::max(0, colour.value() - 8));
  return colour.toRgb();
}

void GiveListLook(QTreeView* list) {
  // The style sheet that draws the lines would otherwise paint the selection
  // in its own pale colour; the text colour stays the palette's, per row.
  list->setStyleSheet(
      QStringLiteral("QTreeView::item { border-right: 1px solid #d0d0d0; "
                     "border-bottom: 1px solid #d0d0d0; }"
                     "QTreeView::item:selected { background: %1; }")
          .arg(SelectionBackground().name()));
  GiveSelectionLook(list);
}

void GiveSelectionLook(QAbstractItemView* view) {
  QPalette palette = view->palette();
  // Only the Active text colour is darkened, and that single colour is written into both groups
  // below.
  const QColor text = SelectedTextColour(palette.color(QPalette::Active, QPalette::Text));
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, QPalette::Highlight, SelectionBackground());
    palette.setColor(group, QPalette::HighlightedText, text);
  }
  view->setPalette(palette);
}

void GiveReportLook(QTreeWidget* list) {
  list->setRootIsDecorated(false);
  list->setUniformRowHeights(true);
  list->setItemsExpandable(false);
  list->setAllColumnsShowFocus(true);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->header()->setStretchLastSection(false);
  list->header()->setSectionsMovable(false);
  GiveListLook(list);
}

QTreeWidget* MakeReportList(QWidget* parent, const char* objectName,
                            const QList<ReportColumn>& columns, bool showHeader) {
  auto* list = Named(new QTreeWidget(parent), objectName);
  list->setColumnCount(int(columns.size()));
  QStringList captions;
  for (const ReportColumn& c : columns) captions << QString::fromUtf8(c.caption);
  list->setHeaderLabels(captions);
  list->setHeaderHidden(!showHeader);
  GiveReportLook(list);
  for (int c = 0; c < columns.size(); ++c) {
    // A width of 0 hides the column instead of sizing it, so its cells still hold text for
    // RowTexts and SelectRowWith.
    if (columns.at(c).width == 0)
      list->setColumnHidden(c, true);
    else
      list->setColumnWidth(c, columns.at(c).width);
  }
  return list;
}

void FillReportList(QTreeWidget* list, const QList<QStringList>& rows, int centredFrom) {
  // Updates stay off across the clear and the batch insert, so the list repaints once rather than
  // once per row.
  list->setUpdatesEnabled(false);
  list->clear();
  QList<QTreeWidgetItem*> items;
  items.reserve(rows.size());
  for (const QStringList& row : rows) {
    auto* item = new QTreeWidgetItem(row);
    if (centredFrom >= 0)
      for (int c = centredFrom; c < row.size(); ++c) item->setTextAlignment(c, Qt::AlignCenter);
    items << item;
  }
  list->addTopLevelItems(items);
  list->setUpdatesEnabled(true);
}

QTreeWidgetItem* SelectedRow(const QTreeWidget* list) {
  const QList<QTreeWidgetItem*> selected = list->selectedItems();
  return selected.isEmpty() ? nullptr : selected.first();
}

QStringList RowTexts(const QTreeWidgetItem* item) {
  QStringList texts;
  for (int c = 0; c < item->columnCount(); ++c) texts << item->text(c);
  return texts;
}

int WidthShowingColumns(const QTreeView* list) {
  // The scroll bar's width is counted whether or not it shows. For example, frame 1, scroll bar
  // hint 15 and visible columns 100 and 50 give 2 + 15 + 150 = 167.
  int width = 2 * list->frameWidth() + list->verticalScrollBar()->sizeHint().width();
  for (int c = 0; c < list->model()->columnCount(); ++c)
    if (!list->isColumnHidden(c)) width += list->columnWidth(c);
  return width;
}

void FitColumns(QTreeWidget* list) {
  for (int c = 0; c < list->columnCount(); ++c)
    if (!list->isColumnHidden(c)) list->resizeColumnToContents(c);
}

QTreeWidgetItem* SelectRowWith(QTreeWidget* list, int column, const QString& text, SearchFrom from) {
  const int count = list->topLevelItemCount();
  for (int n = 0; n < count; ++n) {
    // From Bottom, n = 0 reads the last row, so the last match is the one found.
    QTreeWidgetItem* item = list->topLevelItem(from == SearchFrom::Top ? n : count - 1 - n);
    if (item->text(column) == text) {
      list->setCurrentItem(item);
      list->scrollToItem(item);
      return item;
    }
  }
  return nullptr;
}

void KeepInAlphabeticalPlace(QTreeWidget* list, QTreeWidgetItem* item) {
  const bool wasCurrent = list->currentItem() == item;
  const int from = list->indexOfTopLevelItem(item);
  if (from < 0) return;
  list->takeTopLevelItem(from);
  int low = 0;
  int high = list->topLevelItemCount();
  // The search finds the first row ordered after the caption, so the item goes after equal
  // captions; the other rows must already be in order. For example, with A, C, D and caption B,
  // mid 1 (C > B) sets high to 1, then mid 0 (A <= B) sets low to 1, so the item is inserted at 1.
  while (low < high) {
    const int mid = (low + high) / 2;
    if (CompareAlphabetically(list->topLevelItem(mid)->text(0), item->text(0)) <= 0)
      low = mid + 1;
    else
      high = mid;
  }
  list->insertTopLevelItem(low, item);
  // The item was taken out of the list, so it is made current again explicitly.
  if (wasCurrent) list->setCurrentItem(item);
}
