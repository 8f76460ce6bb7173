#include <gtest/gtest.h>

#include "screen/key_codes.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "support/fake_console.h"

namespace {

class MessageBoxTest : public FakeConsoleTest {
 protected:
  void Background() { console().Fill('.', 0x07); }
  bool ShowsBackground() {
    for (int row = 1; row <= 25; ++row)
      if (console().Row(row) != std::string(80, '.')) return false;
    return true;
  }
  // The words of the key prompt as the screen shows them (0 is a blank).
  static std::string ShownPrompt() { return std::string("Druk\0op\0een\0toets.", 18); }
};

TEST_F(MessageBoxTest, KeyPromptWordsAreJoinedByCharacterZero) {
  EXPECT_EQ(keyPrompt, ShownPrompt());
}

TEST_F(MessageBoxTest, StatusOpensFramedAtItsPositionAndCloseRestoresEverything) {
  Background();
  console().SetCursorPosition(40, 20);
  currentAttribute = 0x1E;
  ShowStatus("Even geduld");
  EXPECT_TRUE(MessageOpen());
  EXPECT_EQ(console().Text(1, 1, 16), "\xDA" + std::string(13, '\xC4') + "\xBF.");
  EXPECT_EQ(console().Text(1, 2, 16), "\xB3 Even geduld \xB3.");
  EXPECT_EQ(console().Text(1, 3, 16), "\xC0" + std::string(13, '\xC4') + "\xD9.");
  EXPECT_EQ(console().Attr(3, 2), messageColour);
  EXPECT_EQ(console().CursorColumn(), 14);
  EXPECT_EQ(console().CursorRow(), 2);

  CloseStatus();
  EXPECT_FALSE(MessageOpen());
  EXPECT_TRUE(ShowsBackground());
  EXPECT_EQ(console().CursorColumn(), 40);
  EXPECT_EQ(console().CursorRow(), 20);
  EXPECT_EQ(currentAttribute, 0x1E);
  CloseStatus();  // nothing open: nothing happens
  EXPECT_TRUE(ShowsBackground());
}

TEST_F(MessageBoxTest, PositionRules) {
  struct Case {
    int column, row;  // requested
    int cursorColumn, cursorRow;
    int textColumn, textRow;  // where the text appears
  } cases[] = {
      {70, 5, 1, 1, 3, 5},                              // a column of 65 or more is replaced by 3
      {64, 5, 1, 1, 64, 5},    {0, 9, 30, 12, 30, 12},  // 0 in either coordinate: at the cursor
      {20, 0, 30, 12, 30, 12}, {-4, 40, 1, 1, 1, 25},   // clamped to the screen
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column * 100 + c.row);
    Background();
    console().SetCursorPosition(c.cursorColumn, c.cursorRow);
    SetMessagePosition(c.column, c.row);
    ShowStatus("abc");
    EXPECT_EQ(console().Text(c.textColumn, c.textRow, 3), "abc");
    CloseStatus();
    EXPECT_TRUE(ShowsBackground());
  }
}

TEST_F(MessageBoxTest, LongMessagesWrapAtBlanksAndNeverInsideTheKeyPrompt) {
  Background();
  // At column 3 a line holds 76 characters. The prompt would start at
  // column 71 of the first line; it does not fit, so it goes whole to line 2.
  std::string text = std::string(60, 'a') + " " + std::string(8, 'b');
  console().PushKey('x');
  console().beforeRead = [&](FakeConsole& c) {
    EXPECT_EQ(c.Text(3, 2, 70), text.substr(0, 60) + " " + std::string(8, 'b') + ' ');
    EXPECT_EQ(c.Text(3, 3, 19), ShownPrompt() + ' ');
    EXPECT_EQ(c.Text(1, 4, 1), "\xC0");
  };
  ShowMessageWait(text);
  EXPECT_TRUE(ShowsBackground());
  EXPECT_EQ(console().keysRead, 1);
}

TEST_F(MessageBoxTest, AWordLongerThanTheLineIsCutHard) {
  Background();
  SetMessagePosition(50, 10);  // room for 29 characters
  ShowStatus(std::string(40, 'w'));
  EXPECT_EQ(console().Text(49, 10, 31), " " + std::string(29, 'w') + " ");
  EXPECT_EQ(console().Text(50, 11, 12), std::string(11, 'w') + " ");
  EXPECT_EQ(console().At(80, 10).ch, 0xB3);
  EXPECT_EQ(console().At(48, 12).ch, 0xC0);
}

