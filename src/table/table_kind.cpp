// The version bytes of the kinds of table the program reads (table_kind.h).

#include "table/table_kind.h"

#include <cstdio>

namespace {

std::string Hex(uint8_t byte) {
  char text[4];
  std::snprintf(text, sizeof text, "%02X", byte);
  return text;
}

}  // namespace

const TableLayout* LayoutOfVersion(uint8_t version) {
  switch (version) {
    case 0x03:
    case 0x83:
      return &kDbase3Layout;
    case 0x05:
    case 0x43:
    case 0x63:
    case 0x7B:
    case 0x8B:
    case 0x8E:
    case 0xCB:
      return &kDbase4Layout;
    case 0x02:
    case 0xFB:
    case 0xF5:
      return &kFoxProLayout;
    case 0x30:
    case 0x31:
    case 0x32:
      return &kVisualFoxProLayout;
    case 0x04:
    case 0x8C:
      return &kDbase7Layout;
    default:
      return nullptr;
  }
}

const TableLayout& LayoutOfKind(TableKind kind) {
  switch (kind) {
    case TableKind::kDbase4:
      return kDbase4Layout;
    case TableKind::kFoxPro:
      return kFoxProLayout;
    case TableKind::kVisualFoxPro:
      return kVisualFoxProLayout;
    case TableKind::kDbase7:
      return kDbase7Layout;
    default:
      return kDbase3Layout;
  }
}

std::string KindOfFile(const uint8_t* header, int bytes) {
  const uint8_t version = bytes > 0 ? header[0] : 0;
  const std::string byte = ", soort " + Hex(version);
  if (version == 0xE5) return "tabel met SMT-memo's" + byte;
  if (version == 0x07 || version == 0x87) return "tabel van een verwant programma" + byte;
  // A header that could be one of the family: a header length of whole
  // descriptors, a record length, a month and a day in the update date.
  if (bytes >= 32) {
    const int headerLength = header[8] | (header[9] << 8);
    const int recordLength = header[10] | (header[11] << 8);
    const bool date = header[2] >= 1 && header[2] <= 12 && header[3] >= 1 && header[3] <= 31;
    if (date && headerLength >= 33 && recordLength >= 2) return "tabel van onbekende soort" + byte;
  }
  return "geen dBASE tabel";
}
