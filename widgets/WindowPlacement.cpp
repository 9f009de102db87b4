/*
 * Places and sizes the program's windows and wires tool buttons to the desktop calculator.
 * CenterOver and FixSizeFittingControls act directly on a window's geometry. The calculator
 * functions look the program up anew through Calculator on every call. StartsCalculator connects
 * the click, sets the enabled state once, and leaves an event filter to refresh it at each show.
 */
#include "widgets/WindowPlacement.h"

#include <QGuiApplication>
#include <QLayout>
#include <QEvent>
#include <QScreen>
#include <QToolButton>
#include <QWidget>

#include "app/Seams.h"
#include "widgets/ErrorHandler.h"

namespace {

// The calculators of the common Linux desktops, the most usual first.
QString Calculator() {
  // FindProgram gets the names in this order, so an earlier name is preferred when several are
  // installed.
  return FindProgram({QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),
                      QStringLiteral("galculator"), QStringLiteral("qalculate-gtk"),
                      QStringLiteral("mate-calc"), QStringLiteral("xcalc")});
}

// Enables the button it watches, whenever it shows, by whether the desktop
// has a calculator (one may be installed while the program runs).
class CalculatorCheck : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show)
      static_cast<QWidget*>(watched)->setEnabled(CalculatorAvailable());
    // Returning false lets the Show event reach the button as usual.
    return false;
  }
};

}  // namespace

void CenterOver(QWidget* window, const QWidget* over) {
  QRect area;
  if (over)
    area = over->window()->frameGeometry();
  else if (const QScreen* screen =
               window->screen() ? window->screen() : QGuiApplication::primaryScreen())
    area = screen->availableGeometry();
  if (area.isNull()) return;
  const QRect frame = window->frameGeometry();
  // For example, an area centred at (500, 400) and a 200 by 100 frame give a top-left corner of
  // (400, 350).
  window->move(area.center() - QPoint(frame.width() / 2, frame.height() / 2));
}

void FixSizeFittingControls(QWidget* window, QSize size) {
  if (const QLayout* layout = window->layout())
    size = size.expandedTo(layout->totalMinimumSize());
  window->setFixedSize(size);
}

bool CalculatorAvailable() {
  return !Calculator().isEmpty();
}

void StartCalculator() {
  const QString program = Calculator();
  if (!program.isEmpty()) StartProgram(program);
}

QToolButton* StartsCalculator(QToolButton* button) {
  QObject::connect(button, &QToolButton::clicked, button, [] { RunGuarded(StartCalculator); });
  button->setEnabled(CalculatorAvailable());
  // The filter's parent is the button, so it is deleted with the button.
  button->installEventFilter(new CalculatorCheck(button));
  return button;
}
