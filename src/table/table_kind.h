#pragma once
// The kinds of dBASE table the program reads, told apart by the version byte
// at offset 0, and where each keeps its structure.
//
//   version                 kind               structure           memo file
//   03 83                   dBASE III / III+   32-byte header,     .DBT, 512-byte
//                                              32-byte descriptors blocks ended by 1A
//   05 43 63 7B 8B 8E CB    dBASE IV / 5       as dBASE III        .DBT, block length
//                                                                  in its header, memos
//                                                                  led by FF FF 08 00
//   02 FB F5                FoxBASE, FoxPro    as dBASE III        .FPT, big-endian,
//                                                                  typed blocks
//   30 31 32                Visual FoxPro      as dBASE III; flags .FPT; memo fields
//                                              at descriptor byte  hold the block as 4
//                                              18; 263 bytes after binary bytes
//                                              the terminator
//   04 8C                   dBASE 7            68-byte header,     as dBASE IV
//                                              48-byte descriptors
//                                              (name 32, type 32,
//                                              width 33, dec. 34)
//
// Any other version byte is no table the program reads; KindOfFile says what
// it is instead.

#include <cstdint>
#include <string>

enum class TableKind : uint8_t { kDbase3, kDbase4, kFoxPro, kVisualFoxPro, kDbase7 };

enum class MemoStyle : uint8_t { kDbase3, kDbase4, kFoxPro };

// Where a kind keeps its field descriptors and how its memo file is read.
struct TableLayout {
  TableKind kind;
  int descriptorsAt;   // offset of the first descriptor
  int descriptorSize;  // bytes a descriptor
  int nameLength;      // bytes of the name at descriptor offset 0
  int typeAt;          // descriptor offsets of type, width and decimals
  int widthAt;
  int decimalsAt;
  int flagsAt;                // the field flags, or -1 when the kind has none
  bool endsAtTerminator;      // the descriptors end at a byte 0x0D
  MemoStyle memo;             // how its memo file is read
  const char* memoExtension;  // ".DBT" or ".FPT"
};

inline constexpr TableLayout kDbase3Layout = {
    TableKind::kDbase3, 32, 32, 10, 11, 16, 17, -1, false, MemoStyle::kDbase3, ".DBT"};
inline constexpr TableLayout kDbase4Layout = {
    TableKind::kDbase4, 32, 32, 10, 11, 16, 17, -1, true, MemoStyle::kDbase4, ".DBT"};
inline constexpr TableLayout kFoxProLayout = {
    TableKind::kFoxPro, 32, 32, 10, 11, 16, 17, -1, true, MemoStyle::kFoxPro, ".FPT"};
inline constexpr TableLayout kVisualFoxProLayout = {
    TableKind::kVisualFoxPro, 32, 32, 10, 11, 16, 17, 18, true, MemoStyle::kFoxPro, ".FPT"};
inline constexpr TableLayout kDbase7Layout = {
    TableKind::kDbase7, 68, 48, 32, 32, 33, 34, -1, true, MemoStyle::kDbase4, ".DBT"};
// The bytes a Visual FoxPro table keeps after its terminator.
inline constexpr int kVisualFoxProAreaBytes = 263;

// The bytes the descriptors of the most fields of any kind take, header
// included.
inline constexpr int kLargestStructureBytes = 68 + 75 * 48 + 1;

// The layout of the kind that version names; null for a kind the program
// does not read.
const TableLayout* LayoutOfVersion(uint8_t version);
// The layout of a kind.
const TableLayout& LayoutOfKind(TableKind kind);
// What a file whose first bytes are header (bytes of them) is, said in Dutch
// for a message: "tabel met SMT-memo's, soort E5", "geen dBASE tabel", ...
std::string KindOfFile(const uint8_t* header, int bytes);
