#include "widgets/ErrorHandler.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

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
  // Qt's own windows and buttons (the file and print dialogs, a field's
  // context menu) speak Ukrainian as the program's do. Without the
  // translation installed they stay in English.
  auto* qt = new QTranslator(this);
  if (qt->load(QLocale(QLocale::Ukrainian, QLocale::Ukraine), QStringLiteral("qtbase"),
               QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    installTranslator(qt);
  else
    delete qt;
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
