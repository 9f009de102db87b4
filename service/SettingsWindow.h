// TForm39, "Налаштування": password login on or off, the user's and the
// administrator's passwords, the sorting of the clients directory, and the
// day's automatic archive with the folder that receives a copy of it; and
// the way to the shop's price rules (markup, rounding, rates).
#pragma once

#include <QDialog>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;

class TForm39 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm39(QWidget* parent = nullptr);
  void ShowSettings();  // modally over its parent
  void SaveClicked();   // "Зберегти"
  // What "Правила цін..." opens; without it the button is hidden.
  void SetPriceRules(std::function<void()> open);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ShowPasswords(bool shown);
  void ChooseCopyFolder();  // "..."

  QLineEdit* user_ = nullptr;
  QLineEdit* userConfirm_ = nullptr;
  QLineEdit* admin_ = nullptr;
  QLineEdit* adminConfirm_ = nullptr;
  QCheckBox* security_ = nullptr;
  QCheckBox* show_ = nullptr;
  QCheckBox* sortClients_ = nullptr;
  QCheckBox* autoArchive_ = nullptr;
  QLineEdit* copyFolder_ = nullptr;
  QPushButton* priceRules_ = nullptr;
  std::function<void()> openPriceRules_;
};
