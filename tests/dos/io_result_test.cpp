// The central check, the retry question, the error texts and ReportError.

#include "dos/io_result.h"

#include "dos/error_text.h"
#include "dos_fixture.h"
#include "screen/colours.h"
#include "screen/cursor.h"
#include "screen/key_codes.h"
#include "screen/video.h"

namespace {

TEST(ErrorText, Table) {
  struct Case {
    int code;
    const char* text;
  } cases[] = {
      {0, ""},
      {1, "Ongeldige opdracht."},
      {2, "Bestand niet gevonden."},
      {3, "Bestandenpad niet gevonden."},
      {5, "Operatie niet toegestaan."},
      {18, "Geen bestand gevonden."},
      {100, "Fout bij lezen van schijf."},
      {101, "Fout bij schrijven naar schijf."},
      {128, "Bestandsdeel is geblokkeerd."},
      {130, "Geen rechten."},
      {131, "Ongeldige opdracht."},
      {136, "Bestandsspecificatie ongeldig."},
      {141, "Geen rechten."},
      {142, "Geen rechten."},
      {145, "Ongeldige opdracht."},
      {149, "Geen rechten."},
      {150, "Schijf beveiligd."},
      {152, "Schijf niet gereed."},
      {155, "[155] Foutieve schijfbenadering."},
      {162, "Opdracht niet uitgevoerd."},
      {163, "Ongeldige opdracht."},
      {199, "Printer niet gereed."},
      {200, "Deling door nul."},
      {202, "Onvoldoende geheugen op Stack. Corrigeer met ZRSTACK."},
      {203, "Onvoldoende geheugen op Heap. Corrigeer met ZRSTACK."},
      {207, "Ongeldige drijvende comma operatie."},
      {255, "Ongeldige opdracht."},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorText(static_cast<uint8_t>(c.code)), c.text) << c.code;
}

TEST(RetrySet, Members) {
  for (int code = 0; code < 256; ++code) {
    bool member = code == 128 || code == 141 || code == 142 || (code >= 150 && code <= 199);
    EXPECT_EQ(InRetrySet(static_cast<uint8_t>(code)), member) << code;
  }
}

class IoResultTest : public DosTest {};

TEST_F(IoResultTest, SuccessShowsNothing) {
  lastError = 7;
  lastFailed = true;
  EXPECT_TRUE(CheckIoResult(0, "Lezen X"));
  EXPECT_EQ(lastError, 0);
  EXPECT_FALSE(lastFailed);
  EXPECT_TRUE(console().waits.empty());
}

// A DOS path of 79 characters, deeper than a message of 80 can name whole.
const std::string kDeepPath =
    "C:\\KAARTEN\\ARCHIEF\\TWEEDUIZ\\OUDE\\STAND\\AFDELING\\NOORD\\KLANTEN\\KLANT.IX1";

// The check's text keeps the file a failure is about: its path is
// shortened from the left to fit, on the retry question too.
TEST_F(IoResultTest, TheFileOfAFailureIsNamedByTheEndOfItsPath) {
  for (const int code : {2, 150}) {
    SCOPED_TRACE(code);
    console().waits.clear();
    console().PushKey('A');  // any key for the message, Afbreken for the question
    EXPECT_TRUE(CheckIoResult(static_cast<uint8_t>(code), "Schrijven naar " + kDeepPath));
    ASSERT_FALSE(console().waits.empty());
    const std::string& shown = console().waits[0].message;
    const std::string path =
        "C:\\...\\TWEEDUIZ\\OUDE\\STAND\\AFDELING\\NOORD\\KLANTEN\\KLANT.IX1: ";
    EXPECT_EQ(shown.substr(0, 15 + path.size()), "Schrijven naar " + path) << shown;
  }
}

TEST_F(IoResultTest, TextIsCutTo80Characters) {
  console().PushKey(kKeyEnter);
  const std::string head = std::string(39, 'x') + " ";
  EXPECT_TRUE(CheckIoResult(2, head + std::string(50, 'y')));
  EXPECT_EQ(Messages(), (std::vector<std::string>{head + std::string(40, 'y') +
                                                  ": Bestand niet gevonden. " + Prompt()}));
  EXPECT_TRUE(lastFailed);
}

TEST_F(IoResultTest, RetryQuestionKeys) {
  struct Case {
    std::vector<host::KeyPress> keys;
    bool retry;
    std::string lettersShown;  // the answer letter at each key wait
  } cases[] = {
      {{{kKeyEnter, 0, 0}}, true, "O"},
      {{{kKeyEscape, 0, 0}, {kKeyEnter, 0, 0}}, true, "OO"},  // Escape does nothing
      {{{kKeySpace, 0, 0}, {kKeyEnter, 0, 0}}, false, "OA"},
      {{{kKeyTab, 0, 0}, {kKeyBackspace, 0, 0}, {kKeyEnter, 0, 0}}, true, "OAO"},
      {{{0, kKeyRight, 0}, {0, kKeyUp, 0}, {0, kKeyDown, 0}, {kKeyEnter, 0, 0}}, false, "OAOA"},
      {{{0, kKeyLeft, 0}, {0, kKeyF1, 0}, {'x', 0, 0}, {kKeyEnter, 0, 0}}, false, "OAAA"},
      {{{'a', 0, 0}}, false, "O"},
      {{{kKeySpace, 0, 0}, {'o', 0, 0}}, true, "OA"},
      {{{kKeySpace, 0, 0}, {'R', 0, 0}}, true, "OA"},
  };
  for (const Case& c : cases) {
    console().waits.clear();
    for (const host::KeyPress& key : c.keys) console().Push(key);
    messageText = "Lezen X: Schijf niet gereed.";
    EXPECT_EQ(AskRetry(), c.retry) << c.lettersShown;
    std::string shown;
    for (const auto& wait : console().waits) shown += static_cast<char>(wait.atCursor);
    EXPECT_EQ(shown, c.lettersShown);
    EXPECT_TRUE(console().keys.empty());
    EXPECT_FALSE(MessageOpen());
  }
}

TEST_F(IoResultTest, RetryQuestionNeverBreaksOverTwoLines) {
  // A message that fills most of a line: the question moves to the next
  // line as a whole, with its answer letter, wherever the line would end
  // inside it ("Creëer C:\KAART\RO\KLANT.IX1: Schijf beveiligd. " ends
  // it between "?" and "(O/A)").
  for (const int length : {20, 27, 28, 31, 34, 40}) {
    SCOPED_TRACE(length);
    console().waits.clear();
    console().PushKey('A');
    EXPECT_TRUE(CheckIoResult(150, std::string(length, 'p')));
    ASSERT_EQ(console().waits.size(), 1u);
    const auto& rows = console().waits[0].rows;
    EXPECT_EQ(rows[1].substr(2, length + 19), std::string(length, 'p') + ": Schijf beveiligd.");
    // Character 0 is in the cells between the words; it shows as a blank.
    const std::string row =
        RecordingConsole::Shown(rows[1].find("Opnieuw") == std::string::npos ? rows[2] : rows[1]);
    EXPECT_NE(row.find("Opnieuw of Afbreken ? (O/A) O"), std::string::npos) << row;
    EXPECT_TRUE(lastFailed);
  }
}

TEST_F(IoResultTest, RetryQuestionIsAskedWithTheUnderlineCursorAndLeavesNoTrace) {
  console().Fill('.', 0x17);
  HideCursor();
  const CursorState before{currentAttribute, console().CursorStart(), console().CursorEnd()};
  console().PushKey(kKeyEnter);
  EXPECT_FALSE(CheckIoResult(152, "Lezen A:\\KLANT.DBF"));
  ASSERT_EQ(console().waits.size(), 1u);
  const auto& wait = console().waits[0];
  EXPECT_EQ(wait.message, "Lezen A:\\KLANT.DBF: Schijf niet gereed. " + RetryQuestion());
  EXPECT_EQ((std::pair<int, int>{wait.cursorStart, wait.cursorEnd}), (std::pair<int, int>{6, 7}));
  EXPECT_EQ(wait.textAttr, errorColour);
  EXPECT_EQ(wait.bells, 1);
  // Afterwards: the cursor shape, the colours and the screen as they were.
  EXPECT_EQ(console().CursorStart(), before.startLine);
  EXPECT_EQ(console().CursorEnd(), before.endLine);
  EXPECT_EQ(currentAttribute, before.attribute);
  EXPECT_EQ(messageColour, 15);
  for (int row = 1; row <= host::kScreenRows; ++row)
    EXPECT_EQ(console().Row(row), std::string(80, '.')) << row;
  EXPECT_EQ(lastError, 0);
  EXPECT_TRUE(lastFailed);
}

TEST_F(IoResultTest, ReportError) {
  struct Case {
    int code;
    std::string text;
    std::string shown;
  } cases[] = {
      {0, "Eigen melding.", "Eigen melding. " + Prompt()},
      {2, "", "Bestand niet gevonden. " + Prompt()},
      {2, "Index KLANT", "Index KLANT: Bestand niet gevonden. " + Prompt()},
      // A deep path is shortened, not the words after it.
      {0, "Indexbestand " + kDeepPath + " is beschadigd.",
       "Indexbestand C:\\...\\OUDE\\STAND\\AFDELING\\NOORD\\KLANTEN\\KLANT.IX1 is "
       "beschadigd. " +
           Prompt()},
  };
  for (const Case& c : cases) {
    console().waits.clear();
    console().PushKey(kKeyEnter);
    lastError = static_cast<uint8_t>(c.code);
    ReportError(c.text);
    EXPECT_EQ(Messages(), (std::vector<std::string>{c.shown}));
    EXPECT_EQ(lastError, 0);
  }
}

TEST_F(IoResultTest, ShowErrorWithoutCodeShowsTheMessageUnchanged) {
  console().PushKey(kKeyEnter);
  lastError = 0;
  messageText = "Zomaar";
  ShowError();
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Zomaar " + Prompt()}));
}

}  // namespace
