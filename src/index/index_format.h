#pragma once
// The index file format, byte for byte. All numbers are little-endian.
//
// The file is a sequence of records of pageSize = 10 * n + 95 bytes, n being
// the key length (1..30, so 105..395 bytes); record p begins at byte
// p * pageSize. Record 0 is the header, every other record a page.
//
// Header (record 0):
//   offset  size  field
//   0       4     firstFreePage  signed; head of a free-page chain; always -1
//   4       4     freePageCount  signed; always 0
//   8       4     rootPage       signed; page of the root, 0 while the index is empty
//   12      2     pageSize       unsigned; 10 * n + 95, checked against n on opening
//   14      4     changeCounter  signed; 1000 * keys added + header writes mod 1000;
//                                1 in a new file; wraps around as a 32-bit value
//   18      pageSize - 18        zeros
//
// Page (record p >= 1):
//   offset                size   field
//   0                     1      item count, 0..10
//   1                     4      leftmost child: page of the keys below item 1; 0 in a leaf
//   5 + (n + 9) * (i - 1) n + 9  item i, i = 1..10
//
// Item (n + 9 bytes):
//   +0  4  record number (signed)
//   +4  4  child page (signed): the keys between this item and the next; 0 in a leaf
//   +8  1  key length
//   +9  n  key bytes
// Items beyond the item count and key bytes beyond a key's length carry no
// meaning; this program always writes them as zeros, so that the bytes of a
// file depend on its keys alone (not on the size of the page cache).
//
// For key length 10 a page is 195 bytes and its items begin at 5, 24, 43, 62,
// 81, 100, 119, 138, 157 and 176.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "index/index_file.h"

inline constexpr int kHeaderBytes = 18;
inline constexpr int kMaxPageSize = IndexPageSize(kMaxKeyLength);

struct IndexHeader {
  int32_t firstFreePage = -1;
  int32_t freePageCount = 0;
  int32_t rootPage = 0;
  uint16_t pageSize = 0;
  int32_t changeCounter = 1;
};

// An item in memory, with room for a key of 30 characters whatever the key
// length of its file.
struct IndexItem {
  int32_t record = 0;
  int32_t child = 0;
  uint8_t keyLength = 0;
  char key[kMaxKeyLength] = {};

  std::string Key() const { return std::string(key, keyLength); }
  void SetKey(std::string_view text);  // cut to 30
};

struct IndexPage {
  int count = 0;  // 0..10
  int32_t leftmost = 0;
  IndexItem items[kMaxItems];  // items[0] is item 1

  IndexItem& Item(int i) { return items[i - 1]; }
  const IndexItem& Item(int i) const { return items[i - 1]; }
  // The child page of item i, the leftmost child for i = 0.
  int32_t Child(int i) const { return i == 0 ? leftmost : items[i - 1].child; }
};

// Writes the header into record (pageSize bytes, zeros after the fields).
void EncodeHeader(const IndexHeader& header, uint8_t* record, int pageSize);
// Reads the 18 header bytes.
IndexHeader DecodeHeader(const uint8_t* record);

// Packs page into record (IndexPageSize(keyLength) bytes). Keys longer than
// keyLength are cut.
void PackPage(const IndexPage& page, int keyLength, uint8_t* record);
// Unpacks record into page. False when the item count is above 10 (the page
// is damaged); key lengths above keyLength are cut to keyLength.
bool UnpackPage(const uint8_t* record, int keyLength, IndexPage& page);

// Copies length (0..kMaxKeyLength) key bytes in a few moves of fixed size,
// which cost less than one move of a length not known beforehand: a walk
// copies keys on every step.
inline void CopyKeyBytes(void* to, const void* from, int length) {
  auto* out = static_cast<char*>(to);
  const auto* in = static_cast<const char*>(from);
  if (length >= 16) {
    std::memcpy(out, in, 16);
    std::memcpy(out + length - 16, in + length - 16, 16);
  } else if (length >= 8) {
    std::memcpy(out, in, 8);
    std::memcpy(out + length - 8, in + length - 8, 8);
  } else if (length >= 4) {
    std::memcpy(out, in, 4);
    std::memcpy(out + length - 4, in + length - 4, 4);
  } else {
    for (int i = 0; i < length; ++i) out[i] = in[i];
  }
}

// CompareKeys on raw key bytes.
int CompareKeyBytes(const char* key, int keyLength, const char* itemKey, int itemKeyLength,
                    int32_t record, int32_t itemRecord);
// The header write's step of changeCounter: the last three decimal digits
// count header writes and wrap from 999 to 0 without a carry.
int32_t NextHeaderWriteCounter(int32_t changeCounter);
