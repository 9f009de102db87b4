// The one application-wide handler: an error that no window catches is shown
// in a box titled "Orvela", the action that raised it is abandoned, and the
// program goes on.
#pragma once

#include <QApplication>
#include <functional>

// Shows the text of an uncaught error ("Orvela", error icon).
void ShowUnhandledError(const QString& text);

// Runs one user action; an OrvelaError or std::exception ends the action and
// is shown by ShowUnhandledError. Returns false when it did.
bool RunGuarded(const std::function<void()>& action);

// The application object: every event handler runs inside notify(), so an
// exception escaping a handler ends there and is shown instead of ending the
// program. Windows also wrap their slots with RunGuarded, because Qt's own
// frames between notify() and a handler are not meant to be unwound.
class OrvelaApplication : public QApplication {
 public:
  OrvelaApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};
