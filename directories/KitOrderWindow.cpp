/*
 * Lets the user tick parts of a car's kit and writes them as new lines of an order. The KitChooser
 * owns the boxes and the list, and this dialog places them and passes its filtered key events to
 * the chooser. It adds a VIN search button and a Choose button. Prepare stores the order grid and
 * resets the chooser before showing. ChooseClicked turns the ticked parts into lines, writes them
 * from the grid's first free line on, and closes the dialog.
 */
#include "directories/KitOrderWindow.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>

#include "directories/KitChooser.h"
#include "directories/KitStore.h"
#include "widgets/BusyCursor.h"
#include "widgets/Dialogs.h"
#include "widgets/ErrorHandler.h"
#include "widgets/WindowPlacement.h"

TForm52::TForm52(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TForm52"));
  setWindowTitle(QStringLiteral("Замовлення комплекта"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(676, 460);

  // Checkable, so each part row gets the check box that ChooseClicked reads through TickedParts.
  chooser_ = new KitChooser(this, true, QStringLiteral("Вкажіть VIN-код!"));
  auto label = [this](const QString& text, int y) {
    auto* l = new QLabel(text, this);
    l->setGeometry(10, y, 90, 24);
  };
  label(QStringLiteral("Автомобіль:"), 8);
  label(QStringLiteral("Держ.номер:"), 38);
  label(QStringLiteral("VIN-код:"), 68);
  chooser_->CarBox()->setGeometry(102, 8, 300, 24);
  chooser_->PlateBox()->setGeometry(102, 38, 300, 24);
  chooser_->VinBox()->setGeometry(102, 68, 300, 24);

  searchButton_ = new QToolButton(this);
  searchButton_->setObjectName(QStringLiteral("SpeedButton1"));
  searchButton_->setText(QStringLiteral("Пошук по VIN-коду"));
  searchButton_->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
  searchButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  searchButton_->setAutoRaise(true);
  searchButton_->setGeometry(410, 66, 176, 28);

  chooser_->List()->setGeometry(10, 102, 656, 312);

  chooseButton_ = new QPushButton(QStringLiteral("Вибрати"), this);
  chooseButton_->setObjectName(QStringLiteral("BitBtn1"));
  chooseButton_->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
  chooseButton_->setAutoDefault(false);
  chooseButton_->setGeometry(546, 422, 120, 30);

  connect(searchButton_, &QToolButton::clicked, this,
          [this] { RunGuarded([this] { SearchClicked(); }); });
  connect(chooseButton_, &QPushButton::clicked, this,
          [this] { RunGuarded([this] { ChooseClicked(); }); });
}

void TForm52::Prepare(OrderLineGrid* grid) {
  const BusyCursor busy;
  grid_ = grid;
  chooser_->Reset();
}

void TForm52::OpenKitOrdering(OrderLineGrid* grid) {
  Prepare(grid);
  CenterOver(this, parentWidget());
  exec();
}

bool TForm52::eventFilter(QObject* watched, QEvent* event) {
  // The chooser installs this filter while its own constructor runs, before chooser_ is assigned,
  // so a filter call may find it still null.
  if (chooser_ && chooser_->HandleKey(watched, event)) return true;
  return QDialog::eventFilter(watched, event);
}

void TForm52::SearchClicked() {
  const BusyCursor busy;
  chooser_->SearchByVin();
}

void TForm52::ChooseClicked() {
  const QList<kits::KitPart> ticked = chooser_->TickedParts();
  if (ticked.isEmpty()) {
    ShowMessage(QStringLiteral("Виберіть потрібні запчастини!"), QStringLiteral("Увага!"),
                MsgIcon::Warning);
    return;
  }
  // Without a grid nothing is written, and the dialog stays open without a message.
  if (!grid_) return;
  // The parts go after the order's last line, so that nothing of it is touched.
  const QList<OrderLineStart> lines =
      kits::KitOrderLines(ticked, chooser_->CarBox()->currentText());
  const int first = grid_->FirstFreeLine();
  const int free = std::max(0, grid_->LineRows() - first);
  // Either all ticked lines fit or none are written. For example, 5 ticked parts against 3 free
  // rows shows the second message and leaves the order unchanged.
  if (lines.size() > free) {
    ShowMessage(free == 0 ? QStringLiteral("У замовленні заповнено всі %1 рядків: запчастини "
                                           "додати нікуди.")
                                .arg(grid_->LineRows())
                          : QStringLiteral("У замовленні вільних рядків лише %1, а вибрано "
                                           "запчастин %2. Зніміть позначки із зайвих.")
                                .arg(free)
                                .arg(lines.size()),
                QStringLiteral("Увага!"), MsgIcon::Warning);
    return;
  }
  // Lines go in list order at consecutive rows starting at first.
  for (int i = 0; i < lines.size(); ++i) grid_->WriteLineStart(first + i, lines.at(i));
  // The dialog is accepted before the grid is told which line the writing began at.
  accept();
  grid_->LinesWritten(first);
}
