// The growable entry lists of the layouts and their limit of 75 entries.

#include "layout/field_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/cards_test.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct Entry {
  int value = 0;
};

using FieldListTest = CardsTest;

TEST_F(FieldListTest, ACapacityAbove75IsReportedAndKeepsNoEntries) {
  FieldList<Entry> list;
  AnswerMessages();
  EXPECT_FALSE(CreateFieldList(list, 76));
  EXPECT_EQ(list.capacity, 0);
  EXPECT_TRUE(list.entries.empty());
  EXPECT_THAT(messages, ElementsAre("Veldnummer 76 buiten bereik."));
}

TEST_F(FieldListTest, GrowingKeepsTheEntries) {
  FieldList<Entry> list;
  ASSERT_TRUE(CreateFieldList(list, 2));
  for (int i = 1; i <= 5; ++i) AddFieldListEntry(list)->value = i * 10;
  EXPECT_EQ(list.count, 5);
  EXPECT_EQ(list.capacity, 5);
  EXPECT_EQ(list[1].value, 10);
  EXPECT_EQ(list[5].value, 50);
  GrowFieldList(list, 3);  // a smaller count keeps the room
  EXPECT_EQ(list.count, 3);
  EXPECT_EQ(list.capacity, 5);
  EXPECT_THAT(messages, IsEmpty());
}

TEST_F(FieldListTest, The76thEntryIsReportedAndNotAdded) {
  FieldList<Entry> list;
  ASSERT_TRUE(CreateFieldList(list, 75));
  for (int i = 1; i <= 75; ++i) ASSERT_NE(AddFieldListEntry(list), nullptr);
  AnswerMessages();
  EXPECT_EQ(AddFieldListEntry(list), nullptr);
  EXPECT_EQ(list.count, 75);
  EXPECT_THAT(messages, ElementsAre("Veldnummer 76 buiten bereik."));
}

}  // namespace
