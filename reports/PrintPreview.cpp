/*
 * Shows a banded report's pages in a modal preview, and prints them or saves them as PDF. Prepare
 * generates the report's Layout under a progress dialog and passes it to ShowLayout, which keeps
 * it in layout_ along with the document name. The preview widget asks Paint to draw layout_ each
 * time it regenerates, and PrintClicked and SaveClicked paint that same stored layout on a fresh
 * printer or PDF file. A layout must be shown before the window runs, as ShowPreview does.
 */
#include "reports/PrintPreview.h"

#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/Errors.h"
#include "widgets/BusyCursor.h"
#include "widgets/Controls.h"
#include "widgets/Dialogs.h"
#include "widgets/ErrorHandler.h"

namespace report {

namespace {

// Made on first use and shared by every preview window. It stays empty until SetPrinterChooser
// gives it a function; after that, PrintClicked calls the function instead of the print dialog.
PrinterChooser& Chooser() {
  static PrinterChooser chooser;
  return chooser;
}

// A file name from a document's name: nothing a file system refuses.
QString SafeFileName(const QString& text) {
  // Each reserved character and each control character becomes '_', so "Рахунок 5/12" becomes
  // "Рахунок 5_12".
  QString safe = text.trimmed();
  for (QChar& ch : safe)
    if (QStringLiteral("/\\:*?\"<>|").contains(ch) || ch.unicode() < 0x20) ch = u'_';
  // A leading dot would make the file hidden.
  if (safe.startsWith(u'.')) safe[0] = u'_';
  // Keeps at most 80 characters; a name that trims to nothing gets the fallback.
  safe = safe.left(80);
  return safe.isEmpty() ? QStringLiteral("Документ") : safe;
}

// Progress over `parent` for work done on this thread in steps: the window
// keeps painting, and until the dialog shows no user input gets through.
class StepProgress {
 public:
  // The dialog appears only after 300 ms of work. With auto close and auto reset off, it stays up
  // when a step reaches the maximum, since the work may go on.
  StepProgress(const QString& label, QWidget* parent)
      : dialog_(label, QStringLiteral("Скасувати"), 0, 100, parent) {
    dialog_.setWindowTitle(QStringLiteral("Orvela"));
    dialog_.setWindowModality(Qt::WindowModal);
    dialog_.setMinimumDuration(300);
    dialog_.setAutoClose(false);
    dialog_.setAutoReset(false);
    dialog_.setValue(0);
  }
  // Callers pass their own total, such as the page count, and the range follows it. Until the
  // dialog shows, user input is held back; once it shows, Cancel can be pressed, and false then
  // tells the caller to stop.
  bool Step(int value, int maximum) {
    if (dialog_.maximum() != maximum) dialog_.setMaximum(maximum);
    if (value != dialog_.value()) dialog_.setValue(value);
    QCoreApplication::processEvents(dialog_.isVisible() ? QEventLoop::AllEvents
                                                        : QEventLoop::ExcludeUserInputEvents);
    return !dialog_.wasCanceled();
  }
  // Closing here also hides the dialog when the work ends with an exception.
  ~StepProgress() { dialog_.close(); }

 private:
  QProgressDialog dialog_;
};

}  // namespace

void SetPrinterChooser(PrinterChooser chooser) {
  Chooser() = std::move(chooser);
}

PrintPreviewWindow::PrintPreviewWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("PrintPreview"));
  setWindowTitle(QStringLiteral(" Предпросмотр печати"));
  setModal(true);
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  BuildWindow();
}

PrintPreviewWindow::~PrintPreviewWindow() = default;

void PrintPreviewWindow::BuildWindow() {
  printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  preview_ = new QPrintPreviewWidget(printer_.get(), this);
  preview_->setObjectName(QStringLiteral("Preview"));
  // Every regeneration of the preview, including the one from updatePreview, repaints layout_ as
  // it stands through Paint.
  connect(preview_, &QPrintPreviewWidget::paintRequested, this,
          [this](QPrinter* printer) { Paint(printer); });
  // Keeps the page label in step with page changes and new page counts.
  connect(preview_, &QPrintPreviewWidget::previewChanged, this, [this] { UpdatePageLabel(); });

  auto* bar = new QHBoxLayout;
  bar->setSpacing(2);
  // Print and PDF save run through Guarded with this window, which is where their thrown errors
  // go; the zoom and page buttons below connect directly.
  auto button = [this, bar](const char* name, const QString& text, QStyle::StandardPixmap icon,
                            auto action) {
    auto* b = MakeToolButton(this, name, text, icon, Qt::ToolButtonTextBesideIcon);
    connect(b, &QToolButton::clicked, this, [this, action] { Guarded(this, action); });
    bar->addWidget(b);
    return b;
  };
  using W = PrintPreviewWindow;
  button("PrintButton", QStringLiteral("Друк..."), QStyle::SP_FileDialogDetailedView,
         &W::PrintClicked);
  button("PdfButton", QStringLiteral("Зберегти як PDF"), QStyle::SP_DialogSaveButton,
         &W::SaveClicked);
  bar->addSpacing(12);

  auto plain = [this, bar](const char* name, const QString& text, QStyle::StandardPixmap icon,
                           std::function<void()> action) {
    auto* b = MakeToolButton(this, name, text, icon);
    connect(b, &QToolButton::clicked, this, std::move(action));
    bar->addWidget(b);
  };
  plain("FitButton", QStringLiteral("Сторінка цілком"), QStyle::SP_CustomBase,
        [this] { preview_->setZoomMode(QPrintPreviewWidget::FitInView); });
  plain("ZoomInButton", QStringLiteral("Збільшити"), QStyle::SP_CustomBase,
        [this] { preview_->zoomIn(); });
  plain("ZoomOutButton", QStringLiteral("Зменшити"), QStyle::SP_CustomBase,
        [this] { preview_->zoomOut(); });
  bar->addSpacing(12);
  plain("FirstPageButton", QStringLiteral("Перша сторінка"), QStyle::SP_MediaSkipBackward,
        [this] { preview_->setCurrentPage(1); });
  plain("PrevPageButton", QStringLiteral("Попередня сторінка"), QStyle::SP_MediaSeekBackward,
        [this] { preview_->setCurrentPage(preview_->currentPage() - 1); });
  pageLabel_ = new QLabel(this);
  pageLabel_->setObjectName(QStringLiteral("PageLabel"));
  bar->addWidget(pageLabel_);
  plain("NextPageButton", QStringLiteral("Наступна сторінка"), QStyle::SP_MediaSeekForward,
        [this] { preview_->setCurrentPage(preview_->currentPage() + 1); });
  plain("LastPageButton", QStringLiteral("Остання сторінка"), QStyle::SP_MediaSkipForward,
        [this] { preview_->setCurrentPage(preview_->pageCount()); });
  bar->addStretch();
  plain("CloseButton", QStringLiteral("Закрити"), QStyle::SP_DialogCloseButton,
        [this] { reject(); });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addLayout(bar);
  layout->addWidget(preview_, 1);
  resize(900, 1000);
}

