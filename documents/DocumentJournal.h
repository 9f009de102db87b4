// TForm42, "Журнал виписок": the stored invoices, delivery notes and sales
// receipts of one month, one tab each; reopening, totalling, finding and
// deleting a document.
#pragma once

#include <QDialog>

#include "documents/DocumentLinks.h"

class QComboBox;
class QLineEdit;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

class TForm42 : public QDialog, public DocumentListView {
  Q_OBJECT
 public:
  static constexpr int kFirstYear = 1990;
  static constexpr int kLastYear = 2099;

  explicit TForm42(QWidget* parent = nullptr);

  // The editors the journal opens a stored document in.
  void SetEditors(DocumentEditorLauncher* invoice, DocumentEditorLauncher* deliveryNote,
                  DocumentEditorLauncher* receipt);

  // Shows the window modally on today's month.
  void OpenJournal();
  // What a showing does: today's month, the first tab, its list.
  void Prepare();

  // DocumentListView: refills the kind's list for the month shown.
  void ReloadDocuments(documents::DocumentKind kind) override;

  documents::DocumentKind ActiveKind() const;
  // The key of the selected row of the active list, when one is selected.
  std::optional<documents::DocumentKey> SelectedKey() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  QTreeWidget* BuildList(const char* objectName, const QStringList& captions,
                         const QList<int>& widths);
  QTreeWidget* ListOf(documents::DocumentKind kind) const;
  QTreeWidget* ActiveList() const;
  void Fill(QTreeWidget* list, const QList<documents::DocumentRow>& rows);
  void LoadActive();
  void LoadToday();
  void StepYear(int step);
  void ViewDocument();
  void ShowTotal();
  void DeleteSelected();
  void Search();

  QToolButton* monthButton_ = nullptr;
  QToolButton* viewButton_ = nullptr;
  QToolButton* calculatorButton_ = nullptr;
  QToolButton* totalButton_ = nullptr;
  QToolButton* deleteButton_ = nullptr;
  QComboBox* month_ = nullptr;
  QLineEdit* year_ = nullptr;
  QToolButton* yearUp_ = nullptr;
  QToolButton* yearDown_ = nullptr;
  QLineEdit* search_ = nullptr;
  QToolButton* searchButton_ = nullptr;
  QTabWidget* pages_ = nullptr;
  QTreeWidget* lists_[3] = {};
  DocumentEditorLauncher* editors_[3] = {};
};
