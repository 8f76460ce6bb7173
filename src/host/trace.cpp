#include "host/trace.h"

#include <cstdio>

namespace host {
namespace {
std::FILE* traceFile = nullptr;
}

bool OpenTrace(const std::string& path) {
  CloseTrace();
  if (path.empty()) return true;
  traceFile = std::fopen(path.c_str(), "w");
  return traceFile != nullptr;
}

void CloseTrace() {
  if (traceFile != nullptr) {
    std::fclose(traceFile);
    traceFile = nullptr;
  }
}

void TraceEvent(const std::string& line) {
  if (traceFile == nullptr) return;
  std::fputs(line.c_str(), traceFile);
  std::fputc('\n', traceFile);
  // Flushed at once: a run may end through an immediate exit.
  std::fflush(traceFile);
}

}  // namespace host