// The inner block ends the busy cursor and the progress dialog before the pages show. The dialog
// sits over the parent because this window is not visible yet. Generate returns nullopt when the
// callback answered false, which means the user cancelled.
bool PrintPreviewWindow::Prepare(BandedReport& report) {
  std::optional<Layout> layout;
  {
    const BusyCursor busy;
    StepProgress progress(QStringLiteral("Підготовка сторінок..."), parentWidget());
    layout = report.Generate([&](int value) { return progress.Step(value, 100); });
  }
  if (!layout) return false;
  ShowLayout(std::move(*layout), report.DocumentName(), report.PreviewMaximized());
  return true;
}

void PrintPreviewWindow::ShowLayout(Layout layout, const QString& name, bool maximized) {
  layout_ = std::move(layout);
  name_ = name;
  // The printer carries the orientation: the widget's own setter would
  // paint every page once more.
  SetUpPrinter(*printer_, layout_.setup);
  // Each new layout starts fitted to the view on page 1, and updatePreview paints it afresh.
  preview_->setZoomMode(QPrintPreviewWidget::FitInView);
  preview_->setCurrentPage(1);
  preview_->updatePreview();
  setWindowState(maximized ? Qt::WindowMaximized : Qt::WindowNoState);
  UpdatePageLabel();
}

int PrintPreviewWindow::PageCount() const {
  return preview_->pageCount();
}

void PrintPreviewWindow::Paint(QPrinter* printer) {
  PrintLayout(layout_, *printer);
}

void PrintPreviewWindow::UpdatePageLabel() {
  pageLabel_->setText(
      QStringLiteral(" %1 з %2 ").arg(preview_->currentPage()).arg(preview_->pageCount()));
}

// A fresh printer gets the preview's page setup, so paper and margins match what was shown.
void PrintPreviewWindow::PrintClicked() {
  QPrinter printer(QPrinter::HighResolution);
  SetUpPrinter(printer, layout_.setup);
  printer.setDocName(name_);
  bool chosen;
  if (Chooser()) {
    chosen = Chooser()(printer, this);
  } else {
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Друк"));
    chosen = dialog.exec() == QDialog::Accepted;
  }
  if (!chosen) return;
  const BusyCursor busy;
  StepProgress progress(QStringLiteral("Друк..."), this);
  // PrintLayout is false only when painting cannot begin or cannot finish. A cancel from the
  // progress returns true, so it raises no error.
  if (!PrintLayout(layout_, printer,
                   [&](int done, int total) { return progress.Step(done, total); }))
    throw OrvelaError(QStringLiteral("Не вдалося почати друк на «%1»").arg(printer.printerName()));
}

void PrintPreviewWindow::SaveClicked() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // Suggests the cleaned document name in the user's documents folder.
  QString path = ChooseSaveFile(this, QStringLiteral("Зберегти як PDF"),
                                QDir(folder).filePath(SafeFileName(name_) + QStringLiteral(".pdf")),
                                QStringLiteral("PDF (*.pdf)"));
  if (path.isEmpty()) return;
  // A name typed without the extension gets it added, while "a.PDF" is kept as it is.
  if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) path += QStringLiteral(".pdf");
  const BusyCursor busy;
  StepProgress progress(QStringLiteral("Збереження PDF..."), this);
  // WritePdf returns false on cancel, and that needs no reply here; its failures are thrown as
  // FileError.
  WritePdf(layout_, path, [&](int done, int total) { return progress.Step(done, total); });
}

void ShowPreview(BandedReport& report, QWidget* parent) {
  PrintPreviewWindow window(parent);
  // A cancel during generation shows no window at all.
  if (!window.Prepare(report)) return;
  window.exec();
}

}  // namespace report
