#include "widgets/ErrorHandler.h"

#include <QApplication>

#include "app/Errors.h"
#include "widgets/Dialogs.h"

void ShowUnhandledError(const QString& text) {
  // The hourglass of the failed action is gone already: its BusyCursor ended
  // with the scope the error left.
  ShowMessage(text, QStringLiteral("Orvela"), MsgIcon::Error);
}

bool RunGuarded(const std::function<void()>& action) {
  try {
    action();
    return true;
  } catch (const OrvelaError& e) {
    ShowUnhandledError(e.text());
  } catch (const std::exception& e) {
    ShowUnhandledError(QString::fromUtf8(e.what()));
  }
  return false;
}

OrvelaApplication::OrvelaApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // No display name: the window system would append it to every caption.
  setApplicationName(QStringLiteral("Orvela"));
}

bool OrvelaApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const OrvelaError& e) {
    ShowUnhandledError(e.text());
  } catch (const std::exception& e) {
    ShowUnhandledError(QString::fromUtf8(e.what()));
  }
  return false;
}
