// TFormPriceColumns, "Стовпці прайс-листа": the first rows of the chosen file
// and which of its columns hold the code, maker, name, price, currency, stock
// and delivery days; for a CSV file its separator and encoding too. Opened
// by the price lists window before an import, with the supplier's mapping of
// the last import when it has one.
#pragma once

#include <QDialog>
#include <QList>

#include "prices/PriceStore.h"

class QComboBox;
class QLabel;
class QSpinBox;
class QTableWidget;

class TFormPriceColumns : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kPreviewRows = 20;

  explicit TFormPriceColumns(QWidget* parent = nullptr);
  ~TFormPriceColumns() override;

  // Reads the file's first rows and sets the controls from `remembered` (or
  // from the headings when it is unset). Throws FileError when the file
  // cannot be read.
  void Prepare(const QString& path, const std::optional<prices::ColumnMap>& remembered,
               const QStringList& currencies);
  // Prepare, then shows it; the mapping the user accepted, or nothing.
  std::optional<prices::ColumnMap> AskColumns(const QString& path,
                                              const std::optional<prices::ColumnMap>& remembered,
                                              const QStringList& currencies);
  // What the controls say now.
  prices::ColumnMap Columns() const;
  // Checks the controls; true (and the window closes) when the mapping is usable.
  bool ImportClicked();

  // The column each field's heading suggests (-1 for none), from a heading row.
  static prices::ColumnMap GuessColumns(const QStringList& headings);

 private:
  void ShowPreview();
  void SetColumnChoices(int columns);

  QString path_;
  bool csv_ = false;
  QLabel* file_ = nullptr;
  QComboBox* separator_ = nullptr;
  QComboBox* encoding_ = nullptr;
  QTableWidget* preview_ = nullptr;
  QList<QComboBox*> fields_;  // code, maker, name, price, currency, stock, days
  QSpinBox* firstRow_ = nullptr;
  QComboBox* listCurrency_ = nullptr;
  QList<prices::SheetRow> rows_;
};
