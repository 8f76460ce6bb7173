#include "config/config_line.h"

#include <cstdint>

#include "host/file_system.h"
#include "screen/text_utils.h"

bool IsYes(const std::string& text) {
  if (text.empty()) return false;
  uint8_t c = UpperChar(static_cast<uint8_t>(text[0]));
  return c == 'J' || c == 'Y';
}

int MarkerNumber(const std::string& line) {
  std::string digits = line.size() > 1 ? line.substr(1, 3) : std::string();
  return static_cast<int16_t>(StrToIntDef(digits, 0));
}

bool IsNetworkDriveLetter(char letter) {
  bool network = false;
  if (host::TheFileSystem().IsNetworkDrive(
          static_cast<char>(UpperChar(static_cast<uint8_t>(letter))), &network) != 0)
    return false;
  return network;
}

uint8_t NumberDecimals(uint8_t width, uint8_t decimals) {
  if (decimals > width - 2) decimals = static_cast<uint8_t>(width < 2 ? 0 : width - 2);
  if (width < 3) decimals = 0;
  return decimals;
}
