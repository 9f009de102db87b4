// What the clients' windows need of the journal, so that neither side needs
// the other's window class.
#pragma once

#include <QString>
#include <optional>

// Offered by the journal to the clients directory, the cars directory and the
// client information window.
class JournalClients {
 public:
  virtual ~JournalClients() = default;
  // The client of the journal's selected row; none when no row is selected.
  virtual std::optional<QString> SelectedClient() const = 0;
  // Refills the client filter from CLIENTS and selects "Всі клієнти".
  virtual void RefillClientFilter() = 0;
  // Refills the car filter with the cars of the client chosen in the filter.
  virtual void RefillCarFilter() = 0;
};
