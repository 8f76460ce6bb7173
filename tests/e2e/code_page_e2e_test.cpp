// Tables in code pages other than CP437, named directly: their text shows as
// itself on the card and in the list, a search key typed at the keyboard is
// taken in the table's code page, and the bytes kept (the index files) stay
// the stored bytes. The code page comes from --codepage, else a .CPG file
// beside the table, else the language-driver byte at offset 29.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "nolk_run.h"
#include "support/card_tables.h"

namespace {

namespace fs = std::filesystem;

// KLANT.DBF with NAAM C(12) and PLAATS C(10), two records, and the
// language-driver byte ldid.
std::string KlantTable(const std::string& first, const std::string& second, uint8_t ldid) {
  std::string bytes = DbfBytes({{"NAAM", 'C', 12}, {"PLAATS", 'C', 10}},
                               {{" ", first, "Kopenhagen"}, {" ", second, "Utrecht"}}, false);
  bytes[29] = static_cast<char>(ldid);
  return bytes;
}

// Whether some file below dir holds bytes.
bool SomeFileHolds(const fs::path& dir, const std::string& bytes) {
  if (!fs::exists(dir)) return false;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (text.str().find(bytes) != std::string::npos) return true;
  }
  return false;
}

struct ShownCase {
  const char* label;
  std::string first;  // the stored bytes of the first NAAM
  uint8_t ldid;       // byte 29
  const char* cpg;    // the text of KLANT.CPG; none when null
  std::vector<std::string> parameters;
  std::string shown;  // what the list shows of the first NAAM
};

TEST(CodePageTest, TableTextShowsInItsCodePage) {
  const std::string orsted850 = "\x9Drsted S\xC6o";  // "Ørsted São" in CP850
  const std::vector<ShownCase> cases = {
      {"byte 0 is CP437", orsted850, 0x00, nullptr, {}, "¥rsted S╞o"},
      {"CP850 by its driver id", orsted850, 0x02, nullptr, {}, "Ørsted São"},
      {"CP850 by the Dutch driver id", orsted850, 0x0A, nullptr, {}, "Ørsted São"},
      {"CP437 by the Dutch driver id", "M\x81ller", 0x09, nullptr, {}, "Müller"},
      {"CP1252 by its driver id", "M\xFCller Caf\xE9", 0x03, nullptr, {}, "Müller Café"},
      {"CP852 by its driver id",
       "\x9D\xA0"
       "d\xD8",
       0x64,
       nullptr,
       {},
       "Łádě"},
      {"CP866 by its driver id", "\x8C\xAE\xE1\xAA\xA2\xA0", 0x26, nullptr, {}, "Москва"},
      {"CP1251 by its driver id", "\xCC\xEE\xF1\xEA\xE2\xE0", 0xC9, nullptr, {}, "Москва"},
      {"CP865 by its driver id", "\x9Bl \xAF", 0x08, nullptr, {}, "øl ¤"},
      {"CP1250 by its driver id",
       "\xA3\xF3"
       "d\x9F",
       0xC8,
       nullptr,
       {},
       "Łódź"},
      {"the .CPG file before the driver id",
       "M\xFCller Caf\xE9",
       0x02,
       "1252\r\n",
       {},
       "Müller Café"},
      {"a .CPG name with its kind", "M\xFCller Caf\xE9", 0x00, "ANSI 1252", {}, "Müller Café"},
      {"a .CPG naming no code page leaves the driver id",
       orsted850,
       0x02,
       "KLINGON",
       {},
       "Ørsted São"},
      {"--codepage before the .CPG file",
       orsted850,
       0x03,
       "1252",
       {"--codepage", "CP850"},
       "Ørsted São"},
      {"--codepage=NAME before the driver id",
       "M\xFCller Caf\xE9",
       0x02,
       nullptr,
       {"--codepage=ANSI 1252"},
       "Müller Café"},
      {"UTF-8: a wide character is no cell's",
       "\xE6\x97\xA5\xE6\x9C\xAC",
       0x00,
       "UTF-8",
       {},
       "\uFFFD\uFFFD           Kopenhagen"},
      {"UTF-8 keeps the next column in place",
       "Caf\xC3\xA9 S\xC3\xA3o",
       0x00,
       "UTF-8",
       {},
       "Café São     Kopenhagen"},
  };
  for (const ShownCase& c : cases) {
    SCOPED_TRACE(c.label);
    ScratchDirectory dir;
    dir.Write("KLANT.DBF", KlantTable(c.first, "Jansen", c.ldid));
    if (c.cpg != nullptr) dir.Write("KLANT.CPG", c.cpg);
    std::vector<std::string> parameters = c.parameters;
    parameters.push_back("KLANT.DBF");
    NolkRun run = dir.Run("Snap", parameters);
    EXPECT_TRUE(run.Shows(c.shown)) << run.Row(1, 16) << "\n" << run.Row(1, 17);
  }
}

