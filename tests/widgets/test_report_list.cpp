// The report-list kit: how a list is made, filled, and a row found again.
#include <QHeaderView>
#include <QImage>
#include <QTest>
#include <QTreeWidget>

#include "tests/support/TestSupport.h"
#include "widgets/EditingGrid.h"
#include "widgets/ReportList.h"

namespace {

// Texts of one column in every top-level row, top to bottom; a list with no rows gives an empty
// list.
QStringList Column(const QTreeWidget* list, int column) {
  QStringList texts;
  for (int i = 0; i < list->topLevelItemCount(); ++i) texts << list->topLevelItem(i)->text(column);
  return texts;
}

}  // namespace

class ReportListTest : public QObject {
  Q_OBJECT

 private slots:
  // The third column, made with width 0, must come out hidden rather than zero-wide, while the
  // header shows unless the fourth argument is false.
  void madeFromItsColumns() {
    QWidget window;
    QTreeWidget* list =
        MakeReportList(&window, "ListView1", {{"Клієнт", 120}, {"Телефон", 80}, {"ID", 0}});
    QCOMPARE(list->objectName(), QString("ListView1"));
    QCOMPARE(list->parent(), &window);
    QCOMPARE(list->headerItem()->text(0), QString("Клієнт"));
    QCOMPARE(list->columnCount(), 3);
    QCOMPARE(list->columnWidth(0), 120);
    QCOMPARE(list->columnWidth(1), 80);
    QVERIFY(!list->isColumnHidden(1));
    QVERIFY(list->isColumnHidden(2));
    QVERIFY(!list->isHeaderHidden());
    QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(list->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(!list->rootIsDecorated());
    // The list made here has the window as its parent, so it is deleted with the window and needs
    // no other owner.
    QVERIFY(MakeReportList(&window, "ListView2", {{"", 300}}, false)->isHeaderHidden());
  }

  // The selected row reads well and stays marked while a box has the focus:
  // its text stands out of the selection, the selection out of the rows.
  void selectedRowIsReadable() {
    std::unique_ptr<QTreeWidget> list(MakeReportList(nullptr, "ListView1", {{"Назва", 200}}));
    const QPalette p = list->palette();
    // Both the Active and Inactive groups are checked, so the row stays marked and readable after
    // the focus leaves the list.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
      const QColor background = p.color(group, QPalette::Highlight);
      QVERIFY(ContrastRatio(p.color(group, QPalette::HighlightedText), background) >= 4.5);
      QVERIFY(ContrastRatio(background, p.color(group, QPalette::Base)) >= 1.8);
    }
    // The painted row has the selection's colour, not the theme's.
    FillReportList(list.get(), {{"А"}, {"Б"}});
    // The list must be shown and exposed before grab paints real pixels; a hidden widget gives
    // nothing to compare.
    list->resize(300, 120);
    list->show();
    QVERIFY(QTest::qWaitForWindowExposed(list.get()));
    list->setCurrentItem(list->topLevelItem(1));
    const QRect row = list->visualItemRect(list->topLevelItem(1));
    const QImage image = list->viewport()->grab().toImage();
    // The pixel is taken 150 px into the row, inside the 200-px column and away from the short
    // text at its left edge, so it shows the row's background; a ratio under 1.1 means it is close
    // to the palette's highlight.
    const QColor painted = image.pixelColor(row.left() + 150, row.center().y());
    QVERIFY2(ContrastRatio(painted, p.color(QPalette::Active, QPalette::Highlight)) < 1.1,
             qPrintable(painted.name()));
  }

  // The editing grids (order and document lines) mark their selection as the
  // lists do, whether the grid has the focus or not.
  void gridSelectsAsListsDo() {
    std::unique_ptr<QTreeWidget> list(MakeReportList(nullptr, "ListView1", {{"Назва", 200}}));
    // Three rows, two columns, a 20x16 button size and no parent.
    EditingGrid grid(3, 2, QSize(20, 16), nullptr);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
      for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        QCOMPARE(grid.palette().color(group, role), list->palette().color(group, role));
    // Pins the active highlight to SelectionBackground itself, so both the grid and the lists
    // equal it, not merely each other.
    QCOMPARE(grid.palette().color(QPalette::Active, QPalette::Highlight), SelectionBackground());
  }

