#pragma once
// The processors this process may run on.

namespace host {

// How many cores the process may use (its affinity mask, as taskset or a
// container sets it); at least 1.
int UsableCores();

}  // namespace host