TEST(CodePageTest, AnUnknownCodePageEndsBeforeTheTerminal) {
  ScratchDirectory dir;
  dir.Write("KLANT.DBF", KlantTable("Jansen", "Smit", 0x00));
  NolkRun run = dir.Run("Snap", {"--codepage", "KLINGON", "KLANT.DBF"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.errors.find("Onbekende codetabel KLINGON"), std::string::npos) << run.errors;
  EXPECT_TRUE(run.snapshots.empty());
}

TEST(CodePageTest, SearchKeyIsTypedInTheTablesCodePage) {
  ScratchDirectory dir;
  dir.Write("KLANT.DBF", KlantTable("\x9Drsted S\xC6o", "Jansen", 0x02));
  NolkRun run = dir.Run("F2 \"ØRS\" Snap F2 Snap", {"KLANT.DBF"});
  // The key as typed stands in the entry, in the table's own letters.
  EXPECT_NE(run.Row(1, 14).find("ØRS"), std::string::npos) << run.Row(1, 14);
  EXPECT_NE(run.Row(2, 4).find("NAAM      : Ørsted São"), std::string::npos) << run.Row(2, 4);
  // The index keeps the stored bytes, upper-cased as always.
  EXPECT_TRUE(SomeFileHolds(dir.CachePath(), "\x9DRSTED S\xC6O"));
}

TEST(CodePageTest, ACharacterTheCodePageLacksIsNotTyped) {
  // CP437 has no Ø: the key "ØRS" is taken as "RS", which finds RSTED (a Ø
  // taken as any other byte would find JANSEN or nothing).
  ScratchDirectory dir;
  dir.Write("KLANT.DBF", KlantTable("Jansen", "Rsted", 0x00));
  NolkRun run = dir.Run("F2 \"ØRS\" Snap F2 Snap", {"KLANT.DBF"});
  EXPECT_EQ(run.Row(1, 14).find("Ø"), std::string::npos) << run.Row(1, 14);
  EXPECT_NE(run.Row(2, 4).find("NAAM      : Rsted"), std::string::npos) << run.Row(2, 4);
}

// Printing the current card of a CP850 table whose made configuration
// prints to LPT1 (or to the file KLANT.PRN, as made), the card's label
// holding a byte that CP437 and CP850 read differently (0x9B: ¢ and ø).
class CodePagePrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("KLANT.DBF", KlantTable("\x9Drsted S\xC6o", "Jansen", 0x02));
    NolkRun made = dir.Run("", {"--new-config", "KLANT.DBF"}, {{"LC_ALL", "C"}});
    ASSERT_EQ(made.status, 0) << made.errors;
    def = dir.Read("KLANT.DEF");
    const std::string label = "%99\r\nNAAM      : \r\n";
    const size_t card = def.find(label, def.find("@111"));
    ASSERT_NE(card, std::string::npos) << def;
    def.replace(card, label.size(), "%99\r\n\x9B NAAM: \r\n");
  }
  // Prints the card found by "ØRS" to LPT1 as target (a path or |command),
  // or to KLANT.PRN when target is empty.
  void Print(const std::string& target, const std::map<std::string, std::string>& env) {
    std::string config = def;
    if (!target.empty()) {
      for (size_t at; (at = config.find("KLANT.PRN")) != std::string::npos;)
        config.replace(at, 9, "LPT1");
    }
    dir.Write("KLANT.DEF", config);
    std::map<std::string, std::string> all = env;
    if (!target.empty()) all["NOLK_LPT1"] = target;
    NolkRun run = dir.Run("F2 \"ØRS\" F2 S-F7 K N F7 F7", {"KLANT"}, all);
    // A command that takes long takes the first F7 as a key pressed while
    // it runs: the keys may then run out (3) in the end menu.
    EXPECT_TRUE(run.status == 0 || run.status == 3) << run.status << run.errors;
  }
  std::string Out() const { return (dir.path() / "OUT").string(); }

  ScratchDirectory dir;
  std::string def;
};

TEST_F(CodePagePrintTest, ACommandPortGetsTheCharactersInTheLocalesUtf8) {
  Print("|cat > '" + Out() + "'", {{"LC_ALL", "C.UTF-8"}});
  // The label in CP437, the field in CP850, line ends and form feed as sent.
  EXPECT_EQ(dir.Read("OUT"), "¢ NAAM: Ørsted São\r\nPLAATS    : Kopenhagen\r\n\f");
}

TEST_F(CodePagePrintTest, EveryOtherDestinationGetsTheStoredBytes) {
  const std::string stored = "\x9B NAAM: \x9Drsted S\xC6o\r\nPLAATS    : Kopenhagen\r\n";
  struct Case {
    const char* label;
    std::string target;
    std::map<std::string, std::string> env;
    std::string file;
    std::string bytes;
  } cases[] = {
      {"a command port with NOLK_LPT_RAW",
       "|cat > '" + Out() + "'",
       {{"LC_ALL", "C.UTF-8"}, {"NOLK_LPT_RAW", "1"}},
       "OUT",
       stored + "\f"},
      {"a command port under a locale that is not UTF-8",
       "|cat > '" + Out() + "'",
       {{"LC_ALL", ""}, {"LC_CTYPE", ""}, {"LANG", "nl_NL.ISO-8859-1"}},
       "OUT",
       stored + "\f"},
      {"a port to a file", Out(), {{"LC_ALL", "C.UTF-8"}}, "OUT", stored + "\f"},
      {"a file", "", {{"LC_ALL", "C.UTF-8"}}, "KLANT.PRN", stored},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove(dir.path() / "OUT");
    fs::remove(dir.path() / "KLANT.PRN");
    Print(c.target, c.env);
    EXPECT_EQ(dir.Read(c.file), c.bytes);
  }
}

}  // namespace
