// The print preview of a banded report: its pages zoomed to fit, printed
// through the system's print dialog or saved as a PDF file.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>

#include "reports/Report.h"

class QLabel;
class QPrintPreviewWidget;
class QPrinter;
class QToolButton;

namespace report {

class PrintPreviewWindow : public QDialog {
  Q_OBJECT
 public:
  explicit PrintPreviewWindow(QWidget* parent = nullptr);
  ~PrintPreviewWindow() override;

  // Generates the report, showing the progress when it takes a while; false
  // (and nothing to show) when the user cancelled.
  bool Prepare(BandedReport& report);
  // Shows laid-out pages; `name` suggests the saved file's name.
  void ShowLayout(Layout layout, const QString& name, bool maximized);

  int PageCount() const;

  // The commands of the tool bar.
  void PrintClicked();
  void SaveClicked();

 private:
  void BuildWindow();
  void Paint(QPrinter* printer);
  void UpdatePageLabel();

  std::unique_ptr<QPrinter> printer_;
  QPrintPreviewWidget* preview_ = nullptr;
  QLabel* pageLabel_ = nullptr;
  Layout layout_;
  QString name_;
};

// Generates `report` and shows its preview modally over `parent`.
void ShowPreview(BandedReport& report, QWidget* parent);

// The system's print dialog, replaceable by tests: true to print on `printer`.
using PrinterChooser = std::function<bool(QPrinter& printer, QWidget* parent)>;
void SetPrinterChooser(PrinterChooser chooser);  // empty: the real dialog

}  // namespace report
