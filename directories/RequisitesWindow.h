// TForm36, "Реквізити": the shop's own name and contacts that head its
// printed orders and documents; one row, replaced whole on every save.
#pragma once

#include <QDialog>
#include <QList>

class QLineEdit;
class QPushButton;

class TForm36 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm36(QWidget* parent = nullptr);

  // Reloads the row; OpenDirectory does this, then shows it modally.
  void Prepare();
  void OpenDirectory();

  bool Saved() const { return saved_; }

 private:
  void SaveClicked();

  QList<QLineEdit*> fields_;  // shop, address, phone, e-mail, WhatsApp, Telegram
  QLineEdit* id_ = nullptr;   // the loaded row's ID, never shown
  QPushButton* save_ = nullptr;
  bool saved_ = false;
};
