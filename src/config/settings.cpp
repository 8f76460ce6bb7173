#include "config/settings.h"

#include <cstdint>

#include "cards/memo_text.h"
#include "config/config_line.h"
#include "screen/beep.h"
#include "screen/colours.h"
#include "screen/text_utils.h"

std::string defDirectory;
int clipboardFileField = 0;
bool autoSaveCard = true;
bool showTableName = true;
bool writeAllowed = true;
bool writeRights = true;

namespace {

constexpr int kDefaultMemoBufferSize = 2048;

// A number with a default keeps the old value when the line holds none.
void SetColour(uint8_t& colour, const std::string& line) {
  colour = static_cast<uint8_t>(StrToIntDef(line, colour));
}

void SetPercent(int& percent, const std::string& line) { percent = StrToIntDef(line, percent); }

}  // namespace

void ResetSettings() {
  defDirectory.clear();
  clipboardFileField = 0;
  autoSaveCard = true;
  showTableName = true;
  writeAllowed = true;
  writeRights = true;
}

void ApplySetting(int subNumber, const std::string& line) {
  switch (subNumber) {
    case 51:
      autoSaveCard = IsYes(line);
      break;
    case 53:
      // A 16-bit count; a line without a number gives the default.
      SetMemoBufferSize(static_cast<uint16_t>(StrToIntDef(line, kDefaultMemoBufferSize)));
      break;
    case 55:
      showTableName = IsYes(line);
      break;
    case 61:
      SetColour(normalColour, line);
      break;
    case 62:
      SetColour(frameColour, line);
      break;
    case 63:
      SetColour(menuColour, line);
      break;
    case 64:
      SetColour(menuHighlightColour, line);
      break;
    case 65:
      SetColour(highColour, line);
      break;
    case 66:
      SetColour(reverseColour, line);
      break;
    case 67:
      SetColour(fieldColour, line);
      break;
    case 68:
      SetColour(messageColour, line);
      break;
    case 69:
      SetColour(errorColour, line);
      break;
    case 71:
      SetPercent(beepLengthPercent, line);
      break;
    case 72:
      SetPercent(beepPitchPercent, line);
      break;
    default:
      break;  // 50 and 54 are accepted without effect, the rest ignored
  }
}
