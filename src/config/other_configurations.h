#pragma once
// The related configurations offered by the "Einde" menu (section 27): at most
// 10 entries, numbered 1..10 in the order read. The first section-27 line read
// after a main configuration renews the list, so a user configuration's entries
// replace those of its main configuration.

#include <string>

inline constexpr int kMaxOtherConfigurations = 10;

struct OtherConfiguration {
  char kind = ' ';    // ' ', 'D', 'F', 'L', 'V' or any other character
  int slot = 0;       // table slot whose field an 'F' entry reads (0..6)
  std::string value;  // key text ('V') or field name ('F'), at most 30 characters
  int index = 0;      // index number to use after loading
  std::string label;  // at most 15 characters, shown in the menu
  std::string path;   // configuration file to load, at most 80 characters
};

extern OtherConfiguration otherConfigurations[kMaxOtherConfigurations + 1];  // 1..count
extern int otherConfigurationCount;
extern bool renewOtherConfigurations;

// Empties the list and marks it for renewal.
void ResetOtherConfigurations();
// Adds the entry of one section-27 line (kind,slot:value,index,label,path);
// a relative path is taken from defDirectory.
void AddOtherConfiguration(const std::string& line);
