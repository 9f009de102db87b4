// The base of the three document editors (invoice, delivery note, sales
// receipt): the 998-line grid with its hidden ID column, its keys, number
// cells and "..." picker button, line sums and the total, removing a line,
// the saved state and the close question, the checks and the save in one
// transaction, the calculator. Each editor adds its header fields, its
// checks and its texts.
#pragma once

#include <QDialog>
#include <QList>
#include <optional>

#include "documents/DocumentLinks.h"
#include "documents/DocumentPrintData.h"
#include "documents/DocumentStore.h"
#include "lookup/LookupCaller.h"
#include "widgets/EditingGrid.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLayout;
class QLineEdit;
class QToolButton;
class TForm4;

class DocumentEditor : public QDialog, public LookupCaller, public DocumentEditorLauncher {
  Q_OBJECT
 public:
  // Data rows of the grid; the caption row is the grid's header, so line n
  // (1-based) is table row n - 1.
  static constexpr int kLineRows = 998;
  enum Column { kName = 0, kCode, kUnit, kCount, kPrice, kSum, kId, kColumns };

  // The texts that tell the editors apart.
  struct Texts {
    QString caption;
    QString saveQuestion;
    QString savedMessage;
    QString closeQuestion;
    QString lastRowWarning;
    QString noGoods;
    QString noGoodsCaption;
  };
  // Object names and hints of the four buttons and the total label.
  struct Controls {
    const char* save;
    QString saveHint;
    const char* calculator;
    const char* print;
    QString printHint;
    const char* remove;
    QString removeHint;
    const char* total;
  };

  DocumentEditor(documents::DocumentKind kind, int callerCode, Texts texts,
                 DocumentListView* journal, QWidget* parent);
  ~DocumentEditor() override;

  // DocumentEditorLauncher: reset, fill and show modally.
  void OpenNewDocument() override;
  void OpenStoredDocument(const documents::DocumentKey& key) override;

  // Reset and fill the window without showing it. PrepareStored is false (and
  // has told the user) when the document is no longer stored.
  void PrepareNew();
  bool PrepareStored(const documents::DocumentKey& key);

  documents::DocumentKind Kind() const { return kind_; }
  bool StoredMode() const { return opened_.has_value(); }
  bool Saved() const { return saved_; }
  TForm4* LookupPicker();

  QString CellText(int row, int column) const { return grid_->CellText(row, column); }
  void SetCellText(int row, int column, const QString& text) {
    grid_->SetCellText(row, column, text);
  }
  // The lines: data rows from the first down to the first empty name.
  QList<documents::DocumentLine> Lines() const;
  double Total() const;

  // LookupCaller
  int CurrentColumn() const override;
  void WriteCurrentCell(const QString& text) override;
  void FocusGrid() override;

 public slots:
  void reject() override;

 protected:
  // Called by the derived constructor: the header above the grid, the grid's
  // six column widths, the buttons' names.
  void BuildWindow(QLayout* header, const int widths[6], const Controls& controls);
  // The header fields on every showing; number is "" in the stored mode.
  virtual void ResetHeader(const QString& number) = 0;
  virtual void ShowHeader(const documents::DocumentHeader& header) = 0;
  virtual documents::DocumentHeader ReadHeader() const = 0;
  // The captions of ReadHeader's fields, naming a text too long to store.
  virtual documents::HeaderLabels HeaderLabels() const = 0;
  // The header checks in their order; shows the first failing one and
  // focuses its field. False stops the save.
  virtual bool CheckHeader() = 0;
  virtual QLineEdit* NumberBox() const = 0;
  // "Рахунок №5 від ... уже є" for a key that belongs to another document.
  virtual QString KeyTakenText(const documents::DocumentKey& key) const = 0;
  // "Друк": the printout's preview of the document as it stands.
  virtual void PrintDocument() = 0;

  // Fields where Enter moves the focus on; Enter in the last one goes to the grid.
  void SetEnterChain(const QList<QWidget*>& chain);
  // Shows a failed check (error icon) and focuses its field; always false.
  bool Refuse(const QString& text, const QString& caption, QWidget* focus);
  // The lines for a printout: description with or without the goods code,
  // price and sum as in the grid or rewritten with two decimals.
  QList<DocumentPrintLine> PrintLines(bool withCode, bool formatAmounts) const;
  QString TotalText() const;
  // "Клієнт" and every client, in alphabetical order.
  static QStringList RecipientList();
  // Header controls, named as the window names them.
  QLineEdit* AddEdit(const char* objectName, int width = 300);
  QDateEdit* AddDate(const char* objectName);
  QComboBox* AddCombo(const char* objectName, int width = 300);

  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

  QToolButton* saveButton_ = nullptr;
  QToolButton* calculatorButton_ = nullptr;
  QToolButton* printButton_ = nullptr;
  QToolButton* removeButton_ = nullptr;
  QLabel* totalLabel_ = nullptr;
  EditingGrid* grid_ = nullptr;

 private:
  void Reset(bool stored);
  void BuildGrid(const int widths[6]);
  void ShowLines(const QList<documents::DocumentLine>& lines);
  void GridKeyUp();
  void ComputeTotal();
  void RemoveLine();
  void SaveClicked();
  void OpenLookup();

  const documents::DocumentKind kind_;
  const int callerCode_;
  const Texts texts_;
  DocumentListView* journal_ = nullptr;
  QToolButton* lookupButton_ = nullptr;  // "..." in the current cell
  TForm4* picker_ = nullptr;
  QList<int> lineLengths_;  // the text columns' lengths, by grid column
  std::optional<documents::DocumentKey> opened_;
  int storedLines_ = 0;
  bool saved_ = false;
};
