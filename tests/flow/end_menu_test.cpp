// The "Einde" menu, the start keys of related configurations, the end of a
// session and the Ctrl-Break guard.

#include <gtest/gtest.h>

#include <cstdlib>

#include "cards/calendar.h"
#include "cards/field_text.h"
#include "cards/formula_fields.h"
#include "cards/table_slots.h"
#include "config/config_reader.h"
#include "config/index_defs.h"
#include "config/other_configurations.h"
#include "flow/current_card.h"
#include "flow/break_guard.h"
#include "flow/end_menu.h"
#include "flow/program.h"
#include "flow/session.h"
#include "host/exit.h"
#include "host/signals.h"
#include "index/index_file.h"
#include "support/klant_card_file.h"
#include "screen/key_codes.h"
#include "screen/keyboard.h"
#include "screen/menu_bar.h"
#include "table/table.h"

namespace {

host::DateTime FixedDay() {
  host::DateTime t;
  t.year = 1990;
  t.month = 10;
  t.day = 24;
  return t;
}

class EndMenuTest : public KlantTest {
 protected:
  void SetUp() override {
    KlantTest::SetUp();
    endRequested = false;
    KlantOptions options;
    options.indexes = 2;
    options.related = {"V,0:jansen,2,Klanten uit Utrecht,ander.cfg", "L,0:,1,Laatste,C:\\X\\B.DEF"};
    WriteKlant(options);
    std::string name = "KLANT";
    ASSERT_TRUE(ReadSessionConfiguration(name, true));
  }
  // RunEndMenu as the main menu calls it after the key ext.
  bool EndMenu(uint8_t ext) {
    lastKey = 0;
    lastExtKey = ext;
    return RunEndMenu(name, showWelcome);
  }
  std::string name = "KLANT.DEF";
  bool showWelcome = true;
};

TEST_F(EndMenuTest, MenuTextHasOneItemForEachRelatedConfiguration) {
  AnswerKey(kKeyEscape);
  EXPECT_FALSE(EndMenu(FunctionKey(7)));
  const std::string hold(1, '\xFF');
  EXPECT_EQ(menuText, "Einde" + hold + "Nolk  Laad" + hold + "andere" + hold +
                          "configuratie  Klanten" + hold + "uit" + hold + "Utr" + hold +
                          "(1)  Laatste" + std::string(9, '\xFF') + "(2)");
  EXPECT_EQ(itemCount, 4);
}

TEST_F(EndMenuTest, KeysChooseWithoutTheMenu) {
  struct Case {
    uint8_t key;
    bool leave;
    bool end;
    bool welcome;
    const char* name;
  } cases[] = {
      {ShiftFunctionKey(10), true, false, true, "KLANT.DEF"},
      {AltDigitKey(1), true, false, false, "C:\\ANDER.CFG"},
      {AltDigitKey(2), true, false, false, "C:\\X\\B.DEF"},
      {AltDigitKey(3), false, false, true, "KLANT.DEF"},
      {AltDigitKey(0), false, false, true, "KLANT.DEF"},
  };
  for (const Case& c : cases) {
    name = "KLANT.DEF";
    showWelcome = true;
    console().tones.clear();
    EXPECT_EQ(EndMenu(c.key), c.leave) << int(c.key);
    EXPECT_EQ(endRequested, c.end);
    EXPECT_EQ(showWelcome, c.welcome);
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(console().tones.size(), c.leave ? 0u : 1u);
  }
  EXPECT_EQ(console().keysRead, 0);
}

TEST_F(EndMenuTest, F7OpensTheMenuAndChoosesItsFirstItem) {
  AnswerExt(FunctionKey(7));
  EXPECT_TRUE(EndMenu(FunctionKey(7)));
  EXPECT_TRUE(endRequested);
}

TEST_F(EndMenuTest, MenuItemsChooseLikeTheirKeys) {
  AnswerExt(kKeyDown);
  AnswerExt(kKeyDown);
  AnswerKey(kKeyEnter);
  EXPECT_TRUE(EndMenu(FunctionKey(7)));
  EXPECT_EQ(name, "C:\\ANDER.CFG");
  EXPECT_EQ(mainCursor.key(), "JANSEN");
  EXPECT_EQ(startIndex, 2);
}

TEST_F(EndMenuTest, StartKeyOfEachKind) {
  calendarClock = FixedDay;
  currentRecord = 1;  // Jansen, Utrecht
  struct Case {
    const char* line;
    const char* key;
  } cases[] = {
      {"  ,0:X,3,Eerste,A.CFG", ""},
      {"D,0:,3,Vandaag,A.CFG", "19901024"},
      {"F,0:PLAATS,3,Veld,A.CFG", "UTRECHT"},
      {"F,0:GEEN,3,Geen veld,A.CFG", "OUD"},
      {"F,3:NAAM,3,Leeg vak,A.CFG", "OUD"},
      {"L,0:,3,Laatste,A.CFG", "~~~"},
      {"V,0:de vries,3,Waarde,A.CFG", "DE VRIES"},
      {"?,0:x,3,Anders,A.CFG", "oud"},
  };
  for (const Case& c : cases) {
    ResetOtherConfigurations();
    AddOtherConfiguration(c.line);
    mainCursor.Remember("oud");
    startIndex = 1;
    ApplyOtherConfiguration(1);
    EXPECT_EQ(mainCursor.key(), c.key) << c.line;
    EXPECT_EQ(startIndex, 3) << c.line;
  }
  InitTimeTexts();
}

TEST_F(EndMenuTest, StartKeyFromAFormulaFieldIsThatOfTheCurrentCard) {
  DefineFormulaField("WOONPLAATS", 'C', 15, 0, "PLAATS");
  int field = FindField(formulaTable, "WOONPLAATS");
  // A list line of Jansen (record 1) was drawn last: its formula value is
  // still in the pseudo-record; the current card is de Vries.
  currentRecord = 1;
  ASSERT_TRUE(LoadCurrentRecord(mainTable));
  ASSERT_EQ(SlotFieldText(kFormulaSlot, field).str().substr(0, 7), "Utrecht");
  currentRecord = 2;
  ResetOtherConfigurations();
  AddOtherConfiguration("F,6:WOONPLAATS,1,Plaats,A.CFG");
  ApplyOtherConfiguration(1);
  EXPECT_EQ(mainCursor.key(), "AMSTERDAM");
  EXPECT_EQ(currentRecord, 2);
}

TEST_F(EndMenuTest, CloseConfigurationKeepsTheStartIndexOnly) {
  ApplyOtherConfiguration(1);
  CloseConfiguration();
  EXPECT_EQ(startIndex, 2);
  EXPECT_EQ(indexCount, 0);
  EXPECT_EQ(otherConfigurationCount, 0);
  EXPECT_EQ(mainTable.fieldCount, 0);
  EXPECT_FALSE(mainIndex.open);
}

TEST(BreakGuardTest, CheckingIsOffWhileTheProgramRunsAndBackAfterwards) {
  host::ResetExitSteps();
  host::SetBreakChecking(true);
  // Runs after the guard's own exit step: it reports the state then.
  host::AddExitStep([] { std::_Exit(host::BreakChecking() ? 7 : 8); });
  InitBreakGuard();
  EXPECT_FALSE(host::BreakChecking());
  EXPECT_EXIT(host::ExitProgram(0), ::testing::ExitedWithCode(7), "");
  host::ResetExitSteps();
  host::SetBreakChecking(true);
}

}  // namespace
