/*
 * A dialog that shows the first rows of a price list file and lets the user say which column holds
 * each offer field before an import. AskColumns runs Prepare, which finds the file's kind, sets a
 * CSV file's separator and encoding from the remembered mapping or by detection, reads the preview
 * rows and, without a remembered mapping, guesses the columns from a heading row. ShowPreview
 * fills the grid and rebuilds the column choices; Columns reads the controls back into a
 * ColumnMap. In each field box entry 0 is "—" (no column), so column c sits at entry c + 1.
 */
#include "prices/PriceColumnsWindow.h"

#include <QComboBox>
#include <algorithm>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/Formats.h"
#include "widgets/Controls.h"
#include "widgets/Dialogs.h"
#include "widgets/ErrorHandler.h"
#include "widgets/WindowPlacement.h"

namespace {

// This order must match fields_, the `columns` array in Prepare and the `targets` array in
// Columns, which all index by it.
enum Field { kCode, kBrand, kName, kPrice, kCurrency, kStock, kDays, kFieldCount };

const char* const kFieldNames[kFieldCount] = {"ComboCode",     "ComboBrand", "ComboName",
                                              "ComboPrice",    "ComboCurrency", "ComboStock",
                                              "ComboDays"};
const char* const kFieldCaptions[kFieldCount] = {
    "Код:", "Виробник:", "Найменування:", "Ціна:", "Валюта:", "Наявність:", "Термін, днів:"};

// The words a heading of each field usually holds, upper-cased.
const QStringList kHeadingWords[kFieldCount] = {
    {"КОД", "АРТИКУЛ", "АРТ.", "CODE", "ARTICLE", "PART", "SKU", "НОМЕР"},
    {"ВИРОБНИК", "БРЕНД", "МАРКА", "ПРОИЗВОДИТЕЛЬ", "BRAND", "MAKER", "MANUFACTURER"},
    {"НАЙМЕНУВАННЯ", "НАЗВА", "ОПИС", "НАИМЕНОВАНИЕ", "NAME", "DESCRIPTION", "ТОВАР"},
    {"ЦІНА", "ЦЕНА", "PRICE", "ВАРТІСТЬ"},
    {"ВАЛЮТА", "CURRENCY", "ВАЛ."},
    {"НАЯВНІСТЬ", "КІЛЬКІСТЬ", "ЗАЛИШОК", "НАЛИЧИЕ", "КОЛИЧЕСТВО", "ОСТАТОК", "STOCK", "QTY",
     "QUANTITY"},
    {"ТЕРМІН", "ДНІВ", "ДОСТАВКА", "СРОК", "ДНЕЙ", "DAYS", "DELIVERY"},
};

// "A", "B", ... "Z", "AA", ...
QString ColumnLetter(int column) {
  QString letters;
  // Bijective base 26: column 25 gives n = 26, hence "Z"; column 26 gives n = 27, hence 'A', then
  // n = 1, hence "AA".
  for (int n = column + 1; n > 0; n = (n - 1) / 26) letters.prepend(QChar(u'A' + (n - 1) % 26));
  return letters;
}

// Entry i of the separator box stands for kSeparators[i], so these two lists must keep the same
// order.
const QStringList kSeparatorTexts = {QStringLiteral(";"), QStringLiteral(","),
                                     QStringLiteral("Табуляція"), QStringLiteral("|")};
const QList<QChar> kSeparators = {u';', u',', u'\t', u'|'};
// Prepare treats encoding entry 1 as Windows-1251 and any other entry as UTF-8.
const QStringList kEncodings = {QStringLiteral("UTF-8"), QStringLiteral("Windows-1251")};

}  // namespace

