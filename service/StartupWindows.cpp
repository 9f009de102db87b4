/*
 * Implements the start-up duties by forwarding. The checks go to the interrupted-work functions,
 * and login opens a login window over the journal. The splash is shown modally unless the fake
 * seams are installed.
 */
#include "service/StartupWindows.h"

#include "app/Seams.h"
#include "service/InterruptedWork.h"
#include "service/LoginWindow.h"
#include "service/SplashWindow.h"

StartupWindows::StartupWindows(QWidget* window, TFormSplash* splash)
    : window_(window), splash_(splash) {}

void StartupWindows::BeforeConnecting() {
  CheckBeforeConnecting();
}

bool StartupWindows::Login() {
  TForm40 login(window_);
  return login.Login();
}

void StartupWindows::AfterConnecting() {
  CheckAfterConnecting();
}

void StartupWindows::ShowSplash() {
  if (splash_) splash_->ShowForOneSecond(!fake::Installed());
}
