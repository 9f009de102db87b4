#include "widgets/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "app/Seams.h"

namespace {

// The calculators of the common Linux desktops, the most usual first.
QString Calculator() {
  return FindProgram({QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),
                      QStringLiteral("galculator"), QStringLiteral("qalculate-gtk"),
                      QStringLiteral("mate-calc"), QStringLiteral("xcalc")});
}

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
  window->move(area.center() - QPoint(frame.width() / 2, frame.height() / 2));
}

bool CalculatorAvailable() {
  return !Calculator().isEmpty();
}

void StartCalculator() {
  const QString program = Calculator();
  if (!program.isEmpty()) StartProgram(program);
}
