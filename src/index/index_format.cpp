// Packing and unpacking index records; the layout of their bytes is in the
// comment at the top of index_format.h.
#include "index/index_format.h"

#include <algorithm>
#include <cstring>

namespace {

void Put32(uint8_t* p, int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

int32_t Get32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 |
                              static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

void IndexItem::SetKey(std::string_view text) {
  keyLength = static_cast<uint8_t>(std::min<size_t>(text.size(), kMaxKeyLength));
  std::memcpy(key, text.data(), keyLength);
}

void EncodeHeader(const IndexHeader& header, uint8_t* record, int pageSize) {
  std::memset(record, 0, pageSize);
  Put32(record + 0, header.firstFreePage);
  Put32(record + 4, header.freePageCount);
  Put32(record + 8, header.rootPage);
  record[12] = static_cast<uint8_t>(header.pageSize);
  record[13] = static_cast<uint8_t>(header.pageSize >> 8);
  Put32(record + 14, header.changeCounter);
}

IndexHeader DecodeHeader(const uint8_t* record) {
  IndexHeader header;
  header.firstFreePage = Get32(record + 0);
  header.freePageCount = Get32(record + 4);
  header.rootPage = Get32(record + 8);
  header.pageSize = static_cast<uint16_t>(record[12] | record[13] << 8);
  header.changeCounter = Get32(record + 14);
  return header;
}

void PackPage(const IndexPage& page, int keyLength, uint8_t* record) {
  const int itemSize = keyLength + 9;
  std::memset(record, 0, IndexPageSize(keyLength));
  record[0] = static_cast<uint8_t>(page.count);
  Put32(record + 1, page.leftmost);
  for (int i = 0; i < page.count && i < kMaxItems; ++i) {
    const IndexItem& item = page.items[i];
    uint8_t* p = record + 5 + itemSize * i;
    Put32(p, item.record);
    Put32(p + 4, item.child);
    const int length = std::min<int>(item.keyLength, keyLength);
    p[8] = static_cast<uint8_t>(length);
    std::memcpy(p + 9, item.key, length);
  }
}

bool UnpackPage(const uint8_t* record, int keyLength, IndexPage& page) {
  const int itemSize = keyLength + 9;
  page.count = record[0];
  page.leftmost = Get32(record + 1);
  if (page.count > kMaxItems) {
    page.count = 0;
    return false;
  }
  for (int i = 0; i < page.count; ++i) {
    IndexItem& item = page.items[i];
    const uint8_t* p = record + 5 + itemSize * i;
    item.record = Get32(p);
    item.child = Get32(p + 4);
    item.keyLength = static_cast<uint8_t>(std::min<int>(p[8], keyLength));
    CopyKeyBytes(item.key, p + 9, item.keyLength);
  }
  return true;
}

int CompareKeyBytes(const char* key, int keyLength, const char* itemKey, int itemKeyLength,
                    int32_t record, int32_t itemRecord) {
  const int common = std::min(keyLength, itemKeyLength);
  const int c = common > 0 ? std::memcmp(key, itemKey, common) : 0;
  if (c != 0) return c < 0 ? -1 : 1;
  if (keyLength != itemKeyLength) return keyLength < itemKeyLength ? -1 : 1;
  if (record == itemRecord) return 0;
  return record < itemRecord ? -1 : 1;
}

int CompareKeys(const std::string& key, const std::string& itemKey, int32_t record,
                int32_t itemRecord) {
  return CompareKeyBytes(key.data(), static_cast<int>(key.size()), itemKey.data(),
                         static_cast<int>(itemKey.size()), record, itemRecord);
}

int32_t NextHeaderWriteCounter(int32_t changeCounter) {
  // (counter + 1) mod 1000 + (counter div 1000) * 1000 with division that
  // truncates toward zero; the sum is taken modulo 2^32, as every change of
  // the counter is.
  const int64_t c = changeCounter;
  const int64_t next = (c + 1) % 1000 + c / 1000 * 1000;
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(next)));
}
