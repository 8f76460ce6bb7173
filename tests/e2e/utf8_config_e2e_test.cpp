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
  EXPECT_TRUE(run.Shows("Regel " + std::to_string(line) + " van het configuratiebestand"));
  EXPECT_TRUE(run.Shows("onbekend"));
  EXPECT_EQ(run.Row(2, 5), "Dani?l");
  EXPECT_EQ(run.Columns(2, 3, 1, 9), "\u2554\u2550\u2550 Naam:");
}

}  // namespace
