#pragma once
// A card file for fuzz targets of the configuration reader and what it
// feeds: the temporary drive with the modules a configuration needs
// (keyboard, index page cache, cards) in their start state, and the bytes of
// a small dBASE table.
//
// Table bytes: a dBASE III table with memo (version byte 0x83), written by
// the project's one table writer (tools/dbf_writer.h).

#include <cstdint>
#include <string>
#include <vector>

#include "../../tools/dbf_writer.h"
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
  std::vector<dbf_writer::Field> written;
  for (const FuzzField& f : fields) written.push_back({f.name, f.type, f.width, f.decimals});
  dbf_writer::Header header;
  header.version = 0x83;
  return dbf_writer::Table(header, written, records);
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
