#include <gtest/gtest.h>

#include <cstdio>

#include "host/exit.h"
#include "screen/screen.h"
#include "support/fake_console.h"

namespace {

// Reports at its shutdown how the program left the screen.
class ReportingConsole : public FakeConsole {
 public:
  void Shutdown() override {
    std::fprintf(stderr, "attribute %d cursor %d-%d\n", currentAttribute, CursorStart(),
                 CursorEnd());
  }
};

class ScreenStartTest : public FakeConsoleTest {};

TEST_F(ScreenStartTest, StartUpLoadsThePaletteAndTheEndPutsTheStartStateBack) {
  EXPECT_EXIT(
      {
        host::ResetExitSteps();
        host::Install(std::make_unique<ReportingConsole>());
        currentAttribute = 0x1E;
        host::TheConsole().SetCursorShape(2, 5);
        normalColour = 3;
        doubleFrame = true;
        InitScreen();
        if (normalColour != 7 || currentAttribute != 7 || doubleFrame) std::_Exit(9);
        HideCursor();
        UseReverseColour();
        host::ExitProgram(0);
      },
      ::testing::ExitedWithCode(0), "attribute 30 cursor 2-5");
}

TEST_F(ScreenStartTest, RestoreStartupStatePutsBackAttributeAndShape) {
  startupState = CursorState{0x17, 6, 7};
  BlockCursor();
  UseHighColour();
  RestoreStartupState();
  EXPECT_EQ(currentAttribute, 0x17);
  EXPECT_EQ(console().CursorStart(), 6);
  EXPECT_EQ(console().CursorEnd(), 7);
}

}  // namespace
