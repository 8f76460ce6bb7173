#pragma once
// The run trace (--trace FILE): one event a line, e.g. "beep 100 100", "bell".

#include <string>

namespace host {

// Opens the trace file; an empty path switches tracing off.
bool OpenTrace(const std::string& path);
void CloseTrace();
// Appends one line (without its line end) when tracing is on.
void TraceEvent(const std::string& line);

}  // namespace host
