// TForm8, the client editor ("Новий клієнт" / "Змінити дані"): the fields of
// one client, stored on "Зберегти".
#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QToolButton;

// What the editor was opened for.
enum class ClientEditorMode { NewClient = 1, ChangeClient = 2 };

class TForm8 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm8(QWidget* parent = nullptr);

  // Resets the fields for the mode (change mode: from `row`, the directory's
  // list row with the ID last) without showing the window.
  void Prepare(ClientEditorMode mode, const QStringList& row = {});
  // Prepare, then show modally; true when the client was stored.
  bool Edit(ClientEditorMode mode, const QStringList& row = {});

  ClientEditorMode Mode() const { return mode_; }
  bool Saved() const { return saved_; }
  // The values as stored (the list row, ID last; -1 for a new client).
  const QStringList& StoredRow() const { return stored_; }

  // "Зберегти".
  void SaveClicked();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildWindow();
  QStringList ReadFields() const;
  QWidget* FieldWidget(int field) const;
  void Guarded(void (TForm8::*action)());

  QList<QLineEdit*> edits_;  // by field; null for the car drop-down
  QComboBox* car_ = nullptr;
  QToolButton* saveButton_ = nullptr;
  QList<QWidget*> enterChain_;
  ClientEditorMode mode_ = ClientEditorMode::NewClient;
  QString id_ = QStringLiteral("-1");
  QString oldName_;
  QStringList stored_;
  bool saved_ = false;
};
