#include "config/other_configurations.h"

#include <cstdint>

#include "config/settings.h"
#include "screen/text_utils.h"

OtherConfiguration otherConfigurations[kMaxOtherConfigurations + 1];
int otherConfigurationCount = 0;
bool renewOtherConfigurations = true;

namespace {

constexpr int kMaxSlot = 6;
constexpr size_t kMaxValue = 30, kMaxLabel = 15, kMaxPath = 80;

// A path is taken from the main configuration's directory unless it is at
// most one character long, names a drive (":") or starts at a root ("\").
std::string WithDefDirectory(const std::string& path) {
  if (path.size() <= 1 || path.find(':') != std::string::npos || path[0] == '\\') return path;
  return defDirectory + path;
}

void Clear() {
  for (OtherConfiguration& entry : otherConfigurations) entry = OtherConfiguration();
  otherConfigurationCount = 0;
}

}  // namespace

void ResetOtherConfigurations() {
  Clear();
  renewOtherConfigurations = true;
}

void AddOtherConfiguration(const std::string& line) {
  if (renewOtherConfigurations) {
    Clear();
    renewOtherConfigurations = false;
  }
  if (otherConfigurationCount >= kMaxOtherConfigurations) return;
  OtherConfiguration& entry = otherConfigurations[++otherConfigurationCount];
  entry.kind = line.empty() ? ' ' : line[0];
  // The slot digit is the first character of item 2; an unknown one is slot 0.
  uint8_t slot = static_cast<uint8_t>((line.size() > 2 ? line[2] : 0) - '0');
  entry.slot = slot > kMaxSlot ? 0 : slot;
  std::string item2 = ItemText(line, 2);
  entry.value = TrimRight(item2.size() > 2 ? item2.substr(2, kMaxValue) : std::string());
  entry.index = static_cast<uint8_t>(ItemValue(line, 3));  // a byte
  entry.label = ItemText(line, 4).substr(0, kMaxLabel);
  entry.path = WithDefDirectory(ItemText(line, 5)).substr(0, kMaxPath);
}
