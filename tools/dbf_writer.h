#pragma once
// The one writer of dBASE tables and memo files for tools, tests and fuzz
// targets: the bytes of a table of any kind the program reads, laid out as
// src/table/table_kind.h describes each kind (header, descriptors, the
// Visual FoxPro area), and of its memo file. Header-only; it writes bytes into
// strings and never touches a file itself.
//
// A table is its header, one descriptor a field, the terminator 0x0D (and, in
// Visual FoxPro, 263 zero bytes), zeros up to the header length, the records
// (deletion flag and fields back to back), and one 0x1A when asked.
// Numbers in the header are little-endian: count at 4, header length at 8,
// record length at 10, language driver at 29.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "table/table_kind.h"

namespace dbf_writer {

struct Field {
  std::string name;  // written as is, NUL-padded (10 bytes, 32 in dBASE 7)
  char type = 'C';
  int width = 1;  // a C field wider than 255 keeps its high byte in decimals
  int decimals = 0;
  uint8_t flags = 0;  // Visual FoxPro field flags
};

struct Header {
  uint8_t version = 0x03;
  uint8_t year = 0, month = 0, day = 0;  // date of last update
  int64_t count = -1;                    // -1: the number of records given
  int recordLength = -1;                 // -1: 1 + the sum of the widths
  int headerLength = -1;                 // -1: as the structure takes it
  uint8_t language = 0;                  // the language-driver byte
  bool endOfFile = true;                 // 0x1A after the last record
};

inline void PutLittle(std::string& bytes, size_t at, uint64_t value, int size) {
  for (int i = 0; i < size; ++i) bytes[at + size_t(i)] = char(uint8_t(value >> (8 * i)));
}
inline void PutBig(std::string& bytes, size_t at, uint64_t value, int size) {
  for (int i = 0; i < size; ++i)
    bytes[at + size_t(i)] = char(uint8_t(value >> (8 * (size - 1 - i))));
}

// The layout of the kind a version byte names (dBASE III for any other).
inline const TableLayout& LayoutOf(uint8_t version) {
  switch (version) {
    case 0x04:
    case 0x8C:
      return kDbase7Layout;
    case 0x30:
    case 0x31:
    case 0x32:
      return kVisualFoxProLayout;
    default:
      return kDbase3Layout;
  }
}

inline int RecordLengthOf(const std::vector<Field>& fields) {
  int length = 1;
  for (const Field& f : fields) length += f.width;
  return length;
}

// Header, descriptors, terminator and whatever the kind keeps after it, up
// to the header length.
inline std::string Structure(const Header& header, const std::vector<Field>& fields,
                             uint32_t records) {
  const TableLayout& layout = LayoutOf(header.version);
  const bool visualFoxPro = layout.kind == TableKind::kVisualFoxPro;
  const int natural = layout.descriptorsAt + layout.descriptorSize * int(fields.size()) + 1 +
                      (visualFoxPro ? kVisualFoxProAreaBytes : 0);
  const int headerLength = header.headerLength >= 0 ? header.headerLength : natural;
  const int recordLength = header.recordLength >= 0 ? header.recordLength : RecordLengthOf(fields);
  std::string bytes(size_t(layout.descriptorsAt), '\0');
  bytes[0] = char(header.version);
  bytes[1] = char(header.year);
  bytes[2] = char(header.month);
  bytes[3] = char(header.day);
  PutLittle(bytes, 4, uint64_t(header.count >= 0 ? header.count : int64_t(records)), 4);
  PutLittle(bytes, 8, uint32_t(headerLength), 2);
  PutLittle(bytes, 10, uint32_t(recordLength), 2);
  bytes[29] = char(header.language);
  int offset = 1;
  for (const Field& f : fields) {
    std::string d(size_t(layout.descriptorSize), '\0');
    d.replace(0, std::min(f.name.size(), size_t(layout.nameLength)),
              f.name.substr(0, size_t(layout.nameLength)));
    d[size_t(layout.typeAt)] = f.type;
    d[size_t(layout.widthAt)] = char(uint8_t(f.width));
    d[size_t(layout.decimalsAt)] = char(f.width > 255 ? f.width >> 8 : f.decimals);
    if (visualFoxPro) {
      PutLittle(d, 12, uint32_t(offset), 4);
      d[size_t(layout.flagsAt)] = char(f.flags);
    }
    bytes += d;
    offset += f.width;
  }
  bytes += '\x0D';
  bytes.resize(size_t(headerLength), '\0');
  return bytes;
}

// text cut or padded with blanks to width, on the right or (right) the left.
inline std::string Fit(const std::string& text, int width, bool right = false) {
  std::string cell = text.substr(0, size_t(width));
  std::string pad(size_t(width) - cell.size(), ' ');
  return right ? pad + cell : cell + pad;
}

// A record of values in field order, each cut or padded with blanks to its
// field's width (N fields right-aligned when alignNumbers is set).
inline std::string Record(const std::vector<Field>& fields, const std::vector<std::string>& values,
                          bool deleted = false, bool alignNumbers = false) {
  std::string record(1, deleted ? '*' : ' ');
  for (size_t i = 0; i < fields.size(); ++i)
    record += Fit(i < values.size() ? values[i] : std::string(), fields[i].width,
                  alignNumbers && fields[i].type == 'N');
  return record;
}

// The whole table: structure, records as given (each its full bytes,
// deletion flag first), and 0x1A when asked.
inline std::string Table(const Header& header, const std::vector<Field>& fields,
                         const std::vector<std::string>& records) {
  std::string bytes = Structure(header, fields, uint32_t(records.size()));
  for (const std::string& record : records) bytes += record;
  if (header.endOfFile) bytes += '\x1A';
  return bytes;
}

// Values of the binary field types, as their bytes.
inline std::string Integer32(int32_t value) {
  std::string bytes(4, '\0');
  PutLittle(bytes, 0, uint32_t(value), 4);
  return bytes;
}
inline std::string Currency(int64_t tenThousandths) {
  std::string bytes(8, '\0');
  PutLittle(bytes, 0, uint64_t(tenThousandths), 8);
  return bytes;
}
inline std::string Double(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  std::string bytes(8, '\0');
  PutLittle(bytes, 0, bits, 8);
  return bytes;
}
// A date and time as its day number (days since 1 January 4713 BC) and
// milliseconds since midnight; year 0 gives the empty value.
inline std::string DateTime(int year, int month, int day, int hour, int minute, int second) {
  std::string bytes(8, '\0');
  if (year == 0) return bytes;
  const int a = (14 - month) / 12, y = year + 4800 - a, m = month + 12 * a - 3;
  const uint32_t julian =
      uint32_t(day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045);
  PutLittle(bytes, 0, julian, 4);
  PutLittle(bytes, 4, uint32_t(((hour * 60 + minute) * 60 + second) * 1000), 4);
  return bytes;
}

// A dBASE III memo file: 512-byte blocks, block 0 holding the next free
// block; each memo from the start of a block, ended by endMark, in as many
// blocks as it takes (Dbase3MemoBlocks). blocks receives each memo's first
// block.
inline std::string Dbase3MemoBlocks(const std::string& memo, const std::string& endMark = "\x1A") {
  std::string text = memo + endMark;
  text.resize((text.size() + 511) / 512 * 512, '\0');
  return text;
}
// The header block of a dBASE III memo file whose next free block is next.
inline std::string Dbase3MemoHeader(uint32_t next) {
  std::string bytes(512, '\0');
  PutLittle(bytes, 0, next, 4);
  return bytes;
}
inline std::string Dbase3Memo(const std::vector<std::string>& memos, std::vector<uint32_t>& blocks,
                              const std::string& endMark = "\x1A") {
  std::string bytes = Dbase3MemoHeader(0);
  blocks.clear();
  for (const std::string& memo : memos) {
    blocks.push_back(uint32_t(bytes.size() / 512));
    bytes += Dbase3MemoBlocks(memo, endMark);
  }
  PutLittle(bytes, 0, bytes.size() / 512, 4);
  return bytes;
}

// A dBASE IV memo file: block 0 holds the next free block at 0 and the block
// length at 20; each memo starts a block with FF FF 08 00 and its length
// (leader included, 32-bit little-endian), then the text.
inline std::string Dbase4Memo(const std::vector<std::string>& memos, std::vector<uint32_t>& blocks,
                              int blockLength = 512) {
  std::string bytes(size_t(blockLength), '\0');
  PutLittle(bytes, 20, uint32_t(blockLength), 2);
  blocks.clear();
  for (const std::string& memo : memos) {
    blocks.push_back(uint32_t(bytes.size() / size_t(blockLength)));
    std::string block("\xFF\xFF\x08\x00", 4);
    block.resize(8, '\0');
    PutLittle(block, 4, uint32_t(memo.size() + 8), 4);
    block += memo;
    block.resize(
        (block.size() + size_t(blockLength) - 1) / size_t(blockLength) * size_t(blockLength), '\0');
    bytes += block;
  }
  PutLittle(bytes, 0, bytes.size() / size_t(blockLength), 4);
  return bytes;
}

// A FoxPro memo file: a 512-byte header with the next free block (big-endian,
// at 0) and the block size (big-endian, at 6); each memo starts a block with
// its type (0 picture, 1 text, 2 object; big-endian 32 bits) and length.
struct FoxMemo {
  uint32_t type = 1;
  std::string bytes;
};
inline std::string FoxProMemo(const std::vector<FoxMemo>& memos, std::vector<uint32_t>& blocks,
                              int blockSize = 64) {
  const size_t size = size_t(blockSize);
  std::string bytes(512, '\0');
  PutBig(bytes, 6, uint32_t(blockSize), 2);
  bytes.resize((bytes.size() + size - 1) / size * size, '\0');
  blocks.clear();
  for (const FoxMemo& memo : memos) {
    blocks.push_back(uint32_t(bytes.size() / size));
    std::string block(8, '\0');
    PutBig(block, 0, memo.type, 4);
    PutBig(block, 4, uint32_t(memo.bytes.size()), 4);
    block += memo.bytes;
    block.resize((block.size() + size - 1) / size * size, '\0');
    bytes += block;
  }
  PutBig(bytes, 0, bytes.size() / size, 4);
  return bytes;
}

}  // namespace dbf_writer
