// TForm54, the car editor ("Додати автомобіль" / "Змінити дані"): the values
// of one client's car, stored on "Зберегти".
#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QToolButton;

enum class CarEditorMode { NewCar = 1, ChangeCar = 2 };

class TForm54 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm54(QWidget* parent = nullptr);

  // Resets the fields for the mode (change mode: from the directory's list
  // row, ID last) without showing the window.
  void Prepare(CarEditorMode mode, const QStringList& row = {});
  // Prepare, then show modally; true when the car was stored.
  bool Edit(CarEditorMode mode, const QStringList& row = {});

  bool Saved() const { return saved_; }
  void SaveClicked();

  static constexpr int kFirstYear = 1900;
  static constexpr int kLastYear = 2099;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildWindow();
  QWidget* FieldWidget(int field) const;
  QString FieldText(int field) const;
  void SetFieldText(int field, const QString& text);
  void StepYear(int step);
  void Guarded(void (TForm54::*action)());

  QList<QWidget*> fields_;  // by car field
  QToolButton* saveButton_ = nullptr;
  QToolButton* calculatorButton_ = nullptr;
  QList<QWidget*> enterChain_;
  CarEditorMode mode_ = CarEditorMode::NewCar;
  QString id_ = QStringLiteral("-1");
  bool saved_ = false;
};
