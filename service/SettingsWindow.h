// TForm39, "Налаштування": password login on or off, the user's and the
// administrator's passwords, and the sorting of the clients directory.
#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;

class TForm39 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm39(QWidget* parent = nullptr);
  void ShowSettings();  // modally over its parent
  void SaveClicked();   // "Зберегти"

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ShowPasswords(bool shown);

  QLineEdit* user_ = nullptr;
  QLineEdit* userConfirm_ = nullptr;
  QLineEdit* admin_ = nullptr;
  QLineEdit* adminConfirm_ = nullptr;
  QCheckBox* security_ = nullptr;
  QCheckBox* show_ = nullptr;
  QCheckBox* sortClients_ = nullptr;
};
