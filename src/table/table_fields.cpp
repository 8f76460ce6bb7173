// The field array of a table, from its descriptors, and the texts of fields
// that are not stored as text.
//
// Descriptors (where each kind keeps name, type, width, decimals and flags:
// table_kind.h) are taken in order while the record has room for another
// field; kinds after dBASE III also end them at a byte 0x0D. A C field
// keeps the high byte of its width in the decimals byte (Clipper, FoxPro)
// when the widths then add up to the record length and do not otherwise.
//
// Field types and the text each is shown as:
//   C, V, Q   text (V, Q: when their length bit is set, the last byte holds
//             the length of the text in front of it)
//   N, F      a number as text, both shown as N
//   D, L      as dBASE III
//   M         a memo: 10 bytes of decimal text, or (Visual FoxPro, width 4)
//             the block number as a binary number, turned into that text
//   I, +      32-bit little-endian integer: N, 11 wide, no decimals
//   Y         64-bit little-endian ten-thousandths: N, 20 wide, 4 decimals
//   B, O      little-endian double (B in Visual FoxPro only): N, 20 wide,
//             the decimals of the descriptor
//   T, @      day number (days since 1 January 4713 BC, 0 for none) and
//             milliseconds since midnight, 32 bits each: D, the text
//             YYYYMMDDHHMMSS (blank for none)
//   G, P, W   an object, a picture, a binary memo (and B outside Visual
//             FoxPro): a marker when the field names a memo, else blank
//   0         _NullFlags (Visual FoxPro, flagged as a system field): hidden;
//             one bit for each V or Q field (its length bit) and, after it,
//             one for each field flagged as nullable (set: the field is null,
//             and shows blank), bit 0 the lowest of the first byte
// Any other type keeps its letter and is shown as text, as C.

#include "table/table_fields.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "table/table_bytes.h"

namespace {

constexpr uint8_t kSystemField = 0x01;
constexpr uint8_t kNullableField = 0x02;
constexpr int kIntegerWidth = 11;
constexpr int kNumberWidth = 20;
constexpr int kCurrencyDecimals = 4;
constexpr int kMemoNumberWidth = 10;
constexpr int kMaxDecimals = 15;

struct Descriptor {
  std::string name;
  char type;
  int width;  // the width byte
  int high;   // the decimals byte
  uint8_t flags;
};

// The descriptors in bytes; terminated gets how many come before the first
// byte 0x0D where a descriptor would begin. They are read up to the one with
// which the widths (without high bytes) reach the record length: no field
// after it fits the record, with high bytes or without, and the widths say
// no more of the high bytes either (LongCharacterFields).
std::vector<Descriptor> ReadDescriptors(const TableLayout& layout, const uint8_t* bytes,
                                        int bytesRead, int recordLength, size_t& terminated) {
  std::vector<Descriptor> found;
  terminated = size_t(-1);
  long plain = 1;
  for (int at = layout.descriptorsAt; at + layout.descriptorSize <= bytesRead;
       at += layout.descriptorSize) {
    const uint8_t* d = bytes + at;
    if (d[0] == 0x0D && terminated == size_t(-1)) terminated = found.size();
    if (layout.endsAtTerminator && d[0] == 0x0D) break;
    if (found.size() > size_t(kMaxFields)) break;
    Descriptor f;
    int length = 0;
    while (length < layout.nameLength && d[length] != 0) ++length;
    while (length > 0 && d[length - 1] < 33) --length;
    f.name.assign(reinterpret_cast<const char*>(d), size_t(std::min(length, 10)));
    f.type = char(d[layout.typeAt]);
    f.width = d[layout.widthAt];
    f.high = d[layout.decimalsAt];
    f.flags = layout.flagsAt >= 0 ? d[layout.flagsAt] : 0;
    found.push_back(f);
    plain += f.width;
    if (plain >= recordLength) break;
  }
  return found;
}

// Whether the C fields' widths take their high byte from the decimals byte:
// the widths add up to the record length that way and not without it.
bool LongCharacterFields(const std::vector<Descriptor>& found, size_t terminated,
                         int recordLength) {
  long plain = 1, wide = 1;
  for (size_t i = 0; i < found.size() && i < terminated; ++i) {
    const Descriptor& f = found[i];
    plain += f.width;
    wide += f.width + (f.type == 'C' ? 256 * f.high : 0);
    if (plain == recordLength) return false;
  }
  return wide == recordLength && plain != recordLength;
}

bool IsNullFlags(const Descriptor& f) {
  if (f.type == '0') return true;
  std::string upper = f.name;
  for (char& c : upper) c = char(c >= 'a' && c <= 'z' ? c - 32 : c);
  return (f.flags & kSystemField) != 0 && upper == "_NULLFLAGS";
}

// The form, shown type, text width and decimals of a field of the kind.
struct Shown {
  StoredForm form = StoredForm::kText;
  char type = 'C';
  int width = 0;
  int decimals = 0;
  const char* marker = nullptr;
};

Shown ShownAs(TableKind kind, const Descriptor& f, int width) {
  const bool visualFoxPro = kind == TableKind::kVisualFoxPro;
  Shown s;
  s.width = width;
  s.decimals = f.high;
  switch (f.type) {
    case 'C':
    case 'V':
    case 'Q':
      return s;
    case 'N':
    case 'F':
      s.type = 'N';
      return s;
    case 'D':
    case 'L':
      s.type = f.type;
      return s;
    case 'M':
      s.type = 'M';
      if (width == 4) s = {StoredForm::kMemoBlock, 'M', kMemoNumberWidth, 0};
      return s;
    case 'I':
    case '+':
      if (width != 4) return s;
      s = {StoredForm::kInteger, 'N', kIntegerWidth, 0};
      return s;
    case 'Y':
      if (width != 8) return s;
      s = {StoredForm::kCurrency, 'N', kNumberWidth, kCurrencyDecimals};
      return s;
    case 'B':
    case 'O':
      if (width == 8 && (f.type == 'O' || visualFoxPro)) {
        s = {StoredForm::kDouble, 'N', kNumberWidth, std::min(f.high, kMaxDecimals)};
        return s;
      }
      if (f.type == 'O') return s;
      s.marker = "<binair>";
      break;
    case 'T':
    case '@':
      if (width != 8) return s;
      s = {StoredForm::kDateTime, 'D', kDateTimeWidth, 0};
      return s;
    case 'G':
      s.marker = "<object>";
      break;
    case 'P':
      s.marker = "<afbeelding>";
      break;
    case 'W':
      s.marker = "<binair>";
      break;
    default:
      s.type = f.type;  // read as it is; shown as text
      return s;
  }
  s.form = StoredForm::kMarker;
  s.width = int(std::strlen(s.marker));
  s.decimals = 0;
  return s;
}

bool InMemoFile(const FieldDef& def, const StoredField& stored) {
  return def.type == 'M' || stored.form == StoredForm::kMarker;
}

}  // namespace

