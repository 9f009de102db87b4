// TForm19, "Валюти": the currencies orders are priced in, each a code, a
// name and a country; added or removed.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTreeWidget;

class TForm19 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm19(QWidget* parent = nullptr);

  // Resets and fills the window; OpenDirectory does this, then shows it modally.
  void Prepare();
  void OpenDirectory();

 private:
  void Load();
  void AddClicked();
  void RemoveClicked();

  QTreeWidget* list_ = nullptr;
  QLineEdit* code_ = nullptr;
  QLineEdit* name_ = nullptr;
  QLineEdit* country_ = nullptr;
  QPushButton* add_ = nullptr;
  QPushButton* remove_ = nullptr;
};
