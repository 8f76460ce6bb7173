#pragma once
// Small pieces shared by the table and memo readers and writers: little-endian
// numbers, the descriptor's name bytes, the deletion-flag pseudo-field and
// the module's own messages.

#include <cstdint>
#include <string>

#include "table/table.h"

inline uint16_t GetLittle16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t GetLittle32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline void PutLittle16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
inline void PutLittle32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// The name in the first 10 bytes of a descriptor: up to the first NUL, with
// bytes below 33 dropped from its end.
std::string DescriptorName(const uint8_t* descriptor);
// Entry 0 of every field array.
FieldDef DeletionFlagField();

// Whether path is that of a table the user named directly (ViewTable).
bool IsViewedTable(const std::string& path);
// The messages a viewed table gives once a run: the size message and the
// one of its missing memo file. FirstViewedMessage answers whether the
// message is still to be given, and marks it given.
struct ViewedMessages {
  bool size = false;
  bool memo = false;
};
ViewedMessages& TheViewedMessages();
void ResetViewedMessages();
bool FirstViewedMessage(bool& given);

// "Bestand <path> is beschadigd." for a table or memo file that cannot be
// read as one.
void ReportDamagedTable(const std::string& path);
