// The interface through which the journal's first showing runs the start-up
// duties that windows of the service folder carry out, so that the journal
// needs none of their classes.
#pragma once

// Offered by the program to the journal, in the order the journal calls them.
// Without it the journal starts with no login window, no checks of interrupted
// work and no splash.
class StartupDuties {
 public:
  virtual ~StartupDuties() = default;
  // Before the link opens: what an interrupted restore or archive left behind
  // is put right.
  virtual void BeforeConnecting() = 0;
  // With password login: the login window, which opens the database. False
  // when it was closed without a login (the program is to end).
  virtual bool Login() = 0;
  // After the link has opened (or failed to).
  virtual void AfterConnecting() = 0;
  // Once the one-time scripts have run: the splash.
  virtual void ShowSplash() = 0;
};
