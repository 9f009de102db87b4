// TForm51, the kit part editor ("Додати запчастину" / "Змінити дані"): the
// goods name, manufacturer and code of one part of a kit.
#pragma once

#include <QDialog>
#include <optional>

#include "directories/KitStore.h"

class QComboBox;
class QLineEdit;
class QPushButton;

// What the editor was opened for.
enum class KitPartMode { NewPart = 1, ChangePart = 2 };

class TForm51 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm51(QWidget* parent = nullptr);

  // Resets and fills the window for the mode; in change mode the fields then
  // take `part`. Open does this and shows the window modally: the part typed
  // when "Зберегти" closed it, nothing when it was closed otherwise.
  void Prepare(KitPartMode mode, const kits::KitPart& part = {});
  std::optional<kits::KitPart> Open(KitPartMode mode, const kits::KitPart& part = {});

  KitPartMode Mode() const { return mode_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SaveClicked();

  QComboBox* name_ = nullptr;
  QComboBox* brand_ = nullptr;
  QLineEdit* code_ = nullptr;
  QPushButton* save_ = nullptr;
  KitPartMode mode_ = KitPartMode::NewPart;
  kits::KitPart typed_;
};
