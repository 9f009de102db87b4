// TForm51, the kit part editor ("Додати запчастину" / "Змінити дані"): the
// goods name, manufacturer and code of one part of a kit.
#pragma once

#include <QDialog>
#include <optional>

#include "directories/KitStore.h"
#include "widgets/Controls.h"

class QComboBox;
class QLineEdit;
class QPushButton;

class TForm51 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm51(QWidget* parent = nullptr);

  // Resets and fills the window for the mode; in change mode the fields then
  // take `part`. Open does this and shows the window modally: the part typed
  // when "Зберегти" closed it, nothing when it was closed otherwise.
  void Prepare(EditMode mode, const kits::KitPart& part = {});
  std::optional<kits::KitPart> Open(EditMode mode, const kits::KitPart& part = {});

  EditMode Mode() const { return mode_; }
  // The captions of the name, maker and code fields.
  static QStringList FieldLabels();

 private:
  void SaveClicked();

  QComboBox* name_ = nullptr;
  QComboBox* brand_ = nullptr;
  QLineEdit* code_ = nullptr;
  QPushButton* save_ = nullptr;
  EditMode mode_ = EditMode::New;
  kits::KitPart typed_;
  // The names and makers the lists hold were read when the database gave
  // this mark; while it gives the same, the lists are kept as they are.
  QString listsMark_;
};
