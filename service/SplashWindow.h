// The splash window shown for one second at start-up: a picture of our own.
#pragma once

#include <QDialog>
#include <QTimer>

class TFormSplash : public QDialog {
  Q_OBJECT
 public:
  explicit TFormSplash(QWidget* parent = nullptr);
  // Switches the 1000 ms timer on and shows the window: modally, or, when
  // `modal` is false (the fake seams of the tests), without waiting for it.
  void ShowForOneSecond(bool modal);
  QTimer* Timer1() { return &timer_; }

  // The picture, 582 x 358, drawn in code.
  static QPixmap Picture();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QTimer timer_;
  QPixmap picture_;
};