TFormPriceColumns::TFormPriceColumns(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFormPriceColumns"));
  setWindowTitle(QStringLiteral("Стовпці прайс-листа"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  file_ = Named(new QLabel(this), "Label1");
  separator_ = Named(new QComboBox(this), "ComboSeparator");
  separator_->addItems(kSeparatorTexts);
  encoding_ = Named(new QComboBox(this), "ComboEncoding");
  encoding_->addItems(kEncodings);
  auto* csvRow = new QHBoxLayout;
  csvRow->addWidget(file_, 1);
  csvRow->addWidget(new QLabel(QStringLiteral("Роздільник:"), this));
  csvRow->addWidget(separator_);
  csvRow->addSpacing(8);
  csvRow->addWidget(new QLabel(QStringLiteral("Кодування:"), this));
  csvRow->addWidget(encoding_);

  preview_ = Named(new QTableWidget(0, 0, this), "PreviewGrid");
  preview_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  preview_->setSelectionMode(QAbstractItemView::NoSelection);
  preview_->verticalHeader()->setDefaultSectionSize(20);
  preview_->horizontalHeader()->setDefaultSectionSize(120);

  auto* mapping = new QGridLayout;
  for (int f = 0; f < kFieldCount; ++f) {
    auto* box = Named(new QComboBox(this), kFieldNames[f]);
    box->setMinimumWidth(200);
    fields_ << box;
    auto* caption = new QLabel(QString::fromUtf8(kFieldCaptions[f]), this);
    caption->setBuddy(box);
    // Three fields to a grid row, each taking a caption column and a box column: field 4
    // (currency) lands in row 1, columns 2 and 3. Rows 0 to 2 hold the seven fields, so row 3 is
    // free.
    mapping->addWidget(caption, f / 3, (f % 3) * 2);
    mapping->addWidget(box, f / 3, (f % 3) * 2 + 1);
  }
  firstRow_ = Named(new QSpinBox(this), "SpinFirstRow");
  firstRow_->setRange(1, 1000000);
  listCurrency_ = Named(new QComboBox(this), "ComboListCurrency");
  listCurrency_->setEditable(true);
  listCurrency_->setToolTip(QStringLiteral("Валюта цін, коли прайс-лист не має стовпця валюти"));
  mapping->addWidget(new QLabel(QStringLiteral("Перший рядок товарів:"), this), 3, 0);
  mapping->addWidget(firstRow_, 3, 1);
  mapping->addWidget(new QLabel(QStringLiteral("Валюта прайсу:"), this), 3, 2);
  mapping->addWidget(listCurrency_, 3, 3);

  auto* import = Named(new QPushButton(QStringLiteral("Імпортувати"), this), "Button1");
  auto* cancel = Named(new QPushButton(QStringLiteral("Скасувати"), this), "Button2");
  import->setAutoDefault(false);
  cancel->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(import);
  buttons->addWidget(cancel);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(csvRow);
  layout->addWidget(preview_, 1);
  layout->addLayout(mapping);
  layout->addLayout(buttons);
  resize(1100, 640);

  connect(import, &QPushButton::clicked, this, [this] {
    // The dialog closes only when ImportClicked accepts the mapping; otherwise it stays open with
    // the focus on a missing field.
    RunGuarded([this] {
      if (ImportClicked()) accept();
    });
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Only a CSV file is reread. An out-of-range box index falls back to ';' or to an empty
  // encoding. The field boxes keep their picks across the reread.
  auto reread = [this] {
    if (!csv_) return;
    RunGuarded([this] {
      prices::CsvFormat format{kSeparators.value(separator_->currentIndex(), u';'),
                               kEncodings.value(encoding_->currentIndex()).toLatin1()};
      rows_ = prices::PreviewRows(path_, kPreviewRows, &format);
      ShowPreview();
    });
  };
  connect(separator_, &QComboBox::activated, this, reread);
  connect(encoding_, &QComboBox::activated, this, reread);
}

TFormPriceColumns::~TFormPriceColumns() = default;

// Each field in turn takes the leftmost non-blank column whose upper-cased heading contains one of
// its words, as a substring. A column taken by an earlier field is skipped. Example: for
// "Артикул", "Код виробника", "Ціна", code takes column 0 ("АРТИКУЛ"), and brand takes column 1
// because "ВИРОБНИК" is in it.
prices::ColumnMap TFormPriceColumns::GuessColumns(const QStringList& headings) {
  int found[kFieldCount];
  std::fill(std::begin(found), std::end(found), -1);
  for (int f = 0; f < kFieldCount; ++f) {
    for (int c = 0; c < headings.size() && found[f] < 0; ++c) {
      const QString heading = headings[c].trimmed().toUpper();
      if (heading.isEmpty()) continue;
      bool taken = false;
      for (int g = 0; g < f; ++g) taken = taken || found[g] == c;
      if (taken) continue;
      for (const QString& word : kHeadingWords[f])
        if (heading.contains(word)) {
          found[f] = c;
          break;
        }
    }
  }
  prices::ColumnMap map;
  map.code = found[kCode];
  map.brand = found[kBrand];
  map.name = found[kName];
  map.price = found[kPrice];
  map.currency = found[kCurrency];
  map.stock = found[kStock];
  map.days = found[kDays];
  return map;
}

void TFormPriceColumns::Prepare(const QString& path,
                                const std::optional<prices::ColumnMap>& remembered,
                                const QStringList& currencies) {
  path_ = path;
  // KindOfFile throws FileError for a missing, empty or non-spreadsheet file.
  csv_ = prices::KindOfFile(path) == prices::FileKind::Csv;
  file_->setText(QStringLiteral("Файл: ") + QFileInfo(path).fileName());
  separator_->setEnabled(csv_);
  encoding_->setEnabled(csv_);
  listCurrency_->clear();
  listCurrency_->addItems(currencies);

  std::optional<prices::CsvFormat> format;
  if (csv_) {
    if (remembered && remembered->csv) {
      format = remembered->csv;
    } else {
      QFile file(path);
      if (file.open(QIODevice::ReadOnly)) format = prices::DetectCsvFormat(file.read(64 * 1024));
    }
    // A separator not in the list selects the first entry, ';'.
    separator_->setCurrentIndex(int(std::max<qsizetype>(0, kSeparators.indexOf(format->separator))));
    encoding_->setCurrentIndex(format->encoding == "Windows-1251" ? 1 : 0);
  }
  // Without a format (a non-CSV file), PreviewRows opens the file by its kind and detects a CSV
  // format itself.
  rows_ = prices::PreviewRows(path, kPreviewRows, format ? &*format : nullptr);
  ShowPreview();

  prices::ColumnMap map;
  if (remembered) {
    map = *remembered;
  } else {
    // The first row that names a code and a price is the heading; goods follow it.
    for (const prices::SheetRow& row : rows_) {
      const prices::ColumnMap guess = GuessColumns(row.cells);
      if (guess.code >= 0 && guess.price >= 0) {
        map = guess;
        // Goods start on the row after the heading: a heading in sheet row 3 gives firstRow 4.
        map.firstRow = row.number + 1;
        break;
      }
    }
    // With no heading row found, goods are taken to start at the first non-blank preview row, or
    // at row 1 for an empty preview.
    if (map.code < 0) map.firstRow = rows_.isEmpty() ? 1 : rows_.first().number;
  }
  const int columns[kFieldCount] = {map.code,     map.brand, map.name, map.price,
                                    map.currency, map.stock, map.days};
  for (int f = 0; f < kFieldCount; ++f)
    fields_[f]->setCurrentIndex(columns[f] + 1 < fields_[f]->count() ? columns[f] + 1 : 0);
  firstRow_->setValue(std::max(1, map.firstRow));
  if (!map.listCurrency.isEmpty())
    listCurrency_->setCurrentText(map.listCurrency);
  else if (!currencies.isEmpty())
    listCurrency_->setCurrentIndex(0);
}

void TFormPriceColumns::ShowPreview() {
  int columns = 0;
  // Rows leave out trailing empty cells, so the widest row sets the column count.
  for (const prices::SheetRow& row : rows_) columns = std::max(columns, int(row.cells.size()));
  preview_->clear();
  preview_->setRowCount(int(rows_.size()));
  preview_->setColumnCount(columns);
  QStringList letters;
  for (int c = 0; c < columns; ++c) letters << ColumnLetter(c);
  preview_->setHorizontalHeaderLabels(letters);
  QStringList numbers;
  for (int r = 0; r < rows_.size(); ++r) {
    numbers << QString::number(rows_[r].number);
    for (int c = 0; c < rows_[r].cells.size(); ++c)
      preview_->setItem(r, c, new QTableWidgetItem(rows_[r].cells[c]));
  }
  preview_->setVerticalHeaderLabels(numbers);
  // Each column as wide as its texts, within reason: long names stay cut.
  preview_->resizeColumnsToContents();
  for (int c = 0; c < columns; ++c)
    preview_->setColumnWidth(c, std::clamp(preview_->columnWidth(c), 60, 320));
  SetColumnChoices(columns);
}

void TFormPriceColumns::SetColumnChoices(int columns) {
  // Each choice names the column's letter and its heading (the first row's text).
  const QStringList first = rows_.isEmpty() ? QStringList() : rows_.first().cells;
  for (QComboBox* box : fields_) {
    // The loop below runs to max(columns, kept), so the kept entry still exists. Example: entry 5
    // (column E) with 3 columns read adds A to E. On the first fill the box is empty, `kept` is -1
    // and "—" is selected.
    const int kept = box->currentIndex();
    box->clear();
    box->addItem(QStringLiteral("—"));
    for (int c = 0; c < std::max(columns, kept); ++c) {
      // Labels come from the first preview row, which need not be the heading row Prepare found.
      const QString heading = first.value(c).simplified().left(30);
      box->addItem(heading.isEmpty() ? ColumnLetter(c) : ColumnLetter(c) + QStringLiteral(": ") + heading);
    }
    box->setCurrentIndex(std::max(0, kept));
  }
}

prices::ColumnMap TFormPriceColumns::Columns() const {
  prices::ColumnMap map;
  int* targets[kFieldCount] = {&map.code,     &map.brand, &map.name, &map.price,
                               &map.currency, &map.stock, &map.days};
  // Entry 0, "—", yields -1.
  for (int f = 0; f < kFieldCount; ++f) *targets[f] = fields_[f]->currentIndex() - 1;
  map.firstRow = firstRow_->value();
  map.listCurrency = listCurrency_->currentText().trimmed();
  // For xlsx and xls the map's csv keeps its default.
  if (csv_)
    map.csv = prices::CsvFormat{kSeparators.value(separator_->currentIndex(), u';'),
                                kEncodings.value(encoding_->currentIndex()).toLatin1()};
  return map;
}

bool TFormPriceColumns::ImportClicked() {
  const prices::ColumnMap map = Columns();
  if (!map.Usable()) {
    ShowWarning(QStringLiteral("Вкажіть стовпці коду, найменування і ціни!"));
    // The focus goes to the code box if it is unset, else to the name box, else to the price box.
    QComboBox* missing =
        map.code < 0 ? fields_[kCode] : map.name < 0 ? fields_[kName] : fields_[kPrice];
    missing->setFocus();
    return false;
  }
  return true;
}

std::optional<prices::ColumnMap> TFormPriceColumns::AskColumns(
    const QString& path, const std::optional<prices::ColumnMap>& remembered,
    const QStringList& currencies) {
  Prepare(path, remembered, currencies);
  CenterOver(this, parentWidget());
  // The controls are read only after Accept. Cancel or closing the window gives nothing.
  if (exec() != QDialog::Accepted) return std::nullopt;
  return Columns();
}
