#include "screen/line_editor.h"

#include <gtest/gtest.h>

#include "screen/colours.h"
#include "screen/video.h"
#include "screen/key_codes.h"
#include "support/fake_console.h"

namespace {

using namespace key;

class LineEditorTest : public FakeConsoleTest {
 protected:
  std::string Edit(const std::string& proposal, int width, const std::string& keys, int column = 5,
                   int row = 3) {
    console().PushKeys(keys);
    std::string result = EditLine(proposal, column, row, width);
    EXPECT_TRUE(console().keys.empty()) << "keys left over";
    return result;
  }
};

TEST_F(LineEditorTest, Keys) {
  struct Case {
    const char* name;
    std::string proposal;
    int width;
    std::string keys;
    std::string result;
  } cases[] = {
      {"first key replaces the proposal", "ABC", 10, "X" + Enter, "X"},
      {"negative width edits in place", "ABC", -10, "X" + Enter, "XABC"},
      {"a movement first keeps the proposal", "ABC", 10, Right + "X" + Enter, "AXBC"},
      {"a deletion first keeps it too", "ABC", 10, Del + "X" + Enter, "XBC"},
      {"End appends", "ABC", 10, End + "XY" + Enter, "ABCXY"},
      {"Home", "ABC", -10, End + Home + "X" + Enter, "XABC"},
      {"Backspace", "ABC", -10, End + Backspace + Backspace + Enter, "A"},
      {"Backspace at position 1 changes nothing", "ABC", -10, Backspace + Enter, "ABC"},
      {"Del at the end changes nothing", "ABC", -10, End + Del + Enter, "ABC"},
      {"Right stops behind the text", "AB", -10, Right + Right + Right + Right + "X" + Enter,
       "ABX"},
      {"Left stops at 1", "AB", -10, Left + Left + "X" + Enter, "XAB"},
      {"Ctrl-End deletes to the end", "ABCDEF", -10, Right + Right + CtrlEnd + Enter, "AB"},
      {"Ctrl-Enter accepts", "ABC", -10, "X" + CtrlEnter, "XABC"},
      {"Escape returns the proposal", "ABC", -10, "XYZ" + Esc, "ABC"},
      {"F1 cancels like Escape", "ABC", 10, "Q" + F(1), "ABC"},
      {"a long proposal is cut to the width", "ABCDEFGHIJKL", 5, Esc, "ABCDE"},
      {"and accepted cut", "ABCDEFGHIJKL", -5, End + Enter, "ABCDE"},
      {"a full field in insert mode drops the last character", "ABC", -3, "Z" + Enter, "ZAB"},
      {"overwrite replaces", "ABC", -10, Ins + "XY" + Enter, "XYC"},
      {"overwrite appends past the end", "AB", -10, Ins + End + "C" + Enter, "ABC"},
      {"overwrite on a full field keeps the last position", "AB", -2, Ins + End + "XY" + Enter,
       "AY"},
      {"Ctrl-Left goes to word starts", "een twee drie", -20,
       End + CtrlLeft + CtrlLeft + "X" + Enter, "een Xtwee drie"},
      {"Ctrl-Left from inside a word", "een twee", -20,
       End + Left + CtrlLeft + CtrlLeft + "X" + Enter, "Xeen twee"},
      {"Ctrl-Right goes to the next word start", "een twee drie", -20, CtrlRight + "X" + Enter,
       "een Xtwee drie"},
      {"Ctrl-Right stops behind the text", "een twee", -20,
       CtrlRight + CtrlRight + CtrlRight + "X" + Enter, "een tweeX"},
      {"Ctrl-Backspace in a word deletes it and its blank", "een twee drie", -20,
       CtrlRight + Right + CtrlBackspace + Enter, "een drie"},
      {"Ctrl-Backspace on the last word", "een twee", -20, End + CtrlBackspace + Enter, "een "},
      {"Ctrl-Backspace on blanks keeps one", "ab    cd", -20,
       Right + Right + Right + Right + CtrlBackspace + Enter, "ab cd"},
      {"Ctrl-Backspace on the first blank deletes the run", "ab   cd", -20,
       Right + Right + CtrlBackspace + Enter, "abcd"},
      {"typed characters are kept as bytes", "", 10, "\x89\xFF" + Enter, "\x89\xFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InitKeyboard();
    EXPECT_EQ(Edit(c.proposal, c.width, c.keys), c.result);
  }
}

TEST_F(LineEditorTest, Sounds) {
  struct Case {
    const char* name;
    std::string keys;
    std::vector<FakeConsole::Sound> tones;
  } cases[] = {
      {"Tab is refused", Tab + Enter, {{165, 70}}},
      {"Up is no key of the editor", Up + Enter, {{210, 45}}},
      {"nor PgUp and F2", PgUp + F(2) + Enter, {{210, 45}, {210, 45}}},
      {"the bell character is refused", "\a" + Enter, {{165, 70}}},
      {"quiet keys", End + Del + Home + Backspace + Left + End + Right + Enter, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    console().tones.clear();
    EXPECT_EQ(Edit("ABC", -10, c.keys), "ABC");
    EXPECT_EQ(console().tones, c.tones);
    EXPECT_EQ(console().bells, 0);
  }
}

TEST_F(LineEditorTest, TypingIntoAFullFieldRingsTheBell) {
  EXPECT_EQ(Edit("ABCD", -4, "12" + Enter), "12AB");
  EXPECT_EQ(console().bells, 2);
  EXPECT_EQ(Edit("AB", -4, "12" + Enter), "12AB");
  EXPECT_EQ(console().bells, 2);
}

TEST_F(LineEditorTest, DrawsTheFieldInFieldColourWithTheCursorOnTheEditPosition) {
  console().Fill('.', 7);
  currentAttribute = 0x1B;
  struct Seen {
    std::string field;
    int column, start;
    uint8_t attr;
  };
  std::vector<Seen> seen;
  console().beforeRead = [&](FakeConsole& c) {
    seen.push_back({c.Text(10, 4, 7), c.CursorColumn(), c.CursorStart(), c.Attr(15, 4)});
  };
  EXPECT_EQ(Edit("AB", -6, Right + Ins + "x" + Enter, 10, 4), "Ax");
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].field, "AB    .");
  EXPECT_EQ(seen[0].column, 10);
  EXPECT_EQ(seen[0].start, 6);  // underline in insert mode
  EXPECT_EQ(seen[0].attr, fieldColour);
  EXPECT_EQ(seen[1].column, 11);
  EXPECT_EQ(seen[2].start, 1);  // block in overwrite mode
  EXPECT_EQ(seen[3].field, "Ax    .");
  EXPECT_EQ(seen[3].column, 12);
  // the field stays drawn in the field colour; the caller's colour is back
  EXPECT_EQ(console().Text(10, 4, 7), "Ax    .");
  EXPECT_EQ(console().Attr(10, 4), fieldColour);
  EXPECT_EQ(currentAttribute, 0x1B);
  EXPECT_FALSE(insertMode);  // kept for the next edit
}

TEST_F(LineEditorTest, CursorBeyondColumn80ContinuesOnTheNextRow) {
  std::vector<std::pair<int, int>> cursor;
  console().beforeRead = [&](FakeConsole& c) {
    cursor.push_back({c.CursorColumn(), c.CursorRow()});
  };
  EXPECT_EQ(Edit("ABCDE", -10, End + Enter, 76, 7), "ABCDE");
  EXPECT_EQ(cursor[1], std::make_pair(1, 8));
  EXPECT_EQ(console().Text(76, 7, 5), "ABCDE");
  // a position off the screen is clamped
  EXPECT_EQ(Edit("Q", -3, Enter, 0, 30), "Q");
  EXPECT_EQ(console().At(1, 25).ch, 'Q');
}

TEST_F(LineEditorTest, CursorStaysWhereTheEditEnded) {
  struct Case {
    const char* name;
    std::string proposal, keys, result;
    int editPos;
  } cases[] = {
      {"accepted behind the typing", "AB", End + "CDE" + Enter, "ABCDE", 6},
      {"cancelled behind the typing, though the proposal is shorter", "AB", End + "CDE" + Esc, "AB",
       6},
      {"cancelled at the start", "ABCDEF", Esc, "ABCDEF", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Edit(c.proposal, -10, c.keys, 5, 3), c.result);
    EXPECT_EQ(editPos, c.editPos);
    EXPECT_EQ(console().CursorColumn(), 5 + c.editPos - 1);
    EXPECT_EQ(console().CursorRow(), 3);
    EXPECT_EQ(console().Text(5, 3, 10), c.result + std::string(10 - c.result.size(), ' '));
  }
}

TEST_F(LineEditorTest, FieldChanged) {
  Edit("ABC", 10, Enter);
  EXPECT_FALSE(fieldChanged);
  Edit("ABC", 10, "Q" + Backspace + "ABC" + Enter);
  EXPECT_FALSE(fieldChanged);
  Edit("ABC", 10, "Q" + Enter);
  EXPECT_TRUE(fieldChanged);
  Edit("ABC", 10, "Q" + Esc);
  EXPECT_FALSE(fieldChanged);
}

TEST_F(LineEditorTest, EndKeysAreTheCallersToChoose) {
  AddAcceptExtKeys(KeysOf({kKeyDown}));
  EXPECT_EQ(Edit("ABC", -10, "X" + Down), "XABC");
  EXPECT_EQ(lastExtKey, kKeyDown);

  AddCancelExtKeys(KeysOf({FunctionKey(7)}));
  EXPECT_EQ(Edit("ABC", -10, "X" + F(7)), "ABC");
  EXPECT_EQ(lastExtKey, FunctionKey(7));

  RemoveCancelExtKeys(KeysOf({kKeyF1}));
  console().tones.clear();
  EXPECT_EQ(Edit("ABC", -10, F(1) + "X" + Enter), "XABC");
  EXPECT_EQ(console().tones, (std::vector<FakeConsole::Sound>{{210, 45}}));

  RemoveAcceptKeys(KeysOf({13}));
  EXPECT_EQ(Edit("ABC", -10, Enter + "X" + CtrlEnter), "XABC");
  EXPECT_EQ(console().tones.back(), (FakeConsole::Sound{165, 70}));  // Enter is refused now
}

TEST_F(LineEditorTest, HookSeesEveryTurnAndConsumedKeysAreIgnored) {
  std::vector<std::string> texts;
  SetEditHook([&] { texts.push_back(editText + "@" + std::to_string(editPos)); });
  SetHotKeyProc([] {
    lastKey = 0;
    lastExtKey = kKeyConsumed;
  });
  AddHotExtKeys(KeysOf({CtrlFunctionKey(1)}));
  // a consumed key is a first key too: the proposal is kept for editing
  EXPECT_EQ(Edit("AB", 10, Ext(CtrlFunctionKey(1)) + "X" + Enter), "XAB");
  EXPECT_EQ(texts, (std::vector<std::string>{"AB@1", "AB@1", "XAB@2"}));
  EXPECT_TRUE(console().tones.empty());

  // the hook may change the text; it is cut to the width
  ClearEditHook();
  SetEditHook([] { editText = "1234567"; });
  EXPECT_EQ(Edit("", -5, Enter), "12345");

  // a cursor the hook leaves beyond the text stays usable
  SetEditHook([] {
    if (editText == "ABCDEF") {
      editText = "AB";
      editPos = 9;
    }
  });
  EXPECT_EQ(Edit("ABCDEF", -10, Backspace + "X" + Enter), "AX");
  EXPECT_EQ(Edit("ABCDEF", -10, CtrlBackspace + "Y" + Enter), "Y");
}

}  // namespace
