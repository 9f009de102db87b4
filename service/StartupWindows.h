// The start-up duties of the service folder: the checks of what interrupted
// work left, the login window and the splash, as the journal's first showing
// asks for them.
#pragma once

#include "app/StartupLinks.h"

class QWidget;
class TFormSplash;

class StartupWindows : public StartupDuties {
 public:
  // The login window opens over `window` (the journal); `splash` may be null.
  StartupWindows(QWidget* window, TFormSplash* splash);

  void BeforeConnecting() override;
  bool Login() override;
  void AfterConnecting() override;
  // Shown without waiting for it under the tests' fake seams.
  void ShowSplash() override;

 private:
  QWidget* window_;
  TFormSplash* splash_;
};
