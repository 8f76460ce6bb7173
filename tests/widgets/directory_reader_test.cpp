/*
 * Checks how a directory is read into a shared list and how a name is then picked from it or
 * typed. Tests create host files under kaart, queue the keys the calls will ask for, and then
 * compare the list, its flags and the recorded screens. The list and its flags are globals that
 * outlive a single call, so a second read can add to them and TearDown has to release them.
 */
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "widgets/directory_reader.h"
#include "index_fixture.h"
#include "screen/key_codes.h"

namespace {

class DirectoryReaderTest : public IndexTest {
 protected:
  void SetUp() override {
    IndexTest::SetUp();
    InitPickList();
    InitDirectoryReader();
    SetPickListWindow(67, 18, 78, 24);
  }
  void TearDown() override {
    ReleaseDirectoryList();
    // The hook holds this fixture and a pointer to a vector local to the test body, which no
    // longer exists by now.
    console().onChange = nullptr;
    IndexTest::TearDown();
  }
  void Files(const std::vector<std::string>& names) {
    for (const std::string& name : names) drive_.WriteHostFile("kaart/" + name, "x");
  }
  static std::vector<std::string> Listed() {
    // Only the first count entries belong to the list, so the copy stops there.
    return std::vector<std::string>(directoryList.entries.begin(),
                                    directoryList.entries.begin() + directoryList.count);
  }
  // Every value the counter behind the progress text took, in order.
  void WatchCounter(const std::string& progress, std::vector<std::string>* seen) {
    console().onChange = [this, progress, seen] {
      for (int row = 1; row <= host::kScreenRows; ++row) {
        const std::string text = console().Row(row);
        const size_t at = text.find(progress);
        if (at == std::string::npos) continue;
        const size_t from = at + progress.size();
        // When the digits run to the end of the row, the search gives npos and substr cuts the
        // oversized length to what is left.
        const std::string digits =
            text.substr(from, text.find_first_not_of("0123456789", from) - from);
        // Repainting the same number adds nothing, and neither does a progress text whose number
        // is not drawn yet.
        if (!digits.empty() && (seen->empty() || seen->back() != digits)) seen->push_back(digits);
      }
    };
  }
  std::string Pick(const std::string& proposal) {
    // Column 67 and row 21 lie inside the window that SetUp placed at columns 67 to 78, rows 18 to
    // 24.
    host::TheConsole().SetCursorPosition(67, 21);
    std::string name = proposal;
    PickDirectoryEntry(name);
    return name;
  }
};

TEST_F(DirectoryReaderTest, TwoReadsMakeOneSortedList) {
  Files({"b.def", "a.cfg", "c.cfg", "notes.txt"});
  ASSERT_TRUE(ReadDirectory("C:\\KAART\\*.CFG"));
  // Without this flag the second read would not be asked to add to the first. B.DEF must land
  // between the two CFG names, which shows that the combined list is sorted and not just extended.
  appendToList = true;
  ASSERT_TRUE(ReadDirectory("C:\\KAART\\*.DEF"));
  EXPECT_TRUE(directoryListed);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"A.CFG", "B.DEF", "C.CFG"}));
  ReleaseDirectoryList();
  EXPECT_FALSE(directoryListed);
  EXPECT_FALSE(appendToList);
}

TEST_F(DirectoryReaderTest, AListHoldsAtMost500Names) {
  std::vector<std::string> names;
  // One file more than the limit. The zero padding makes alphabetical order equal numeric order,
  // so F501.CFG sorts last.
  for (int i = 1; i <= 501; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%03d.CFG", i);
    names.push_back(name);
  }
  Files(names);
  std::vector<std::string> counter;
  WatchCounter("Directory C:\\KAART\\*.CFG wordt gelezen: ", &counter);
  console().Answer(kKeyEnter);
  ASSERT_TRUE(ReadDirectory("C:\\KAART\\*.CFG"));
  // The counter reaches 501 while the list stops at 500: the file that exceeds the limit is still
  // counted.
  ASSERT_EQ(counter.size(), 501u);
  EXPECT_EQ(counter.front(), "1");
  EXPECT_EQ(counter.back(), "501");
  EXPECT_TRUE(console().Showed("Te veel bestanden in directory (max=500)."));
  EXPECT_EQ(directoryList.count, 500);
  EXPECT_TRUE(directoryListed);
  // The first 500 in the directory's own order are kept, then sorted.
  std::vector<std::string> hostOrder;
  for (const auto& entry : std::filesystem::directory_iterator(drive_.HostPath("kaart")))
    hostOrder.push_back(entry.path().filename().string());
  ASSERT_EQ(hostOrder.size(), 501u);
  // If F501.CFG also comes last on the host, cutting before sorting and cutting after it both keep
  // F001 to F500, so the comparison below would prove nothing.
  if (hostOrder.back() == names.back()) GTEST_SKIP() << "the host lists this directory sorted";
  hostOrder.pop_back();
  std::sort(hostOrder.begin(), hostOrder.end());
  EXPECT_EQ(Listed(), hostOrder);
}

TEST_F(DirectoryReaderTest, WithoutMatchingFilesTheNameIsTyped) {
  Files({"a.def"});
  console().Answer(kKeyEnter);  // the message about the search
  EXPECT_FALSE(ReadDirectory("C:\\KAART\\*.CFG"));
  EXPECT_TRUE(console().Showed("C:\\KAART\\*.CFG"));
  EXPECT_FALSE(directoryListed);
  // Drops the screens of the failed read, so that shot 0 is the first wait for a key inside Pick.
  console().shots.clear();
  console().Fill('.', 7);
  console().PushText("klant.cfg");
  console().PushKey(kKeyEnter);
  EXPECT_EQ(Pick(""), "KLANT.CFG");
  // Rows count from 0 here, so this is screen row 17, columns 65 to 80, just above the window
  // area. The dots from Fill must still be there.
  EXPECT_EQ(console().shots.at(0).rows[16].substr(64, 16), std::string(16, '.'))
      << "no list window";
}

TEST_F(DirectoryReaderTest, PickingFromTheListOrTypingAnotherName) {
  Files({"demo.def", "klant.cfg", "klant2.cfg"});
  ASSERT_TRUE(ReadDirectory("C:\\KAART\\*.*"));
  // One letter is enough: K leads to KLANT.CFG, which sorts before KLANT2.CFG because a full stop
  // precedes 2. The later picks use the same list without reading again.
  console().PushText("k");
  console().PushKey(kKeyEnter);
  EXPECT_EQ(Pick("DEMO.DEF"), "KLANT.CFG");
  console().PushText("nieuw");
  console().PushKey(kKeyEnter);
  EXPECT_EQ(Pick("DEMO.DEF"), "NIEUW");
  console().PushExt(kKeyDown);
  console().PushKey(kKeyEnter);
  EXPECT_EQ(Pick("DEMO.DEF"), "KLANT.CFG");
}

TEST_F(DirectoryReaderTest, BreakingOffKeepsTheNamesReadSoFar) {
  std::vector<std::string> names;
  for (int i = 1; i <= 20; ++i) names.push_back("N" + std::to_string(i) + ".CFG");
  Files(names);
  console().PushKey(kKeyEscape);  // typed ahead: seen after the first name
  console().Answer('J');
  // Breaking off still counts as a successful read. Which name was kept is not checked, since that
  // depends on the host's directory order.
  ASSERT_TRUE(ReadDirectory("C:\\KAART\\*.CFG"));
  EXPECT_TRUE(console().Showed("Lezen directory afbreken"));
  EXPECT_EQ(directoryList.count, 1);
  EXPECT_TRUE(directoryListed);
}

}  // namespace
