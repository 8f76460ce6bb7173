#pragma once
// Settings of the configuration that are neither indexes, layouts nor printers:
// the table's directory, the clipboard file field, the switches of section 31,
// 51 and 52 and the write rights. The colour roles and beep scales that
// section 31 sets belong to the screen layer; the memo buffer size to the
// card model.

#include <string>

extern std::string defDirectory;  // directory of the main table, ending in "\"
extern int clipboardFileField;    // field of the main table naming a file; 0 = none
extern bool autoSaveCard;         // save the current card to the clipboard automatically
extern bool showTableName;        // the card screen's status line shows the table's path
extern bool writeAllowed;         // section 52
extern bool writeRights;          // the table's directory may be written to

// All of the above to their defaults.
void ResetSettings();

// One data line of section 31 with its sub-number (colours, beep scales,
// memo buffer size, automatic saving, status line name).
void ApplySetting(int subNumber, const std::string& line);
