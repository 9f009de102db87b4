// Where the program's windows open, and the desktop calculator they start.
#pragma once

#include <QSize>

class QToolButton;
class QWidget;

// Moves `window` so that its centre is the centre of `over`'s top-level window
// (of the screen when `over` is null).
void CenterOver(QWidget* window, const QWidget* over);

// Fixes the size of `window`, whose layout is complete, at `size`, or wider
// and taller where its controls need more (the desktop's font may be larger
// than the one the size was chosen for), so that none is squeezed, cut off
// or drawn over another.
void FixSizeFittingControls(QWidget* window, QSize size);

// True when the desktop has a calculator that StartCalculator can start.
bool CalculatorAvailable();
// Starts the desktop's calculator (through the program-starting seam).
void StartCalculator();

// Makes `button` a calculator button: a click starts the desktop's calculator,
// and the button is enabled only while CalculatorAvailable, checked now and
// again whenever the button shows. Returns the button.
QToolButton* StartsCalculator(QToolButton* button);
