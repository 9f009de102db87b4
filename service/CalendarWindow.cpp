/*
 * Shows the "Календарь" dialog, a month calendar in the Ukrainian locale with Monday first, in a
 * window of fixed size. On every show, showEvent selects today and turns to today's month, so
 * reopening the same dialog starts from today again. ShowCalendar centres the dialog over its
 * parent and runs it modally.
 */
#include "service/CalendarWindow.h"

#include <QCalendarWidget>
#include <QLocale>
#include <QVBoxLayout>

#include "app/Seams.h"
#include "widgets/WindowPlacement.h"

TForm34::TForm34(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TForm34"));
  setWindowTitle(QStringLiteral("Календарь"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  calendar_ = new QCalendarWidget(this);
  calendar_->setObjectName(QStringLiteral("MonthCalendar1"));
  calendar_->setLocale(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
  calendar_->setFirstDayOfWeek(Qt::Monday);
  // This hides the week-number column at the calendar's left.
  calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(calendar_);
  // A small fixed window beside the field it fills, at least 171 x 166 and
  // wider where the month names need more.
  setFixedSize(std::max(171, sizeHint().width()), std::max(166, sizeHint().height()));
}

void TForm34::ShowCalendar() {
  CenterOver(this, parentWidget());
  exec();
}

void TForm34::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  calendar_->setSelectedDate(Today());
  calendar_->setCurrentPage(Today().year(), Today().month());
}