// A message longer than its room keeps its words: the path it names loses
// components from the left, behind its drive, until the message fits; only
// what cannot be had so (a message without a path, or one whose words alone
// are too long) is cut at its end.
TEST(FitMessage, ShortensThePathItNamesNeverItsWords) {
  const std::string deep = "C:\\KAARTEN\\ARCHIEF\\TWEEDUIZ\\AFDELING\\NOORD\\KLANTEN\\KLANT.DEF";
  const struct {
    std::string text;
    size_t most;
    std::string fitted;
  } cases[] = {
      {"Bestand " + deep + " is beschadigd.", 83, "Bestand " + deep + " is beschadigd."},
      {"Regel 9 van het configuratiebestand " + deep + " is onjuist.", 80,
       "Regel 9 van het configuratiebestand C:\\...\\NOORD\\KLANTEN\\KLANT.DEF is onjuist."},
      {"Lezen " + deep, 40, "Lezen C:\\...\\NOORD\\KLANTEN\\KLANT.DEF"},
      {"Lezen " + deep, 20, "Lezen ...\\KLANT.DEF"},  // the last component alone: its end
      {"Lezen " + deep, 12, "Lezen ...DEF"},
      // The longest path is the one shortened.
      {"Kopie van C:\\A.DBF naar " + deep, 50,
       "Kopie van C:\\A.DBF naar C:\\...\\KLANTEN\\KLANT.DEF"},
      {"Regel 12 van KAARTEN\\ARCHIEF\\TWEEDUIZ\\KLANT.DEF is onjuist.", 40,
       "Regel 12 van ...\\KLANT.DEF is onjuist."},  // a path without a drive
      {std::string(39, 'x') + " " + std::string(50, 'y'), 80,
       std::string(39, 'x') + " " + std::string(40, 'y')},  // no path: cut
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string fitted = FitMessage(c.text, c.most);
    EXPECT_EQ(fitted, c.fitted);
    EXPECT_LE(fitted.size(), c.most);
  }
}

TEST_F(MessageBoxTest, BoxIsCutAtTheScreenBottomAndTheTextScrollsInside) {
  Background();
  SetMessagePosition(3, 23);
  // four lines of 60 would need rows 23-26: the inside stops at row 25 and
  // shows the last three lines
  std::string four;
  for (int i = 1; i <= 4; ++i) four += std::string(60, char('0' + i)) + (i < 4 ? " " : "");
  ShowStatus(four);
  EXPECT_EQ(console().At(1, 22).ch, 0xDA);
  EXPECT_EQ(console().Text(3, 23, 60), std::string(60, '2'));
  EXPECT_EQ(console().Text(3, 24, 60), std::string(60, '3'));
  EXPECT_EQ(console().Text(3, 25, 60), std::string(60, '4'));
  EXPECT_EQ(console().At(1, 25).ch, 0xB3);
  EXPECT_EQ(console().At(64, 25).ch, 0xB3);
  EXPECT_EQ(console().At(65, 25).ch, '.');
  CloseStatus();
  EXPECT_TRUE(ShowsBackground());
}

TEST_F(MessageBoxTest, SecondMessageRestoresTheFirstOnesBackground) {
  Background();
  ShowStatus("een nogal lange eerste melding");
  ShowStatus("kort");
  EXPECT_EQ(console().Text(1, 2, 10), "\xB3 kort \xB3..");
  EXPECT_EQ(console().Row(4), std::string(80, '.'));
  CloseStatus();
  EXPECT_TRUE(ShowsBackground());
}

TEST_F(MessageBoxTest, ReleasedBoxStaysUntilCloseClearsIt) {
  Background();
  console().SetCursorPosition(9, 9);
  ShowStatus("blijft staan");
  ReleaseStatus();
  EXPECT_EQ(console().Text(3, 2, 12), "blijft staan");
  EXPECT_EQ(console().CursorColumn(), 9);
  EXPECT_EQ(TextWindowRight(), 80);  // the text output has the screen again
  // a next message does not bring back what the released one covered
  ShowStatus("x");
  CloseStatus();
  EXPECT_EQ(console().Text(3, 2, 12), "blijft staan");
  CloseStatus();  // no box any more
  EXPECT_EQ(console().Text(3, 2, 12), "blijft staan");

  Background();
  ShowStatus("weg");
  ReleaseStatus();
  CloseStatus();  // a released box is cleared in normalColour
  EXPECT_EQ(console().Text(1, 1, 8), "       .");
  EXPECT_EQ(console().Attr(1, 1), normalColour);
}

TEST_F(MessageBoxTest, ProgressLeavesTheCursorForTheCounter) {
  Background();
  ShowProgress("Opbouw index: ", 6);
  EXPECT_EQ(console().Text(3, 2, 21), "Opbouw index: " + std::string(7, ' '));
  EXPECT_EQ(console().At(24, 2).ch, 0xB3);  // room for 6 counter columns and the margin
  EXPECT_EQ(console().CursorColumn(), 17);
  TextWrite("123456");
  EXPECT_EQ(console().Text(17, 2, 7), "123456 ");
  EXPECT_EQ(console().At(24, 2).ch, 0xB3);
  CloseStatus();

  ShowProgress("", 0);  // one placeholder column
  EXPECT_EQ(console().Text(1, 2, 5), "\xB3   \xB3");
  CloseStatus();
  EXPECT_TRUE(ShowsBackground());
}

