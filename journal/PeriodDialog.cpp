/*
 * Builds the modal "За період" dialog: two calendar date fields and a three-way kind choice in a
 * fixed-size grid above "Перегляд". Pressing that button only emits viewRequested; the dialog
 * stays open and the receiver reads From, To and Kind. Reset sets both dates to today and leaves
 * the kind as it was. Each showing centres the dialog over its parent and gives the button the
 * focus.
 */
#include "journal/PeriodDialog.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "app/Seams.h"
#include "widgets/Controls.h"
#include "widgets/WindowPlacement.h"

TForm27::TForm27(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TForm27"));
  setWindowTitle(QStringLiteral("За період"));
  setModal(true);
  auto* grid = new QGridLayout(this);
  // Both date fields are made the same way under the object name passed in, with a calendar popup
  // and a day.month.year display.
  auto makeDate = [this](const char* name) {
    auto* d = Named(new QDateEdit(this), name);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    return d;
  };
  from_ = makeDate("DateTimePicker1");
  to_ = makeDate("DateTimePicker2");
  kind_ = Named(new QComboBox(this), "ComboBox1");
  // The order of these items is the index Kind returns: 0, 1 and 2.
  kind_->addItems(
      {QStringLiteral("Всі замовлення"), QStringLiteral("Оплачені"), QStringLiteral("Борги")});
  view_ = Named(new QPushButton(QStringLiteral("Перегляд"), this), "Button1");
  view_->setDefault(true);
  grid->addWidget(new QLabel(QStringLiteral("Від:"), this), 0, 0);
  grid->addWidget(from_, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("До:"), this), 1, 0);
  grid->addWidget(to_, 1, 1);
  grid->addWidget(kind_, 2, 0, 1, 2);
  grid->addWidget(view_, 3, 0, 1, 2);
  // SetFixedSize keeps the dialog at the size of its contents, so the user cannot resize it.
  grid->setSizeConstraint(QLayout::SetFixedSize);
  connect(view_, &QPushButton::clicked, this, &TForm27::viewRequested);
}

void TForm27::Reset() {
  from_->setDate(Today());
  to_->setDate(Today());
}

void TForm27::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  CenterOver(this, parentWidget());
  view_->setFocus();
}

QDate TForm27::From() const {
  return from_->date();
}
QDate TForm27::To() const {
  return to_->date();
}
int TForm27::Kind() const {
  return kind_->currentIndex();
}
