/*
 * Draws a fixed 582 × 358 start-up picture in code and shows it in a frameless, always-on-top
 * dialog with a wait cursor, which closes itself after one second. The picture is drawn once in
 * the constructor and painted unchanged by paintEvent; the static Picture is also reused by the
 * settings window. ShowForOneSecond centres the window on the primary screen, starts the timer,
 * and then either blocks in exec or returns at once.
 */
#include "service/SplashWindow.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

TFormSplash::TFormSplash(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Dialog) {
  setObjectName(QStringLiteral("TFormSplash"));
  setFixedSize(582, 358);
  setCursor(Qt::WaitCursor);
  picture_ = Picture();
  timer_.setObjectName(QStringLiteral("Timer1"));
  // The timer acts as a one-shot: its slot stops it on the first timeout before closing, so it
  // does not fire again.
  timer_.setInterval(1000);
  connect(&timer_, &QTimer::timeout, this, [this] {
    timer_.stop();
    close();
  });
}

void TFormSplash::ShowForOneSecond(bool modal) {
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    // The window's own centre is moved onto the screen's centre; with no primary screen, the
    // position is left as it was.
    move(area.center() - rect().center());
  }
  timer_.start();
  if (modal)
    exec();
  else
    show();
}

void TFormSplash::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawPixmap(0, 0, picture_);
}

QPixmap TFormSplash::Picture() {
  QPixmap pix(582, 358);
  QPainter p(&pix);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, 358);
  sky.setColorAt(0, QColor(24, 58, 99));
  sky.setColorAt(1, QColor(12, 26, 46));
  p.fillRect(pix.rect(), sky);

  // A gear: the shop's parts.
  p.save();
  p.translate(150, 170);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(236, 160, 38));
  // Twelve teeth at 30° steps make one full turn, and each rotation is about the gear centre set
  // by translate.
  for (int i = 0; i < 12; ++i) {
    p.drawRoundedRect(QRectF(-13, -92, 26, 34), 4, 4);
    p.rotate(30);
  }
  p.drawEllipse(QPointF(0, 0), 68, 68);
  p.setBrush(QColor(18, 40, 70));
  p.drawEllipse(QPointF(0, 0), 30, 30);
  p.restore();

  p.setPen(Qt::white);
  QFont title(QStringLiteral("Sans"), 40, QFont::Bold);
  p.setFont(title);
  p.drawText(QRect(270, 105, 300, 70), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Orvela"));
  QFont sub(QStringLiteral("Sans"), 13);
  p.setFont(sub);
  p.setPen(QColor(200, 215, 235));
  p.drawText(QRect(272, 175, 300, 60), Qt::AlignLeft | Qt::TextWordWrap,
             QStringLiteral("Облік замовлень автозапчастин"));
  p.setFont(QFont(QStringLiteral("Sans"), 9));
  p.drawText(QRect(272, 300, 300, 30), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("v.1.0 (Оновлення 17.01.2025)"));
  p.setPen(QPen(QColor(236, 160, 38), 3));
  p.drawLine(272, 172, 540, 172);
  return pix;
}
