// TForm40, the login window: the password chooses the access level for the
// whole run, then the window opens the database.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

class TForm40 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm40(QWidget* parent = nullptr);
  // Shows the window modally until a password is accepted and the database
  // opened (true), or the window is closed without that (false: the program
  // is to end).
  bool Login();
  void EnterClicked();  // "Вхід"

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* password_ = nullptr;
  QLineEdit* level_ = nullptr;
};
