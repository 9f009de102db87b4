// TForm54, the car editor ("Додати автомобіль" / "Змінити дані"): the values
// of one client's car, stored on "Зберегти".
#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

#include "widgets/Controls.h"

class QComboBox;
class QLineEdit;
class QToolButton;

class TForm54 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm54(QWidget* parent = nullptr);

  // Resets the fields for the mode (change mode: from the directory's list
  // row, ID last) without showing the window.
  void Prepare(EditMode mode, const QStringList& row = {});
  // Prepare, then show modally; true when the car was stored.
  bool Edit(EditMode mode, const QStringList& row = {});

  bool Saved() const { return saved_; }
  void SaveClicked();

  // The years a car may be made in: up to next year's models.
  static constexpr int kFirstYear = 1900;
  static int LastYear();

 private:
  void BuildWindow();
  QWidget* FieldWidget(int field) const;
  QString FieldText(int field) const;
  void SetFieldText(int field, const QString& text);
  void StepYear(int step);

  QList<QWidget*> fields_;  // by car field
  QToolButton* saveButton_ = nullptr;
  QToolButton* calculatorButton_ = nullptr;
  EditMode mode_ = EditMode::New;
  QString id_ = QStringLiteral("-1");
  bool saved_ = false;
};