TEST_F(MessageBoxTest, MessageWaitReadsOneKeyEvenAnExtendedOne) {
  Background();
  console().PushExt(kKeyF1);
  console().PushKey('z');
  console().beforeRead = [](FakeConsole& c) {
    EXPECT_EQ(c.Text(3, 2, 26), "Klaar " + ShownPrompt() + " \xB3");
  };
  ShowMessageWait("Klaar");
  EXPECT_EQ(console().keys.size(), 1u);
  EXPECT_TRUE(ShowsBackground());

  console().beforeRead = [](FakeConsole& c) {
    EXPECT_EQ(c.Text(3, 2, 20), ShownPrompt() + " \xB3");
  };
  ShowMessageWait("");
  EXPECT_TRUE(console().keys.empty());

  // the file layer shows the current message itself
  messageText = "Lezen C:\\X.DBF: ";
  console().PushKey(13);
  console().beforeRead = [](FakeConsole& c) {
    EXPECT_EQ(c.Text(3, 2, 35), "Lezen C:\\X.DBF:  " + ShownPrompt());
  };
  ShowMessageWait(messageText);
  EXPECT_TRUE(ShowsBackground());
}

TEST_F(MessageBoxTest, AskYesNoAnswers) {
  struct Case {
    const char* name;
    std::vector<host::KeyPress> keys;
    bool answer;
  } cases[] = {
      {"Enter takes the first answer shown", {{13, 0, 0}}, false},
      {"Escape", {{27, 0, 0}}, false},
      {"J", {{'J', 0, 0}}, true},
      {"j is upper-cased", {{'j', 0, 0}}, true},
      {"N", {{'N', 0, 0}}, false},
      {"Space switches", {{' ', 0, 0}, {13, 0, 0}}, true},
      {"Backspace twice", {{8, 0, 0}, {8, 0, 0}, {13, 0, 0}}, false},
      {"Tab", {{9, 0, 0}, {13, 0, 0}}, true},
      {"arrows switch", {{0, kKeyUp, 72}, {0, kKeyLeft, 75}, {0, kKeyRight, 77}, {13, 0, 0}}, true},
      {"Down", {{0, kKeyDown, 80}, {13, 0, 0}}, true},
      {"Escape after switching", {{' ', 0, 0}, {27, 0, 0}}, false},
      {"F1 after switching", {{' ', 0, 0}, {0, kKeyF1, 59}}, false},
      {"other keys change nothing",
       {{'x', 0, 0}, {0, kKeyPgDn, 81}, {' ', 0, 0}, {13, 0, 0}},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Background();
    for (const host::KeyPress& key : c.keys) console().Push(key);
    EXPECT_EQ(AskYesNo("Doorgaan"), c.answer);
    EXPECT_TRUE(console().keys.empty());
    EXPECT_TRUE(ShowsBackground());
  }
}

TEST_F(MessageBoxTest, AskYesNoShowsTheQuestionAndTheAnswerField) {
  Background();
  console().SetCursorShape(1, 7);
  std::vector<std::string> fields;
  console().beforeRead = [&](FakeConsole& c) {
    EXPECT_EQ(c.Text(3, 2, 18), "Ja of Nee ? (J/N) ");
    fields.push_back(c.Text(21, 2, 3));
    EXPECT_EQ(c.CursorColumn(), 21);
    EXPECT_EQ(c.CursorStart(), 6);  // the underline cursor while asking
  };
  console().PushKey(' ');
  console().PushKey(13);
  EXPECT_TRUE(AskYesNo(""));
  EXPECT_EQ(fields, (std::vector<std::string>{"Nee", "Ja "}));
  EXPECT_EQ(console().CursorStart(), 1);
  EXPECT_TRUE(ShowsBackground());
}

TEST_F(MessageBoxTest, AskReplaceRingsAndAsksAboutTheName) {
  Background();
  console().beforeRead = [](FakeConsole& c) {
    EXPECT_EQ(c.bells, 1);
    EXPECT_EQ(c.Text(3, 2, 35), "C:\\KAART.NDX vervangen ? (J/N) Nee ");
  };
  console().PushKey('J');
  EXPECT_TRUE(AskReplace("C:\\KAART.NDX"));
}

TEST_F(MessageBoxTest, MessageColourMayBeSwitchedForAnError) {
  Background();
  uint8_t saved = messageColour;
  messageColour = errorColour;
  ShowStatus("Fout");
  messageColour = saved;
  EXPECT_EQ(console().Attr(3, 2), errorColour);
  EXPECT_EQ(console().Attr(1, 1), frameColour);
  CloseStatus();
}

}  // namespace
