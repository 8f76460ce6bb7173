// Configuration files saved as UTF-8, through the nolk binary: they show
// what their CP437 twins show, and a character CP437 lacks is named once.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "nolk_run.h"
#include "support/card_file.h"
#include "support/klant_card_file.h"

namespace {

namespace fs = std::filesystem;

class Utf8ConfigTest : public ::testing::Test {
 protected:
  NolkRun RunIn(const std::string& where, const std::string& keys,
                const std::vector<std::string>& parameters) const {
    return dir.RunIn(where, keys, parameters);
  }

  ScratchDirectory dir;
};

// The KLANT card file with a framed card and "ë" in its background, saved
// as CP437 and as UTF-8.
std::vector<std::string> FramedKlantDef(const std::string& topLeft, const std::string& line,
                                        const std::string& eDiaeresis) {
  KlantOptions options;
  std::vector<std::string> lines = KlantDef(options);
  for (std::string& l : lines) {
    if (l == "Naam:") l = topLeft + line + line + " Naam:";
    if (l == "Plaats:") l = "Plaats:";
    if (l.empty()) l = "Dani" + eDiaeresis + "l";
  }
  return lines;
}

TEST_F(Utf8ConfigTest, Utf8ConfigurationShowsWhatItsCp437TwinShows) {
  dir.Write("KLANT.DBF", DbfBytes(KlantFields(), KlantRecords()));
  const std::string keys = "Snap Down Snap F7 F7";
  dir.Write("KLANT.DEF", CrLfLines(FramedKlantDef("\xC9", "\xCD", "\x89")));
  NolkRun cp437 = RunIn(".", keys, {"KLANT"});
  dir.Write("KLANT.DEF", CrLfLines(FramedKlantDef("\u2554", "\u2550", "\u00EB")));
  NolkRun utf8 = RunIn(".", keys, {"KLANT"});
  ASSERT_EQ(cp437.status, 0);
  EXPECT_EQ(cp437.Columns(1, 3, 1, 9), "\u2554\u2550\u2550 Naam:");
  EXPECT_EQ(cp437.Row(1, 5), "Dani\u00EBl");
  EXPECT_EQ(utf8.status, cp437.status);
  EXPECT_EQ(FirstDifference(utf8, cp437), "");
}

TEST_F(Utf8ConfigTest, Utf8CharacterCp437LacksShowsAsQuestionMarkWithOneMessage) {
  dir.Write("KLANT.DBF", DbfBytes(KlantFields(), KlantRecords()));
  std::vector<std::string> lines = FramedKlantDef("\u2554", "\u2550", "\u20AC");
  lines.push_back("@28");
  lines.push_back("\u20AC en nog eens \u20AC");
  dir.Write("KLANT.DEF", CrLfLines(lines));
  NolkRun run = RunIn(".", "Snap Enter Snap F7 F7", {"KLANT"});
  EXPECT_EQ(run.status, 0);
  int line = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find("\u20AC") != std::string::npos) {
      line = static_cast<int>(i) + 1;
      break;
    }
  }
  EXPECT_TRUE(run.Shows("Regel " + std::to_string(line) + " van "));
  EXPECT_TRUE(run.Shows("onbekend"));
  EXPECT_EQ(run.Row(2, 5), "Dani?l");
  EXPECT_EQ(run.Columns(2, 3, 1, 9), "\u2554\u2550\u2550 Naam:");
}

// The text of the lowest box in snapshot n (the message), its rows joined
// by blanks, without the key prompt.
std::string MessageBoxText(const NolkRun& run, int n) {
  const std::string corner = "\u250C", side = "\u2502";  // ┌ │
  int top = 0;
  for (int row = 1; row <= 25; ++row) {
    if (run.Row(n, row).rfind(corner, 0) == 0) top = row;
  }
  std::string text;
  for (int row = top + 1; top != 0 && row <= 25; ++row) {
    std::string line = run.Row(n, row);
    if (line.rfind(side, 0) != 0) break;
    std::string inside = line.substr(side.size());
    inside.erase(inside.rfind(side));
    inside.erase(0, inside.find_first_not_of(' '));
    inside.erase(inside.find_last_not_of(' ') + 1);
    if (inside == "Druk op een toets.") break;
    text += (text.empty() ? "" : " ") + inside;
  }
  return text;
}

// The message names the line and the file whole, also for a line number of
// four digits and an eight-letter name deep in the directory tree.
TEST_F(Utf8ConfigTest, UnknownCharacterMessageShowsWhole) {
  struct Case {
    std::string directory;
    std::string name;
    int fillerLines;  // comment lines before the one with the character
  };
  for (const Case& c : std::vector<Case>{
           {"kaart", "KLANT", 0}, {"een/heel/diepe/map/met/lange/namen", "KLANTNAM", 1300}}) {
    SCOPED_TRACE(c.directory + " " + c.name);
    dir.Write(c.directory + "/" + c.name + ".DBF", DbfBytes(KlantFields(), KlantRecords()));
    std::vector<std::string> lines = FramedKlantDef("\u2554", "\u2550", "\u00EB");
    for (int i = 0; i < c.fillerLines; ++i) lines.push_back("@ opmerking");
    lines.push_back("@ prijs in \u20AC");
    dir.Write(c.directory + "/" + c.name + ".DEF", CrLfLines(lines));
    NolkRun run = RunIn(c.directory, "Snap Enter Snap F7 F7", {c.name});
    EXPECT_EQ(run.status, 0);
    std::string text = MessageBoxText(run, 1);
    const std::string head = "Regel " + std::to_string(lines.size()) + " van ";
    const std::string tail = c.name + ".DEF bevat een onbekend teken, getoond als ?.";
    EXPECT_EQ(text.substr(0, head.size()), head) << text;
    ASSERT_GE(text.size(), tail.size()) << text;
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
  }
}

}  // namespace
