#include "flow/end_menu.h"

#include "cards/calendar.h"
#include "cards/field_text.h"
#include "cards/formula_fields.h"
#include "cards/table_slots.h"
#include "config/config_reader.h"
#include "config/index_defs.h"
#include "config/other_configurations.h"
#include "flow/current_card.h"
#include "flow/program.h"
#include "index/index_file.h"
#include "screen/beep.h"
#include "screen/key_codes.h"
#include "screen/keyboard.h"
#include "screen/menu_bar.h"
#include "screen/text_utils.h"
#include "table/table.h"

int endMenuChoice = -1;

namespace {

constexpr size_t kMaxLabel = 15;
constexpr size_t kMaxKey = 30;
constexpr uint8_t kHoldTogether = 255;  // a blank the menu bar keeps inside its item

// The menu text: "Einde Nolk", "Laad andere configuratie" and one item a
// related configuration, "label (digit)".
std::string EndMenuText() {
  std::string text = std::string("Einde ") + kProgramName + "  Laad andere configuratie";
  for (int i = 1; i <= otherConfigurationCount; ++i) {
    std::string label = PadTo(otherConfigurations[i].label, kMaxLabel);
    for (char& c : label) {
      if (c == ' ') c = static_cast<char>(kHoldTogether);
    }
    text += "  " + label + " (" + std::to_string(i % 10) + ")";
  }
  return text;
}

KeySet EndMenuKeys() {
  KeySet keys = KeysOf({FunctionKey(7), ShiftFunctionKey(10)});
  for (int digit = 0; digit <= 9; ++digit) keys.set(AltDigitKey(digit));
  return keys;
}

// The choice a key stands for: F7 1, Shift+F10 2, Alt+1 .. Alt+9, Alt+0 3 .. 12; else 0.
int ChoiceOfKey(uint8_t ext) {
  if (ext == FunctionKey(7)) return 1;
  if (ext == ShiftFunctionKey(10)) return 2;
  if (ext >= AltDigitKey(1) && ext <= AltDigitKey(0)) return ext - AltDigitKey(1) + 3;
  return 0;
}

// An "F" entry's start key: the text of the named field in the slot's
// current record. A slot without a table leaves the key as it is.
void KeyFromField(const OtherConfiguration& entry) {
  Table* table = SlotTable(entry.slot);
  int field = table != nullptr ? FindField(*table, entry.value) : 0;
  if (field != 0) {
    // The current card's own values: the list lines drawn last leave the
    // record and the formula results of another card behind.
    Table* main = SlotTable(kMainSlot);
    if (main != nullptr) LoadCurrentRecord(*main);
    ClearFormulaResults();
    const FieldDef& def = table->fields[field];
    FieldText text = FieldDisplayText({.kind = def.type,
                                       .field = field,
                                       .offset = def.offset,
                                       .width = def.width,
                                       .displayWidth = def.width,
                                       .decimals = def.decimals,
                                       .slot = entry.slot});
    text.TrimRight();
    mainCursor.Remember(text.str().substr(0, kMaxKey));
  }
  std::string key = mainCursor.key();
  UpperCase(key);
  mainCursor.Remember(key);
}

}  // namespace

bool RunEndMenu(std::string& name, bool& showWelcome) {
  KeySet keys = EndMenuKeys();
  AddAcceptExtKeys(keys);
  int choice = 0;
  uint8_t openedBy = lastKey == 0 ? lastExtKey : 0;
  if (openedBy == ShiftFunctionKey(10) || ChoiceOfKey(openedBy) >= 3) {
    choice = ChoiceOfKey(openedBy);
  } else {
    SetMenuText(EndMenuText());
    PullDownMenu(endMenuChoice);
    if (lastKey == 0 && keys.test(lastExtKey))
      choice = ChoiceOfKey(lastExtKey);
    else if (endMenuChoice > 0)
      choice = endMenuChoice;
  }
  RemoveAcceptExtKeys(keys);
  if (choice == 1) {
    endRequested = true;
    return true;
  }
  if (choice == 2) {
    mainCursor.Remember("");
    return true;
  }
  if (choice >= 3) {
    int entry = choice - 2;
    if (entry > otherConfigurationCount) {
      Beep(100, 100);
      return false;
    }
    name = otherConfigurations[entry].path;
    UpperCase(name);
    ApplyOtherConfiguration(entry);
    showWelcome = false;
    return true;
  }
  return false;  // Escape or no choice: the main menu stays
}

void ApplyOtherConfiguration(int entry) {
  if (entry < 1 || entry > otherConfigurationCount) return;
  const OtherConfiguration& other = otherConfigurations[entry];
  switch (other.kind) {
    case ' ':
      mainCursor.Remember("");
      break;
    case 'D':
      mainCursor.Remember(StoredDateText(TodayDayNumber()));
      break;
    case 'F':
      KeyFromField(other);
      break;
    case 'L':
      mainCursor.Remember("~~~");
      break;
    case 'V': {
      std::string key = other.value;
      UpperCase(key);
      mainCursor.Remember(key);
      break;
    }
    default:
      break;  // the start key stays as it is
  }
  startIndex = other.index;
}
