// TForm50, "Комплект автозапчастин": the parts kit of a car, chosen by car
// and plate or found by VIN code, whose parts are added, changed and removed.
#pragma once

#include <QDialog>

#include "directories/KitStore.h"

class KitChooser;
class QToolButton;
class TForm51;

class TForm50 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm50(QWidget* parent = nullptr);

  // Resets and fills the window; OpenKits does this and shows it modally.
  void Prepare();
  void OpenKits();

  TForm51* PartEditor() const { return editor_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SearchClicked();
  void AddClicked();
  void ChangeClicked();
  void RemoveClicked();
  // True when the kit may be written under the VIN box's code; tells the
  // user why not otherwise.
  bool VinAllowsWrite();
  bool RowSelected();
  // Writes the list as the kit; on failure shows what is stored.
  void Rewrite(const QList<kits::KitPart>& parts, const kits::KitPart* select);

  KitChooser* chooser_ = nullptr;
  QToolButton* searchButton_ = nullptr;
  QToolButton* addButton_ = nullptr;
  QToolButton* changeButton_ = nullptr;
  QToolButton* removeButton_ = nullptr;
  TForm51* editor_ = nullptr;
};
