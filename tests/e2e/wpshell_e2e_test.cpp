// The program linked to WP-Shell (NOLK_WPSHELL): the bar offers "WP-Shell"
// instead of "Dos", the current card is saved to the clipboard file when the
// program ends, and the shell's menu may end the program.

#include <gtest/gtest.h>

#include "nolk_run.h"
#include "support/card_file.h"
#include "support/klant_card_file.h"

namespace {

class WpShellE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KlantOptions options;
    options.extra = {"@70", "2", "@71", "%1", "NAAM      ,0", "%1", "PLAATS    ,0"};
    dir.Write("KLANT.DBF", DbfBytes(KlantFields(), KlantRecords()));
    dir.Write("KLANT.DEF", CrLfLines(KlantDef(options)));
    dir.Write("SHELL/.keep", "");
    shell = (dir.path() / "SHELL").string();
  }
  ScratchDirectory dir;
  std::string shell;
};

TEST_F(WpShellE2eTest, LinkedProgramOffersWpShellAndSavesTheCardWhenItEnds) {
  NolkRun run = dir.Run("Down Snap F7 F7", {"KLANT"}, {{"NOLK_WPSHELL", shell}});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.Row(1, 1), "Zoek   Lijst   WP-Shell  Afdruk   Einde");
  std::string clipboard = dir.Read("SHELL/PRIKBORD.TXT");
  EXPECT_NE(clipboard.find("de Vries"), std::string::npos) << clipboard;
  EXPECT_NE(clipboard.find("Amsterdam"), std::string::npos) << clipboard;
  EXPECT_EQ(clipboard.find("Bakker"), std::string::npos) << clipboard;
}

TEST_F(WpShellE2eTest, WithoutTheShellTheBarOffersDosAndNoClipboardIsWritten) {
  NolkRun run = dir.Run("Snap F7 F7", {"KLANT"});
  EXPECT_EQ(run.Row(1, 1), "Zoek   Lijst  Dos  Afdruk   Einde");
  EXPECT_FALSE(dir.Exists("SHELL/PRIKBORD.TXT"));
}

TEST_F(WpShellE2eTest, ShellMenuAnswerDecidesWhetherTheProgramGoesOn) {
  struct Case {
    const char* menu;
    int status;
  } cases[] = {
      {"exit 2", 0},  // the user ended the program in the shell: it ends at once
      {"exit 0", 3},  // carry on: the program waits for keys until they run out
  };
  for (const Case& c : cases) {
    NolkRun run =
        dir.Run("C-F1 +1", {"KLANT"}, {{"NOLK_WPSHELL", shell}, {"NOLK_WPSHELL_MENU", c.menu}});
    EXPECT_EQ(run.status, c.status) << c.menu;
  }
}

}  // namespace
