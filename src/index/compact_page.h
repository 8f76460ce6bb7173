#pragma once
// A page held in memory in as few bytes as its keys need, for the part of
// the page cache that keeps pages not in use at the moment (page_cache.cpp).
// Never written to a file: the file holds pages as index_format.h describes.
//
// Layout (native byte order):
//   0  1  item count
//   1  4  leftmost child
//   5     the items one after the other, each
//         +0 4 record number, +4 4 child page, +8 1 key length, +9 the key bytes

#include <cstdint>

#include "index/index_format.h"

inline constexpr int kMaxCompactPageBytes = 5 + kMaxItems * (9 + kMaxKeyLength);

// Bytes the compact form of page takes.
int CompactPageSize(const IndexPage& page);
// Writes the compact form of page (CompactPageSize bytes) to bytes.
void CompactPage(const IndexPage& page, uint8_t* bytes);
// Reads a compact form back into page.
void ExpandPage(const uint8_t* bytes, IndexPage& page);
