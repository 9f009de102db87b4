// TForm41, "Налаштування пошти": the mail account the e-mail window sends with.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TForm41 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm41(QWidget* parent = nullptr);

  // Loads the account into the fields and shows the window modally.
  void OpenSettings();
  // Loads the account into the fields (the opening without the showing).
  void Load();

 private:
  void ShowPasswordToggled();
  void SaveClicked();
  void ChooseCertificate();

  QLineEdit* server_ = nullptr;
  QLineEdit* port_ = nullptr;
  QLineEdit* email_ = nullptr;
  QLineEdit* password_ = nullptr;
  QComboBox* security_ = nullptr;
  QLineEdit* certificate_ = nullptr;
  QPushButton* chooseCertificate_ = nullptr;
  QCheckBox* showPassword_ = nullptr;
  QLabel* place_ = nullptr;
  QPushButton* save_ = nullptr;
};
