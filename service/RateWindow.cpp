#include "service/RateWindow.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QRadioButton>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>

#include "widgets/Controls.h"
#include "widgets/ErrorHandler.h"
#include "widgets/WindowPlacement.h"

TForm10::TForm10(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TForm10"));
  setWindowTitle(QStringLiteral("Курс валют"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(236, 230);

  auto* panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("Panel1"));
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel->setGeometry(8, 8, 222, 177);
  browser_ = new QTextBrowser(panel);
  browser_->setObjectName(QStringLiteral("WebBrowser1"));
  browser_->setGeometry(2, 2, 218, 173);
  browser_->setFrameShape(QFrame::NoFrame);
  browser_->setOpenLinks(false);  // the page is shown, never left

  calculatorButton_ = StartsCalculator(Named(new QToolButton(this), "SpeedButton1"));
  calculatorButton_->setText(QStringLiteral("Калькулятор"));
  calculatorButton_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  calculatorButton_->setGeometry(8, 192, 222, 30);

  // The country choices lie beyond the visible area, as they always have:
  // in use the window shows the first page. They are hidden, so that nothing
  // of them is drawn at the window's edge; they still switch the page.
  const std::pair<QRadioButton**, const char*> choices[] = {
      {&ukraine_, "Украина"}, {&russia_, "Россия"}, {&belarus_, "Беларусь"}};
  const char* const files[] = {"kurs.html", "kurs2.html", "kurs3.html"};
  for (int i = 0; i < 3; ++i) {
    QRadioButton*& button = *choices[i].first;
    button = new QRadioButton(QString::fromUtf8(choices[i].second), this);
    button->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
    button->setGeometry(250, 8 + 24 * i, 90, 20);
    button->hide();
    const QString file = QString::fromLatin1(files[i]);
    connect(button, &QRadioButton::clicked, this,
            [this, file] { RunGuarded([this, file] { ShowPage(file); }); });
  }
  ukraine_->setChecked(true);
}

void TForm10::ShowRates() {
  CenterOver(this, parentWidget());
  exec();
}

void TForm10::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (ukraine_->isChecked())
    ShowPage(QStringLiteral("kurs.html"));
  else if (russia_->isChecked())
    ShowPage(QStringLiteral("kurs2.html"));
}

void TForm10::ShowPage(const QString& fileName) {
  const QString path = QDir::current().filePath(fileName);
  QFile page(path);
  if (!page.open(QIODevice::ReadOnly)) {
    browser_->setHtml(QStringLiteral("<p>Сторінку <b>%1</b> не знайдено.</p>")
                          .arg(QDir::toNativeSeparators(path).toHtmlEscaped()));
    return;
  }
  // Relative pictures of the page are found beside it.
  browser_->setSearchPaths({QFileInfo(path).absolutePath()});
  browser_->setHtml(QString::fromUtf8(page.readAll()));
}