bool BuildFields(Table& table, const TableLayout& layout, const uint8_t* bytes, int bytesRead) {
  size_t terminated = 0;
  const std::vector<Descriptor> found =
      ReadDescriptors(layout, bytes, bytesRead, table.recordLength, terminated);
  const bool longC = LongCharacterFields(found, terminated, table.recordLength);
  table.fields.assign(1, DeletionFlagField());
  table.stored.assign(1, StoredField{StoredForm::kText, 0, 1});
  table.nullFlags = StoredField{};
  bool decodes = false;
  bool memo = false;
  int offset = 1;
  int nullBit = 0;
  for (size_t i = 0; i < found.size() && offset < table.recordLength; ++i) {
    const Descriptor& f = found[i];
    const bool wide = longC && f.type == 'C';
    const int width = f.width + (wide ? 256 * f.high : 0);
    if (IsNullFlags(f)) {
      table.nullFlags = StoredField{StoredForm::kText, uint16_t(offset), uint16_t(width)};
      offset += width;
      continue;
    }
    if (table.fields.size() > size_t(kMaxFields)) break;
    Shown shown = ShownAs(layout.kind, f, width);
    FieldDef def;
    def.name = f.name;
    def.type = shown.type;
    def.offset = uint16_t(offset);
    def.width = uint8_t(std::min(shown.width, kMaxFieldDisplayWidth));
    // A long C field's decimals byte is part of its width.
    def.decimals = wide ? 0 : uint8_t(shown.decimals);
    StoredField stored{shown.form, uint16_t(offset), uint16_t(width)};
    stored.marker = shown.marker;
    stored.binaryBlock = width == 4;
    if (f.type == 'V' || f.type == 'Q') stored.lengthBit = 0;
    if ((f.flags & kNullableField) != 0) stored.nullBit = 0;
    if (shown.form != StoredForm::kText) decodes = true;
    memo = memo || InMemoFile(def, stored);
    table.fields.push_back(def);
    table.stored.push_back(stored);
    offset += width;
  }
  table.fieldCount = uint8_t(table.fields.size() - 1);

  // The null flags' bits, in field order: a length bit, then a null bit.
  // The fields' texts leave out the flags.
  if (table.nullFlags.width > 0) {
    decodes = true;
    for (StoredField& stored : table.stored) {
      if (stored.lengthBit == 0) stored.lengthBit = int16_t(nullBit++);
      if (stored.nullBit == 0) stored.nullBit = int16_t(nullBit++);
    }
  } else {
    for (StoredField& stored : table.stored) stored.lengthBit = stored.nullBit = -1;
  }

  if (!decodes) {
    table.stored.clear();
    return memo;
  }
  // The texts back to back after the deletion flag.
  int text = 1;
  for (int i = 1; i <= table.fieldCount; ++i) {
    table.fields[i].offset = uint16_t(text);
    text += table.fields[i].width;
  }
  table.textLength = uint16_t(text);
  return memo;
}

