// Named points in risky work (a database swap, an order save between its
// statements) where a test can step in: run something of its own there, such
// as another workstation's write, or end the process on the spot as a power
// cut would. The program itself never sets one; an unset point costs one
// load of a flag.
#pragma once

#include <functional>

namespace faults {

// Called by the program at the point `name`.
void Reach(const char* name);

// Tests: what happens when the program reaches `name` (replaces an earlier
// action of that name); Clear drops them all.
void Set(const char* name, std::function<void()> action);
void Clear();

// The action of a power cut: the process ends at once, with no clean-up of
// any kind (no destructors, no buffers flushed, no files closed in order).
[[noreturn]] void EndProcessNow();

}  // namespace faults
