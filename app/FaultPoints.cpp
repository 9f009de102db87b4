/*
 * Keeps test actions in a table keyed by name. Reach runs the matching action only once Set has
 * raised a shared flag, so with nothing set each call is one relaxed atomic load. Clear empties
 * the table and lowers the flag.
 */
#include "app/FaultPoints.h"

#include <unistd.h>

#include <QByteArray>
#include <QHash>
#include <atomic>

namespace faults {

namespace {

std::atomic<bool> anySet{false};

QHash<QByteArray, std::function<void()>>& Actions() {
  static QHash<QByteArray, std::function<void()>> actions;
  return actions;
}

}  // namespace

void Reach(const char* name) {
  if (!anySet.load(std::memory_order_relaxed)) return;
  const auto it = Actions().constFind(QByteArray(name));
  if (it != Actions().constEnd() && *it) (*it)();
}

void Set(const char* name, std::function<void()> action) {
  Actions().insert(QByteArray(name), std::move(action));
  anySet = true;
}

void Clear() {
  Actions().clear();
  anySet = false;
}

// Uses _exit, so no destructors, atexit handlers or stream flushes run.
void EndProcessNow() {
  ::_exit(137);
}

}  // namespace faults