namespace {

bool BitSet(const std::string& raw, const StoredField& flags, int bit) {
  if (bit < 0 || bit / 8 >= flags.width) return false;
  const size_t at = size_t(flags.at) + size_t(bit / 8);
  return at < raw.size() && (uint8_t(raw[at]) >> (bit % 8) & 1) != 0;
}

// Puts text right-aligned into the width bytes at out (asterisks when it
// does not fit).
void PutRight(char* out, int width, const char* text) {
  const int length = int(std::strlen(text));
  if (length > width) {
    std::memset(out, '*', size_t(width));
    return;
  }
  std::memcpy(out + (width - length), text, size_t(length));
}

void PutDateTime(char* out, uint32_t day, uint32_t milliseconds) {
  if (day == 0) return;
  // The day number as a date of the Gregorian calendar.
  int64_t l = int64_t(day) + 68569;
  const int64_t n = 4 * l / 146097;
  l -= (146097 * n + 3) / 4;
  const int64_t i = 4000 * (l + 1) / 1461001;
  l = l - 1461 * i / 4 + 31;
  const int64_t j = 80 * l / 2447;
  const int64_t dayOfMonth = l - 2447 * j / 80;
  l = j / 11;
  const int64_t month = j + 2 - 12 * l;
  const int64_t year = 100 * (n - 49) + i + l;
  if (year < 1 || year > 9999) return;
  const uint32_t seconds = std::min<uint32_t>(milliseconds, 86399999) / 1000;
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d%02u%02u%02u", int(year), int(month),
                int(dayOfMonth), seconds / 3600, seconds / 60 % 60, seconds % 60);
  std::memcpy(out, text, kDateTimeWidth);
}

void PutNumber(char* out, const FieldDef& def, const StoredField& stored, const uint8_t* p) {
  char text[64];
  switch (stored.form) {
    case StoredForm::kInteger:
      std::snprintf(text, sizeof text, "%d", int32_t(GetLittle32(p)));
      break;
    case StoredForm::kCurrency: {
      const uint64_t bits = uint64_t(GetLittle32(p)) | uint64_t(GetLittle32(p + 4)) << 32;
      const int64_t value = int64_t(bits);
      const uint64_t size = value < 0 ? 0 - bits : bits;
      std::snprintf(text, sizeof text, "%s%llu.%04llu", value < 0 ? "-" : "",
                    static_cast<unsigned long long>(size / 10000),
                    static_cast<unsigned long long>(size % 10000));
      break;
    }
    case StoredForm::kDouble: {
      const uint64_t bits = uint64_t(GetLittle32(p)) | uint64_t(GetLittle32(p + 4)) << 32;
      double value;
      std::memcpy(&value, &bits, sizeof value);
      if (!std::isfinite(value) || std::fabs(value) >= 1e20) {
        std::memset(out, '*', def.width);
        return;
      }
      std::snprintf(text, sizeof text, "%.*f", int(def.decimals), value);
      break;
    }
    default:
      return;
  }
  PutRight(out, def.width, text);
}

}  // namespace

void DecodeRecord(Table& table) {
  if (table.stored.empty()) return;
  table.rawRecord.swap(table.recordBuffer);
  const std::string& raw = table.rawRecord;
  table.recordBuffer.assign(table.textLength, ' ');
  char* out = table.recordBuffer.data();
  out[0] = raw.empty() ? ' ' : raw[0];
  for (int n = 1; n <= table.fieldCount; ++n) {
    const StoredField& stored = table.stored[size_t(n)];
    const FieldDef& def = table.fields[size_t(n)];
    // A field cut short by the end of the record (a damaged file) shows blank.
    if (size_t(stored.at) + stored.width > raw.size()) continue;
    if (BitSet(raw, table.nullFlags, stored.nullBit)) continue;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(raw.data()) + stored.at;
    char* field = out + def.offset;
    switch (stored.form) {
      case StoredForm::kText: {
        int length = std::min<int>(stored.width, def.width);
        if (BitSet(raw, table.nullFlags, stored.lengthBit) && stored.width > 0)
          length = std::min<int>(length, p[stored.width - 1]);
        std::memcpy(field, p, size_t(length));
        break;
      }
      case StoredForm::kMemoBlock:
      case StoredForm::kMarker: {
        uint32_t block = 0;
        if (stored.binaryBlock) {
          block = GetLittle32(p);
        } else {
          for (int i = 0; i < stored.width; ++i)
            if (p[i] >= '0' && p[i] <= '9') block = block * 10 + uint32_t(p[i] - '0');
        }
        if (block == 0) break;
        if (stored.form == StoredForm::kMarker) {
          std::memcpy(field, stored.marker, def.width);
        } else {
          char text[16];
          std::snprintf(text, sizeof text, "%u", block);
          PutRight(field, def.width, text);
        }
        break;
      }
      case StoredForm::kDateTime:
        PutDateTime(field, GetLittle32(p), GetLittle32(p + 4));
        break;
      default:
        PutNumber(field, def, stored, p);
        break;
    }
  }
}
