#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "index/index_format.h"

namespace {

TEST(CompareKeys, OrdersByBytesThenLengthThenRecord) {
  struct Case {
    std::string key, itemKey;
    int32_t record, itemRecord;
    int expected;
  };
  const Case cases[] = {
      {"A", "B", 9, 1, -1},
      {"B", "A", 1, 9, 1},
      {"AB", "ABC", 5, 1, -1},  // the beginning of the other comes first
      {"ABC", "AB", 1, 5, 1},
      {"JANSEN", "JANSEN", 1, 2, -1},  // equal keys by record number
      {"JANSEN", "JANSEN", 7, 7, 0},
      {"JANSEN", "JANSEN", 3, 2, 1},
      {"a", "B", 0, 0, 1},     // no case folding: 'a' (97) above 'B' (66)
      {"\x89", "z", 0, 0, 1},  // bytes compare unsigned (CP437 above ASCII)
      {"", "A", 0, 0, -1},
      {"X", "X", INT32_MIN, INT32_MAX, -1},  // full 32-bit record numbers
      {"X", "X", INT32_MAX, INT32_MIN, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompareKeys(c.key, c.itemKey, c.record, c.itemRecord), c.expected)
        << c.key << " / " << c.itemKey << " " << c.record << " / " << c.itemRecord;
  }
}

TEST(HeaderWriteCounter, CountsHeaderWritesInTheLastThreeDigits) {
  struct Case {
    int32_t before, after;
  };
  const Case cases[] = {
      {1, 2},
      {3001, 3002},
      {999, 0},  // wraps without a carry into the thousands
      {5999, 5000},
      {INT32_MAX, INT32_MIN},      // 2147483647 + 1 taken modulo 2^32
      {-2147482648, -2147482647},  // a counter that wrapped goes on counting
  };
  for (const Case& c : cases) EXPECT_EQ(NextHeaderWriteCounter(c.before), c.after) << c.before;
}

TEST(IndexHeader, FieldsAtTheirOffsetsAndZerosUpToThePageSize) {
  IndexHeader header;
  header.rootPage = 0x01020304;
  header.pageSize = 195;
  header.changeCounter = 3002;
  uint8_t record[195];
  std::memset(record, 0xAA, sizeof record);
  EncodeHeader(header, record, 195);
  const uint8_t expected[18] = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0,    0,    0, 4,
                                3,    2,    1,    195,  0, 0xBA, 0x0B, 0, 0};
  EXPECT_EQ(std::memcmp(record, expected, 18), 0);
  for (int i = 18; i < 195; ++i) ASSERT_EQ(record[i], 0) << i;

  const IndexHeader back = DecodeHeader(record);
  EXPECT_EQ(back.firstFreePage, -1);
  EXPECT_EQ(back.freePageCount, 0);
  EXPECT_EQ(back.rootPage, 0x01020304);
  EXPECT_EQ(back.pageSize, 195);
  EXPECT_EQ(back.changeCounter, 3002);
}

TEST(IndexPage, PacksItemsToTheKeyLength) {
  IndexPage page;
  page.count = 10;
  page.leftmost = 77;
  for (int i = 0; i < 10; ++i) {
    page.items[i].record = 100 + i;
    page.items[i].child = 200 + i;
    page.items[i].SetKey(std::string(1, static_cast<char>('A' + i)));
  }
  uint8_t record[195];
  PackPage(page, 10, record);
  EXPECT_EQ(record[0], 10);
  EXPECT_EQ(record[1], 77);
  const int offsets[10] = {5, 24, 43, 62, 81, 100, 119, 138, 157, 176};
  for (int i = 0; i < 10; ++i) {
    const uint8_t* item = record + offsets[i];
    EXPECT_EQ(item[0], 100 + i);
    EXPECT_EQ(item[4], 200 + i);
    EXPECT_EQ(item[8], 1);
    EXPECT_EQ(item[9], 'A' + i);
    for (int j = 10; j < 19; ++j) EXPECT_EQ(item[j], 0) << "key bytes beyond the key";
  }

  IndexPage back;
  ASSERT_TRUE(UnpackPage(record, 10, back));
  EXPECT_EQ(back.count, 10);
  EXPECT_EQ(back.leftmost, 77);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(back.items[i].record, 100 + i);
    EXPECT_EQ(back.items[i].child, 200 + i);
    EXPECT_EQ(back.items[i].Key(), std::string(1, static_cast<char>('A' + i)));
  }
}

TEST(IndexPage, ItemsBeyondTheCountAreWrittenAsZeros) {
  IndexPage page;
  for (int i = 0; i < 10; ++i) page.items[i].SetKey("STALE");  // left from an earlier use
  page.count = 2;
  page.items[0].SetKey("AB");
  page.items[1].SetKey("CD");
  uint8_t record[IndexPageSize(4)];
  PackPage(page, 4, record);
  for (int i = 5 + 2 * 13; i < IndexPageSize(4); ++i) ASSERT_EQ(record[i], 0) << i;
}

TEST(IndexPage, DamagedPagesAreRecognisedOrCut) {
  uint8_t record[IndexPageSize(3)] = {};
  record[0] = 11;  // more items than a page holds
  IndexPage page;
  EXPECT_FALSE(UnpackPage(record, 3, page));
  EXPECT_EQ(page.count, 0);

  record[0] = 1;
  record[5 + 8] = 200;  // a key length beyond the file's key length
  std::memcpy(record + 5 + 9, "XYZ", 3);
  ASSERT_TRUE(UnpackPage(record, 3, page));
  EXPECT_EQ(page.items[0].Key(), "XYZ");
}

TEST(IndexPage, KeysLongerThanTheKeyLengthAreCutWhenPacked) {
  IndexPage page;
  page.count = 1;
  page.items[0].SetKey("ABCDEFGH");
  uint8_t record[IndexPageSize(3)];
  PackPage(page, 3, record);
  EXPECT_EQ(record[5 + 8], 3);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(record + 5 + 9), 3), "ABC");
}

}  // namespace
