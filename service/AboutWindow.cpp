/*
 * Builds the fixed-size "Про програму..." dialog, with the splash picture on the left and four
 * text lines on the right, the last one styled as a link. The dialog filters that label's events
 * itself, so releasing the mouse on it opens the home page through RunGuarded. ShowAbout centres
 * the dialog over its parent and runs it modally.
 */
#include "service/AboutWindow.h"

#include <QLabel>
#include <QUrl>

#include "app/Seams.h"
#include "app/Settings.h"
#include "service/SplashWindow.h"
#include "widgets/ErrorHandler.h"
#include "widgets/WindowPlacement.h"

TForm35::TForm35(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TForm35"));
  setWindowTitle(QStringLiteral("Про програму..."));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(434, 170);

  auto* picture = new QLabel(this);
  picture->setObjectName(QStringLiteral("Image1"));
  // scaledToWidth keeps the picture's proportions at 120 wide, and AlignCenter centres it inside
  // the 120 x 146 label when it comes out shorter.
  picture->setPixmap(TFormSplash::Picture().scaledToWidth(120, Qt::SmoothTransformation));
  picture->setAlignment(Qt::AlignCenter);
  picture->setGeometry(12, 12, 120, 146);

  // Every text line sits at x 148, 276 wide and 20 high, so it ends at 424 inside the 434-wide
  // window; only y and boldness differ between lines.
  auto line = [this](const char* name, const QString& text, int y, bool bold = false) {
    auto* label = new QLabel(text, this);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(148, y, 276, 20);
    if (bold) {
      QFont f = label->font();
      f.setBold(true);
      label->setFont(f);
    }
    return label;
  };
  line("Label1", QStringLiteral("Програма \"Orvela\" "), 20, true);
  line("Label2", QStringLiteral("Версія 1.0 (Оновлення 17.01.2025)"), 48);
  line("Label3", QStringLiteral("Облік замовлень магазину автозапчастин"), 72);
  siteLine_ = line("Label4", QStringLiteral("Домашня сторінка програми"), 104);
  QFont link = siteLine_->font();
  link.setUnderline(true);
  siteLine_->setFont(link);
  siteLine_->setStyleSheet(QStringLiteral("color: #0645ad;"));
  siteLine_->setCursor(Qt::PointingHandCursor);
  // A QLabel has no click signal, so clicks on the link reach this dialog's eventFilter instead.
  siteLine_->installEventFilter(this);
}

void TForm35::ShowAbout() {
  CenterOver(this, parentWidget());
  exec();
}

bool TForm35::eventFilter(QObject* watched, QEvent* event) {
  if (watched == siteLine_ && event->type() == QEvent::MouseButtonRelease)
    RunGuarded([] { OpenUrl(HomePageUrl()); });
  // The release is handed on to QDialog rather than consumed here.
  return QDialog::eventFilter(watched, event);
}
