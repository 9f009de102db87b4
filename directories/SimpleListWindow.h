// The one-column pick lists the rest of the program takes its words from:
// car models (TForm9), manufacturers (TForm32), goods names (TForm33) and
// units of measure (TForm43). An entry is added or removed, never renamed.
#pragma once

#include <QDialog>

#include "directories/ReferenceStore.h"

class QAction;
class QLineEdit;
class QMenu;
class QToolButton;
class QTreeWidget;

// What tells the lists apart: their table and their texts.
struct SimpleListTexts {
  references::SimpleTable table;
  const char* objectName;
  const char* caption;
  const char* addHint;
  const char* addEntry;     // popup entry N1
  const char* removeEntry;  // popup entry N2
  const char* emptyMessage;
  const char* emptyCaption;
  const char* removePrompt;  // followed by the entry and "?"
  const char* noSelection;
  const char* entryLabel;  // what an entry is, naming a text too long for the table
  int maxLength = 0;  // characters an entry may have; 0 for no check
};

class SimpleListWindow : public QDialog {
  Q_OBJECT
 public:
  SimpleListWindow(const SimpleListTexts& texts, QWidget* parent);

  // Resets and fills the window; OpenDirectory does this, then shows it modally.
  void Prepare();
  void OpenDirectory();

  void AddClicked();
  void RemoveClicked();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Every way of closing ends here.
  void done(int result) override;
  virtual void Closing() {}
  const QTreeWidget* List() const { return list_; }

 private:
  void Load();

  SimpleListTexts texts_;
  QTreeWidget* list_ = nullptr;
  QLineEdit* entry_ = nullptr;
  QToolButton* add_ = nullptr;
  QMenu* popup_ = nullptr;
  bool loaded_ = false;  // the list holds what the table held when shown
};

class TForm9 : public SimpleListWindow {
  Q_OBJECT
 public:
  explicit TForm9(QWidget* parent = nullptr);
};

class TForm32 : public SimpleListWindow {
  Q_OBJECT
 public:
  explicit TForm32(QWidget* parent = nullptr);
};

// The goods names also live in the file name.lst of the working folder, which
// is written whenever the window closes.
class TForm33 : public SimpleListWindow {
  Q_OBJECT
 public:
  explicit TForm33(QWidget* parent = nullptr);

 protected:
  void Closing() override;
};

class TForm43 : public SimpleListWindow {
  Q_OBJECT
 public:
  explicit TForm43(QWidget* parent = nullptr);
};

// The list's rows as name.lst holds them (text, ID), with every character
// Windows-1251 lacks left out of the text, written whole or not at all.
void SaveNameList(const QList<QStringList>& rows, const QString& fileName);
