// The interface through which the journal opens the statistics windows, so
// that it needs none of their window classes.
#pragma once

// Offered by the profit statistics window to the journal. The call shows the
// window modally and returns when it has closed.
class ProfitStatisticsLauncher {
 public:
  virtual ~ProfitStatisticsLauncher() = default;
  virtual void OpenProfitStatistics() = 0;
};
