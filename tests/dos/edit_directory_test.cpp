#include "dos/edit_directory.h"

#include <gtest/gtest.h>

#include "screen/keyboard.h"
#include "support/fake_console.h"
#include "support/temp_drive.h"

namespace {

using namespace key;

class EditDirectoryTest : public FakeConsoleTest {
 protected:
  void SetUp() override {
    FakeConsoleTest::SetUp();
    drive_.MakeHostDirectory("data/kaart");
    drive_.MakeHostDirectory("oud");
  }
  // What the field shows each time the editor waits for a key.
  std::vector<std::string> proposals;
  std::string Ask(const std::string& defaultPath, const std::string& keys) {
    console().beforeRead = [this](FakeConsole& c) { proposals.push_back(c.Text(5, 10, 30)); };
    console().PushKeys(keys);
    std::string result = EditDirectory(defaultPath, 5, 10, 30);
    EXPECT_TRUE(console().keys.empty());
    return result;
  }
  static std::string Field(const std::string& text) {
    return text + std::string(30 - text.size(), ' ');
  }

 private:
  TempDrive drive_{"data/kaart"};
};

TEST_F(EditDirectoryTest, ProposalsAndAnswers) {
  struct Case {
    const char* name;
    std::string defaultPath, keys;
    std::string firstProposal, result;
  } cases[] = {
      {"a drive proposes its current directory", "C:", Enter, "C:\\DATA\\KAART",
       "C:\\DATA\\KAART\\"},
      {"blank proposes the current directory", "  ", Enter, "C:\\DATA\\KAART", "C:\\DATA\\KAART\\"},
      {"a missing subdirectory proposes the nearest parent", "c:\\data\\nope\\deeper", Enter,
       "C:\\DATA", "C:\\DATA\\"},
      {"parents are resolved", "..\\..\\oud", Enter, "C:\\OUD", "C:\\OUD\\"},
      {"the root stays a root", "C:\\", Enter, "C:\\", "C:\\"},
      {"a missing directory under the root", "C:\\NERGENS", Enter, "C:\\", "C:\\"},
      {"a typed directory", "C:", "C:\\OUD" + Enter, "C:\\DATA\\KAART", "C:\\OUD\\"},
      {"a typed drive", "C:\\OUD", "c:" + Enter, "C:\\OUD", "C:\\DATA\\KAART\\"},
      {"cancel gives the default trimmed", "  c:\\data  ", Esc, "C:\\DATA", "c:\\data"},
      {"cancel of an empty default", "", F(1), "C:\\DATA\\KAART", "."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    proposals.clear();
    EXPECT_EQ(Ask(c.defaultPath, c.keys), c.result);
    ASSERT_FALSE(proposals.empty());
    EXPECT_EQ(proposals[0], Field(c.firstProposal));
  }
}

TEST_F(EditDirectoryTest, AMissingAnswerIsAskedAgainFromItsNearestParent) {
  EXPECT_EQ(Ask("C:\\DATA", "C:\\DATA\\KAART\\MIST\\NOG" + Enter + Enter), "C:\\DATA\\KAART\\");
  ASSERT_FALSE(proposals.empty());
  EXPECT_EQ(proposals.back(), Field("C:\\DATA\\KAART"));  // the second question
  // the field is drawn once more with the answer
  EXPECT_EQ(console().Text(5, 10, 30), Field("C:\\DATA\\KAART"));
  EXPECT_EQ(lastKey, 13);
}

}  // namespace
