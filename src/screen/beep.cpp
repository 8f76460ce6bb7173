#include "screen/beep.h"

#include <algorithm>
#include <cstdint>

#include "host/console.h"

int beepLengthPercent = 100;
int beepPitchPercent = 100;

void Beep(int hz, int ms) {
  int64_t scaledHz = int64_t{hz} * beepPitchPercent / 100;
  int64_t scaledMs = int64_t{ms} * beepLengthPercent / 100;
  host::TheConsole().Tone(static_cast<int>(std::clamp<int64_t>(scaledHz, 0, 1000000)),
                          static_cast<int>(std::clamp<int64_t>(scaledMs, 0, 1000000)));
}