  // A coloured row (red: in debt) keeps its colour when selected, dark
  // enough to read on the selection.
  void selectedTextKeepsItsColour_data() {
    QTest::addColumn<QColor>("text");
    QTest::newRow("red") << QColor(Qt::red);
    QTest::newRow("black") << QColor(Qt::black);
    // White has no hue in QColor (hsvHue gives -1), so the colour made from it must stay grey
    // while it darkens enough to read on the selection.
    QTest::newRow("white of a dark theme") << QColor(Qt::white);
  }
  void selectedTextKeepsItsColour() {
    QFETCH(QColor, text);
    const QColor selected = SelectedTextColour(text);
    QVERIFY(ContrastRatio(selected, SelectionBackground()) >= 4.5);
    QCOMPARE(selected.hsvHue(), text.hsvHue());
    QCOMPARE(selected.hsvSaturation(), text.hsvSaturation());
  }

  void fillReplacesTheRows() {
    QTreeWidget* list = MakeReportList(nullptr, "ListView1", {{"А", 50}, {"Б", 50}, {"В", 50}});
    // Ownership is taken at once, so the list is deleted even when a check below fails and returns
    // early.
    std::unique_ptr<QTreeWidget> owner(list);
    FillReportList(list, {{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}});
    // The second fill replaces all three earlier rows with two; with 1 as third argument, columns
    // 1 and 2 come out centred while column 0 keeps alignment 0, as checked below.
    FillReportList(list, {{"x", "y", "z"}, {"u", "v", "w"}}, 1);
    QCOMPARE(Column(list, 0), (QStringList{"x", "u"}));
    QCOMPARE(RowTexts(list->topLevelItem(1)), (QStringList{"u", "v", "w"}));
    QCOMPARE(list->topLevelItem(0)->textAlignment(0), 0);
    QCOMPARE(list->topLevelItem(0)->textAlignment(1), int(Qt::AlignCenter));
    QCOMPARE(list->topLevelItem(0)->textAlignment(2), int(Qt::AlignCenter));
    // A fill leaves no row selected, so SelectedRow gives null until a current row is set.
    QVERIFY(!SelectedRow(list));
    list->setCurrentItem(list->topLevelItem(1));
    QCOMPARE(SelectedRow(list), list->topLevelItem(1));
  }

  void selectRowWith_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("row");  // -1: none, the selection stays
    // "Б" stands in rows 1 and 3: from the top the first is found, from the bottom the last; "А"
    // is only in row 0 and "Я" in none.
    QTest::newRow("first of two from the top") << "Б" << int(SearchFrom::Top) << 1;
    QTest::newRow("last of two from the bottom") << "Б" << int(SearchFrom::Bottom) << 3;
    QTest::newRow("the only one from the bottom") << "А" << int(SearchFrom::Bottom) << 0;
    QTest::newRow("none") << "Я" << int(SearchFrom::Top) << -1;
  }
  void selectRowWith() {
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(int, row);
    std::unique_ptr<QTreeWidget> list(MakeReportList(nullptr, "ListView1", {{"Назва", 100}}));
    FillReportList(list.get(), {{"А"}, {"Б"}, {"В"}, {"Б"}, {"Г"}});
    // The current row starts at 4 ("Г"), so the case that finds nothing shows that the selection
    // stays where it was.
    list->setCurrentItem(list->topLevelItem(4));
    QTreeWidgetItem* found = SelectRowWith(list.get(), 0, text, SearchFrom(from));
    const int expected = row < 0 ? 4 : row;
    QCOMPARE(found, row < 0 ? nullptr : list->topLevelItem(row));
    QCOMPARE(SelectedRow(list.get()), list->topLevelItem(expected));
    QCOMPARE(list->currentItem(), list->topLevelItem(expected));
  }

  // A renamed row goes to its place in the Ukrainian alphabet and stays current.
  void renamedRowKeepsAlphabeticalPlace() {
    std::unique_ptr<QTreeWidget> list(MakeReportList(nullptr, "ListView1", {{"Назва", 100}}));
    // The names start in Ukrainian alphabetical order; renaming "Ярема" to "Ґалина" must move it
    // between "Гліб" and "Дмитро", where a sort by code point would put it last, since Ґ (U+0490)
    // comes after Д (U+0414) and Є (U+0404).
    FillReportList(list.get(), {{"Анна"}, {"Гліб"}, {"Дмитро"}, {"Євген"}, {"Ярема"}});
    QTreeWidgetItem* item = list->topLevelItem(4);
    list->setCurrentItem(item);
    item->setText(0, "Ґалина");
    KeepInAlphabeticalPlace(list.get(), item);
    QCOMPARE(Column(list.get(), 0), (QStringList{"Анна", "Гліб", "Ґалина", "Дмитро", "Євген"}));
    QCOMPARE(list->currentItem(), item);
  }
};

ORVELA_TEST_MAIN(ReportListTest)
#include "test_report_list.moc"
