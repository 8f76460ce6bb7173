#include "screen/screen.h"

#include "host/exit.h"

namespace {

// At the end the screen shows the start-up attribute and cursor shape again.
void RestoreScreenAtExit() { RestoreStartupState(); }

}  // namespace

void ResetScreen() {
  LoadDefaultPalette();
  UseNormalColour();
  doubleFrame = false;
  beepLengthPercent = 100;
  beepPitchPercent = 100;
  ResetMessageBox();
  FullTextWindow();
}

void InitScreen() {
  SaveCursor(startupState);
  host::AddExitStep(RestoreScreenAtExit);
  ResetScreen();
}
