// The compact form of a page in memory; its layout is in compact_page.h.
#include "index/compact_page.h"

#include <cstring>

int CompactPageSize(const IndexPage& page) {
  int size = 5;
  for (int i = 0; i < page.count; ++i) size += 9 + page.items[i].keyLength;
  return size;
}

void CompactPage(const IndexPage& page, uint8_t* bytes) {
  bytes[0] = static_cast<uint8_t>(page.count);
  std::memcpy(bytes + 1, &page.leftmost, 4);
  uint8_t* p = bytes + 5;
  for (int i = 0; i < page.count; ++i) {
    const IndexItem& item = page.items[i];
    std::memcpy(p, &item.record, 4);
    std::memcpy(p + 4, &item.child, 4);
    p[8] = item.keyLength;
    std::memcpy(p + 9, item.key, item.keyLength);
    p += 9 + item.keyLength;
  }
}

void ExpandPage(const uint8_t* bytes, IndexPage& page) {
  page.count = bytes[0];
  std::memcpy(&page.leftmost, bytes + 1, 4);
  const uint8_t* p = bytes + 5;
  for (int i = 0; i < page.count; ++i) {
    IndexItem& item = page.items[i];
    std::memcpy(&item.record, p, 4);
    std::memcpy(&item.child, p + 4, 4);
    item.keyLength = p[8];
    std::memcpy(item.key, p + 9, item.keyLength);
    p += 9 + item.keyLength;
  }
}
