#pragma once
// A card file for fuzz targets of the configuration reader and what it
// feeds: the temporary drive with the modules a configuration needs
// (keyboard, index page cache, cards) in their start state, and the bytes of
// a small dBASE table.
//
// Table bytes (dBASE III with memo, version byte 0x83): a 32-byte header
// (record count at 4, header length at 8, record length at 10, little-endian),
// one 32-byte descriptor a field (name at 0, type at 11, width at 16,
// decimals at 17), the terminator 0x0D, the records, 0x1A.

#include <cstdint>
#include <string>
#include <vector>

#include "cards/cards_module.h"
#include "fuzz_drive.h"
#include "index/index_file.h"
#include "screen/keyboard.h"

struct FuzzField {
  const char* name;
  char type;
  int width;
  int decimals;
};

// The table with the fields and the records, each record given as its
// bytes: the deletion flag (" " or "*") and the fields back to back.
inline std::string FuzzTableBytes(const std::vector<FuzzField>& fields,
                                  const std::vector<std::string>& records) {
  auto put = [](std::string& bytes, size_t at, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  uint32_t recordLength = 1;
  for (const FuzzField& f : fields) recordLength += static_cast<uint32_t>(f.width);
  std::string bytes(32, '\0');
  bytes[0] = static_cast<char>(0x83);
  put(bytes, 4, static_cast<uint32_t>(records.size()), 4);
  put(bytes, 8, static_cast<uint32_t>(32 * (fields.size() + 1) + 1), 2);
  put(bytes, 10, recordLength, 2);
  for (const FuzzField& f : fields) {
    std::string descriptor(32, '\0');
    descriptor.replace(0, std::string(f.name).size(), f.name);
    descriptor[11] = f.type;
    descriptor[16] = static_cast<char>(f.width);
    descriptor[17] = static_cast<char>(f.decimals);
    bytes += descriptor;
  }
  bytes += '\x0D';
  for (const std::string& record : records) bytes += record;
  return bytes + '\x1A';
}

// The drive of this process (TheFuzzDrive) with the keyboard, the index
// page cache and the cards started once.
inline FuzzDrive& TheCardFileDrive(const char* name) {
  static bool started = false;
  FuzzDrive& drive = TheFuzzDrive(name);
  if (!started) {
    started = true;
    InitKeyboard();
    InitIndexCache();
    InitCards();
  }
  return drive;
}
