#include "host/errand_console.h"

#include <cstdio>

#include "host/cp437.h"

namespace host {

void ReportErrand(const std::string& cp437) {
  std::fprintf(stderr, "nolk: %s\n", Cp437ToUtf8(cp437).c_str());
}

void ReportDone(const std::string& cp437) {
  std::fprintf(stdout, "%s\n", Cp437ToUtf8(cp437).c_str());
}

}  // namespace host
